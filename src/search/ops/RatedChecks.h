#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Which checks make a gauge's rating and the mean of its ratings, for every
// road that works them out: the rating run, the search index's rows, the
// undo, the history and its diagram.
namespace ratedchecks {

// A check or an interval check (kinds 9 and 8).
bool isCheck(int vorgangartId);

// Whether a stored rating (as the cursor or a list cell gives its text) is
// one: a check booked with a verdict only holds none.
bool hasRating(const QString& rating);

// Whether a transaction enters its gauge's rating and mean: a check that
// holds a rating. A check without one was never rated, which a 0, the worst
// rating there is, would not say.
bool counts(int vorgangartId, const QString& rating);

// The rated checks of one gauge, added in any order.
class Ratings {
  public:
    // Adds a transaction when it counts; says whether it did.
    bool add(int vorgangId, int vorgangartId, const QString& rating);

    int count() const { return count_; }
    qint64 sum() const { return sum_; }
    // The rating of the rated check recorded last (the highest id); none
    // without a rated check.
    std::optional<int> latest() const;
    // The mean to the nearest whole number, halves up; none without a rated check.
    std::optional<int> average() const;
    // The mean with its fraction dropped; none without a rated check.
    std::optional<int> flooredAverage() const;

  private:
    int latestId_ = 0;
    int latest_ = 0;
    qint64 sum_ = 0;
    int count_ = 0;
};

// What a label shows of a rating: "86%", or noRatingText() without one.
QString percentText(std::optional<int> rating);
// What it shows where there is no rating.
QString noRatingText();

} // namespace ratedchecks
