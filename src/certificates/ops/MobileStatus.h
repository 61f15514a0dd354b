#pragma once

#include "controls/Job.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The mobile states of the gauges: 7 "Mobil" and 8 "Mobil Sync". Only gauges
// in use (1) become mobile, and only mobile ones go back to 1. A change of
// state drops the gauge's undo-journal rows: undoing its last transaction
// would otherwise silently take the gauge off the mobile device. The state
// that decides is read under the lock of the change's own group, so the
// rows go only with a change that stands. The gauge list reloads afterwards
// and the selected gauge's state is read anew.

// Sets the gauge to 7 when it is in use; its index rows are written anew.
// The id must still hold the gauge shown (identShown), else nothing is
// written and the stop box says it was deleted at another desk; with the
// state the window showed, a gauge another desk has moved to another state
// since is refused in the words of every transaction.
void MobileAddItem(int artikelId, const QString& identShown, std::optional<int> stateShown = {});
// Puts a gauge in state 7 or 8 back to 1.
void MobileReset(int artikelId);
// Whether some gauge is in state 8.
bool SyncStatus();
// Does nothing: the listed gauges are the job's work.
void MobileAddList();

namespace mobile {
// A gauge as the list showed it: its id and its ident.
struct Listed {
    int artikelId = 0;
    QString ident;
};
} // namespace mobile

// Sets the listed gauges (taken from the list when the job is started) to 7,
// behind the mobile progress window; one the list showed under an id that
// now holds another gauge is left alone and named in a note at the end.
class classMobileAddList : public controls::Job {
    Q_OBJECT
  public:
    explicit classMobileAddList(QList<mobile::Listed> listed, QObject* parent = nullptr)
        : controls::Job(parent), listed_(std::move(listed)) {}
    void Event_Run() override;

  private:
    QList<mobile::Listed> listed_;
};

// Puts every gauge in state 7 or 8 back to 1, behind the mobile progress window.
class classMobileResetAll : public controls::Job {
    Q_OBJECT
  public:
    explicit classMobileResetAll(QObject* parent = nullptr) : controls::Job(parent) {}
    void Event_Run() override;
};

void startClassMobileResetAll();
void startClassMobileAddList(const QList<mobile::Listed>& listed);

namespace mobile {
// The change date written (today unless a test sets another clock).
QDate today();
void setClock(std::function<QDate()> clock);
} // namespace mobile
