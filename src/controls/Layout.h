#pragma once

#include <QWidget>

namespace controls {

// Puts a control on a page at a fixed place.
template <class W> W* place(QWidget* page, W* widget, int left, int top, int width, int height) {
    widget->setParent(page);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The layouts give text sizes in points that are shown one pixel each.
inline void setPixelFont(QWidget* w, int pixels) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

} // namespace controls
