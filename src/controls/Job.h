#pragma once

#include "db/WaitPolicy.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QWidget;
class QString;
class QEventLoop;
class QSemaphore;

namespace controls {

// The one road into a turn of the event loop below the program's own loop (a
// job's give-way, a wait beside the loop, a box's or a dialog's own loop).
// Each turn runs its handlers as a caller of its own (trvdb::LoopTurn),
// posted events first, and takes no user input while a group is open around
// its caller (asked again at every turn, so a group that work beside the loop
// takes meanwhile holds the input too), nor at all when Input::Held.
enum class Input { Taken, Held };
void turnTheLoop(Input input = Input::Taken);
// Turns until done() (asked before every turn); each turn waits for an event
// when `wait`.
void turnUntil(const std::function<bool()>& done, Input input, bool wait);
// Turns without user input until work beside the loop releases `finished`,
// asking every few milliseconds. The wait between turns sleeps in the kernel:
// a wait that yields its processor would, on a loaded machine, put the
// window's thread behind every busy process for tens of milliseconds.
void turnUntilReleased(QSemaphore& finished);
// Turns until done() (asked at the start of every turn, as its caller, and
// which may wait a little) for
// a wait whose input is not carried out later: each turn takes all events,
// but user input (clicks, keys, a window's close) reaches only the window
// takesInput() names at that moment (the wait box), and is dropped
// elsewhere, up to the last turn after done().
void turnDroppingInput(const std::function<bool()>& done, const std::function<QWidget*()>& takesInput);
// A loop of the caller's own (a wait that the program's end also ends), run
// as a caller of its own. Its turns cannot ask before each whether they may
// take user input, so none takes any.
int turnEventLoop(QEventLoop& loop);
// A box's or a dialog's own modal loop: it takes the user's input, as a
// caller of its own, so that nothing done in it joins a group open around it.
// The time it stands goes to a long job around it (trvdb::BoxesOpen).
int turnModal(QDialog& dialog);
// The program's own loop; for a test, turned until done() as the program's
// own (its handlers are no nested turn).
int runTheProgramLoop();
void runTheProgramLoopUntil(const std::function<bool()>& done);
// For a test standing for the program's own loop: deletes now what waits for
// that loop to be deleted (deleteLater).
void runDeferredDeletes();
// Ends the reads a server keeps open, once no nested turn runs: every action
// of the program has then ended.
void endReadsIfIdle();
// Ends the reads a server keeps open before a box or a dialog waits for a
// person (its loop does it first), unless a group is open around the caller.
void endReadsBeforeAsking();
// Installs what the loop does when it goes idle (ends the reads a server
// keeps open) and wakes it when a group is taken; each turn does it too.
void watchTheLoop();

// Whether the program stands at its own loop with nothing open: no nested
// turn (a box's or a dialog's loop, a job's give-way, a wait beside the
// loop), no job queued or running, no modal window and no open menu.
bool programIsIdle();
// Runs `then` once, from the program's own loop, the next time it is idle
// (never inside the caller); dropped when `context` is gone by then.
void whenIdle(QObject* context, std::function<void()> then);

// Runs `work` on a thread of its own and turns the event loop until it is
// done, so a long computation does not hold the window. The work must touch
// nothing that the event loop may touch meanwhile. `meanwhile` runs here once
// the work has started. What either throws is thrown here, after the work
// has ended (meanwhile's first).
void runBeside(const std::function<void()>& work, const std::function<void()>& meanwhile = {});

// Starts work on one of the threads runBeside runs on and returns at once;
// the caller waits for the work's end itself (work releases what it waits on).
void startBeside(std::function<void()> work);
// Waits for the work on those threads and ends the threads kept; later work
// gets new ones, made by its caller's thread with what that thread may do
// (its capabilities: a thread is made with its maker's).
void endBesideThreads();

// runBeside for work during which the windows are not ready for the user
// (the start's copy and check of the database file): they paint meanwhile,
// but clicks, keys and a window's close wait until the work has ended, as
// they would wait for a loop the work held.
void runBesideHoldingInput(const std::function<void()>& work);
// runBesideHoldingInput with a small box (object name "WaitBesideTheLoop")
// saying what the work waits for, shown while it runs in front of the window
// waited for; the user's input made meanwhile is dropped, not carried out
// once the work has ended. Where `cancelled` is given the box offers a
// button (object name "WaitBesideTheLoopCancel") with `cancelText`: a click
// or Escape sets it, for the work to end its wait. Without words no box
// shows (a job's own windows say them); the input is dropped all the same.
void runBesideHoldingInputSaying(const QString& waitsFor, const std::function<void()>& work,
                                 const QString& cancelText = QString(),
                                 std::atomic<bool>* cancelled = nullptr);
// A wait box without a cancel: Escape, which would only hide it while the
// wait goes on, does nothing.
void keepOnEscape(QDialog& box);

// The same hold for work that stays on the window's thread, in steps: `step`
// runs until it returns true, the loop turning (no user input, a window's
// close waiting for the end) whenever the steps have held it for heldMs since
// it last turned, and once at the end.
void runHereHoldingInput(const std::function<bool()>& step, int heldMs);

// A background job that runs cooperatively on the UI thread, so it may touch
// widgets and the application object without locks. Run() queues Event_Run on
// the event loop; long loops call giveWay() so the window keeps responding.
// A job that starts while another gives way runs inside that giveWay() call.
class Job : public QObject {
    Q_OBJECT
  public:
    explicit Job(QObject* parent = nullptr);
    ~Job() override;

    virtual void Event_Run() = 0;

    // Queues the job and returns at once. Ignored while the job is queued or running.
    void Run();

    // True from Run() until Event_Run has returned.
    bool isRunning() const { return state_ != State::Idle; }

    // By default a job deletes itself (deleteLater) once it has finished.
    void setAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    bool autoDelete() const { return autoDelete_; }

    // Jobs queued or running in the whole program.
    static int runningCount();

  signals:
    void finished();

  protected:
    // Lets the event loop run, at most every few milliseconds, so that it is
    // cheap to call on every iteration of a loop.
    void giveWay();

  private:
    enum class State { Idle, Queued, Running };

    void execute();
    void setState(State state);

    State state_ = State::Idle;
    bool autoDelete_ = true;
    QElapsedTimer sinceGiveWay_;
};

// The program's end (a TERM or HUP) waits for these. The start road holds
// one until it has reached the main loop: the end runs only where no caller
// is left to go on with a window that is gone.
class EndHold {
  public:
    EndHold();
    ~EndHold();
    EndHold(const EndHold&) = delete;
    EndHold& operator=(const EndHold&) = delete;

    static int count();
};

// True once the program has been asked to end: a wait on something outside
// (the credential store) gives up rather than hold the end.
bool endRequested();
void setEndRequested(bool on);

// For a long step on the window's thread: turns the event loop (posted
// events first, no user input) once the step has held it for heldMs since
// the loop last turned. A step that ends sooner leaves the loop alone, so a
// short list is painted once, filled, and not first empty.
void giveWayAfter(int heldMs);

// The wait policy of the program's event loop: a window's statements that
// can wait run beside the loop, which paints and lays out while the user's
// input is dropped; once the action has waited a moment a box in front of
// the window waited for says for what and offers "Abbrechen".
class LoopWaits : public trvdb::WaitPolicy {
  public:
    // `say` gives the German or the English text, by the program's language.
    explicit LoopWaits(std::function<QString(const char* german, const char* english)> say);
    ~LoopWaits() override;

    bool waitBeside(const std::function<void()>& work) override;
    void beginAction(const QString& waitsFor) override;
    void endAction() override;
    bool cancelled() const override { return cancelled_; }
    bool waitForOtherThread(const std::function<void()>& wait) override;
    void groupTaken() override;

    // The wait box on screen now, if any.
    QDialog* box() const;

    // The record a window's wait names while it is set ("das Prüfmittel
    // DC-0003"), German and English; false where one is named already.
    bool nameRecord(const QString& de, const QString& en);
    void forgetRecord();
    const QString& recordDe() const { return recordDe_; }
    const QString& recordEn() const { return recordEn_; }
    // What the wait box says where the action gave no words of its own.
    QString waitingText() const;

  private:
    void showBoxWhenDue(bool mayCancel);
    QString recordDe_, recordEn_;
    std::function<QString(const char*, const char*)> say_;
    int actions_ = 0;
    bool cancelled_ = false;
    QString waitsFor_;
    // Since the action first waited beside the loop.
    QElapsedTimer waiting_;
    QPointer<QDialog> box_;
};

// The loop's part alone, for a connection made outside the program's own
// roads (a helper's, a test's): its window's thread waits beside the loop for
// another thread's use of it, and nothing of the program's bounds or boxes.
class LoopTurns : public trvdb::WaitPolicy {
  public:
    LoopTurns();
    bool waitBeside(const std::function<void()>&) override { return false; }
    void beginAction(const QString&) override {}
    void endAction() override {}
    bool cancelled() const override { return false; }
    bool waitForOtherThread(const std::function<void()>& wait) override;
    void groupTaken() override;
};
std::shared_ptr<trvdb::WaitPolicy> loopTurns();

} // namespace controls
