#pragma once

#include "db/Connection.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace trvdb {
class Connection;
struct CallerState;
} // namespace trvdb

namespace searchops {

class JobSpan;
struct JobSteps;

// A long job's run (the rating's walks, the index rebuild, the companion's
// transfer): the connection its steps go to, held while it runs; its
// patience beside other desks' locks and, on a server, the session's lock
// wait that makes such a wait a clash the patience counts; its rule for when
// the work of its steps on the file is committed (the spans its walks open
// on it). Its steps find it around their caller, also where they run beside
// the loop; a job started inside its give-way joins it. Its windows listen
// to its signals. On the window's thread only.
class LongJob : public QObject {
    Q_OBJECT
  public:
    explicit LongJob(QObject* parent = nullptr);
    // Finishes a run still under way (not stood).
    ~LongJob() override;
    LongJob(const LongJob&) = delete;
    LongJob& operator=(const LongJob&) = delete;

    // Begins the run here: takes the database's connection, bounds its lock
    // wait (an outer job's bound stands) and sets the run around the caller.
    void start();
    bool running() const { return state_ == State::Running; }
    // The run's connection where it serves any thread (its steps then run
    // beside the loop), else null.
    const std::shared_ptr<trvdb::Connection>& besideConnection() const { return beside_; }

    // Asks the run to stop at its next point between two steps, where its
    // walk asks cancelled().
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    // Ends the run once (a run never started too): its lock wait back,
    // finished(stood) emitted; result() is stood from then on.
    void finish(bool stood);
    bool result() const { return stood_; }

    // Whether the next step the walk runs may be given back as too wide
    // (searchops::StepTooWide), on a server only.
    void allowNarrowing(bool allowed) { narrows_ = allowed; }

    // For the run's steps: how far it has come, and what a step waits for
    // (empty once it waits no more). The signals go from the window's
    // thread, whichever thread tells.
    void tellProgress(int done, int total);
    // Whether a window of the run says what its steps wait for.
    bool showsWaits() const;
    void tellWaiting(const QString& text);
    // While a walk takes a range that lost to other desks in narrower steps,
    // the words of that wait stand across them; told no more, they go.
    void keepWaitingWords(bool keep);
    bool keepsWaitingWords() const { return keepWords_; }
    // How long boxes of the program have stood open inside the run, in ms.
    qint64 msInBoxes() const { return boxes_.ms.load(); }
    // A window of the run (a progress window): says what a step waits for
    // while it waits, then its own words again.
    template <class Window> void showsIn(Window* window) {
        if (!window) return;
        connect(this, &LongJob::waiting, window, &Window::showWaiting, Qt::UniqueConnection);
        if (!waitingFor_.isEmpty()) window->showWaiting(waitingFor_);
    }

    // The run around the caller (the innermost), null outside any.
    static LongJob* around();

  signals:
    void progress(int done, int total);
    void waiting(const QString& text);
    void finished(bool stood);

  private:
    friend class JobSpan;
    friend struct JobSteps;
    enum class State { Idle, Running, Finished };
    State state_ = State::Idle;
    bool cancelled_ = false;
    bool stood_ = false;
    LongJob* outer_ = nullptr;
    trvdb::CallerState* set_ = nullptr;
    void* before_ = nullptr;
    void* boxesBefore_ = nullptr;
    // The boxes that stood open inside the run: its patience does not count them.
    trvdb::BoxesOpen boxes_;
    std::shared_ptr<trvdb::Connection> beside_;
    // The last progress of the run (a step that stood), in steady ms.
    qint64 since_ = 0;
    bool narrows_ = false;
    // The session's lock wait before the run bounded it.
    int earlierLockWait_ = -1;
    // The span the run's walk stands in now.
    JobSpan* span_ = nullptr;
    QString waitingFor_;
    bool keepWords_ = false;
    // How often the window's thread told that the steps wait no more.
    std::atomic<quint64> waitsEnded_{0};
    void sayWaiting(const QString& text);
};

// While it lives the run is under way: started here and, on whichever road
// leaves the scope, finished (not stood) unless finished before.
class RunScope {
  public:
    explicit RunScope(LongJob& job) : job_(job) { job_.start(); }
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

  private:
    LongJob& job_;
};

// The long job a walk belongs to: the one around its caller, else one of
// its own, started here and finished when the walk ends (a walk a window
// runs itself).
class WalksJob {
  public:
    WalksJob();
    ~WalksJob();
    WalksJob(const WalksJob&) = delete;
    WalksJob& operator=(const WalksJob&) = delete;
    LongJob& operator*() const { return *job_; }
    LongJob* operator->() const { return job_; }

  private:
    std::unique_ptr<LongJob> own_;
    LongJob* job_;
};

} // namespace searchops
