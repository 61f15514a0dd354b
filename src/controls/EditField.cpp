#include "controls/EditField.h"

namespace controls {

EditField::EditField(QWidget* parent) : QLineEdit(parent) {
    // No silent cut: a pasted text stays whole, and a save that cannot keep
    // it says so (a plain line edit drops all past 32,767 characters).
    setMaxLength(WholeText);
    connect(this, &QLineEdit::textChanged, this, &EditField::textChange);
}

void EditField::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void EditField::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab and Shift+Tab move to the next and previous control, as in every
    // other field: no notes field needs a tab character, and a keyboard user
    // must be able to leave the area.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TextArea::textChange);
}

void TextArea::setText(const QString& text) {
    // QPlainTextEdit reports a change even when the same text is set again.
    if (text == toPlainText()) return;
    setPlainText(text);
}

void TextArea::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

} // namespace controls
