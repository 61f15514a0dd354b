#include "vendrix/masterdata/Rating.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/SingleUserFile.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "db/SqliteConnection.h"
#include "measurement/ops/Rating.h"
#include "search/ops/GiveWay.h"
#include "search/ops/MetaSearchRows.h"

#include <QDir>

namespace vendrix {

namespace {

// A rating that failed on a damaged single-user file says so in the start's words.
QString failedRatingText() {
    if (auto* file = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
        file && singleuser::checkFile(*file, false).health == singleuser::FileHealth::Damaged)
        return singleuser::damagedFileText(QDir::toNativeSeparators(file->databaseFile()));
    return QStringLiteral("Keine Daten gefunden:StartRating");
}

// Rows per committed group, each range's rows written in a few updates of
// many rows: a range whose work (not its commit's wait for the disk) takes
// longer than kStepMs makes the next one narrower, down to the narrowest, so
// a group holds the window (or, beside it, the connection) only briefly.
constexpr int kPositions = 8000;
constexpr int kGauges = 1600;
constexpr qint64 kStepMs = 25;
constexpr qint64 kNarrowestPositions = 2000;
constexpr qint64 kNarrowestGauges = 400;

// Rates the checks in [first, last], in halves while a range holds far more
// positions than a group should: after a long stretch of ids without
// positions the walk's ranges have grown wide.
// Where the caller gives way, each range's reads and writes go beside the
// window's loop.
int rateRange(int first, int last, int mode, bool everyPosition, const std::function<void()>& giveWay) {
    const bool beside = static_cast<bool>(giveWay);
    if (last > first) {
        // Counted no further than the split needs: a wide range early in the
        // walk would otherwise count every position to its end, again in each half.
        const int positions =
            searchops::stepBesideTheLoop(beside, [&](const searchops::Read& read, StatementGroup&) {
                return read(QStringLiteral("select count(*) from (select 1 from vorgangpos"
                                           " where vorgang_id between ? and ? limit ?) counted"),
                            {first, last, 2 * kPositions + 1})
                    .integer(1);
            });
        if (positions > 2 * kPositions) {
            const int middle = first + (last - first) / 2;
            const int rows = rateRange(first, middle, mode, everyPosition, giveWay);
            if (giveWay) giveWay();
            return rows + rateRange(middle + 1, last, mode, everyPosition, giveWay);
        }
    }
    return rating::rateTransactions(first, last, mode, everyPosition, beside);
}

} // namespace

bool rate(const RatingRun& run) {
    // However the run ends, its windows close.
    struct Ended {
        const std::function<void(int)>& phases;
        ~Ended() {
            if (phases) phases(0);
        }
    } ended{run.phases};
    rating::Left at = rating::Left::Checks;
    try {
        const int mode = run.mode ? *run.mode : rating::storedMode();
        const bool beside = static_cast<bool>(run.giveWay);
        if (run.phases) run.phases(1);
        rating::walkRanges(
            rating::Table::Transactions, kPositions,
            [&](int first, int last) { return rateRange(first, last, mode, run.everyPosition, run.giveWay); },
            run.giveWay, kStepMs, kNarrowestPositions);
        at = rating::Left::Gauges;
        if (run.gauges)
            rating::walkRanges(
                rating::Table::Gauges, kGauges,
                [beside](int first, int last) { return rating::rateGauges(first, last, false, beside); },
                run.giveWay, kStepMs, kNarrowestGauges);
        if (run.indexRows) {
            if (run.phases) run.phases(2);
            at = rating::Left::IndexRows;
            // Both kinds in one walk: a range's gauges and checks read once.
            rating::walkRanges(
                rating::Table::Gauges, kGauges,
                [beside](int first, int last) {
                    return metasearch::rewriteRows({15, 16}, first, last, beside);
                },
                run.giveWay, kStepMs, kNarrowestGauges);
        }
        return true;
    } catch (const rating::WalkLeft& left) {
        if (run.phases) run.phases(0);
        showStop(deEn("Bewertung", "Rating"), rating::leftText(at, left.first, left.otherProgram));
    } catch (const trvdb::NilObjectException&) {
        if (run.phases) run.phases(0);
        controls::msgBox(failedRatingText());
    }
    return false;
}

std::optional<int> storedRatingType() {
    try {
        return rating::storedMode();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Error in Module:SetRatingType"));
    }
    return std::nullopt;
}

bool StartRating(int mode) {
    RatingRun run;
    run.everyPosition = true;
    run.mode = mode;
    run.gauges = false;
    run.indexRows = false;
    return rate(run);
}

bool StartRatingArtikel(int artikelId) {
    try {
        rating::rateGauges(artikelId, artikelId, false);
        return true;
    } catch (const searchops::StepLeft&) {
        showStop(deEn("Bewertung", "Rating"), rating::leftTextOfGauge(artikelId));
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:StartRatingArtikel"));
    }
    return false;
}

bool StartRatingAfterTransfer(const std::function<void()>& giveWay, const std::function<void(int)>& phases) {
    RatingRun run;
    run.phases = phases;
    run.giveWay = giveWay;
    return rate(run);
}

} // namespace vendrix
