#pragma once

#include "db/BackendRules.h"
#include "db/Cursor.h"
#include "db/DbError.h"
#include "db/StatementKind.h"
#include "db/WaitPolicy.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace trvdb {

// Bound values travel beside the statement, one per '?' placeholder, in the
// same form on every back-end: QString for text, int/qlonglong for integers,
// double, bool (as 1/0) and a null QVariant for NULL.
using Params = QVariantList;

enum class BackendKind { SqliteFile = 0, Odbc = 1, Mysql = 2 };

// A guard was refused: the connection is in another caller's group, which
// this caller may not join or end, and which it cannot wait for when that
// caller runs around it (a job that gave way to the loop).
constexpr int kGroupOfAnother = -7001;

// Who calls: a chain of calls on one thread. A turn of the event loop runs
// its handlers as a caller of their own, stacked on the chain that turned
// it; work handed to another thread, its caller waiting for it, stays the
// caller's. A group belongs to one caller: only that caller's guards join
// it, one of another thread waits for its end.
struct CallChain;
struct Caller;
CallChain* currentChain();

// Around a turn of the event loop.
class LoopTurn {
  public:
    LoopTurn();
    ~LoopTurn();
    LoopTurn(const LoopTurn&) = delete;
    LoopTurn& operator=(const LoopTurn&) = delete;

  private:
    std::unique_ptr<CallChain> chain_;
};

// Around work a thread does for `caller`, who waits for it meanwhile.
class WorkFor {
  public:
    explicit WorkFor(CallChain* caller);
    ~WorkFor();
    WorkFor(const WorkFor&) = delete;
    WorkFor& operator=(const WorkFor&) = delete;

  private:
    std::unique_ptr<CallChain> chain_;
    CallChain* before_;
};

// Whether this caller, or one it runs inside, holds a group open: a turn of
// the loop then takes no user input, so that no window writes meanwhile.
bool groupOpenAround();

// Runs `work` once no group is open around the caller: at once when none
// is, otherwise when the caller holding it lets go of its last one, on the
// thread that lets go. A box told of a refused statement waits so, and its
// loop never takes user input inside the group.
void afterGroupsAround(std::function<void()> work);

// endIdleReads() of every open connection.
void endIdleReadsEverywhere();

// What belongs to the caller alone: the clash retries running now, and the
// back-ends whose SQLEXE group failed and skips up to its commit.
// The time the program's boxes have stood open over a long job's run: kept
// by the job, whose patience does not count it, and told by the boxes.
struct BoxesOpen {
    std::atomic<qint64> ms{0};
    int open = 0;
};

struct CallerState {
    int attempts = 0;
    bool skipping[4] = {false, false, false, false};
    // The refusal of the caller's last read that failed: the connection's own
    // error may be another caller's by the time it is asked (a turn of the
    // loop reads meanwhile).
    DbError failedRead;
    // The caller's last wait for the other program's lock on the file ran
    // out, and its retry has not yet been told: the action's whole wait.
    bool otherProgramWaitSpent = false;
    // ... and it ended because the user cancelled it in its box.
    bool otherProgramWaitCancelled = false;
    // The caller runs an attempt of a long job's step: the job's patience
    // decides how long it waits, so its waits offer the user no cancel.
    bool inJobStep = false;
    // ... and the job's own windows say what the step waits for: a wait
    // tells them (until the step's retry ends) in place of a box of the
    // policy's over them. Empty where no window of the job's listens.
    std::function<void(const QString&)> jobSays;
    // The long job the caller's walk belongs to: a job started inside its
    // give-way (a turn of the loop, a caller of its own inside this one)
    // joins it. Kept opaque here.
    void* longJob = nullptr;
    // That job's BoxesOpen, for a box opened inside it (opaque as above).
    void* boxesOpen = nullptr;
    // How long the caller's statements wait for another program's lock on
    // the file (FileWaitBound), in ms; below 0 the connection's default. The
    // caller's own: a turn of the loop inside it runs with the default.
    int fileWaitMs = -1;
};
CallerState& callerState();
// The innermost `slot` set around the caller: its own state's, else that of
// the callers it runs inside (a turn of the loop inside a job, work beside
// the loop for it); null where none is.
void* setAroundCaller(void* CallerState::*slot);

// How a bound value is handed to a back-end.
enum class ParamKind { Null, Integer, Double, Text };
ParamKind paramKind(const QVariant& v);

// One open database. Autocommit is off everywhere: a statement is visible at
// once on this connection and becomes permanent with its guard's commit().
class Connection {
  public:
    virtual ~Connection();
    Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual BackendKind kind() const = 0;
    // The back-end's own answers: whether it is a server, its locking reads,
    // how it compares two idents.
    virtual const BackendRules& rules() const = 0;
    virtual bool isOpen() const = 0;

    // Runs a query; a nil cursor when the back-end rejected it. It only
    // reads: a statement that may write is refused (kNotARead) and not run,
    // so that no write lands outside a guard's group (queryReporting and
    // queryBounded alike).
    virtual Cursor query(const QString& sql, const Params& params = {}) = 0;

    // One row per table, the table's name in field 1; nil on failure.
    virtual Cursor tableList() = 0;

    // Whether query() may also be called from a thread other than the UI
    // thread: a server back-end whose calls block on the network serialises
    // every call, so the UI thread can wait for a long query without being held.
    virtual bool servesAnyThread() const { return false; }
    // Runs `work` with this connection kept to the calling thread: another
    // thread's calls wait until it returns, so a group written from a worker
    // is never split by someone else's statement, and another caller's
    // guard waits for its end.
    void holdWhile(const std::function<void()>& work);
    // The set a query fills, shown before its first row, so that another
    // thread can take the rows while they arrive. It is called while the
    // connection is held and its statement still delivers: it only hands the
    // set on, and must not use the connection itself.
    using Filling = std::function<void(std::shared_ptr<const ResultSet>)>;

    // query() for such a thread: the failure's message is taken under the
    // same lock, before another call can replace it. A back-end that fills
    // its rows one by one shows the set to `filling` first.
    virtual Cursor queryReporting(const QString& sql, const Params& params, DbError& error,
                                  const Filling& filling = {}) {
        (void)filling;
        Cursor c;
        // The failure's words are taken beside the loop with the read, before
        // a read of a turn meanwhile replaces them.
        if (locksRows(sql) && besideTheLoop([&] {
                holdLocked([&] {
                    c = query(sql, params);
                    error = lastError();
                });
            }))
            return c;
        c = query(sql, params);
        error = lastError();
        return c;
    }

    // The statement bounded by the time the back-end may work on it, where
    // it can bound one; as it stands where it cannot. A statement stopped at
    // its bound fails with an error that isTimeLimit() knows.
    virtual QString limitedInTime(const QString& sql, int seconds) const {
        (void)seconds;
        return sql;
    }
    virtual bool isTimeLimit(const DbError& error) const {
        (void)error;
        return false;
    }

    // A read-only query answered only while it stays small: once the
    // back-end has worked about `steps` steps on it, it gives up, leaving
    // nothing behind (the group in progress stands, no error is kept), so
    // that the window's thread can ask a look-up that is mostly quick and
    // hand only a long one to another thread. Nothing when given up, or when
    // the back-end cannot bound a query; a nil cursor when it was rejected.
    virtual std::optional<Cursor> queryBounded(const QString& sql, const Params& params, int steps,
                                               DbError& error) {
        (void)sql, (void)params, (void)steps, (void)error;
        return std::nullopt;
    }

    virtual void close() = 0;

    // Begins a read that stays open until the next end of a group or the
    // program's next idle turn, so that the single-user file is locked once
    // for a pass of many queries, not once per query. It writes nothing.
    bool beginRead();

    // Ends the transaction that reads left open on a server (with autocommit
    // off every select begins one, which keeps its snapshot and its locks),
    // when no group is open and no other thread is using the connection
    // now. An idle program so holds no transaction. True when nothing is
    // left open.
    bool endIdleReads();

    const DbError& lastError() const { return error_; }

    // A long job on the single-user file keeps its work uncommitted from one
    // step to the next while no caller holds the connection (the window's
    // loop turns meanwhile). The first claim of any other caller commits it
    // before that caller's statements run, so that a later rollback of the
    // job never takes another's statements with it, and a failure of that
    // commit is kept for the job (takeJobLoss). The job's own caller (and the
    // threads working for it) carry the work on.
    void beginJob();
    void endJob();
    // Whether the job's work stands uncommitted now.
    bool jobPending() const;
    // Whether another caller waits for the group now.
    bool othersWaiting() const;
    // The job's uncommitted work was rolled back since it last asked (a
    // refused statement, a rollback, a commit refused for another's claim):
    // why, once.
    std::optional<DbError> takeJobLoss();

    // Whether the group open now is the calling caller's.
    bool callerHoldsGroup() const;
    // Whether the calling caller left its group open for its next commit
    // (SQLEXE's statements, a locking read's lock on the file).
    bool callerLeftGroupOpen() const;

    // The loop owner's wait policy: the statements of its thread that can
    // wait for another desk (a locking read, a write, a commit) run beside
    // its loop, and the session waits for a row at most the policy's bound.
    void setWaitPolicy(std::shared_ptr<WaitPolicy> policy);
    WaitPolicy* waitPolicy() const { return policy_.get(); }
    // Sets the session's lock wait to the policy's bound for one attempt, on
    // a server; false when the server refused it.
    bool applyLockWait();

    // Told the text of each statement the back-end is asked to prepare, not
    // of one the connection had kept: shows what its statement cache keeps.
    using PrepareHook = std::function<void(const QString& sql)>;
    void setPrepareHook(PrepareHook hook) { prepareHook_ = std::move(hook); }

  protected:
    // Runs a statement that returns no rows. False when the back-end rejected
    // it; lastError() then says why. Reached only through a guard, so that no
    // statement joins a group its caller does not own.
    virtual bool executeWork(const QString& sql, const Params& params) = 0;
    virtual bool commitWork() = 0;
    virtual bool rollbackWork() = 0;
    // Takes the file's write lock for the group now, waiting for the other
    // program up to the thread's bound; nothing to take on a server, whose
    // locking reads lock their rows. Reached only through a guard.
    virtual bool takeWriteLockWork() { return true; }
    // Whether another desk's locks can make a statement wait (a server).
    virtual bool waitsForDesks() const { return false; }
    // Runs `work` beside the loop through the wait policy when the caller is
    // on the loop's thread and does not hold the connection itself; false,
    // nothing run, otherwise.
    bool besideTheLoop(const std::function<void()>& work);
    // A read that locks its rows until the group ends.
    static bool locksRows(const QString& sql);
    // A connection that wraps another hands its work on to it.
    static bool executeOn(Connection& c, const QString& sql, const Params& params) {
        return c.executeWork(sql, params);
    }
    static bool commitOn(Connection& c) { return c.commitWork(); }
    static bool rollbackOn(Connection& c) { return c.rollbackWork(); }
    // Whether the failure of a statement ended the whole transaction on the
    // back-end (a deadlock, a lost session): nothing of the group is left.
    virtual bool endedTheGroup(const DbError& error);
    virtual void holdLocked(const std::function<void()>& work) { work(); }
    // holdLocked when no other thread has the connection now; false when one has.
    virtual bool tryHoldLocked(const std::function<void()>& work) {
        work();
        return true;
    }
    // A back-end whose reads begin a transaction says so after each statement.
    void noteRead() { readsOpen_ = true; }
    void noteEnded() { readsOpen_ = false; }
    void notePrepare(const QString& sql) const {
        if (prepareHook_) prepareHook_(sql);
    }
    // Refuses a query whose statement may write (the servers' reads are
    // known from their first word); true when it was refused.
    bool refusedAsWrite(const QString& sql) {
        if (readsOnly(sql)) return false;
        refuseAsWrite(sql);
        return true;
    }
    void refuseAsWrite(const QString& sql) {
        setError(kNotARead,
                 QStringLiteral("a query may only read; a statement that writes goes through a guard"), sql);
    }
    // Takes `m` for a call; a caller on the window's thread that finds
    // another thread using the connection waits for it beside the loop.
    std::unique_lock<std::recursive_mutex> lockForCall(std::recursive_mutex& m) const;
    void setError(int code, const QString& message, const QString& statement) {
        error_ = DbError{code == 0 ? -1 : code, message, statement};
    }
    void clearError() { error_.clear(); }

  private:
    friend class TransactionGuard;
    friend class LoopTurn;
    friend class WorkFor;
    enum class Claim { Took, Joined, Refused };
    enum class Hold { Guard, Held, Loose };
    // Takes the group for the caller, waiting while another thread's caller
    // has it; joins the caller's own; refuses when the one that has it
    // waits for this caller.
    Claim claim(Hold how);
    // Waits beside the window's loop (the policy's waitForOtherThread) for what keeps the
    // group from this caller (another thread's group, or the job's work left
    // uncommitted); false when it cannot. The lock is let go meanwhile.
    bool waitBeside(std::unique_lock<std::mutex>& lock);
    void release(Hold how);
    // The pending statements ended (a commit or a rollback).
    void groupEnded();
    // Commits what a caller that has ended left pending; false, and `error`
    // says why, when the commit was refused and the group rolled back.
    bool commitLeft(DbError& error);
    // A guard's statement and commit, beside the loop where they may wait.
    bool executeWaiting(const QString& sql, const Params& params);
    bool commitWaiting();
    std::shared_ptr<WaitPolicy> policy_;

    DbError error_;
    // The group's owner and where it was taken; its guards, holds, and
    // whether SQLEXE's statements keep it open beyond them.
    mutable std::mutex groupLock_;
    std::condition_variable groupFree_;
    std::shared_ptr<Caller> owner_;
    CallChain* takenIn_ = nullptr;
    int guards_ = 0;
    int holds_ = 0;
    bool loose_ = false;
    bool groupFailed_ = false;
    int waiting_ = 0;
    // The job whose work may stand uncommitted, whether it does, and its loss.
    std::shared_ptr<Caller> jobCaller_;
    bool jobPending_ = false;
    std::optional<DbError> jobLoss_;
    // Commits the job's work for another caller who took the group.
    void commitJobFor();
    void noteJobLost(const DbError& error);
    std::atomic<bool> readsOpen_{false};
    PrepareHook prepareHook_;
};

// The one guard of statements that stand or fall together, in both
// programs. The connection runs with autocommit off, so the group begins
// with its first statement; commit() makes it permanent, and a guard left
// without its commit (an early return, a refused statement, an exception)
// rolls back everything since the last commit.
// A guard made while its own caller has a guard open joins it: its
// statements belong to the outer group, its commit() only says its part
// stood, and its rollback ends the whole group, so the outer commit then
// fails instead of keeping half of it. A guard of another thread's caller
// waits until that group has ended; one made inside a turn of the loop of a
// caller that holds the group cannot wait for it, and is refused.
class TransactionGuard {
  public:
    explicit TransactionGuard(Connection& c) : c_(c), claim_(c.claim(Connection::Hold::Guard)) {
        if (claim_ == Connection::Claim::Took) c_.groupFailed_ = false;
        if (claim_ == Connection::Claim::Refused) {
            done_ = true;
            error_ =
                DbError{kGroupOfAnother,
                        QStringLiteral("the database is busy with another group of statements"), QString()};
        }
    }
    ~TransactionGuard() {
        if (!done_) rollback();
        let();
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Runs one statement of the group; a refused one rolls the group back,
    // and after that no statement of it runs.
    bool execute(const QString& sql, const Params& params = {}) {
        if (done_ || c_.groupFailed_) return false;
        if (c_.executeWaiting(sql, params)) return true;
        error_ = c_.lastError();
        rollback();
        return false;
    }

    // Runs one statement of the group whose refusal the caller expects and
    // accepts (a table that is there already): false when it was refused,
    // error() then says why; the group and its other statements stand. A
    // refusal that ended the back-end's transaction (a deadlock, a lost
    // session) left nothing of the group: it refuses the group.
    bool executeTolerated(const QString& sql, const Params& params = {}) {
        if (done_ || c_.groupFailed_) return false;
        if (c_.executeWaiting(sql, params)) return true;
        error_ = c_.lastError();
        if (c_.endedTheGroup(error_)) rollback();
        return false;
    }

    // Ends the group: true when all of it stood and (for the outermost
    // guard) the commit went through; otherwise nothing of it stays.
    bool commit() {
        if (done_) return stood_;
        done_ = true;
        if (c_.groupFailed_) {
            if (error_.message.isEmpty())
                error_ = DbError{-1, QStringLiteral("a part of the group was refused"), QString()};
            endPending();
            return false;
        }
        if (joined()) return stood_ = true;
        if (c_.commitWaiting()) {
            c_.groupEnded();
            let();
            return stood_ = true;
        }
        error_ = c_.lastError();
        c_.groupFailed_ = true;
        endPending();
        return false;
    }

    // Ends the group now, without keeping anything of it.
    void rollback() {
        done_ = true;
        stood_ = false;
        if (claim_ == Connection::Claim::Refused) return;
        c_.groupFailed_ = true;
        endPending();
    }

    // Takes the file's write lock for the group (a locking read's on the
    // file, SqliteConnection::lockedFirst): false when it was not taken, error() then says
    // why; the group stands (a lock not taken wrote nothing), to be tried
    // again or rolled back.
    bool takeWriteLock() {
        if (done_ || c_.groupFailed_) return false;
        if (c_.takeWriteLockWork()) return true;
        error_ = c_.lastError();
        return false;
    }

    // Leaves the statements pending for the caller's next commit (SQLEXE's
    // group), the connection still the caller's until then.
    void leaveOpen() {
        if (done_) return;
        done_ = true;
        stood_ = true;
        if (claim_ != Connection::Claim::Took) return;
        c_.claim(Connection::Hold::Loose);
        let();
    }

    // Ends the guard as commit() would, but leaves its statements (and the
    // job's before them) uncommitted for the job's next step: only for the
    // job's own caller, between beginJob() and endJob(). False, and nothing
    // stays, when a part of the group was refused.
    bool keepForJob() {
        if (done_) return stood_;
        if (c_.groupFailed_ || joined()) return commit();
        done_ = true;
        {
            const std::lock_guard<std::mutex> lock(c_.groupLock_);
            c_.jobPending_ = true;
        }
        // A locking read of the step left the group open for its writes:
        // the job's work now carries it.
        c_.release(Connection::Hold::Loose);
        let();
        return stood_ = true;
    }

    bool joined() const { return claim_ == Connection::Claim::Joined; }
    bool refused() const { return claim_ == Connection::Claim::Refused; }
    // Whether the group ended (committed, rolled back or left open).
    bool ended() const { return done_; }
    const DbError& error() const { return error_; }

  private:
    void endPending() {
        c_.noteJobLost(error_);
        c_.rollbackWork();
        c_.groupEnded();
        if (!joined()) let();
    }
    void let() {
        if (let_ || claim_ == Connection::Claim::Refused) return;
        let_ = true;
        c_.release(Connection::Hold::Guard);
    }
    Connection& c_;
    Connection::Claim claim_;
    bool done_ = false;
    bool stood_ = false;
    bool let_ = false;
    DbError error_;
};

// A loose statement: one statement in a guard of its own, committed at
// once (inside a group its caller holds, it joins that group). False when
// refused or not committed; error (when given) says why.
bool executeAlone(Connection& c, const QString& sql, const Params& params = {}, DbError* error = nullptr);

} // namespace trvdb
