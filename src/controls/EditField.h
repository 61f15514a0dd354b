#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

namespace controls {

// A one-line field's length limit where the text must stay whole: a plain
// QLineEdit cuts typed, pasted and set texts at 32,767 characters.
inline constexpr int WholeText = 1 << 30;

// A one-line text field. textChange() fires on every change of the text, also
// when code sets it.
class EditField : public QLineEdit {
    Q_OBJECT
  public:
    explicit EditField(QWidget* parent = nullptr);

    // text() and setText() are QLineEdit's.
    bool readOnly() const { return isReadOnly(); }
    void setReadOnly(bool on) { QLineEdit::setReadOnly(on); }
    void setTextSize(int points);
    void setTextColor(const QColor& color);
    void setLimitText(int length) { setMaxLength(length > 0 ? length : 32767); }
    void setPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

  signals:
    void textChange();
};

// A multi-line text area. textChange() fires on every change of the text, also
// when code sets it. Return starts a new line; Tab leaves the area.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TextArea(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    void setTextSize(int points);

  signals:
    void textChange();
};

} // namespace controls
