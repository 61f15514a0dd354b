#include "preview/ops/ReportText.h"

namespace preview {

QString ruleLine() {
    return QString(84, QLatin1Char('-'));
}

QString fixedWidth(const QString& value, int width) {
    const int cut = width - 3;
    if (value.size() >= cut) return value.left(cut) + QStringLiteral("   ");
    return value + QString(width - value.size(), QLatin1Char(' '));
}

QString numberColumn(const QString& value, int width) {
    if (value.size() >= width - 3) return value + QStringLiteral("   ");
    return value + QString(width - value.size(), QLatin1Char(' '));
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
        if (v < (qint64(1) << 58)) v = v * 10 + (s[i].unicode() - '0');
        ++i;
    }
    if (i + 1 < s.size() && s[i] == QLatin1Char('.') && s[i + 1].unicode() >= '5' && s[i + 1].unicode() <= '9')
        ++v;
    return negative ? -v : v;
}

} // namespace

QString valueText(const QString& stored) {
    const qint64 v = leadingNumber(stored);
    const qint64 a = v < 0 ? -v : v;
    const qint64 whole = a / 100000;
    QString out;
    if (v < 0) out += QLatin1Char('-');
    if (whole != 0) out += QString::number(whole);
    out += QLatin1Char('.');
    out += QStringLiteral("%1").arg(a % 100000, 5, 10, QLatin1Char('0'));
    return out;
}

QString platformLines(const QString& report) {
    QString text = report;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    return text;
}

} // namespace preview
