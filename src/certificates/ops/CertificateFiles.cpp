/*
 * Finds, archives and trashes certificate files below the folder in pref_kspath, and answers
 * questions about their names in the database. Names become paths through certificatePath, and an
 * empty result means the name would lead out of its folder, so nothing is touched. There are two
 * ways into ARCHIVE: copyksfiletoarchivefolder copies, compares and then trashes the source, while
 * ksfiles::moveToArchive renames it. The ksfiles functions show no messages and return an Outcome
 * for the window to word; the others report problems themselves.
 */
#include "certificates/ops/CertificateFiles.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/NilObject.h"
#include "transactions/ops/KSFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>
#include <utility>
#include <vector>

namespace {

QString archiveFolder(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("ARCHIVE"));
}

// exists() follows a link, so it is false for one whose target is gone. The second test still
// counts such a link as an entry that occupies the name.
bool entryExists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Moves an entry to a place where nothing lies yet; rename never replaces a
// file there, and a folder is tested first.
bool moveEntry(const QString& from, const QString& to) {
    if (entryExists(to)) return false;
    // A link to a folder also passes isDir, so it is sorted out here and renamed as a link below.
    if (QFileInfo(from).isDir() && !QFileInfo(from).isSymLink()) return QDir().rename(from, to);
    return QFile::rename(from, to);
}

// Qt trashes into the working folder when the user's data folder is missing;
// the trash belongs there, so the folder is made first.
bool toTrash(const QString& path) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return QFile::moveToTrash(path);
}

// Sizes are compared first, then the contents in pieces of 65536 bytes: a file of 150000 bytes
// takes three rounds, the last with 18928. A file that cannot be opened counts as different, so
// its copy is not accepted.
bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
    }
    return true;
}

void notArchived(const QString& name, bool clash) {
    const bool de = core().sprachversion == 0;
    const QString text =
        clash
            ? (de ? QStringLiteral("Der Kalibrierschein ") + name +
                        QStringLiteral(
                            " liegt bereits im Ordner ARCHIVE; er bleibt im Kalibrierscheinordner.")
                  : QStringLiteral("The certificate ") + name +
                        QStringLiteral(
                            " is already in the folder ARCHIVE; it stays in the certificate folder."))
            : (de ? QStringLiteral("Der Kalibrierschein ") + name +
                        QStringLiteral(" konnte nicht archiviert werden; er bleibt im Kalibrierscheinordner.")
                  : QStringLiteral("The certificate ") + name +
                        QStringLiteral(" couldn't be archived; it stays in the certificate folder."));
    showStop(de ? QStringLiteral("Kalibrierschein") : QStringLiteral("Certificate"), text);
}

} // namespace

// Returns an empty string on every path; the outcome shows in the files, a message or the log. A
// gauge without a certificate name, a missing folder or a missing file ends it silently.
QString copyksfiletoarchivefolder(int artikelId) {
    QString name;
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select kalib_schein from artikel where artikel_id=?"), core().netdb, {artikelId});
        name = c.eof() ? QString() : c.text(1);
        c.close();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CopyKSFiletoArchiveFolder"));
        return QString();
    }
    if (name.isEmpty()) return QString();
    const QString folder = core().pref_kspath;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return QString();
    const QString source = certificatePath(folder, name);
    if (source.isEmpty()) {
        logLine(QStringLiteral("the certificate name %1 leaves its folder; no file was archived").arg(name));
        return QString();
    }
    if (!QFileInfo(source).isFile()) return QString();
    const QString archive = archiveFolder(folder);
    const QString copy = certificatePath(archive, name);
    // An archived file is not overwritten. The test also matters for the clean-up below, which may
    // delete what lies at this path only because nothing lay there before.
    if (entryExists(copy)) {
        notArchived(name, true);
        return QString();
    }
    // Only a checked copy lets the source go.
    if (!paths::makeFolderForUserAlone(archive) || !QFile::copy(source, copy) || !sameBytes(source, copy)) {
        // Whatever file is here now came from this attempt, perhaps incomplete. Left behind, it
        // would make the next attempt stop as a clash.
        if (QFileInfo(copy).isFile()) QFile::remove(copy);
        notArchived(name, false);
        return QString();
    }
    // The archive copy is already complete, so a failed trashing is only logged and the file then
    // lies in both folders.
    if (!toTrash(source))
        logLine(
            QStringLiteral("the certificate %1 was archived but stays in the certificate folder").arg(name));
    return QString();
}

void Deleteksfile(const QString& name) {
    const QString folder = core().pref_kspath;
    if (name.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const QString path = certificatePath(folder, name);
    if (path.isEmpty() || !entryExists(path)) return;
    toTrash(path);
}

bool inuseksarchive(const QString& name) {
    const int n = ksUseCount(name, true);
    // A negative count means the query failed. The answer is then true, so an unknown state is
    // treated as in use.
    if (n < 0) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:InUseKSArchive"));
        return true;
    }
    return n != 0;
}

// Appends an extension to each certificate name that is not empty: with "1" the name K17 becomes
// K17.pdf, with any other value K17.ll.
void UpdateKalibscheinName(const QString& ksextension) {
    const QString extension =
        ksextension == QLatin1String("1") ? QStringLiteral(".pdf") : QStringLiteral(".ll");
    // All rows are collected and the cursor closed before the first update, so the query does not
    // run over a table that is being changed.
    std::vector<std::pair<int, QString>> gauges;
    try {
        trvdb::Cursor c = core().SQLSELEKT(
            QStringLiteral("select artikel_id, kalib_schein from artikel where kalib_schein <>''"),
            core().netdb);
        for (; !c.eof(); c.moveNext())
            gauges.emplace_back(c.integer(1), c.text(2));
        c.close();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:UpdateKalibscheinName"));
        return;
    }
    for (const auto& [id, name] : gauges)
        if (!core().SQLEXE(core().netdb,
                           QStringLiteral("update artikel set kalib_schein=? where artikel_id=?"), 1,
                           {name + extension, id}))
            return;
}

namespace ksfiles {

// Tests the folder, then the name, then the file, and reports the first that fails. A missing
// ARCHIVE counts as NoFolder as well. The path is written only on Done.
Outcome locate(const QString& name, bool archived, QString* path) {
    const QString root = core().pref_kspath;
    if (root.isEmpty() || !QFileInfo(root).isDir()) return Outcome::NoFolder;
    const QString folder = archived ? archiveFolder(root) : root;
    if (!QFileInfo(folder).isDir()) return Outcome::NoFolder;
    const QString p = certificatePath(folder, name);
    if (p.isEmpty()) return Outcome::BadName;
    if (!entryExists(p)) return Outcome::NoFile;
    if (path) *path = p;
    return Outcome::Done;
}

Outcome moveToArchive(const QString& name) {
    QString source;
    const Outcome found = locate(name, false, &source);
    if (found != Outcome::Done) return found;
    const QString archive = archiveFolder(core().pref_kspath);
    const QString target = certificatePath(archive, name);
    // moveEntry refuses an occupied target too, but would report it only as a failure; testing
    // here gives the clash its own outcome.
    if (entryExists(target)) return Outcome::Clash;
    // The archive folder is made only now, so a name that was not found does not leave an empty
    // ARCHIVE behind.
    if (!paths::makeFolderForUserAlone(archive) || !moveEntry(source, target)) return Outcome::Failed;
    return Outcome::Done;
}

Outcome trashArchived(const QString& name) {
    QString path;
    const Outcome found = locate(name, true, &path);
    if (found != Outcome::Done) return found;
    return toTrash(path) ? Outcome::Done : Outcome::Failed;
}

} // namespace ksfiles
