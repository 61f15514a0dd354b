#include "vendrix/results/StagedResults.h"

#include "core/Boxes.h"
#include "measurement/ops/NumberText.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace vendrix {

namespace {

bool same(const QString& text, const char* code) {
    return text.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

bool missing(const QString& text) {
    return text.trimmed().isEmpty() || text == QLatin1String("No data");
}

// A staged text in 1/100000 units, read as the main program reads a typed
// number, also with a unit behind it ("0,02 mm"); nothing for a text that
// holds no number, so no value is ever made up.
std::optional<qint64> units(const QString& text) {
    if (missing(text)) return std::nullopt;
    if (auto v = decimaltext::fixedPoint5(text)) return v;
    static const QRegularExpression withUnit(QStringLiteral(R"(^\s*([+-]?[0-9][0-9.,]*)\s*[^\d\s.,+-]\D*$)"));
    const QRegularExpressionMatch m = withUnit.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return decimaltext::fixedPoint5(m.captured(1));
}

// The eleven codes, in the order they are tried.
enum Code { Xpm, Xpp, Xmm, Apm, App_, Amm, Bxx, Byy, Bxy, Byx, Cxy, Unknown };
constexpr const char* CodeTexts[] = {"x+-", "x++", "x--", "a+-", "a++", "a--",
                                     "bxx", "byy", "bxy", "byx", "cxy"};

Code codeOf(const QString& text) {
    for (int k = 0; k < Unknown; ++k)
        if (same(text, CodeTexts[k])) return static_cast<Code>(k);
    return Unknown;
}

// No negative zero in a stored value.
double plain(double v) {
    return v == 0 ? 0.0 : v;
}

} // namespace

bool fitsWholeUnits(double value) {
    const double w = std::round(value);
    return w >= double(std::numeric_limits<qint32>::min()) && w <= double(std::numeric_limits<qint32>::max());
}

qint64 wholeUnits(double value) {
    return static_cast<qint64>(std::llround(value));
}

namespace {

// A lab's value as the user reads it in the results list.
QString fieldName(char field) {
    switch (field) {
    case 'S':
        return deEn("Sollwert", "nominal value");
    case 'I':
        return deEn("Istwert", "actual value");
    case 'O':
        return deEn("OT", "upper tolerance");
    case 'U':
        return deEn("UT", "lower tolerance");
    default:
        return deEn("Messunsicherheit", "uncertainty");
    }
}

} // namespace

CodedResult codePosition(const CodedInput& in) {
    CodedResult r;
    if (same(in.mark, "X")) {
        r.ok = true;
        r.attribute = true;
        r.attributeText = same(in.I, "Wahr") ? QStringLiteral("X") : QStringLiteral("-");
        return r;
    }
    const Code code = codeOf(in.code);
    if (code == Unknown) {
        r.flag = in.code.isEmpty()
                     ? deEn("Kein Toleranzcode", "No tolerance code")
                     : deEn("Unbekannter Toleranzcode \"%1\"", "Unknown tolerance code \"%1\"").arg(in.code);
        return r;
    }
    // cxy takes its nominal from the limits; every other code needs all four.
    const std::optional<qint64> S = code == Cxy ? std::optional<qint64>(0) : units(in.S);
    const std::optional<qint64> I = units(in.I), O = units(in.O), U = units(in.U);
    const std::optional<qint64> M = missing(in.M) ? std::optional<qint64>(0) : units(in.M);
    QStringList lacking;
    if (!S) lacking << fieldName('S');
    if (!I) lacking << fieldName('I');
    if (!O) lacking << fieldName('O');
    if (!U) lacking << fieldName('U');
    if (!M) lacking << fieldName('M');
    if (!lacking.isEmpty()) {
        r.flag = deEn("Kein Zahlenwert für %1", "No number for %1").arg(lacking.join(QStringLiteral(", ")));
        return r;
    }
    const double s = double(*S), i = double(*I), o = double(*O), u = double(*U);
    r.sollwert = s;
    r.istwert = i;
    // The code's signs apply to the numbers, so a tolerance staged with its
    // own sign keeps its meaning.
    switch (code) {
    case Xpm:
        r.ot = o;
        r.ut = -u;
        break;
    case Xpp:
        r.ot = o;
        r.ut = u;
        break;
    case Xmm:
        r.ot = -o;
        r.ut = -u;
        break;
    case Apm:
        r.istwert = s + i;
        r.ot = o;
        r.ut = -u;
        break;
    case App_:
        r.istwert = s + i;
        r.ot = o;
        r.ut = u;
        break;
    case Amm:
        r.istwert = s + i;
        r.ot = -o;
        r.ut = -u;
        break;
    case Bxx:
        r.ot = o;
        r.ut = u - s;
        break;
    case Byy:
        r.ot = o - s;
        r.ut = -u;
        break;
    case Bxy:
        r.ot = o - s;
        r.ut = u - s;
        break;
    // U holds the upper limit, O the lower one.
    case Byx:
        r.ot = u - s;
        r.ut = o - s;
        break;
    case Cxy: {
        const double half = (o - u) / 2.0;
        r.sollwert = half + u;
        r.ot = half;
        r.ut = -half;
        break;
    }
    case Unknown:
        break;
    }
    r.sollwert = plain(r.sollwert);
    r.istwert = plain(r.istwert);
    r.ot = plain(r.ot);
    r.ut = plain(r.ut);
    r.mu = plain(double(*M));
    // The measured-value columns hold 32-bit whole units on every back-end:
    // a larger value waits for a correction instead of being cut or refused
    // by one back-end and stored by another.
    QStringList beyond;
    const std::pair<char, double> stored[] = {
        {'S', r.sollwert}, {'I', r.istwert}, {'O', r.ot}, {'U', r.ut}, {'M', r.mu}};
    for (const auto& [field, v] : stored)
        if (!fitsWholeUnits(v)) beyond << fieldName(field);
    if (!beyond.isEmpty()) {
        CodedResult flagged;
        flagged.flag = deEn("Zahlenwert zu groß für %1", "Number too large for %1")
                           .arg(beyond.join(QStringLiteral(", ")));
        return flagged;
    }
    r.ok = true;
    return r;
}

} // namespace vendrix
