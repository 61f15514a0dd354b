#pragma once

#include <QString>

// Folders the program works in.
namespace paths {

// The user's preferences folder (created when missing, for the user alone).
QString preferencesFolder();
// Makes a file the program created readable and writable by the user alone:
// it may hold gauges, costs, passwords' placeholders and the log.
void forUserAlone(const QString& file);
// Makes a folder with the folders above it that are missing; those it makes
// are the user's alone. False when the folder is not there afterwards.
bool makeFolderForUserAlone(const QString& folder);
// Whether the folder lets its group or others in: a folder the user shares.
bool sharedFolder(const QString& folder);
// The folder that holds the program and the empty database file.
QString programFolder();
// Tests point the program folder at a fixture folder.
void setProgramFolder(const QString& folder);

// The folder of a backup location: 0 the preferences folder, 1 the program's folder.
QString locationFolder(int location);

inline constexpr const char* DatabaseFileName = "tarvelo30.rsd";
inline constexpr const char* BackupFileName = "tarvelo30.rsd.000";
// The state of the database file as the last orderly end left it, found sound.
inline constexpr const char* SoundRecordFileName = "tarvelo30.rsd.checked";
// Why the backup copy outlived a run that ended in order (Backup.h).
inline constexpr const char* CopyKeptFileName = "tarvelo30.rsd.000.kept";

} // namespace paths
