/*
 * Decides which transactions count as rated checks and folds them into a running latest rating and
 * mean. Ratings::add filters through counts, so the accessors see only rated checks and return
 * nothing while the count is zero.
 */
#include "search/ops/RatedChecks.h"

#include "db/Cursor.h"

#include <cmath>

namespace ratedchecks {

bool isCheck(int vorgangartId) {
    return vorgangartId == 8 || vorgangartId == 9;
}

bool hasRating(const QString& rating) {
    return !rating.trimmed().isEmpty();
}

bool counts(int vorgangartId, const QString& rating) {
    return isCheck(vorgangartId) && hasRating(rating);
}

bool Ratings::add(int vorgangId, int vorgangartId, const QString& rating) {
    if (!counts(vorgangartId, rating)) return false;
    const int value = trvdb::textToInt(rating);
    // The zero-count test lets the first rated check in whatever its id; after that only a
    // strictly higher id replaces it, so the order of adding does not matter.
    if (count_ == 0 || vorgangId > latestId_) {
        latestId_ = vorgangId;
        latest_ = value;
    }
    sum_ += value;
    ++count_;
    return true;
}

std::optional<int> Ratings::latest() const {
    if (count_ == 0) return std::nullopt;
    return latest_;
}

std::optional<int> Ratings::average() const {
    if (count_ == 0) return std::nullopt;
    // Ratings 86 and 85 sum to 171: 85.5 plus 0.5 floors to 86, where flooredAverage gives 85.
    return static_cast<int>(std::floor(static_cast<double>(sum_) / count_ + 0.5));
}

std::optional<int> Ratings::flooredAverage() const {
    if (count_ == 0) return std::nullopt;
    return static_cast<int>(std::floor(static_cast<double>(sum_) / count_));
}

QString percentText(std::optional<int> rating) {
    return rating ? QString::number(*rating) + QLatin1Char('%') : noRatingText();
}

QString noRatingText() {
    return QStringLiteral("–");
}

} // namespace ratedchecks
