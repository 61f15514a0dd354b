// Work that waits for the program's own loop to be idle: it never runs inside
// an open box's loop nor while a job runs, runs once from the program's loop
// afterwards, and not at all for an object that is gone by then.
#include "controls/Job.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace controls;

namespace {

class GivingWayJob : public Job {
  public:
    explicit GivingWayJob(std::function<void()> end) : end_(std::move(end)) {}
    void Event_Run() override {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50)
            giveWay();
        end_();
    }

  private:
    std::function<void()> end_;
};

// The program's own loop, turned until done() or the time has passed.
void runTheLoopUntil(const std::function<bool()>& done, int ms = 2000) {
    QTimer tick;
    tick.start(5);
    QDeadlineTimer deadline(ms);
    runTheProgramLoopUntil([&] { return done() || deadline.hasExpired(); });
}

} // namespace

TEST(IdleCalls, WaitForTheOpenBoxAndTheJobThenRunOnce) {
    QStringList seen;
    QObject context;
    QDialog box;
    QTimer::singleShot(0, &box, [&] {
        EXPECT_FALSE(programIsIdle());
        whenIdle(&context, [&] { seen << QStringLiteral("idle"); });
        QTimer::singleShot(30, &box, [&] {
            seen << QStringLiteral("box");
            box.accept();
        });
    });
    turnModal(box);
    EXPECT_EQ(seen, QStringList{QStringLiteral("box")});
    // A job queued before the loop turns again comes first too.
    (new GivingWayJob([&] { seen << QStringLiteral("job"); }))->Run();
    EXPECT_FALSE(programIsIdle());
    runTheLoopUntil([&] { return seen.contains(QStringLiteral("idle")); });
    runTheLoopUntil([] { return false; }, 300);
    EXPECT_EQ(seen, QStringList({QStringLiteral("box"), QStringLiteral("job"), QStringLiteral("idle")}));
    EXPECT_TRUE(programIsIdle());
}

TEST(IdleCalls, AreDroppedWithTheirObject) {
    bool ran = false;
    auto context = std::make_unique<QObject>();
    QDialog box;
    QTimer::singleShot(0, &box, [&] {
        whenIdle(context.get(), [&] { ran = true; });
        box.accept();
    });
    turnModal(box);
    context.reset();
    runTheLoopUntil([] { return false; }, 300);
    EXPECT_FALSE(ran);
}
