// The read-only text viewer, driven as a user drives it: keys, mouse and the
// contextual menu.
#include "controls/TextEditMenu.h"
#include "controls/TextView.h"

#include "Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using controls::TextPos;
using controls::TextView;

namespace {

QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// A shown viewer with the focus, in a fixed-width font.
class Viewer : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed width makes a column the same x on every line, which the tests moving up and
        // down or clicking on columns rely on.
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPixelSize(12);
        view.setFont(f);
        view.resize(300, 200);
        // Mixes the three kinds of line end and includes an empty line: five lines, numbered 0 to
        // 4. Most tests below take their positions from this text.
        view.setText(u"one two\r\nthree\rfour five six\n\nlast");
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Keyboard tests need the window to be active, or setFocus does not give the view the
        // focus.
        QApplication::setActiveWindow(&view);
        view.setFocus();
    }
    // Each pair is a full press and release, sent in the order given.
    void keys(const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& ks) {
        for (const auto& [k, m] : ks)
            QTest::keyClick(&view, k, m);
    }
    // The middle of a character's cell, in the viewport.
    QPoint at(TextPos p) const { return view.pointOf(p) + QPoint(1, view.lineHeight() / 2); }
    // Gives n numbered lines and one more, so "the end" is line n, counted from 0.
    QString lastLine(int n) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        return text + QStringLiteral("the end");
    }
    TextView view;
};

} // namespace

TEST_F(Viewer, LinesSplitAtEveryLineEndAndJoinWithNewlines) {
    EXPECT_EQ(view.lineCount(), 5);
    EXPECT_EQ(view.line(1), "three");
    EXPECT_EQ(view.line(3), "");
    EXPECT_EQ(view.text(), "one two\nthree\nfour five six\n\nlast");
    // A break at the very end opens one more, empty line, and joining puts '\n' in place of '\r'.
    view.setText(u"ends with a break\r");
    EXPECT_EQ(view.lineCount(), 2);
    EXPECT_EQ(view.text(), "ends with a break\n");
}

TEST_F(Viewer, KeysMoveTheCaretAndShiftSelects) {
    using K = Qt::Key;
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        // Equal when nothing is selected. With Shift the anchor stays and the caret moves, so
        // selecting backwards puts the caret before the anchor.
        TextPos anchor, caret;
        const char* selected;
    };
    const Case cases[] = {
        {"right twice", {{K::Key_Right, none}, {K::Key_Right, none}}, {0, 2}, {0, 2}, ""},
        {"shift right",
         {{K::Key_Right, shift}, {K::Key_Right, shift}, {K::Key_Right, shift}},
         {0, 0},
         {0, 3},
         "one"},
        {"end, then right wraps", {{K::Key_End, none}, {K::Key_Right, none}}, {1, 0}, {1, 0}, ""},
        {"shift down keeps the column",
         {{K::Key_Right, none}, {K::Key_Right, none}, {K::Key_Down, shift}},
         {0, 2},
         {1, 2},
         "e two\nth"},
        // Through the shorter line and back to the column it came from.
        {"down through a short line",
         {{K::Key_End, none}, {K::Key_Down, none}, {K::Key_Down, none}},
         {2, 7},
         {2, 7},
         ""},
        {"shift end", {{K::Key_Down, none}, {K::Key_End, shift}}, {1, 0}, {1, 5}, "three"},
        {"shift home from the end",
         {{K::Key_Down, none}, {K::Key_End, none}, {K::Key_Home, shift}},
         {1, 5},
         {1, 0},
         "three"},
        {"left gives up a selection at its start",
         {{K::Key_Down, none}, {K::Key_End, shift}, {K::Key_Left, none}},
         {1, 0},
         {1, 0},
         ""},
        {"shift left over a line break", {{K::Key_Down, none}, {K::Key_Left, shift}}, {1, 0}, {0, 7}, "\n"},
        {"ctrl shift right takes a word", {{K::Key_Right, ctrl | shift}}, {0, 0}, {0, 4}, "one "},
        {"ctrl shift end",
         {{K::Key_Down, none}, {K::Key_End, ctrl | shift}},
         {1, 0},
         {4, 4},
         "three\nfour five six\n\nlast"},
        {"ctrl a",
         {{K::Key_Down, none}, {K::Key_A, ctrl}},
         {0, 0},
         {4, 4},
         "one two\nthree\nfour five six\n\nlast"},
        {"shift page down to the last line",
         {{K::Key_PageDown, shift}},
         {0, 0},
         {4, 4},
         "one two\nthree\nfour five six\n\nlast"},
        {"page up to the top", {{K::Key_End, ctrl}, {K::Key_PageUp, none}}, {0, 0}, {0, 0}, ""},
        // Typing changes nothing.
        {"typing", {{K::Key_X, none}, {K::Key_Backspace, none}, {K::Key_Delete, none}}, {0, 0}, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the selection left by the previous case as well, so that the cases do not depend
        // on their order.
        view.setCaret({0, 0});
        keys(c.keys);
        EXPECT_EQ(view.anchor(), c.anchor) << view.anchor().line << ":" << view.anchor().column;
        EXPECT_EQ(view.caret(), c.caret) << view.caret().line << ":" << view.caret().column;
        // The text comes in reading order, also when the caret stands before the anchor.
        EXPECT_EQ(view.selectedText(), QString::fromUtf8(c.selected));
        // Checked after every case, not just the typing one: no key here may change the text.
        EXPECT_EQ(view.text(), "one two\nthree\nfour five six\n\nlast");
    }
}

TEST_F(Viewer, CtrlCCopiesTheSelectionWithThePlatformsLineEnds) {
    QClipboard* clip = QGuiApplication::clipboard();
    // Known content, so that a copy of nothing would be seen to overwrite it.
    clip->setText("before");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier); // nothing selected: nothing copied
    EXPECT_EQ(clip->text(), "before");
    view.setCaret({0, 4});
    // With true as the second argument the anchor stays at {0, 4} and only the caret moves, as
    // with Shift.
    view.setCaret({1, 3}, true);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
#ifdef Q_OS_WIN
    EXPECT_EQ(clip->text(), "two\r\nthr");
#else
    EXPECT_EQ(clip->text(), "two\nthr");
#endif
}

TEST_F(Viewer, TheMouseSetsTheCaretAndDragsASelection) {
    QWidget* port = view.viewport();
    QTest::mouseClick(port, Qt::LeftButton, {}, at({1, 2}));
    EXPECT_EQ(view.caret(), (TextPos{1, 2}));
    EXPECT_FALSE(view.hasSelection());
    EXPECT_TRUE(view.hasFocus());

    // Pressed, moved, let go: the text between.
    QTest::mousePress(port, Qt::LeftButton, {}, at({0, 4}));
    // Built by hand because a drag is a move with a button held: the button argument is empty, as
    // none changed, and the left one is listed among those held down.
    QMouseEvent move(QEvent::MouseMove, at({2, 4}), port->mapToGlobal(at({2, 4})), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, at({2, 4}));
    EXPECT_EQ(view.anchor(), (TextPos{0, 4}));
    EXPECT_EQ(view.caret(), (TextPos{2, 4}));
    EXPECT_EQ(view.selectedText(), "two\nthree\nfour");

    // Shift extends from the anchor; a click past a line's end lands at it.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, at({1, 1}));
    EXPECT_EQ(view.selectedText(), "two\nt");
    // "three" ends at column 5. A hundred pixels further right there is no character, and the
    // caret stays on the line instead of going to the next.
    QTest::mouseClick(port, Qt::LeftButton, {}, at({1, 5}) + QPoint(100, 0));
    EXPECT_EQ(view.caret(), (TextPos{1, 5}));

    // A double click takes the word.
    QTest::mouseDClick(port, Qt::LeftButton, {}, at({2, 6}));
    EXPECT_EQ(view.selectedText(), "five");
    ctltest::saveShot(view.grab(), QStringLiteral("text-view-selection.png"));
}

TEST_F(Viewer, ScrollingToTheEndShowsTheLastLine) {
    view.setText(lastLine(2000));
    QScrollBar* bar = view.verticalScrollBar();
    // The bar counts lines, not pixels: of 2001 lines all but the screenful at the end can be
    // scrolled past.
    EXPECT_GT(bar->maximum(), 1900);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    const QPoint end = view.pointOf({2000, 0});
    // Together with the next check this puts the whole height of the last line inside the
    // viewport, not just its top.
    EXPECT_GE(end.y(), 0);
    EXPECT_LE(end.y() + view.lineHeight(), view.viewport()->height());
    // posAt must undo pointOf; two pixels in from the corner is still inside the line and its
    // first character.
    EXPECT_EQ(view.posAt(end + QPoint(2, 2)).line, 2000);
    // The last line's band holds drawn text; the one below is blank.
    const QImage shot = view.viewport()->grab().toImage();
    // Looks for a dark pixel in the first 80 columns of a band. The band is clipped to the
    // picture, so the second call may pass the full viewport height to mean everything down to the
    // bottom.
    const auto inked = [&shot](int top, int height) {
        for (int y = std::max(0, top); y < std::min(shot.height(), top + height); ++y)
            for (int x = 0; x < 80; ++x)
                if (qGray(shot.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inked(end.y(), view.lineHeight()));
    EXPECT_FALSE(inked(end.y() + view.lineHeight() + 1, view.viewport()->height()));

    // PgUp goes back a screen, caret and view.
    const int before = bar->value();
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), before);
    // The caret goes back by exactly one page step, the same unit the scroll bar uses.
    EXPECT_EQ(view.caret().line, 2000 - (bar->pageStep()));

    // A long line scrolls across to its end.
    view.setText(QString(300, QLatin1Char('w')) + QStringLiteral("END"));
    // The text has 300 + 3 characters, so {0, 303} is the place after the last one, and End must
    // scroll until that place is in view.
    EXPECT_TRUE(view.horizontalScrollBar()->maximum() > 0);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_GE(view.pointOf({0, 303}).x(), 0);
    EXPECT_LE(view.pointOf({0, 303}).x(), view.viewport()->width());
}

TEST_F(Viewer, TheMenuCutsCopiesAndPastes) {
    QClipboard* clip = QGuiApplication::clipboard();
    QMenu* menu = controls::textEditMenu(&view, 1);
    // Cut and Paste change the text only when the viewer is not read-only.
    view.setReadOnly(false);

    // A contextual click opens the menu and leaves the caret and the selection.
    view.setCaret({1, 1});
    view.setCaret({1, 3}, true);
    // Carries the same point twice, in the viewport's coordinates and in the screen's. It lies on
    // another line than the selection, so a caret that followed it would be noticed.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at({2, 8}), view.viewport()->mapToGlobal(at({2, 8})));
    QApplication::sendEvent(view.viewport(), &click);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    menu->hide();
    EXPECT_EQ(view.anchor(), (TextPos{1, 1}));
    EXPECT_EQ(view.caret(), (TextPos{1, 3}));

    // Copy and Cut take the selection (across a line break: '\n'), or the whole.
    view.setCaret({0, 4});
    view.setCaret({1, 2}, true);
    entry(menu, "Copy")->trigger();
    EXPECT_EQ(clip->text(), "two\nth");
    EXPECT_EQ(view.lineCount(), 5);
    entry(menu, "Cut")->trigger();
    EXPECT_EQ(clip->text(), "two\nth");
    // What is left of the two lines is joined: "one " and "ree" become one line, and the caret
    // stands at the seam.
    EXPECT_EQ(view.text(), "one ree\nfour five six\n\nlast");
    EXPECT_EQ(view.caret(), (TextPos{0, 4}));
    view.setCaret({1, 2});
    entry(menu, "Copy")->trigger();
    EXPECT_EQ(clip->text(), "one ree\nfour five six\n\nlast");
    EXPECT_EQ(view.caret(), (TextPos{1, 2})); // nothing selected by it

    // Paste inserts at the caret, a line break making a new line, or
    // replaces the selection; the caret goes after the text.
    clip->setText("A\nB");
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(view.text(), "one ree\nfoA\nBur five six\n\nlast");
    EXPECT_EQ(view.caret(), (TextPos{2, 1}));
    view.setCaret({0, 0});
    // Selects "one", which the paste is to replace.
    view.setCaret({0, 3}, true);
    clip->setText("two");
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(view.line(0), "two ree");

    // An empty clipboard changes nothing; Cut with nothing selected takes all.
    clip->clear();
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(view.line(0), "two ree");
    entry(menu, "Cut")->trigger();
    EXPECT_EQ(clip->text(), "two ree\nfoA\nBur five six\n\nlast");
    EXPECT_EQ(view.text(), "");

    // Read-only: copied, never changed.
    view.setText(u"kept");
    view.setReadOnly(true);
    // Acts as a copy here: nothing is selected, so the whole text goes to the clipboard and stays
    // in the view.
    entry(menu, "Cut")->trigger();
    EXPECT_EQ(clip->text(), "kept");
    clip->setText("other");
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(view.text(), "kept");
}

// Lines made on demand: only what comes into view is asked for.
TEST_F(Viewer, OnlyTheLinesInViewAreMade) {
    class Counted : public controls::TextLines {
      public:
        // Mutable because line is const. A set holds the distinct lines asked for, so painting the
        // same line twice does not count against the limit.
        mutable std::set<qsizetype> asked;
        qsizetype count() const override { return 100000; }
        QString line(qsizetype i) const override {
            asked.insert(i);
            return QStringLiteral("row %1").arg(i);
        }
        // An upper bound that spares looking at the lines: the longest, "row 99999", has 9
        // characters.
        qsizetype longest() const override { return 10; }
    };
    auto lines = std::make_shared<Counted>();
    // Only lines of the first screen and of the last (for how far to scroll).
    const auto fewAtTheEnds = [&lines] {
        // Both limits are needed: few lines in total, and none from the middle, where asking would
        // mean walking through the text.
        EXPECT_LT(lines->asked.size(), 200u);
        for (qsizetype i : lines->asked)
            EXPECT_TRUE(i < 100 || i > 99900) << i;
    };
    view.setLines(lines);
    // Paints at once instead of waiting for the event loop, so the lines needed for drawing are in
    // the set when it is checked.
    view.viewport()->repaint();
    EXPECT_EQ(lines->asked.count(0), 1u);
    fewAtTheEnds();
    // Starts afresh, so that the next checks see only what jumping to the end asks for.
    lines->asked.clear();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
    EXPECT_EQ(lines->asked.count(99999), 1u);
    fewAtTheEnds();
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "\nrow 99999");
}

// A source line holding '\n' shows as so many lines: the caret, the mouse
// and the scrolling go by the lines shown.
TEST_F(Viewer, ALineWithBreaksShowsAsSeveralLines) {
    class Blocks : public controls::TextLines {
      public:
        qsizetype count() const override { return 60; }
        QString line(qsizetype i) const override {
            return i % 10 == 5 ? QStringLiteral("ab%1\ncdefg\nh").arg(i) : QStringLiteral("row %1").arg(i);
        }
        // Covers the widest row shown, not the longest source line: "row 59" has 6 characters,
        // while "ab55\ncdefg\nh" has 12 in all.
        qsizetype longest() const override { return 8; }
    };
    view.setLines(std::make_shared<Blocks>());
    const int h = view.lineHeight();
    EXPECT_EQ(view.pointOf({5, 0}).y(), view.pointOf({4, 0}).y() + h);
    // "ab5", "cdefg", "h": columns 0, 4 and 10 start them.
    EXPECT_EQ(view.pointOf({5, 4}).y(), view.pointOf({5, 0}).y() + h);
    EXPECT_EQ(view.pointOf({5, 4}).x(), view.pointOf({5, 0}).x());
    EXPECT_EQ(view.pointOf({5, 10}).y(), view.pointOf({5, 0}).y() + 2 * h);
    EXPECT_EQ(view.pointOf({6, 0}).y(), view.pointOf({5, 0}).y() + 3 * h);

    using K = Qt::Key;
    struct Case {
        const char* name;
        TextPos from;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        TextPos caret;
        const char* selected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    // Columns count through the whole source line, breaks included, while Up and Down keep the
    // column within a piece. From {4, 2}, down gives {5, 2} and then {5, 6}, which is 4 + 2. Going
    // on to "h", which is too short for column 2, ends at {5, 11}. End in the middle piece stops
    // at {5, 9}, before the break.
    const Case cases[] = {
        {"down into the pieces", {4, 2}, {{K::Key_Down, none}, {K::Key_Down, none}}, {5, 6}, ""},
        {"down to the last piece, its end", {5, 2}, {{K::Key_Down, none}, {K::Key_Down, none}}, {5, 11}, ""},
        {"down out of the block", {5, 10}, {{K::Key_Down, none}}, {6, 0}, ""},
        {"up from the next block", {6, 4}, {{K::Key_Up, none}}, {5, 11}, ""},
        {"up from a piece", {5, 6}, {{K::Key_Up, none}}, {5, 2}, ""},
        {"end of a piece", {5, 6}, {{K::Key_End, shift}}, {5, 9}, "efg"},
        {"home of a piece", {5, 7}, {{K::Key_Home, shift}}, {5, 4}, "cde"},
        {"right over a break", {5, 3}, {{K::Key_Right, shift}, {K::Key_Right, shift}}, {5, 5}, "\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the selection, so selectedText holds only what this case's keys selected.
        view.setCaret(c.from);
        keys(c.keys);
        EXPECT_EQ(view.caret(), c.caret) << view.caret().line << ":" << view.caret().column;
        EXPECT_EQ(view.selectedText(), QString::fromUtf8(c.selected));
    }

    // A click on a piece lands in it; the whole is the lines joined.
    view.setCaret({0, 0});
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at({5, 7}));
    EXPECT_EQ(view.caret(), (TextPos{5, 7}));
    // The breaks inside a line and those between lines look alike in the joined text.
    EXPECT_TRUE(view.text().contains("row 4\nab5\ncdefg\nh\nrow 6"));

    // The end in view: the last block's last piece on the last row.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    const QPoint end = view.pointOf({59, 0});
    EXPECT_LE(end.y() + h, view.viewport()->height());
    // Less than two rows may stay free below the last line. With h = 15 and a viewport 200 high,
    // its top lies above 155 and at most at 185, so the scrolling neither stops short nor runs
    // past the end.
    EXPECT_GT(end.y() + 2 * h, view.viewport()->height() - h);
    EXPECT_EQ(view.posAt(end + QPoint(2, 2)), (TextPos{59, 0}));
    ctltest::saveShot(view.grab(), QStringLiteral("text-view-pieces.png"));
}
