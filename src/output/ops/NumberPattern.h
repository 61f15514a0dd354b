#pragma once

#include <QString>
#include <QtGlobal>

namespace listreports {

// A number as the patterns "#.0" (decimals 1) and "#.00" (decimals 2) show
// it: rounded half away from zero to the last place, the decimal mark of the
// user's number settings (numbers::decimalMark) as the point, and
// no digit before the point when the whole part is 0 (0.67 reads .7, 0 reads
// .00). A negative value keeps its minus sign unless it rounds to zero.
QString numberPattern(double value, int decimals);

// Whole cents as "#.00": exact for any 64-bit total.
QString centsPattern(qint64 cents);

} // namespace listreports
