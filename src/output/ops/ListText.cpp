/*
 * Lays the list's cells out as plain text in columns padded with blanks. listToText picks heading,
 * column count and rule length by list index, then asks the cell callback for every cell row by
 * row and sizes each through piece and the kPositions table. It knows the list only through that
 * callback, so rowCount must fit what the callback can answer.
 */
#include "output/ops/ListText.h"

namespace listreports {

namespace {

// A value of up to limit characters is filled to padded; a longer one keeps its first cut
// characters and gets three blanks. In the first position 9 characters are filled to 14, while 20
// are cut to 13 plus 3.
struct Position {
    int limit;
    int padded;
    int cut;
};

// A date (ten characters) stays whole in the last position: a cut date
// would read as another day.
constexpr Position kPositions[5] = {{10, 14, 13}, {16, 20, 19}, {6, 10, 18}, {4, 8, 10}, {8, 12, 10}};

// In every table entry padded is limit plus 4, so the fill count cannot go negative and at least
// four blanks follow a short value.
QString piece(const QString& value, const Position& p) {
    if (value.size() <= p.limit) return value + QString(p.padded - value.size(), QLatin1Char(' '));
    return value.left(p.cut) + QStringLiteral("   ");
}

} // namespace

QString listToText(int index, int sprachversion, int rowCount,
                   const std::function<QString(int row, int column)>& cell,
                   const std::function<void()>& giveWay) {
    if (index < 0 || index > 7) return QString();
    const bool de = sprachversion == 0;
    QString heading;
    // The number of columns asked of the callback; it may not exceed the five entries of
    // kPositions.
    int positions = 5;
    int rule = 84;
    switch (index) {
    case 3:
        heading = de ? QStringLiteral("Benennung                         Ergebnis")
                     : QStringLiteral("Description                       Result");
        positions = 2;
        break;
    case 5:
        heading = de ? QStringLiteral("Konstenstelle                     Summe")
                     : QStringLiteral("Location                          Total");
        positions = 2;
        break;
    case 6:
        heading = de ? QStringLiteral("Datum         Vorgang             Ident-Nr.         Betrag")
                     : QStringLiteral("Date          Task                Ident-No.         Value");
        positions = 4;
        rule = de ? 66 : 65;
        break;
    default:
        heading =
            de ? QString::fromUtf8(
                     "KST           Ident-Nr.           PM-Typ            Hersteller        Fällig am")
               : QStringLiteral("Location      Ident-No.           Gage-Type         Manufacturer       Due");
        break;
    }
    const QChar cr(u'\r');
    QString text = QString::fromUtf8("Listenausgabe - Fällige Prüfmittel") + cr + cr + heading + cr +
                   QString(rule, QLatin1Char('-')) + cr;
    for (int row = 0; row < rowCount; ++row) {
        for (int p = 0; p < positions; ++p)
            text += piece(cell(row, p), kPositions[p]);
        text += cr;
        if (giveWay) giveWay();
    }
    return text;
}

} // namespace listreports
