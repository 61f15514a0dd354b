#pragma once

#include "controls/Job.h"

#include <QDate>
#include <QList>
#include <functional>

// The mobile states of the gauges: 7 "Mobil" and 8 "Mobil Sync". Only gauges
// in use (1) become mobile, and only mobile ones go back to 1. A change of
// state drops the gauge's undo-journal rows: undoing its last transaction
// would otherwise silently take the gauge off the mobile device. The gauge
// list reloads afterwards and the selected gauge's state is read anew.

// Sets the gauge to 7 when it is in use; its index rows are written anew.
void MobileAddItem(int artikelId);
// Puts a gauge in state 7 or 8 back to 1.
void MobileReset(int artikelId);
// Whether some gauge is in state 8.
bool SyncStatus();
// Does nothing: the listed gauges are the job's work.
void MobileAddList();

// Sets the listed gauges (ids taken from the list when the job is started)
// to 7, behind the mobile progress window.
class classMobileAddList : public controls::Job {
    Q_OBJECT
  public:
    explicit classMobileAddList(QList<int> ids, QObject* parent = nullptr)
        : controls::Job(parent), ids_(std::move(ids)) {}
    void Event_Run() override;

  private:
    QList<int> ids_;
};

// Puts every gauge in state 7 or 8 back to 1, behind the mobile progress window.
class classMobileResetAll : public controls::Job {
    Q_OBJECT
  public:
    explicit classMobileResetAll(QObject* parent = nullptr) : controls::Job(parent) {}
    void Event_Run() override;
};

void startClassMobileResetAll();
void startClassMobileAddList(const QList<int>& ids);

namespace mobile {
// The change date written (today unless a test sets another clock).
QDate today();
void setClock(std::function<QDate()> clock);
} // namespace mobile
