#pragma once

#include <QString>
#include <optional>

// Decimal texts as the windows take them: the whole text (blanks around it
// aside), an optional leading sign, a comma or a point as the decimal mark,
// thousands marked in either notation ("1.234,56", "1,234.56") or not.
namespace decimaltext {

// The value times 10^decimals, rounded half away from zero; computed on the
// digits, so 0.29 at five places is 29000 exactly. Nothing for a text that is
// not a number or too large.
std::optional<qint64> scaled(const QString& text, int decimals);

// The same without rounding: nothing also when a digit other than 0 stands
// beyond `decimals` places.
std::optional<qint64> exactlyScaled(const QString& text, int decimals);

// An amount in whole cents ("12,345" gives 1235). A single point with three
// digits after it and no comma groups thousands ("1.234" gives 123400).
std::optional<qint64> wholeCents(const QString& text);

// The refusal of a text wholeCents takes for no amount. Digits whose marks
// group nothing ("0.500.000") are named as ambiguous.
QString amountRefusal(const QString& text, bool german);

// A measured value in 1/100000 of its unit.
inline std::optional<qint64> fixedPoint5(const QString& text) {
    return scaled(text, 5);
}

} // namespace decimaltext

// Typed decimal numbers into the whole numbers the database stores, read
// whole as decimaltext reads them. A text that is no number (or one too
// large) gives 0: the windows refuse such a text before they get here.

// A measured, nominal, tolerance or uncertainty value in 1/100000 of its
// unit, as decimal text ("0,005" gives "500"); every digit kept, however large.
QString CorrectFloat(const QString& value);

// Whether a text is not empty and holds only the characters of a number
// (digits, ",", ".", "+", "-"), however they are arranged.
bool rangechecknum(const QString& text);

// A money amount in whole cents, as decimal text ("12,50" gives "1250").
QString CorrectEuro(const QString& amount);
