#include "transactions/ops/CheckRecords.h"

#include <algorithm>

#include "core/Core.h"
#include "core/NewIds.h"
#include "core/NoteText.h"
#include "db/NilObject.h"
#include "measurement/ops/NumberText.h"
#include "measurement/ops/Rating.h"
#include "transactions/ops/Recorder.h"

#include <QDate>
#include <cmath>
#include <optional>
#include <vector>

using transactions::Recorder;

namespace {

constexpr int kRepair = 3;
constexpr int kIntervalCheck = 8;
constexpr int kCheck = 9;
constexpr int kStateInUse = 1;
constexpr int kStateExternal = 5;
constexpr int kFindingNotUsable = 3;

// What one calibration check hands the shared steps.
struct CalibrationCheck {
    QString name; // the operation, for its failure message
    int kind = 0;
    QString date;
    int kostenmodus = 0;
    double betrag1 = 0, betrag2 = 0;
    QString kst1, kst2;
    bool resetextern = false;
    QString ksfilename;
    int rating = 0;
    QString inspector;
    QString currency;
    // Check kinds only.
    const CheckSteps* steps = nullptr;
    QString remark;
    QString finding;
    std::optional<QString> nextkal; // interval check
    // Repair only.
    QString description;
};

// The gauge's row as it stood before the transaction.
struct Before {
    int vorgangId = 0, vorgangartId = 0, statusId = 0, kalibVorgangid = 0, score = 0;
    QString nextkal, kalibSchein, ident;
    bool externalCatalogue = false;
    // A gauge without a due date may hold none at all: its undo puts none back.
    bool nextkalNull = false;
};

// Locked on the servers until the group ends (see Recorder::readGauge).
Before readBefore(Recorder& r) {
    trvdb::Cursor c = r.queries().select(
        QStringLiteral("select vorgang_id, vorgangart_id, status_id, nextkal, kalib_vorgangid, kalib_schein,"
                       " score, intern, ident_nr from artikel where artikel_id = ?") +
            r.lockRow(),
        {r.artikelId()});
    if (c.eof()) throw transactions::GaugeGone(r.artikelId());
    Before b{c.integer(1), c.integer(2), c.integer(3),
             c.integer(5), c.integer(7), c.text(4),
             c.text(6),    c.text(9),    c.text(8).trimmed() == QLatin1String("0")};
    b.nextkalNull = c.isNull(4);
    c.close();
    transactions::GaugeState read;
    read.ident = b.ident;
    read.statusId = b.statusId;
    read.vorgangartId = b.vorgangartId;
    r.matchShown(read);
    return b;
}

// A cell's number; a text that is none counts as 0.
qint64 number(const QString& text) {
    return std::llround(trvdb::textToNumber(text));
}

// A measured step's values as they are recorded.
struct MeasuredValues {
    qint64 soll = 0, ot = 0, ut = 0;
    // A step left without a saved value keeps no actual value and no
    // zone: stored as 0 it would read as measured and out of tolerance.
    std::optional<qint64> ist;
};

MeasuredValues measuredValues(const QStringList& cells) {
    auto cell = [&](int col) { return cells.value(col); };
    MeasuredValues m{CorrectFloat(cell(2)).toLongLong(), CorrectFloat(cell(3)).toLongLong(),
                     CorrectFloat(cell(4)).toLongLong(), std::nullopt};
    if (!cell(18).isEmpty()) m.ist = CorrectFloat(cell(5)).toLongLong();
    return m;
}

QString attributiveMark(const CheckSteps::Attributive& step) {
    return step.met ? QStringLiteral("X") : QStringLiteral("-");
}

void addPositions(Recorder& r, const CheckSteps& steps) {
    for (const QStringList& cells : steps.measured) {
        auto cell = [&](int col) { return cells.value(col); };
        const MeasuredValues m = measuredValues(cells);
        r.group().add(
            QStringLiteral(
                "insert into vorgangpos (sollwert, ot, ut, istwert, einheiten_id, notes, pruefpos_id,"
                " vorgang_id, rating_yn, mu, ezone, evaluation, befund_id)"
                " values (?,?,?,?,?,?,?,?,1,?,?,?,?)"),
            {m.soll, m.ot, m.ut, m.ist ? QVariant(*m.ist) : QVariant(), trvdb::textToInt(cell(8)), cell(11),
             trvdb::textToInt(cell(10)), r.newVorgangId(), number(cell(15)), number(cell(16)),
             number(cell(14)), m.ist ? QVariant(number(cell(18))) : QVariant()});
    }
    for (const CheckSteps::Attributive& step : steps.attributive)
        r.group().add(QStringLiteral("insert into vorgangpos (mark, pruefpos_id, vorgang_id, einheiten_id,"
                                     " rating_yn) values (?,?,?,0,1)"),
                      {attributiveMark(step), trvdb::textToInt(step.stepId), r.newVorgangId()});
}

// False (after a stop box) when a cost centre the costs are booked to was
// deleted by another desk meanwhile: the cost row would name none.
bool addCosts(Recorder& r, const CalibrationCheck& in) {
    std::vector<QString> named;
    if (in.kostenmodus == 1 || in.kostenmodus == 2) named.push_back(in.kst1);
    if (in.kostenmodus == 2) named.push_back(in.kst2);
    for (const QString& name : named) {
        // An amount left empty names no cost centre.
        if (name.isEmpty()) continue;
        if (!transactions::stillThere(r.queries(), "kostenstelle", "benennung1", name)) {
            transactions::showStop(transactions::deEn("Kostenstelle", "Cost centre"),
                                   transactions::deEn("Die gewählte Kostenstelle gibt es nicht mehr",
                                                      "The chosen location/cost centre no longer exists"));
            return false;
        }
    }
    const QString byName =
        QStringLiteral("select kostenstelle_id, benennung1 from kostenstelle where benennung1 = ?");
    const int kst1 = r.queries().selectInt(byName, {in.kst1});
    const int kst2 = r.queries().selectInt(byName, {in.kst2});
    const int largest =
        std::max(r.queries().selectInt(newids::lockingRead("select max(kosten_id) from kosten")),
                 newids::retiredId(QStringLiteral("kosten")));
    auto add = [&](double amount, int kst, int id) {
        r.group().add(
            QStringLiteral("insert into kosten (waehrung, betrag, kostenstelle_id, vorgang_id, kosten_id)"
                           " values (?,?,?,?,?)"),
            {in.currency, static_cast<qint64>(std::llround(amount)), kst, r.newVorgangId(), id});
    };
    if (in.kostenmodus == 1) {
        add(in.betrag1, kst1, largest + 1);
    } else if (in.kostenmodus == 2) {
        add(in.betrag1, kst1, largest + 1);
        add(in.betrag2, kst2, largest + 2);
    }
    return true;
}

// The notes prefix of a calibration check of an external gauge.
// No certificate is none: NULL, never an empty name.
QVariant orNull(const QString& certificate) {
    return certificate.isEmpty() ? QVariant() : QVariant(certificate);
}

QString externalKind(int kind) {
    if (kind == kIntervalCheck)
        return transactions::deEn("Externe Intervallprüfung.", "External interval calibration.");
    if (kind == kCheck) return transactions::deEn("Externe Prüfung.", "External Calibration.");
    return transactions::deEn("Externe Reparatur.", "External repair.");
}

// The states the check wizard offers each kind for: no check of an issued
// gauge, no interval check of a locked one.
bool mayRecord(int kind, int statusId) {
    if (kind == kIntervalCheck) return statusId == kStateInUse || statusId == kStateExternal;
    return statusId == kStateInUse || statusId == 2 || statusId == kStateExternal;
}

// The steps every calibration check shares: timestamp, new id, journal, transaction
// row, positions, gauge update, costs, follow-up.
bool record(const transactions::ShownGauge& gauge, const CalibrationCheck& in) {
    const int artikelId = gauge.artikelId;
    return transactions::guarded(in.name, [&] {
        Recorder r(gauge, false);
        // The lock first: the new id is read once the row is ours.
        const Before b = readBefore(r);
        if (!mayRecord(in.kind, b.statusId)) return r.refuseState(b.ident, b.statusId);
        r.readNewVorgangId();
        const bool external = b.statusId == kStateExternal;
        const bool reset = external && in.resetextern;
        const bool check = in.kind != kRepair;

        // The certificate the gauge has until now stays with its latest transaction.
        if (check)
            r.group().add(
                QStringLiteral("update vorgang set kalib_schein = ? where artikel_id = ? and vorgang_id = ?"),
                {orNull(b.kalibSchein), artikelId, b.vorgangId});
        journal::Entry e;
        e.altVorgangId = b.vorgangId;
        e.altVorgangartId = b.vorgangartId;
        e.altStatusId = b.statusId;
        e.neuVorgangartId = in.kind;
        e.neuStatusId = kStateInUse;
        // No calibration check changes the score: undoing one must not clear it.
        e.altScore = b.score;
        e.neuScore = b.score;
        if (check) {
            e.altKalibvorgangid = b.kalibVorgangid;
            e.altKalibschein = b.kalibSchein;
        }
        if (in.kind == kIntervalCheck && !b.nextkalNull) e.altNextkal = b.nextkal;
        r.addJournal(e);

        const transactions::Stamp& today = r.stamp();
        int findingId = 0;
        if (check) {
            int prueferId = 0;
            if (!in.inspector.isEmpty()) {
                // Another desk may have deleted the chosen inspector since the
                // wizard was filled: the check would name nobody.
                if (!transactions::stillThere(r.queries(), "pruefer", "name1", in.inspector)) {
                    transactions::showStop(transactions::deEn("Prüfung", "Check"),
                                           transactions::deEn("Den gewählten Prüfer gibt es nicht mehr",
                                                              "The chosen inspector no longer exists"));
                    return false;
                }
                prueferId = r.queries().selectInt(
                    QStringLiteral("select pruefer_id, name1 from pruefer where name1 = ?"), {in.inspector});
            }
            QString findingName;
            if (!in.finding.isEmpty()) {
                trvdb::Cursor c = r.queries().select(
                    QStringLiteral("select befund_id, benennung1 from befund where benennung1 = ?"),
                    {in.finding});
                findingId = c.integer(1);
                findingName = c.text(2);
                c.close();
            }
            const QString notes =
                notetext::sentences({findingName, external ? externalKind(in.kind) : QString()}, in.remark);
            // Steps of an external catalogue make an external calibration check.
            r.group().add(
                QStringLiteral(
                    "insert into vorgang (vorgangdatum, vorgangart_id, pruefer_id, user_id, befund_id,"
                    " notes, intern, artikel_id, vorgang_id, rating, user_erstellt, datum_erstellt,"
                    " kalib_schein) values (?,?,?,0,?,?,?,?,?,?,?,?,?)"),
                {in.date, in.kind, prueferId, findingId, notes, b.externalCatalogue ? 0 : 1, artikelId,
                 r.newVorgangId(), in.rating < 0 ? QVariant() : QVariant(in.rating), core().pref_databaseuser,
                 today.date, orNull(in.ksfilename)});
            addPositions(r, *in.steps);
        } else {
            const QString notes =
                notetext::sentences({external ? externalKind(kRepair) : QString()}, in.description);
            r.group().add(QStringLiteral(
                              "insert into vorgang (notes, intern, vorgangdatum, vorgangart_id, pruefer_id,"
                              " user_id, artikel_id, vorgang_id, user_erstellt, datum_erstellt, kalib_schein)"
                              " values (?,?,?,?,0,0,?,?,?,?,?)"),
                          {notes, external ? 0 : 1, in.date, kRepair, artikelId, r.newVorgangId(),
                           core().pref_databaseuser, today.date, orNull(in.ksfilename)});
        }

        // The gauge.
        if (check) {
            QString sql =
                QStringLiteral("update artikel set vorgang_id = ?, vorgangart_id = ?, kalib_vorgangid = ?,"
                               " kalib_schein = ?");
            trvdb::Params p{r.newVorgangId(), in.kind, r.newVorgangId(), orNull(in.ksfilename)};
            // A check without a rating leaves the gauge the rating of its
            // latest rated one, as every rating run does.
            if (in.rating >= 0) {
                sql += QStringLiteral(", rating = ?");
                p << in.rating;
            }
            const bool movesDate = in.kind == kIntervalCheck && findingId != kFindingNotUsable;
            if (movesDate) {
                sql += QStringLiteral(", nextkal = ?");
                p << *in.nextkal;
            } else {
                sql += QStringLiteral(", datum_geaendert = ?, user_geaendert = ?");
                p << today.date << core().pref_databaseuser;
            }
            if (reset) {
                sql += QStringLiteral(", status_id = ?");
                p << kStateInUse;
            }
            r.group().add(sql + QStringLiteral(" where artikel_id = ?"), p << artikelId);
        } else if (reset) {
            r.group().add(
                QStringLiteral("update artikel set status_id = ?, datum_geaendert = ?, user_geaendert = ?"
                               " where artikel_id = ?"),
                {kStateInUse, today.date, core().pref_databaseuser, artikelId});
        }

        return addCosts(r, in) && r.commit();
    });
}

CalibrationCheck checkOf(const CheckValues& v, const char* name, int kind) {
    CalibrationCheck in;
    in.name = QString::fromLatin1(name);
    in.kind = kind;
    in.date = v.date;
    in.kostenmodus = v.kostenmodus;
    in.betrag1 = v.betrag1;
    in.betrag2 = v.betrag2;
    in.kst1 = v.kst1;
    in.kst2 = v.kst2;
    in.ksfilename = v.ksfilename;
    in.resetextern = v.resetextern;
    in.rating = v.rating;
    in.inspector = v.inspector;
    in.currency = v.currency;
    return in;
}

} // namespace

int checkRating(const CheckSteps& steps, int mode) {
    // Every position is recorded counting (rating_yn 1).
    rating::Points points;
    for (const QStringList& cells : steps.measured) {
        const MeasuredValues m = measuredValues(cells);
        rating::addPosition(points,
                            {QString::number(m.soll), m.ist ? QString::number(*m.ist) : QString(), QString(),
                             QString::number(m.ot), QString::number(m.ut)},
                            mode);
    }
    for (const CheckSteps::Attributive& step : steps.attributive)
        rating::addPosition(points, {QString(), QString(), attributiveMark(step), QString(), QString()},
                            mode);
    return rating::transactionRating(points);
}

bool isDateText(const QString& text) {
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool AddVorgangCheck(const CheckValues& v) {
    CalibrationCheck in = checkOf(v, "AddVorgangCheck", kCheck);
    in.steps = &v.steps;
    in.remark = v.remark;
    in.finding = v.finding;
    return record({v.artikelId, v.ident, {}, {}}, in);
}

bool AddVorgangCheckInt(const CheckValues& v, const QString& nextkaldatum) {
    // An empty or broken date must never become the gauge's next calibration.
    if (!isDateText(nextkaldatum)) return false;
    CalibrationCheck in = checkOf(v, "AddVorgangCheckInt", kIntervalCheck);
    in.steps = &v.steps;
    in.remark = v.remark;
    in.finding = v.finding;
    in.nextkal = nextkaldatum;
    return record({v.artikelId, v.ident, {}, {}}, in);
}

bool AddVorgangRep(const CheckValues& v) {
    CalibrationCheck in = checkOf(v, "AddVorgangRep", kRepair);
    in.description = v.remark;
    return record({v.artikelId, v.ident, {}, {}}, in);
}
