// The column and number rules every preview report shares.
#include "preview/ops/ReportText.h"
#include "support/TestEnv.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace preview;

namespace {
// The literals are UTF-8, where ü takes two bytes; decoded it is one QChar, which is what the
// widths count.
QString u(const char* s) {
    return QString::fromUtf8(s);
}
QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}
} // namespace

// At most width - 3 characters of a value are kept and blanks fill the rest, so neighbouring
// columns never touch.
TEST(ReportText, FixedWidthPadsOrCutsByCharacters) {
    struct Case {
        QString value;
        int width;
        QString expected;
    };
    // In the last case the cut to 11 keeps the date and the first of its two blanks, so the cell
    // ends in four blanks.
    const Case cases[] = {
        {"", 12, blanks(12)},
        {"abcdefgh", 12, "abcdefgh" + blanks(4)},    // W-4
        {"abcdefghi", 12, "abcdefghi" + blanks(3)},  // W-3: whole, three blanks
        {"abcdefghij", 12, "abcdefghi" + blanks(3)}, // W-2: cut
        {"abcdefghijklmnop", 12, "abcdefghi" + blanks(3)},
        {u("Intervallprüfung"), 20, u("Intervallprüfung") + blanks(4)}, // ü counts one
        {u("äöüäöüäöüä"), 12, u("äöüäöüäöü") + blanks(3)},
        {"a\nb", 6, "a\nb" + blanks(3)}, // a line break counts and stays
        {"2024-02-01  14:30", 14, "2024-02-01 " + blanks(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(fixedWidth(c.value, c.width), c.expected);
        EXPECT_EQ(fixedWidth(c.value, c.width).size(), c.width);
    }
}

// The column grows instead: 12345.67 has 8 characters and with three blanks takes 11 places where
// 10 were asked for.
TEST(ReportText, NumbersAreNeverCut) {
    EXPECT_EQ(numberColumn("1234.56", 10), "1234.56" + blanks(3));
    EXPECT_EQ(numberColumn("123.45", 10), "123.45" + blanks(4));
    EXPECT_EQ(numberColumn("12345.67", 10), "12345.67" + blanks(3));
    EXPECT_EQ(numberColumn("-12345.67890", 14), "-12345.67890" + blanks(3));
    EXPECT_EQ(numberColumn("", 14), blanks(14));
}

TEST(ReportText, StoredValuesInHundredThousandths) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The last five digits stand after the mark, and a zero before it is left out: -150 becomes
    // -.00150. Leading blanks are skipped and reading stops at the first character that is no
    // digit, so 42abc counts as 42 and x1 as 0. 12345678901 is too large for 32 bits.
    const Case cases[] = {
        {"123456", "1.23456"},
        {"1234567", "12.34567"},
        {"50000", ".50000"},
        {"0", ".00000"},
        {"", ""},
        {"-150", "-.00150"}, // nothing stored: not measured, no 0
        {"-100000", "-1.00000"},
        {"12345678901", "123456.78901"},
        {"  42abc", ".00042"},
        {"x1", ".00000"},
        {"-0", ".00000"},
        {"  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueText(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
    // The decimal mark of the user's number settings, as the windows write it.
    testenv::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The cases above expect a point, so they have to run before the locale changes.
    EXPECT_EQ(valueText(QStringLiteral("1250000")), QStringLiteral("12,50000"));
    EXPECT_EQ(valueText(QStringLiteral("-150")), QStringLiteral("-,00150"));
    EXPECT_EQ(valueText(QString()), QString());
}

TEST(ReportText, PlatformLinesKeepOneBreakPerBreak) {
    // The sample mixes three kinds of break. Turning each \r and \n into a break of its own would
    // put an empty line between b and c.
    const QString report = QStringLiteral("a\rb\r\nc\rd\ne\r");
#ifdef Q_OS_WIN
    EXPECT_EQ(platformLines(report), "a\r\nb\r\nc\r\nd\r\ne\r\n");
#else
    EXPECT_EQ(platformLines(report), "a\nb\nc\nd\ne\n");
#endif
    EXPECT_EQ(ruleLine(), QString(84, QLatin1Char('-')));
}
