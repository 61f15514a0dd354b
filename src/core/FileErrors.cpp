/*
 * Turns a failed file operation into a short German or English phrase for the user and puts the
 * system's own wording in the log. Both forms of reason write the log line, find a Cause and hand
 * it to words. One form has only the error text to go by; the other has the device itself, and so
 * also errno and the path. Where neither settles the cause, Qt's error kind decides. The language
 * is read from core().
 */
#include "core/FileErrors.h"

#include "core/Core.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace fileerrors {

namespace {

// The system's codes behind each cause.
struct Code {
    int code;
    Cause cause;
};

// Read in both directions: by number, and by the text the system gives for that number. A code
// without a row here falls through to byKind.
constexpr Code Codes[] = {
    {EACCES, Cause::Permission},  {EPERM, Cause::Permission},   {ENOSPC, Cause::NoSpace},
    {EDQUOT, Cause::NoSpace},     {ENOENT, Cause::NotFound},    {ENOTDIR, Cause::NotFound},
    {EROFS, Cause::ReadOnly},     {EISDIR, Cause::IsFolder},    {ENAMETOOLONG, Cause::NameTooLong},
    {EMFILE, Cause::TooManyOpen}, {ENFILE, Cause::TooManyOpen}, {EFBIG, Cause::TooLarge},
    {EIO, Cause::DeviceError},    {EBUSY, Cause::Busy},         {ETXTBSY, Cause::Busy},
};

// Last resort once text, path and code have told nothing: a failed write counts as cut short,
// while a failed read, for example, stays Unknown.
Cause byKind(QFileDevice::FileError kind) {
    if (kind == QFileDevice::WriteError || kind == QFileDevice::ResourceError) return Cause::WrittenShort;
    return Cause::Unknown;
}

} // namespace

Cause causeOf(QFileDevice::FileError kind, const QString& systemText) {
    // Qt's phrase for a folder opened as a file, in whatever language Qt speaks now.
    const QString folder = QCoreApplication::translate("QIODevice", "file to open is a directory");
    if (systemText.contains(folder, Qt::CaseInsensitive)) return Cause::IsFolder;
    for (const Code& c : Codes) {
        const QString text = qt_error_string(c.code);
        // An empty text is contained in every string, so without the first test such a row would
        // match any error.
        if (!text.isEmpty() && systemText.contains(text, Qt::CaseInsensitive)) return c.cause;
    }
    return byKind(kind);
}

Cause causeOf(QFileDevice::FileError kind, int systemCode, const QString& path) {
    // What the name stands for now tells more than a code another call may have left.
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir()) return Cause::IsFolder;
        // A missing file alone decides nothing, since opening for writing may be meant to create
        // it. With its folder present, the code speaks: EACCES still gives Permission.
        if (kind == QFileDevice::OpenError && !info.exists() && !info.absoluteDir().exists())
            return Cause::NotFound;
    }
    for (const Code& c : Codes)
        if (c.code == systemCode) return c.cause;
    return byKind(kind);
}

QString words(Cause cause, int sprachversion) {
    struct Pair {
        const char *de, *en;
    };
    // These words stand for Unknown, whose case leaves them as they are.
    Pair p{"die Ursache ist unbekannt (Einzelheiten im Protokoll)",
           "the cause is not known (details in the log)"};
    switch (cause) {
    case Cause::Permission:
        p = {"keine Berechtigung für die Datei oder ihren Ordner",
             "no permission for the file or its folder"};
        break;
    case Cause::NoSpace:
        p = {"kein Platz mehr auf dem Datenträger", "no space left on the disk"};
        break;
    case Cause::NotFound:
        p = {"die Datei oder ihr Ordner ist nicht vorhanden", "the file or its folder does not exist"};
        break;
    case Cause::ReadOnly:
        p = {"der Datenträger ist schreibgeschützt", "the disk is read-only"};
        break;
    case Cause::IsFolder:
        p = {"der Name ist der eines Ordners, nicht einer Datei",
             "the name is that of a folder, not of a file"};
        break;
    case Cause::NameTooLong:
        p = {"der Dateiname ist zu lang", "the file name is too long"};
        break;
    case Cause::TooManyOpen:
        p = {"es sind zu viele Dateien geöffnet", "too many files are open"};
        break;
    case Cause::TooLarge:
        p = {"die Datei ist zu groß für den Datenträger", "the file is too large for the disk"};
        break;
    case Cause::DeviceError:
        p = {"der Datenträger meldet einen Lese- oder Schreibfehler",
             "the disk reports a read or write error"};
        break;
    case Cause::Busy:
        p = {"die Datei wird von einem anderen Programm benutzt", "the file is in use by another program"};
        break;
    case Cause::WrittenShort:
        p = {"das Schreiben brach vor dem Ende ab; vielleicht ist der Datenträger voll",
             "writing stopped before the end; the disk may be full"};
        break;
    case Cause::Unknown:
        break;
    }
    // 0 selects German, any other value English.
    return QString::fromUtf8(sprachversion == 0 ? p.de : p.en);
}

QString reason(QFileDevice::FileError kind, const QString& systemText, const QString& fileName) {
    logLine(QStringLiteral("file %1: %2 (error kind %3)").arg(fileName, systemText).arg(int(kind)));
    return words(causeOf(kind, systemText), core().sprachversion);
}

// Call it straight after the failing operation, while errno and the device's error still belong to
// it.
QString reason(const QFileDevice& file) {
    // Taken first: the log's write below sets errno anew. It counts only when
    // it is the failing call's code, which the device's text was made from.
    int code = errno;
    // A leftover errno whose text is not in the device's message becomes 0, which matches no row
    // of Codes, so path and error kind decide.
    if (code == 0 || !file.errorString().contains(qt_error_string(code))) code = 0;
    logLine(QStringLiteral("file %1: %2 (error kind %3, errno %4)")
                .arg(file.fileName(), file.errorString())
                .arg(int(file.error()))
                .arg(code));
    return words(causeOf(file.error(), code, file.fileName()), core().sprachversion);
}

} // namespace fileerrors
