#pragma once

#include <QPushButton>
#include <QToolButton>

class QShortcut;

namespace controls {

// A bevel button: caption and/or icon, no keyboard focus. Its value is whether it
// is shown pressed. A click fires action(); setting the value in code does not.
class BevelButton : public QToolButton {
    Q_OBJECT
  public:
    // Push: a click does not change the value. Toggle: a click flips it.
    // Sticky: a click sets it (the button latches pressed).
    enum class ButtonType { Push, Toggle, Sticky };

    explicit BevelButton(QWidget* parent = nullptr);
    explicit BevelButton(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type) { type_ = type; }
    bool value() const { return isChecked(); }
    void setValue(bool pressed) { setChecked(pressed); }
    void setTextSize(int points);

  signals:
    void action();

  protected:
    void nextCheckState() override;

  private:
    ButtonType type_ = ButtonType::Push;
};

// A push button. A click fires action(). The cancel button is pressed by Escape,
// the default button by Return (in a dialog).
class PushButton : public QPushButton {
    Q_OBJECT
  public:
    explicit PushButton(QWidget* parent = nullptr);
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool isCancel() const { return cancel_ != nullptr; }
    void setCancel(bool on);
    void setTextSize(int points);

  signals:
    void action();

  private:
    QShortcut* cancel_ = nullptr;
};

} // namespace controls
