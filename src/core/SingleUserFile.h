#pragma once

#include "db/Connection.h"

#include <QString>

// Guards around the single-user database file: one running Tarvelo per file,
// and the choice offered when a run left its backup copy behind.
namespace singleuser {

enum class LeftoverChoice { Quit, Reset, Keep };

// Asks what to do about the backup copy a run left behind. Keeping the
// current file is offered only when SQLite finds it sound.
LeftoverChoice askAboutLeftoverCopy(int location);

// Whether SQLite's integrity check passes on the file; problem gets
// SQLite's words otherwise.
bool integrityOk(const QString& file, QString* problem = nullptr);

// Takes this program's lock on the location's database file. When another
// running Tarvelo holds it, says so and returns false.
bool lockOrReport(int location);

// Before the file is copied and opened: a file that is missing (and cannot be
// made from the program's empty database) or that this user cannot write is
// reported by name with what to do. True when the file can be opened.
bool fileUsable(int location);

// After a failed connect: a file that another program holds locked gets its
// own message. False when the failure is no lock, for the caller's message.
bool reportLockedFile(int location, const trvdb::DbError& error);

// After the connect: SQLite's quick integrity check, which reads the whole
// file. It is left out only when the file is, to its size, times and change
// counter, as this program's last orderly end left it after finding it sound,
// or as the integrity check after a crash found it in this start. A damaged
// file is reported and not worked on.
bool soundOrReport(trvdb::Connection& c, int location);

// After the orderly end of a run that found the file sound, once the file is
// closed: notes the file's state, so that the next start need not read it
// whole. A file with a journal beside it is not noted.
void noteOrderlyEnd(int location);

// The same for a run that did not check the file at its start (the
// companion's): the end's own check of the whole file vouches for it, so
// that the file's next start after the run's writes need not read it whole.
void noteCheckedEnd(int location);

} // namespace singleuser
