#pragma once

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace controls {

enum class FrameFont { Inherited, Pixels, Points };

// Where the frame puts the window: left to the window system, centred by its
// half size, or by its rectangle's centre (one pixel up and left of the
// former on an even size, as some windows have always stood).
enum class FrameCentring { None, HalfSize, RectCentre };

struct FrameOptions {
    int width = 0;
    int height = 0;
    bool closeBox = true;
    bool modal = true;
    bool sheet = false;
    FrameFont font = FrameFont::Inherited;
    int fontSize = 12;
    FrameCentring centring = FrameCentring::None;
};

inline void centreOnScreen(QWidget* w, FrameCentring centring) {
    if (centring == FrameCentring::None) return;
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QPoint half =
        centring == FrameCentring::HalfSize ? QPoint(w->width() / 2, w->height() / 2) : w->rect().center();
    w->move(s->availableGeometry().center() - half);
}

// The frame of a fixed-size dialog: deleted on close, a title bar without
// minimise or maximise, optionally application modal, one text size for the
// controls to inherit.
inline void frameDialog(QDialog* d, const QString& title, const FrameOptions& o) {
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(title);
    Qt::WindowFlags flags =
        (o.sheet ? Qt::Sheet : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (o.closeBox) flags |= Qt::WindowCloseButtonHint;
    d->setWindowFlags(flags);
    if (o.modal) d->setWindowModality(Qt::ApplicationModal);
    d->setFixedSize(o.width, o.height);
    if (o.font != FrameFont::Inherited) {
        QFont f = d->font();
        if (o.font == FrameFont::Pixels)
            f.setPixelSize(o.fontSize);
        else
            f.setPointSize(o.fontSize);
        d->setFont(f);
    }
    centreOnScreen(d, o.centring);
}

// For dialogs that no button answers with Escape: true when the key was
// Escape and is now taken.
inline bool swallowEscape(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    event->accept();
    return true;
}

} // namespace controls
