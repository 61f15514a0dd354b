// A clash retry belongs to the caller that runs it. A job's attempt gives way
// to the loop before its group; a window saves meanwhile, in a turn of the
// loop, and its save clashes with another desk's id. The window is told of
// its own clash, once, and the job's attempt is not taken back for it.
#include "app/Application.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/NewIds.h"
#include "db/Connection.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QObject>
#include <gtest/gtest.h>
#include <optional>

using trvdb::BackendKind;

namespace {

class CallersAttempt : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        App.reset();
        backend = std::make_unique<testenv::Backend>(GetParam(), QStringLiteral("attempt"));
        std::shared_ptr<trvdb::Connection> c = backend->connect();
        kind = static_cast<int>(GetParam());
        testenv::installAsAppConnection(c, GetParam());
        ASSERT_TRUE(trvdb::executeAlone(
            *c, QStringLiteral("create table t (id integer primary key, name %1)").arg(backend->textType())));
        // Another desk's row with the id the window is about to take.
        testenv::OtherDesk desk(*backend);
        ASSERT_TRUE(desk.execute(QStringLiteral("insert into t (id, name) values (1, 'desk')")))
            << desk.lastError().message.toStdString();
    }
    void TearDown() override {
        App.reset();
        backend.reset();
    }

    // The rows as another desk reads them: "id|name" in id order.
    QStringList committed() {
        testenv::OtherDesk desk(*backend);
        trvdb::Cursor c = desk.query(QStringLiteral("select id, name from t order by id"));
        EXPECT_FALSE(c.isNil()) << desk.lastError().message.toStdString();
        QStringList rows;
        for (; !c.isNil() && !c.eof(); c.moveNext())
            rows << c.text(1) + QLatin1Char('|') + c.text(2);
        return rows;
    }

    std::unique_ptr<testenv::Backend> backend;
    int kind = 0;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_P(CallersAttempt, AWindowsClashInATurnOfAJobsAttemptIsTheWindowsOwn) {
    QObject thisTest;
    int attempts = 0;
    bool jobStood = false;
    bool jobEnded = false;
    std::optional<bool> windowStood;
    std::size_t boxesInTheTurn = 0;
    auto* job = new controls::FunctionJob([&] {
        jobStood = newids::retryClashes(newids::Title::named(QStringLiteral("Job")), [&] {
            ++attempts;
            if (attempts == 1) {
                QMetaObject::invokeMethod(
                    &thisTest,
                    [&] {
                        windowStood =
                            App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1,
                                       {1, QStringLiteral("window")});
                        boxesInTheTurn = responder.shown.size();
                    },
                    Qt::QueuedConnection);
            }
            // The job gives way before its group: no group is open around the window.
            controls::turnTheLoop();
            const int id = newids::largestPlusOne("select max(id) from t");
            return App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1,
                              {id, QStringLiteral("job")});
        });
        jobEnded = true;
    });
    job->Run();
    ASSERT_TRUE(controls::waitForAllJobs(60000));
    ASSERT_TRUE(jobEnded);

    // Told false, not thrown out of its turn as the job's clash.
    EXPECT_EQ(windowStood, std::optional<bool>(false)) << "the window's save never returned";
    EXPECT_EQ(boxesInTheTurn, 1u);
    QStringList stops;
    for (const auto& box : responder.shown)
        if (box.kind == controls::DialogKind::Stop) stops << box.text;
    EXPECT_EQ(stops, QStringList{newids::clashText()});
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(jobStood);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(committed(), (QStringList{"1|desk", "2|job"}));

    // The window's failed group is its own too: its next save stands alone.
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1,
                           {3, QStringLiteral("window")}));
    EXPECT_EQ(committed(), (QStringList{"1|desk", "2|job", "3|window"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, CallersAttempt,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

} // namespace
