/*
 * Checks how a list becomes fixed-width text, how amounts are written for it, and how file names
 * are matched to file types. The list tests need neither window nor database: rowOf turns a few
 * strings into the cell callback that listToText asks for, and linesOf checks the carriage-return
 * framing before it cuts the result into lines. Those lines are the title, an empty line, the
 * headings and the rule, so the first row of cells stands at index 4. Tables of cases carry the
 * expected texts, and several of them sit right at a width limit.
 */
#include "output/ops/ListText.h"
#include "core/FileTypes.h"
#include "output/ops/NumberPattern.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using listreports::centsPattern;
using listreports::listToText;
using listreports::numberPattern;

// Decodes UTF-8, so that "ü" becomes one QChar; the column widths below count characters, not
// bytes.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

TEST(NumberPattern, RoundsAndDropsALeadingZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding comes before the sign: -0.004 with two decimals rounds to zero and reads ".00",
    // without a minus. The zero before the point goes for negative values too, so -0.5 gives
    // "-.50".
    const Case cases[] = {
        {0.67, 1, ".7"},     {0.0, 1, ".0"},       {0.0, 2, ".00"},     {0.5, 2, ".50"},
        {19.75, 2, "19.75"}, {150.0, 1, "150.0"},  {13.333, 1, "13.3"}, {78.94, 1, "78.9"},
        {-0.5, 2, "-.50"},   {-12.5, 2, "-12.50"}, {-0.004, 2, ".00"},  {1e7 / 3, 2, "3333333.33"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberPattern(c.value, c.decimals), u(c.text)) << c.value << " " << c.decimals;
    // Totals beyond 2^31 cents stay exact.
    EXPECT_EQ(centsPattern(3000000001LL), u("30000000.01"));
    EXPECT_EQ(centsPattern(-3000000001LL), u("-30000000.01"));
    // The smallest qint64 has no positive counterpart, so taking off its sign by plain negation
    // would overflow. The expected text is 9223372036854775808 with the point set before the last
    // two digits.
    EXPECT_EQ(centsPattern(std::numeric_limits<qint64>::min()), u("-92233720368547758.08"));
    // A single digit of cents is filled up to two places: 7 becomes "07" behind the point.
    EXPECT_EQ(centsPattern(-7), u("-.07"));
}

// One row of cells, the same for every row asked for.
std::function<QString(int, int)> rowOf(const QStringList& cells) {
    // value() yields an empty string past the end of the list, so a short list, or none, stands
    // for a row whose remaining cells are empty.
    return [cells](int, int column) { return cells.value(column); };
}

QStringList linesOf(const QString& text) {
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(text.endsWith(QLatin1Char('\r')));
    // The last carriage return is taken off first; split would otherwise add an empty line at the
    // end and every line count would be one too high.
    return text.chopped(1).split(QLatin1Char('\r'));
}

TEST(ListToText, EveryPositionPadsShortValuesAndCutsLongOnes) {
    struct Case {
        int position; // 1-5
        const char* value;
        const char* piece;
    };
    // Short values are filled to the column's width, longer ones get three blanks, and very long
    // ones are cut first. A cut value can outgrow its column: in position 1 the cut leaves 13
    // characters plus three blanks, 16 in place of 14, and pushes the following columns to the
    // right.
    const Case cases[] = {
        {1, "1234567890", "1234567890    "},           // at the limit: four blanks
        {1, "12345678901", "12345678901   "},          // one over: three blanks, the padded width
        {1, "123456789012345678", "1234567890123   "}, // far over: the cut length
        {2, "Prüfung", "Prüfung             "},        // "ü" counts one
        {2, "12345678901234567", "12345678901234567   "},
        {3, "K-12", "K-12      "},
        {3, "1234567", "1234567   "},
        {3, "123456789012345678901", "123456789012345678   "},
        {4, "9.50", "9.50    "},
        {4, "12.50", "12.50   "},
        {4, "123456789012", "1234567890   "},
        {5, "", "            "},
        {5, "12345678", "12345678    "},
        {5, "123456789", "123456789   "},
        {5, "2026-04-09", "2026-04-09   "}, // a date stays whole
        {5, "2026-04-09 08:00", "2026-04-09   "},
    };
    for (const Case& c : cases) {
        QStringList cells(5);
        cells[c.position - 1] = u(c.value);
        const QStringList lines = linesOf(listToText(0, 0, 1, rowOf(cells)));
        ASSERT_EQ(lines.size(), 5);
        QString expected;
        // Width of an empty cell by position. Together they make 14 + 20 + 10 + 8 + 12 = 64, the
        // line length that list 0 has for empty cells in the next test.
        const int padded[5] = {14, 20, 10, 8, 12};
        for (int p = 1; p <= 5; ++p)
            expected += p == c.position ? u(c.piece) : QString(padded[p - 1], QLatin1Char(' '));
        EXPECT_EQ(lines[4], expected) << c.position << " " << c.value;
    }
}

TEST(ListToText, HeadingsRulesAndLinesByListAndLanguage) {
    // The costs of one cost centre: the 52-character line.
    const QString de = listToText(6, 0, 1, rowOf({u("2026-04-09"), u("Prüfung"), u("K-12"), u("9.50")}));
    QStringList lines = linesOf(de);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u("Listenausgabe - Fällige Prüfmittel"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], u("Datum         Vorgang             Ident-Nr.         Betrag"));
    EXPECT_EQ(lines[3], QString(66, QLatin1Char('-')));
    EXPECT_EQ(lines[4], u("2026-04-09    Prüfung             K-12      9.50    "));
    // Only four columns are written here: 14 + 20 + 10 + 8 = 52. The rule above is longer, 66
    // dashes in German and 65 in English.
    EXPECT_EQ(lines[4].size(), 52);

    struct Case {
        int index, lang;
        const char* heading;
        // The rule's length does not follow from the row's: lists 3 and 5 have 84 dashes above
        // rows of 34 characters, the two columns of 14 and 20.
        int rule;
        int lineLength; // of a row of empty cells
    };
    const Case cases[] = {
        {0, 0, "KST           Ident-Nr.           PM-Typ            Hersteller        Fällig am", 84, 64},
        {7, 1, "Location      Ident-No.           Gage-Type         Manufacturer       Due", 84, 64},
        {3, 0, "Benennung                         Ergebnis", 84, 34},
        {3, 2, "Description                       Result", 84, 34},
        {5, 0, "Konstenstelle                     Summe", 84, 34},
        {5, 1, "Location                          Total", 84, 34},
        {6, 1, "Date          Task                Ident-No.         Value", 65, 52},
    };
    for (const Case& c : cases) {
        // An empty list: the four opening lines alone, the title German in English too.
        const QString empty = listToText(c.index, c.lang, 0, rowOf({}));
        EXPECT_EQ(empty, u("Listenausgabe - Fällige Prüfmittel\r\r") + u(c.heading) + QLatin1Char('\r') +
                             QString(c.rule, QLatin1Char('-')) + QLatin1Char('\r'))
            << c.index;
        // Two rows after the four opening lines make six; index 5 is the second row, so a row
        // callback that is asked only once would show up here.
        lines = linesOf(listToText(c.index, c.lang, 2, rowOf({})));
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[5], QString(c.lineLength, QLatin1Char(' '))) << c.index;
    }
    // Outside 0-7: nothing.
    EXPECT_EQ(listToText(8, 0, 1, rowOf({u("a")})), QString());
    EXPECT_EQ(listToText(-1, 1, 1, rowOf({u("a")})), QString());
}

TEST(FileTypes, FiveTypesInTheirOrderAndWhatTheyMatch) {
    struct Row {
        const char* name;
        const char* extensions;
        const char* type;
        const char* creator;
    };
    const Row rows[] = {
        {"text", "", "TEXT", "R*ch"},         {"any", "*.*", "????", "????"},
        {"LList", ".ll", "????", "????"},     {"application/pdf", ".pdf", "PDF ", "CARO"},
        {"excel", ".xl;.xls", "XLS", "XCEL"},
    };
    const auto all = FileTypes::all();
    // Stops the test before the loop could read past the end of rows.
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->name, u(rows[i].name));
        EXPECT_EQ(all[i]->extensions, u(rows[i].extensions));
        EXPECT_EQ(all[i]->macType, u(rows[i].type));
        EXPECT_EQ(all[i]->macCreator, u(rows[i].creator));
    }
    struct Match {
        const char* file;
        // Compared by address: byFileName has to return the static object itself, not an equal
        // copy, and null where nothing matches.
        const FileType* type;
    };
    // The whole extension has to match, in upper or lower case: ".xlsx" is not ".xls", and "pdf"
    // without a dot has none. "notes.txt" gives null although the type "any" carries "*.*", so
    // that type is no fallback.
    const Match matches[] = {
        {"list.xls", &FileTypes::pExcel}, {"LIST.XL", &FileTypes::pExcel},
        {"KS-1.ll", &FileTypes::pLList},  {"KS 1.PDF", &FileTypes::pApplicationPdf},
        {"notes.txt", nullptr},           {"pdf", nullptr},
        {"list.xlsx", nullptr},
    };
    for (const Match& m : matches)
        EXPECT_EQ(FileTypes::byFileName(u(m.file)), m.type) << m.file;
    // The label comes from the caller; each extension of ".xl;.xls" gets a star and a blank takes
    // the place of the semicolon.
    EXPECT_EQ(FileTypes::pExcel.dialogFilter(u("exce")), u("exce (*.xl *.xls)"));
    EXPECT_EQ(FileTypes::pApplicationPdf.suffixes() + FileTypes::pLList.suffixes(),
              (QStringList{u(".pdf"), u(".ll")}));
}

} // namespace
