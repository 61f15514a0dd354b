#pragma once

#include <QDir>
#include <QImage>
#include <QPixmap>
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

} // namespace ctltest
