// A TERM or HUP from the system ends either program as "Beenden" does: the
// backup copy and the lock go, and the next start opens the file without
// asking about a run that did not end in order.
#include "controls/EndSignals.h"
#include "controls/Job.h"
#include "core/Paths.h"
#include "core/SingleUserFile.h"
#include "db/SqliteConnection.h"
#include "prefs/PreferencesIO.h"
#include "prefs/ops/CredentialStore.h"
#include "prefs/ops/Folders.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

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

using testenv::waitFor;

// Whether the process runs the program itself (past its exec) and catches
// TERM: from then on a TERM must end it in order.
bool catchesTerm(qint64 pid, const QString& program) {
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() !=
        QFileInfo(program).canonicalFilePath())
        return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Two of the cores this process may use, so a start meets the moments a
// small machine does.
void pinToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < 2; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &two);
            ++taken;
        }
    sched_setaffinity(0, sizeof two, &two);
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
        // With the file its first start made from the program's empty database.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"),
                                QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"))));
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
    // Starts the program on two cores and waits until it catches TERM.
    void startPinned(const char* program) {
        p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/") + QLatin1String(program));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.setChildProcessModifier(pinToTwoCores);
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return catchesTerm(p.processId(), p.program()); }))
            << program << " never caught TERM";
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
    // Tarvelo works on the file; the companion works on it next.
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

// A signal at any moment of a start: before the window, while the file is
// opened and checked, while the popups and the list load. Each ends the
// program in order and leaves the next start an ordinary one.
TEST_F(EndSignals, ASignalAtAnyMomentOfEitherStartEndsItInOrder) {
    enum class From { Caught, Copy };
    struct Moment {
        const char* program;
        From from;
        int ms;
        int signal;
    };
    const Moment moments[] = {
        {"Tarvelo", From::Caught, 0, SIGTERM},
        {"Tarvelo", From::Caught, 20, SIGTERM},
        {"Tarvelo", From::Caught, 60, SIGHUP},
        {"Tarvelo", From::Caught, 150, SIGTERM},
        {"Tarvelo", From::Caught, 300, SIGTERM},
        {"Tarvelo", From::Caught, 600, SIGTERM},
        {"Tarvelo", From::Copy, 0, SIGTERM},
        {"Tarvelo", From::Copy, 5, SIGTERM},
        {"Tarvelo", From::Copy, 15, SIGHUP},
        {"Tarvelo", From::Copy, 40, SIGTERM},
        {"Tarvelo", From::Copy, 80, SIGTERM},
        {"Tarvelo", From::Copy, 150, SIGTERM},
        {"Tarvelo", From::Copy, 300, SIGTERM},
        {"Tarvelo", From::Copy, 800, SIGTERM},
        {"TarveloVendrix", From::Caught, 0, SIGTERM},
        {"TarveloVendrix", From::Caught, 40, SIGHUP},
        {"TarveloVendrix", From::Caught, 150, SIGTERM},
        {"TarveloVendrix", From::Caught, 400, SIGTERM},
        {"TarveloVendrix", From::Copy, 0, SIGTERM},
        {"TarveloVendrix", From::Copy, 10, SIGTERM},
        {"TarveloVendrix", From::Copy, 40, SIGHUP},
        {"TarveloVendrix", From::Copy, 120, SIGTERM},
        {"TarveloVendrix", From::Copy, 400, SIGTERM},
    };
    // The companion works on the file Tarvelo has made.
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    for (const Moment& m : moments) {
        SCOPED_TRACE(
            QStringLiteral("%1, %2 ms after %3, signal %4")
                .arg(QLatin1String(m.program))
                .arg(m.ms)
                .arg(m.from == From::Caught ? QStringLiteral("it caught TERM") : QStringLiteral("the copy"))
                .arg(m.signal)
                .toStdString());
        startPinned(m.program);
        if (m.from == From::Copy) {
            ASSERT_TRUE(waitFor(copyThere));
        }
        QThread::msleep(static_cast<unsigned long>(m.ms));
        signalAndWait(m.signal);
        EXPECT_FALSE(copyThere());
        EXPECT_TRUE(locks().isEmpty()) << locks().join(' ').toStdString();
        EXPECT_TRUE(QFile::exists(prefs::preferencesFilePath()));
        if (HasFailure()) return;
    }
    QString problem;
    EXPECT_TRUE(singleuser::integrityOk(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd")), &problem))
        << problem.toStdString();
    // And the next start opens the file as after an orderly end.
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    EXPECT_FALSE(copyThere());
}

// A TERM as the program has only begun, its toolkit still being set up,
// ends it in order: catching the signal is the first thing its main does.
// The toolkit reads its logging rules from a file as it is set up; here that
// file is a pipe, and the program waits at it until the test has signalled.
TEST_F(EndSignals, ATermAsTheStartBeginsEndsItInOrder) {
    // The companion works on the file Tarvelo has made.
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    const QString pipe =
        QDir(testenv::freshDir(QStringLiteral("rules"))).filePath(QStringLiteral("rules.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_CONF"), pipe);
    p.setProcessEnvironment(env);
    for (const char* program : {"Tarvelo", "TarveloVendrix"}) {
        SCOPED_TRACE(program);
        p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/") + QLatin1String(program));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        // Open for writing only once the program holds the pipe to read it:
        // from then on it waits for the rules until the pipe is closed.
        int writer = -1;
        ASSERT_TRUE(waitFor([&] {
            writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        })) << program
            << " never read its logging rules";
        const bool sent = ::kill(static_cast<pid_t>(p.processId()), SIGTERM) == 0;
        ::close(writer);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(copyThere());
        EXPECT_TRUE(locks().isEmpty()) << locks().join(' ').toStdString();
        EXPECT_TRUE(QFile::exists(prefs::preferencesFilePath()));
    }
}

// A lab file of `blocks` Decabase blocks, for customer K-100.
QByteArray labFile(int blocks) {
    QByteArray out = "[HEADER]\nDatum:2026-12-01\nBearbeiter:x\nLabor:x\nKundeNr: K-100\nStueckzahl:  " +
                     QByteArray::number(blocks) + "\nAuftrag:  A-17\n8\n9\n10\n11\n";
    out.reserve(out.size() + qsizetype(blocks) * 220);
    for (int i = 1; i <= blocks; ++i) {
        const QByteArray id = QByteArray::number(i);
        out += "[STAMMDATEN (" + id + ")]\nIdentnr=G-" + id +
               "\nBenennung=Messschieber\nPr\xfc"
               "fintervall=12\nHersteller=M1\nSeriennr=S" +
               id + "\n[MESSDATEN (" + id +
               ")]\nPr\xfc"
               "fer=x\nPr\xfc"
               "fentscheid=i.O.\nDatum=2026-11-30\nKalnummer=K" +
               id + "\n==\n";
    }
    return out;
}

// A TERM while the companion reads a long lab file: the load stops at its
// next safe point and the program ends within seconds, not once the load is
// done; the staging holds the last load or this one whole, never a part, and
// the copy and the lock are gone.
TEST_F(EndSignals, ATermDuringALongLoadStopsItAtASafePointAndEnds) {
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    ASSERT_TRUE(testenv::writeCompanionPreferences(folder(), "K-100"));
    // Long enough that its load takes minutes.
    constexpr int Blocks = 60000;
    const QString lab = QDir(folder()).filePath(QStringLiteral("lang.dat"));
    QFile f(lab);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(labFile(Blocks));
    f.close();
    const QString log = QDir(folder()).filePath(QStringLiteral("Tarvelo.log"));
    QFile::remove(log);

    p.setArguments({lab});
    startUntilOpen("TarveloVendrix", "tarvelo30.rsd.TarveloVendrix.lock");
    p.setArguments({});
    QThread::msleep(1500);
    ASSERT_EQ(p.state(), QProcess::Running) << "the load ended before the signal";
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
    // Ended within seconds: the load alone takes minutes.
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program waited for the load";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(copyThere());
    EXPECT_TRUE(locks().isEmpty()) << locks().join(' ').toStdString();

    QFile told(log);
    ASSERT_TRUE(told.open(QIODevice::ReadOnly)) << log.toStdString();
    EXPECT_TRUE(told.readAll().contains("LoadXferdata: stopped for the program's end"));
    trvdb::SqliteConnection c;
    c.setDatabaseFile(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd")));
    ASSERT_TRUE(c.connect());
    const int rows = c.query(QStringLiteral("select count(*) from vendrixdaten")).integer(1);
    const int values = c.query(QStringLiteral("select count(*) from vendrixdatenpos")).integer(1);
    EXPECT_TRUE(rows == 0 || rows == Blocks) << rows;
    EXPECT_EQ(values, rows * 9);
    c.close();
    QString problem;
    EXPECT_TRUE(singleuser::integrityOk(QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd")), &problem))
        << problem.toStdString();
}

// In the process itself: an open modal window is cancelled first, as Escape
// would, and the end runs once however often the signal comes.
TEST(EndSignalsHandler, CancelsTheModalWindowThenEndsOnce) {
    int ends = 0;
    QDialog d;
    int stops = 0;
    QObject thisTest;
    controls::endOnSignals([&] { ++stops; },
                           [&] {
                               ++ends;
                               EXPECT_FALSE(d.isVisible())
                                   << "the end ran while the modal window was still open";
                           });
    QTimer::singleShot(50, &thisTest, [] { std::raise(SIGTERM); });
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
    controls::setEndRequested(false);
}

// A start that asks the credential store when the end comes does not wait
// for a store that may never answer: the read gives up, and the end runs.
TEST(EndSignalsHandler, ACredentialReadGivesUpOnceTheEndIsAsked) {
    int ends = 0;
    controls::endOnSignals({}, [&] { ++ends; });
    prefs::CredentialRead read{prefs::CredentialStatus::Found, {}};
    {
        const controls::EndHold starting;
        std::raise(SIGTERM);
        QDeadlineTimer deadline(10000);
        while (!controls::endRequested() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        read = prefs::readCredentialEntry(QStringLiteral("Tarvelo-test-end"));
        QDeadlineTimer settle(200);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(ends, 0) << "the end ran while the start still held it";
    }
    EXPECT_EQ(read.status, prefs::CredentialStatus::Unreachable);
    QDeadlineTimer deadline(10000);
    while (ends == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
    controls::setEndRequested(false);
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
    QObject thisTest;
    QTimer::singleShot(50, &thisTest, [] { std::raise(SIGTERM); });
    QDeadlineTimer deadline(10000);
    while (ends == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(doneAtEnd);
    delete job;
    controls::setEndRequested(false);
}

} // namespace

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool logHolds(const QByteArray& words) {
    return bytesOf(QDir(folder()).filePath(QStringLiteral("Tarvelo.log"))).contains(words);
}

} // namespace

// One leaf page of the transactions zeroed between sessions: the companion
// started with a lab file refuses the file in Tarvelo's words and writes
// nothing to it, neither the staged rows nor anything else.
TEST_F(EndSignals, TheCompanionRefusesADamagedFileBeforeAnyWrite) {
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    ASSERT_TRUE(testenv::writeCompanionPreferences(folder(), "K-100"));
    const QString file = QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"));
    int page = 0, size = 0;
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(file);
        ASSERT_TRUE(c.connect());
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(
            c,
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                           "insert into vorgang (vorgang_id, vorgangdatum, notes) select i, '2024-01-01', "
                           "'a note long enough to fill the pages of the table' from n"),
            {}, &error))
            << error.message.toStdString();
        page =
            c.query(QStringLiteral("select pageno from dbstat where name = 'vorgang' and pagetype = 'leaf' "
                                   "order by pageno limit 1 offset 5"))
                .integer(1);
        size = c.query(QStringLiteral("pragma page_size")).integer(1);
        c.close();
    }
    ASSERT_GT(page, 1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(page - 1) * size));
        f.write(QByteArray(size, '\0'));
    }
    const QByteArray before = bytesOf(file);
    QFile::remove(QDir(folder()).filePath(QStringLiteral("Tarvelo.log")));
    p.setArguments({QStringLiteral(TARVELO_SOURCE_DIR "/tests/vendrix/data/decabase/three.dat")});
    p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(waitFor([] {
        // The log tells it in English, whatever the user reads.
        return logHolds("is damaged; TarveloVendrix does not work on it");
    })) << "the companion did not refuse the damaged file";
    EXPECT_EQ(bytesOf(file), before);
    // Ended while its refusal waits, the start ends as a refused one does.
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(bytesOf(file), before) << "nothing may be written to a damaged file";
    EXPECT_FALSE(copyThere());
    p.setArguments({});
}

// The companion killed leaves its copy; its next start does not run over it
// but asks first, writing nothing meanwhile. Ended there (the question
// cancelled), the copy stays for the next start to ask about again.
TEST_F(EndSignals, AKilledCompanionsCopyIsAskedAboutAtTheNextStartBeforeAnyWrite) {
    startUntilOpen("Tarvelo", "tarvelo30.rsd.Tarvelo.lock");
    signalAndWait(SIGTERM);
    ASSERT_TRUE(testenv::writeCompanionPreferences(folder(), "K-100"));
    startUntilOpen("TarveloVendrix", "tarvelo30.rsd.TarveloVendrix.lock");
    QThread::msleep(500);
    p.kill();
    p.waitForFinished();
    ASSERT_TRUE(copyThere());
    const QString file = QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"));
    const QString copy = QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd.000"));
    const QByteArray copyBefore = bytesOf(copy);
    const QByteArray fileBefore = bytesOf(file);
    QFile::remove(QDir(folder()).filePath(QStringLiteral("Tarvelo.log")));
    p.setArguments({QStringLiteral(TARVELO_SOURCE_DIR "/tests/vendrix/data/decabase/three.dat")});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(waitFor([] {
        return logHolds("was left by a run that did not end in order; the user is asked");
    })) << "the companion ran over the copy of a killed run";
    QThread::msleep(500);
    EXPECT_EQ(bytesOf(file), fileBefore);
    signalAndWait(SIGTERM);
    EXPECT_EQ(bytesOf(file), fileBefore);
    EXPECT_EQ(bytesOf(copy), copyBefore);
    EXPECT_TRUE(locks().isEmpty()) << locks().join(' ').toStdString();
    p.setArguments({});
}

// A start either program refuses for its file (here a file of two names, a
// file claimed by another start, and a file without its version rows whose
// leftover copy is another database's, put aside) ends with a code that is
// not 0, however its box goes: answered or ended by the system.
TEST_F(EndSignals, AStartRefusedForItsFileEndsWithACodeThatIsNotZero) {
    ASSERT_TRUE(testenv::writeCompanionPreferences(folder(), "K-100"));
    const QString file = QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd"));
    const QString other = testenv::freshDir(QStringLiteral("second-name")) + QStringLiteral("/tarvelo30.rsd");
    const QByteArray sound = bytesOf(file);
    enum Road { TwoNames, Claimed, CopyAside };
    for (const char* program : {"Tarvelo", "TarveloVendrix"})
        for (const Road road : {TwoNames, Claimed, CopyAside}) {
            const bool twoNames = road == TwoNames;
            SCOPED_TRACE(std::string(program) + (twoNames          ? ": two names"
                                                 : road == Claimed ? ": claimed"
                                                                   : ": copy put aside"));
            QFile::remove(QDir(folder()).filePath(QStringLiteral("Tarvelo.log")));
            // Another start's claim: a lock the system keeps on the file itself.
            int claim = -1;
            if (road == CopyAside) {
                // Its gauges, its version rows gone; the empty database as its leftover copy.
                {
                    auto c = testenv::sqliteAt(file, false);
                    ASSERT_TRUE(trvdb::executeAlone(
                        *c, "insert into artikel (artikel_id, ident_nr) values (1, 'P-1')"));
                    ASSERT_TRUE(trvdb::executeAlone(*c, "delete from trv_version"));
                }
                ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_BIN_DIR "/tarvelo30.rsd"),
                                        QDir(folder()).filePath(QStringLiteral("tarvelo30.rsd.000"))));
            } else if (twoNames) {
                ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()),
                          0);
            } else {
                claim = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = off_t(1) << 41;
                lock.l_len = 1;
                ASSERT_EQ(::fcntl(claim, F_OFD_SETLK, &lock), 0);
            }
            const QByteArray before = bytesOf(file);
            p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/") + QLatin1String(program));
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start();
            ASSERT_TRUE(p.waitForStarted());
            EXPECT_TRUE(waitFor([&] {
                return logHolds(twoNames          ? "has 2 names (hard links); not opened"
                                : road == Claimed ? "is claimed by another program's start; not opened"
                                                  : "is not the copy of this file's last start");
            })) << program
                << " did not refuse the file";
            ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
            ASSERT_TRUE(p.waitForFinished(120000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_EQ(bytesOf(file), before);
            EXPECT_FALSE(copyThere());
            if (claim >= 0) ::close(claim);
            QFile::remove(other);
            for (const QString& aside :
                 QDir(folder()).entryList({QStringLiteral("tarvelo30.rsd.000.aside-*")}))
                QFile::remove(QDir(folder()).filePath(aside));
            QFile back(file);
            ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
            back.write(sound);
        }
}
