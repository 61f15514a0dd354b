/*
 * Works out which folder a file belongs in: the preferences folder comes from Qt's config location
 * and is created on request, the program folder is the executable's own unless an override is set.
 */
#include "app/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace paths {

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString preferencesFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return dir;
}

QString programFolder() {
    const QString& o = programFolderOverride();
    return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

// An empty folder lifts the override again.
void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

QString locationFolder(int location) {
    return location == 1 ? programFolder() : preferencesFolder();
}

} // namespace paths
