#include "controls/TextEditMenu.h"

#include "controls/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace controls {

QStringList textEditMenuItems(int sprachversion) {
    return sprachversion == 0 ? QStringList{QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                                            QString::fromUtf8("Einfügen")}
                              : QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste")};
}

bool textEditCommandFor(const QString& item, int sprachversion, TextEditCommand* out) {
    const int at = textEditMenuItems(sprachversion).indexOf(item);
    if (at < 0) return false;
    *out = static_cast<TextEditCommand>(at);
    return true;
}

QMenu* textEditMenu(QWidget* field, int sprachversion) {
    auto* menu = new QMenu(field);
    const QStringList items = textEditMenuItems(sprachversion);
    for (int i = 0; i < items.size(); ++i) {
        QAction* action = menu->addAction(items[i]);
        QObject::connect(action, &QAction::triggered, field,
                         [field, i] { textEditCommand(field, static_cast<TextEditCommand>(i)); });
    }
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, menu,
                     [field, menu](const QPoint& at) { menu->popup(field->mapToGlobal(at)); });
    return menu;
}

namespace {

// QTextDocument hands selections over with U+2029 between paragraphs.
QString plainLines(QString text) {
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    return text;
}

// The selection, or the whole text when nothing is selected; the cursor is
// left selecting what was taken so that Cut can remove exactly that.
QString takeFrom(QTextCursor& cursor) {
    if (!cursor.hasSelection()) cursor.select(QTextCursor::Document);
    return cursor.selectedText();
}

template <class Edit> void onDocument(Edit* edit, TextEditCommand command) {
    QTextCursor cursor = edit->textCursor();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (command == TextEditCommand::Paste) {
        const QString text = clipboard->text();
        if (text.isEmpty() || edit->isReadOnly()) return;
        cursor.insertText(text);
        edit->setTextCursor(cursor);
        return;
    }
    const QString taken = takeFrom(cursor);
    if (taken.isEmpty()) return;
    clipboard->setText(plainLines(taken));
    if (command == TextEditCommand::Cut && !edit->isReadOnly()) {
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    }
}

void onView(TextView* view, TextEditCommand command) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (command == TextEditCommand::Paste) {
        const QString text = clipboard->text();
        if (text.isEmpty() || view->isReadOnly()) return;
        view->replaceSelection(text);
        return;
    }
    // The whole text when nothing is selected, as for the other fields; Copy
    // leaves the caret alone.
    const bool all = !view->hasSelection();
    const QString taken = all ? view->text() : view->selectedText();
    if (taken.isEmpty()) return;
    clipboard->setText(plainLines(taken));
    if (command != TextEditCommand::Cut || view->isReadOnly()) return;
    if (all) view->selectAll();
    view->replaceSelection(QString());
}

void onLine(QLineEdit* edit, TextEditCommand command) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (command == TextEditCommand::Paste) {
        const QString text = clipboard->text();
        if (text.isEmpty() || edit->isReadOnly()) return;
        edit->insert(text);
        return;
    }
    if (!edit->hasSelectedText()) edit->selectAll();
    const QString taken = edit->selectedText();
    if (taken.isEmpty()) return;
    clipboard->setText(taken);
    if (command == TextEditCommand::Cut && !edit->isReadOnly()) edit->del();
}

} // namespace

void textEditCommand(QWidget* field, TextEditCommand command) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        onDocument(plain, command);
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        onDocument(rich, command);
    else if (auto* view = qobject_cast<TextView*>(field))
        onView(view, command);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        onLine(line, command);
}

} // namespace controls
