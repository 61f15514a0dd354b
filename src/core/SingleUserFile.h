#pragma once

#include "db/Connection.h"

#include <QString>

#include <functional>
#include <optional>

// Guards around the single-user database file: one running Tarvelo per file,
// and the choice offered when a run left its backup copy behind.
namespace singleuser {

// Counts of the user's records in words of the moment's language, one of a
// kind in the singular ("1 Vorgang"); without master data, gauges and
// transactions alone.
QString countedKinds(qint64 gauges, qint64 transactions, std::optional<qint64> masterData);

// Refused: the start ends for its file's state, told in one box with no choice.
enum class LeftoverChoice { Quit, Reset, Keep, Refused };

// Asks what to do about the backup copy a run left behind. Keeping the
// current file is offered only when SQLite finds it sound. A copy that a
// later run's orderly end outlived is not offered as the start of the last use.
// resetHere false: the start opens a server database, and no reset is offered.
LeftoverChoice askAboutLeftoverCopy(int location, bool resetHere = true);

// Both programs' start, holding its lock, before it makes its copy and opens
// the file: a backup copy that no running program holds was left by a run
// that did not end in order, and nothing runs over it until the user has
// answered askAboutLeftoverCopy. Kept: the old copy is gone, and the caller
// makes its fresh one. Reset: the file is put back to the copy. None: no
// such copy was there. Refused: the start ends for its file, as told.
enum class LeftoverCopy { None, Kept, Reset, Quit, Refused };
LeftoverCopy settleLeftoverCopy(int location);

// After askAboutLeftoverCopy was answered to keep the file: deletes the copy
// it asked about (nothing when it was put aside or is gone). Another file in
// its place since is kept, told in words: false then.
bool dropAskedCopy(int location);

// What a check of the whole file found. NotChecked: the check could not
// run (the file locked or busy, or unreadable): that says nothing of damage.
// NoDatabase: whole, but no Tarvelo database (empty, or without its version
// rows): no more sound than a damaged one.
enum class FileHealth { Sound, Damaged, NotChecked, NoDatabase };
struct FileCheck {
    FileHealth health = FileHealth::NotChecked;
    // NoDatabase: the file holds not a single page.
    bool empty = false;
    // SQLite's words for the log; empty when sound.
    QString words;
    // The check could not run because another program holds the file.
    bool locked = false;
    // NoDatabase: it holds Tarvelo's tables all the same (its version rows
    // damaged or incomplete), and what of the user's records is in them (-1
    // where it cannot be counted), told in the language of the words around.
    bool tarveloTables = false;
    qint64 heldGauges = -1;
    qint64 heldTransactions = -1;
};
// The one judgment of a file for the start, the end and the crash road:
// SQLite's quick check (every page read) or, full, its integrity check (the
// indexes' contents too), on the connection given or on one of its own; a
// whole file is sound only when it holds Tarvelo's version rows.
FileCheck checkFile(trvdb::Connection& c, bool full);
FileCheck checkFile(const QString& file, bool full);

// Whether SQLite's integrity check passes on the file; problem gets
// SQLite's words otherwise.
bool integrityOk(const QString& file, QString* problem = nullptr);

// Whether the location's database file has one name; a file with more (a
// hard link) is told in words: its copy, its journal and the programs' locks
// beside it would be found by one name and not by the other.
bool oneNameOrReport(int location);

// Before a start looks for a leftover copy: the file's claim (FileClaim),
// waited for a while where another start holds it, and a file of more than
// one name refused. False, told in words, when the start does not go on; the
// caller releases the claim once it has acted on the answer.
bool claimOrReport(int location);

// While it stands, the program's start prepares the single-user file (its
// checks, its copy, its upgrade): a refused statement is none of the user's entries.
class StartingOnFile {
  public:
    StartingOnFile();
    ~StartingOnFile();
    StartingOnFile(const StartingOnFile&) = delete;
    StartingOnFile& operator=(const StartingOnFile&) = delete;
};
bool startingOnFile();

// Takes this program's lock on the location's database file. When another
// running Tarvelo holds it, says so and returns false.
bool lockOrReport(int location);

// Whether the folder lies on a file system mounted read-only, where no right
// given to a user lets a program write (a test puts its own answer in place).
std::function<bool(const QString& folder)>& readOnlyMount();

// Before the file is copied and opened: a file that is missing (and cannot be
// made from the program's empty database) or that this user cannot write is
// reported by name with what to do. True when the file can be opened.
bool fileUsable(int location);

// Why the backup copy of a file found usable was not made, and what to do:
// the copy and its folder named.
QString copyNotMadeCause(int location);

// After a failed connect: a file that another program holds locked gets its
// own message. False when the failure is no lock, for the caller's message.
bool reportLockedFile(int location, const trvdb::DbError& error);

// What to do about a file that may hold the user's records but cannot be
// worked on: a backup in its place, or the file kept for repair.
QString replaceFileAdvice();
// What a whole file is as a Tarvelo database: sound, empty, without any of
// Tarvelo's tables, or with them but without its version rows (what they
// hold counted).
FileCheck contentCheck(trvdb::Connection& c);
// Why the file shown cannot be opened, by SQLite's primary result code: the
// words both programs tell.
QString openFailureCause(const QString& shownFile, const trvdb::DbError& error);

// The words both programs tell of a file found damaged, by its start's check
// or by a statement that met the damage; and whether SQLite's failure is such damage.
QString damagedFileText(const QString& shownFile);
bool isDamage(const trvdb::DbError& error);
// The words both programs tell of a file that is whole but no sound Tarvelo
// database: removing it is advised only when it is empty or holds none of
// Tarvelo's tables; one with them is named damaged with what it still holds.
QString noDatabaseText(const QString& shownFile, const FileCheck& found);

// The database's identity: a row of trv_version the file gets once, given
// to the copy its start made and then to the file, once the start has found
// it one it works on, so that every later copy carries it. A file's other
// database is told by it. A start refused before then leaves the file as it was.
// The start's mark: a row every start that makes the copy renews in the copy
// and then in the file, so that a copy is told the one of the file's last
// start (a copy of the database made by hand carries the identity too).
// (Row 7 holds the search index rebuild's stand.)
inline constexpr int IdentityRow = 6;
inline constexpr int StartMarkRow = 8;
void carryIdentity(trvdb::Connection& c, int location);

// After the connect: SQLite's quick integrity check, which reads the whole
// file. It is left out only when the file is, to its size, times and change
// counter, as this program's last orderly end left it after finding it sound,
// or as the integrity check after a crash found it in this start. A damaged
// file is reported and not worked on.
bool soundOrReport(trvdb::Connection& c, int location);

// What the end's check of the whole file found. NotChecked: it could not
// run (another program held the file, or it could not be read).
enum class EndCheck { Noted, NotNoted, Damaged, NotChecked };

// After the orderly end of a run that found the file sound, once the file is
// closed: notes the file's state, so that the next start need not read it
// whole. A file with a journal beside it is not noted.
EndCheck noteOrderlyEnd(int location);

// The same without the start's finding: the end's own check of the whole
// file vouches for it, so that the file's next start after the run's writes
// need not read it whole.
EndCheck noteCheckedEnd(int location);

// Either program's orderly end on the file, once it is closed: true when the
// run's backup copy may go. While another program works on the file the copy
// stays, noted as outlived by this run; a file the end could not check keeps
// the copy of the start, so noted; a file found damaged now keeps the
// copy of the start and the user is told (the log alone on an end the system
// asked for, whose next start asks about the copy). bookings: the rows this
// run booked into the file since its copy was made, told when known (>= 0).
bool endInOrder(int location, bool foundSoundAtStart, int bookings = -1);

} // namespace singleuser
