/*
 * Builds the default folder path from the user's documents location and rewrites colon-separated
 * stored paths as POSIX ones, by text alone.
 */
#include "prefs/ops/Folders.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace prefs {

QString defaultKSPath() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) return {};
    QString path = QDir(docs).filePath(QStringLiteral("KS"));
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

QString posixFolderPath(const QString& stored) {
    if (stored.isEmpty() || stored.startsWith(u'/') || !stored.contains(u':') || stored.contains(u'\\'))
        return stored;
    // "Disk:Work:KS:" splits into four parts, the last empty, so the join gives "/Work/KS/" with
    // its closing slash.
    QStringList parts = stored.split(u':');
    parts.removeFirst(); // the volume
    return QLatin1Char('/') + parts.join(u'/');
}

} // namespace prefs
