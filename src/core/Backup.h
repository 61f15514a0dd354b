#pragma once

#include <QString>

#include <functional>

// The backup copy tarvelo30.rsd.000 beside the single-user database file. Its
// presence at start means the last run did not end in order. Location 0 is the
// user's preferences folder, 1 the program's folder.

// A file beside the location's database file, named as the database file
// with the rest of `name` (which begins with the database file's name).
// Where the database file's name is a symbolic link, beside the file it
// leads to: its copy, its records and the programs' locks are found there by
// every road to the file.
QString besideDatabaseFile(int location, const char* name);

bool CheckForBackupFile(int location);
// Copies the database file to the backup copy; keeps a copy that is there.
void CreateBackupFile(int location);
void DeleteBackupFile(int location);
// Puts the backup copy in the database file's place and removes the copy.
// The file is replaced only once the copy has been written in full, in one
// step, so a failure never leaves the folder without both files. SQLite's
// journal and WAL files of the replaced file go with it: left beside the
// copy they would be rolled into it at the next open. What kept a reset from
// being done, None when it was done; the file is then as it was, the copy
// still there.
enum class ResetFailure { None, NoCopy, CopyNotWritten, JournalStays, NotReplaced };
ResetFailure ResetFileDB(int location);
// How the reset puts the written copy in the file's place (a test makes it fail).
std::function<bool(const QString& from, const QString& to, QString* why)>& resetPlacement();

// Why a copy is still there after a run that ended in order: then it is no
// copy of "the start of the last use", and the next start must not offer it
// as one.
enum class CopyKept {
    None,
    // A run ended in order after the copy was made, and left it to another
    // program still working on the file: going back to it loses that run's work too.
    Outlived,
    // The run's end found the file damaged and kept the copy of its start.
    DamagedAtEnd,
    // The run's end could not check the file (another program held it), and
    // kept the copy of its start: nothing vouches for the file since.
    Unchecked,
    // Both: outlived by a run that ended in order, and unchecked at the last end.
    OutlivedUnchecked,
};
// Notes why the copy that is there now stays; gone with the copy.
void NoteCopyKept(int location, CopyKept why);
// What is known of the copy there now: what an end noted of it, or, where
// nothing was noted, whether a run ended in order after it was made (its
// sound record is younger than the copy).
CopyKept CopyKeptWhy(int location);

// Removes SQLite's side files (journal, WAL, shared memory) of a database
// file; false when one of them is still there.
bool removeSideFiles(const QString& databaseFile);

// Another running program (the companion, or a second instance) works on the
// same database file: its backup copy is no sign of a crash and must be left
// alone. Each program holds a lock file beside the database while it runs.
class DatabaseLock {
  public:
    // Takes this program's lock for the database file of the location. False
    // when another running instance of this program holds it, or when the
    // lock file cannot be made at all (heldElsewhere then says which).
    static bool acquire(int location, bool* heldElsewhere = nullptr);
    static void release();
    // Whether this program holds the lock of the location's database.
    static bool holds(int location);
    // Whether another live process holds a lock on the location's database.
    static bool othersActive(int location);
    // The program the lock is named after when it is not core().programmname
    // (the companion reads Tarvelo's product name, but holds a lock of its own).
    static void setOwner(const QString& program);
    // The program's name as its words tell it.
    static QString owner();
    // This program waits for another one's lock on the database file (a
    // byte of the file itself that the other program's job looks at), and
    // waits no more; whether another program waits so for this one's. This
    // program's own wait never counts for itself.
    static void noteWaiting(const QString& databaseFile, bool waiting);
    static bool othersWait(const QString& databaseFile);
    // The other program working on the database file, by its name, when its
    // lock on the file shows which one it is; empty otherwise.
    static QString otherProgram(const QString& databaseFile);
    // What another process does in the database file now, by SQLite's locks
    // on it: Reading holds a read transaction (a commit here waits for its
    // end), Writing holds the write lock.
    enum class OtherUse { None, Reading, Writing };
    static OtherUse otherUse(const QString& databaseFile);
    // The file the connection of the back-end kind has open; empty when it
    // is no file.
    static QString openFile(int kind);
};

// The file's claim: a lock the system keeps on the database file itself, so
// every name of the file meets it and it ends with its process. A start
// holds it from before it looks for a leftover copy until it has acted on
// the user's answer about it: a start of the other program meanwhile waits
// for it, a while, and is refused then.
class FileClaim {
  public:
    // Taken; Held: another program held it all the time waited; NoFile: there
    // is no file to claim; NotKept: the system keeps no such lock there.
    enum class Result { Taken, Held, NoFile, NotKept };
    static Result take(int location, int waitFor = waitMs());
    static void release();
    static bool holds();
    // How long a start waits for another start's claim.
    static int waitMs();
};

// How many names (hard links) the location's database file has; 0 when it
// is missing.
int namesOfDatabaseFile(int location);

// Whether some process holds one of SQLite's locks on the file (a read or a
// write in progress): no reset may put another file in its place then.
bool sqliteLocksHeld(const QString& databaseFile);
