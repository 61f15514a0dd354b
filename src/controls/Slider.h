#pragma once

#include <QSlider>

namespace controls {

// A horizontal slider. valueChanged() fires on every setValue, also when code
// sets the value it already holds. A value outside the range is taken as the
// nearest end, so value() is always within minimum() and maximum().
class Slider : public QSlider {
    Q_OBJECT
  public:
    explicit Slider(QWidget* parent = nullptr);
    int value() const { return QSlider::value(); }
    void setValue(int value);
  signals:
    void valueChange();

  private:
    int muted_ = 0;
};

} // namespace controls
