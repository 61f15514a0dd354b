#pragma once

#include <QCheckBox>

namespace controls {

// A check box. action() fires on every change of its value, also when code sets it.
class CheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit CheckBox(QWidget* parent = nullptr);
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }
    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

  signals:
    void action();
};

} // namespace controls
