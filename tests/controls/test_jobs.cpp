#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <optional>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace controls;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A job whose body is given by the test.
class LambdaJob : public Job {
  public:
    explicit LambdaJob(std::function<void(LambdaJob&)> body) : body_(std::move(body)) {}
    void Event_Run() override { body_(*this); }
    using Job::giveWay;

  private:
    std::function<void(LambdaJob&)> body_;
};

// Collects qWarning output for the lifetime of the object.
class WarningCatcher {
  public:
    WarningCatcher() {
        messages().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtWarningMsg) messages() << msg;
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

  private:
    QtMessageHandler previous_;
};

class JobTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(Job::runningCount(), 0) << "a job outlived its test"; }
};

} // namespace

TEST_F(JobTest, RunReturnsAtOnceAndTheJobRunsOnTheEventLoop) {
    bool ran = false;
    QPointer<LambdaJob> job = new LambdaJob([&](LambdaJob&) { ran = true; });
    int finished = 0;
    QObject::connect(job, &Job::finished, [&] { ++finished; });

    job->Run();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(job->isRunning());
    EXPECT_EQ(Job::runningCount(), 1);

    ASSERT_TRUE(waitForAllJobs());
    EXPECT_TRUE(ran);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(job.isNull()) << "a finished job deletes itself";
}

TEST_F(JobTest, AJobThatKeepsItselfCanRunAgain) {
    int runs = 0;
    LambdaJob job([&](LambdaJob&) { ++runs; });
    job.setAutoDelete(false);

    job.Run();
    job.Run(); // already queued: ignored
    ASSERT_TRUE(waitForAllJobs());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(job.isRunning());

    job.Run();
    ASSERT_TRUE(waitForAllJobs());
    EXPECT_EQ(runs, 2);
}

TEST_F(JobTest, GivingWayLetsTimersAndOtherJobsRunDuringTheLoop) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);

    QStringList order;
    int ticksSeenA = 0;
    int ticksSeenB = 0;
    // Each job loops until the timer has fired a few times during its own loop.
    auto loopUntilTicks = [&](const QString& name, int& seen) {
        return [&, name](LambdaJob& self) {
            order << name + " start";
            const int startTicks = ticks;
            for (int i = 0; ticks - startTicks < 3 && i < 10'000'000; ++i)
                self.giveWay();
            seen = ticks - startTicks;
            order << name + " end";
        };
    };
    auto* a = new LambdaJob(loopUntilTicks("A", ticksSeenA));
    auto* b = new LambdaJob(loopUntilTicks("B", ticksSeenB));
    a->Run();
    b->Run();
    EXPECT_EQ(Job::runningCount(), 2);

    ASSERT_TRUE(waitForAllJobs());
    EXPECT_GE(ticksSeenA, 3);
    EXPECT_GE(ticksSeenB, 3);
    // B started while A was giving way, and A went on after B.
    EXPECT_THAT(order, ElementsAre("A start", "B start", "B end", "A end"));
}

TEST_F(JobTest, AnExceptionIsLoggedAndTheJobStillFinishes) {
    WarningCatcher warnings;
    int finished = 0;
    auto* job = new LambdaJob([](LambdaJob&) { throw std::runtime_error("Tabelle artikel fehlt"); });
    QObject::connect(job, &Job::finished, [&] { ++finished; });
    bool nextRan = false;
    auto* next = new LambdaJob([&](LambdaJob&) { nextRan = true; });

    job->Run();
    next->Run();
    ASSERT_TRUE(waitForAllJobs());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(nextRan);
    ASSERT_EQ(warnings.messages().size(), 1);
    EXPECT_THAT(warnings.messages()[0].toStdString(), HasSubstr("Tabelle artikel fehlt"));
}

TEST_F(JobTest, AJobDeletedWhileQueuedNeverRuns) {
    bool ran = false;
    auto* job = new LambdaJob([&](LambdaJob&) { ran = true; });
    job->Run();
    delete job;
    EXPECT_EQ(Job::runningCount(), 0);
    ASSERT_TRUE(waitForAllJobs());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST_F(JobTest, WaitingFromInsideAJobTimesOut) {
    // The waiting job itself never ends while it waits, so the wait must give up.
    bool waited = true;
    auto* job = new LambdaJob([&](LambdaJob&) { waited = waitForAllJobs(50); });
    job->Run();
    ASSERT_TRUE(waitForAllJobs());
    EXPECT_FALSE(waited);
}

// ---- work beside the loop ---------------------------------------------------------

TEST(RunBesideTest, TheWorkRunsOnAnotherThreadWhileTheLoopTurns) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    std::atomic<bool> release{false};
    bool meanwhileRan = false;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The loop turns while the work waits for it.
        if (++ticks == 3) release = true;
    });
    timer.start();
    runBeside(
        [&] {
            worker = std::this_thread::get_id();
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] { meanwhileRan = std::this_thread::get_id() == caller; });
    EXPECT_NE(worker, caller);
    EXPECT_TRUE(meanwhileRan);
    EXPECT_GE(ticks, 3);
}

TEST(RunBesideTest, FailuresComeBackAfterTheWorkEnded) {
    std::atomic<bool> workEnded{false};
    try {
        runBeside([] { throw std::runtime_error("work"); });
        FAIL() << "the work's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "work");
    }
    // The caller's failure comes first, and only once the work has ended.
    try {
        runBeside(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                workEnded = true;
                throw std::runtime_error("work");
            },
            [] { throw std::logic_error("meanwhile"); });
        FAIL() << "the caller's failure was lost";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "meanwhile");
        EXPECT_TRUE(workEnded);
    }
}

TEST(RunBesideTest, AWorkStartedWhileAnotherWaitsGetsAThreadOfItsOwn) {
    // The outer work ends only once the inner one, started from the loop the
    // outer call turns, has run: a shared thread would keep the inner one
    // waiting for the outer.
    std::atomic<bool> innerRan{false};
    bool outerSawInner = false;
    for (int round = 0; round < 20; ++round) {
        innerRan = false;
        // Ends with its round, so a start the round did not reach dies with it.
        QObject thisRound;
        QTimer::singleShot(1, &thisRound, [&] { runBeside([&] { innerRan = true; }); });
        runBeside([&] {
            for (int i = 0; i < 2000 && !innerRan; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            outerSawInner = innerRan;
        });
        ASSERT_TRUE(outerSawInner) << "round " << round;
    }
}

TEST(RunBesideTest, HoldingInputAWindowPaintsButItsCloseWaitsForTheWorksEnd) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    std::atomic<bool> asked{false};
    int paints = 0;
    struct Paints : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } seen;
    seen.count = &paints;
    window.installEventFilter(&seen);
    window.update();
    // The window system's close, as the title bar's button asks for it.
    QObject thisTest;
    QTimer::singleShot(5, &thisTest, [&] {
        window.windowHandle()->close();
        asked = true;
    });
    bool openWhileWorking = false;
    runBesideHoldingInput([&] {
        while (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        openWhileWorking = true;
    });
    EXPECT_TRUE(openWhileWorking);
    EXPECT_GE(paints, 1) << "the window was not painted while the work ran";
    EXPECT_TRUE(window.isVisible()) << "the window closed while the work ran";
    // Asked again once the work has ended: the close is not lost.
    for (int i = 0; i < 20 && window.isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

// A box that a timer opens while the input is held answers itself: its own
// accept reaches its window as the window system's close, and is not held
// back until the work ends (the work waits for the box to be gone). A box
// shown once before, and kept, too.
TEST(RunBesideTest, HoldingInputABoxOpenedMeanwhileClosesAtItsOwnAccept) {
    QWidget window;
    window.show();
    QDialog box;
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
    ASSERT_EQ(turnModal(box), QDialog::Accepted);
    std::atomic<bool> boxGone{false};
    int result = -1;
    QObject thisTest;
    QTimer::singleShot(5, &thisTest, [&] {
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        result = turnModal(box);
        boxGone = true;
    });
    QElapsedTimer waited;
    waited.start();
    runBesideHoldingInput([&] {
        while (!boxGone && waited.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(boxGone) << "the box's accept was held until the work gave up";
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(window.isVisible());
}

// Work that stays on the window's thread, in steps: the loop turns between
// steps that held it long enough (posted events are delivered, the window
// paints), and once at the end; a close the window system asks for meanwhile
// waits for the end and is not lost.
TEST(RunHereTest, StepsTurnTheLoopBetweenThemAndACloseWaitsForTheirEnd) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    int steps = 0;
    // The steps done at each turn of the loop, each count once.
    std::vector<int> turnsAfter;
    bool asked = false;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (turnsAfter.empty() || turnsAfter.back() != steps) turnsAfter.push_back(steps);
        if (!asked) {
            window.windowHandle()->close();
            asked = true;
        }
    });
    turns.start();
    bool openAtTheEnd = false;
    const std::thread::id windowThread = std::this_thread::get_id();
    bool elsewhere = false;
    runHereHoldingInput(
        [&] {
            if (std::this_thread::get_id() != windowThread) elsewhere = true;
            // Each step holds the loop past the interval.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            ++steps;
            openAtTheEnd = window.isVisible();
            return steps == 3;
        },
        1);
    turns.stop();
    EXPECT_FALSE(elsewhere) << "a step ran off the window's thread";
    EXPECT_THAT(turnsAfter, ElementsAre(1, 2, 3)) << "the loop did not turn after each step";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(openAtTheEnd) << "the window closed while the steps ran";
    for (int i = 0; i < 20 && window.isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible()) << "the close asked for meanwhile was lost";
}

// A long step on the window's thread turns the loop once it has held it for
// the interval; a step that has just begun leaves the loop alone, so that a
// short list is painted once, filled, and not first empty.
TEST(GiveWayAfter, TurnsTheLoopOnlyOnceTheStepHasHeldIt) {
    QObject context;
    controls::giveWayAfter(0);
    QCoreApplication::processEvents();
    bool delivered = false;
    QMetaObject::invokeMethod(
        &context, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    controls::giveWayAfter(500);
    EXPECT_FALSE(delivered) << "a step that had just begun turned the loop";
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 60) {
    }
    controls::giveWayAfter(50);
    EXPECT_TRUE(delivered) << "a step that held the loop did not turn it";
}

namespace {

// A box shown while its caller holds a group, and a save made from a timer
// while the box is open: the save is a caller of its own.
struct BoxInsideAGroup {
    QTemporaryDir dir;
    trvdb::SqliteConnection c;
    BoxInsideAGroup() {
        c.setDatabaseFile(dir.filePath(QStringLiteral("t.db")));
        c.connect(true);
        c.setWaitPolicy(controls::loopTurns());
        trvdb::executeAlone(c, QStringLiteral("create table t (n integer)"));
    }
    int rows() { return c.query(QStringLiteral("select count(*) from t")).integer(1); }
};

} // namespace

TEST(LoopTurns, ASaveMadeWhileABoxIsOpenInsideAGroupNeverJoinsIt) {
    BoxInsideAGroup db;
    std::optional<bool> saveStood;
    {
        trvdb::TransactionGuard outer(db.c);
        ASSERT_TRUE(outer.execute(QStringLiteral("insert into t (n) values (1)")));
        // The box's own loop runs the timer; the save answers before the box closes.
        QTimer::singleShot(0, [&] {
            saveStood = trvdb::executeAlone(db.c, QStringLiteral("insert into t (n) values (2)"));
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        QTimer::singleShot(5000, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        msgBox(QStringLiteral("Bitte warten"));
        // The group falls: what was told "stood" inside it would fall with it.
        outer.rollback();
    }
    ASSERT_TRUE(saveStood.has_value()) << "the box's loop never ran the save";
    EXPECT_FALSE(*saveStood) << "a save inside the box joined the group around it";
    EXPECT_EQ(db.rows(), 0);
}
