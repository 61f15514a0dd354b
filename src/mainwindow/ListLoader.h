#pragma once

#include "certificates/ops/ProgressRuns.h"
#include "controls/Job.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>

namespace controls {
class ListBox;
}

// The main gauge-list loader: one object per load. Event_Run shows the
// progress window, picks the view from App.findtype and App.pmtypid, and the
// view fills Window1.ListeListBox1, the status line and the window's state
// after a load. A load started later supersedes one still running: the
// older one stops writing as soon as it gets its next turn.
class ClassLoadListboxMain : public controls::Job {
    Q_OBJECT
  public:
    // The due view takes today's date from the clock once per load.
    using Clock = std::function<QDate()>;
    explicit ClassLoadListboxMain(Clock today = {}, QObject* parent = nullptr);

    void Event_Run() override;

  protected:
    virtual void LoadListboxMain1(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain3(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain4(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain5(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain6(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain7(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain8(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain9(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain10(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain11(int pmtypid, const QString& ident, int findtype, const QString& finditem);
    virtual void LoadListboxMain12(int pmtypid, const QString& ident, int findtype, const QString& finditem);

    // The turn the row loop gives the event loop after every row.
    virtual void yieldTurn() { giveWay(); }

    // False once a newer load has started.
    bool isCurrent() const;

  private:
    struct View;
    void load(const View& view);

    Clock today_;
    quint64 generation_ = 0;
};

// Starts a new main-list load for the list mode the application object holds.
void startMainListLoad();

// While one of these lives, the main-list loads asked for wait, and the loads
// still running stop writing; when the last one ends, one load runs for the
// list mode the application object holds then, if any was asked for. The
// log-in holds them until every popup the shown gauge needs is filled, so the
// start loads the list once and shows its first gauge once.
class MainListLoadHold {
  public:
    MainListLoadHold();
    ~MainListLoadHold();
    MainListLoadHold(const MainListLoadHold&) = delete;
    MainListLoadHold& operator=(const MainListLoadHold&) = delete;
};

// Every main-list load still running stops writing, as when a newer one
// starts: for the other fills of the list (a stored search).
void supersedeMainListLoads();

namespace listload {

// One statement with its bound values.
struct Statement {
    QString sql;
    trvdb::Params params;
};

// The statement of a view (1, 3 to 12) for the given search values; the due
// view (10) reads App.selecttypeoption, App.due and App.pref_viewinuseoption.
// server: the statement for a MariaDB/MySQL server (or an ODBC source on one).
Statement viewStatement(int view, int pmtypid, const QString& finditem, const QDate& today, bool server);

// Whether the program's database is on a server.
bool onServer();

// The due view's date and state clauses for today's date.
QString dueClause(const QDate& today, int selecttypeoption, int due, bool withLocked);

// The rating cell: three characters with leading zeros, empty for a text of
// any other length.
QString ratingCell(const QString& rating);

// The list column of a sort order (App.sortby), and whether it runs highest first.
int sortColumn(int sortby);
bool sortDescending(const controls::ListBox* list, int sortby);

// Sorts the gauge list in the order App.sortby names: 0 ident number, 1 gauge
// type, 2 manufacturer, 3 cost centre, 4 rating (highest first).
void sortGaugeList(controls::ListBox* list, int sortby);

} // namespace listload
