#include "controls/TextEditMenu.h"

#include "controls/TextView.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace controls {

QStringList textEditMenuItems(int sprachversion) {
    return sprachversion == 0
               ? QStringList{QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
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
    QObject::connect(field, &QWidget::customContextMenuRequested, menu, [field, menu](const QPoint& at) {
        // A scroll area reports the point in its viewport's terms.
        const auto* area = qobject_cast<QAbstractScrollArea*>(field);
        menu->popup((area ? area->viewport() : field)->mapToGlobal(at));
    });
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

// The menu's rules, the same for every kind of field: Paste puts the
// clipboard's text in place of the selection, and nothing when it is empty;
// Cut and Copy take the selection, or the whole text when nothing is
// selected. Each field below says how it inserts, takes and removes.
template <class Field> void apply(Field field, TextEditCommand command) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (command == TextEditCommand::Paste) {
        const QString text = clipboard->text();
        if (text.isEmpty() || field.readOnly()) return;
        field.insert(text);
        return;
    }
    const QString taken = field.take();
    if (taken.isEmpty()) return;
    clipboard->setText(Field::kLines ? plainLines(taken) : taken);
    if (command == TextEditCommand::Cut && !field.readOnly()) field.removeTaken();
}

template <class Edit> struct DocumentField {
    static constexpr bool kLines = true;
    Edit* edit;
    QTextCursor cursor = edit->textCursor();
    bool readOnly() const { return edit->isReadOnly(); }
    void insert(const QString& text) {
        cursor.insertText(text);
        edit->setTextCursor(cursor);
    }
    QString take() { return takeFrom(cursor); }
    void removeTaken() {
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    }
};

struct ViewField {
    static constexpr bool kLines = true;
    TextView* view;
    bool all = false;
    bool readOnly() const { return view->isReadOnly(); }
    void insert(const QString& text) { view->replaceSelection(text); }
    // Copy leaves the caret alone.
    QString take() {
        all = !view->hasSelection();
        return all ? view->text() : view->selectedText();
    }
    void removeTaken() {
        if (all) view->selectAll();
        view->replaceSelection(QString());
    }
};

struct LineField {
    static constexpr bool kLines = false;
    QLineEdit* edit;
    bool readOnly() const { return edit->isReadOnly(); }
    void insert(const QString& text) { edit->insert(text); }
    QString take() {
        if (!edit->hasSelectedText()) edit->selectAll();
        return edit->selectedText();
    }
    void removeTaken() { edit->del(); }
};

} // namespace

void textEditCommand(QWidget* field, TextEditCommand command) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        apply(DocumentField<QPlainTextEdit>{plain}, command);
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        apply(DocumentField<QTextEdit>{rich}, command);
    else if (auto* view = qobject_cast<TextView*>(field))
        apply(ViewField{view}, command);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        apply(LineField{line}, command);
}

} // namespace controls
