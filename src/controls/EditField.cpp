#include "controls/EditField.h"

namespace controls {

EditField::EditField(QWidget* parent) : QLineEdit(parent) {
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
