#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The locking reads of a save: the record as it stands, read again in the
// save's own group (see OtherDesk.h).
namespace otherdesk {

// The rows of select (without its lock clause, which is added here), every
// column as the text a cursor gives. On the file the save's group takes the
// file's write lock first and stays open for the save's writes: a save that
// goes no further ends it with releaseLocks(). A read the server gave up for a lock
// conflict rolls back and throws newids::Clash inside an attempt of
// newids::retryClashes; any other failure throws the missing-object failure.
std::vector<QStringList> lockedRows(const QString& select, const trvdb::Params& params);

// The first row of such a read; nothing when the record is gone.
std::optional<QStringList> lockedRow(const QString& select, const trvdb::Params& params);

// The rows of select read with a shared lock until the group ends (on the
// file under its write lock, as lockedRows): for an entry a save names but
// does not write, so that no desk deletes it before the commit.
std::vector<QStringList> sharedRows(const QString& select, const trvdb::Params& params);

// The gauge's row read again with the lock of lockedRows: true while that id
// still carries the ident the window read. An id may have gone to another
// desk's new gauge meanwhile; that one is not the gauge the window shows.
bool gaugeAsShown(int artikelId, const QString& identRead);

// The program's part of a locking read on the file (trvdb::WaitPolicy): its
// own connection's reads on the window's thread wait beside the loop for the
// other program's lock, up to otherProgramWaitMs(), the wait box saying so.
bool waitsForTheFileBeside(const trvdb::Connection& conn);
bool waitForTheFileLock(trvdb::Connection& conn, trvdb::TransactionGuard& group);

// How long a window's save waits beside its loop for the other program's
// lock on the file, in ms (a few seconds); tests may set it, each resetting
// it when done.
int& otherProgramWaitMs();
// Set by tests only, each reset when done: the clock (ms) that wait is
// bounded by, and a call on the waiting thread before each look at the file.
std::function<qint64()>& otherProgramWaitClock();
std::function<void()>& duringOtherProgramWait();

// A save begins: a wait an earlier save ran out on is not this save's.
void forgetTheLastWait();

// A window's save that found the file held by the other program waits
// beside the loop, as lockedRows does, for the file's write lock (taken and
// let go again); true when it came free within the bound. False at once
// where no such wait can be made (a server, another thread, inside a group).
bool waitForTheOtherProgram();

// What the wait box says while a save waits for the other program.
QString waitingForOtherProgramText();

// The subject of a refusal about a gauge: "Das Prüfmittel DC-0003" / "The
// gage DC-0003"; ident may be empty.
QString gaugeSubjectDe(const QString& ident);
QString gaugeSubjectEn(const QString& ident);

} // namespace otherdesk
