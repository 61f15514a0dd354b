#pragma once

#include <QWidget>

namespace controls {

// Shows a window without waiting for it; one already open comes to the front.
inline void bringUp(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace controls
