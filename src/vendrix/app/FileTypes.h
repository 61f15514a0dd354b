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
