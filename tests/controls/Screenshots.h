#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>

namespace ctltest {

// Keeps a picture of a control for a person to look at, when TARVELO_SHOTS names a folder.
inline void saveShot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("TARVELO_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name));
}

inline void saveShot(const QPixmap& pixmap, const QString& name) {
    saveShot(pixmap.toImage(), name);
}

// The whole screen with the window manager's frames, when TARVELO_SHOTS names
// a folder: a moment is left for the frames to be drawn.
inline void saveScreenShot(const QString& name, const QRect& part = QRect()) {
    if (qEnvironmentVariable("TARVELO_SHOTS").isEmpty()) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (QScreen* s = QGuiApplication::primaryScreen())
        saveShot(part.isNull() ? s->grabWindow(0)
                               : s->grabWindow(0, part.x(), part.y(), part.width(), part.height()),
                 name);
}

} // namespace ctltest
