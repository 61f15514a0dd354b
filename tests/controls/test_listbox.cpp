#include "Screenshots.h"
#include "controls/ListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <thread>

using controls::ListBox;

namespace {

QStringList shownRows(const ListBox& lb) {
    QStringList rows;
    for (int r = 0; r < lb.listCount(); ++r)
        rows << QString(lb.rowDepth(r) * 2, ' ') + lb.cell(r, 0);
    return rows;
}

} // namespace

TEST(ListBox, KeepsHiddenCellsBeyondTheShownColumnsAndTags) {
    ListBox lb;
    lb.setColumnCount(2);
    lb.addRow({"a", "b", "hidden2", "", "hidden4"});
    EXPECT_EQ(lb.lastIndex(), 0);
    lb.setCell(0, 8, "far");
    lb.setRowTag(0, 42);
    lb.setCellTag(0, 7, QStringLiteral("tag7"));
    EXPECT_EQ(lb.cell(0, 1), "b");
    EXPECT_EQ(lb.cell(0, 2), "hidden2");
    EXPECT_EQ(lb.cell(0, 4), "hidden4");
    EXPECT_EQ(lb.cell(0, 8), "far");
    EXPECT_EQ(lb.cell(0, 9), "");
    EXPECT_EQ(lb.rowTag(0).toInt(), 42);
    EXPECT_EQ(lb.cellTag(0, 7).toString(), "tag7");
    EXPECT_FALSE(lb.cellTag(0, 1).isValid());
    EXPECT_EQ(lb.treeWidget()->header()->count(), 2);

    // Showing more columns later brings the kept cells into view.
    lb.setColumnCount(5);
    EXPECT_EQ(lb.treeWidget()->model()->index(0, 4).data().toString(), "hidden4");
    EXPECT_EQ(lb.cell(0, 8), "far");
}

TEST(ListBox, ListIndexSetInCodeFiresChangeLikeAClick) {
    ListBox lb;
    for (const char* s : {"r0", "r1", "r2"})
        lb.addRow(QString::fromLatin1(s));
    QSignalSpy change(&lb, &ListBox::change);
    EXPECT_EQ(lb.listIndex(), -1);
    EXPECT_EQ(change.count(), 0) << "adding rows selects nothing";

    std::vector<int> seen;
    QObject::connect(&lb, &ListBox::change, [&] { seen.push_back(lb.listIndex()); });
    lb.setListIndex(1);
    lb.setListIndex(1); // the same row again is no change
    lb.setListIndex(2);
    lb.setListIndex(-1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));

    lb.setListIndex(0);
    lb.deleteAllRows();
    EXPECT_EQ(lb.listIndex(), -1);
    EXPECT_EQ(seen.back(), -1) << "emptying the list takes the selection away";
    EXPECT_EQ(lb.listCount(), 0);
    EXPECT_EQ(lb.lastIndex(), -1);
}

TEST(ListBox, RemovingTheSelectedRowFiresChangeAndOtherRowsKeepIt) {
    ListBox lb;
    for (const char* s : {"r0", "r1", "r2"})
        lb.addRow(QString::fromLatin1(s));
    lb.setListIndex(2);
    QSignalSpy change(&lb, &ListBox::change);
    lb.removeRow(0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(lb.listIndex(), 1);
    lb.removeRow(1);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(lb.listIndex(), -1);
    EXPECT_EQ(shownRows(lb), QStringList{"r1"});
}

TEST(ListBox, InsertRowAndLastIndex) {
    ListBox lb;
    lb.addRow("a");
    lb.addRow("c");
    lb.insertRow(1, {"b"});
    EXPECT_EQ(lb.lastIndex(), 1);
    EXPECT_EQ(shownRows(lb), (QStringList{"a", "b", "c"}));
    lb.insertRow(99, {"d"});
    EXPECT_EQ(lb.lastIndex(), 3);
}

TEST(ListBox, CheckCellsFireCellActionWhenSetInCode) {
    ListBox lb;
    lb.setColumnCount(2);
    lb.setColumnType(0, ListBox::CellType::CheckBox);
    lb.addRow({"x", "y"});
    lb.addRow({"x2", "y2"});
    EXPECT_EQ(lb.cellType(0, 0), ListBox::CellType::CheckBox);
    EXPECT_EQ(lb.cellType(0, 1), ListBox::CellType::Normal);
    EXPECT_FALSE(lb.cellCheck(1, 0));
    QSignalSpy action(&lb, &ListBox::cellAction);
    lb.setCellCheck(1, 0, true);
    lb.setCellCheck(1, 0, true); // unchanged: no event
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.at(0).at(0).toInt(), 1);
    EXPECT_EQ(action.at(0).at(1).toInt(), 0);
    EXPECT_TRUE(lb.cellCheck(1, 0));
    // A user's click goes through the same data path.
    lb.treeWidget()->model()->setData(lb.rowIndex(0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(action.count(), 2);
    EXPECT_TRUE(lb.cellCheck(0, 0));
    // A single cell can be made a check cell.
    lb.setCellType(0, 1, ListBox::CellType::CheckBox);
    lb.setCellCheck(0, 1, true);
    EXPECT_TRUE(lb.cellCheck(0, 1));
}

TEST(ListBox, CellStylesAndAlignment) {
    ListBox lb;
    lb.setColumnCount(3);
    lb.addRow({"a", "b", "c"});
    lb.setCellItalic(0, 1, true);
    lb.setCellBold(0, 2, true);
    lb.setCellUnderline(0, 2, true);
    lb.setCellBold(0, 2, false);
    EXPECT_TRUE(lb.cellItalic(0, 1));
    EXPECT_FALSE(lb.cellItalic(0, 2));
    EXPECT_FALSE(lb.cellBold(0, 2));
    EXPECT_TRUE(lb.cellUnderline(0, 2));
    lb.setColumnAlignment(1, Qt::AlignRight);
    EXPECT_EQ(lb.columnAlignment(1), Qt::AlignRight);
    EXPECT_EQ(lb.columnAlignment(0), Qt::AlignLeft);
}

TEST(ListBox, ColumnWidthsTextInPixelsPercentAndShares) {
    struct Case {
        const char* widths;
        int columns;
        std::vector<int> expected; // on a 400-pixel-wide viewport
    };
    const Case cases[] = {
        {"100,*", 2, {100, 300}},    {"0%,33%,26%,18%,23%,0%", 6, {0, 132, 104, 72, 92, 0}},
        {"0,250", 3, {0, 250, 150}}, {"0%,19%,26%,55%", 5, {0, 76, 104, 220, 0}},
        {"*,3*", 2, {100, 300}},     {"", 2, {200, 200}},
    };
    for (const Case& c : cases) {
        ListBox lb;
        lb.setColumnCount(c.columns);
        lb.setColumnWidths(QString::fromLatin1(c.widths));
        lb.show();
        lb.resize(400 + 2 * lb.treeWidget()->frameWidth(), 200);
        QApplication::processEvents();
        lb.treeWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QApplication::processEvents();
        ASSERT_EQ(lb.treeWidget()->viewport()->width(), 400) << c.widths;
        for (int i = 0; i < c.columns; ++i)
            EXPECT_EQ(lb.columnWidth(i), c.expected[i]) << c.widths << " column " << i;
        EXPECT_EQ(lb.columnWidths(), QString::fromLatin1(c.widths));
    }
}

TEST(ListBox, SortsByTheSortedColumnInItsDirectionAndKeepsTheSelection) {
    ListBox lb;
    lb.setColumnCount(6);
    const QStringList ratings{"007", "100", "", "099"};
    for (int i = 0; i < ratings.size(); ++i)
        lb.addRow({QString::number(i), "", "", "", "", ratings[i]});
    lb.setListIndex(1); // "100"
    QSignalSpy change(&lb, &ListBox::change);
    lb.setSortedColumn(5);
    lb.setColumnSortDirection(5, ListBox::Descending);
    lb.sort();
    QStringList got;
    for (int r = 0; r < lb.listCount(); ++r)
        got << lb.cell(r, 5);
    EXPECT_EQ(got, (QStringList{"100", "099", "007", ""}));
    EXPECT_EQ(lb.listIndex(), 0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(lb.sortedColumn(), 5);

    // Ascending, case-insensitive, stable.
    ListBox names;
    for (const char* s : {"beta", "Alpha", "alpha", "Gamma"})
        names.addRow(QString::fromLatin1(s));
    names.setSortedColumn(0);
    names.sort();
    EXPECT_EQ(shownRows(names), (QStringList{"Alpha", "alpha", "beta", "Gamma"}));

    // No sorted column: sort() leaves the rows.
    ListBox none;
    none.addRow("b");
    none.addRow("a");
    none.sort();
    EXPECT_EQ(shownRows(none), (QStringList{"b", "a"}));
}

// A list already in the column's order (by folded text) is left as it is,
// and the view is told nothing; one row out of that order, by case, by an
// umlaut or by length, sorts the list.
TEST(ListBox, SortingAListAlreadyInOrderMovesNothing) {
    struct Case {
        QStringList rows;
        bool descending;
        QStringList sorted;
    };
    const Case cases[] = {
        {{"a", "B", "c"}, false, {"a", "B", "c"}},
        {{"b", "A"}, false, {"A", "b"}},
        {{"Äb", "aa"}, false, {"aa", "Äb"}},
        {{"äb", "Ab"}, false, {"Ab", "äb"}},
        {{"ab", "A"}, false, {"A", "ab"}},
        {{"Übel", "über", "Ubel"}, false, {"Ubel", "Übel", "über"}},
        {{"C", "b", "A"}, true, {"C", "b", "A"}},
        {{"a", "B"}, true, {"B", "a"}},
        {{"Straße", "STRASSE"}, false, {"STRASSE", "Straße"}},
    };
    for (const Case& c : cases) {
        ListBox lb;
        for (const QString& r : c.rows)
            lb.addRow(r);
        lb.setSortedColumn(0);
        lb.setColumnSortDirection(0, c.descending ? ListBox::Descending : ListBox::Ascending);
        QSignalSpy moved(lb.treeWidget()->model(), &QAbstractItemModel::layoutChanged);
        lb.sort();
        EXPECT_EQ(shownRows(lb), c.sorted) << c.rows.join(',').toStdString();
        EXPECT_EQ(moved.count(), c.rows == c.sorted ? 0 : 1) << c.rows.join(',').toStdString();
    }
}

// The sort's order is the order of the case-folded texts as QString orders
// them, stable, whatever the texts hold: capitals, umlauts, digits, a sharp
// s, characters above the surrogates and characters made of two; in a short
// list, in a long one of texts mostly its own, and in a long one whose rows
// share a few texts as the loads make them (equal texts made apart too);
// a list long enough to work its order out beside the loop orders the same.
TEST(ListBox, SortsAsTheFoldedTextsCompare) {
    const QStringList pieces{"a", "A",      "b",      "Z",      "0",      "9",          "-",
                             " ", "\u00e4", "\u00c4", "\u00df", "\uff21", "\U0001f600", "\u0130"};
    // Texts of ASCII alone, long ones among them that agree in their first
    // sixteen characters or differ only in case there.
    const QStringList asciiPieces{
        "a", "A", "b", "Z", "0", "9", "-", " ", "PM-0000000000000", "pm-0000000000000"};
    std::mt19937 random(11);
    bool ascii = false;
    const auto made = [&] {
        const QStringList& from = ascii ? asciiPieces : pieces;
        QString t;
        for (int k = int(random() % 6); k >= 0; --k)
            t += from[int(random() % from.size())];
        return t;
    };
    QStringList few;
    for (int n = 0; n < 40; ++n)
        few << made();
    struct Case {
        int rows;
        bool shared;
        bool beside;
        bool ascii = false;
    };
    for (const Case c : {Case{400, false, false}, Case{5000, false, false}, Case{5000, true, false},
                         Case{25000, false, true}, Case{25000, true, true}, Case{5000, false, false, true},
                         Case{25000, false, true, true}})
        for (const bool descending : {false, true}) {
            ascii = c.ascii;
            QStringList texts;
            for (int n = 0; n < c.rows; ++n)
                texts << (!c.shared    ? made()
                          : n % 7 == 0 ? QString(few[int(random() % few.size())].constData())
                                       : few[int(random() % few.size())]);
            ListBox lb;
            lb.setColumnCount(2);
            lb.setSortsBeside(c.beside);
            std::vector<ListBox::NewRow> rows;
            for (int i = 0; i < texts.size(); ++i)
                rows.push_back({{texts[i], QString::number(i)}});
            lb.addRows(std::move(rows));
            lb.setSortedColumn(0);
            lb.setColumnSortDirection(0, descending ? ListBox::Descending : ListBox::Ascending);
            lb.sort();
            std::vector<int> expected(std::size_t(texts.size()));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const QString x = texts[a].toCaseFolded(), y = texts[b].toCaseFolded();
                return descending ? y < x : x < y;
            });
            for (int r = 0; r < lb.listCount(); ++r)
                ASSERT_EQ(lb.cell(r, 1).toInt(), expected[std::size_t(r)])
                    << "row " << r << " of " << c.rows << (c.shared ? " shared" : "")
                    << (c.ascii ? " ascii" : "") << (descending ? " descending" : "");
        }
}

namespace {

// A list long enough to sort beside the loop: column 0 the row's number as
// it was added, column 1 a text that orders the rows backwards.
void fillLong(ListBox& lb, int rows) {
    lb.setColumnCount(2);
    lb.setSortsBeside(true);
    std::vector<ListBox::NewRow> made;
    for (int i = 0; i < rows; ++i)
        made.push_back({{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("k%1").arg(rows - i, 6, 10, QLatin1Char('0'))}});
    lb.addRows(std::move(made));
}

} // namespace

// While a long list's order is worked out the window goes on: what it does
// then is not lost. The selection stays on its row without a change(); a
// row added meanwhile is sorted in with the rest; a sort asked for meanwhile
// has the last word; a list that goes meanwhile is left alone.
TEST(ListBox, ALongSortLetsTheWindowGoOnAndLosesNothingDoneMeanwhile) {
    constexpr int kRows = 30000;
    {
        ListBox lb;
        fillLong(lb, kRows);
        lb.setListIndex(10);
        QSignalSpy change(&lb, &ListBox::change);
        bool turned = false;
        QTimer::singleShot(0, &lb, [&] { turned = true; });
        lb.setSortedColumn(1);
        lb.sort();
        EXPECT_TRUE(turned);
        EXPECT_EQ(lb.cell(0, 0), QStringLiteral("029999"));
        EXPECT_EQ(lb.cell(kRows - 1, 0), QStringLiteral("000000"));
        EXPECT_EQ(lb.cell(lb.listIndex(), 0), QStringLiteral("000010"));
        EXPECT_EQ(change.count(), 0);
    }
    {
        ListBox lb;
        fillLong(lb, kRows);
        QTimer::singleShot(0, &lb, [&] { lb.addRow({QStringLiteral("late"), QStringLiteral("k000000")}); });
        lb.setSortedColumn(1);
        lb.sort();
        ASSERT_EQ(lb.listCount(), kRows + 1);
        EXPECT_EQ(lb.cell(0, 0), QStringLiteral("late"));
        EXPECT_EQ(lb.cell(1, 0), QStringLiteral("029999"));
        EXPECT_EQ(lb.cell(kRows, 0), QStringLiteral("000000"));
    }
    {
        ListBox lb;
        fillLong(lb, kRows);
        lb.setSortedColumn(0);
        lb.setColumnSortDirection(0, ListBox::Descending);
        QTimer::singleShot(0, &lb, [&] { lb.pressHeader(1); });
        lb.sort();
        EXPECT_EQ(lb.sortedColumn(), 1);
        EXPECT_EQ(lb.cell(0, 0), QStringLiteral("029999"));
        EXPECT_EQ(lb.cell(kRows - 1, 0), QStringLiteral("000000"));
    }
    {
        auto* lb = new ListBox;
        fillLong(*lb, kRows);
        QPointer<ListBox> gone(lb);
        QTimer::singleShot(0, lb, [lb] { delete lb; });
        lb->setSortedColumn(1);
        lb->sort();
        EXPECT_TRUE(gone.isNull());
    }
}

TEST(ListBox, PressingAHeaderSortsAndASecondPressTurnsTheDirection) {
    ListBox lb;
    lb.setColumnCount(2);
    lb.setHasHeading(true);
    for (const char* s : {"b", "c", "a"})
        lb.addRow({QString::fromLatin1(s), ""});
    lb.pressHeader(0);
    EXPECT_EQ(shownRows(lb), (QStringList{"a", "b", "c"}));
    lb.pressHeader(0);
    EXPECT_EQ(shownRows(lb), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(lb.columnSortDirection(0), ListBox::Descending);

    // A header hook that takes the press stops the sort.
    lb.setHeaderPressedHook([](int) { return true; });
    lb.pressHeader(0);
    EXPECT_EQ(shownRows(lb), (QStringList{"c", "b", "a"}));
}

// A second press turns a sorted column round; rows whose texts fold alike
// keep their order in either direction, in a short list and in one long
// enough to be ordered beside the loop.
TEST(ListBox, ASecondPressTurnsTheRowsRoundAndKeepsEqualOnesInTheirOrder) {
    struct Case {
        QStringList rows;
        QStringList descending;
    };
    const auto many = [](bool equalPair) {
        QStringList rows;
        for (int i = 0; i < 20001; ++i)
            rows << QStringLiteral("PM-%1").arg(i, 5, 10, QLatin1Char('0'));
        if (equalPair) rows[1000] = QStringLiteral("pm-00999");
        return rows;
    };
    const auto turned = [](QStringList rows, int equalAt) {
        std::reverse(rows.begin(), rows.end());
        if (equalAt >= 0) std::swap(rows[equalAt], rows[equalAt + 1]);
        return rows;
    };
    const Case cases[] = {
        {{"a", "B", "c"}, {"c", "B", "a"}},
        {{"a", "B", "b", "c"}, {"c", "B", "b", "a"}},
        {many(false), turned(many(false), -1)},
        {many(true), turned(many(true), 20001 - 1 - 1000)},
    };
    for (const Case& c : cases) {
        ListBox lb;
        lb.setHasHeading(true);
        lb.setSortsBeside(true);
        std::vector<ListBox::NewRow> rows;
        for (const QString& r : c.rows)
            rows.push_back({{r}});
        lb.addRows(std::move(rows));
        lb.pressHeader(0);
        ASSERT_EQ(shownRows(lb), c.rows) << c.rows.size();
        lb.pressHeader(0);
        EXPECT_EQ(shownRows(lb), c.descending) << c.rows.size();
        lb.pressHeader(0);
        EXPECT_EQ(shownRows(lb), c.rows) << c.rows.size();
    }

    // A cell changed between two presses: the rows are sorted as they are
    // now, not turned round as they stood.
    ListBox lb;
    lb.setHasHeading(true);
    lb.setSortsBeside(true);
    QStringList texts = many(false);
    std::vector<ListBox::NewRow> rows;
    for (const QString& r : texts)
        rows.push_back({{r}});
    lb.addRows(std::move(rows));
    lb.pressHeader(0);
    lb.setCell(0, 0, QStringLiteral("PM-99999"));
    texts[0] = QStringLiteral("PM-99999");
    lb.pressHeader(0);
    QStringList expected = texts;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return b < a; });
    EXPECT_EQ(shownRows(lb), expected);
}

TEST(ListBox, HeadingsAndColumnCount) {
    ListBox lb;
    EXPECT_EQ(lb.columnCount(), 1);
    EXPECT_FALSE(lb.hasHeading());
    lb.setColumnCount(3);
    lb.setHasHeading(true);
    lb.setHeading(1, "Ident-Nr.");
    EXPECT_EQ(lb.heading(1), "Ident-Nr.");
    EXPECT_EQ(lb.heading(0), "");
    EXPECT_TRUE(lb.hasHeading());
    lb.setHeading(4, "x");
    EXPECT_EQ(lb.columnCount(), 5);
}

// Rows added while a folder expands go under that folder, after the children
// added before them; collapsing removes them again.
TEST(ListBox, RowsAddedDuringAnExpandGoUnderThatFolder) {
    ListBox lb;
    lb.setHierarchical(true);
    QObject::connect(&lb, &ListBox::expandRow, [&](int row) {
        const QString name = lb.cell(row, 0);
        if (name == "F") {
            lb.addRow("f1");
            lb.addFolder("G");
            lb.setExpanded(lb.lastIndex(), true); // nested expand: its rows go under G
            lb.addRow("f2");
        } else if (name == "G") {
            lb.addRow("g1");
        }
    });
    std::vector<int> collapsed;
    QObject::connect(&lb, &ListBox::collapseRow, [&](int row) { collapsed.push_back(row); });

    lb.addRow("A");
    lb.addFolder("F");
    lb.addRow("B");
    EXPECT_TRUE(lb.rowIsFolder(1));
    EXPECT_FALSE(lb.rowIsFolder(0));
    EXPECT_FALSE(lb.expanded(1));

    lb.setExpanded(1, true);
    EXPECT_EQ(shownRows(lb), (QStringList{"A", "F", "  f1", "  G", "    g1", "  f2", "B"}));
    EXPECT_TRUE(lb.expanded(1));
    EXPECT_TRUE(lb.expanded(3));
    EXPECT_EQ(lb.lastIndex(), 5);
    EXPECT_EQ(lb.cell(4, 0), "g1");

    lb.setListIndex(4);
    QSignalSpy change(&lb, &ListBox::change);
    lb.setExpanded(1, false);
    EXPECT_EQ(shownRows(lb), (QStringList{"A", "F", "B"}));
    EXPECT_EQ(collapsed, std::vector<int>{1});
    EXPECT_EQ(change.count(), 1) << "the selected row went with the folder";
    EXPECT_EQ(lb.listIndex(), -1);

    // A plain row never opens.
    lb.setExpanded(0, true);
    EXPECT_FALSE(lb.expanded(0));

    // A user's click on the arrow goes the same way.
    lb.treeWidget()->setExpanded(lb.rowIndex(1), true);
    EXPECT_EQ(shownRows(lb), (QStringList{"A", "F", "  f1", "  G", "    g1", "  f2", "B"}));
    lb.treeWidget()->setExpanded(lb.rowIndex(1), false);
    EXPECT_EQ(shownRows(lb), (QStringList{"A", "F", "B"}));

    // Inserting at a shown index below an open folder lands at the top level.
    lb.setExpanded(1, true);
    lb.insertRow(6, {"Z"});
    EXPECT_EQ(shownRows(lb), (QStringList{"A", "F", "  f1", "  G", "    g1", "  f2", "Z", "B"}));
    lb.removeRow(1);
    EXPECT_EQ(shownRows(lb), (QStringList{"A", "Z", "B"}));
}

TEST(ListBox, PaintHooksGetEachCellAtItsOwnOrigin) {
    ListBox lb;
    lb.setColumnCount(2);
    lb.setColumnWidths("100,100");
    for (int i = 0; i < 4; ++i)
        lb.addRow({QString("r%1").arg(i), "x"});
    std::set<std::pair<int, int>> painted;
    lb.setCellBackgroundPaintHook([&](QPainter& g, int row, int column, const QSize& cell) {
        painted.insert({row, column});
        if (row % 2 == 0) g.fillRect(0, 0, cell.width(), cell.height() - 1, QColor(0, 128, 255));
        return false;
    });
    std::set<int> textRows;
    lb.setCellTextPaintHook([&](QPainter& g, int row, int, int, int) {
        textRows.insert(row);
        if (row == 1) g.setPen(QColor(255, 0, 0));
        return false;
    });
    lb.resize(220, 200);
    lb.show();
    QApplication::processEvents();
    const QImage img = lb.treeWidget()->viewport()->grab().toImage();
    ctltest::saveShot(img, "listbox-hooks.png");
    EXPECT_TRUE(painted.count({0, 0}) && painted.count({3, 1}));
    EXPECT_EQ(textRows, (std::set<int>{0, 1, 2, 3}));
    const QRect r0 = lb.treeWidget()->visualRect(lb.rowIndex(0));
    const QRect r1 = lb.treeWidget()->visualRect(lb.rowIndex(1));
    EXPECT_EQ(img.pixelColor(150, r0.center().y()), QColor(0, 128, 255));
    EXPECT_NE(img.pixelColor(150, r1.center().y()), QColor(0, 128, 255));
    // Row 1's text is red somewhere.
    bool red = false;
    for (int x = 0; x < 100 && !red; ++x)
        for (int y = r1.top(); y <= r1.bottom() && !red; ++y) {
            const QColor c = img.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

// What a list paints depends on the column's width and the cell's font as they
// are now, not on how it was painted before.
TEST(ListBox, ACellPaintsAsAFreshListWouldAfterItsWidthOrFontChanged) {
    const QStringList cells{"A rather long text that a narrow column cuts short", "short"};
    const auto shot = [&](const QString& widths, bool bold, ListBox* reused) {
        std::unique_ptr<ListBox> fresh;
        ListBox* lb = reused;
        if (!lb) {
            fresh = std::make_unique<ListBox>();
            lb = fresh.get();
            lb->setColumnCount(2);
            lb->addRow(cells);
            lb->addRow(QStringList{cells[1], cells[0]});
            lb->resize(420, 120);
            lb->treeWidget()->setFocusPolicy(Qt::NoFocus); // no focus frame on either list
            lb->show();
        }
        lb->setColumnWidths(widths);
        lb->setCellBold(0, 0, bold);
        QApplication::processEvents();
        return lb->treeWidget()->viewport()->grab().toImage();
    };
    ListBox lb;
    lb.setColumnCount(2);
    lb.addRow(cells);
    lb.addRow(QStringList{cells[1], cells[0]});
    lb.resize(420, 120);
    lb.treeWidget()->setFocusPolicy(Qt::NoFocus);
    lb.show();
    const struct {
        const char* widths;
        bool bold;
    } steps[] = {{"60,300", false}, {"300,60", false}, {"300,60", true}, {"60,300", true}, {"60,300", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.widths) + (step.bold ? " bold" : ""));
        EXPECT_EQ(shot(step.widths, step.bold, &lb), shot(step.widths, step.bold, nullptr));
    }
}

// The cells the list paints without asking the style (no check box, icon or
// focus frame) look as the style would have painted them, on every kind of
// row; a style that is not the plain one (here the same one behind a proxy)
// is always asked.
TEST(ListBox, PlainCellsPaintAsTheStyleWouldPaintThem) {
    const auto shot = [](QStyle* style, bool gridLines, bool enabled, int selected) {
        ListBox lb;
        lb.setColumnCount(4);
        lb.setColumnWidths("30,90,90,90");
        lb.setColumnType(0, ListBox::CellType::CheckBox);
        for (int i = 0; i < 6; ++i)
            lb.addRow({QString(), QString("row %1").arg(i), "A rather long text cut short",
                       QString::number(i * 7)});
        lb.setCellCheck(2, 0, true);
        lb.setCellBold(1, 1, true);
        lb.setCellItalic(3, 2, true);
        lb.setCellUnderline(4, 1, true);
        lb.setColumnAlignment(3, Qt::AlignRight);
        lb.setCellAlignment(5, 1, Qt::AlignCenter);
        lb.setCellBackgroundPaintHook([](QPainter& g, int row, int, const QSize& cell) {
            if (row % 2 == 0) g.fillRect(0, 0, cell.width(), cell.height() - 1, QColor(220, 235, 255));
            return false;
        });
        lb.setCellTextPaintHook([](QPainter& g, int row, int, int, int) {
            if (row == 3) g.setPen(QColor(200, 0, 0));
            return false;
        });
        lb.setGridLines(gridLines);
        lb.treeWidget()->setStyle(style);
        lb.treeWidget()->setFocusPolicy(Qt::NoFocus);
        lb.setEnabled(enabled);
        if (selected >= 0) lb.setListIndex(selected);
        lb.resize(320, 160);
        lb.show();
        QApplication::processEvents();
        return lb.treeWidget()->viewport()->grab().toImage();
    };
    std::unique_ptr<QStyle> plain(QStyleFactory::create("fusion"));
    ASSERT_EQ(plain->name(), QStringLiteral("fusion"));
    QProxyStyle asked(QStyleFactory::create("fusion"));
    const struct {
        bool gridLines, enabled;
        int selected;
    } cases[] = {{false, true, -1}, {false, true, 2}, {false, false, 1}, {true, true, 3}, {true, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "grid " << c.gridLines << " enabled " << c.enabled << " selected " << c.selected);
        const QImage fast = shot(plain.get(), c.gridLines, c.enabled, c.selected);
        EXPECT_EQ(fast, shot(&asked, c.gridLines, c.enabled, c.selected));
        ctltest::saveShot(
            fast, QString("listbox-plain-%1%2%3.png").arg(c.gridLines).arg(c.enabled).arg(c.selected));
    }
}

// A note of two lines in a list of one-line rows stays in its own row, its
// lines side by side: nothing is drawn over the next row.
TEST(ListBox, ACellOfTwoLinesStaysInItsRow) {
    auto shot = [](const QString& note) {
        ListBox lb;
        lb.setColumnCount(2);
        lb.setColumnWidths("60,300");
        lb.addRow({"2024-03-01", note});
        lb.addRow({"2024-03-02", ""});
        lb.addRow({"2024-03-03", "danach"});
        lb.treeWidget()->setFocusPolicy(Qt::NoFocus);
        lb.resize(380, 120);
        lb.show();
        QApplication::processEvents();
        return lb.treeWidget()->viewport()->grab().toImage();
    };
    for (const char* breakText : {"\n", "\r\n", "\r"})
        EXPECT_EQ(
            shot(QStringLiteral("Erste Zeile") + QLatin1String(breakText) + QStringLiteral("zweite Zeile")),
            shot(QStringLiteral("Erste Zeile zweite Zeile")))
            << "break " << int(breakText[0]);
}

namespace {

// One row "a", "b", "c" in columns of 50, 50 and 100 pixels, shown.
void showOneRowOfThreeCells(ListBox& lb) {
    lb.setColumnCount(3);
    lb.setColumnWidths("50,50,100");
    lb.addRow({"a", "b", "c"});
    lb.resize(230, 100);
    lb.show();
    QApplication::processEvents();
}

} // namespace

TEST(ListBox, CellClickHookSeesTheCellAndCanEditIt) {
    ListBox lb;
    showOneRowOfThreeCells(lb);
    int clickedRow = -1, clickedColumn = -1;
    lb.setCellClickHook([&](int row, int column, int, int) {
        clickedRow = row;
        clickedColumn = column;
        if (column == 2) lb.editCell(row, column);
        return false;
    });
    QSignalSpy action(&lb, &ListBox::cellAction);
    const QRect r = lb.treeWidget()->visualRect(lb.rowIndex(0));
    QTest::mouseClick(lb.treeWidget()->viewport(), Qt::LeftButton, {}, QPoint(130, r.center().y()));
    EXPECT_EQ(clickedRow, 0);
    EXPECT_EQ(clickedColumn, 2);
    EXPECT_EQ(lb.listIndex(), 0) << "the list's own click handling went on";
    auto* editor = lb.treeWidget()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("new");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(lb.cell(0, 2), "new");
    EXPECT_EQ(action.count(), 1);
}

// A text pasted into an editable cell reaches the cell whole, also past a
// line edit's usual 32,767 characters.
TEST(ListBox, APastedCellTextStaysWhole) {
    ListBox lb;
    showOneRowOfThreeCells(lb);
    lb.editCell(0, 2);
    auto* editor = lb.treeWidget()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const QString pasted = QStringLiteral("Merkmal ").repeated(5000); // 40,000 characters
    QApplication::clipboard()->setText(pasted);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(lb.cell(0, 2), pasted);
}

// Sorting an open tree: children move among their siblings only, the open
// folder stays open in the view, and the selected row stays selected.
TEST(ListBox, SortingATreeKeepsFoldersOpenAndTheSelection) {
    ListBox lb;
    lb.setHierarchical(true);
    QObject::connect(&lb, &ListBox::expandRow, [&](int) {
        for (const char* s : {"y", "X", "z"})
            lb.addRow(QString::fromLatin1(s));
    });
    lb.addRow("b");
    lb.addFolder("c");
    lb.addRow("a");
    lb.setExpanded(1, true);
    lb.setListIndex(3); // "X"
    QSignalSpy change(&lb, &ListBox::change);
    lb.setSortedColumn(0);
    lb.sort();
    EXPECT_EQ(shownRows(lb), (QStringList{"a", "b", "c", "  X", "  y", "  z"}));
    EXPECT_EQ(lb.listIndex(), 3);
    EXPECT_EQ(lb.cell(lb.listIndex(), 0), "X");
    EXPECT_EQ(change.count(), 0);
    EXPECT_TRUE(lb.expanded(2));
    EXPECT_TRUE(lb.treeWidget()->isExpanded(lb.rowIndex(2)));
    EXPECT_EQ(lb.rowOf(lb.rowIndex(5)), 5);
}

// The rows go in as given, whether the list makes them or they were made
// ahead on another thread.
class AddRows : public testing::TestWithParam<bool> {};

TEST_P(AddRows, AppendsLikeAddRowWithTheirMarksAndTellsTheViewOnce) {
    ListBox lb;
    lb.setColumnCount(3);
    lb.addRow(QStringList{"a", "1", "x"});
    QSignalSpy inserted(lb.treeWidget()->model(), &QAbstractItemModel::rowsInserted);
    std::vector<ListBox::NewRow> rows;
    rows.push_back({{"b", "2", "y"}, 0, 1, true, false});
    rows.push_back({{"c", "3", "z", "hidden"}, 1, 2, false, true});
    rows.push_back({{"d"}});
    if (GetParam()) {
        ListBox::MadeRows made;
        std::thread beside([&] { made = ListBox::makeRows(std::move(rows)); });
        beside.join();
        EXPECT_EQ(made.size(), 3u);
        lb.addRows(std::move(made));
    } else {
        lb.addRows(std::move(rows));
    }
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    EXPECT_EQ(shownRows(lb), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(lb.lastIndex(), 3);
    EXPECT_EQ(lb.cell(2, 3), "hidden");
    EXPECT_EQ(lb.cell(3, 1), "");
    EXPECT_TRUE(lb.cellBold(1, 0));
    EXPECT_TRUE(lb.cellBold(1, 1));
    EXPECT_FALSE(lb.cellBold(1, 2));
    EXPECT_FALSE(lb.cellItalic(1, 0));
    EXPECT_FALSE(lb.cellItalic(2, 0));
    EXPECT_TRUE(lb.cellItalic(2, 1));
    EXPECT_TRUE(lb.cellItalic(2, 2));
    EXPECT_FALSE(lb.cellBold(3, 0) || lb.cellItalic(3, 0));
    // A later row goes after them, and the rows keep their places when one goes.
    lb.addRow(QStringList{"e"});
    lb.removeRow(1);
    EXPECT_EQ(shownRows(lb), (QStringList{"a", "c", "d", "e"}));
    EXPECT_TRUE(lb.cellItalic(1, 2));
    EXPECT_EQ(lb.lastIndex(), 3);
}

INSTANTIATE_TEST_SUITE_P(ListBox, AddRows, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MadeAhead" : "Given"; });

// A list emptied giving way is empty at once, its selection gone; the loop
// turns while its rows go, and the texts taken from it before stay as they
// were.
TEST(ListBox, EmptyingGivingWayEmptiesAtOnceAndKeepsTakenTexts) {
    ListBox lb;
    lb.setColumnCount(2);
    std::vector<ListBox::NewRow> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({{QString::number(i), QStringLiteral("row %1").arg(i)}});
    lb.addRows(std::move(rows));
    lb.setListIndex(1500);
    const std::vector<QString> taken = lb.shownCells(0, 2);
    QSignalSpy change(&lb, &ListBox::change);
    // The loop turns before the call returns, and what runs in that turn
    // finds the list empty already.
    int seenCount = -2;
    int seenIndex = -2;
    QTimer::singleShot(0, &lb, [&] {
        seenCount = lb.listCount();
        seenIndex = lb.listIndex();
    });
    lb.deleteAllRowsGivingWay();
    EXPECT_EQ(seenCount, 0);
    EXPECT_EQ(seenIndex, -1);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(lb.listCount(), 0);
    EXPECT_EQ(lb.lastIndex(), -1);
    ASSERT_EQ(taken.size(), 6000u);
    EXPECT_EQ(taken[3000], "1500");
    EXPECT_EQ(taken[5999], "row 2999");
    lb.addRow(QStringList{"next"});
    EXPECT_EQ(shownRows(lb), (QStringList{"next"}));
}

// The rows of a large list go in pieces, the loop turning between them: a
// list freed in one stretch holds the window as long as its rows take.
TEST(ListBox, EmptyingALargeListGivingWayTurnsTheLoopWhileItsRowsGo) {
    ListBox lb;
    lb.setColumnCount(3);
    std::vector<ListBox::NewRow> rows;
    constexpr int kRows = 300000;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({{QString::number(i), QStringLiteral("row %1 of a long list").arg(i),
                         QStringLiteral("a cell that holds a longer text %1").arg(i)}});
    lb.addRows(std::move(rows));
    ASSERT_EQ(lb.listCount(), kRows);
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    lb.deleteAllRowsGivingWay();
    tick.stop();
    EXPECT_EQ(lb.listCount(), 0);
    EXPECT_GT(ticks, 1);
}
