#pragma once

#include "db/DbError.h"

#include <QString>

#include <functional>

namespace trvdb {

class Connection;
class TransactionGuard;

// The program's own bounds on its waits for other desks, the other program
// and the disk, in one place; the loop's owner sets them, tests shorten them.
struct WaitBounds {
    // A statement of the loop's thread runs on a thread of its own; the loop
    // waits this long for it without turning, then turns beside it.
    int hereMs = 30;
    // The same where the caller holds a group: what a turn runs meanwhile
    // (a queued job, a timer's work) cannot join that group and is held off
    // or refused, so the loop turns there only for a wait longer than a
    // statement's own; still within the loop's tenth of a second.
    int hereInGroupMs = 60;
    // The wait box shows once an action has waited this long.
    int boxAfterMs = 500;
    // Each attempt's wait for a row another desk holds on a server, windows
    // and jobs alike (the session's lock wait), in seconds; 0 leaves the
    // server's own.
    int attemptLockWaitSeconds = 3;
    // How long a window's statement waits for the other program's lock on the
    // file on its own thread (a reader's moment), in ms.
    int fileAttemptMs = 100;
    // How long a window's action waits beside its loop for the other
    // program's lock on the file, in ms.
    int otherProgramWaitMs = 3000;
    // The whole wait of a window's action for other desks, in ms: then it is
    // refused in words.
    qint64 wholeMs = 20000;
    // The longest stretch in which a job's step keeps trying while nothing
    // of the job stands, in ms.
    qint64 jobPatienceMs = 30000;
    // The longest pause between two attempts of a job's step, in ms.
    unsigned longestPauseMs = 400;
    // A job's pause after a commit the other program waited for, in ms:
    // a little longer than its busy wait looks again.
    int otherProgramPauseMs = 110;
};

// How the owner of an event loop waits: handed to each connection, asked by
// the connection for every statement that can wait (a locking read, a write,
// a commit) made on the loop's thread, and by the retries of the program.
class WaitPolicy {
  public:
    virtual ~WaitPolicy() = default;

    WaitBounds bounds;

    // Runs `work` on a thread of its own for the calling caller while the
    // loop turns here (it paints and lays out; user input made meanwhile is
    // dropped, the wait box's own aside). False, nothing run, where the
    // caller is not on the loop's thread or cannot turn it now. `work`
    // touches only connections and its own data. What it throws is thrown.
    virtual bool waitBeside(const std::function<void()>& work) = 0;

    // An action of a window that may wait (a save and its attempts) begins
    // and ends; the wait box stays across its attempts and pauses, and says
    // `waitsFor` (a default where empty). Nested ones join the outermost.
    virtual void beginAction(const QString& waitsFor) = 0;
    virtual void endAction() = 0;
    // The user ended the wait of the action under way ("Abbrechen").
    virtual bool cancelled() const = 0;

    // A caller on the loop's thread would wait for another thread's use of
    // the connection (a job's step under way, its commit of what it left
    // uncommitted, a read): runs `wait` on another thread for that caller
    // while the loop turns without user input, so that the window paints
    // while the other's work and commit wait for the disk or the server.
    // False, nothing run, where the loop cannot turn here.
    virtual bool waitForOtherThread(const std::function<void()>& wait) {
        (void)wait;
        return false;
    }
    // A caller took a group of the connection (on the thread that took it):
    // a turn of the loop waiting meanwhile decides again whether it takes
    // user input.
    virtual void groupTaken() {}
    // A statement of the connection begins to wait for another program's
    // lock on the file (true) and waits no more (false), told on the waiting
    // thread, so that the program holding it can learn of the wait.
    virtual void fileWaiting(const QString& databaseFile, bool waiting) {
        (void)databaseFile;
        (void)waiting;
    }
    // That wait has lasted as long as a wait box waits before it shows
    // (bounds.boxAfterMs), told once on the waiting thread, for the caller.
    virtual void fileWaitLasts() {}
    // On the file a locking read's group takes the file's write lock first.
    // Whether a caller on this thread waits for the other program's lock
    // beside the loop (its first try then takes the lock at once or not at
    // all), and that wait: true once `group` holds the lock. Elsewhere the
    // try waits on its own thread for the thread's bound.
    virtual bool waitsForTheFileBeside(const Connection& c) const {
        (void)c;
        return false;
    }
    virtual bool waitForTheFile(Connection& c, TransactionGuard& group) {
        (void)c;
        (void)group;
        return false;
    }
    // A commit the connection made for a caller that has ended (a turn's
    // statements left pending, SQLEXE's ended once the program is idle) was
    // refused: nothing of the group stays, and the program tells the user as
    // of any refused commit. Called on the thread that committed, with none
    // of the connection's locks held.
    virtual void commitRefused(Connection& c, const DbError& error) {
        (void)c;
        (void)error;
    }
};

// Around a window's action that may wait, when a policy is given.
class WaitingAction {
  public:
    WaitingAction(WaitPolicy* policy, const QString& waitsFor) : policy_(policy) {
        if (policy_) policy_->beginAction(waitsFor);
    }
    ~WaitingAction() {
        if (policy_) policy_->endAction();
    }
    WaitingAction(const WaitingAction&) = delete;
    WaitingAction& operator=(const WaitingAction&) = delete;

  private:
    WaitPolicy* policy_;
};

} // namespace trvdb
