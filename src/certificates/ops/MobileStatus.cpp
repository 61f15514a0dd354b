#include "certificates/ops/MobileStatus.h"

#include "certificates/ops/SameDatabase.h"
#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/Journal.h"

#include <QScopeGuard>
#include <QVariant>

namespace {

std::function<QDate()> g_clock;

QString changeDate() {
    return mobile::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// The gauge's state, or -1 when it is not found.
int stateOf(int id) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select status_id from artikel where artikel_id=?"),
                                       core().netdb, {id});
    const int state = c.eof() ? -1 : c.integer(1);
    c.close();
    return state;
}

// One gauge from a state in `from` to `to`, with its journal rows dropped;
// index rows as the caller adds them. True when the gauge changed.
bool changeState(int id, const QString& from, int to, const QString& date,
                 const std::function<void(StatementGroup&)>& index) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update artikel set status_id=?, datum_geaendert=?, user_geaendert=?"
                             " where artikel_id=? and status_id in (%1)")
                  .arg(from),
              {to, date, core().pref_databaseuser, id});
    journal::addDropGauge(group, id);
    if (index) return group.runWith(index);
    trvdb::DbError error;
    if (!runWithIndexRows(group, id, &error)) return newids::reportRefused(core().netdb, error);
    return true;
}

// Sets one gauge to 7 when it is in use; the index rows are written anew in
// any case, as the list shows them.
void toMobile(int id, const QString& date) {
    if (stateOf(id) == 1)
        changeState(id, QStringLiteral("1"), 7, date, {});
    else if (core().metasearchtab)
        CreateMetasearchDataItem(id);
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

void MobileAddItem(int artikelId) {
    try {
        toMobile(artikelId, changeDate());
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:MobileAddItem"));
    }
    afterChange(artikelId);
}

void MobileReset(int artikelId) {
    try {
        const int state = stateOf(artikelId);
        if (state == 7 || state == 8) changeState(artikelId, QStringLiteral("7,8"), 1, changeDate(), {});
    } catch (const trvdb::NilObjectException&) {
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
    try {
        for (int id : ids_) {
            if (!database.holds()) return;
            toMobile(id, date);
            giveWay();
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:classMobileAddList"));
    }
    afterChange(0);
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
            changeState(id, QStringLiteral("7,8"), 1, date, [id](StatementGroup& index) {
                if (core().metasearchtab)
                    index.add(QStringLiteral(
                                  "update metasearch set metadata='1' where artikel_id=? and metadata_id=10"),
                              {id});
            });
            giveWay();
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:classMobileResetAll"));
    }
    afterChange(0);
}

void startClassMobileResetAll() {
    (new classMobileResetAll())->Run();
}

void startClassMobileAddList(const QList<int>& ids) {
    (new classMobileAddList(ids))->Run();
}

namespace mobile {

QDate today() {
    return g_clock ? g_clock() : QDate::currentDate();
}

void setClock(std::function<QDate()> clock) {
    g_clock = std::move(clock);
}

} // namespace mobile
