#include "controls/Job.h"

#include "controls/Progress.h"
#include "db/Connection.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

namespace controls {

namespace {

int g_active = 0;

constexpr qint64 GiveWayIntervalMs = 5;

} // namespace

Job::Job(QObject* parent) : QObject(parent) {}

Job::~Job() {
    setState(State::Idle);
}

int Job::runningCount() {
    return g_active;
}

void Job::setState(State state) {
    if ((state_ == State::Idle) != (state == State::Idle)) g_active += state == State::Idle ? -1 : 1;
    state_ = state;
}

void Job::Run() {
    if (state_ != State::Idle) {
        qWarning("Job %s: Run() ignored, the job is already running", metaObject()->className());
        return;
    }
    setState(State::Queued);
    // Bound to this job, so a job deleted while queued never runs.
    QTimer::singleShot(0, this, &Job::execute);
}

void Job::execute() {
    // A window's statement waiting beside the loop inside its group turns the
    // loop: a job started there would find the connection in that group and
    // be refused. It starts once the group has ended.
    if (trvdb::groupOpenAround()) {
        QPointer<Job> self(this);
        trvdb::afterGroupsAround([self] {
            if (self) QTimer::singleShot(0, self, &Job::execute);
        });
        return;
    }
    setState(State::Running);
    sinceGiveWay_.start();
    QPointer<Job> self(this);
    try {
        Event_Run();
    } catch (const std::exception& e) {
        qWarning("Job %s stopped by an exception: %s", self ? metaObject()->className() : "?", e.what());
    } catch (...) {
        qWarning("Job %s stopped by an unknown exception", self ? metaObject()->className() : "?");
    }
    if (!self) return; // deleted while it ran; the destructor has settled the count
    // What the job read is not kept open on a server beyond it.
    endReadsIfIdle();
    setState(State::Idle);
    emit finished();
    if (self && autoDelete_) deleteLater();
}

void Job::giveWay() {
    if (sinceGiveWay_.isValid() && sinceGiveWay_.elapsed() < GiveWayIntervalMs) return;
    // Queued jobs start here. Inside an open group the window takes no input:
    // a save made now would have to wait for a group that waits for the save.
    turnTheLoop();
    sinceGiveWay_.start();
}

namespace {

// The threads work beside the loop runs on, kept between calls: starting a
// thread costs more than many a query handed to it. Every call gets a thread
// at once, a nested one too; a kept thread ends after a while unused.
class BesideThreads : public QThreadPool {
  public:
    BesideThreads() { setMaxThreadCount(std::max(maxThreadCount(), 256)); }
};

QThreadPool& besideThreads() {
    static BesideThreads pool;
    return pool;
}

} // namespace

void endBesideThreads() {
    besideThreads().waitForDone();
}

namespace {

// A window's close asked for by the window system (the title bar's button)
// while the input is held: ignored then, and asked for again once the work
// has ended. Only the windows shown when the hold began: a box that a timer
// shows meanwhile runs a loop of its own, and its own accept reaches its
// window as the window system's close too.
class HeldCloses : public QObject {
  public:
    HeldCloses() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (w->isVisible()) held_.append(w);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~HeldCloses() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWindow>& w : asked_)
            if (w) QTimer::singleShot(0, w, [w] { w->close(); });
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Close || !event->spontaneous() || !receiver->isWindowType())
            return false;
        auto* w = static_cast<QWindow*>(receiver);
        if (!held_.contains(w)) return false;
        if (!asked_.contains(w)) asked_.append(w);
        event->ignore();
        return true;
    }

  private:
    QList<QPointer<QWindow>> held_;
    QList<QPointer<QWindow>> asked_;
};

void runOnThread(const std::function<void()>& work, const std::function<void()>& meanwhile, Input input) {
    // The flag is set through a queued call, which also wakes the loop; the
    // semaphore tells when the thread has left everything of this call.
    QObject receiver;
    bool done = false;
    std::exception_ptr failure, callersFailure;
    QSemaphore left;
    trvdb::CallChain* caller = trvdb::currentChain();
    besideThreads().start([&] {
        try {
            // The work is the caller's: it joins the caller's groups.
            const trvdb::WorkFor forCaller(caller);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &receiver, [&done] { done = true; }, Qt::QueuedConnection);
        left.release();
    });
    // What the loop runs meanwhile is a caller of its own: its writes wait
    // for the work's group instead of joining it.
    const trvdb::LoopTurn turn;
    // The thread is waited for on every road: a failure here waits for it.
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            callersFailure = std::current_exception();
        }
    }
    // Each turn asks whether a group is open around it, the work's own
    // included: a group the work takes holds the input until it ends.
    turnUntil([&done] { return done; }, input, true);
    left.acquire();
    if (callersFailure) std::rethrow_exception(callersFailure);
    if (failure) std::rethrow_exception(failure);
}

} // namespace

void startBeside(std::function<void()> work) {
    besideThreads().start(std::move(work));
}

void runBeside(const std::function<void()>& work, const std::function<void()>& meanwhile) {
    runOnThread(work, meanwhile, Input::Taken);
}

void runBesideHoldingInput(const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    const HeldCloses closes;
    runOnThread(work, {}, Input::Held);
}

namespace {

// Keeps Escape from a wait box whose wait it would not end.
class EscapeKept : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepOnEscape(QDialog& box) {
    box.installEventFilter(new EscapeKept(&box));
}

void runBesideHoldingInputSaying(const QString& waitsFor, const std::function<void()>& work,
                                 const QString& cancelText, std::atomic<bool>* cancelled) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        runBesideHoldingInput(work);
        return;
    }
    // In front of the window it waits for: a click on that window neither
    // puts the box behind it nor is carried out once the wait has ended.
    QWidget* waitedFor = QApplication::activeModalWidget();
    if (!waitedFor) waitedFor = QApplication::activeWindow();
    std::optional<ProgressWindow> box;
    if (!waitsFor.isEmpty()) {
        box.emplace(waitsFor, waitedFor);
        box->setObjectName(QStringLiteral("WaitBesideTheLoop"));
        box->setMessage(waitsFor);
        box->setMaximum(0);
        box->setWindowModality(waitedFor ? Qt::WindowModal : Qt::ApplicationModal);
        if (cancelled) {
            auto* cancel = new QPushButton(cancelText, &*box);
            cancel->setObjectName(QStringLiteral("WaitBesideTheLoopCancel"));
            cancel->setAutoDefault(false);
            box->layout()->addWidget(cancel);
            box->layout()->setAlignment(cancel, Qt::AlignRight);
            // The wait under way ends at its next look; nothing more is tried.
            const auto cancelIt = [cancelled, cancel] {
                *cancelled = true;
                cancel->setEnabled(false);
            };
            QObject::connect(cancel, &QPushButton::clicked, &*box, cancelIt);
            QObject::connect(&*box, &QDialog::rejected, &*box, cancelIt);
        }
        // Without a cancel Escape would only hide the box while the wait goes on.
        if (!cancelled) keepOnEscape(*box);
        box->show();
    }
    std::exception_ptr failure;
    QSemaphore finished;
    trvdb::CallChain* caller = trvdb::currentChain();
    startBeside([&] {
        try {
            const trvdb::WorkFor forCaller(caller);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished.release();
    });
    turnDroppingInput([&finished] { return finished.tryAcquire(1, 3); },
                      [&box]() -> QWidget* { return box ? &*box : nullptr; });
    if (failure) std::rethrow_exception(failure);
}

namespace {
int g_endHolds = 0;
bool g_endRequested = false;
} // namespace

EndHold::EndHold() {
    ++g_endHolds;
}

EndHold::~EndHold() {
    --g_endHolds;
}

int EndHold::count() {
    return g_endHolds;
}

bool endRequested() {
    return g_endRequested;
}

void setEndRequested(bool on) {
    g_endRequested = on;
}

namespace {

// Since the window's loop last woke to handle events, or turned in
// giveWayAfter.
QElapsedTimer g_sinceTurn;
QPointer<QAbstractEventDispatcher> g_watched;

qint64 msSinceTheLoopTurned() {
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* d = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (d && d != g_watched) {
        g_watched = d;
        QObject::connect(d, &QAbstractEventDispatcher::awake, d, [] { g_sinceTurn.start(); });
        g_sinceTurn.invalidate();
    }
    return g_sinceTurn.isValid() ? g_sinceTurn.elapsed() : std::numeric_limits<qint64>::max();
}

} // namespace

void giveWayAfter(int heldMs) {
    if (msSinceTheLoopTurned() < heldMs) return;
    turnTheLoop(Input::Held);
    g_sinceTurn.start();
}

void runHereHoldingInput(const std::function<bool()>& step, int heldMs) {
    if (!QCoreApplication::instance()) {
        while (!step()) {
        }
        return;
    }
    const HeldCloses closes;
    while (!step())
        giveWayAfter(heldMs);
    turnTheLoop(Input::Held);
    g_sinceTurn.start();
}

} // namespace controls
