/*
 * Keeps one random token per preferences folder: the stored one is read back when usable,
 * otherwise a fresh UUID is written in its place. LoadStationKey hands it to core() and does
 * nothing when a key is already set there.
 */
#include "core/StationKey.h"

#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace station {

QString loadOrCreateKey() {
    const QString path = QDir(paths::preferencesFolder()).filePath(QString::fromLatin1(KeyFileName));
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QString key = QString::fromUtf8(in.readAll()).trimmed();
        // A key is a plain token; anything else (damaged file) is replaced.
        if (!key.isEmpty() && key.size() <= 64) return key;
    }
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(key.toUtf8());
        // A failed write is only logged. The new key still serves this run, and the next start,
        // finding no usable file, makes another.
        if (!out.commit()) logLine(QStringLiteral("LoadStationKey: cannot write %1").arg(path));
    } else {
        logLine(QStringLiteral("LoadStationKey: cannot write %1").arg(path));
    }
    return key;
}

} // namespace station

void LoadStationKey() {
    if (core().stationkey.isEmpty()) core().stationkey = station::loadOrCreateKey();
}
