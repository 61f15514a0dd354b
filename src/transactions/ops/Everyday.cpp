#include "transactions/ops/Everyday.h"

#include "core/Core.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "masterdata/ops/Lookups.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Recorder.h"

#include <cmath>

using transactions::deEn;
using transactions::GaugeState;
using transactions::guarded;
using transactions::Recorder;
using transactions::ShownGauge;

namespace {

journal::Entry entryFrom(const GaugeState& g, int kind, int newState, int altScore, int neuScore) {
    journal::Entry e;
    e.altVorgangId = g.vorgangId;
    e.altVorgangartId = g.vorgangartId;
    e.altStatusId = g.statusId;
    e.neuVorgangartId = kind;
    e.neuStatusId = newState;
    e.altScore = altScore;
    e.neuScore = neuScore;
    return e;
}

// Which gauges a transaction may act on. The dialog tested this when it
// opened; another desk may have changed the gauge since, so the transaction
// tests it again on the row it read for its own group.
using Allowed = bool (*)(const GaugeState&);
bool inUse(const GaugeState& g) {
    return g.statusId == 1;
}
bool issuable(const GaugeState& g) {
    return g.statusId == 1 && g.vorgangartId != 1;
}
bool issued(const GaugeState& g) {
    return g.vorgangartId == 1;
}
bool locked(const GaugeState& g) {
    return g.statusId == 2;
}
bool storedAway(const GaugeState& g) {
    return g.statusId == 6;
}

// Return, lock and unlock: a journal row, the transaction row and the gauge's
// new kind and state. The score does not change, and the journal keeps it so
// that an undo puts it back rather than clearing it.
bool recordJournalled(Recorder& r, Allowed allowed, int kind, int state, const QString& notes, int userId) {
    r.readNewVorgangId();
    const GaugeState g = r.readGauge();
    if (!allowed(g)) return r.refuseState(g.ident, g.statusId);
    r.addJournal(entryFrom(g, kind, state, g.score, g.score));
    r.addVorgang(kind, notes, userId);
    r.addGaugeUpdate(kind, state);
    return r.commit();
}

// A stored date text, taken apart by position (year, month, from the ninth
// character on the day); an invalid date when it does not give one.
QDate storedDate(const QString& text) {
    bool okY = false, okM = false, okD = false;
    const int y = text.mid(0, 4).toInt(&okY);
    const int m = text.mid(5, 2).toInt(&okM);
    const int d = text.mid(8).trimmed().toInt(&okD);
    if (!okY || !okM || !okD) return QDate();
    return QDate(y, m, d);
}

// What the program holds of the gauge's state is stale now.
void stateChanged(int artikelId) {
    if (core().hooks.gaugeStateChanged) core().hooks.gaugeStateChanged(artikelId);
}

} // namespace

int issueScore(int gaugeScore, int userScore) {
    const double product = (gaugeScore / 10.0) * std::fabs(userScore / 10.0);
    return static_cast<int>(product);
}

int kstChangeScore(int s, int k) {
    double score = s;
    if (k < 0)
        score = s / (std::fabs(k / 10.0) + 1);
    else if (k > 0)
        score = s * (k / 10.0 + 1);
    return static_cast<int>(score);
}

bool AddVorgangAusgabe(const ShownGauge& gauge, int userId, const QString& notes, int pmapref) {
    return guarded(QStringLiteral("AddVorgangAusgabe"), [&] {
        Recorder r(gauge, true);
        // A gauge issued to a user who is gone could never be taken back.
        if (!transactions::stillThere(r.queries(), "user", "user_id", userId)) {
            transactions::showStop(
                deEn("Prüfmittelausgabe", "Gage check out"),
                deEn("Den gewählten Benutzer gibt es nicht mehr", "The chosen user no longer exists"));
            return false;
        }
        r.readNewVorgangId(1);
        const GaugeState g = r.readGauge(4);
        if (!issuable(g)) return r.refuseState(g.ident, g.statusId);
        // A gauge without a score counts as 10.
        const int gaugeScore = g.score == 0 ? 10 : g.score;
        const int score = issueScore(gaugeScore, getuserscore(userId));
        r.addJournal(entryFrom(g, 1, 4, gaugeScore, score), {2, 3, 5, 6});
        r.addVorgang(1, notes, userId, pmapref == 0 ? 1 : pmapref);
        r.addGaugeUpdate(1, 4);
        return r.commit();
    });
}

bool AddVorgangRuecknahme(const ShownGauge& gauge, const QString& notes) {
    return guarded(QStringLiteral("AddVorgangRuecknahme"), [&] {
        Recorder r(gauge, false);
        r.readNewVorgangId();
        const GaugeState g = r.readGauge();
        // The holder's id as the issue stored it: a holder deleted since
        // must not keep the gauge out for good. Read with the row locked,
        // where the dialog showed none.
        std::optional<int> holder = g.holderId;
        if (!gauge.holderId) {
            trvdb::Cursor c = r.queries().select(
                QStringLiteral("select user_id from vorgang where vorgang_id = ? and user_id is not null"),
                {g.vorgangId});
            if (!c.eof()) holder = c.integer(1);
            c.close();
        }
        if (!holder) throw trvdb::NilObjectException(QStringLiteral("no holder"));
        if (!issued(g)) return r.refuseState(g.ident, g.statusId);
        r.addJournal(entryFrom(g, 4, 1, g.score, g.score));
        r.addVorgang(4, notes, *holder);
        r.addGaugeUpdate(4, 1);
        return r.commit();
    });
}

namespace {
// Lock and unlock, which leave the selection's state to the next selection.
bool recordLockState(const char* name, Allowed allowed, const ShownGauge& gauge, int kind, int state,
                     const QString& remark) {
    const bool stood = guarded(QString::fromLatin1(name), [&] {
        Recorder r(gauge, false);
        return recordJournalled(r, allowed, kind, state, remark, 0);
    });
    if (stood) stateChanged(gauge.artikelId);
    return stood;
}
} // namespace

bool AddVorgangSperre(const ShownGauge& gauge, const QString& reason) {
    return recordLockState("AddVorgangSperre", inUse, gauge, 5, 2, reason);
}

bool AddVorgangEntsperre(const ShownGauge& gauge, const QString& remark) {
    return recordLockState("AddVorgangEntsperre", locked, gauge, 7, 1, remark);
}

bool AddVorgangAuslagern(const ShownGauge& gauge, const QString& remark) {
    const bool stood = guarded(QStringLiteral("AddVorgangAuslagern"), [&] {
        Recorder r(gauge, false);
        r.readNewVorgangId();
        const GaugeState g = r.readGauge();
        if (!inUse(g)) return r.refuseState(g.ident, g.statusId);
        r.addVorgang(11, remark, 0, {}, true);
        r.addGaugeUpdate(11, 6);
        // The earlier transaction can no longer be undone: its undo would
        // put a stored gauge back into use.
        r.addDropJournal();
        return r.commit();
    });
    if (stood) stateChanged(gauge.artikelId);
    return stood;
}

bool AddVorgangEinlagern(const ShownGauge& gauge, const QString& remark) {
    const bool stood = guarded(QStringLiteral("AddVorgangEinlagern"), [&] {
        Recorder r(gauge, false);
        const transactions::Queries& q = r.queries();
        r.readNewVorgangId();
        // The gauge first: the storing transaction read is then this gauge's.
        const GaugeState g = r.readGauge();
        if (!storedAway(g)) return r.refuseState(g.ident, g.statusId);
        const int stored = q.selectInt(
            QStringLiteral("select max(vorgang_id) from vorgang where vorgangart_id = 11 and artikel_id = ?"),
            {gauge.artikelId});
        trvdb::Cursor c = q.select(
            QStringLiteral("select vorgangdatum from vorgang where vorgangart_id = 11 and vorgang_id = ?"),
            {stored});
        const QDate storedOn = storedDate(c.text(1));
        c.close();
        const QDate due = storedDate(g.nextkal);
        Recorder::Columns more;
        // Without a storing date or a due date there is nothing to move: the
        // gauge is restored with its due date as it is.
        if (storedOn.isValid() && due.isValid())
            more.emplace_back(QStringLiteral("nextkal"),
                              transactions::dateText(due.addDays(storedOn.daysTo(r.stamp().moment.date()))));
        r.addVorgang(12, remark, 0, {}, true);
        r.addGaugeUpdate(12, 1, more);
        r.addDropJournal();
        return r.commit();
    });
    if (stood) stateChanged(gauge.artikelId);
    return stood;
}

bool AddVorgangExtendInterval(const ShownGauge& gauge, const QString& months, const QString& remark) {
    return guarded(QStringLiteral("AddVorgangChange"), [&] {
        if (months.isEmpty()) {
            transactions::showStop(
                deEn("Prüfzeitraumverlängerung", "Extend check interval"),
                deEn("Bitte wählen Sie eine Verlängerung aus", "Please choose a duration"));
            return false;
        }
        Recorder r(gauge, false);
        r.readNewVorgangId();
        const GaugeState g = r.readGauge();
        if (!inUse(g)) return r.refuseState(g.ident, g.statusId);
        // The extension leaves the score alone; its undo must too.
        journal::Entry e = entryFrom(g, 13, 1, g.score, g.score);
        if (!g.nextkalNull) e.altNextkal = g.nextkal;
        // The extension keeps the gauge's cost centre.
        e.neuKostenstelleId = g.kostenstelleId;
        r.addJournal(e);
        r.addVorgang(13, deEn("Prüfzeitraum verlängert. ", "Check interval extended. ") + remark, 0, {},
                     true);
        // Counted from the later of the due date and today: an extension of a
        // gauge due in a year must not bring its due date forward.
        QDate from = r.stamp().moment.date();
        const QDate current = storedDate(g.nextkal);
        if (current.isValid() && current > from) from = current;
        const QString due = CalcNextCal(from.day(), from.month(), from.year(), months.toInt());
        if (due.isEmpty()) return false;
        r.addGaugeUpdate(13, {}, {{QStringLiteral("nextkal"), due}});
        if (!r.run()) return false;
        transactions::showNote(
            deEn("Prüfzeitraumverlängerung", "Extend check interval"),
            deEn("Prüfzeitraum erfolgreich verlängert", "Check interval successfuly extended"));
        r.refresh();
        return true;
    });
}

bool AddVorgangKSTChange1(const ShownGauge& gauge, int targetId, const QString& target,
                          const QString& remark) {
    return guarded(QStringLiteral("AddVorgangChange1"), [&] {
        const QString title = deEn("Kostenstellenwechsel", "Change location/cost centre");
        if (target.isEmpty()) {
            transactions::showStop(title, deEn("Bitte wählen Sie einene Kostenstelle aus",
                                               "Please choose a new location/cost centre"));
            return false;
        }
        Recorder r(gauge, false);
        const transactions::Queries& q = r.queries();
        // A cost centre that another desk renamed or deleted meanwhile would
        // leave the gauge on none.
        if (targetId <= 0 ||
            q.selectInt(QStringLiteral("select count(*) from kostenstelle where kostenstelle_id = ?"),
                        {targetId}) == 0) {
            transactions::showStop(title, deEn("Die gewählte Kostenstelle gibt es nicht mehr",
                                               "The chosen location/cost centre no longer exists"));
            return false;
        }
        r.readNewVorgangId();
        const int kstScore = getkstscore(targetId);
        const GaugeState g = r.readGauge();
        if (!inUse(g)) return r.refuseState(g.ident, g.statusId);
        // Computed from the gauge's stored score: the selection's score may
        // belong to another gauge by now.
        const int score = kstChangeScore(g.score, kstScore);
        journal::Entry e = entryFrom(g, 6, 1, g.score, score);
        e.altKostenstelleId = g.kostenstelleId;
        e.neuKostenstelleId = targetId;
        r.addJournal(e);
        // The note names the cost centre this commit moves the gauge from,
        // as the journal does (the one the dialog showed, where it showed one).
        trvdb::Cursor from =
            q.select(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = ?"),
                     {g.kostenstelleId});
        const QString current = from.eof() ? QString() : from.text(1);
        from.close();
        r.addVorgang(6,
                     deEn("Von ", "From ") + current + deEn(" nach ", " to ") + target +
                         QStringLiteral(" - ") + remark,
                     0);
        r.addGaugeUpdate(6, {},
                         {{QStringLiteral("kostenstelle_id"), targetId}, {QStringLiteral("score"), score}});
        if (!r.run()) return false;
        transactions::showNote(title, deEn("Prüfmittel erfolgreich umgebucht",
                                           "Location/Cost centre of selected gage successfuly changed"));
        r.refresh();
        return true;
    });
}

QString KSTvonPM(int kostenstelleId) {
    QString name;
    guarded(QStringLiteral("KSTvonPM"), [&] {
        trvdb::Cursor c =
            core().SQLSELEKT(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = ?"),
                             core().netdb, {kostenstelleId});
        if (c.eof()) throw trvdb::NilObjectException(QStringLiteral("no cost centre"));
        name = c.text(1);
        c.close();
        return true;
    });
    return name;
}

namespace {

// Sending out from in use, taking back from external: the menus offer
// nothing else, and the state is tested again on the locked row.
bool changeExternalState(const char* name, const ShownGauge& gauge, int state, bool onlyFromExternal) {
    const bool stood = guarded(QString::fromLatin1(name), [&] {
        Recorder r(gauge, false);
        const GaugeState g = r.readGauge();
        if (onlyFromExternal) {
            // Scrapped, locked or taken back on another desk meanwhile: not
            // ours to change; the dialog says so.
            if (g.statusId != 5) return r.refuseStateTold();
        } else if (!inUse(g)) {
            return r.refuseState(g.ident, g.statusId);
        }
        r.group().add(
            QStringLiteral("update artikel set status_id = ?, datum_geaendert = ?, user_geaendert = ?"
                           " where artikel_id = ?"),
            {state, r.stamp().date, core().pref_databaseuser, gauge.artikelId});
        // The earlier transaction's undo would put the gauge back into use.
        r.addDropJournal();
        return r.commit();
    });
    if (stood) stateChanged(gauge.artikelId);
    return stood;
}

} // namespace

bool AddVorgangNachExtern(const ShownGauge& gauge) {
    return changeExternalState("AddVorgangNachExtern", gauge, 5, false);
}

bool AddVorgangVonExtern(const ShownGauge& gauge) {
    return changeExternalState("AddVorgangVonExtern", gauge, 1, true);
}

bool VendrixAuftrag(const QString&, int artikelId, int vorgangId) {
    bool deletable = false;
    guarded(QStringLiteral("VendrixAuftrag"), [&] {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select count(*) from vorgangundo where artikel_id = ? and neu_vorgang_id = ?"),
            core().netdb, {artikelId, vorgangId});
        deletable = c.integer(1) < 1;
        c.close();
        return true;
    });
    return deletable;
}

bool DeleteVendrixAuftrag(const QString& auftragId, int artikelId) {
    // Beside another desk's lock it waits the window's whole bound, then says
    // what was not done.
    const newids::RetryWords words =
        newids::notDoneWords("Der Auftrag wurde nicht gelöscht", "The order was not deleted");
    return newids::retryClashes(
        {"Auftrag löschen", "Delete order"},
        [&] {
            StatementGroup group(core().netdb);
            group.add(QStringLiteral("delete from vendrix where auftrag_id = ? and artikel_id = ?"),
                      {auftragId, artikelId});
            return group.run();
        },
        true, {}, nullptr, &words);
}

QString DisplayAusgabeUser(int artikelId) {
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select user.name1 from artikel, vorgang, user where artikel.artikel_id = ?"
                           " and artikel.vorgang_id = vorgang.vorgang_id and vorgang.user_id = user.user_id"),
            core().netdb, {artikelId});
        const QString name = c.text(1);
        c.close();
        return name;
    } catch (const std::exception&) {
        // No holder to show: the dialog opens with an empty name.
        return QString();
    }
}

int AusgabeUserId(int artikelId) {
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select vorgang.user_id from artikel, vorgang where artikel.artikel_id = ?"
                           " and vorgang.vorgang_id = artikel.vorgang_id and vorgang.user_id is not null"),
            core().netdb, {artikelId});
        const int id = c.eof() ? 0 : c.integer(1);
        c.close();
        return id;
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {

bool stateTest(const char* name, const char* condition, int artikelId, bool* failed) {
    if (failed) *failed = false;
    bool answer = false;
    const bool ran = guarded(QString::fromLatin1(name), [&] {
        trvdb::Cursor c =
            core().SQLSELEKT(QStringLiteral("select artikel_id from artikel where artikel_id = ? and %1")
                                 .arg(QLatin1String(condition)),
                             core().netdb, {artikelId});
        answer = !c.eof() && !c.text(1).isEmpty();
        c.close();
        return true;
    });
    if (!ran && failed) *failed = true;
    return ran && answer;
}

} // namespace

bool ArtikelAusgegeben(int artikelId, bool* failed) {
    return stateTest("ArtikelAusgegeben", "vorgangart_id = 1", artikelId, failed);
}

bool ArtikelGesperrt(int artikelId, bool* failed) {
    return stateTest("ArtikelGesperrt", "status_id = 2", artikelId, failed);
}

bool ArtikelAusgelagert(int artikelId, bool* failed) {
    return stateTest("ArtikelAusgelagert", "status_id = 6", artikelId, failed);
}
