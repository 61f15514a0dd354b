/*
 * Turns values into the fixed-width, line-based text of a report and converts its line ends for
 * where the text goes. fixedWidth and numberColumn both go through appendColumn and differ only in
 * whether an overlong value is cut. valueText parses a stored text with leadingNumber before
 * formatting it, and both line-end functions share withLineEnds.
 */
#include "preview/ops/ReportText.h"

#include "core/NumberDisplay.h"

namespace preview {

QString ruleLine() {
    return QString(84, QLatin1Char('-'));
}

void appendColumn(QString& out, const QString& value, int width, bool cut) {
    const qsizetype n = value.size();
    // At least three blanks follow the value either way: in width 10, 6 characters get 4 blanks, 7
    // get 3, and 12 are cut to 7, or make 15 characters in total when cut is false.
    if (n >= width - 3) {
        out.append(cut ? QStringView(value).left(width - 3) : QStringView(value));
        out.append(QLatin1String("   "));
    } else {
        out.append(value);
        out.resize(out.size() + (width - n), QLatin1Char(' '));
    }
}

QString fixedWidth(const QString& value, int width) {
    QString out;
    appendColumn(out, value, width, true);
    return out;
}

QString numberColumn(const QString& value, int width) {
    QString out;
    appendColumn(out, value, width, false);
    return out;
}

namespace {

// The leading number of a text, in whole units of its own: blanks, a sign,
// digits; a fraction rounds half away from zero. Anything else is 0.
qint64 leadingNumber(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    qint64 v = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        // Digits after v has reached 2^58 are dropped, so the multiplication cannot overflow a
        // qint64.
        if (v < (qint64(1) << 58)) v = v * 10 + (s[i].unicode() - '0');
        ++i;
    }
    // Only the first decimal decides, and the sign comes last: -12.5 gives -13, -12.49 gives -12.
    if (i + 1 < s.size() && s[i] == QLatin1Char('.') && s[i + 1].unicode() >= '5' &&
        s[i + 1].unicode() <= '9')
        ++v;
    return negative ? -v : v;
}

} // namespace

QString valueText(const QString& stored) {
    // Nothing stored is nothing measured, which a 0 would hide.
    if (stored.trimmed().isEmpty()) return QString();
    return numbers::shownScaled(leadingNumber(stored), QStringLiteral("-#.00000"));
}

namespace {

template <class End> QString withLineEnds(QStringView report, End end) {
    QString out;
    out.reserve(report.size());
    const QChar* p = report.constData();
    const QChar* const stop = p + report.size();
    const QChar* run = p; // the start of the characters not yet copied
    for (; p < stop; ++p) {
        if (*p != QLatin1Char('\r') && *p != QLatin1Char('\n')) continue;
        out.append(run, p - run);
        out.append(end);
        // A CR LF pair is one line end; without this skip its LF would add a second.
        if (*p == QLatin1Char('\r') && p + 1 < stop && p[1] == QLatin1Char('\n')) ++p;
        run = p + 1;
    }
    out.append(run, stop - run);
    return out;
}

} // namespace

QString platformLines(QStringView report) {
#ifdef Q_OS_WIN
    return withLineEnds(report, QLatin1String("\r\n"));
#else
    return withLineEnds(report, QLatin1Char('\n'));
#endif
}

QString newlineLines(QStringView report) {
    return withLineEnds(report, QLatin1Char('\n'));
}

} // namespace preview
