// The one place that turns the event loop below the program's own loop:
// every nested turn runs as a caller of its own, and takes user input only
// where no group is open around it.
#include "controls/Job.h"

#include "db/Connection.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>

namespace controls {

namespace {

// Nested turns running now, on the window's thread. Only at the program's
// own level has every action ended: a read inside one (a locking read before
// its group) is kept until then.
int g_depth = 0;

struct Nested {
    Nested() { ++g_depth; }
    ~Nested() { --g_depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

// Work that waits for the program's own loop to be idle, in the order it came.
struct IdleCall {
    QPointer<QObject> context;
    std::function<void()> then;
};
std::deque<IdleCall>& idleCalls() {
    static std::deque<IdleCall> calls;
    return calls;
}
bool g_idlePosted = false;

void runIdleCalls() {
    g_idlePosted = false;
    // Asked again before each: a call may leave a job or a window open.
    while (!idleCalls().empty() && programIsIdle()) {
        IdleCall call = std::move(idleCalls().front());
        idleCalls().pop_front();
        if (call.context && call.then) call.then();
    }
}

// Posted rather than run here: the loop that is about to sleep may be any
// caller's, and the calls run from the program's own loop only.
void postIdleCalls() {
    if (g_idlePosted || idleCalls().empty() || !programIsIdle()) return;
    g_idlePosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &runIdleCalls);
}

// Asked right before the events are delivered, inside the turn: a group open
// around it, in its own chain (a handler's pending statements included) or in
// work handed to a thread for it, holds the input.
QEventLoop::ProcessEventsFlags flagsFor(Input input) {
    if (input == Input::Held || trvdb::groupOpenAround()) return QEventLoop::ExcludeUserInputEvents;
    return QEventLoop::AllEvents;
}

// The events of one turn: posted events first (the glib dispatcher does not
// deliver events that were already pending when the current one was
// dispatched, so a job queued before the one turning would wait for it only
// sometimes), then the rest, its input as asked after them.
// Input that a turn without it set aside is read again only once the loop
// has been woken since: else a key would wait for a cursor's blink.
void readSetAsideInput() {
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

// Around the turns of a wait that may set input aside: the loop that turns
// next, the program's own included, reads it.
struct SetAsideInputRead {
    SetAsideInputRead() = default;
    ~SetAsideInputRead() { readSetAsideInput(); }
    SetAsideInputRead(const SetAsideInputRead&) = delete;
    SetAsideInputRead& operator=(const SetAsideInputRead&) = delete;
};

void deliverTurn(Input input) {
    QCoreApplication::sendPostedEvents();
    const QEventLoop::ProcessEventsFlags flags = flagsFor(input);
    if (!(flags & QEventLoop::ExcludeUserInputEvents)) readSetAsideInput();
    QCoreApplication::processEvents(flags);
}

// Sleeps until the next event, taking no input: flags given to a sleep would
// be decided before it, and a key arriving as work beside the loop takes its
// group would be delivered inside the group. What arrives waits for the next
// turn's answer.
void sleepForEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

// Wakes the window's loop when a caller takes a group on another thread: a
// turn waiting with input taken then decides again before it takes any.
void wakeTheLoop() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
}

// A wait of the window's thread for a long job's work, made on a thread for
// the caller while the loop turns without user input.
bool waitBesideTheLoop(const std::function<void()>& wait) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return false;
    QSemaphore finished;
    trvdb::CallChain* caller = trvdb::currentChain();
    startBeside([&] {
        try {
            const trvdb::WorkFor forCaller(caller);
            wait();
        } catch (...) {
            // The caller asks again for the group and waits as before.
        }
        finished.release();
    });
    turnUntilReleased(finished);
    return true;
}

} // namespace

bool LoopWaits::waitForOtherThread(const std::function<void()>& wait) {
    return waitBesideTheLoop(wait);
}

void LoopWaits::groupTaken() {
    wakeTheLoop();
}

LoopTurns::LoopTurns() {
    // The server's own lock wait, as before any policy.
    bounds.attemptLockWaitSeconds = 0;
}

bool LoopTurns::waitForOtherThread(const std::function<void()>& wait) {
    return waitBesideTheLoop(wait);
}

void LoopTurns::groupTaken() {
    wakeTheLoop();
}

std::shared_ptr<trvdb::WaitPolicy> loopTurns() {
    static const std::shared_ptr<trvdb::WaitPolicy> turns = std::make_shared<LoopTurns>();
    return turns;
}

void watchTheLoop() {
    static bool watching = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (watching || !app || QThread::currentThread() != app->thread()) return;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread());
    if (!d) return;
    watching = true;
    // The loop is about to sleep: nothing of the program runs, so no read
    // keeps a transaction of the server's open.
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] {
        endReadsIfIdle();
        postIdleCalls();
    });
}

bool programIsIdle() {
    if (g_depth != 0 || Job::runningCount() != 0) return false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void whenIdle(QObject* context, std::function<void()> then) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    watchTheLoop();
    idleCalls().push_back({context, std::move(then)});
    postIdleCalls();
}

void endReadsIfIdle() {
    if (g_depth == 0) trvdb::endIdleReadsEverywhere();
}

void endReadsBeforeAsking() {
    // A person may take minutes to answer: no snapshot or table lock of a
    // server's waits with them. What the action read it reads again when it
    // writes; a group open around the box is its caller's to end.
    if (!trvdb::groupOpenAround()) trvdb::endIdleReadsEverywhere();
}

void turnTheLoop(Input input) {
    watchTheLoop();
    const SetAsideInputRead read;
    const Nested nested;
    const trvdb::LoopTurn turn;
    deliverTurn(input);
}

void turnUntil(const std::function<bool()>& done, Input input, bool wait) {
    watchTheLoop();
    const SetAsideInputRead read;
    const Nested nested;
    while (!done()) {
        // Asked again at every turn, the first included: a group that work
        // beside the loop takes meanwhile holds the input too.
        const trvdb::LoopTurn turn;
        deliverTurn(input);
        if (wait && !done()) sleepForEvents();
    }
}

void turnUntilReleased(QSemaphore& finished) {
    // The end is not a posted event: inside a job's own dispatch such an
    // event may wait for a later turn.
    turnUntil([&finished] { return finished.tryAcquire(1, 3); }, Input::Held, false);
}

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

QWidget* activeModal() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeModalWidget()
                                                                     : nullptr;
}

// Drops the user's input aimed anywhere but the window that takes it.
class DroppedInput : public QObject {
  public:
    explicit DroppedInput(const std::function<QWidget*()>& takesInput)
        : takesInput_(takesInput), modalBefore_(activeModal()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DroppedInput() override { QCoreApplication::instance()->removeEventFilter(this); }
    DroppedInput(const DroppedInput&) = delete;
    DroppedInput& operator=(const DroppedInput&) = delete;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const bool close = event->type() == QEvent::Close && event->spontaneous();
        if (!close && !isUserInput(event->type())) return false;
        // A box that opened meanwhile runs a loop of its own, to be answered.
        QWidget* modal = activeModal();
        if (takes(receiver, takesInput_ ? takesInput_() : nullptr) ||
            (modal != modalBefore_ && takes(receiver, modal)))
            return false;
        event->ignore();
        return true;
    }

  private:
    static bool takes(QObject* receiver, QWidget* window) {
        if (!window) return false;
        if (receiver->isWidgetType()) return static_cast<QWidget*>(receiver)->window() == window;
        return receiver->isWindowType() && receiver == static_cast<QObject*>(window->windowHandle());
    }
    std::function<QWidget*()> takesInput_;
    QPointer<QWidget> modalBefore_;
};

} // namespace

void turnDroppingInput(const std::function<bool()>& done, const std::function<QWidget*()>& takesInput) {
    watchTheLoop();
    const Nested nested;
    const DroppedInput dropped(takesInput);
    for (bool last = false; !last;) {
        // done() too runs as the turn's caller: what it shows (the wait box)
        // sets off handlers (a window losing its activation reads), which
        // must not join the waiting caller's group.
        const trvdb::LoopTurn turn;
        last = done();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

int turnEventLoop(QEventLoop& loop) {
    watchTheLoop();
    const SetAsideInputRead read;
    const Nested nested;
    const trvdb::LoopTurn turn;
    // Its turns are the loop's own, past asking: none takes input.
    return loop.exec(QEventLoop::ExcludeUserInputEvents);
}

int turnModal(QDialog& dialog) {
    watchTheLoop();
    // The box takes the user's input (it is there to be answered), as a
    // caller of its own: a save made meanwhile never joins a group that is
    // open around the box.
    endReadsBeforeAsking();
    const Nested nested;
    const trvdb::LoopTurn turn;
    // A long job around the box waits for it, not for other desks: the time
    // goes to the job. A box opened from another box of the job's counts
    // with that one.
    struct Open {
        trvdb::BoxesOpen* job =
            static_cast<trvdb::BoxesOpen*>(trvdb::setAroundCaller(&trvdb::CallerState::boxesOpen));
        QElapsedTimer since;
        Open() {
            if (job && job->open++ == 0) since.start();
        }
        ~Open() {
            if (job && --job->open == 0) job->ms += since.elapsed();
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open;
    return dialog.exec();
}

int runTheProgramLoop() {
    watchTheLoop();
    return QApplication::exec();
}

void runTheProgramLoopUntil(const std::function<bool()>& done) {
    watchTheLoop();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace controls
