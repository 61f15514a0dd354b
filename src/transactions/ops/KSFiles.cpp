#include "transactions/ops/KSFiles.h"

#include "controls/Job.h"
#include "core/Core.h"
#include "core/Paths.h"
#include "db/NilObject.h"
#include "transactions/ops/Recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The number of gauges that refer to the name; -1 after a failure.
int gaugesWith(const QString& name, const QString& operation) {
    int n = -1;
    transactions::guarded(operation, [&] {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select count(*) from artikel where kalib_schein = ?"), core().netdb, {name});
        n = c.integer(1);
        c.close();
        return true;
    });
    return n;
}

// certificateKey for a back-end known already: folded on a server.
QString keyOf(const QString& name, bool folded) {
    if (!folded) return name;
    QString key = name.toCaseFolded();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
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

QList<int> ksInUse(const QStringList& names, bool archived) {
    // Few enough names per query for every back-end's limit of compound
    // selects; the database compares the names as the one-name test does.
    constexpr int PerQuery = 200;
    QList<int> used(names.size(), 0);
    for (qsizetype from = 0; from < names.size(); from += PerQuery) {
        const qsizetype to = std::min(names.size(), from + PerQuery);
        QString list;
        trvdb::Params params;
        for (qsizetype i = from; i < to; ++i) {
            list += (i == from ? QStringLiteral("select ? as k, ? as name")
                               : QStringLiteral(" union all select ?, ?"));
            params << int(i) << names[i];
        }
        const QString sql = QStringLiteral("select n.k from (%1) n where exists (select 1 from %2 x where "
                                           "x.kalib_schein = n.name)")
                                .arg(list, archived ? QStringLiteral("vorgang") : QStringLiteral("artikel"));
        try {
            trvdb::Cursor c = core().SQLSELEKTAway(sql, params);
            if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("in use"));
            for (; !c.eof(); c.moveNext()) {
                const int i = c.integer(1);
                if (i >= from && i < to) used[i] = 1;
            }
            c.close();
        } catch (const std::exception&) {
            for (qsizetype i = from; i < to; ++i)
                used[i] = -1;
        }
    }
    return used;
}

QString certificateKey(const QString& name) {
    const trvdb::Connection* c = core().connectionFor(core().netdb);
    return keyOf(name, c && c->kind() != trvdb::BackendKind::SqliteFile);
}

std::optional<QList<bool>> namedByGauges(const QStringList& names) {
    const trvdb::Connection* conn = core().connectionFor(core().netdb);
    const bool folded = conn && conn->kind() != trvdb::BackendKind::SqliteFile;
    try {
        // The set below keeps a repeated name once: a server's distinct over
        // a text column goes through a temporary table, four times slower.
        trvdb::Cursor c =
            core().SQLSELEKTAway(QStringLiteral("select kalib_schein from artikel where kalib_schein <> ''"));
        if (c.isNil()) return std::nullopt;
        QList<bool> named(names.size(), false);
        // A set of every gauge's name takes long to fill and to free: both
        // beside the loop, the rows too.
        controls::runBeside([&] {
            trvdb::Cursor rows = std::move(c);
            QSet<QString> keys;
            for (; !rows.eof(); rows.moveNext())
                keys.insert(keyOf(rows.text(1), folded));
            for (qsizetype i = 0; i < names.size(); ++i)
                named[i] = keys.contains(keyOf(names[i], folded));
        });
        return named;
    } catch (const std::exception&) {
        return std::nullopt;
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
