#pragma once

#include "db/DbError.h"
#include <QVariantList>

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// New row ids are the largest id + 1, so two desks saving at the same moment
// can take the same one, or wait on each other's rows until the server gives
// one side up. Such a clash is not a fault of the user's input: the attempt
// runs again with fresh ids.
namespace newids {

// Thrown (inside retryClashes only) when a statement was refused for a key
// clash or a lock conflict; the group is already rolled back.
struct Clash {
    trvdb::DbError error;
};

// A refusal that another desk's work at the same moment caused.
bool isClash(int kind, const trvdb::DbError& error);

// True while an attempt of retryClashes runs.
bool retrying();

// Throws Clash when the refusal is a clash and an attempt can run again.
void throwIfRetrying(int kind, const trvdb::DbError& error);

// One attempt of a retry while it lives: retrying() is true, and a clash
// inside is thrown as Clash.
class AttemptScope {
  public:
    AttemptScope();
    ~AttemptScope();
    AttemptScope(const AttemptScope&) = delete;
    AttemptScope& operator=(const AttemptScope&) = delete;
};

// An attempt that ended without its group leaves nothing pending, and on a
// server no row locked by its reads.
void releaseReads();

// The query as a locking read on a server: it sees what other desks
// committed and waits for the rows they have in flight.
QString lockingRead(const QString& statement);
inline QString lockingRead(const char* statement) {
    return lockingRead(QString::fromLatin1(statement));
}

// After a query gave no cursor: inside an attempt, a lock conflict rolls
// back and throws Clash.
void throwIfQueryClashed();

// The largest value the query ("select max(...) from ...") finds, plus 1,
// and never an id a deleted row of the table had (see retiredId). On a
// server it is a locking read: it sees what other desks committed and waits
// for the rows they have in flight. A lock conflict rolls back and throws
// Clash inside an attempt.
int largestPlusOne(const char* statement);
inline int largestPlusOne(const QString& statement) {
    return largestPlusOne(statement.toLatin1().constData());
}

// A window still open on a deleted record acts on it by its id, so an id is
// never given to a new record once a record that had it is gone: the largest
// id ever deleted from a table is kept in trv_lastid, and a new id is above
// both it and the largest id in use.

// The tables whose ids are kept so, with their row-id columns.
struct KeptIds {
    int markId; // the table's row in trv_lastid
    const char* table;
    const char* column;
};
const std::vector<KeptIds>& keptIdTables();

// The largest id ever deleted from the table (0 when none was, or when the
// table's ids are not kept). On a server a locking read, as largestPlusOne's.
int retiredId(const QString& table);

// The statements that remember the ids the delete "delete from <table>
// <where>" takes away; they go into the delete's own group right before it:
// the table's row in trv_lastid put back where it was lost, then raised to
// the largest id the delete takes. Empty when the table's ids are not kept.
struct Statement {
    QString sql;
    QVariantList params;
};
std::vector<Statement> retireStatements(const QString& table, const QString& where,
                                        const QVariantList& params);
// The same for a delete statement as the program sends it ("delete from
// table [where ...]" with its bound values): SQLEXE and StatementGroup put
// them before every delete of a kept table.
std::vector<Statement> retireStatementsFor(const QString& deleteStatement, const QVariantList& params);

// Runs attempt (reads and group together) until it stands or fails for a
// reason of its own; after a clash the attempt runs again, after a short
// random wait, a bounded number of times. When it keeps clashing, the stop
// box says so with our text under the title and the answer is false
// (without the box when tellGivingUp is false: the caller tries another way).
// The wait sleeps on the caller's thread, or goes to pause (its length in
// ms) where the caller has a wait of its own.
// Where heldBy is given, a file the other program still holds after the
// wait is not told in a box: its refusal goes there, for a job to stop on.
// A window's action (tellGivingUp, no heldBy) waits at most the wait
// policy's whole bound for other desks, or until the user cancels the wait
// in its box; then it is refused in words. The pauses between attempts wait
// beside the window's loop. `words`, where given, are the action's own
// words for each refusal (an empty one keeps the common words).
// A title as the box shows it, in the moment's language, and as the log
// tells it, in English.
struct Title {
    Title(const char* german, const char* english);
    Title(QString shownWords, QString loggedWords)
        : shown(std::move(shownWords)), logged(std::move(loggedWords)) {}
    // An operation's own name, alike in both.
    static Title named(const QString& name) { return Title(name, name); }
    QString shown;
    QString logged;
};
struct RetryWords {
    QString clash;
    QString waitEnded;
    QString cancelled;
    QString otherProgram;
    // The wait for the other program's lock on the file, cancelled in its box.
    QString otherProgramCancelled;
};
// Each refusal of an action in which nothing was typed, told as what was not
// done ("Die gespeicherte Suche wurde nicht gelöscht"), German and English.
RetryWords notDoneWords(const char* german, const char* english);
bool retryClashes(const Title& title, const std::function<bool()>& attempt, bool tellGivingUp = true,
                  const std::function<void(unsigned long ms)>& pause = {}, trvdb::DbError* heldBy = nullptr,
                  const RetryWords* words = nullptr);

// Tells of a group that a statement of it sank (already rolled back) as
// SQLEXE tells of it; inside an attempt a clash is thrown for it to run
// again. Always false.
bool reportRefused(int kind, const trvdb::DbError& error);

// What the user reads of a clash that did not go away.
QString clashText();

// The refusal is the file held by the other program all the time a save
// could wait: no clash with another desk, and not tried again.
bool otherProgramHeld(int kind, const trvdb::DbError& error);
// What the user reads of it, naming the other program where its lock on the
// file tells which one it is.
QString otherProgramText();
// ... and of that wait cancelled in its box.
QString otherProgramCancelledText();

} // namespace newids
