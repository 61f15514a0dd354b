#pragma once

#include "controls/Job.h"
#include "search/ops/StoredSearch.h"

#include <QDate>
#include <functional>

// The stored-search loader: one object per load. Event_Run reads the set of
// this installation named by App.customfinditem, turns its lines, state and
// due filter into one gauge query and fills the main gauge list with the
// result. Like the other fills of the list, a load started later supersedes
// one still running.
class ClassDCFLoadListboxmain : public controls::Job, public storedsearch::Builder {
    Q_OBJECT
  public:
    // The due filter takes today's date from the clock once per load.
    using Clock = std::function<QDate()>;
    explicit ClassDCFLoadListboxmain(Clock today = {}, QObject* parent = nullptr);

    void Event_Run() override;

  protected:
    // The turn the row loop gives the event loop after every row.
    virtual void yieldTurn() { giveWay(); }

    bool isCurrent() const;

  private:
    void fill(const storedsearch::StoredSet& set);

    Clock today_;
    quint64 ticket_ = 0;
};

// Starts a stored-search load for the set named by App.customfinditem.
void startStoredSearchLoad();
