#include "vendrix/app/FileTypes.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace vendrix::FileTypes {

// ".html" twice and no ".htm": the set as the program has always registered it.
const FileType pTextHtml{QStringLiteral("text/html"), QStringLiteral(".html;.html"), QStringLiteral("TEXT"),
                         QStringLiteral("????")};
const FileType pLList{QStringLiteral("LList"), QStringLiteral(".ll"), QStringLiteral("????"),
                      QStringLiteral("????")};
const FileType pDATa{QStringLiteral("DATa"), QStringLiteral(".dat"), QStringLiteral("TEXT"),
                     QStringLiteral("????")};
const FileType pRAZ{QStringLiteral("RAZ"), QStringLiteral(".pmv"), QStringLiteral("TEXT"),
                    QStringLiteral("????")};
const FileType pPDF{QStringLiteral("application/pdf"), QStringLiteral(".pdf"), QStringLiteral("TEXT"),
                    QStringLiteral("????")};
const FileType pApplicationXXml{QStringLiteral("application/x-xml"), QStringLiteral(".xml;.trvxml"),
                                QStringLiteral("XXml"), QStringLiteral("xxml")};

std::array<const FileType*, 6> all() {
    return {&pTextHtml, &pLList, &pDATa, &pRAZ, &pPDF, &pApplicationXXml};
}

const FileType* byName(const QString& name) {
    for (const FileType* t : all())
        if (t->name == name) return t;
    return nullptr;
}

const FileType* accepted(const QString& fileName, std::initializer_list<const FileType*> types) {
    for (const FileType* t : types)
        if (t->matches(fileName)) return t;
    return nullptr;
}

} // namespace vendrix::FileTypes

namespace vendrix {

namespace {

QHash<int, QString>& lastFolders() {
    static QHash<int, QString> folders;
    return folders;
}

} // namespace

QString fileFilter(FileKind kind) {
    QString own;
    switch (kind) {
    case FileKind::Decabase:
        own = deEn("Decabase4-Dateien (*.dat)", "Decabase4 files (*.dat)");
        break;
    case FileKind::Prokal:
        own = deEn("Prokal-Dateien (*.pmv)", "Prokal files (*.pmv)");
        break;
    case FileKind::TrvXml:
        own = deEn("TRVXML-Dateien (*.xml *.trvxml)", "TRVXML files (*.xml *.trvxml)");
        break;
    case FileKind::Certificate:
        own = deEn("Kalibrierscheine (*.pdf *.ll)", "Certificates (*.pdf *.ll)");
        break;
    }
    return own + QStringLiteral(";;") + deEn("Alle Dateien (*)", "All files (*)");
}

QString startFolder(FileKind kind) {
    const QString last = lastFolders().value(static_cast<int>(kind));
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

void rememberFolder(FileKind kind, const QString& file) {
    if (file.isEmpty()) return;
    lastFolders().insert(static_cast<int>(kind), QFileInfo(file).absolutePath());
}

QString chooseFile(FileKind kind, const QString& caption) {
    const QString file = controls::chooseOpenFile(nullptr, caption, startFolder(kind), fileFilter(kind));
    rememberFolder(kind, file);
    return file;
}

QString chooseSaveFile(FileKind kind, const QString& caption, const QString& name) {
    const QString file =
        controls::chooseSaveFile(nullptr, caption, QDir(startFolder(kind)).filePath(name), fileFilter(kind));
    rememberFolder(kind, file);
    return file;
}

} // namespace vendrix
