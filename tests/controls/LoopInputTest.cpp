// A real key press on a display of the test's own, made while work beside the
// loop holds a group: the window must take it only once the group has ended.
// Its own main: the application runs on that display, not offscreen.
#include "controls/Job.h"
#include "db/Connection.h"
#include "db/SqliteConnection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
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

// Notes, for each key press the field takes, whether the group was open then.
class KeyWatch : public QObject {
  public:
    explicit KeyWatch(const std::atomic<bool>& open) : open_(open) {}
    int presses = 0;
    int insideTheGroup = 0;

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

TEST(LoopInput, AKeyPressedWhileWorkBesideTheLoopHoldsAGroupArrivesAfterIt) {
    ASSERT_FALSE(g_display.empty()) << "Xvfb did not start";
    QTemporaryDir dir;
    trvdb::SqliteConnection c;
    c.setDatabaseFile(dir.filePath(QStringLiteral("t.db")));
    ASSERT_TRUE(c.connect(true));
    ASSERT_TRUE(trvdb::executeAlone(c, QStringLiteral("create table t (n integer)")));

    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field, 10000));
    std::atomic<bool> open{false};
    KeyWatch watch(open);
    field.installEventFilter(&watch);

    bool sent = false, stood = false;
    // The key is pressed once the work holds its group, so the loop decided
    // to take input before the group began.
    controls::runBeside([&] {
        trvdb::TransactionGuard group(c);
        if (!group.execute(QStringLiteral("insert into t (n) values (1)"))) return;
        open = true;
        sent = pressKey(g_display, "a");
        // Long enough for the press to reach the program's queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        stood = group.commit();
        open = false;
    });
    ASSERT_TRUE(sent) << "the display's input-testing extension is missing";
    EXPECT_TRUE(stood);
    const QDeadlineTimer deadline(10000);
    while (watch.presses == 0 && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(watch.presses, 1) << "the key press never arrived";
    EXPECT_EQ(watch.insideTheGroup, 0) << "the window took a key press inside the group";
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
