#include "transactions/ops/Recorder.h"
#include "core/Backend.h"
#include "db/Connection.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/Schema.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearch.h"

#include <algorithm>

namespace transactions {

namespace {

// The gauge of the last transaction another desk's change refused: its id,
// or -1 when it was deleted; 0 when none was.
int g_refusedGauge = 0;
Clock& clock() {
    static Clock c;
    return c;
}
} // namespace

void setClock(Clock c) {
    clock() = std::move(c);
}

QDateTime now() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QString dateText(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

Stamp stampNow() {
    Stamp s;
    s.moment = now();
    s.date = dateText(s.moment.date());
    const QTime t = s.moment.time();
    s.dateTime = QStringLiteral("%1  %2:%3")
                     .arg(s.date)
                     .arg(t.hour(), 2, 10, QLatin1Char('0'))
                     .arg(t.minute(), 2, 10, QLatin1Char('0'));
    return s;
}

QString stateName(int statusId) {
    switch (statusId) {
    case 1:
        return deEn("Im Gebrauch", "In use");
    case 2:
        return deEn("Gesperrt", "Locked");
    case 3:
        return deEn("Verschrottet", "Scrapped");
    case 4:
        return deEn("Ausgegeben", "Checked out");
    case 5:
        return deEn("Extern", "External");
    case 6:
        return deEn("Ausgelagert", "Stored away");
    case 7:
        return deEn("Mobil", "Mobile");
    case 8:
        return deEn("Mobil Sync", "Mobile sync");
    default:
        return QString::number(statusId);
    }
}

waits::NamedRecord namedGauge(const QString& ident) {
    const QString shown = ident.trimmed();
    if (shown.isEmpty()) return waits::NamedRecord(QString(), QString());
    return waits::NamedRecord(QString::fromUtf8("das Prüfmittel %1").arg(shown),
                              QStringLiteral("the gage %1").arg(shown));
}

Recorder::Recorder(ShownGauge shown, bool testsCursors)
    : shown_(std::move(shown)), named_(namedGauge(shown_.ident)), stamp_(stampNow()), queries_(testsCursors),
      group_(core().netdb) {}

Recorder::~Recorder() {
    // A refused or failed transaction must not keep other desks waiting on the row.
    if (locked_ && !ran_)
        if (trvdb::Connection* c = core().connectionFor(core().netdb)) trvdb::TransactionGuard(*c).rollback();
}

int Recorder::readNewVorgangId(int queryNumber) {
    idQuery_ = queryNumber;
    n_ = std::max(
             queries_.selectInt(newids::lockingRead("select max(vorgang_id) from vorgang"), {}, queryNumber),
             newids::retiredId(QStringLiteral("vorgang"))) +
         1;
    return n_;
}

QString Recorder::lockRow() {
    locked_ = true;
    return otherdesk::lockClause();
}

GaugeState Recorder::readGauge(int queryNumber) {
    trvdb::Cursor c = queries_.select(QStringLiteral("select vorgang_id, vorgangart_id, status_id,"
                                                     " kostenstelle_id, score, nextkal, ident_nr"
                                                     " from artikel where artikel_id = ?") +
                                          lockRow(),
                                      {shown_.artikelId}, queryNumber);
    if (c.eof()) throw GaugeGone(shown_.artikelId);
    GaugeState g{c.integer(1), c.integer(2), c.integer(3),
                 c.integer(4), c.integer(5), c.text(6),
                 c.text(7),    false,        {}};
    g.nextkalNull = c.isNull(6);
    c.close();
    if (shown_.holderId) {
        // The row is locked, so its current transaction stays the one read.
        trvdb::Cursor h = queries_.select(
            QStringLiteral("select user_id from vorgang where vorgang_id = ? and user_id is not null"),
            {g.vorgangId});
        if (!h.eof()) g.holderId = h.integer(1);
        h.close();
    }
    matchShown(g);
    // The lock may have waited for another desk's transaction, which took the
    // id read before it.
    if (locked_ && n_ > 0) readNewVorgangId(idQuery_);
    return g;
}

namespace {
// After such a refusal the list shows the gauge as it stands (showAsStored):
// what the user entered for the transaction is gone.
QString shownAsStoredText() {
    return deEn(" Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; bitte führen Sie den Vorgang "
                "bei Bedarf erneut aus.",
                " The gage is now shown as stored; please carry out the transaction again if it is still "
                "needed.");
}

QString nameOf(const Queries& q, const char* sql, int id) {
    trvdb::Cursor c = q.select(QString::fromLatin1(sql), {id});
    const QString name = c.eof() ? QString() : c.text(1);
    c.close();
    return name;
}
} // namespace

void Recorder::matchShown(const GaugeState& row) {
    // Another gauge under the id unless the database takes the idents as one.
    if (!schema::sameIdent(core().netdb, row.ident, shown_.ident)) throw GaugeGone(shown_.artikelId);
    if (shown_.kostenstelleId && row.kostenstelleId != *shown_.kostenstelleId)
        throw GaugeChanged(
            shown_.artikelId,
            deEn("Das Prüfmittel %1 steht inzwischen auf der Kostenstelle \"%2\". Der Vorgang wurde nicht "
                 "gespeichert.",
                 "The gage %1 is now at the location/cost centre \"%2\". The transaction was not saved.")
                .append(shownAsStoredText())
                .arg(row.ident,
                     nameOf(queries_, "select benennung1 from kostenstelle where kostenstelle_id = ?",
                            row.kostenstelleId)));
    if (shown_.holderId && row.holderId.value_or(0) != *shown_.holderId) {
        if (row.vorgangartId != 1) return; // no longer issued: the state's refusal tells it
        throw GaugeChanged(
            shown_.artikelId,
            deEn("Das Prüfmittel %1 ist inzwischen an \"%2\" ausgegeben. Der Vorgang wurde nicht "
                 "gespeichert.",
                 "The gage %1 is now checked out to \"%2\". The transaction was not saved.")
                .append(shownAsStoredText())
                .arg(row.ident,
                     nameOf(queries_, "select name1 from user where user_id = ?", row.holderId.value_or(0))));
    }
}

bool Recorder::refuseStateTold() {
    g_refusedGauge = shown_.artikelId;
    return false;
}

bool Recorder::refuseState(const QString& ident, int statusId) {
    g_refusedGauge = shown_.artikelId;
    showStop(deEn("Vorgang nicht möglich", "Transaction not possible"), stateRefusalText(ident, statusId));
    return false;
}

QString stateRefusalText(const QString& ident, int statusId) {
    return deEn("Das Prüfmittel %1 hat inzwischen den Status \"%2\". Der Vorgang wurde nicht gespeichert.",
                "The gage %1 is now in the state \"%2\". The transaction was not saved.")
        .append(shownAsStoredText())
        .arg(ident, stateName(statusId));
}

void Recorder::addJournal(journal::Entry e, const journal::QueryNumbers& numbers) {
    e.artikelId = shown_.artikelId;
    e.neuVorgangId = n_;
    journal::addEntry(group_, e, queries_, numbers);
}

void Recorder::addVorgang(int kind, const QString& notes, int userId, std::optional<int> kostenstelleId,
                          bool dateOnly) {
    const QString when = dateOnly ? stamp_.date : stamp_.dateTime;
    if (kostenstelleId)
        group_.add(
            QStringLiteral("insert into vorgang (vorgangdatum, vorgangart_id, kostenstelle_id, pruefer_id,"
                           " notes, user_id, artikel_id, vorgang_id, intern, user_erstellt,"
                           " datum_erstellt) values (?,?,?,0,?,?,?,?,1,?,?)"),
            {when, kind, *kostenstelleId, notes, userId, shown_.artikelId, n_, core().pref_databaseuser,
             stamp_.date});
    else
        group_.add(
            QStringLiteral("insert into vorgang (vorgangdatum, vorgangart_id, pruefer_id, notes, user_id,"
                           " artikel_id, vorgang_id, intern, user_erstellt, datum_erstellt)"
                           " values (?,?,0,?,?,?,?,1,?,?)"),
            {when, kind, notes, userId, shown_.artikelId, n_, core().pref_databaseuser, stamp_.date});
}

void Recorder::addGaugeUpdate(int kind, std::optional<int> statusId, const Columns& more) {
    // Column names come from the callers' fixed texts, never from input.
    QString sql =
        QStringLiteral("update artikel set vorgangart_id = ?, datum_geaendert = ?, user_geaendert = ?,"
                       " vorgang_id = ?");
    trvdb::Params params{kind, stamp_.date, core().pref_databaseuser, n_};
    if (statusId) {
        sql += QStringLiteral(", status_id = ?");
        params << *statusId;
    }
    for (const auto& [column, value] : more) {
        sql += QStringLiteral(", %1 = ?").arg(column);
        params << value;
    }
    sql += QStringLiteral(" where artikel_id = ?");
    params << shown_.artikelId;
    group_.add(sql, params);
}

bool Recorder::run() {
    ran_ = true;
    // The gauge's index rows are read from its rows still pending and go in
    // with the same commit, so no gauge ever stands with stale index rows.
    return group_.runWith([this](StatementGroup& index) {
        if (core().metasearchtab) addMetasearchRows(index, shown_.artikelId);
    });
}

void Recorder::refresh() const {
    // The next command must act on the gauge just changed, not on the first row.
    const CoreHooks& hooks = core().hooks;
    if (hooks.selectGauge) hooks.selectGauge(shown_.artikelId);
    if (hooks.reloadList) hooks.reloadList();
}

bool Recorder::commit() {
    if (!run()) return false;
    refresh();
    return true;
}

bool stillThere(const Queries& q, const char* table, const char* column, const QVariant& key) {
    const bool server = backend::server();
    // Table and column names come from the callers' fixed texts.
    const bool there = q.selectInt(QStringLiteral("select count(*) from %1 where %2 = ?%3")
                                       .arg(QLatin1String(table), QLatin1String(column),
                                            server ? QString(backend::rules().sharedLockClause) : QString()),
                                   {key}) > 0;
    if (!there && server)
        if (trvdb::Connection* c = core().connectionFor(core().netdb)) trvdb::TransactionGuard(*c).rollback();
    return there;
}

void refuseGone() {
    otherdesk::refuseGaugeGone();
}

bool refusedForAnotherDesk() {
    return g_refusedGauge != 0;
}

bool refusedAsGone() {
    return g_refusedGauge == -1;
}

// The list shows the gauge as the other desk left it, the next command acting on it.
void showRefusedAsStored(int gaugeId) {
    const CoreHooks& hooks = core().hooks;
    if (gaugeId > 0 && hooks.selectGauge) hooks.selectGauge(gaugeId);
    if (hooks.reloadList) hooks.reloadList();
    otherdesk::showAsStored(gaugeId);
}

bool guarded(const QString& name, const std::function<bool()>& body, const newids::RetryWords* notDone) {
    g_refusedGauge = 0;
    int goneGauge = 0;
    bool stood = false;
    try {
        // New ids another desk took meanwhile: the whole transaction, its
        // reads included, runs again.
        stood = newids::retryClashes({"Vorgang nicht gespeichert", "Transaction not saved"}, body, true, {},
                                     nullptr, notDone);
    } catch (const NilCursor& nil) {
        showStop(QStringLiteral("Error NIL Cursor"),
                 QStringLiteral("Error %1%2: Nil cursor").arg(name).arg(nil.number));
    } catch (const GaugeGone& gone) {
        g_refusedGauge = -1;
        goneGauge = gone.artikelId();
        refuseGone();
    } catch (const GaugeChanged& changed) {
        g_refusedGauge = changed.artikelId();
        showStop(deEn("Vorgang nicht möglich", "Transaction not possible"), changed.text());
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:") + name);
    } catch (const std::exception&) {
    }
    // Its reads ended (the body's recorder is gone), the list is read afresh.
    if (!stood && refusedForAnotherDesk()) {
        const int refused = g_refusedGauge;
        // A gone gauge by its id negated: the windows on it close.
        showRefusedAsStored(refused == -1 ? -std::max(goneGauge, 1) : refused);
        // The windows' reads just made run guarded too: the refusal the
        // caller asks about stays this one.
        g_refusedGauge = refused;
    }
    return stood;
}

} // namespace transactions
