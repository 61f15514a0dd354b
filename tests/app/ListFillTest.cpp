#include "listfill/ListFill.h"

#include <gtest/gtest.h>
#include <memory>

using trvdb::Cursor;
using trvdb::ResultSet;

namespace {

// One column of the given cells (nullptr: NULL), in the set's encoding.
std::shared_ptr<ResultSet> column(ResultSet::Encoding encoding, const std::vector<const char*>& cells) {
    auto rs = std::make_shared<ResultSet>(encoding);
    rs->columnCount = 1;
    for (const char* c : cells) {
        if (c)
            rs->addCell(c, qsizetype(qstrlen(c)));
        else
            rs->addNull();
        rs->endRow();
    }
    return rs;
}

int g_shaped = 0;
QString bracketed(const QString& text) {
    ++g_shaped;
    return QLatin1Char('[') + text + QLatin1Char(']');
}

} // namespace

// A packed text reads as the cursor's own text, in either encoding, whether
// plain ASCII, with other characters, empty, NULL or long; it ends in a
// terminator as every text does, and a few thousand of them fill many blocks.
TEST(ListFill, PackedTextsReadAsTheCursorsTexts) {
    const std::string longText(3000, 'x');
    const struct {
        ResultSet::Encoding encoding;
        std::vector<const char*> cells;
    } sets[] = {
        {ResultSet::Encoding::Utf8,
         {"PM-0012345", "", nullptr,
          "Gr\xc3\xb6\xc3\x9f"
          "e",
          longText.c_str(), "7"}},
        {ResultSet::Encoding::Cp1252,
         {"500123",
          "Gr\xf6\xdf"
          "e \x80",
          nullptr, "", "2023-04-05"}},
    };
    for (const auto& set : sets) {
        Cursor c(column(set.encoding, set.cells));
        listfill::SharedTexts texts;
        for (; !c.eof(); c.moveNext()) {
            const QString packed = texts.packed(c, 1);
            EXPECT_EQ(packed, c.text(1));
            EXPECT_EQ(packed.isNull(), c.text(1).isNull());
            EXPECT_EQ(packed.utf16()[packed.size()], u'\0');
        }
    }

    std::vector<std::string> ids;
    for (int i = 0; i < 5000; ++i)
        ids.push_back(std::to_string(100000 + i * 37));
    std::vector<const char*> cells;
    for (const std::string& id : ids)
        cells.push_back(id.c_str());
    Cursor c(column(ResultSet::Encoding::Utf8, cells));
    listfill::SharedTexts texts;
    QStringList kept;
    for (; !c.eof(); c.moveNext())
        kept << texts.packed(c, 1);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(kept[i], QString::number(100000 + i * 37)) << i;
}

// Texts that share a block stand alone: a change to one leaves its
// neighbours as they were, and a text outlives the fill that made it and the
// other texts of its block.
TEST(ListFill, PackedTextsStandAlone) {
    QString first, second, third;
    {
        listfill::SharedTexts texts;
        first = texts.packed(QStringLiteral("alpha"));
        second = texts.packed(QStringLiteral("beta"));
        third = texts.packed(QStringLiteral("gamma"));
    }
    first.append(QStringLiteral("-more"));
    second[0] = QLatin1Char('B');
    EXPECT_EQ(first, "alpha-more");
    EXPECT_EQ(second, "Beta");
    EXPECT_EQ(third, "gamma");
    first.clear();
    second.clear();
    // Alone in its block, the last grows in place over its old neighbours'
    // places, and reads right.
    third += QStringLiteral(" and much more than its neighbours held");
    EXPECT_EQ(third, "gamma and much more than its neighbours held");
    EXPECT_EQ(third.utf16()[third.size()], u'\0');
}

// One text per distinct value of a field, the shape made once per value,
// whether the values come in runs or alternate.
TEST(ListFill, SharedTextsGiveEachValueOneText) {
    Cursor c(column(ResultSet::Encoding::Utf8, {"EUR", "EUR", "USD", "EUR", "", nullptr, "USD", "EUR"}));
    listfill::SharedTexts texts;
    g_shaped = 0;
    QStringList got;
    for (; !c.eof(); c.moveNext())
        got << texts.of(c, 1, &bracketed);
    EXPECT_EQ(got, (QStringList{"[EUR]", "[EUR]", "[USD]", "[EUR]", "[]", "[]", "[USD]", "[EUR]"}));
    EXPECT_EQ(g_shaped, 3);
    EXPECT_TRUE(got[0].isSharedWith(got[7]));
}

// A row's cells are the texts given, in their order.
TEST(ListFill, ARowHoldsTheCellsGiven) {
    const QString kept = QString::fromLatin1("kept");
    QString moved = QString::fromLatin1("moved");
    const controls::ListBox::NewRow r =
        listfill::row(kept, std::move(moved), QString(), QStringLiteral("last"));
    EXPECT_EQ(r.cells.toList(), (QStringList{"kept", "moved", "", "last"}));
    EXPECT_TRUE(r.cells[0].isSharedWith(kept));
    EXPECT_FALSE(r.bold);
    EXPECT_EQ(r.markLast, -1);
}
