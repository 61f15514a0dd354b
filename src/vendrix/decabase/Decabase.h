#pragma once

#include <QCoreApplication>
#include <QString>

// Decabase-4 transfer files: the openers and the translation-file reader.
namespace vendrix {

// Asks for a ".dat" file and loads it: header and customer number are
// tested here, the body by the loader job, and the staged rows of the last
// load stay until the new ones are ready.
void OpenDecabaseDAT();
// The same for a given file (a drop); true when the load was started.
bool OpenDecabaseDATDrop(const QString& file);

// Reads "<xfername>.xlate" of `folder` (the program's folder) into
// vendrix_xlations, added to what it holds. No file: nothing happens.
void DCBLoadXferPrefs(const QString& folder = QCoreApplication::applicationDirPath());

} // namespace vendrix
