#pragma once

#include <QString>

// The pieces every preview report is made of: lines ended by a carriage
// return, fixed-width columns, the rule line and the stored-value format.
namespace preview {

// The line end of a report's text.
inline constexpr QChar kCR = QChar(13);

// 84 hyphens.
QString ruleLine();

// A text in a column of width W: followed by blanks up to W characters; one
// of W-3 characters or more is cut to W-3 and followed by three blanks.
// Characters are counted, not bytes; a line break counts and stays.
QString fixedWidth(const QString& value, int width);

// Appends a value in its column: cut as fixedWidth does, or, for a number,
// whole as numberColumn does.
void appendColumn(QString& out, const QString& value, int width, bool cut);

// The same for a number: it is never cut; one of W-3 characters or more
// stands whole with three blanks after it, and the line grows.
QString numberColumn(const QString& value, int width);

// A stored value in 1/100000 of the unit as the reports write it: its
// leading number divided by 100000 with five decimals, a minus only when
// negative, no integer digit when the integer part is 0, and the decimal
// mark of the user's number settings, as the windows write it: 123456 ->
// 1.23456 (or 1,23456), 50000 -> .50000, -150 -> -.00150. Nothing stored
// (an unmeasured value) is empty.
QString valueText(const QString& stored);

// A report text with its carriage returns made the platform's line ends, as
// the text area, the clipboard and the e-mail message take them. A line
// break inside a value ("\r\n" or "\n") stays one line break.
QString platformLines(QStringView report);
// The same with '\n' on every platform, as a text area gives its text.
QString newlineLines(QStringView report);

} // namespace preview
