#pragma once

#include <QString>

// Numbers shown by the lists' masks ("-#####.00000", "+#####.00000",
// "#####.00000", "-#.00000"): a leading "-" puts a minus before a negative
// value, a leading "+" a plus before a positive one; "#" digits drop leading
// zeros (zero shows no digit before the point, and more digits than "#"s are
// all kept); the "0"s after the point give the decimals. The decimal mark is
// the one of the user's number settings.
// A mask without a sign position still shows a minus: the lists read their
// values back as numbers, and a lost sign would change them.
QString FormatMask(double value, const QString& mask);

// A stored value (1/100000 of the unit, as text; empty or not a number is
// 0) shown in a mask.
QString StoredInMask(const QString& stored, const QString& mask);
