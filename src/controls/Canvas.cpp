/*
 * Paints the backdrop first and the hook's drawing over it, and follows the mouse from a press the
 * hook accepts until its release.
 */
#include "controls/Canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::setPaintHook(PaintHook hook) {
    paintHook_ = std::move(hook);
    update();
}

void Canvas::setBackdrop(const QPixmap& picture) {
    backdrop_ = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    if (!backdrop_.isNull()) g.drawPixmap(0, 0, backdrop_);
    if (paintHook_) paintHook_(g);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // With no hook, or when it returns false, the press is left to the parent widget and no drag
    // starts.
    tracking_ = mouseDownHook_ && mouseDownHook_(p.x(), p.y());
    event->setAccepted(tracking_);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) return;
    const QPoint p = event->position().toPoint();
    emit mouseDrag(p.x(), p.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_) return;
    // Cleared before the signal, so slots run with the drag already over.
    tracking_ = false;
    const QPoint p = event->position().toPoint();
    emit mouseUp(p.x(), p.y());
}

} // namespace controls
