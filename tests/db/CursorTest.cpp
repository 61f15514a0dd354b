#include "db/Cursor.h"
#include "db/NilObject.h"

#include <gtest/gtest.h>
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

// Cells stay the back-end's bytes until read; reading gives the same text
// and numbers as the text would.
TEST(Cursor, ReadsTheBackEndsBytesInItsEncoding) {
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    rs->columnCount = 3;
    const auto add = [&](const char* bytes) { rs->addCell(bytes, qsizetype(qstrlen(bytes))); };
    add("Gr\xf6\xdf" "e \x80");
    add(" -12x");
    add("\xa0" "42"); // a no-break space before the digits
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
