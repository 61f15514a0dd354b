/*
 * Drives the controls through their own calls and through simulated clicks and keys, then reads
 * back their state and the signals that QSignalSpy has counted. The common rule under test is that
 * a signal stands for a real change: a spy is attached before the calls it watches, and a repeated
 * or refused value must leave its count alone. Pixels are checked by grabbing the widget into an
 * image. The text fitting tests measure text with QFontMetrics themselves, so their sample texts
 * suit the font of the machine they run on. Tests that need keyboard focus show a window and make
 * it active first.
 */
#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/Layout.h"
#include "controls/PopupMenu.h"
#include "controls/Progress.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls;

// The change count is a running total over the whole test: 0 after adding rows, 3 after the
// choices by index, tag and text, still 3 after removing another row, 4 after clearing. A call put
// in between shifts the later numbers.
TEST(PopupMenu, RowsTagsAndListIndexWithChangeAlsoFromCode) {
    PopupMenu pm;
    QSignalSpy change(&pm, &PopupMenu::change);
    pm.addRow("");
    pm.addRow("Messschieber", 7);
    pm.addRow("Lehre");
    pm.setRowTag(2, 9);
    EXPECT_EQ(pm.listIndex(), -1) << "adding rows chooses none";
    EXPECT_EQ(pm.text(), "");
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(pm.listCount(), 3);
    EXPECT_EQ(pm.list(1), "Messschieber");
    EXPECT_EQ(pm.rowTag(1).toInt(), 7);
    EXPECT_EQ(pm.rowTag(2).toInt(), 9);
    // A row added without a tag gives an invalid value, which tells it apart from a row whose tag
    // is 0.
    EXPECT_FALSE(pm.rowTag(0).isValid());

    pm.setListIndex(1);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(pm.text(), "Messschieber");
    pm.setListIndex(1);
    EXPECT_EQ(change.count(), 1) << "the same row again is no change";
    EXPECT_TRUE(pm.setListIndexByTag(9));
    EXPECT_EQ(pm.listIndex(), 2);
    // A tag that no row carries is reported by the return value and leaves the choice where it
    // was, here on row 2.
    EXPECT_FALSE(pm.setListIndexByTag(1234));
    EXPECT_EQ(pm.listIndex(), 2);
    EXPECT_TRUE(pm.setText("Messschieber"));
    EXPECT_EQ(pm.listIndex(), 1);
    EXPECT_FALSE(pm.setText("nothing"));
    // The three changes are index 1, tag 9 (row 2) and the text of row 1. The repeated index and
    // the two failed lookups added nothing.
    EXPECT_EQ(change.count(), 3);

    // "Messschieber" moves from index 1 to 0. The number changes but the chosen row does not, so
    // no change is sent.
    pm.removeRow(0);
    EXPECT_EQ(pm.listIndex(), 0) << "the chosen row moved up but stays chosen";
    EXPECT_EQ(change.count(), 3);
    pm.deleteAllRows();
    EXPECT_EQ(pm.listIndex(), -1);
    EXPECT_EQ(pm.listCount(), 0);
    // Losing the chosen row does count as a change, unlike its move up before.
    EXPECT_EQ(change.count(), 4);
}

// Each value is set twice in a row, so a control that signals on each call instead of on each
// change gives a count that is too high.
TEST(TextControls, ChangesFromCodeFireTheirEvents) {
    EditField ef;
    QSignalSpy efChange(&ef, &EditField::textChange);
    ef.setText("abc");
    ef.setText("abc");
    EXPECT_EQ(efChange.count(), 1);
    EXPECT_EQ(ef.text(), "abc");

    TextArea ta;
    QSignalSpy taChange(&ta, &TextArea::textChange);
    ta.setText("line1\nline2");
    ta.setText("line1\nline2");
    EXPECT_EQ(taChange.count(), 1);
    EXPECT_EQ(ta.text(), "line1\nline2");

    CheckBox cb("Aktiv");
    QSignalSpy cbAction(&cb, &CheckBox::action);
    cb.setValue(true);
    cb.setValue(true);
    cb.setValue(false);
    // Of the three calls the first (false to true) and the last (true to false) change the value;
    // the middle one is silent.
    EXPECT_EQ(cbAction.count(), 2);
    EXPECT_FALSE(cb.value());

    StaticText st("x");
    st.setTextColor(QColor(255, 0, 0));
    st.setBold(true);
    EXPECT_EQ(st.textColor(), QColor(255, 0, 0));
    EXPECT_TRUE(st.bold());
}

// A keyboard user types notes, leaves the area with Tab and comes back with
// Shift+Tab; Return still starts a new line.
TEST(TextControls, TabLeavesATextAreaAndReturnStartsALine) {
    QWidget window;
    auto* before = new EditField(&window);
    auto* notes = new TextArea(&window);
    auto* after = new EditField(&window);
    QWidget::setTabOrder(before, notes);
    QWidget::setTabOrder(notes, after);
    window.show();
    // A widget has the keyboard focus only while its window is active, so without this step and
    // the wait the hasFocus checks would fail for reasons unrelated to Tab.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    notes->setFocus();
    QTest::keyClicks(notes, "eins");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "zwei");
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Shift+Tab can reach a widget as Key_Backtab or as Key_Tab with the Shift modifier. One form
    // is sent here and the other below, and both must move back.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(notes->hasFocus());
    QTest::keyClick(notes, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    // Also shows that neither Tab nor Shift+Tab left a tab character in the notes.
    EXPECT_EQ(notes->text(), "eins\nzwei");
}

// Push leaves the value as it is, Toggle flips it, and Sticky turns it on and keeps it on. The
// action is sent once per click in all six cases, even where the value stays the same.
TEST(BevelButton, ClickBehaviourByButtonType) {
    struct Case {
        BevelButton::ButtonType type;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {BevelButton::ButtonType::Push, false, false},  {BevelButton::ButtonType::Push, true, true},
        {BevelButton::ButtonType::Toggle, false, true}, {BevelButton::ButtonType::Toggle, true, false},
        {BevelButton::ButtonType::Sticky, false, true}, {BevelButton::ButtonType::Sticky, true, true},
    };
    for (const Case& c : cases) {
        BevelButton b("JAN");
        b.setButtonType(c.type);
        // Attached before setValue, so that the silence of setValue is checked as well as the
        // click.
        QSignalSpy action(&b, &BevelButton::action);
        b.setValue(c.before);
        EXPECT_EQ(action.count(), 0) << "setting the value is no click";
        b.click();
        EXPECT_EQ(b.value(), c.after);
        EXPECT_EQ(action.count(), 1);
    }
    BevelButton b;
    // With this policy a click does not take the keyboard focus from the field the user is typing
    // in.
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
}

TEST(PushButton, ActionAndEscapeForTheCancelButton) {
    QWidget window;
    auto* cancel = new PushButton("Abbrechen", &window);
    auto* other = new PushButton("OK", &window);
    QSignalSpy cancelAction(cancel, &PushButton::action);
    QSignalSpy otherAction(other, &PushButton::action);
    cancel->setCancel(true);
    EXPECT_TRUE(cancel->isCancel());
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    other->setFocus();
    // The key goes to the other button, which has the focus, so Escape has to find its way to the
    // cancel button from elsewhere in the window.
    QTest::keyClick(other, Qt::Key_Escape);
    QTest::qWait(200); // animateClick ends after a short delay
    EXPECT_EQ(cancelAction.count(), 1);
    other->click();
    EXPECT_EQ(otherAction.count(), 1);
}

// The hook's return value decides about the rest of the click: false ends the matter at the press,
// true lets the release come out as mouseUp.
TEST(Canvas, PaintHookDrawsAndMouseDownDecidesAboutDragAndUp) {
    Canvas c;
    c.resize(40, 30);
    c.setPaintHook([](QPainter& g) { g.fillRect(10, 10, 5, 5, QColor(0, 200, 0)); });
    // grab() paints the widget without showing it, so this is where the paint hook runs. The green
    // square covers 10 to 14 in both directions, and (12, 12) is its middle.
    const QImage img = c.grab().toImage();
    EXPECT_EQ(img.pixelColor(12, 12), QColor(0, 200, 0));

    // Captured by reference, so the same hook can refuse the first click and accept the second.
    bool keep = false;
    int downs = 0;
    c.setMouseDownHook([&](int x, int y) {
        ++downs;
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 6);
        return keep;
    });
    QSignalSpy up(&c, &Canvas::mouseUp);
    c.show();
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(up.count(), 0);
    keep = true;
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(downs, 2);
}

// The first page becomes the current one as it is added, without a signal, so a window can build
// its pages before anyone reacts to them.
TEST(TabPanel, ValueChangesFireChangeButAddingPagesDoesNot) {
    TabPanel tp;
    QSignalSpy change(&tp, &TabPanel::change);
    QWidget* p0 = tp.addPage("Listenansicht");
    tp.addPage("Editieren");
    EXPECT_EQ(tp.value(), 0);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(tp.page(0), p0);
    tp.setValue(1);
    EXPECT_EQ(change.count(), 1);
    tp.setValue(1);
    // Two pages have the indexes 0 and 1; 7 is ignored without a signal, as is the repeated 1
    // before it.
    tp.setValue(7);
    EXPECT_EQ(change.count(), 1);
    tp.setCaption(1, "Edit");
    EXPECT_EQ(tp.caption(1), "Edit");
    EXPECT_EQ(tp.pageCount(), 2);
}

TEST(ProgressWindow, FixedTitleBarOrWheel) {
    ProgressWindow w("Bitte warten");
    w.setMessage("Lade...");
    w.setMaximum(10);
    w.setValue(4);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "Bitte warten");
    EXPECT_EQ(w.message(), "Lade...");
    EXPECT_EQ(w.value(), 4);
    EXPECT_FALSE(w.showsWheel());
    EXPECT_TRUE(w.bar()->isVisible());
    // A maximum of 0 means that the length of the work is unknown. The switch from bar to wheel
    // must also work while the window is open.
    w.setMaximum(0);
    EXPECT_TRUE(w.showsWheel());
    EXPECT_TRUE(w.wheel()->isVisible());
    EXPECT_FALSE(w.bar()->isVisible());
    const int before = w.wheel()->step();
    QTest::qWait(250);
    EXPECT_NE(w.wheel()->step(), before) << "the wheel turns while shown";

    ProgressBar bar;
    int clicks = 0;
    // The comma expression counts the click and then returns true.
    bar.setMouseDownHook([&](int, int) { return ++clicks, true; });
    bar.show();
    QTest::mouseClick(&bar, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A wrapped text in a box of fixed size shrinks to fit it, and one too long
// even then ends in "…" instead of being cut at the box's edge.
TEST(StaticTextFit, ALongTextShrinksIntoItsBoxAndNeverRunsPastIt) {
    StaticText label;
    label.setWordWrap(true);
    label.setTextSize(10);
    label.setFixedSize(314, 50);
    label.setFitToBox(true);
    // How tall a text wraps at a size, measured apart from the label.
    const auto height = [&](const QString& text, int points) {
        // Starts from font(), the size that was asked for, and not from shownFont(), which may
        // already have been shrunk. The 10000 high rectangle leaves the height free, so the result
        // is what the wrapped text needs at a width of 314.
        QFont f = label.font();
        f.setPointSize(points);
        return QFontMetrics(f).boundingRect(QRect(0, 0, 314, 10000), Qt::TextWordWrap, text).height();
    };
    const QString cause = QString::fromUtf8("Der Prüfentscheid „bestanden“ hat keine Ubersetzung. ");
    QString longer = cause;
    // Adds whole sentences until the text is too tall for the box at 10 points, whatever font is
    // installed.
    while (height(longer, 10) <= 50)
        longer += cause;

    label.setText(QStringLiteral("Kein Hersteller."));
    EXPECT_EQ(label.shownFont().pointSize(), 10);
    EXPECT_TRUE(label.showsAll());

    label.setText(longer);
    EXPECT_LT(label.shownFont().pointSize(), 10) << "cut at the box's edge";
    EXPECT_FALSE(label.grab().isNull());

    label.setText(cause.repeated(40));
    // Shrinking from 10 points stops at 7. Forty sentences do not fit even then, so showsAll()
    // turns false, and grab() below runs the painting of the shortened text.
    EXPECT_EQ(label.shownFont().pointSize(), 7);
    EXPECT_FALSE(label.showsAll());
    EXPECT_FALSE(label.grab().isNull());
}

// The same box with its size set in pixels, as the windows set their
// labels' sizes: the text shrinks in pixels and shows whole.
TEST(StaticTextFit, ATextInAPixelSizedFontShrinksIntoItsBoxToo) {
    StaticText label;
    label.setWordWrap(true);
    // A font sized in pixels reports -1 as its point size, so fitting has to work on the pixel
    // size here.
    setPixelFont(&label, 10);
    label.setFixedSize(314, 50);
    label.setFitToBox(true);
    const auto height = [&](const QString& text, int pixels) {
        QFont f = label.font();
        f.setPixelSize(pixels);
        return QFontMetrics(f).boundingRect(QRect(0, 0, 314, 10000), Qt::TextWordWrap, text).height();
    };
    const QString cause = QString::fromUtf8("Der Prüfentscheid „bestanden“ hat keine Ubersetzung. ");
    // Word by word, to the first text that 10 pixels cannot hold.
    const QStringList words = cause.repeated(10).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString longer;
    // Single words keep the overshoot small: the text must miss the box at 10 pixels and still fit
    // at 9, which the two asserts below confirm before the label is tried.
    for (qsizetype n = 0; n < words.size() && height(longer, 10) <= 50; ++n)
        longer += words[n] + QLatin1Char(' ');
    ASSERT_GT(height(longer, 10), 50);
    ASSERT_LE(height(longer, 9), 50) << "no smaller size would hold it";

    label.setText(longer);
    EXPECT_LT(label.shownFont().pixelSize(), 10) << "cut at the box's edge";
    // Together with the check above this leaves exactly 9, which is also where shrinking from 10
    // pixels stops for the far longer text below.
    EXPECT_GE(label.shownFont().pixelSize(), 9);
    EXPECT_TRUE(label.showsAll());

    label.setText(cause.repeated(40));
    EXPECT_EQ(label.shownFont().pixelSize(), 9);
    EXPECT_FALSE(label.showsAll());
}
