#include "certificates/ops/MobileStatus.h"

#include "certificates/ops/SameDatabase.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Schema.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/Journal.h"

#include <QScopeGuard>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace {

std::function<QDate()> g_clock;

QString changeDate() {
    return mobile::today().toString(QStringLiteral("yyyy-MM-dd"));
}

// The gauge's state, or -1 when it is not found (or, with an ident, when
// the id now holds another gauge).
int stateOf(int id, const std::optional<QString>& ident = {}) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select status_id, ident_nr from artikel where artikel_id=?"), core().netdb, {id});
    const int state = c.eof() || (ident && !schema::sameIdent(core().netdb, c.text(2), *ident)) ? -1 : c.integer(1);
    c.close();
    return state;
}

// One gauge from a state in `from` to `to`, with its journal rows dropped;
// index rows as the caller adds them. With an ident, only while the id still
// holds that gauge. True when the group stood.
bool changeState(int id, const QString& from, int to, const QString& date,
                 const std::function<void(StatementGroup&)>& index,
                 const std::optional<QString>& ident = {}) {
    StatementGroup group(core().netdb);
    trvdb::Params params{to, date, core().pref_databaseuser, id};
    if (ident) params << *ident;
    group.add(QStringLiteral("update artikel set status_id=?, datum_geaendert=?, user_geaendert=?"
                             " where artikel_id=? and status_id in (%1)%2")
                  .arg(from, ident ? QStringLiteral(" and ") + schema::identEquals(core().netdb) : QString()),
              params);
    journal::addDropGauge(group, id);
    if (index) return group.runWith(index);
    trvdb::DbError error;
    if (!runWithIndexRows(group, id, &error)) return newids::reportRefused(core().netdb, error);
    return true;
}

// Sets one gauge to 7 when it is in use; the index rows are written anew in
// any case, as the list shows them. A gauge the list showed under another
// ident is another desk's new gauge under a deleted one's id: not touched,
// false.
bool toMobile(int id, const QString& ident, const QString& date) {
    const int state = stateOf(id, ident);
    if (state < 0) return false;
    if (state == 1)
        changeState(id, QStringLiteral("1"), 7, date, {}, ident);
    else if (core().metasearchtab)
        CreateMetasearchDataItem(id);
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

void MobileAddItem(int artikelId, const QString& identShown) {
    try {
        if (!toMobile(artikelId, identShown, changeDate())) otherdesk::refuseGaugeGone();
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
    QStringList gone;
    try {
        for (const mobile::Listed& g : listed_) {
            if (!database.holds()) return;
            if (!toMobile(g.artikelId, g.ident, date)) gone << g.ident;
            giveWay();
        }
    } catch (const trvdb::NilObjectException&) {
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
