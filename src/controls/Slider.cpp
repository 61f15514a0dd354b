/*
 * setValue() mutes the connected signal and sends valueChange() itself, so a call sends it once
 * even for an unchanged value; a drag reports through the connection.
 */
#include "controls/Slider.h"

#include <algorithm>

namespace controls {

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!muted_) emit valueChange();
    });
}

void Slider::setValue(int value) {
    ++muted_;
    QSlider::setValue(std::clamp(value, minimum(), maximum()));
    --muted_;
    emit valueChange();
}

} // namespace controls
