/*
 * Tests the edit menu with its entries Cut, Copy and Paste on plain text, rich text and single
 * line fields. The menu is driven by triggering its actions or by calling textEditCommand
 * directly, and the results are read from the field and from the clipboard. The clipboard is
 * shared by all tests of the program, so each test puts there what it is going to paste.
 */
#include "controls/TextEditMenu.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using controls::TextEditCommand;

namespace {

void select(QPlainTextEdit& edit, int from, int to) {
    // textCursor returns a copy, so the change reaches the field only through setTextCursor. The
    // anchor ends up at from and the caret at to.
    QTextCursor c = edit.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

void caretAt(QPlainTextEdit& edit, int at) {
    QTextCursor c = edit.textCursor();
    // Moving without KeepAnchor also drops the selection.
    c.setPosition(at);
    edit.setTextCursor(c);
}

QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

TEST(TextEditMenu, EntriesInBothLanguages) {
    EXPECT_EQ(controls::textEditMenuItems(0),
              (QStringList{"Ausschneiden", "Kopieren", QString::fromUtf8("Einfügen")}));
    EXPECT_EQ(controls::textEditMenuItems(1), (QStringList{"Cut", "Copy", "Paste"}));
    TextEditCommand c;
    ASSERT_TRUE(controls::textEditCommandFor(QString::fromUtf8("Einfügen"), 0, &c));
    EXPECT_EQ(c, TextEditCommand::Paste);
    // A text is recognised only in the language asked for: 0 is German and 1 is English.
    EXPECT_FALSE(controls::textEditCommandFor("Paste", 0, &c));
}

TEST(TextEditMenu, CommandsActOnTheSelectionOrTheWholeText) {
    QClipboard* clip = QGuiApplication::clipboard();
    QPlainTextEdit edit;
    QMenu* menu = controls::textEditMenu(&edit, 1);

    // Copy of a selection across a line break gives plain '\n' line ends.
    edit.setPlainText("one\ntwo three");
    // Positions 2 to 7 cover "e", the line break and "two". Qt's own selected text would hold a
    // paragraph separator for the break, which must not reach the clipboard.
    select(edit, 2, 7);
    entry(menu, "Copy")->trigger();
    EXPECT_EQ(clip->text(), "e\ntwo");
    EXPECT_EQ(edit.toPlainText(), "one\ntwo three");

    // Cut with nothing selected takes the whole text.
    caretAt(edit, 3);
    entry(menu, "Cut")->trigger();
    EXPECT_EQ(clip->text(), "one\ntwo three");
    EXPECT_EQ(edit.toPlainText(), "");

    // Paste inserts at the caret, or replaces the selection.
    edit.setPlainText("abcdef");
    clip->setText("XY");
    caretAt(edit, 2);
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(edit.toPlainText(), "abXYcdef");
    select(edit, 0, 2);
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(edit.toPlainText(), "XYXYcdef");

    // An empty clipboard changes nothing.
    clip->clear();
    // With everything selected, a paste that replaced the selection by nothing would empty the
    // field.
    select(edit, 0, 8);
    entry(menu, "Paste")->trigger();
    EXPECT_EQ(edit.toPlainText(), "XYXYcdef");
}

TEST(TextEditMenu, ReadOnlyFieldsCopyButNeverChange) {
    QClipboard* clip = QGuiApplication::clipboard();
    QTextEdit rich;
    rich.setPlainText("report");
    rich.setReadOnly(true);
    // Nothing is selected, so the whole text is copied; being read-only, the field keeps it.
    controls::textEditCommand(&rich, TextEditCommand::Cut);
    EXPECT_EQ(clip->text(), "report");
    EXPECT_EQ(rich.toPlainText(), "report");
    clip->setText("other");
    controls::textEditCommand(&rich, TextEditCommand::Paste);
    EXPECT_EQ(rich.toPlainText(), "report");
}

TEST(TextEditMenu, LineFields) {
    QClipboard* clip = QGuiApplication::clipboard();
    QLineEdit line("hello world");
    // Start and length: the five characters from position 6 are "world". The cut leaves the caret
    // at the end, where the paste then inserts.
    line.setSelection(6, 5);
    controls::textEditCommand(&line, TextEditCommand::Cut);
    EXPECT_EQ(clip->text(), "world");
    EXPECT_EQ(line.text(), "hello ");
    clip->setText("there");
    controls::textEditCommand(&line, TextEditCommand::Paste);
    EXPECT_EQ(line.text(), "hello there");
}

TEST(TextEditMenu, ContextualClickOpensTheMenuWithoutMovingTheCaret) {
    QPlainTextEdit edit;
    edit.resize(200, 100);
    edit.setPlainText("abc def");
    caretAt(edit, 2);
    QMenu* menu = controls::textEditMenu(&edit, 0);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const QPoint click(150, 10);
    const QPoint global = edit.viewport()->mapToGlobal(click);
    // The event is sent straight to the viewport with a position in its coordinates, far to the
    // right of the caret, so a caret that followed the click would show.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, click, global);
    QCoreApplication::sendEvent(edit.viewport(), &ev);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    EXPECT_EQ(edit.textCursor().position(), 2);
    // The menu opens at the click, not offset by the field's frame.
    EXPECT_EQ(menu->pos(), global);
    menu->hide();
}
