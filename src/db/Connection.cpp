#include "db/Connection.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace trvdb {

struct Caller {
    CallerState state;
    // The connections whose group this caller has, and what waits for
    // their end.
    int groups = 0;
    std::vector<std::function<void()>> after;
};

struct CallChain {
    std::shared_ptr<Caller> caller;
    // The chain this one runs inside, which waits for it to return.
    CallChain* outer = nullptr;
};

namespace {

struct ThreadChain {
    CallChain base{std::make_shared<Caller>(), nullptr};
    CallChain* top = &base;
};

// The thread's chain, made at its first use and freed at the thread's end.
// What runs after that (a static's destructor at the program's end) is a
// caller of one chain kept to the process's very end.
thread_local ThreadChain* threadChain = nullptr;
thread_local bool threadEnded = false;

struct ThreadChainEnd {
    ~ThreadChainEnd() {
        delete threadChain;
        threadChain = nullptr;
        threadEnded = true;
    }
};

ThreadChain& thisThread() {
    if (threadChain) return *threadChain;
    if (threadEnded) {
        static auto* last = new ThreadChain;
        return *last;
    }
    thread_local ThreadChainEnd end;
    threadChain = new ThreadChain;
    return *threadChain;
}

// Every open connection, so that a caller that ends can let go of its
// groups. Kept to the process's very end: a connection may close in the
// destructor of another static.
std::mutex& liveLock() {
    static auto* m = new std::mutex;
    return *m;
}

std::vector<Connection*>& live() {
    static auto* v = new std::vector<Connection*>;
    return *v;
}

// Guards the callers' group counts, read by other threads' turns.
std::mutex& countLock() {
    static auto* m = new std::mutex;
    return *m;
}

using Afterwards = std::vector<std::function<void()>>;

// What waited for the caller's last group is handed back, to be run once
// no lock is held.
Afterwards countGroup(Caller& caller, int by) {
    const std::lock_guard<std::mutex> hold(countLock());
    caller.groups += by;
    Afterwards after;
    if (caller.groups == 0) after.swap(caller.after);
    return after;
}

// Whether the caller has a group of its own open: the loop turned for a wait
// of its would turn inside that group, where another caller's save is refused.
bool holdsAGroup(const CallChain* me) {
    const std::lock_guard<std::mutex> hold(countLock());
    return me->caller->groups > 0;
}

void runAll(Afterwards& after) {
    for (auto& work : after)
        work();
}

void tellCommitRefused(Connection& c, const DbError& error) {
    if (WaitPolicy* policy = c.waitPolicy()) policy->commitRefused(c, error);
}

} // namespace

void endIdleReadsEverywhere() {
    // Under the list's lock, so that no connection closes meanwhile.
    const std::lock_guard<std::mutex> hold(liveLock());
    for (Connection* c : live())
        (void)c->endIdleReads();
}

CallChain* currentChain() {
    return thisThread().top;
}

CallerState& callerState() {
    return currentChain()->caller->state;
}

void* setAroundCaller(void* CallerState::*slot) {
    for (const CallChain* c = currentChain(); c; c = c->outer)
        if (void* set = c->caller->state.*slot) return set;
    return nullptr;
}

bool groupOpenAround() {
    const std::lock_guard<std::mutex> hold(countLock());
    for (const CallChain* c = currentChain(); c; c = c->outer)
        if (c->caller->groups > 0) return true;
    return false;
}

void afterGroupsAround(std::function<void()> work) {
    {
        const std::lock_guard<std::mutex> hold(countLock());
        for (CallChain* c = currentChain(); c; c = c->outer)
            if (c->caller->groups > 0) {
                c->caller->after.push_back(std::move(work));
                return;
            }
    }
    work();
}

LoopTurn::LoopTurn() : chain_(new CallChain{std::make_shared<Caller>(), currentChain()}) {
    thisThread().top = chain_.get();
}

LoopTurn::~LoopTurn() {
    // Statements a handler of the turn left pending without their commit are
    // committed, as the next commit would have done; the group is not
    // carried beyond its caller.
    std::vector<Connection*> left;
    {
        const std::lock_guard<std::mutex> hold(liveLock());
        for (Connection* c : live()) {
            const std::lock_guard<std::mutex> g(c->groupLock_);
            if (c->owner_ == chain_->caller && c->loose_ && c->guards_ == 0 && c->holds_ == 0)
                left.push_back(c);
        }
    }
    std::vector<std::pair<Connection*, DbError>> refused;
    for (Connection* c : left) {
        DbError error;
        if (!c->commitLeft(error)) refused.emplace_back(c, error);
        c->groupEnded();
    }
    thisThread().top = chain_->outer;
    // Told to the caller that turned the loop, once the turn's group is gone.
    for (auto& [c, error] : refused)
        tellCommitRefused(*c, error);
}

WorkFor::WorkFor(CallChain* caller) : chain_(new CallChain{caller->caller, caller}), before_(currentChain()) {
    thisThread().top = chain_.get();
}

WorkFor::~WorkFor() {
    // A group the work left open stays its caller's.
    {
        const std::lock_guard<std::mutex> hold(liveLock());
        for (Connection* c : live()) {
            const std::lock_guard<std::mutex> g(c->groupLock_);
            if (c->takenIn_ == chain_.get()) {
                c->takenIn_ = chain_->outer;
                // A guard waiting for the group may now be inside its caller.
                c->groupFree_.notify_all();
            }
        }
    }
    thisThread().top = before_;
}

Connection::Connection() {
    const std::lock_guard<std::mutex> hold(liveLock());
    live().push_back(this);
}

Connection::~Connection() {
    Afterwards after;
    {
        const std::lock_guard<std::mutex> hold(liveLock());
        if (const auto it = std::find(live().begin(), live().end(), this); it != live().end())
            live().erase(it);
        if (owner_) after = countGroup(*owner_, -1);
    }
    runAll(after);
}

Connection::Claim Connection::claim(Hold how) {
    CallChain* me = currentChain();
    bool took = false;
    Claim claimed = Claim::Refused;
    // The job's commit for this caller is waited for beside the loop once;
    // should it not have been made then, this caller makes it as before.
    bool jobCommitWaited = false;
    {
        std::unique_lock<std::mutex> lock(groupLock_);
        for (;;) {
            if (!owner_ && jobPending_ && !jobCommitWaited && jobCaller_ && jobCaller_ != me->caller &&
                waitBeside(lock)) {
                jobCommitWaited = true;
                continue;
            }
            if (!owner_ || owner_ == me->caller) {
                const bool joined = owner_ && (how == Hold::Guard ? guards_ > 0 : true);
                if (!owner_) {
                    owner_ = me->caller;
                    takenIn_ = me;
                    (void)countGroup(*owner_, 1);
                    took = true;
                }
                switch (how) {
                case Hold::Guard:
                    ++guards_;
                    break;
                case Hold::Held:
                    ++holds_;
                    break;
                case Hold::Loose:
                    loose_ = true;
                    break;
                }
                claimed = joined ? Claim::Joined : Claim::Took;
                break;
            }
            // The one that has the group waits for this caller to return.
            bool inside = false;
            for (const CallChain* c = me->outer; c && !inside; c = c->outer)
                inside = c == takenIn_;
            if (inside) break;
            // Whoever has it (a job's step, its walk's reads, another
            // window's work beside the loop), the window's loop turns.
            const bool forJob = jobCaller_ && jobCaller_ != me->caller;
            if ((forJob || !holdsAGroup(me)) && waitBeside(lock)) continue;
            ++waiting_;
            groupFree_.wait(lock);
            --waiting_;
        }
    }
    // Another's statements never join the job's work: it is committed first.
    if (took && jobCaller_ && owner_ != jobCaller_) commitJobFor();
    // A turn of the loop that is waiting now decides again whether it takes input.
    if (took && policy_) policy_->groupTaken();
    return claimed;
}

bool Connection::waitBeside(std::unique_lock<std::mutex>& lock) {
    if (!policy_) return false;
    lock.unlock();
    // The thread takes the group for this caller as soon as it is free (a
    // job's step commits first, seeing it wait), commits the job's work left
    // uncommitted, and lets go: the caller then takes the group here.
    const bool waited = policy_->waitForOtherThread([this] { holdWhile([] {}); });
    lock.lock();
    return waited;
}

std::unique_lock<std::recursive_mutex> Connection::lockForCall(std::recursive_mutex& m) const {
    std::unique_lock<std::recursive_mutex> held(m, std::try_to_lock);
    if (!held.owns_lock() && holdsAGroup(currentChain())) held.lock();
    while (!held.owns_lock()) {
        // Another thread has the connection for as long as its work runs;
        // the window's thread takes it once that has ended, or waits beside
        // the loop again for whoever came first.
        if (!policy_ ||
            !policy_->waitForOtherThread([&m] { const std::lock_guard<std::recursive_mutex> other(m); })) {
            held.lock();
            break;
        }
        (void)held.try_lock();
    }
    return held;
}

void Connection::release(Hold how) {
    Afterwards after;
    {
        const std::lock_guard<std::mutex> lock(groupLock_);
        if (how == Hold::Guard) --guards_;
        if (how == Hold::Held) --holds_;
        if (how == Hold::Loose) loose_ = false;
        if (owner_ && guards_ == 0 && holds_ == 0 && !loose_) {
            after = countGroup(*owner_, -1);
            owner_.reset();
            takenIn_ = nullptr;
            groupFree_.notify_all();
        }
    }
    runAll(after);
}

void Connection::groupEnded() {
    {
        const std::lock_guard<std::mutex> lock(groupLock_);
        jobPending_ = false;
    }
    release(Hold::Loose);
}

void Connection::beginJob() {
    const std::lock_guard<std::mutex> lock(groupLock_);
    jobCaller_ = currentChain()->caller;
    jobLoss_.reset();
}

void Connection::endJob() {
    const std::lock_guard<std::mutex> lock(groupLock_);
    jobCaller_.reset();
}

bool Connection::jobPending() const {
    const std::lock_guard<std::mutex> lock(groupLock_);
    return jobPending_;
}

bool Connection::callerHoldsGroup() const {
    const std::lock_guard<std::mutex> lock(groupLock_);
    return owner_ && owner_ == currentChain()->caller;
}

bool Connection::callerLeftGroupOpen() const {
    const std::lock_guard<std::mutex> lock(groupLock_);
    return owner_ && owner_ == currentChain()->caller && loose_;
}

bool Connection::othersWaiting() const {
    const std::lock_guard<std::mutex> lock(groupLock_);
    return waiting_ > 0;
}

std::optional<DbError> Connection::takeJobLoss() {
    const std::lock_guard<std::mutex> lock(groupLock_);
    return std::exchange(jobLoss_, std::nullopt);
}

void Connection::noteJobLost(const DbError& error) {
    const std::lock_guard<std::mutex> lock(groupLock_);
    if (!jobPending_) return;
    jobLoss_ = error.message.isEmpty() ? DbError{-1, QStringLiteral("rolled back"), QString()} : error;
}

void Connection::commitJobFor() {
    {
        const std::lock_guard<std::mutex> lock(groupLock_);
        if (!jobPending_) return;
        jobPending_ = false;
    }
    DbError error;
    if (commitLeft(error)) return;
    const std::lock_guard<std::mutex> lock(groupLock_);
    jobLoss_ = error;
}

bool Connection::commitLeft(DbError& error) {
    bool committed = false;
    // The failure's words are taken before another thread's call can replace them.
    holdLocked([&] {
        committed = commitWork();
        if (committed) return;
        error = lastError();
        rollbackWork();
    });
    return committed;
}

bool Connection::endedTheGroup(const DbError& error) {
    // A deadlock: the server rolled the transaction back; so does a session that is gone.
    if (error.code == 1213 || error.message.contains(QLatin1String("40001:"))) return true;
    // A driver that gives no server number names the state.
    return sessionGoneCode(error.code) || sessionGoneState(error.message);
}

bool Connection::beginRead() {
    if (!executeWork(QStringLiteral("select 1"), {})) return false;
    noteRead();
    return true;
}

bool Connection::endIdleReads() {
    bool leftOpen = false;
    {
        const std::lock_guard<std::mutex> lock(groupLock_);
        if (owner_) {
            // Statements SQLEXE left pending without their commit, by an
            // action of the program's own level that has ended: committed, as
            // its next commit would have done, so that no group outlives it.
            const CallChain* me = currentChain();
            leftOpen = owner_ == me->caller && !me->outer && loose_ && guards_ == 0 && holds_ == 0;
            if (!leftOpen) return false;
        } else if (jobPending_) {
            // A job's work between its steps is the job's to end.
            return false;
        } else if (!readsOpen_) {
            return true;
        }
    }
    bool ended = false;
    DbError refused;
    // A thread using the connection now is left alone: the next idle turn
    // ends what it read.
    if (!tryHoldLocked([&] {
            if (leftOpen) {
                ended = commitLeft(refused);
                return;
            }
            const std::lock_guard<std::mutex> lock(groupLock_);
            if (owner_ || jobPending_) return;
            ended = rollbackWork();
        }))
        return false;
    if (leftOpen) {
        groupEnded();
        if (!ended) tellCommitRefused(*this, refused);
    }
    return ended;
}

namespace {
// The connections this thread holds now (holdWhile): a statement of it
// cannot go to another thread, which would wait for this one.
thread_local int t_heldHere = 0;
} // namespace

void Connection::setWaitPolicy(std::shared_ptr<WaitPolicy> policy) {
    policy_ = std::move(policy);
    (void)applyLockWait();
}

bool Connection::applyLockWait() {
    if (!policy_ || policy_->bounds.attemptLockWaitSeconds <= 0 || !waitsForDesks() || !isOpen()) return true;
    // The server's own wait (50 s by default) would pass every bound of ours
    // without a clash for the retry to see.
    // A read waits for a table another session locked (lock tables) up to the
    // server's lock_wait_timeout, a year by default: the whole bound ends it.
    return executeAlone(*this, QStringLiteral("set session innodb_lock_wait_timeout = ?"),
                        {policy_->bounds.attemptLockWaitSeconds}) &&
           executeAlone(*this, QStringLiteral("set session lock_wait_timeout = ?"),
                        {std::max<qint64>(1, (policy_->bounds.wholeMs + 999) / 1000)});
}

bool Connection::besideTheLoop(const std::function<void()>& work) {
    WaitPolicy* policy = policy_.get();
    if (!policy || !waitsForDesks() || t_heldHere > 0) return false;
    return policy->waitBeside(work);
}

bool Connection::locksRows(const QString& sql) {
    return !withoutLockClause(sql).isEmpty() ||
           sql.endsWith(QLatin1String(" lock in share mode"), Qt::CaseInsensitive);
}

bool Connection::executeWaiting(const QString& sql, const Params& params) {
    bool stood = false;
    DbError refusal;
    if (besideTheLoop([&] {
            holdLocked([&] {
                stood = executeWork(sql, params);
                if (!stood) refusal = lastError();
            });
        })) {
        if (!stood) error_ = refusal;
        return stood;
    }
    return executeWork(sql, params);
}

bool Connection::commitWaiting() {
    bool stood = false;
    DbError refusal;
    if (besideTheLoop([&] {
            holdLocked([&] {
                stood = commitWork();
                if (!stood) refusal = lastError();
            });
        })) {
        if (!stood) error_ = refusal;
        return stood;
    }
    return commitWork();
}

void Connection::holdWhile(const std::function<void()>& work) {
    // Refused only inside a turn of a caller holding the group: its
    // statements are then held as before, without a group of their own.
    const bool claimed = claim(Hold::Held) != Claim::Refused;
    struct Let {
        Connection* c;
        bool claimed;
        ~Let() {
            if (claimed) c->release(Hold::Held);
        }
    } let{this, claimed};
    holdLocked([&] {
        ++t_heldHere;
        struct Unmark {
            ~Unmark() { --t_heldHere; }
        } unmark;
        work();
    });
}

bool executeAlone(Connection& c, const QString& sql, const Params& params, DbError* error) {
    TransactionGuard guard(c);
    if (guard.execute(sql, params) && guard.commit()) return true;
    if (error) *error = guard.error();
    return false;
}

} // namespace trvdb
