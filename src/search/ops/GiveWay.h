#pragma once

#include "core/NewIds.h"
#include "db/Connection.h"

#include <QStringList>

#include <functional>
#include <memory>

class StatementGroup;

namespace searchops {

class LongJob;

// Lets queued jobs and painting run between two rows, at most every few
// milliseconds; user input waits, so a click cannot start the same work twice.
void giveWay();

// Runs work on one of runBeside's threads, holding the connection throughout,
// while the event loop turns here as giveWay() turns it (user input waits).
// The loop first turns once the connection is held, so nothing else of the
// program's comes between two statements of the work. What work throws is
// thrown here. Work touches the connection and its own data only.
void holdBesideTheLoop(trvdb::Connection& conn, const std::function<void()>& work);

// Whether SQLEXE takes the texts (it refuses a statement otherwise); server:
// on a server back-end, whose character set is tested as well.
bool textsFit(const QStringList& texts, bool server);

// Runs the group (of the back-end kind) as StatementGroup::run() does, but
// where the connection serves any thread its statements go as
// holdBesideTheLoop sends them. A group with a text that SQLEXE refuses
// (textsFit false) takes run()'s road.
bool runBesideTheLoop(StatementGroup& group, int kind, bool textsFit);

// How a step sends its reads: a failed one gives a nil cursor, which throws
// trvdb::NilObjectException where it is used.
using Read = std::function<trvdb::Cursor(const QString& sql, const trvdb::Params& params)>;

// One step of a long walk: its reads and the group they fill, committed at
// once. With beside, on a connection that serves any thread, it runs
// on a thread of its own that holds the connection throughout while the loop
// turns here as a job's giveWay turns it (user input too), so a slow answer
// never holds the window and nothing comes between the reads and the commit;
// work then touches only what it is given. Otherwise it runs here through
// SQLSELEKT and StatementGroup::run(). A failed read is logged as SQLSELEKT
// logs it and what work threw is thrown here; a refused statement is told as
// SQLEXE tells it. A step that leaves nothing to write ends its reads (and
// the rows they locked on a server) at once. Returns what work returns.
// A step that another desk's locks (a deadlock, a lock wait the server gave
// up) stop runs again whole, as a save's attempt does, after its reads and
// group are rolled back; inside another's attempt the clash goes to that
// attempt. The retries go as retryJobStep's; when they give out, StepLeft is
// thrown and nothing of the step is written.
int stepBesideTheLoop(bool beside, const std::function<int(const Read&, StatementGroup&)>& work);

// A job's wait between two attempts of a step: beside the window's loop,
// which paints meanwhile while user input waits, as it waits for a step on
// the window's thread.
void pauseBesideTheLoop(unsigned long ms);

// A step whose retries gave out beside other desks' locks.
struct StepLeft {
    trvdb::DbError error;
};

// The one road of every long job's step beside other desks (the rating's
// walks, the index rebuild's groups, the companion's ranges): runs attempt
// (as newids::retryClashes runs one) until it stands or fails for a reason
// of its own. After a clash, logged under title, it runs again after a
// pause that grows up to a cap, beside the window's loop, while the job
// tells its windows that it waits for other desks (LongJob::waiting); it
// gives up (false)
// only when stepPatienceMs() passed without progress of the job (the
// LongJob around the caller: every step of it that stands is progress, and
// the stretch a clashing step waits is counted from the job's last progress;
// where its walk allows it, on a server, a step that keeps clashing is given
// back as StepTooWide, to be run again in narrower steps). Inside
// another's attempt it runs once and the clash goes to that attempt. The
// other program's lock on the file is waited for the same way, with words
// that name it; newids::otherProgramHeld tells such a giving up apart.
bool retryJobStep(const newids::Title& title, const std::function<bool()>& attempt);

// The longest stretch, in ms, in which a job's step keeps trying beside
// other desks' locks while nothing of the job stands (half a minute); tests
// may set it, each resetting it when done.
qint64& stepPatienceMs();
// The clock a job's patience is counted by, in ms: the user's time, whatever
// clock a test plays for the steps, less the time a box of the program stood
// open inside the job (the run waits for the box, not for other desks).
qint64 patienceClockMs(const LongJob* job);

// What a job's waiting window says while its step waits for other desks.
QString waitingForDesksText();

// The longest a job's statement waits on a server for a row another desk
// holds, in seconds.
int jobLockWaitSeconds();

// A step that kept clashing, given back to its walk with nothing of it
// written: the walk runs its rows again in narrower steps.
struct StepTooWide {
    trvdb::DbError error;
};

// A long job's walk of steps on the single-user file (a span opened on the
// LongJob around the caller, on its connection): while it stands, a
// step beside the loop leaves its work uncommitted for the next one and
// commits only when another caller waits for the connection (a window's
// save waits so for at most one step's work and one commit), when the other
// program waits for the file (and then leaves it a moment), when the budget
// has passed since the last commit, or when the span ends. A window
// that takes the connection between two steps has the job's work committed
// before its own statements run. On a server (whose rows others wait for)
// or inside a group, every step commits as before.
struct SpanStep;

class JobSpan {
  public:
    JobSpan();
    // Commits what stands uncommitted.
    ~JobSpan();
    JobSpan(const JobSpan&) = delete;
    JobSpan& operator=(const JobSpan&) = delete;
    // Whether the steps of this span keep their work uncommitted.
    bool keeps() const { return conn_ != nullptr; }
    // Whether the span's work done so far stands committed.
    bool committed() const;
    // Whether work of the span that stood uncommitted was rolled back since
    // last asked (a refused statement, a commit refused at a window's claim):
    // it must be done again. Every step commits then until `until` is done.
    bool lostSinceAsked();
    // Commits what stands uncommitted now, beside the loop; false when the
    // commit was refused (nothing of it stays).
    bool commitNow();
    // Ends a step's group of this span where its work runs (beside the loop
    // when the span keeps): committed when a caller waits, the budget has
    // passed or work was lost before, else left for the job's next step.
    // False when the group did not stand (nothing of it stays).
    bool endStep(trvdb::TransactionGuard& guard);

  private:
    friend struct SpanStep;
    std::shared_ptr<trvdb::Connection> conn_;
    JobSpan* outer_ = nullptr;
    // The job this span is open on, and the span it stood in before.
    LongJob* job_ = nullptr;
    JobSpan* before_ = nullptr;
    qint64 lastCommit_ = 0;
    int kind_ = 0;
    bool strict_ = false;
};

// The longest a span leaves its work uncommitted, in ms (about a second);
// tests may set it, each resetting it when done.
qint64& commitBudgetMs();

// The nanoseconds the steps beside the loop have spent in their commits,
// summed since the program started: a walk takes the difference out of a
// step's time, as the file's commit waits for the disk, however busy others
// keep it, and that wait says nothing of how wide the step's work is.
qint64 commitNanoseconds();

// The monotonic nanoseconds a walk times its steps by and the steps beside
// the loop their commits by: stepClock() when set, else the steady clock.
qint64 clockNanoseconds();
// Set by tests only, each reset when done: a clock of their own, and a call
// inside each timed commit that moves it on, so that a slow disk is played
// rather than waited for (duringCommit runs on the step's thread).
std::function<qint64()>& stepClock();
std::function<void()>& duringCommit();

// Runs reads (queries only, no statement group) as holdBesideTheLoop runs
// work, or here where the connection serves one thread only; a failed read
// is logged as SQLSELEKT logs it and what reads threw is thrown here.
void readBesideTheLoop(const std::function<void(const Read&)>& reads);

// A query beside the loop, for a read that may take long: as SQLSELEKT (a
// nil cursor and a line in the log when it fails).
trvdb::Cursor queryBesideTheLoop(const QString& sql, const trvdb::Params& params = {});

// What a failed read beside the loop leaves the caller: the log's line as
// SQLSELEKT writes it, then trvdb::NilObjectException, as the nil cursor
// would throw.
[[noreturn]] void failedRead(const trvdb::DbError& error, const QString& sql);

} // namespace searchops
