#include "measurement/ops/NumberText.h"

#include <QRegularExpression>
#include <QStringList>
#include <limits>

namespace decimaltext {

namespace {

// The text without its thousands marks, with a point as the decimal mark.
// Both notations are taken ("1.234,56" and "1,234.56"): where both marks
// appear, the last is the decimal mark; a mark that appears more than once
// groups thousands; a single mark alone is the decimal mark. Grouping counts
// only in whole groups of three digits, and a group that leads with a zero
// groups nothing ("0.500.000"); anything else is no number.
std::optional<QString> ungrouped(const QString& text) {
    const int commas = static_cast<int>(text.count(QLatin1Char(',')));
    const int points = static_cast<int>(text.count(QLatin1Char('.')));
    QChar group;
    if (commas > 0 && points > 0)
        group = text.lastIndexOf(QLatin1Char(',')) > text.lastIndexOf(QLatin1Char('.')) ? QLatin1Char('.')
                                                                                        : QLatin1Char(',');
    else if (commas > 1)
        group = QLatin1Char(',');
    else if (points > 1)
        group = QLatin1Char('.');
    else
        return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    const QChar decimal = group == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    if (text.count(decimal) > 1) return std::nullopt;
    const qsizetype end = text.contains(decimal) ? text.indexOf(decimal) : text.size();
    qsizetype start = 0;
    if (start < end && (text[start] == QLatin1Char('-') || text[start] == QLatin1Char('+'))) ++start;
    const QStringList groups = text.mid(start, end - start).split(group);
    for (qsizetype k = 0; k < groups.size(); ++k) {
        const qsizetype n = groups[k].size();
        if (k == 0 ? (n < 1 || n > 3 || groups[k][0] == QLatin1Char('0')) : n != 3) return std::nullopt;
    }
    if (text.indexOf(group, end) >= 0) return std::nullopt;
    QString out = text;
    out.remove(group);
    return out.replace(decimal, QLatin1Char('.'));
}

} // namespace

namespace {

std::optional<qint64> scaledDigits(const QString& input, int decimals, bool exact) {
    const std::optional<QString> plain = ungrouped(input.trimmed());
    if (!plain) return std::nullopt;
    const QString& text = *plain;
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 100;
    for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
        whole = whole * 10 + text[i].digitValue();
        if (whole > limit) return std::nullopt;
    }
    QString fraction;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        for (++i; i < text.size() && text[i].isDigit(); ++i)
            fraction += text[i];
    }
    if (i != text.size() || (wholeDigits == 0 && fraction.isEmpty())) return std::nullopt;

    qint64 value = whole;
    for (int d = 0; d < decimals; ++d) {
        if (value > limit) return std::nullopt;
        value = value * 10 + (d < fraction.size() ? fraction[d].digitValue() : 0);
    }
    if (exact) {
        for (qsizetype d = decimals; d < fraction.size(); ++d)
            if (fraction[d] != QLatin1Char('0')) return std::nullopt;
    } else if (fraction.size() > decimals && fraction[decimals].digitValue() >= 5) {
        // Half away from zero on the first dropped digit.
        ++value;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<qint64> scaled(const QString& text, int decimals) {
    return scaledDigits(text, decimals, false);
}

std::optional<qint64> exactlyScaled(const QString& text, int decimals) {
    return scaledDigits(text, decimals, true);
}

std::optional<qint64> wholeCents(const QString& text) {
    // Cents have two places: such a point can only group thousands, and read
    // as the decimal mark it would book a thousandth of what was typed. A
    // leading zero groups nothing: "0.500" is half a unit.
    static const QRegularExpression thousands(QStringLiteral("^\\s*[+-]?[1-9]\\d{0,2}\\.\\d{3}\\s*$"));
    if (thousands.match(text).hasMatch()) return scaled(QString(text).remove(QLatin1Char('.')), 2);
    return scaled(text, 2);
}

QString amountRefusal(const QString& text, bool german) {
    QString out = german ? QString::fromUtf8("Bitte geben Sie einen gültigen Betrag ein.")
                         : QStringLiteral("Please enter a valid amount.");
    static const QRegularExpression marked(QStringLiteral("^\\s*[+-]?[\\d.,]*\\d[\\d.,]*\\s*$"));
    const QString t = text.trimmed();
    if ((t.contains(QLatin1Char('.')) || t.contains(QLatin1Char(','))) && marked.match(t).hasMatch())
        out +=
            german
                ? QString::fromUtf8("\n\n„%1“ ist mehrdeutig: Punkt und Komma trennen darin weder Tausender"
                                    " noch Nachkommastellen.")
                      .arg(t)
                : QString::fromUtf8("\n\n“%1” is ambiguous: its points and commas mark neither thousands"
                                    " nor decimals.")
                      .arg(t);
    return out;
}

} // namespace decimaltext

QString CorrectFloat(const QString& value) {
    return QString::number(decimaltext::fixedPoint5(value).value_or(0));
}

bool rangechecknum(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u',' && c != u'.' && c != u'+' && c != u'-')
            return false;
    return true;
}

QString CorrectEuro(const QString& amount) {
    return QString::number(decimaltext::wholeCents(amount).value_or(0));
}
