#include "vendrix/results/StagedResults.h"

#include "core/Boxes.h"
#include "db/LabPlaceholder.h"
#include "db/LabText.h"
#include "measurement/ops/NumberText.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The powers of ten of the length units a lab writes beside a number, as
// micrometres; 0 for any other text.
int lengthPower(const QString& unit, bool stepsOwn) {
    const QString u = trvdb::labText(unit).toCaseFolded();
    if (u == QString::fromUtf8("µm") || u == QString::fromUtf8("μm") || u == QLatin1String("um")) return 1;
    // The database's own name of the micrometre.
    if (stepsOwn && u == QLatin1String("ym")) return 1;
    if (u == QLatin1String("mm")) return 4;
    if (u == QLatin1String("m")) return 7;
    return 0;
}

// A staged text read as a number in 1/100000 of the step's unit: a number
// alone or with the step's unit behind it, or with another length unit,
// converted. Nothing for a text without a number; with `problem` set for a
// number beside which the lab wrote something it cannot be booked without.
struct Reading {
    std::optional<qint64> value;
    QString problem;
};

Reading units(const QString& text, const QString& stepUnit, const QString& line) {
    if (missing(text)) return {};
    if (auto v = decimaltext::fixedPoint5(text)) return {v, {}};
    static const QRegularExpression withTail(QStringLiteral(R"(^\s*([+-]?[0-9][0-9.,]*)(.*)$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = withTail.match(text);
    // An invisible character shown where it stands: "0,0[U+00AD]05", never a line that looks right.
    const QString shown = markedLine(line, false);
    const QString marks = marksInWords(shown);
    const QString beside =
        deEn("Text neben der Zahl in „%1“", "Text beside the number in \"%1\"").arg(shown) +
        (marks.isEmpty() ? QString() : QStringLiteral("; ") + marks);
    if (!m.hasMatch()) {
        // A sign or a word before the number ("±0,002", "ca. 150"): a number the lab wrote, not as one.
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        return {std::nullopt, text.contains(digit) ? beside : QString()};
    }
    const std::optional<qint64> v = decimaltext::fixedPoint5(m.captured(1));
    if (!v) return {};
    const QString tail = trvdb::labText(m.captured(2));
    if (!stepUnit.trimmed().isEmpty() && trvdb::sameLabKey(tail, stepUnit)) return {v, {}};
    const int from = lengthPower(tail, false);
    if (from == 0) return {std::nullopt, beside};
    const int to = lengthPower(stepUnit, true);
    if (stepUnit.trimmed().isEmpty())
        return {std::nullopt, deEn("Einheit „%1“ in „%2“, der Prüfschritt hat keine Einheit",
                                   "Unit \"%1\" in \"%2\", the step has no unit")
                                  .arg(tail, line)};
    const QString unfit = deEn("Einheit „%1“ in „%2“ passt nicht zur Einheit „%3“ des Prüfschritts",
                               "Unit \"%1\" in \"%2\" does not fit the step's unit \"%3\"")
                              .arg(tail, line, trvdb::labText(stepUnit));
    if (to == 0) return {std::nullopt, unfit};
    // Scaled on the lab's digits, never rounded first: a value finer than
    // 1/100000 of the step's unit is not a number the column holds.
    const int places = 5 + from - to;
    std::optional<qint64> scaled = decimaltext::exactlyScaled(m.captured(1), std::max(places, 0));
    if (!scaled) return {std::nullopt, unfit};
    for (int k = places; k < 0; ++k) {
        if (*scaled % 10 != 0) return {std::nullopt, unfit};
        *scaled /= 10;
    }
    return {scaled, {}};
}

// Only a minus is the lab's own sign: a plus before a lower tolerance is
// how some labs write every number, and never meant a band above the nominal.
bool writtenMinus(const QString& text) {
    return trvdb::labText(text).startsWith(QLatin1Char('-'));
}

// A tolerance as the code's sign makes it, unless the lab wrote its own minus.
double withSign(double v, const QString& text, bool minus) {
    if (!minus) return v;
    return writtenMinus(text) ? v : -std::abs(v);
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
        // Passed or failed only as the lab wrote it: a step the file gives no
        // result for is never booked as failed (nor as passed).
        r.attribute = true;
        const QString result = trvdb::labKey(in.I);
        if (result == u"wahr" || result == u"falsch") {
            r.ok = true;
            r.attributeText = result == u"wahr" ? QStringLiteral("X") : QStringLiteral("-");
        } else if (missing(in.I) || trvdb::labPlaceholder(in.I)) {
            r.flag = deEn("Die Datei gibt kein Ergebnis", "The file gives no result");
        } else {
            r.flag = deEn("Ergebnis „%1“ ist weder „Wahr“ noch „Falsch“",
                          "Result \"%1\" is neither \"Wahr\" nor \"Falsch\"")
                         .arg(trvdb::labText(in.I));
        }
        return r;
    }
    const Code code = codeOf(in.code);
    if (code == Unknown) {
        r.flag = in.code.isEmpty()
                     ? deEn("Kein Toleranzcode", "No tolerance code")
                     : deEn("Unbekannter Toleranzcode „%1“", "Unknown tolerance code \"%1\"").arg(in.code);
        return r;
    }
    // cxy takes its nominal from the limits; every other code needs all four.
    const QString* texts[5] = {&in.S, &in.I, &in.O, &in.U, &in.M};
    const char fields[5] = {'S', 'I', 'O', 'U', 'M'};
    std::optional<qint64> got[5];
    QStringList lacking, unreadable;
    for (int k = 0; k < 5; ++k) {
        if (k == 0 && code == Cxy) {
            got[k] = 0;
            continue;
        }
        // An uncertainty the file does not give is none, not a measured 0.
        if (k == 4 && (missing(*texts[k]) || trvdb::labPlaceholder(*texts[k]))) continue;
        const QString name = in.names[k].isEmpty() ? fieldName(fields[k]) : in.names[k];
        const Reading read = units(*texts[k], in.unit, name + QLatin1Char('=') + *texts[k]);
        got[k] = read.value;
        if (!read.problem.isEmpty())
            unreadable << read.problem;
        else if (!read.value)
            lacking << fieldName(fields[k]);
    }
    if (!lacking.isEmpty())
        unreadable.prepend(
            deEn("Kein Zahlenwert für %1", "No number for %1").arg(lacking.join(QStringLiteral(", "))));
    if (!unreadable.isEmpty()) {
        r.flag = unreadable.join(QStringLiteral("; "));
        return r;
    }
    const std::optional<qint64>&S = got[0], &I = got[1], &O = got[2], &U = got[3], &M = got[4];
    const double s = double(*S), i = double(*I), o = double(*O), u = double(*U);
    r.sollwert = s;
    r.istwert = i;
    // The code's sign applies to a tolerance the lab wrote without one; a
    // sign the lab wrote is booked as written.
    switch (code) {
    case Xpm:
        r.ot = o;
        r.ut = withSign(u, in.U, true);
        break;
    case Xpp:
        r.ot = o;
        r.ut = u;
        break;
    case Xmm:
        r.ot = withSign(o, in.O, true);
        r.ut = withSign(u, in.U, true);
        break;
    case Apm:
        r.istwert = s + i;
        r.ot = o;
        r.ut = withSign(u, in.U, true);
        break;
    case App_:
        r.istwert = s + i;
        r.ot = o;
        r.ut = u;
        break;
    case Amm:
        r.istwert = s + i;
        r.ot = withSign(o, in.O, true);
        r.ut = withSign(u, in.U, true);
        break;
    case Bxx:
        r.ot = o;
        r.ut = u - s;
        break;
    case Byy:
        r.ot = o - s;
        r.ut = withSign(u, in.U, true);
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
    r.muGiven = M.has_value();
    r.mu = M ? plain(double(*M)) : 0.0;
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
