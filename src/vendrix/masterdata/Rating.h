#pragma once

#include <functional>
#include <optional>

// The rating of the checks (kinds 8 and 9) and gauges in the companion:
// Tarvelo's rating engine, with the companion's options.
namespace vendrix {

// One rating run.
struct RatingRun {
    // Counts every position of a check, whatever its rating_yn.
    bool everyPosition = false;
    // The mode; none: the one stored in the database when the run starts,
    // so a mode Tarvelo stored meanwhile is neither ignored nor overwritten.
    std::optional<int> mode;
    // The gauge pass: each gauge's latest rating and the rounded mean of its
    // rated checks.
    bool gauges = true;
    // Index rows 15 and 16 of every gauge.
    bool indexRows = true;
    // Told of the run's phases for its waiting windows: 1 the rating
    // begins, 2 the index rows begin, 0 the run has ended (on every road).
    std::function<void(int phase)> phases;
    // Called between the ranges of rows, so the window keeps answering.
    std::function<void()> giveWay;
};

// Runs it; false after a failed query (told in a box), with the ratings of
// the ranges done so far kept.
bool rate(const RatingRun& run);

// The rating mode stored in the database (read at every start); none, after
// the box, when it could not be read.
std::optional<int> storedRatingType();
// Rates every check from all its positions in the given mode.
bool StartRating(int mode);
// The gauge's rating (its latest check) and the mean of its rated checks.
bool StartRatingArtikel(int artikelId);
// The rating after a transfer: the checks from their rated positions in the
// stored mode, the gauges, then index rows 15 and 16.
bool StartRatingAfterTransfer(const std::function<void()>& giveWay = {},
                              const std::function<void(int phase)>& phases = {});

} // namespace vendrix
