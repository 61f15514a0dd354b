/*
 * Finds the folders the program works in and narrows the rights of what it makes there; folders
 * that stood before keep their rights.
 */
#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace paths {

namespace {
// An empty text means no override. The static inside the function is built at its first use,
// whatever the order of start-up.
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString preferencesFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!dir.isEmpty() && !QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

void forUserAlone(const QString& file) {
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool makeFolderForUserAlone(const QString& folder) {
    if (folder.isEmpty()) return false;
    QStringList made;
    // The missing folders are listed before mkpath, since afterwards they look like the others:
    // with only /a there, /a/b/c lists /a/b/c and /a/b.
    for (QString f = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(f);) {
        made << f;
        const QString up = QFileInfo(f).absolutePath();
        // A root is its own parent, and the loop would not end there.
        if (up == f) break;
        f = up;
    }
    if (!QDir().mkpath(folder)) return false;
    for (const QString& f : made)
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool sharedFolder(const QString& folder) {
    const QFileDevice::Permissions p = QFileInfo(folder).permissions();
    return p &
           (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

QString programFolder() {
    const QString& o = programFolderOverride();
    return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

QString locationFolder(int location) {
    // A location other than 1 gives the preferences folder.
    return location == 1 ? programFolder() : preferencesFolder();
}

} // namespace paths
