#include "transactions/ops/KSFiles.h"

#include "core/Core.h"
#include "core/Paths.h"
#include "transactions/ops/Recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The number of gauges that refer to the name; -1 after a failure.
int gaugesWith(const QString& name, const QString& operation) {
    int n = -1;
    transactions::guarded(operation, [&] {
        trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select count(*) from artikel where kalib_schein = ?"),
                                        core().netdb, {name});
        n = c.integer(1);
        c.close();
        return true;
    });
    return n;
}

bool lies(const QString& folder, const QString& name) {
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name));
}

} // namespace

bool CheckForKSFileNotExists(const QString& name) {
    if (gaugesWith(name, QStringLiteral("checkforksfilenotexists")) != 0) return false;
    const QString folder = core().pref_kspath;
    return !lies(folder, name) && !lies(QDir(folder).filePath(QStringLiteral("ARCHIVE")), name);
}

bool InUseKS(const QString& name) {
    return gaugesWith(name, QStringLiteral("InUseKS")) > 0;
}

int ksUseCount(const QString& name, bool archived) {
    const QString sql = archived ? QStringLiteral("select count(*) from vorgang where kalib_schein = ?")
                                 : QStringLiteral("select count(*) from artikel where kalib_schein = ?");
    try {
        trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, {name});
        if (c.isNil()) return -1;
        const int n = c.integer(1);
        c.close();
        return n;
    } catch (const std::exception&) {
        return -1;
    }
}

QString certificatePath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (QFileInfo(path).absolutePath() != base) return QString();
    return path;
}

bool CopyKSFile(const QString& sourcePath, const QString& defaultFolder) {
    const QFileInfo source(sourcePath);
    const QString folder = core().pref_kspath;
    if (folder.isEmpty() || !source.isFile()) return false;
    if (!paths::makeFolderForUserAlone(folder)) return false;
    const QString copy = QDir(folder).filePath(source.fileName());
    // QFile::copy never overwrites: a file of that name makes it fail.
    if (!QFile::copy(source.absoluteFilePath(), copy)) return false;
    // A certificate names gauges and customers: the user's alone, unless the
    // user keeps certificates in a folder of their own choice that others share.
    const bool chosenAndShared = QDir(folder) != QDir(defaultFolder) && paths::sharedFolder(folder);
    if (!chosenAndShared) paths::forUserAlone(copy);
    return true;
}
