#pragma once

#include "core/FileTypes.h"

#include <array>

// The kinds of files TarveloVendrix handles, by name: the certificate field
// takes "LList" and "application/pdf", the openers and the window's drop
// their transfer files, the TRVXML dialogs "application/x-xml". The desktop
// learns the same extensions from data/vendrix.
namespace vendrix::FileTypes {

extern const FileType pTextHtml;
extern const FileType pLList;
extern const FileType pDATa;
extern const FileType pRAZ;
extern const FileType pPDF;
extern const FileType pApplicationXXml;

// The six types in the order they are set up.
std::array<const FileType*, 6> all();
// The type of that name (names compared exactly), or nullptr.
const FileType* byName(const QString& name);
// The first of `types`, in their order, whose extensions the file name ends in.
const FileType* accepted(const QString& fileName, std::initializer_list<const FileType*> types);

} // namespace vendrix::FileTypes

namespace vendrix {

// The files the companion's dialogs ask for; each kind keeps the folder of
// its last file for the run.
enum class FileKind { Decabase, Prokal, TrvXml, Certificate };

// The dialog's filters: the kind's own, then all files.
QString fileFilter(FileKind kind);
// Where the kind's dialog starts: the folder of its last file, else the user's documents.
QString startFolder(FileKind kind);
void rememberFolder(FileKind kind, const QString& file);
// The open dialog of the kind; empty when cancelled.
QString chooseFile(FileKind kind, const QString& caption);
// The save dialog of the kind, proposing `name` in its folder; empty when cancelled.
QString chooseSaveFile(FileKind kind, const QString& caption, const QString& name);

} // namespace vendrix
