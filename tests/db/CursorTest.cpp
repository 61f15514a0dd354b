#include "db/Cursor.h"
#include "db/NilObject.h"

#include <gtest/gtest.h>

using trvdb::Cursor;
using trvdb::ResultSet;

namespace {

Cursor twoRows() {
    auto rs = std::make_shared<ResultSet>();
    rs->columnCount = 2;
    rs->rows.push_back({QString("a"), std::nullopt});
    rs->rows.push_back({QString("17"), QString("x")});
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
