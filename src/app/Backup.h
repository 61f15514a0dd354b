#pragma once

// The backup copy tarvelo30.rsd.000 beside the single-user database file. Its
// presence at start means the last run did not end in order. Location 0 is the
// user's preferences folder, 1 the program's folder.

bool CheckForBackupFile(int location);
// Copies the database file to the backup copy; keeps a copy that is there.
void CreateBackupFile(int location);
void DeleteBackupFile(int location);
// Puts the backup copy in the database file's place and removes the copy.
// The file is replaced only once the copy has been written in full, so a
// failure never leaves the folder without both files.
void ResetFileDB(int location);

// Another running program (the companion, or a second instance) works on the
// same database file: its backup copy is no sign of a crash and must be left
// alone. Each program holds a lock file beside the database while it runs.
class DatabaseLock {
  public:
    // Takes this program's lock for the database file of the location.
    static void acquire(int location);
    static void release();
    // Whether another live process holds a lock on the location's database.
    static bool othersActive(int location);
};
