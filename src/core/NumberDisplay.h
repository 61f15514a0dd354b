#pragma once

#include <QString>
#include <QtGlobal>

// Numbers as the windows show them. The decimal mark is the one of the
// user's number settings (the default locale), as dates already are; digits
// are never grouped, so a shown number reads back whichever mark the reader
// takes. Stored and bound values never pass through here.
namespace numbers {

// The decimal mark of the user's number settings.
QString decimalMark();

// A number shown by a pattern ("-#####.00000", "+#####.00000", "#####.00000",
// "-#.00000", "#.00"): a leading "+" puts a plus before a positive value, and
// a negative one always gets its minus (the lists read their values back as
// numbers, and a lost sign would change them); the "#"s before the point drop
// leading zeros (no digit before the mark below 1; more digits than "#"s are
// all kept); the "0"s after the point give the decimals.
QString shownNumber(double value, const QString& pattern);

// The same for a whole number already in the pattern's last decimal (cents
// for "#.00"), exact however large.
QString shownScaled(qint64 scaled, const QString& pattern);

} // namespace numbers
