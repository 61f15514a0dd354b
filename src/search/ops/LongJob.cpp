#include "search/ops/LongJob.h"

#include "core/Backend.h"
#include "core/Core.h"
#include "core/Log.h"
#include "db/Connection.h"
#include "search/ops/GiveWay.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>

#include <exception>
#include <utility>

namespace {

// Runs work on the job's connection, beside the loop where it serves any
// thread.
void onTheConnection(const std::shared_ptr<trvdb::Connection>& beside,
                     const std::function<void(trvdb::Connection&)>& work) {
    if (beside) {
        searchops::holdBesideTheLoop(*beside, [&] { work(*beside); });
    } else if (trvdb::Connection* conn = core().connectionFor(core().netdb)) {
        work(*conn);
    }
}

// Sets the session's lock wait to seconds where it was longer (a shorter
// one set before stays); the earlier one when it was set, else -1.
int boundLockWait(const std::shared_ptr<trvdb::Connection>& beside, int seconds, bool onlyShorter) {
    int earlier = -1;
    onTheConnection(beside, [&](trvdb::Connection& conn) {
        trvdb::Cursor c = conn.query(QStringLiteral("select @@session.innodb_lock_wait_timeout"));
        if (c.isNil() || c.eof()) return;
        const int was = c.integer(1);
        c.close();
        if (onlyShorter && was <= seconds) return;
        if (trvdb::executeAlone(conn, QStringLiteral("set session innodb_lock_wait_timeout = ?"), {seconds}))
            earlier = was;
    });
    return earlier;
}

} // namespace

namespace searchops {

LongJob::LongJob(QObject* parent) : QObject(parent) {}

LongJob::~LongJob() {
    try {
        finish(false);
    } catch (...) {
        logLine(QStringLiteral("a long job did not end in order"));
    }
}

LongJob* LongJob::around() {
    return static_cast<LongJob*>(trvdb::setAroundCaller(&trvdb::CallerState::longJob));
}

void LongJob::start() {
    if (state_ == State::Running) return;
    // A job class run again runs anew.
    cancelled_ = false;
    stood_ = false;
    earlierLockWait_ = -1;
    outer_ = around();
    beside_ = core().servingAnyThread(core().netdb);
    boxes_.ms = 0;
    since_ = patienceClockMs(this);
    set_ = &trvdb::callerState();
    before_ = std::exchange(set_->longJob, this);
    boxesBefore_ = std::exchange(set_->boxesOpen, &boxes_);
    state_ = State::Running;
    // Otherwise a step waits in the server for its own bound (50 s by
    // default), past the patience, without a clash for the patience to see.
    if (!outer_ && backend::server(core().netdb))
        earlierLockWait_ = boundLockWait(beside_, jobLockWaitSeconds(), true);
}

void LongJob::finish(bool stood) {
    if (state_ == State::Finished) return;
    const bool ran = state_ == State::Running;
    state_ = State::Finished;
    stood_ = stood;
    if (ran) {
        set_->longJob = before_;
        set_->boxesOpen = boxesBefore_;
        tellWaiting(QString());
        if (earlierLockWait_ >= 0) {
            try {
                boundLockWait(beside_, earlierLockWait_, false);
            } catch (...) {
                logLine(QStringLiteral("the session's lock wait was not set back"));
            }
        }
        beside_.reset();
    }
    emit finished(stood);
}

bool LongJob::showsWaits() const {
    return isSignalConnected(QMetaMethod::fromSignal(&LongJob::waiting));
}

void LongJob::tellProgress(int done, int total) {
    if (QThread::currentThread() == thread()) {
        emit progress(done, total);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
}

void LongJob::tellWaiting(const QString& text) {
    if (QThread::currentThread() != thread()) {
        // Words a step's thread told may arrive after the wait's end was told
        // here; those are dropped, so that they never stand after it.
        const quint64 told = waitsEnded_.load();
        QMetaObject::invokeMethod(
            this,
            [this, text, told] {
                if (told == waitsEnded_.load()) sayWaiting(text);
            },
            Qt::QueuedConnection);
        return;
    }
    if (text.isEmpty()) ++waitsEnded_;
    sayWaiting(text);
}

void LongJob::keepWaitingWords(bool keep) {
    if (std::exchange(keepWords_, keep) && !keep) tellWaiting(QString());
}

void LongJob::sayWaiting(const QString& text) {
    if (text == waitingFor_) return;
    waitingFor_ = text;
    emit waiting(text);
}

RunScope::~RunScope() {
    try {
        job_.finish(false);
    } catch (...) {
        logLine(QStringLiteral("a long job did not end in order"));
    }
}

WalksJob::WalksJob() : job_(LongJob::around()) {
    if (job_) return;
    own_ = std::make_unique<LongJob>();
    own_->start();
    job_ = own_.get();
}

WalksJob::~WalksJob() {
    if (!own_) return;
    try {
        own_->finish(std::uncaught_exceptions() == 0);
    } catch (...) {
        logLine(QStringLiteral("a long job did not end in order"));
    }
}

} // namespace searchops
