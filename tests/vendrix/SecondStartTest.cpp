// One program per station key: the program started twice, as every "Öffnen
// mit" does, never makes a second writer of the key's staged rows.
#include "vendrix/VendrixTestSupport.h"

#include "core/Log.h"
#include "core/StationKey.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/SingleStart.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using trvdb::BackendKind;

namespace {

QString fixture(const char* name) {
    return vtest::decabaseFixture(name);
}

using testenv::waitFor;

// A lab file of the three gauges of three.dat, their idents beginning with `prefix`.
QString labFile(const QString& name, const QByteArray& prefix) {
    return testenv::copyReplacing(fixture("three.dat"), QStringLiteral("lab"), name, "Identnr=DB-",
                                  "Identnr=" + prefix);
}

// The second start hands its file to the running program and ends at once,
// also when it runs with a temporary folder of its own (a session that sets
// TMPDIR, a sandbox); the running one stages the file for the key.
TEST(VendrixSecondStart, HandsItsFileToTheRunningProgramAndEnds) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"),
                                            QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
    const QString key = station::loadOrCreateKey();
    const QString program = QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix");
    const QString lock = vtest::prefsFile("tarvelo30.rsd.TarveloVendrix.lock");

    // The key's staged gauges, as another desk reads them.
    const auto staged = [&] {
        QStringList idents;
        const auto c = db.direct();
        for (auto cur = c->query(
                 QStringLiteral("select pmidentnr from vendrixdaten where stationkey = ? order by pmidentnr"),
                 {key});
             !cur.isNil() && !cur.eof(); cur.moveNext())
            idents << cur.text(1);
        return idents;
    };
    const struct {
        const char* road;
        const char* prefix;
        bool ownTemporaryFolder;
    } roads[] = {
        {"the same temporary folder", "DB-", false},
        {"a temporary folder of its own", "DB-7", true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // The run of the road before has let go of the file.
        ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(lock); }));
        QProcess first;
        first.setProgram(program);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start();
        ASSERT_TRUE(first.waitForStarted());
        // It works on the file: its lock is there.
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(lock); }))
            << "the first start did not open the file";

        QProcess second;
        second.setProgram(program);
        second.setArguments({labFile(QStringLiteral("b.dat"), road.prefix)});
        if (road.ownTemporaryFolder) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TMPDIR"), testenv::freshDir(QStringLiteral("tmp-second")));
            second.setProcessEnvironment(env);
        }
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start();
        ASSERT_TRUE(second.waitForStarted());
        const bool ended = second.waitForFinished(60000);
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        EXPECT_TRUE(ended) << "the second start did not end";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        // The running program stages the file handed to it, under the key.
        const QString p = QString::fromLatin1(road.prefix);
        const QStringList expected{p + "001", p + "002", p + "005"};
        EXPECT_TRUE(waitFor([&] { return staged() == expected; })) << staged().join(' ').toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);

        ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
        EXPECT_TRUE(first.waitForFinished(120000));
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
    }
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
}

// The raw address of a local socket this process listens on whose name
// begins with `prefix`, as any user of the machine finds it in the
// system's list of sockets (a name in no folder shown with "@" for NUL).
QByteArray ownListeningSocket(const QByteArray& prefix) {
    QSet<QByteArray> own;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        if (const QString target = fd.symLinkTarget(); target.contains(QLatin1String("socket:[")))
            own.insert(QFileInfo(target).fileName().toLatin1());
    QFile list(QStringLiteral("/proc/net/unix"));
    if (!list.open(QIODevice::ReadOnly)) return {};
    // Lines of "Num RefCount Protocol Flags Type St Inode Path".
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 8 || !f[7].startsWith("@" + prefix)) continue;
        if (!own.contains("socket:[" + f[6] + "]") && !own.contains(f[6])) continue;
        QByteArray address = f[7];
        address.replace('@', '\0');
        return address;
    }
    return {};
}

// The socket's name is in no folder, which every user of the machine can
// reach: a program of another user that calls is not heard, and nothing it
// hands over is opened.
TEST(VendrixSecondStart, AProgramOfAnotherUserIsNotHeard) {
    if (::getuid() != 0) GTEST_SKIP() << "a program of another user needs the tests to run as root";
    bool asked = false;
    QStringList opened;
    vendrix::SingleStart single(
        QStringLiteral("other-user-%1").arg(QCoreApplication::applicationPid()),
        [&](const QStringList&) {
            asked = true;
            return vendrix::SingleStart::Answer::Take;
        },
        [&](const QStringList& files, const vendrix::SingleStart::Tell&) { opened << files; });
    ASSERT_EQ(single.claimOrHandOver({}), vendrix::SingleStart::Outcome::First);
    const QByteArray address = ownListeningSocket("tarvelo-vendrix-");
    ASSERT_FALSE(address.isEmpty()) << "the running program listens on no socket";
    QByteArray files;
    {
        QDataStream out(&files, QIODevice::WriteOnly);
        out << QStringList{fixture("three.dat")};
    }
    // Its files sent as a later start sends them; 0 when the program hung
    // up without a word, 2 when it said "taken".
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        const size_t n = std::min<size_t>(static_cast<size_t>(address.size()), sizeof to.sun_path);
        ::memcpy(to.sun_path, address.constData(), n);
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&to),
                               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + n)) != 0)
            ::_exit(3);
        if (::write(s, files.constData(), static_cast<size_t>(files.size())) != files.size()) ::_exit(0);
        pollfd reply{s, POLLIN, 0};
        char c = 0;
        ::_exit(::poll(&reply, 1, 5000) == 1 && ::read(s, &c, 1) == 1 && c == 'k' ? 2 : 0);
    }
    int status = -1;
    QDeadlineTimer bound(30000);
    while (::waitpid(other, &status, WNOHANG) == 0 && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (bound.hasExpired()) {
        ::kill(other, SIGKILL);
        ::waitpid(other, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QDeadlineTimer awhile(500);
    while (!awhile.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

// A run killed with its file's rows staged: the next start clears them and
// says so, with what to do, also where that run could not make its mark; a
// run that ended in order cleared its own rows and leaves no such word.
TEST(VendrixSecondStart, AStartAfterACrashSaysTheLoadedRowsWereCleared) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"),
                                            QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
    const QString key = station::loadOrCreateKey();
    const QString lock = vtest::prefsFile("tarvelo30.rsd.TarveloVendrix.lock");
    const auto stagedCount = [&] {
        return db.field(QStringLiteral("select count(*) from vendrixdaten where stationkey = ?"), {key})
            .toInt();
    };
    const QString told = QString::fromUtf8(
        "TarveloVendrix wurde zuletzt nicht ordnungsgemäß beendet. Die Zeilen der Datei, die damals geladen "
        "war "
        "(3 Prüfmittel), wurden jetzt gelöscht; was davon nicht übertragen war, ist nicht in der Datenbank. "
        "Bitte laden Sie die Datei erneut.");
    const QString mark = vtest::prefsFile("TarveloVendrix.running");
    // The mark cannot be read or made: the start cannot tell whether the run was cut off.
    const QString cannotTell =
        QString::fromUtf8(
            "TarveloVendrix kann nicht feststellen, ob es zuletzt ordnungsgemäß beendet wurde: seine "
            "Markierung "
            "%1 kann nicht angelegt oder gelesen werden. Die Zeilen der Datei, die damals geladen war (3 "
            "Prüfmittel), wurden jetzt gelöscht; wurde jene Nutzung abgebrochen, ist nicht in der Datenbank, "
            "was "
            "davon nicht übertragen war. Laden Sie die Datei dann bitte erneut.")
            .arg(QDir::toNativeSeparators(mark));
    const struct {
        const char* road;
        int signal;
        bool tells;
        bool ownPid;   // the mark left names the next start's process id (a PID namespace, a pid reused)
        bool runsNow;  // another program of the folder holds the mark left: its rows stay
        bool folder;   // a folder stands where the mark was (no file the start can open or make there)
        bool markless; // a folder stood in the mark's place while the run ran: it made no mark
    } roads[] = {
        {"killed", SIGKILL, true, false, false, false, false},
        {"killed, its mark naming the next start's pid", SIGKILL, true, true, false, false, false},
        {"ended in order", SIGTERM, false, false, false, false, false},
        {"killed, having made no mark", SIGKILL, true, false, false, false, true},
        {"ended in order, having made no mark", SIGTERM, false, false, false, false, true},
        {"killed, a folder in its mark's place", SIGKILL, true, false, false, true, false},
        {"killed, another program holding its mark", SIGKILL, true, false, true, false, false},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(lock); }));
        if (road.markless) {
            QFile::remove(mark);
            ASSERT_TRUE(QDir().mkdir(mark));
        }
        QProcess run;
        run.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
        run.setArguments({labFile(QStringLiteral("crash.dat"), "DB-")});
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start();
        ASSERT_TRUE(run.waitForStarted());
        EXPECT_TRUE(waitFor([&] { return stagedCount() == 3; })) << stagedCount();
        ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), road.signal), 0);
        EXPECT_TRUE(run.waitForFinished(120000));
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished();
        }
        // An orderly end clears its own rows; a run cut off leaves them.
        ASSERT_EQ(stagedCount(), road.tells ? 3 : 0);
        EXPECT_EQ(QFileInfo::exists(mark), road.tells || road.markless);
        if (road.markless) {
            ASSERT_TRUE(QDir().rmdir(mark));
        }
        if (road.tells && !road.markless) {
            // Kept for the user alone, as the folder's other files.
            struct stat left {};
            ASSERT_EQ(::stat(QFile::encodeName(mark).constData(), &left), 0);
            EXPECT_EQ(left.st_mode & 0777, 0600u);
        }
        if (road.ownPid) {
            QFile left(mark);
            ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
            left.write(QByteArray::number(static_cast<qint64>(::getpid())));
        }
        if (road.folder) {
            ASSERT_TRUE(QFile::remove(mark));
            ASSERT_TRUE(QDir().mkdir(mark));
            QFile::remove(logFilePath());
        }
        int holder = -1;
        if (road.runsNow) {
            holder = ::open(QFile::encodeName(mark).constData(), O_RDWR | O_CLOEXEC);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);
        }
        // The next start's connect.
        controls::RecordingResponder responder;
        controls::ScopedResponder scope{&responder};
        // On the file the killed run's copy is asked about first: the file is kept.
        if (road.tells) responder.queueAnswer(2);
        vendrix::App.stationkey = key;
        ASSERT_EQ(db.connect(), 0);
        EXPECT_EQ(stagedCount(), road.runsNow ? 3 : 0);
        QStringList shown = vtest::texts(responder);
        if (road.tells && !shown.isEmpty()) shown.removeFirst();
        EXPECT_EQ(shown, road.folder                   ? QStringList{cannotTell}
                         : road.tells && !road.runsNow ? QStringList{told}
                                                       : QStringList{})
            << vtest::texts(responder).join(QLatin1Char('\n')).toStdString();
        vendrix::Event_Close();
        // The mark held stays its holder's; the folder, the user's.
        EXPECT_EQ(QFileInfo::exists(mark), road.runsNow || road.folder);
        if (holder >= 0) ::close(holder);
        if (road.folder) {
            QFile log(logFilePath());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QString logged = QString::fromUtf8(log.readAll());
            // The log in English, whatever the user reads.
            EXPECT_TRUE(logged.contains(QStringLiteral("TarveloVendrix cannot tell whether it ended in order "
                                                       "last time: its mark %1 cannot be made or read.")
                                            .arg(QDir::toNativeSeparators(mark))))
                << logged.toStdString();
            EXPECT_FALSE(logged.contains(QString::fromUtf8("kann nicht feststellen")))
                << logged.toStdString();
            EXPECT_TRUE(QDir().rmdir(mark));
        }
    }
    QFile::remove(mark);
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        db.exec(QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)), {key});
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
}
