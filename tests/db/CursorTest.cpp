#include "db/Cursor.h"
#include "db/NilObject.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using trvdb::Cursor;
using trvdb::ResultSet;

namespace {

Cursor twoRows() {
    auto rs = std::make_shared<ResultSet>();
    rs->columnCount = 2;
    rs->addTextRow({QString("a"), std::nullopt});
    rs->addTextRow({QString("17"), QString("x")});
    return Cursor(rs);
}

} // namespace

TEST(Cursor, WalksForwardAndReadsFieldsFromOne) {
    Cursor c = twoRows();
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(c.text(1), "a");
    EXPECT_EQ(c.text(2), "");
    EXPECT_TRUE(c.isNull(2));
    EXPECT_EQ(c.integer(2), 0);
    c.moveNext();
    EXPECT_EQ(c.integer(1), 17);
    c.moveNext();
    EXPECT_TRUE(c.eof());
    // At its end a cursor reads empty rather than failing.
    EXPECT_EQ(c.text(1), "");
    EXPECT_EQ(c.integer(1), 0);
    c.moveNext();
    EXPECT_TRUE(c.eof());
}

// The rows ready are those the set has finished from the cursor's row on,
// counting the ones finished since it last looked, and a row still being
// filled is not among them.
TEST(Cursor, RowsReadyAreTheFinishedRowsAhead) {
    auto rs = std::make_shared<ResultSet>();
    rs->columnCount = 2;
    rs->addTextRow({QString("a"), QString("b")});
    rs->addTextRow({QString("c"), QString("d")});
    Cursor c(rs);
    EXPECT_EQ(c.rowsReady(), 2u);
    c.moveNext();
    EXPECT_EQ(c.rowsReady(), 1u);
    rs->addCell("e", 1); // half a row
    EXPECT_EQ(c.rowsReady(), 1u);
    rs->endRow();
    EXPECT_EQ(c.rowsReady(), 2u);
    c.moveNext();
    c.moveNext();
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.rowsReady(), 0u);
    c.moveNext();
    EXPECT_EQ(c.rowsReady(), 0u);
    EXPECT_THROW(Cursor().rowsReady(), trvdb::NilObjectException);
}

TEST(Cursor, NilCursorAndBadFieldThrowMissingObject) {
    Cursor nil;
    EXPECT_TRUE(nil.isNil());
    EXPECT_THROW(nil.eof(), trvdb::NilObjectException);
    EXPECT_THROW(nil.text(1), trvdb::NilObjectException);
    EXPECT_THROW(nil.moveNext(), trvdb::NilObjectException);
    Cursor c = twoRows();
    EXPECT_THROW(c.text(0), trvdb::NilObjectException);
    EXPECT_THROW(c.text(3), trvdb::NilObjectException);
    c.close();
    EXPECT_THROW(c.eof(), trvdb::NilObjectException);
}

TEST(Cursor, IntegerValueOfText) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {" -7", -7}, {"+3", 3},  {"12.9", 12},
                 {"abc", 0}, {"", 0},     {"5kg", 5}, {"99999999999", 2147483647},
                 {"-0", 0}};
    for (const auto& tc : cases)
        EXPECT_EQ(trvdb::textToInt(QString::fromUtf8(tc.text)), tc.value) << tc.text;
}

// The number a text begins with, read as the full parser reads it: short
// plain numbers (ids, amounts) and every other text alike.
TEST(Cursor, NumberValueOfText) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12", 12},
                 {"  -7.25kg", -7.25},
                 {"+.5", 0.5},
                 {"5.", 5},
                 {"0.1", 0.1},
                 {"12.34.5", 12.34},
                 {"1e5", 1},
                 {"abc", 0},
                 {"", 0},
                 {".", 0},
                 {"-", 0},
                 {"16777216.01", 16777216.01},
                 {"000000000000012", 12},
                 {"9007199254740993", 9007199254740992.0},
                 {"0.30000000000000004", 0.30000000000000004},
                 {"123456789.123456789", 123456789.123456789}};
    for (const auto& tc : cases)
        EXPECT_EQ(trvdb::textToNumber(QString::fromUtf8(tc.text)), tc.value) << tc.text;
    EXPECT_TRUE(std::signbit(trvdb::textToNumber(QStringLiteral("-0"))));
    // Digits of other scripts are digits to the scan but not to the parser.
    EXPECT_EQ(trvdb::textToNumber(QString::fromUtf8("\u0661\u0662")), 0);

    // Every length and place of the point up to the parser's own reading.
    std::mt19937_64 random(7);
    for (int n = 0; n < 20000; ++n) {
        const int digits = 1 + int(random() % 17);
        QString text = random() % 2 ? QStringLiteral("-") : QString();
        const int point = int(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += QLatin1Char('.');
            text += QLatin1Char(char('0' + random() % 10));
        }
        bool ok = false;
        const double expected = text.toDouble(&ok);
        ASSERT_TRUE(ok) << qPrintable(text);
        ASSERT_EQ(trvdb::textToNumber(text), expected) << qPrintable(text);
    }
}

// A field's number, read from the back-end's bytes, is the number of its
// text in either encoding: other blanks, digits of other scripts and letters
// after the digits included.
TEST(Cursor, NumberOfAFieldIsTheNumberOfItsText) {
    const QStringList texts{
        "12",          "  -7.25kg", "+.5",      "5.",       "-0",           "0.1",
        "abc",         "",          ".",        "1e5",      "12.34.5",      "9007199254740993",
        "\t42",        "\u00a042",  "12\u00e9", "12\u0663", "\u0661\u0662", "-\u00e9",
        "123456.7890", "\u00e9"};
    for (const auto encoding : {ResultSet::Encoding::Utf8, ResultSet::Encoding::Cp1252}) {
        auto rs = std::make_shared<ResultSet>(encoding);
        rs->columnCount = 1;
        QStringList stored;
        for (const QString& t : texts) {
            // The code page holds no digits of other scripts.
            if (encoding == ResultSet::Encoding::Cp1252 &&
                t.contains(QRegularExpression("[\\x{0660}-\\x{0669}]")))
                continue;
            rs->addTextRow({t});
            stored << t;
        }
        Cursor c(rs);
        for (const QString& t : stored) {
            const double expected = trvdb::textToNumber(t);
            EXPECT_EQ(c.number(1), expected) << qPrintable(t);
            EXPECT_EQ(std::signbit(c.number(1)), std::signbit(expected)) << qPrintable(t);
            c.moveNext();
        }
        EXPECT_EQ(c.number(1), 0) << "at the end";
    }
}

// Cells stay the back-end's bytes until read; reading gives the same text
// and numbers as the text would.
TEST(Cursor, ReadsTheBackEndsBytesInItsEncoding) {
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    rs->columnCount = 3;
    const auto add = [&](const char* bytes) { rs->addCell(bytes, qsizetype(qstrlen(bytes))); };
    add("Gr\xf6\xdf"
        "e \x80");
    add(" -12x");
    add("\xa0"
        "42"); // a no-break space before the digits
    rs->endRow();
    add("7");
    rs->endRow(); // a short row: the rest is NULL
    Cursor c(rs);
    EXPECT_EQ(c.text(1), QString::fromUtf8("Größe €"));
    EXPECT_EQ(c.integer(2), -12);
    EXPECT_EQ(c.integer(3), 42);
    EXPECT_EQ(c.integer(3), trvdb::textToInt(c.text(3)));
    c.moveNext();
    EXPECT_EQ(c.integer(1), 7);
    EXPECT_TRUE(c.isNull(2));
    EXPECT_TRUE(c.isNull(3));
    c.moveNext();
    EXPECT_TRUE(c.eof());

    auto utf8 = std::make_shared<ResultSet>();
    utf8->columnCount = 1;
    utf8->addTextRow({QString::fromUtf8("Größe €")});
    EXPECT_EQ(utf8->bytes(0, 0).size(), 11) << "UTF-8 as SQLite keeps it";
    EXPECT_EQ(Cursor(utf8).text(1), QString::fromUtf8("Größe €"));
}

// A reader on another thread takes the rows finished so far while the set
// goes on filling: through pages and page directories that grow meanwhile,
// every row it sees is whole and right.
TEST(ResultSet, RowsCanBeReadWhileTheSetFills) {
    constexpr int kRows = 60000; // many pages, and a directory that grows several times
    auto rs = std::make_shared<ResultSet>();
    rs->columnCount = 3;
    std::thread filler([rs] {
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = "row " + QByteArray::number(i);
            rs->addCell(name.constData(), name.size());
            const QByteArray n = QByteArray::number(i * 7);
            rs->addCell(n.constData(), n.size());
            if (i % 5 == 0) rs->addNull(); // and the short row's cell comes from endRow()
            rs->endRow();
        }
    });
    Cursor c(rs);
    int seen = 0, wrong = 0;
    while (seen < kRows) {
        if (c.eof()) {
            std::this_thread::yield();
            continue;
        }
        if (c.text(1) != QStringLiteral("row %1").arg(seen) || c.integer(2) != seen * 7 || !c.isNull(3))
            ++wrong;
        c.moveNext();
        ++seen;
    }
    filler.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(rs->rowCount(), std::size_t(kRows));
}

namespace {

// Row i's cells: a name, a number, and every 20,000th row a text longer
// than a block of the set's bytes.
QByteArray nameOf(int i) {
    return "row " + QByteArray::number(i);
}
QByteArray longOf(int i) {
    return i % 20000 == 7 ? QByteArray(70000 + i % 13, char('a' + i % 26)) : QByteArray::number(i % 97);
}

void fill(ResultSet& rs, int rows) {
    for (int i = 0; i < rows; ++i) {
        const QByteArray cells[] = {nameOf(i), QByteArray::number(i * 7), longOf(i)};
        for (const QByteArray& b : cells)
            rs.addCell(b.constData(), b.size());
        rs.endRow();
    }
}

// Reads the cursor's rows from `from` to `to`, letting each go once read;
// returns how many were not as filled.
int readLettingGo(Cursor& c, int from, int to) {
    int wrong = 0;
    for (int i = from; i < to;) {
        if (c.eof()) {
            std::this_thread::yield();
            continue;
        }
        if (c.bytes(1) != nameOf(i) || c.integer(2) != i * 7 || c.bytes(3) != longOf(i)) ++wrong;
        c.moveNext();
        c.letGoBehind();
        ++i;
    }
    return wrong;
}

} // namespace

// A reader that lets the rows go as it passes them gets every row whole,
// though the filling reuses the room of the rows let go and waits for it.
TEST(ResultSet, RowsLetGoLendTheirRoomAndTheRestStayWhole) {
    constexpr int kRows = 120000; // far more cells than the filling runs ahead
    auto rs = std::make_shared<ResultSet>();
    rs->columnCount = 3;
    std::thread filler([rs] { fill(*rs, kRows); });
    Cursor c(rs);
    EXPECT_EQ(readLettingGo(c, 0, kRows), 0);
    filler.join();
    EXPECT_TRUE(c.eof());
}

// A reader that stops letting rows go holds the filling up for a while at
// most, and the rows it has not let go are still there when it reads on.
TEST(ResultSet, AReaderThatStopsDoesNotHoldTheFillingUp) {
    constexpr int kRows = 120000;
    auto rs = std::make_shared<ResultSet>();
    rs->columnCount = 3;
    std::thread filler([rs] { fill(*rs, kRows); });
    Cursor c(rs);
    EXPECT_EQ(readLettingGo(c, 0, 100), 0);
    filler.join(); // would not return if the filling waited for the reader
    EXPECT_EQ(rs->rowCount(), std::size_t(kRows));
    EXPECT_EQ(readLettingGo(c, 100, kRows), 0);
    EXPECT_TRUE(c.eof());
}
