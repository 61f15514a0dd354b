#include "certificates/ops/MobileStatus.h"

#include "certificates/ops/SameDatabase.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/Journal.h"
#include "transactions/ops/Recorder.h"

#include <QScopeGuard>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace {

std::function<QDate()> g_clock;

QString changeDate() {
    return mobile::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// What one gauge's change found, read under the lock of the group that
// writes it.
enum class Found {
    Changed, // the state was one to change, and the group stood
    Kept,    // the state was none to change: nothing written
    Gone,    // no gauge under the id, or another one (another ident)
    Refused, // the state was not the one the window showed: told
    Failed   // the group sank: told
};

// One gauge from a state in `from` to `to`, decided by its row as it stands:
// the read locks it until the group's commit (on the file the group holds
// the file's write lock from the read on), so no desk's transaction on the
// gauge comes between the decision and the write, and its journal rows go
// only with a change that stands. With an ident, only while the id still
// holds that gauge; with a state shown, only while the gauge still has it.
// Index rows as `index` adds them, or all of the gauge's.
Found changeState(const newids::Title& title, int id, const QList<int>& from, int to, const QString& date,
                  const std::function<void(StatementGroup&)>& index, const std::optional<QString>& ident = {},
                  std::optional<int> stateShown = {}) {
    Found found = Found::Failed;
    newids::retryClashes(title, [&] {
        const std::optional<QStringList> row = otherdesk::lockedRow(
            QStringLiteral("select status_id, ident_nr from artikel where artikel_id = ?"), {id});
        if (!row || (ident && !schema::sameIdent(core().netdb, row->value(1), *ident))) {
            otherdesk::releaseLocks();
            found = Found::Gone;
            return false;
        }
        const int state = row->value(0).toInt();
        if (stateShown && state != *stateShown) {
            otherdesk::releaseLocks();
            found = Found::Refused;
            showStop(deEn("Vorgang nicht möglich", "Transaction not possible"),
                     transactions::stateRefusalText(row->value(1), state));
            return false;
        }
        if (!from.contains(state)) {
            otherdesk::releaseLocks();
            found = Found::Kept;
            return false;
        }
        found = Found::Failed;
        StatementGroup group(core().netdb);
        group.add(QStringLiteral("update artikel set status_id=?, datum_geaendert=?, user_geaendert=?"
                                 " where artikel_id=?"),
                  {to, date, core().pref_databaseuser, id});
        journal::addDropGauge(group, id);
        bool stood = false;
        if (index) {
            stood = group.runWith(index);
        } else {
            trvdb::DbError error;
            stood = runWithIndexRows(group, id, &error) || newids::reportRefused(core().netdb, error);
        }
        if (stood) found = Found::Changed;
        return stood;
    });
    return found;
}

// Sets one gauge to 7 when it is in use; the index rows are written anew in
// any case, as the list shows them. A gauge the list showed under another
// ident is another desk's new gauge under a deleted one's id: not touched,
// false. With the state the window showed, a gauge whose state another desk
// changed since is refused in words (true: told).
bool toMobile(int id, const QString& ident, const QString& date, std::optional<int> stateShown = {},
              bool* refused = nullptr) {
    const Found found = changeState({"Mobil setzen", "Set mobile"}, id, {1}, 7, date, {}, ident, stateShown);
    if (refused) *refused = found == Found::Refused;
    if (found == Found::Gone) return false;
    if (found == Found::Kept && core().metasearchtab) CreateMetasearchDataItem(id);
    return true;
}

void afterChange(int id) {
    CoreHooks& h = core().hooks;
    if (h.reloadList) h.reloadList();
    if (h.gaugeStateChanged) h.gaugeStateChanged(id);
}

void mobileProgress(bool open) {
    if (core().hooks.mobileProgress) core().hooks.mobileProgress(open);
}

} // namespace

void MobileAddItem(int artikelId, const QString& identShown, std::optional<int> stateShown) {
    bool gone = false;
    bool refused = false;
    try {
        gone = !toMobile(artikelId, identShown, changeDate(), stateShown, &refused);
        if (gone) otherdesk::refuseGaugeGone();
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:MobileAddItem"));
    }
    afterChange(artikelId);
    // As the refusal says: every window shows the gauge as stored.
    if (gone || refused) otherdesk::showAsStored(gone ? -artikelId : artikelId);
}

void MobileReset(int artikelId) {
    try {
        changeState({"Mobile Prüfmittel zurücksetzen", "Reset mobile gages"}, artikelId, {7, 8}, 1,
                    changeDate(), {});
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:MobileReset"));
    }
    afterChange(artikelId);
}

bool SyncStatus() {
    try {
        trvdb::Cursor c =
            core().SQLSELEKT(QStringLiteral("select count(*)") + QStringLiteral("   from artikel") +
                                 QStringLiteral("   where status_id=8"),
                             core().netdb);
        const int n = c.integer(1);
        c.close();
        return n != 0;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:SyncStatus"));
        return false;
    }
}

void MobileAddList() {}

void classMobileAddList::Event_Run() {
    const QString date = changeDate();
    mobileProgress(true);
    const auto close = qScopeGuard([] { mobileProgress(false); });
    const SameDatabase database;
    QStringList gone;
    try {
        for (const mobile::Listed& g : listed_) {
            if (!database.holds()) return;
            if (!toMobile(g.artikelId, g.ident, date)) gone << g.ident;
            giveWay();
        }
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:classMobileAddList"));
    }
    afterChange(0);
    if (!gone.isEmpty())
        showNote(
            deEn("Liste auf den Status mobil setzen", "Set the list to mobile"),
            deEn("Diese Prüfmittel wurden inzwischen an einem anderen Arbeitsplatz gelöscht und nicht auf "
                 "mobil gesetzt: %1",
                 "These gages have meanwhile been deleted at another workstation and were not set to "
                 "mobile: %1")
                .arg(gone.join(QStringLiteral(", "))));
}

void classMobileResetAll::Event_Run() {
    const QString date = changeDate();
    mobileProgress(true);
    const auto close = qScopeGuard([] { mobileProgress(false); });
    try {
        QList<int> ids;
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select artikel_id from artikel where status_id in (7,8)"), core().netdb);
        for (; !c.eof(); c.moveNext())
            ids << c.integer(1);
        c.close();
        const SameDatabase database;
        for (int id : ids) {
            if (!database.holds()) return;
            // Only row 10 (the state) of the index is written, and only where the index is kept.
            changeState({"Mobile Prüfmittel zurücksetzen", "Reset mobile gages"}, id, {7, 8}, 1, date,
                        [id](StatementGroup& index) {
                            if (core().metasearchtab)
                                index.add(QStringLiteral("update metasearch set metadata='1' where"
                                                         " artikel_id=? and metadata_id=10"),
                                          {id});
                        });
            giveWay();
        }
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:classMobileResetAll"));
    }
    afterChange(0);
}

void startClassMobileResetAll() {
    (new classMobileResetAll())->Run();
}

void startClassMobileAddList(const QList<mobile::Listed>& listed) {
    (new classMobileAddList(listed))->Run();
}

namespace mobile {

QDate today() {
    return g_clock ? g_clock() : QDate::currentDate();
}

void setClock(std::function<QDate()> clock) {
    g_clock = std::move(clock);
}

} // namespace mobile
