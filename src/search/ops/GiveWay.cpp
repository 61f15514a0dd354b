#include "search/ops/GiveWay.h"

#include "search/ops/LongJob.h"

#include "controls/Job.h"
#include "core/Backend.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/LockedRead.h"
#include "core/Log.h"
#include "core/LoopWaits.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "core/TextFit.h"
#include "db/NilObject.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Reads sent from beside the loop: the first that fails is noted, and logged
// here afterwards as SQLSELEKT logs it, whether or not the work threw.
class NotedReads {
  public:
    explicit NotedReads(trvdb::Connection& conn) : conn_(conn) {}
    searchops::Read read() {
        return [this](const QString& sql, const trvdb::Params& params) {
            trvdb::DbError error;
            trvdb::Cursor c = conn_.queryReporting(sql, params, error);
            if (c.isNil() && failedSql_.isEmpty()) {
                failedSql_ = sql;
                error_ = error;
            }
            return c;
        };
    }
    // The first failed read's refusal, when the server gave it up for
    // another's locks.
    bool clashed(int kind) const { return !failedSql_.isEmpty() && newids::isClash(kind, error_); }
    const trvdb::DbError& error() const { return error_; }
    template <class Work> void run(Work work) {
        try {
            work();
        } catch (...) {
            logFailure();
            throw;
        }
        logFailure();
    }

  private:
    void logFailure() const {
        if (!failedSql_.isEmpty())
            logLine(QStringLiteral("query failed: %1 [%2]").arg(error_.message, failedSql_));
    }
    trvdb::Connection& conn_;
    trvdb::DbError error_;
    QString failedSql_;
};

// A server back-end, whose locking reads hold rows until the group ends.
bool server(int kind) {
    return backend::server(kind);
}

std::atomic<qint64> g_commitNs{0};

// Commits the guard's group, its time added to g_commitNs.
bool timedCommit(trvdb::TransactionGuard& guard) {
    const qint64 start = searchops::clockNanoseconds();
    const bool stood = guard.commit();
    if (searchops::duringCommit()) searchops::duringCommit()();
    g_commitNs += searchops::clockNanoseconds() - start;
    return stood;
}

// A file's connection, whose steps a span may keep uncommitted.
bool fileKind(int kind) {
    return backend::file(kind);
}

// Another program working on the file waits for it in its busy wait, which
// looks again every 10 ms (100 ms at most for a program of the library's own
// wait): a pause a little longer after a commit (the wait policy's
// otherProgramPauseMs) lets it in, where the job's next step would otherwise
// take the file again at once.
int otherProgramPauseMs() {
    return waits::bounds().otherProgramPauseMs;
}

int locationOf(int kind) {
    return kind == 3 ? 1 : 0;
}

bool otherProgramOnFile(int kind) {
    return DatabaseLock::othersActive(locationOf(kind));
}

// The other program waits for the file this span's work holds: a wait of
// this program's own (a job of it, a window) never counts.
bool otherProgramWaits(int kind) {
    return fileKind(kind) && DatabaseLock::othersWait(DatabaseLock::openFile(kind));
}

} // namespace

// What the steps of a long job ask of it.
struct searchops::JobSteps {
    // The span the caller's walk stands in now: the innermost job's, else
    // that of the job it was started in.
    static JobSpan* spanAround() {
        for (LongJob* job = LongJob::around(); job; job = job->outer_)
            if (job->span_) return job->span_;
        return nullptr;
    }
    static qint64& since(LongJob& job) { return job.since_; }
    static bool& narrows(LongJob& job) { return job.narrows_; }
};

namespace {
searchops::JobSpan* spanAround() {
    return searchops::JobSteps::spanAround();
}
} // namespace

// What a step of a span decides, on the step's thread.
struct searchops::SpanStep {
    // Whether the step commits now, rather than leave its work for the next.
    // Its time budget alone says so.
    static bool budgetPassed(const JobSpan& span, trvdb::Connection& conn) {
        return !span.strict_ && !conn.othersWaiting() &&
               clockNanoseconds() - span.lastCommit_ >= commitBudgetMs() * 1000000;
    }
    // The other program waits for the file: the span's work is committed and
    // the file left a moment, so that its save waits for one step at most.
    static bool otherWaits(const JobSpan& span) { return span.conn_ && otherProgramWaits(span.kind_); }
    static bool commits(const JobSpan& span, trvdb::Connection& conn) {
        return span.strict_ || conn.othersWaiting() || otherWaits(span) || budgetPassed(span, conn);
    }
    static void committed(JobSpan& span) { span.lastCommit_ = clockNanoseconds(); }
};

searchops::JobSpan::JobSpan() : outer_(spanAround()), job_(LongJob::around()) {
    const int kind = core().netdb;
    if (!job_ || outer_ || !fileKind(kind) || trvdb::groupOpenAround() || newids::retrying()) return;
    conn_ = job_->besideConnection();
    if (!conn_) return;
    kind_ = kind;
    conn_->beginJob();
    lastCommit_ = clockNanoseconds();
    before_ = std::exchange(job_->span_, this);
}

searchops::JobSpan::~JobSpan() {
    if (!conn_) return;
    job_->span_ = before_;
    try {
        commitNow();
    } catch (...) {
        // A commit that could not be waited for: the next claim commits it.
    }
    conn_->endJob();
}

bool searchops::JobSpan::committed() const {
    return !conn_ || !conn_->jobPending();
}

bool searchops::JobSpan::lostSinceAsked() {
    if (!conn_ || !conn_->takeJobLoss()) return false;
    strict_ = true;
    return true;
}

bool searchops::JobSpan::commitNow() {
    if (!conn_ || !conn_->jobPending()) return true;
    bool stood = true;
    const std::shared_ptr<trvdb::Connection> conn = conn_;
    holdBesideTheLoop(*conn, [&] {
        trvdb::TransactionGuard guard(*conn);
        stood = timedCommit(guard);
    });
    lastCommit_ = clockNanoseconds();
    if (!stood) strict_ = true;
    return stood;
}

bool searchops::JobSpan::endStep(trvdb::TransactionGuard& guard) {
    if (!conn_ || SpanStep::commits(*this, *conn_)) {
        const bool forOther = conn_ && SpanStep::otherWaits(*this);
        const bool stood = timedCommit(guard);
        if (conn_ && stood) SpanStep::committed(*this);
        if (stood && forOther) std::this_thread::sleep_for(std::chrono::milliseconds(otherProgramPauseMs()));
        return stood;
    }
    return guard.keepForJob();
}

qint64& searchops::commitBudgetMs() {
    static qint64 ms = 1000;
    return ms;
}

void searchops::giveWay() {
    controls::giveWayAfter(5);
}

void searchops::holdBesideTheLoop(trvdb::Connection& conn, const std::function<void()>& work) {
    std::exception_ptr failure;
    QSemaphore held;
    QSemaphore finished;
    trvdb::CallChain* caller = trvdb::currentChain();
    controls::startBeside([&] {
        bool released = false;
        try {
            const trvdb::WorkFor forCaller(caller);
            conn.holdWhile([&] {
                held.release();
                released = true;
                work();
            });
        } catch (...) {
            failure = std::current_exception();
        }
        if (!released) held.release();
        finished.release();
    });
    held.acquire();
    // Released last: the thread has then left everything of this call.
    controls::turnUntilReleased(finished);
    if (failure) std::rethrow_exception(failure);
}

bool searchops::textsFit(const QStringList& texts, bool server) {
    std::vector<std::pair<QString, QString>> fields;
    fields.reserve(std::size_t(texts.size()));
    for (const QString& t : texts)
        fields.emplace_back(QString(), t);
    return !textfit::firstMisfit(fields, server);
}

bool searchops::runBesideTheLoop(StatementGroup& group, int kind, bool textsFit) {
    const std::shared_ptr<trvdb::Connection> conn = core().servingAnyThread(kind);
    if (group.empty() || !conn || !textsFit) return group.run();
    bool stood = false;
    trvdb::DbError error;
    holdBesideTheLoop(*conn, [&] { stood = group.tryRun(&error); });
    return stood || newids::reportRefused(kind, error);
}

void searchops::readBesideTheLoop(const std::function<void(const Read&)>& reads) {
    const std::shared_ptr<trvdb::Connection> conn = core().servingAnyThread(core().netdb);
    if (!conn) {
        reads([](const QString& sql, const trvdb::Params& params) {
            return core().SQLSELEKT(sql, core().netdb, params);
        });
        return;
    }
    NotedReads noted(*conn);
    const Read read = noted.read();
    noted.run([&] { holdBesideTheLoop(*conn, [&] { reads(read); }); });
}

namespace {

// Ends what a step's reads locked and left open: a lock wait the server gave
// up ends only its statement, and the next attempt must not keep the rows
// the first one read.
void rollBackStep(int kind) {
    if (trvdb::Connection* c = core().connectionFor(kind)) trvdb::TransactionGuard(*c).rollback();
}

int stepOnce(bool beside, const std::function<int(const searchops::Read&, StatementGroup&)>& work) {
    const int kind = core().netdb;
    StatementGroup group(kind);
    // The single-user file too: a step's commit waits for the disk, which
    // others may keep busy for a fifth of a second.
    const std::shared_ptr<trvdb::Connection> conn = beside ? core().servingAnyThread(kind) : nullptr;
    if (!conn) {
        // The first failed read's refusal, taken before a later read clears it.
        std::optional<trvdb::DbError> failed;
        try {
            const int n = work(
                [kind, &failed](const QString& sql, const trvdb::Params& params) {
                    trvdb::Cursor c = core().SQLSELEKT(sql, kind, params);
                    if (c.isNil() && !failed)
                        if (trvdb::Connection* on = core().connectionFor(kind)) failed = on->lastError();
                    return c;
                },
                group);
            if (!group.empty())
                group.run();
            else if (trvdb::Connection* c = core().connectionFor(kind);
                     c && (server(kind) || c->callerLeftGroupOpen()))
                // Nothing to write: the step's locking reads end here (on the
                // file the write lock they took).
                trvdb::TransactionGuard(*c).commit();
            return n;
        } catch (const newids::Clash&) {
            rollBackStep(kind);
            throw;
        } catch (const trvdb::NilObjectException&) {
            // A read the server gave up for another's locks: a clash.
            if (!failed || !newids::retrying() || !newids::isClash(kind, *failed)) throw;
            rollBackStep(kind);
            throw newids::Clash{*failed};
        }
    }
    NotedReads noted(*conn);
    const searchops::Read read = noted.read();
    int n = 0;
    bool stood = true;
    // The span this step's work may be left uncommitted in.
    searchops::JobSpan* around = spanAround();
    searchops::JobSpan* span =
        around && around->keeps() && conn.get() == core().connectionFor(kind) ? around : nullptr;
    bool budgetCommit = false;
    bool otherCommit = false;
    trvdb::DbError refused;
    try {
        noted.run([&] {
            controls::runBeside([&] {
                conn->holdWhile([&] {
                    n = work(read, group);
                    const bool commits = !span || searchops::SpanStep::commits(*span, *conn);
                    const bool byBudget = span && searchops::SpanStep::budgetPassed(*span, *conn);
                    const bool forOther = span && searchops::SpanStep::otherWaits(*span);
                    if (!group.empty()) {
                        // The group joins this guard, so that its commit is timed
                        // apart from its statements.
                        trvdb::TransactionGuard step(*conn);
                        stood = group.tryRun(&refused) && (commits ? timedCommit(step) : step.keepForJob());
                        if (!stood && refused.message.isEmpty()) refused = step.error();
                        if (stood && commits && span) searchops::SpanStep::committed(*span);
                        budgetCommit = stood && byBudget;
                        otherCommit = stood && commits && forOther;
                    } else if (server(kind) || (span && commits && conn->jobPending()) ||
                               conn->callerLeftGroupOpen()) {
                        trvdb::TransactionGuard step(*conn);
                        const bool committed = timedCommit(step);
                        budgetCommit = committed && byBudget;
                        otherCommit = committed && forOther;
                        if (span) searchops::SpanStep::committed(*span);
                    }
                });
            });
        });
        if (otherCommit || (budgetCommit && otherProgramOnFile(kind)))
            controls::runBeside(
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(otherProgramPauseMs())); });
    } catch (const trvdb::NilObjectException&) {
        if (!noted.clashed(kind) || !newids::retrying()) throw;
        trvdb::TransactionGuard(*conn).rollback();
        throw newids::Clash{noted.error()};
    }
    if (!stood) newids::reportRefused(kind, refused);
    return n;
}

} // namespace

int searchops::stepBesideTheLoop(bool beside, const std::function<int(const Read&, StatementGroup&)>& work) {
    if (newids::retrying()) return stepOnce(beside, work);
    int n = 0;
    std::optional<trvdb::DbError> last;
    const bool stood = retryJobStep(newids::Title::named(QStringLiteral("job step")), [&] {
        try {
            n = stepOnce(beside, work);
        } catch (const newids::Clash& clash) {
            last = clash.error;
            throw;
        }
        return true;
    });
    if (!stood) throw StepLeft{last ? *last : trvdb::DbError{}};
    return n;
}

void searchops::pauseBesideTheLoop(unsigned long ms) {
    controls::runBesideHoldingInput([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

namespace {

// Clashes of one step before a walk that allows it runs its rows narrower.
constexpr int kClashesBeforeNarrower = 2;

// While it lives, once told, the job's windows say what the step waits for
// (other desks, or the other program on the file); then again their own words.
class DesksAwaited {
  public:
    explicit DesksAwaited(searchops::LongJob* job) : job_(job) {}
    // Also what a wait inside the step told them; a step run again narrower
    // waits on, and its words stand while the walk takes it narrower.
    ~DesksAwaited() {
        if (job_ && !waitsOn_ && !job_->keepsWaitingWords()) job_->tellWaiting(QString());
    }
    void waitsOn() { waitsOn_ = true; }
    DesksAwaited(const DesksAwaited&) = delete;
    DesksAwaited& operator=(const DesksAwaited&) = delete;
    void show(const QString& text) {
        if (!job_ || (told_ && text == text_)) return;
        told_ = true;
        text_ = text;
        job_->tellWaiting(text);
    }

  private:
    QPointer<searchops::LongJob> job_;
    QString text_;
    bool told_ = false;
    bool waitsOn_ = false;
};

// While it lives the caller runs an attempt of a job's step.
class InJobStep {
  public:
    explicit InJobStep(searchops::LongJob* job)
        : state_(trvdb::callerState()), outer_(std::exchange(state_.inJobStep, true)),
          outerSays_(std::exchange(state_.jobSays, says(job))) {}
    ~InJobStep() {
        state_.inJobStep = outer_;
        state_.jobSays = std::move(outerSays_);
    }
    InJobStep(const InJobStep&) = delete;
    InJobStep& operator=(const InJobStep&) = delete;

  private:
    static std::function<void(const QString&)> says(searchops::LongJob* job) {
        if (!job || !job->showsWaits()) return {};
        return [run = QPointer<searchops::LongJob>(job)](const QString& text) {
            if (run) run->tellWaiting(text);
        };
    }
    trvdb::CallerState& state_;
    bool outer_;
    std::function<void(const QString&)> outerSays_;
};

} // namespace

int searchops::jobLockWaitSeconds() {
    return waits::bounds().attemptLockWaitSeconds;
}

qint64& searchops::stepPatienceMs() {
    return waits::bounds().jobPatienceMs;
}

QString searchops::waitingForDesksText() {
    return waits::waitingForDesksText();
}

bool searchops::retryJobStep(const newids::Title& title, const std::function<bool()>& attempt) {
    if (newids::retrying()) return attempt();
    LongJob* job = LongJob::around();
    const qint64 since = job ? JobSteps::since(*job) : searchops::patienceClockMs(nullptr);
    // The walk's own step alone (a window's step while the loop turns beside
    // it has no walk to run it narrower), and on a server only: on the file
    // a narrower step waits for the same lock of the whole file.
    const bool narrows = job && JobSteps::narrows(*job) && server(core().netdb);
    if (job) JobSteps::narrows(*job) = false;
    DesksAwaited awaited(job);
    trvdb::DbError last;
    // The other program's lock on the file: no desk to wait out, only it.
    bool held = false;
    int n = 1;
    for (;; ++n) {
        try {
            newids::AttemptScope running;
            const bool stood = [&] {
                const InJobStep step(job);
                return attempt();
            }();
            if (!stood) newids::releaseReads();
            if (stood && job) JobSteps::since(*job) = searchops::patienceClockMs(job);
            return stood;
        } catch (const newids::Clash& clash) {
            last = clash.error;
            held = newids::otherProgramHeld(core().netdb, last);
            logLine((held ? QStringLiteral("%1: the file is held by another program, attempt %2: %3")
                          : QStringLiteral("%1: clash with another desk, attempt %2: %3"))
                        .arg(title.logged)
                        .arg(n)
                        .arg(last.message));
        } catch (...) {
            newids::releaseReads();
            throw;
        }
        const bool patienceOut = searchops::patienceClockMs(job) - since >= stepPatienceMs();
        // Narrower steps lock fewer rows and hold them for less time: they
        // win where a wide one keeps losing, and a step gives up only once
        // it is as narrow as it gets.
        if (narrows && (n >= kClashesBeforeNarrower || patienceOut)) {
            awaited.waitsOn();
            throw StepTooWide{last};
        }
        if (patienceOut) break;
        awaited.show(held ? otherdesk::waitingForOtherProgramText() : waitingForDesksText());
        // Random, so that desks at full speed fall out of step; growing, so
        // that a step beside busy desks does not keep the server busy too.
        const unsigned ms = std::min(waits::bounds().longestPauseMs,
                                     QRandomGenerator::global()->bounded(1u, 20u) * static_cast<unsigned>(n));
        pauseBesideTheLoop(ms);
    }
    logLine((held
                 ? QStringLiteral("%1: given up after %2 attempts, the file held by another program: %3 [%4]")
                 : QStringLiteral("%1: given up after %2 clashes: %3 [%4]"))
                .arg(title.logged)
                .arg(n)
                .arg(last.message, last.statement));
    return false;
}

qint64 searchops::patienceClockMs(const LongJob* job) {
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return job ? now - job->msInBoxes() : now;
}

qint64 searchops::commitNanoseconds() {
    return g_commitNs.load();
}

qint64 searchops::clockNanoseconds() {
    if (stepClock()) return stepClock()();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::function<qint64()>& searchops::stepClock() {
    static std::function<qint64()> clock;
    return clock;
}

std::function<void()>& searchops::duringCommit() {
    static std::function<void()> hook;
    return hook;
}

trvdb::Cursor searchops::queryBesideTheLoop(const QString& sql, const trvdb::Params& params) {
    const std::shared_ptr<trvdb::Connection> conn = core().servingAnyThread(core().netdb);
    if (!conn) return core().SQLSELEKT(sql, core().netdb, params);
    trvdb::Cursor cursor;
    trvdb::DbError error;
    holdBesideTheLoop(*conn, [&] { cursor = conn->queryReporting(sql, params, error); });
    if (cursor.isNil()) logLine(QStringLiteral("query failed: %1 [%2]").arg(error.message, sql));
    return cursor;
}

void searchops::failedRead(const trvdb::DbError& error, const QString& sql) {
    logLine(QStringLiteral("query failed: %1 [%2]").arg(error.message, sql));
    throw trvdb::NilObjectException(QStringLiteral("query failed: ") + sql);
}
