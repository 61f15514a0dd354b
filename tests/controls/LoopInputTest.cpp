// Real key presses on a display of the test's own, made while work beside the
// loop or a job giving way holds a group: the window must take each only once
// the group has ended, and take it at once where no group is open.
// Its own main: the application runs on that display, not offscreen.
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

pid_t g_server = 0;

// Xvfb on a free display, named on the pipe it writes.
std::string startDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    g_server = fork();
    if (g_server == 0) {
        close(fds[0]);
        // Gone with the test, however it ends; its output is not the test's.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

void stopDisplay() {
    if (g_server <= 0) return;
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
}

// A key press and release as the keyboard makes them, through the display's
// input-testing extension, reached at run time.
bool pressKey(const std::string& display, const char* keysym) {
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Sync = int (*)(void*, int);
    using StringToKeysym = unsigned long (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Key = int (*)(void*, unsigned int, int, unsigned long);
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    static void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst) return false;
    const auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    const auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    const auto toKeysym = reinterpret_cast<StringToKeysym>(dlsym(x11, "XStringToKeysym"));
    const auto toKeycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
    const auto key = reinterpret_cast<Key>(dlsym(xtst, "XTestFakeKeyEvent"));
    if (!open || !closeDisplay || !sync || !toKeysym || !toKeycode || !key) return false;
    void* d = open(display.c_str());
    if (!d) return false;
    const unsigned int code = toKeycode(d, toKeysym(keysym));
    key(d, code, 1, 0);
    key(d, code, 0, 0);
    sync(d, 0);
    closeDisplay(d);
    return code != 0;
}

std::string g_display;

// Notes, for each key press the field takes, whether a group was open then.
class KeyWatch : public QObject {
  public:
    explicit KeyWatch(const std::atomic<bool>& open) : open_(open) {}
    std::atomic<int> presses{0};
    std::atomic<int> insideTheGroup{0};

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            ++presses;
            if (open_) ++insideTheGroup;
        }
        return false;
    }

  private:
    const std::atomic<bool>& open_;
};

// A job that gives way on the window's thread, its body given.
class GivingWayJob : public controls::Job {
  public:
    explicit GivingWayJob(std::function<void(GivingWayJob&)> body) : body_(std::move(body)) {}
    void Event_Run() override { body_(*this); }
    void way() { giveWay(); }

  private:
    std::function<void(GivingWayJob&)> body_;
};

// A focused field on the display, a database to hold groups in, and what the
// field took. Its cursor does not blink: nothing but the key and the work
// wakes the loop, so a key set aside must be read again without help.
class LoopInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(g_display.empty()) << "Xvfb did not start";
        QApplication::setCursorFlashTime(0);
        c.setDatabaseFile(dir.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(c.connect(true));
        c.setWaitPolicy(controls::loopTurns());
        ASSERT_TRUE(trvdb::executeAlone(c, QStringLiteral("create table t (n integer)")));
        field.show();
        field.activateWindow();
        field.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field, 10000));
        field.installEventFilter(&watch);
    }

    void TearDown() override { QApplication::setCursorFlashTime(flashTime); }

    // A group of its own, the key pressed once it is open and held long
    // enough for the press to reach the program's queue.
    bool groupWithAKeyPressed(int heldMs) {
        trvdb::TransactionGuard group(c);
        if (!group.execute(QStringLiteral("insert into t (n) values (1)"))) return false;
        open = true;
        sent = pressKey(g_display, "a") && sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
        const bool stood = group.commit();
        open = false;
        return stood;
    }

    void waitForPresses(int n) {
        const QDeadlineTimer deadline(10000);
        while (watch.presses < n && !deadline.hasExpired())
            QTest::qWait(20);
    }

    const int flashTime = QApplication::cursorFlashTime();
    QTemporaryDir dir;
    trvdb::SqliteConnection c;
    QLineEdit field;
    std::atomic<bool> open{false};
    KeyWatch watch{open};
    bool sent = true;
};

TEST_F(LoopInput, AKeyPressedWhileWorkBesideTheLoopHoldsAGroupArrivesAfterIt) {
    bool stood = false;
    // The key is pressed once the work holds its group, so the loop decided
    // to take input before the group began.
    controls::runBeside([&] { stood = groupWithAKeyPressed(400); });
    ASSERT_TRUE(sent) << "the display's input-testing extension is missing";
    EXPECT_TRUE(stood);
    waitForPresses(1);
    EXPECT_EQ(watch.presses.load(), 1) << "the key press never arrived";
    EXPECT_EQ(watch.insideTheGroup.load(), 0) << "the window took a key press inside the group";
    EXPECT_EQ(field.text(), QStringLiteral("a"));
}

TEST_F(LoopInput, AKeyPressedWhileAJobGivesWayInsideItsGroupArrivesAfterIt) {
    bool stood = false;
    // The job's group is on the window's thread: every give-way inside it is
    // a turn that must hold the key.
    GivingWayJob job([&](GivingWayJob& self) {
        trvdb::TransactionGuard group(c);
        if (!group.execute(QStringLiteral("insert into t (n) values (1)"))) return;
        open = true;
        sent = pressKey(g_display, "a");
        const QDeadlineTimer until(400);
        while (!until.hasExpired()) {
            self.way();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stood = group.commit();
        open = false;
    });
    job.setAutoDelete(false);
    job.Run();
    ASSERT_TRUE(controls::waitForAllJobs(10000));
    ASSERT_TRUE(sent) << "the display's input-testing extension is missing";
    EXPECT_TRUE(stood);
    waitForPresses(1);
    EXPECT_EQ(watch.presses.load(), 1) << "the key press never arrived";
    EXPECT_EQ(watch.insideTheGroup.load(), 0) << "the window took a key press inside the job's group";
    EXPECT_EQ(field.text(), QStringLiteral("a"));
}

TEST_F(LoopInput, AKeyPressedAsTheNextWorkTakesItsGroupArrivesAfterIt) {
    constexpr int rounds = 6;
    int stood = 0;
    for (int round = 0; round < rounds; ++round) {
        controls::runBeside([&] {
            trvdb::TransactionGuard group(c);
            if (group.execute(QStringLiteral("insert into t (n) values (0)")) && group.commit()) ++stood;
        });
        // Every other round the window's thread is busy a moment as the next
        // work begins (a job that starts in the wait's first turn): the work
        // takes its group and the key comes meanwhile.
        if (round % 2 == 0)
            QMetaObject::invokeMethod(
                &field, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); },
                Qt::QueuedConnection);
        controls::runBeside([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 == 0 ? 50 : 0));
            if (groupWithAKeyPressed(round % 2 == 0 ? 600 : 200)) ++stood;
        });
        ASSERT_TRUE(sent) << "the display's input-testing extension is missing";
        waitForPresses(round + 1);
    }
    EXPECT_EQ(stood, 2 * rounds);
    EXPECT_EQ(watch.presses.load(), rounds) << "a key press never arrived";
    EXPECT_EQ(watch.insideTheGroup.load(), 0) << "the window took a key press inside a group";
    EXPECT_EQ(field.text(), QString(rounds, QLatin1Char('a')));
}

TEST_F(LoopInput, AKeyPressedWhileASaveWaitsForAJobsCommitArrivesAfterTheSave) {
    // A long job of this caller's leaves its work uncommitted between steps,
    // and another reader of the file makes the job's commit wait.
    c.beginJob();
    bool kept = false;
    controls::runBeside([&] {
        trvdb::TransactionGuard step(c);
        kept = step.execute(QStringLiteral("insert into t (n) values (1)")) && step.keepForJob();
    });
    ASSERT_TRUE(kept);
    trvdb::SqliteConnection reader;
    reader.setDatabaseFile(dir.filePath(QStringLiteral("t.db")));
    ASSERT_TRUE(reader.connect());
    reader.setWaitPolicy(controls::loopTurns());
    ASSERT_TRUE(reader.beginRead());
    ASSERT_FALSE(reader.query(QStringLiteral("select count(*) from t")).isNil());
    // A window's save in a turn of the job's: the key is pressed as it asks
    // for the connection, and the reader lets go once a timer has fired
    // while the save waits.
    bool stood = false, ran = false;
    QMetaObject::invokeMethod(
        &field,
        [&] {
            open = true;
            sent = pressKey(g_display, "a");
            QTimer::singleShot(400, &field, [&] { reader.endIdleReads(); });
            trvdb::TransactionGuard save(c);
            stood = save.execute(QStringLiteral("insert into t (n) values (2)")) && save.commit();
            open = false;
            ran = true;
        },
        Qt::QueuedConnection);
    const QDeadlineTimer deadline(20000);
    while (!ran && !deadline.hasExpired())
        controls::turnTheLoop();
    c.endJob();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(sent) << "the display's input-testing extension is missing";
    EXPECT_TRUE(stood) << "the save's wait held the loop: the reader never let go";
    trvdb::Cursor rows = reader.query(QStringLiteral("select count(*) from t where n in (1, 2)"));
    ASSERT_FALSE(rows.isNil());
    EXPECT_EQ(rows.integer(1), 2) << "the job's work or the save was lost";
    reader.endIdleReads();
    waitForPresses(1);
    EXPECT_EQ(watch.presses.load(), 1) << "the key press never arrived";
    EXPECT_EQ(watch.insideTheGroup.load(), 0) << "the window took a key press while the save waited";
    EXPECT_EQ(field.text(), QStringLiteral("a"));
}

TEST_F(LoopInput, AKeyPressedWhileWorkBesideTheLoopHoldsNoGroupArrivesDuringTheWork) {
    // The wait sleeps taking no input: a key must still wake it, and the next
    // turn takes the key while the work goes on.
    int seenDuringTheWork = -1;
    controls::runBeside([&] {
        sent = pressKey(g_display, "a");
        const QDeadlineTimer deadline(5000);
        while (watch.presses == 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seenDuringTheWork = watch.presses;
    });
    ASSERT_TRUE(sent) << "the display's input-testing extension is missing";
    EXPECT_EQ(seenDuringTheWork, 1) << "the window took no key while the work ran";
    EXPECT_EQ(field.text(), QStringLiteral("a"));
}

} // namespace

int main(int argc, char** argv) {
    // Under the sanitizers: the X keyboard library reads its names with
    // strndup past their ends, which the strict string check calls an
    // overflow; the test runs again without that one check.
    const char* asan = getenv("ASAN_OPTIONS");
    if (asan && std::strstr(asan, "strict_string_checks=1") && !std::strstr(asan, "strict_string_checks=0")) {
        const std::string relaxed = std::string(asan) + ":strict_string_checks=0";
        setenv("ASAN_OPTIONS", relaxed.c_str(), 1);
        execv("/proc/self/exe", argv);
    }
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (listing) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    g_display = startDisplay();
    if (!g_display.empty()) {
        setenv("DISPLAY", g_display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    int rc = 1;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    stopDisplay();
    return rc;
}
