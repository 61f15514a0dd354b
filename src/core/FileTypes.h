#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The kinds of files the program writes and accepts, by name: the save
// dialog of the spreadsheet export and the fields that take dropped files
// read their extensions from here.
struct FileType {
    QString name;
    QString extensions; // ".a;.b"; "*.*" any name; empty none
    QString macType;
    QString macCreator;

    // The extensions one by one (".pdf"); none for "*.*" and the empty text.
    QStringList suffixes() const;
    // Whether a file name ends in one of the extensions (case ignored).
    bool matches(const QString& fileName) const;
    // A save or open dialog's filter: the name and its patterns.
    QString dialogFilter(const QString& label) const;
};

namespace FileTypes {
extern const FileType pText;
extern const FileType pAny;
extern const FileType pLList;
extern const FileType pApplicationPdf;
extern const FileType pExcel;

// The five types in the order they are set up.
std::array<const FileType*, 5> all();

// The type a file name ends in, or nullptr (a type without extensions, or
// "any", matches no name).
const FileType* byFileName(const QString& fileName);
} // namespace FileTypes
