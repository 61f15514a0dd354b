#include "measurement/ops/Rating.h"

#include "db/Connection.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/KeyedUpdate.h"
#include "core/LockedRead.h"
#include "core/LostConnection.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "db/NilObject.h"
#include "measurement/ops/RatingScore.h"
#include "search/ops/GiveWay.h"
#include "search/ops/LongJob.h"
#include "search/ops/MetaSearchRows.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// The exponent of a rating mode: x2, x4, otherwise linear.
double exponent(int mode) {
    return mode == 1 ? 2.0 : (mode == 2 ? 4.0 : 1.0);
}

// The points a counted measured position loses; -1 when its measured value
// is no number, so that it is not counted.
int measuredPoints(const rating::Position& position, int mode) {
    if (!Rangechecknum(position.ist)) return -1;
    const double soll = trvdb::textToNumber(position.soll);
    const double ist = trvdb::textToNumber(position.ist);
    const double ot = trvdb::textToNumber(position.ot);
    const double ut = trvdb::textToNumber(position.ut);
    const double d = ist - soll;
    if (d > ot || d < ut) return 11;
    if (d == 0) return 0;
    const double share = std::fabs(d) / std::fabs(d > 0 ? ot : ut);
    return rating::roundHalfUp(10.0 * std::pow(share, exponent(mode)));
}

// Closes the progress window however the foreground run ends.
struct ProgressGuard {
    ProgressGuard() { show(true); }
    ~ProgressGuard() { show(false); }
    static void show(bool open) {
        if (core().hooks.ratingProgress) core().hooks.ratingProgress(open);
    }
};

} // namespace

namespace rating {

int roundHalfUp(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

QString positionsQuery(const QString& condition) {
    return QStringLiteral(
               "select vorgangpos.vorgang_id, vorgangpos.sollwert, vorgangpos.istwert,"
               " vorgangpos.mark, vorgangpos.ot, vorgangpos.ut, vorgangpos.rating_yn, vorgang.artikel_id"
               " from vorgang, vorgangpos where vorgangpos.vorgang_id = vorgang.vorgang_id"
               " and vorgang.vorgangart_id in (8,9) and ") +
           condition;
}

void addPosition(Points& points, const trvdb::Cursor& position, int mode, bool everyPosition) {
    addPosition(points,
                Position{position.text(2), position.text(3), position.text(4), position.text(5),
                         position.text(6), everyPosition || position.integer(7) == 1},
                mode);
}

void addPosition(Points& points, const Position& position, int mode) {
    if (!position.counted) return;
    const QString& mark = position.mark;
    int lost = 0;
    if (mark == QLatin1String("X"))
        lost = 0;
    else if (mark == QLatin1String("-"))
        lost = 11;
    else
        lost = measuredPoints(position, mode);
    if (lost < 0) return;
    points.maximum += 11;
    points.lost += lost;
}

int transactionRating(const Points& points) {
    if (points.maximum == 0) return -1;
    return roundHalfUp(100.0 - (100.0 / points.maximum) * points.lost);
}

std::vector<TransactionRating> transactionRatings(trvdb::Cursor& positions, int mode, int* rowsRead,
                                                  bool everyPosition) {
    std::map<int, std::pair<Points, int>> byTransaction;
    int rows = 0;
    for (; !positions.eof(); positions.moveNext(), ++rows) {
        auto& [points, gauge] = byTransaction[positions.integer(1)];
        addPosition(points, positions, mode, everyPosition);
        gauge = positions.integer(8);
    }
    if (rowsRead) *rowsRead = rows;
    std::vector<TransactionRating> ratings;
    for (const auto& [id, entry] : byTransaction) {
        const int r = transactionRating(entry.first);
        if (r >= 0) ratings.push_back({id, r, entry.second});
    }
    return ratings;
}

void addRatingWrites(StatementGroup& group, const TransactionRating& t, bool ownGaugeOnly) {
    group.add(QStringLiteral("update vorgang set rating = ? where vorgang_id = ?"), {t.rating, t.vorgangId});
    if (ownGaugeOnly)
        group.add(
            QStringLiteral("update artikel set rating = ? where artikel_id = ? and kalib_vorgangid = ?"),
            {t.rating, t.artikelId, QString::number(t.vorgangId)});
    else
        group.add(QStringLiteral("update artikel set rating = ? where kalib_vorgangid = ?"),
                  {t.rating, QString::number(t.vorgangId)});
}

void addRatingWrites(StatementGroup& group, const std::vector<TransactionRating>& ratings) {
    keyedupdate::KeyedUpdate checks(QStringLiteral("vorgang"), QStringLiteral("vorgang_id"),
                                    {QStringLiteral("rating")});
    for (const TransactionRating& t : ratings)
        checks.add(t.vorgangId, {QVariant(t.rating)});
    checks.addTo(group);
    // The gauge whose calibration transaction a check is, found by its id
    // (kalib_vorgangid has no index) and paired with that check.
    keyedupdate::KeyedUpdate gauges(QStringLiteral("artikel"), QStringLiteral("kalib_vorgangid"),
                                    {QStringLiteral("rating")});
    gauges.foundBy(QStringLiteral("artikel_id"));
    for (const TransactionRating& t : ratings)
        gauges.add(QString::number(t.vorgangId), {QVariant(t.rating)}, t.artikelId);
    gauges.addTo(group);
}

void walkRanges(Table table, int target, const std::function<int(int, int)>& step,
                const std::function<void()>& between, qint64 stepMs, qint64 narrowest) {
    // Each bound a query of its own: the single-user file answers one from
    // the key at once, but both in one query by reading the whole table.
    trvdb::Cursor bounds = core().SQLSELEKT(
        table == Table::Transactions
            ? QStringLiteral(
                  "select (select min(vorgang_id) from vorgang), (select max(vorgang_id) from vorgang)")
            : QStringLiteral(
                  "select (select min(artikel_id) from artikel), (select max(artikel_id) from artikel)"),
        core().netdb);
    if (bounds.eof() || bounds.text(1).isEmpty()) return;
    const qint64 last = bounds.integer(2);
    qint64 width = target;
    // Beside other desks' locks the walk waits as long as its job gets on,
    // and a range that keeps losing to them goes again in narrower ranges.
    const searchops::WalksJob job;
    // A range that lost to other desks is taken in narrower steps; its
    // waiting words stand until the walk has passed its end.
    qint64 narrowedTo = -1;
    struct WordsKept {
        searchops::LongJob& job;
        ~WordsKept() { job.keepWaitingWords(false); }
    } wordsKept{*job};
    // On the file the ranges' work stands uncommitted until a window waits,
    // the budget has passed or the walk ends; work rolled back before its
    // commit is done again, from the first range not committed.
    searchops::JobSpan span;
    qint64 uncommittedFrom = bounds.integer(1);
    int redone = 0;
    const auto redoLost = [&](qint64& first) {
        if (!span.lostSinceAsked()) return false;
        if (++redone > 3) throw WalkLeft{table, static_cast<int>(uncommittedFrom)};
        first = uncommittedFrom;
        return true;
    };
    for (qint64 first = bounds.integer(1);;) {
        // The last of the work committed here, so that a loss is done again.
        if (first > last) span.commitNow();
        if (redoLost(first)) continue;
        if (first > last) break;
        const qint64 end = std::min(last, first + width - 1);
        const qint64 started = searchops::clockNanoseconds();
        const qint64 committing = searchops::commitNanoseconds();
        int rows = 0;
        try {
            job->allowNarrowing(end > first);
            rows = step(static_cast<int>(first), static_cast<int>(end));
        } catch (const searchops::StepTooWide&) {
            // Nothing of the range stands: half as many rows, from the first
            // not committed.
            width = std::max<qint64>((end - first + 1) / 2, 1);
            narrowedTo = std::max(narrowedTo, end);
            job->keepWaitingWords(true);
            redoLost(first);
            continue;
        } catch (const searchops::StepLeft& left) {
            // A step given up rolls back the work left uncommitted before it too.
            const bool lost = span.lostSinceAsked();
            throw WalkLeft{table, static_cast<int>(span.committed() && !lost ? first : uncommittedFrom),
                           newids::otherProgramHeld(core().netdb, left.error)};
        }
        // A step whose commit was refused once took the work before it back,
        // though its retry then stood: that work is done again.
        if (redoLost(first)) continue;
        if (span.committed()) uncommittedFrom = end + 1;
        // The step's own work: its commit waits for the disk, as long for a
        // few rows as for many, and narrower ranges would only commit more.
        const qint64 took = searchops::clockNanoseconds() - started;
        const qint64 ms = std::max<qint64>(0, took - (searchops::commitNanoseconds() - committing)) / 1000000;
        first = end + 1;
        if (first > narrowedTo) job->keepWaitingWords(false);
        // A step that held the window too long makes the next one narrower;
        // one whose work was short, wider, for fewer commits.
        if (stepMs > 0 && ms > stepMs)
            width = std::max<qint64>(width / 2, std::max<qint64>(narrowest, 1));
        else if (stepMs > 0 ? rows <= target && ms < stepMs / 2 : rows < target / 2)
            width = std::min<qint64>(width * 2, qint64(1) << 30);
        else if (rows > 2 * target)
            width = std::max<qint64>(width / 2, 1);
        // A session the server ended fails every step from here: the one
        // box has told it, and the rest of the walk would only fill the log.
        if (lostconn::told()) return;
        if (between) between();
    }
}

namespace {

// The gauges from the one of id firstId on: how many, and the first's ident.
std::pair<int, QString> gaugesFrom(int firstId) {
    std::pair<int, QString> from{0, QString()};
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select count(*), (select ident_nr from artikel where artikel_id ="
                           " (select min(artikel_id) from artikel where artikel_id >= ?))"
                           " from artikel where artikel_id >= ?"),
            core().netdb, {firstId, firstId});
        from = {c.integer(1), c.text(2)};
        c.close();
    } catch (const trvdb::NilObjectException&) {
    }
    return from;
}

} // namespace

namespace {

// Why the run stopped: the other program on the file, by its name where its
// lock tells it, or other desks.
QString whyLeft(bool otherProgram) {
    if (!otherProgram)
        return deEn("Die Bewertung ist nicht vollständig: Andere Arbeitsplätze hielten dieselben Daten so "
                    "lange gesperrt, dass sie abgebrochen wurde. ",
                    "The rating is not complete: other desks kept the same data locked so long that it "
                    "stopped. ");
    const QString other = DatabaseLock::otherProgram(DatabaseLock::openFile(core().netdb));
    if (other.isEmpty())
        return deEn("Die Bewertung ist nicht vollständig: Ein anderes Programm schrieb so lange in die "
                    "Datenbankdatei, dass sie abgebrochen wurde. ",
                    "The rating is not complete: another program wrote to the database file so long that "
                    "it stopped. ");
    // The file tells which other program of ours has it open, not who wrote.
    return deEn("Die Bewertung ist nicht vollständig: Ein anderes Programm schrieb so lange in die "
                "Datenbankdatei (geöffnet hat sie auch %1), dass sie abgebrochen wurde. ",
                "The rating is not complete: another program wrote to the database file (%1 has it open "
                "too) so long that it stopped. ")
        .arg(other);
}

} // namespace

QString leftText(Left what, int firstId, bool otherProgram) {
    const QString why = whyLeft(otherProgram);
    const QString again = deEn(" Bitte starten Sie die Bewertung noch einmal; sie holt das Fehlende nach.",
                               " Please start the rating once more; it completes what was left.");
    const auto [count, ident] = gaugesFrom(what == Left::Checks || what == Left::Mode ? 0 : firstId);
    QString left;
    switch (what) {
    case Left::Checks:
        left = deEn("Die Prüfvorgänge ab Nummer %1 und alle %2 Prüfmittel sind nicht neu bewertet, ihre "
                    "Suchindexzeilen nicht erneuert.",
                    "The checks from number %1 on and all %2 gages are not rated anew, their search "
                    "index rows not renewed.")
                   .arg(firstId)
                   .arg(count);
        break;
    case Left::Gauges:
        left = deEn("%1 Prüfmittel (ab %2) sind nicht neu bewertet, ihre Suchindexzeilen nicht erneuert.",
                    "%1 gages (from %2 on) are not rated anew, their search index rows not renewed.")
                   .arg(count)
                   .arg(ident);
        break;
    case Left::Mode:
        left = deEn("Alle Prüfmittel sind bewertet; der Bewertungsmodus ist nicht gespeichert, die "
                    "Suchindexzeilen der %1 Prüfmittel sind nicht erneuert.",
                    "All gages are rated; the rating mode is not stored, the search index rows of the %1 "
                    "gages are not renewed.")
                   .arg(count);
        break;
    case Left::IndexRows:
        left = deEn("Alle Prüfmittel sind bewertet; die Suchindexzeilen von %1 Prüfmitteln (ab %2) sind "
                    "nicht erneuert.",
                    "All gages are rated; the search index rows of %1 gages (from %2 on) are not renewed.")
                   .arg(count)
                   .arg(ident);
        break;
    }
    return why + left + again;
}

QString leftTextOfGauge(int artikelId) {
    QString ident = gaugesFrom(artikelId).second;
    return deEn("Das Prüfmittel %1 ist nicht neu bewertet oder seine Suchindexzeilen sind nicht erneuert: "
                "Andere Arbeitsplätze hielten dieselben Daten so lange gesperrt. Die nächste Bewertung "
                "(Bewertung starten) holt es nach.",
                "The gage %1 is not rated anew or its search index rows are not renewed: other desks kept "
                "the same data locked so long. The next rating (start rating) completes it.")
        .arg(ident);
}

std::function<void(Table)>& afterRangeRead() {
    static std::function<void(Table)> hook;
    return hook;
}

namespace {

void rangeRead(Table table) {
    if (afterRangeRead()) afterRangeRead()(table);
}

} // namespace

int rateTransactions(int first, int last, int mode, bool everyPosition, bool beside) {
    return searchops::stepBesideTheLoop(beside, [&](const searchops::Read& read, StatementGroup& group) {
        // Locked up to the commit on a server: a result saved meanwhile
        // waits for it rather than being written over from what was read.
        trvdb::Cursor positions =
            read(newids::lockingRead(positionsQuery(QStringLiteral("vorgang.vorgang_id between ? and ?"))),
                 {first, last});
        int rows = 0;
        const std::vector<TransactionRating> ratings =
            transactionRatings(positions, mode, &rows, everyPosition);
        rangeRead(Table::Transactions);
        addRatingWrites(group, ratings);
        return rows;
    });
}

int rateGauges(int first, int last, bool jobFields, bool beside) {
    return searchops::stepBesideTheLoop(beside, [&](const searchops::Read& read, StatementGroup& group) {
        const trvdb::Params range{first, last};
        // The gauges and their checks locked up to the commit on a server: a
        // check another desk saves meanwhile either came before these reads
        // and is rated, or waits for the commit and writes its own rating.
        trvdb::Cursor gauges = read(newids::lockingRead("select artikel_id, user_erstellt, user_geaendert,"
                                                        " datum_geaendert from artikel"
                                                        " where artikel_id between ? and ?"),
                                    range);
        trvdb::Cursor checkRows = read(newids::lockingRead(metasearch::checksQuery(true)), range);
        const std::map<int, metasearch::CheckSummary> checks = metasearch::summarizeChecks(checkRows);
        const metasearch::CheckSummary none;
        const QVariant admin(QStringLiteral("admin"));
        const QVariant null;
        keyedupdate::KeyedUpdate update(QStringLiteral("artikel"), QStringLiteral("artikel_id"),
                                        {QStringLiteral("rating"), QStringLiteral("ratingavg"),
                                         QStringLiteral("kalib_vorgangid"), QStringLiteral("user_erstellt"),
                                         QStringLiteral("user_geaendert")});
        int count = 0;
        for (; !gauges.eof(); gauges.moveNext(), ++count) {
            const int id = gauges.integer(1);
            const auto it = checks.find(id);
            const metasearch::CheckSummary& s = it == checks.end() ? none : it->second;
            // The rating of the latest rated check and the mean of the rated
            // checks; a gauge without a rated check has neither, which 0, the
            // worst rating, would not say. A check booked with a verdict only
            // leaves both to the rated ones.
            const std::optional<int> latest = s.ratings.latest();
            const std::optional<int> average = s.ratings.average();
            std::vector<keyedupdate::Value> values{latest ? QVariant(*latest) : null,
                                                   average ? QVariant(*average) : null};
            if (jobFields) {
                values.emplace_back(QString::number(s.latestId));
                // An empty name, not a missing one, becomes "admin".
                values.push_back(!gauges.isNull(2) && gauges.text(2).isEmpty() ? keyedupdate::Value(admin)
                                                                               : std::nullopt);
                values.push_back(!gauges.isNull(3) && gauges.text(3).isEmpty() && !gauges.text(4).isEmpty()
                                     ? keyedupdate::Value(admin)
                                     : std::nullopt);
            }
            update.add(id, std::move(values));
        }
        rangeRead(Table::Gauges);
        update.addTo(group);
        return count;
    });
}

void storeMode(int mode, bool beside) {
    const QString sql = QStringLiteral("update trv_version set benennung1 = ? where id = 5");
    // Retried like a range's step; beside, its commit waits for the disk
    // like a range's, beside the window.
    searchops::stepBesideTheLoop(beside, [&](const searchops::Read&, StatementGroup& group) {
        group.add(sql, {QString::number(mode)});
        return 1;
    });
}

int storedMode() {
    trvdb::Cursor c =
        core().SQLSELEKT(QStringLiteral("select benennung1 from trv_version where id = 5"), core().netdb);
    return c.integer(1);
}

} // namespace rating

void UpdateRatingVorgangPos(int vorgangId, int pruefposId, int flag) {
    core().SQLEXE(
        core().netdb,
        QStringLiteral("update vorgangpos set rating_yn = ? where vorgang_id = ? and pruefpos_id = ?"), 1,
        {flag, vorgangId, pruefposId});
}

void ResetratingVorgangPos(int vorgangId) {
    core().SQLEXE(core().netdb, QStringLiteral("update vorgangpos set rating_yn = 1 where vorgang_id = ?"), 1,
                  {vorgangId});
}

namespace {

// A change of a check's step ratings from the measured values' window: only
// while the check still belongs to the gauge the window showed, under its
// id with the ident it read (another desk may have deleted both and given
// the ids to others).
bool onTheCheckShown(int vorgangId, int artikelId, const QString& ident, const QString& sql,
                     const trvdb::Params& params, const char* operation) {
    const QString title = deEn("Messwerte", "Measured values");
    try {
        return newids::retryClashes(newids::Title(title, QStringLiteral("Measured values")), [&] {
            if (!otherdesk::gaugeAsShown(artikelId, ident)) {
                otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(ident),
                                         otherdesk::gaugeSubjectEn(ident));
                return false;
            }
            // The gauge stands: the words name the check that is gone, not it.
            if (otherdesk::sharedRows(
                    QStringLiteral("select vorgang_id from vorgang where vorgang_id = ? and artikel_id = ?"),
                    {vorgangId, artikelId})
                    .empty()) {
                otherdesk::refuseDeleted(
                    title,
                    ident.isEmpty() ? QString::fromUtf8("Die Prüfung")
                                    : QString::fromUtf8("Die Prüfung des Prüfmittels %1").arg(ident),
                    ident.isEmpty() ? QStringLiteral("The check")
                                    : QStringLiteral("The check of the gage %1").arg(ident));
                return false;
            }
            StatementGroup group(core().netdb);
            group.add(sql, params);
            return group.run();
        });
    } catch (const trvdb::NilObjectException&) {
        otherdesk::releaseLocks();
        controls::msgBox(QStringLiteral("Keine Daten gefunden:") + QLatin1String(operation));
        return false;
    }
}

} // namespace

bool ResetratingVorgangPos(int vorgangId, int artikelId, const QString& ident) {
    return onTheCheckShown(vorgangId, artikelId, ident,
                           QStringLiteral("update vorgangpos set rating_yn = 1 where vorgang_id = ?"),
                           {vorgangId}, "ResetratingVorgangPos");
}

bool UpdateRatingVorgangPos(int vorgangId, int pruefposId, int flag, int artikelId, const QString& ident) {
    return onTheCheckShown(
        vorgangId, artikelId, ident,
        QStringLiteral("update vorgangpos set rating_yn = ? where vorgang_id = ? and pruefpos_id = ?"),
        {flag, vorgangId, pruefposId}, "UpdateRatingVorgangPos");
}

void ResetratingExceptions() {
    // Nothing was typed: the refusals say what was not done, not that entries are kept.
    const newids::RetryWords words = newids::notDoneWords(
        "Die Bewertungsausnahmen wurden nicht zurückgesetzt", "The rating exceptions were not reset");
    newids::retryClashes(
        {"Bewertungsausnahmen zurücksetzen", "Reset rating exceptions"},
        [] {
            StatementGroup group(core().netdb);
            group.add(QStringLiteral("update vorgangpos set rating_yn = 1"));
            return group.run();
        },
        true, {}, nullptr, &words);
}

namespace {

// A turn of the loop between two steps; inside an open group without the user's input.
void turnOnce() {
    controls::turnTheLoop();
}

} // namespace

void startratingitem1(int artikelId) {
    rating::rateGauges(artikelId, artikelId, false);
    turnOnce();
}

void startratingitem(int artikelId) {
    try {
        const int mode = core().ratingtype;
        // The gauge's checks read and rated in one group, locked on a server
        // up to its commit.
        searchops::stepBesideTheLoop(false, [&](const searchops::Read& read, StatementGroup& group) {
            trvdb::Cursor positions =
                read(newids::lockingRead(rating::positionsQuery(QStringLiteral("vorgang.artikel_id = ?"))),
                     {artikelId});
            for (const rating::TransactionRating& t : rating::transactionRatings(positions, mode))
                rating::addRatingWrites(group, t, false);
            return 0;
        });
        turnOnce();
        startratingitem1(artikelId);
        rating::storeMode(mode);
        UpdateMetaSearchDataItem(artikelId, 15);
        UpdateMetaSearchDataItem(artikelId, 16);
    } catch (const searchops::StepLeft&) {
        showStop(deEn("Bewertung", "Rating"), rating::leftTextOfGauge(artikelId));
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:startratingitem"));
    }
}

void StartRatingArtikel() {
    rating::walkRanges(
        rating::Table::Gauges, 250,
        [](int first, int last) { return rating::rateGauges(first, last, false); }, turnOnce);
}

void StartRating() {
    const int mode = core().ratingtype;
    {
        ProgressGuard status;
        rating::walkRanges(
            rating::Table::Transactions, 1500,
            [mode](int first, int last) { return rating::rateTransactions(first, last, mode); }, turnOnce);
        if (!lostconn::told()) StartRatingArtikel();
    }
    if (!lostconn::told()) rating::storeMode(mode);
}
