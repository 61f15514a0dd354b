#include "vendrix/list/StagedRows.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "prefs/ops/Folders.h"
#include "vendrix/app/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

namespace vendrix {

int outputstatus(int dataId) {
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select pm_id, status_id, extern, pruefkatalog_id, pmtyp_id from vendrixdaten"
                       " where data_id = ? and stationkey = ?"),
        core().netdb, {dataId, core().stationkey});
    if (cur.isNil()) {
        controls::msgBox(QStringLiteral("Error outputstatus.1: Nil cursor"));
        return 0;
    }
    // A row that is not there reads as one whose columns are still empty.
    const bool gauge = cur.integer(1) > 0;
    const bool external = cur.integer(2) == 5;
    const bool planned = cur.integer(3) == 1;
    const bool catalogue = cur.integer(4) > 0;
    const bool type = cur.integer(5) > 0;
    if (gauge) return external ? (planned ? 1 : 2) : (planned ? 3 : 4);
    if (catalogue) return type ? 5 : 6;
    return type ? 7 : 8;
}

bool DeletePM(int dataId) {
    // The row goes with its staged values and results, or not at all.
    StatementGroup group(core().netdb);
    for (const char* table : {"vendrixdatenpos", "vendrixvorgang", "vendrixdaten"})
        group.add(
            QStringLiteral("delete from %1 where data_id = ? and stationkey = ?").arg(QLatin1String(table)),
            {dataId, core().stationkey});
    return group.run();
}

QString doubledIdentText(const QString& ident) {
    return (core().sprachversion == 0
                ? QString::fromUtf8("Die Identnummer „%1“ steht mehrfach in der Datei; keine ihrer Zeilen "
                                    "wird gebucht, bis alle bis auf eine gelöscht sind.")
                : QStringLiteral("The ident number \"%1\" stands more than once in the file; none of its "
                                 "rows is booked until all but one are deleted."))
        .arg(ident);
}

bool correctStagedValue(int dataId, const QString& name, const QString& section, const QString& value) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdatenpos set wert = ? where data_id = ? and benennung = ? and "
                             "sektion = ? and stationkey = ?"),
              {value, dataId, name, section, core().stationkey});
    return group.run();
}

// ---- certificates ----------------------------------------------------------

namespace {

// Whether two files hold the same bytes.
bool sameContentHere(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
    return true;
}

// The same, read beside the window's loop where the files are long.
bool sameContent(const QString& a, const QString& b) {
    const qint64 size = QFileInfo(a).size();
    if (size != QFileInfo(b).size()) return false;
    if (size <= CertificateCopyPartBytes) return sameContentHere(a, b);
    bool same = false;
    controls::runBeside([&] { same = sameContentHere(a, b); });
    return same;
}

// Copies one certificate file into the certificate folder under its own
// name. A file of that name already there is kept: the same file counts as
// copied, a different one is a failure. Every failure is shown and said.
bool copyIntoFolder(const QString& source, QString* why) {
    const QString folder = core().pref_kspath;
    // No folder set, or no file named: nothing to copy.
    if (folder.isEmpty() || source.isEmpty()) return true;
    const QFileInfo src(source);
    const QString name = src.fileName();
    auto fail = [&](const QString& text) {
        logLine(QStringLiteral("CopyKSFile: %1").arg(text));
        controls::msgBox(text);
        if (why) *why = text;
        return false;
    };
    const QDir dir(folder);
    if (!dir.exists()) {
        // The folder itself is made, never its parents.
        const QFileInfo parent(QFileInfo(dir.absolutePath()).absolutePath());
        if (!parent.isDir())
            return fail(deEn("Die Datei/Ordner konnte nicht gefunden werden.",
                             "The file or folder could not be found.") +
                        QStringLiteral(" (%1)").arg(dir.absolutePath()));
        if (!QDir().mkdir(dir.absolutePath()))
            return fail(deEn("Der Kalibrierscheinordner kann nicht angelegt werden: %1",
                             "The certificate folder cannot be made: %1")
                            .arg(dir.absolutePath()));
    }
    if (!src.isFile())
        return fail(
            deEn("Die Datei/Ordner konnte nicht gefunden werden.", "The file or folder could not be found.") +
            QStringLiteral(" (%1)").arg(source));
    const QString target = dir.absoluteFilePath(name);
    if (QFileInfo(target).absoluteFilePath() == src.absoluteFilePath()) return true;
    if (QFileInfo::exists(target)) {
        if (sameContent(source, target)) return true;
        return fail(
            deEn("Im Kalibrierscheinordner liegt schon eine andere Datei dieses Namens; sie wird nicht "
                 "überschrieben: %1",
                 "The certificate folder already holds a different file of this name; it is not "
                 "overwritten: %1")
                .arg(name));
    }
    QFile from(source);
    if (!from.copy(target))
        return fail(
            deEn("Der Kalibrierschein konnte nicht in den Kalibrierscheinordner kopiert werden: %1 (%2)",
                 "The certificate could not be copied into the certificate folder: %1 (%2)")
                .arg(name, fileerrors::reason(from)));
    return true;
}

// A file name that stays inside the folder and reads back as written.
bool plainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// The words that refuse a certificate the folder's disk does not hold:
// `before` bytes of it are for the certificates of the rows before. The
// folder named is the one the disk belongs to, a link to it followed. At the
// copy itself the row is booked without it: "Prüfen" again would not help.
QString noRoomText(const QString& name, qint64 bytes, const QString& folder, qint64 free, qint64 before,
                   bool atCheck = true) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString shownFolder = QDir::toNativeSeparators(real.isEmpty() ? QDir(folder).absolutePath() : real);
    const QString besides =
        before <= 0
            ? QString()
            : (core().sprachversion == 0 ? QString::fromUtf8(", davon %1 für die Kalibrierscheine davor")
                                         : QStringLiteral(", %1 of it for the certificates before"))
                  .arg(sizeText(before));
    const bool de = core().sprachversion == 0;
    const QString advice = !atCheck ? QString()
                           : de ? QString::fromUtf8(" Schaffen Sie Platz und drücken Sie erneut „Prüfen“.")
                                : QStringLiteral(" Make room and press \"Prüfen\" again.");
    return (de ? QString::fromUtf8("Der Kalibrierschein „%1“ (%2) hat im Kalibrierscheinordner „%3“ keinen "
                                   "Platz: dort sind nur %4 frei%5.")
               : QStringLiteral("The certificate \"%1\" (%2) has no room in the certificate folder \"%3\": "
                                "only %4 are free there%5."))
               .arg(name, sizeText(bytes), shownFolder, sizeText(std::max<qint64>(free, 0)), besides) +
           advice;
}

// Why a copy stopped, as the system said it where it stopped.
struct CopyFault {
    QFileDevice::FileError kind = QFileDevice::NoError;
    int code = 0;
    QString path;
    QString systemText;
};

// Copies `source` (of `size` bytes) into `tmp`, part by part, each part
// beside the window's loop; false with the fault when a part failed or the
// file ended before its size.
bool copyInParts(QFile& from, QTemporaryFile& tmp, qint64 size, const QString& name,
                 const CopyProgress& progress, CopyFault& fault) {
    qint64 done = 0;
    bool ok = true;
    const bool shown = progress && size > CertificateCopyPartBytes;
    while (ok && done < size) {
        controls::runBeside([&] {
            const QByteArray part = from.read(std::min(CertificateCopyPartBytes, size - done));
            if (part.isEmpty()) {
                ok = false;
                fault = {from.error() == QFileDevice::NoError ? QFileDevice::ReadError : from.error(), errno,
                         from.fileName(), from.errorString()};
                return;
            }
            errno = 0;
            if (tmp.write(part) != part.size() || !tmp.flush()) {
                ok = false;
                fault = {QFileDevice::WriteError, errno, tmp.fileName(), tmp.errorString()};
                return;
            }
            done += part.size();
        });
        if (shown && ok && done < size) progress(name, done, size);
    }
    return ok;
}

} // namespace

qint64 freeSpaceOf(const QString& folder) {
    if (App.freeSpace) return App.freeSpace(folder);
    // A folder not made yet lies on the disk of the nearest one above it.
    QString at = QDir(folder).absolutePath();
    while (!QFileInfo(at).isDir()) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at) return -1;
        at = up;
    }
    const QStorageInfo disk(at);
    return disk.isValid() && disk.isReady() ? disk.bytesAvailable() : -1;
}

QString sizeText(qint64 bytes) {
    constexpr qint64 KB = 1024, MB = KB * 1024, GB = MB * 1024;
    if (bytes >= GB) {
        QString text = QString::number(double(bytes) / double(GB), 'f', 1);
        if (core().sprachversion == 0) text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text + QStringLiteral(" GB");
    }
    if (bytes >= MB) return QStringLiteral("%1 MB").arg(bytes / MB);
    return QStringLiteral("%1 KB").arg((bytes + KB - 1) / KB);
}

QHash<QString, QString> certificatesWithoutRoom(const QStringList& paths) {
    QHash<QString, QString> refused;
    const QString folder = core().pref_kspath;
    if (folder.isEmpty() || paths.isEmpty()) return refused;
    const qint64 free = freeSpaceOf(folder);
    // A disk that cannot be measured is left to the copy, which says what failed.
    if (free < 0) return refused;
    const QDir dir(folder);
    QSet<QString> seen;
    qint64 taken = 0;
    for (const QString& path : paths) {
        const QFileInfo src(path);
        if (path.isEmpty() || seen.contains(src.absoluteFilePath())) continue;
        seen.insert(src.absoluteFilePath());
        if (!src.isFile() || !certificateSourceRefusal(path).isEmpty()) continue;
        // Already there: the copy finds it and takes no room.
        const QFileInfo there(dir.absoluteFilePath(src.fileName()));
        if (there.absoluteFilePath() == src.absoluteFilePath() ||
            (there.isFile() && there.size() == src.size()))
            continue;
        if (taken + src.size() + CertificateMarginBytes > free) {
            refused.insert(path, noRoomText(src.fileName(), src.size(), folder, free, taken));
            continue;
        }
        taken += src.size();
    }
    return refused;
}

namespace {

// Copies `source` to `target` (a name free in its folder) through a
// temporary name beside it, renamed once whole; the temporary file goes on
// every failure. Empty when it stood, else why not, naming the file;
// `taken` when another file took the name while the copy ran.
QString copyWhole(const QString& source, const QString& target, bool keepSourcePermissions,
                  const CopyProgress& progress, bool& taken) {
    const QString name = QFileInfo(target).fileName();
    const qint64 size = QFileInfo(source).size();
    auto failed = [&](const QString& cause) {
        const QString text =
            deEn("Der Kalibrierschein konnte nicht in den Kalibrierscheinordner kopiert werden: %1 (%2)",
                 "The certificate could not be copied into the certificate folder: %1 (%2)")
                .arg(name, cause);
        logLine(QStringLiteral("CopyKSFile: %1").arg(text));
        return text;
    };
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) return failed(fileerrors::reason(from));
    QTemporaryFile tmp(QDir(QFileInfo(target).absolutePath()).filePath(QStringLiteral(".ks-copy-XXXXXX")));
    if (!tmp.open()) return failed(fileerrors::reason(tmp));
    CopyFault fault;
    const bool copied = copyInParts(from, tmp, size, name, progress, fault);
    if (progress && size > CertificateCopyPartBytes) progress(name, size, size);
    if (!copied) {
        logLine(QStringLiteral("CopyKSFile: %1: %2").arg(fault.path, fault.systemText));
        return failed(
            fileerrors::words(fileerrors::causeOf(fault.kind, fault.code, fault.path), core().sprachversion));
    }
    if (keepSourcePermissions) tmp.setPermissions(from.permissions());
    // The name is taken only now, and never from a file that took it meanwhile.
    if (!tmp.rename(target)) {
        const QFileInfo there(target);
        if (there.exists() || there.isSymLink()) {
            // Not a failure yet: the caller looks at the name again.
            taken = true;
            logLine(
                QStringLiteral("CopyKSFile: %1 was taken by another file while the copy ran").arg(target));
            return name;
        }
        return failed(fileerrors::reason(tmp));
    }
    tmp.setAutoRemove(false);
    return QString();
}

} // namespace

void stagedFromLabFile(const QString& path) {
    App.labFolder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

void certificateChosen(const QString& path) {
    if (!path.isEmpty()) App.chosenCertificates.insert(QFileInfo(path).absoluteFilePath());
}

QString certificateSourceRefusal(const QString& path) {
    const QFileInfo file(path);
    const QString shown = path.left(300);
    if (file.isSymLink())
        return deEn("Der Kalibrierschein „%1“ ist ein symbolischer Verweis; er wird nicht kopiert.",
                    "The certificate \"%1\" is a symbolic link; it is not copied.")
            .arg(shown);
    if (file.exists() && !file.isFile())
        return deEn("Der Kalibrierschein „%1“ ist keine gewöhnliche Datei; er wird nicht kopiert.",
                    "The certificate \"%1\" is not a regular file; it is not copied.")
            .arg(shown);
    // Where it really lies: a folder reached through a link is the link's target.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const bool inLabFolder = !path.isEmpty() && !App.labFolder.isEmpty() && folder == App.labFolder;
    const bool chosen = !path.isEmpty() && App.chosenCertificates.contains(file.absoluteFilePath());
    if (inLabFolder || chosen) return QString();
    return deEn("Der Kalibrierschein „%1“ liegt weder im Ordner der Transferdatei, noch wurde er in "
                "dieser Sitzung gewählt; er wird nicht kopiert.",
                "The certificate \"%1\" lies neither in the transfer file's folder nor was it chosen in "
                "this session; it is not copied.")
        .arg(shown);
}

PlacedCertificate placeCertificate(const QString& path, const CopyProgress& progress) {
    PlacedCertificate out;
    const QString folder = core().pref_kspath;
    if (folder.isEmpty()) {
        out.why = deEn("Es ist kein Kalibrierscheinordner eingestellt.", "No certificate folder is set.");
        return out;
    }
    // Only a file the rule lets through is copied, whatever the staged row says.
    if (const QString refused = certificateSourceRefusal(path); !refused.isEmpty()) {
        out.why = refused;
        return out;
    }
    const QFileInfo src(path);
    if (path.isEmpty() || !src.isFile()) {
        out.why =
            deEn("Die Datei/Ordner konnte nicht gefunden werden.", "The file or folder could not be found.") +
            QStringLiteral(" (%1)").arg(path);
        return out;
    }
    const QString name = src.fileName();
    if (!plainFileName(name)) {
        out.why = deEn("Der Name des Kalibrierscheins taugt nicht als Dateiname.",
                       "The certificate's name cannot be a file name.");
        return out;
    }
    const QDir dir(folder);
    if (!dir.exists()) {
        // The folder itself is made, never its parents.
        const QFileInfo parent(QFileInfo(dir.absolutePath()).absolutePath());
        if (!parent.isDir() || !QDir().mkdir(dir.absolutePath())) {
            out.why = deEn("Der Kalibrierscheinordner kann nicht angelegt werden: %1",
                           "The certificate folder cannot be made: %1")
                          .arg(dir.absolutePath());
            return out;
        }
        QFile::setPermissions(dir.absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    int retaken = 0;
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1
                                      ? name
                                      : QStringLiteral("%1 (%2)%3")
                                            .arg(base)
                                            .arg(n)
                                            .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
        const QString target = dir.absoluteFilePath(candidate);
        if (QFileInfo(target).absoluteFilePath() == src.absoluteFilePath() ||
            (QFileInfo::exists(target) && sameContent(path, target))) {
            out.placed = true;
            out.name = candidate;
            return out;
        }
        if (QFileInfo::exists(target)) continue;
        // The disk may have filled since "Prüfen" measured it.
        if (const qint64 free = freeSpaceOf(folder);
            free >= 0 && src.size() + CertificateMarginBytes > free) {
            out.why = noRoomText(name, src.size(), folder, free, 0, false);
            return out;
        }
        // A certificate names gauges and customers: the user's alone, unless
        // the user keeps certificates in a folder of their own that others share.
        const bool chosenAndShared =
            QDir(folder) != QDir(prefs::defaultKSPath()) && paths::sharedFolder(dir.absolutePath());
        bool taken = false;
        if (const QString failed = copyWhole(path, target, chosenAndShared, progress, taken);
            !failed.isEmpty()) {
            // Another desk put a file under the name while the copy ran: the
            // name is looked at again (the same file counts as placed), or the next one taken.
            if (taken && ++retaken <= 3) {
                --n;
                continue;
            }
            out.why = failed;
            if (taken) {
                out.why =
                    deEn("Der Kalibrierschein konnte nicht in den Kalibrierscheinordner kopiert werden: %1",
                         "The certificate could not be copied into the certificate folder: %1")
                        .arg(name);
                logLine(QStringLiteral("CopyKSFile: %1").arg(out.why));
            }
            return out;
        }
        if (!chosenAndShared) paths::forUserAlone(target);
        out.placed = true;
        out.copied = true;
        out.name = candidate;
        return out;
    }
    out.why = deEn("Der Kalibrierschein konnte nicht in den Kalibrierscheinordner kopiert werden: %1",
                   "The certificate could not be copied into the certificate folder: %1")
                  .arg(name);
    return out;
}

bool AddKSFilenameToAll(const QString& fileName, const QString& path) {
    certificateChosen(path);
    // Name and path in one statement: never a name without its path.
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where stationkey = ?"),
              {fileName, path, core().stationkey});
    return group.run();
}

bool AddKSFilenameToItem(int dataId, const QString& name, const QString& path) {
    certificateChosen(path);
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select pruefkatalog_id from vendrixdaten where data_id = ? and stationkey = ?"),
        core().netdb, {dataId, core().stationkey});
    if (cur.isNil()) return false;
    // Booked on the generic catalogue, a row needs none of its own to take its certificate.
    const bool generic = App.expertmode && App.usegeneric;
    if (cur.eof() || (cur.integer(1) == 0 && !generic)) {
        controls::msgBox(deEn(
            "Der Kalibrierschein kann diesem Prüfmittel erst zugeordnet werden, wenn es einen "
            "externen Prüfkatalog hat: Wählen Sie einen Prüfkatalog im Feld „Katalog“ und "
            "„Korrigieren“, oder in den Voreinstellungen „Generischen Prüfkatalog für alle PM benutzen“.",
            "The certificate can be attached to this gauge only once it has an external test "
            "catalogue: choose one in the field \"Katalog\" and \"Korrigieren\", or \"Generischen "
            "Prüfkatalog für alle PM benutzen\" in the preferences."));
        return false;
    }
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? "
                             "where data_id = ? and (pruefkatalog_id <> 0 or ? = 1) and stationkey = ?"),
              {name, path, dataId, generic ? 1 : 0, core().stationkey});
    return group.run();
}

bool AddKSFilenameToOne() {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ? where stationkey = ?"),
              {QString(), core().stationkey});
    return group.run();
}

void RemoveKSFilename(int dataId) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ? and "
                             "stationkey = ?"),
              {QString(), QString(), dataId, core().stationkey});
    group.run();
}

bool CopyKSFileItem(const QString& path, QString* why) {
    return copyIntoFolder(path, why);
}

} // namespace vendrix
