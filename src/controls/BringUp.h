#pragma once

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace controls {

// Shows a window without waiting for it; one already open comes to the front.
inline void bringUp(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

// Puts a window that has not been shown yet over the window it comes from,
// wholly on that window's screen (without one, in the middle of the main
// screen), so that no part of it opens off the screen.
inline void placeNear(QWidget* w, const QWidget* from) {
    if (from == w || (from && !from->isVisible())) from = nullptr;
    const QScreen* screen = from ? from->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame is not known before the window shows: leave it room.
    const QMargins frame(4, 28, 4, 4);
    QRect outer(QPoint(0, 0), w->size().grownBy(frame));
    outer.moveCenter(from ? from->frameGeometry().center() : area.center());
    outer.moveLeft(
        std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    outer.moveTop(
        std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    w->move(outer.topLeft());
}

// bringUp for a window opened by a command: the first showing places it near
// the active window, which the command came from.
inline void bringUpNear(QWidget* w) {
    if (!w->isVisible()) placeNear(w, QApplication::activeWindow());
    bringUp(w);
}

} // namespace controls
