// A TERM or HUP from the system ends either program as "Beenden" does: the
// backup copy and the lock go, and the next start opens the file without
// asking about a run that did not end in order.
#include "controls/EndSignals.h"
#include "controls/Job.h"
#include "core/Paths.h"
#include "prefs/PreferencesIO.h"
#include "prefs/ops/Folders.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

QString folder() {
    return paths::preferencesFolder();
}
bool copyThere() {
    return QFile::exists(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd.000")));
}
QStringList locks() {
    return QDir(folder()).entryList({QStringLiteral("tarvelo30.rsd.*.lock")}, QDir::Files);
}

// Waits (the machine may be busy) until the condition holds.
bool waitFor(const std::function<bool()>& holds, int seconds = 120) {
    QDeadlineTimer deadline(seconds * 1000);
    while (!holds()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

class EndSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // An installation past its first start, on the single-user file, without the login window.
        QFile f(prefs::preferencesFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(prefs::defaultDocument(0, 0, prefs::defaultKSPath()).render());
    }
    void TearDown() override {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
    // Starts the program and waits until it works on the file: its lock and copy are there.
    void startUntilOpen(const char* program, const char* lock) {
        p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/") + QLatin1String(program));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return copyThere() && locks().contains(QLatin1String(lock)); }))
            << program << " did not open the file; locks: " << locks().join(' ').toStdString();
    }
    void signalAndWait(int signal) {
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), signal), 0);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }
    QProcess p;
};

TEST_F(EndSignals, TarveloEndsInOrderOnTermAndOnHup) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "TERM" : "HUP");
        // On the second round a copy made afresh shows the start found no leftover one.
        startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
        signalAndWait(signal);
        EXPECT_FALSE(copyThere());
        EXPECT_TRUE(locks().isEmpty()) << locks().join(' ').toStdString();
    }
}

TEST_F(EndSignals, ATermDuringTheFirstStartLeavesItAFirstStart) {
    QFile::remove(prefs::preferencesFilePath());
    p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/Tarvelo"));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // The wizard's defaults are written as it opens.
    ASSERT_TRUE(waitFor([] { return QFile::exists(prefs::preferencesFilePath()); }));
    QThread::msleep(500);
    signalAndWait(SIGTERM);
    // As after its "Beenden": no preferences file, so the next start shows the wizard again.
    EXPECT_FALSE(QFile::exists(prefs::preferencesFilePath()));
    EXPECT_FALSE(copyThere());
    EXPECT_TRUE(locks().isEmpty());
}

TEST_F(EndSignals, TheCompanionEndsInOrderOnTerm) {
    // Tarvelo makes the file; the companion works on it next.
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    startUntilOpen("TarveloVendrix", "tarvelo30.rsd.TarveloVendrix.lock");
    signalAndWait(SIGTERM);
    EXPECT_FALSE(copyThere());
    EXPECT_TRUE(locks().isEmpty()) << locks().join(' ').toStdString();
    // And Tarvelo starts on it as after an orderly end.
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    EXPECT_FALSE(copyThere());
}

// In the process itself: an open modal window is cancelled first, as Escape
// would, and the end runs once however often the signal comes.
TEST(EndSignalsHandler, CancelsTheModalWindowThenEndsOnce) {
    int ends = 0;
    QDialog d;
    int stops = 0;
    controls::endOnSignals([&] { ++stops; },
                           [&] {
                               ++ends;
                               EXPECT_FALSE(d.isVisible())
                                   << "the end ran while the modal window was still open";
                           });
    QTimer::singleShot(50, [] { std::raise(SIGTERM); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    QDeadlineTimer deadline(10000);
    while (ends == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(stops, 1);
    std::raise(SIGHUP);
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(stops, 1);
}

// A job the end would pull the window from under runs to its end first.
class SlowJob : public controls::Job {
  public:
    void Event_Run() override {
        QDeadlineTimer busy(400);
        while (!busy.hasExpired())
            giveWay();
        done = true;
    }
    bool done = false;
};

TEST(EndSignalsHandler, WaitsForARunningJob) {
    int ends = 0;
    auto* job = new SlowJob;
    job->setAutoDelete(false);
    bool doneAtEnd = false;
    controls::endOnSignals({}, [&] {
        ++ends;
        doneAtEnd = job->done;
    });
    job->Run();
    QTimer::singleShot(50, [] { std::raise(SIGTERM); });
    QDeadlineTimer deadline(10000);
    while (ends == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(doneAtEnd);
    delete job;
}

} // namespace
