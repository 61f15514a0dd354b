// Two companions with one station key on one server: a preferences folder
// copied with its key (a copied profile, a cloned workstation image). The
// second start is refused, told which computer holds the key, and the first
// one's staged rows stay as they are; once the holder has crashed, the key
// is free for the next start.
#include "ScreenReader.h"

#include "core/Schema.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <unistd.h>

using namespace ondisplay;
using trvdb::BackendKind;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A key of this run's own: the programs' hand-over socket is named by the
// key, and runs of this test side by side must not meet through it.
const QString Key = QStringLiteral("copied-desk-%1").arg(QCoreApplication::applicationPid());

// A preferences folder set up for the server's database, with its key.
QString preferencesFolder(const QString& database) {
    const QString home = testenv::freshDir(QStringLiteral("config"));
    const QString folder = QDir(home).filePath(QStringLiteral("Tarvelo"));
    EXPECT_TRUE(QDir().mkpath(folder));
    const testenv::Server s = testenv::server();
    const QByteArray prefs =
        QStringLiteral("<?xml version=\"1.0\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
                       "<VERSION>2.5.0</VERSION></GENERAL><USERPREF><NETWORKDB>2</NETWORKDB>"
                       "<DBNAME>%1</DBNAME><DBUSERNAME>%2</DBUSERNAME><DBPASSWD>%3</DBPASSWD>"
                       "<DBHOST>%4</DBHOST><DBPORT>%5</DBPORT><CUSTOMERNO>K-100</CUSTOMERNO>"
                       "<EXPERTMODE>0</EXPERTMODE></USERPREF></ROOT>\n")
            .arg(database, s.user, s.password, s.host, QString::number(s.port))
            .toUtf8();
    for (const char* name : {"TarveloVendrix.preferences", "Tarvelo.preferences", "Tarvelo.station"}) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QLatin1String(name) == QLatin1String("Tarvelo.station") ? Key.toUtf8() : prefs);
    }
    return folder;
}

// The same folder, copied elsewhere.
QString copyOf(const QString& folder) {
    const QString copy = QDir(testenv::freshDir(QStringLiteral("copy"))).filePath(QStringLiteral("Tarvelo"));
    EXPECT_TRUE(QDir().mkpath(copy));
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(QDir(folder).filePath(name), QDir(copy).filePath(name)))
            << name.toStdString();
    return copy;
}

// A preferences folder set up for the single-user file, with its key and
// the file (the master data a lab file needs).
QString fileFolder() {
    const QString folder =
        QDir(testenv::freshDir(QStringLiteral("config"))).filePath(QStringLiteral("Tarvelo"));
    EXPECT_TRUE(QDir().mkpath(folder));
    const QByteArray prefs =
        QByteArrayLiteral("<?xml version=\"1.0\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
                          "<VERSION>2.5.0</VERSION></GENERAL><USERPREF><NETWORKDB>0</NETWORKDB>"
                          "<DBNAME>trvdb30</DBNAME><DBUSERNAME>NA</DBUSERNAME><DBPASSWD>NA</DBPASSWD>"
                          "<DBHOST>NA</DBHOST><DBPORT>NA</DBPORT><CUSTOMERNO>K-100</CUSTOMERNO>"
                          "<EXPERTMODE>0</EXPERTMODE></USERPREF></ROOT>\n");
    for (const char* name : {"TarveloVendrix.preferences", "Tarvelo.preferences", "Tarvelo.station"}) {
        QFile f(QDir(folder).filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QLatin1String(name) == QLatin1String("Tarvelo.station") ? Key.toUtf8() : prefs);
    }
    const auto c = testenv::sqliteAt(QDir(folder).filePath(QStringLiteral("tarvelo30.rsd")), true);
    QString error;
    EXPECT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::Sqlite, &error)) << error.toStdString();
    fixtures::addMasterData(*c);
    return folder;
}

// A copy of the folder's preferences and key whose single-user file is a
// link to the folder's file.
QString linkedCopyOf(const QString& folder, bool hard) {
    const QString copy = QDir(testenv::freshDir(QStringLiteral("copy"))).filePath(QStringLiteral("Tarvelo"));
    EXPECT_TRUE(QDir().mkpath(copy));
    for (const char* name : {"TarveloVendrix.preferences", "Tarvelo.preferences", "Tarvelo.station"})
        EXPECT_TRUE(QFile::copy(QDir(folder).filePath(QLatin1String(name)),
                                QDir(copy).filePath(QLatin1String(name))));
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(QStringLiteral("tarvelo30.rsd")));
    const QByteArray link = QFile::encodeName(QDir(copy).filePath(QStringLiteral("tarvelo30.rsd")));
    EXPECT_EQ(
        hard ? ::link(file.constData(), link.constData()) : ::symlink(file.constData(), link.constData()), 0);
    return copy;
}

// A lab's Decabase file of three gauges, their idents beginning with `prefix`.
QString labFile(const QString& name, const QByteArray& prefix) {
    return testenv::copyReplacing(QStringLiteral(TARVELO_SOURCE_DIR "/tests/vendrix/data/decabase/three.dat"),
                                  QStringLiteral("lab"), name, "Identnr=DB-", "Identnr=" + prefix);
}

class StationKey : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
        auto c = backend.connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
        fixtures::addMasterData(*c);
    }
    void TearDown() override {
        for (QProcess* p : {&first, &second, &third})
            if (p->state() != QProcess::NotRunning) {
                // The end asked as the desktop asks it; the modal box is cancelled first.
                ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
                if (!p->waitForFinished(120000)) p->kill();
                p->waitForFinished();
            }
    }
    // The companion of the preferences folder, started with a lab file.
    void start(QProcess& p, const QString& folder, const QStringList& arguments,
               const QString& tmpdir = QString()) {
        QProcessEnvironment env = environmentOn(display.name());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QFileInfo(folder).absolutePath());
        // A temporary folder of the user's own, as per-user temporary folders give.
        if (!tmpdir.isEmpty()) env.insert(QStringLiteral("TMPDIR"), tmpdir);
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
        p.setArguments(arguments);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        ASSERT_TRUE(p.waitForStarted());
    }
    // The key's staged gauges, as another desk reads them.
    QStringList staged() {
        QStringList idents;
        for (trvdb::Cursor cur =
                 desk.query(QStringLiteral("select pmidentnr from vendrixdaten where stationkey = ? "
                                           "order by pmidentnr"),
                            {Key});
             !cur.isNil() && !cur.eof(); cur.moveNext())
            idents << cur.text(1);
        return idents;
    }
    // Clicks "OK" on the box that shows the text, as the user does, until
    // the box is gone; false when it never showed or stays.
    bool answer(ScreenReader& reader, const QString& text, QList<Seen>* seen) {
        return answer(
            reader, [&](const QString& t) { return t == text; }, seen);
    }
    bool answer(ScreenReader& reader, const std::function<bool(const QString&)>& matches, QList<Seen>* seen) {
        const auto showing = [&](const QList<Seen>& s) {
            for (const Seen& n : s)
                if (n.role.startsWith(QStringLiteral("label")) && (matches(n.text) || matches(n.content)))
                    return true;
            return false;
        };
        if (!reader.waitFor(showing, seen)) return false;
        QDeadlineTimer nextClick;
        int clicks = 0;
        return reader.waitFor(
            [&](const QList<Seen>& s) {
                if (!showing(s)) return true;
                const std::optional<Seen> ok = node(s, QStringLiteral("push button"), QStringLiteral("OK"));
                if (ok && nextClick.hasExpired()) {
                    // Without a window manager a window mapped later can
                    // cover the box: after a few clicks that did not reach
                    // it, its button is pressed as a screen reader's user
                    // presses it.
                    if (++clicks > 3)
                        reader.act(*ok);
                    else if (const std::optional<QPoint> at = reader.centre(*ok))
                        display.click(*at);
                    nextClick.setRemainingTime(1000);
                }
                return false;
            },
            seen);
    }
    // Whether any box of `seen` told the text.
    static bool boxTold(const QList<Seen>& seen, const QString& text) {
        return shows(seen, QStringLiteral("label"), text);
    }

    testenv::Backend backend{BackendKind::Mysql, QStringLiteral("stationkey")};
    testenv::OtherDesk desk{backend};
    VirtualDisplay display;
    QProcess first, second, third;
};

TEST_F(StationKey, ACopiedFolderIsRefusedWhileItsKeyIsHeldAndStartsOnceTheHolderIsGone) {
    const QString folder = preferencesFolder(backend.name());
    const QString copied = copyOf(folder);
    const QStringList fileA{"DB-001", "DB-002", "DB-005"};
    start(first, folder, {labFile(QStringLiteral("a.dat"), "DB-")});
    ASSERT_TRUE(testenv::waitFor([&] { return staged() == fileA; })) << staged().join(' ').toStdString();

    start(second, copied, {labFile(QStringLiteral("b.dat"), "DB-9")});
    ScreenReader reader(second.processId());
    ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
    QList<Seen> seen;
    // The holder runs: it was heard from within the time it speaks in.
    const QRegularExpression refusal(
        QStringLiteral("^") +
        QRegularExpression::escape(
            u("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix arbeitet "
              "mit ihm auf dem Rechner „%1“ (zuletzt von dort gehört: ")
                .arg(QSysInfo::machineHostName())) +
        u("(gerade eben|vor 1 Sekunde|vor \\d+ Sekunden)") +
        // On this computer it may be this installation's own run: no new key is advised.
        QRegularExpression::escape(
            u("). Damit nicht zwei Programme dieselben Transferdaten bearbeiten, startet TarveloVendrix hier "
              "nicht. Beenden Sie TarveloVendrix dort und starten Sie es hier erneut.")) +
        // Heard from a while ago, it may also have gone: then when the key is freed.
        u("( Wurde TarveloVendrix dort beendet, ohne sich abzumelden .*)?$"));
    const auto refused = [&](const QString& t) { return refusal.match(t).hasMatch(); };
    ASSERT_TRUE(reader.waitFor(
        [&](const QList<Seen>& s) {
            for (const Seen& n : s)
                if (refused(n.text) || refused(n.content)) return true;
            return false;
        },
        &seen))
        << told(seen);
    // A start of that folder while the box is open is not kept waiting: it
    // is refused in a box of its own.
    QProcess meanwhile;
    start(meanwhile, copied, {});
    {
        ScreenReader its(meanwhile.processId());
        QList<Seen> itsSeen;
        ASSERT_TRUE(answer(its, refused, &itsSeen)) << told(itsSeen);
        ASSERT_TRUE(meanwhile.waitForFinished(60000)) << "the start meanwhile did not end";
        EXPECT_EQ(meanwhile.exitCode(), 1);
        EXPECT_FALSE(boxTold(itsSeen, u("Es kann keine Verbindung zur Datenbank hergestellt werden")));
    }
    ASSERT_TRUE(answer(reader, refused, &seen)) << told(seen);
    // It ends by itself, having changed nothing.
    // One box: no word of a connection after it, and no window left.
    ASSERT_TRUE(second.waitForFinished(60000)) << "the refused start did not end: " << told(seen);
    EXPECT_FALSE(boxTold(seen, u("Es kann keine Verbindung zur Datenbank hergestellt werden")));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(staged(), fileA);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The refused start left the holder's hand-over alone: a later start of
    // the holder's own folder still reaches it.
    QProcess later;
    start(later, folder, {});
    ASSERT_TRUE(later.waitForFinished(60000));
    EXPECT_EQ(later.exitCode(), 0);

    // The holder crashes: its claim ends with its session.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGKILL), 0);
    ASSERT_TRUE(first.waitForFinished(30000));
    start(third, copied, {labFile(QStringLiteral("b.dat"), "DB-9")});
    // The rows the holder left are no orderly end's: the next start says so.
    {
        ScreenReader its(third.processId());
        QList<Seen> itsSeen;
        ASSERT_TRUE(
            answer(its,
                   u("TarveloVendrix wurde zuletzt nicht ordnungsgemäß beendet. Die Zeilen der Datei, die "
                     "damals geladen war (3 Prüfmittel), wurden jetzt gelöscht; was davon nicht "
                     "übertragen war, ist nicht in der Datenbank. Bitte laden Sie die Datei erneut."),
                   &itsSeen))
            << told(itsSeen);
    }
    const QStringList fileB{"DB-9001", "DB-9002", "DB-9005"};
    EXPECT_TRUE(testenv::waitFor([&] { return staged() == fileB; })) << staged().join(' ').toStdString();
}

// Two preferences folders with one key whose single-user file is one file,
// reached through a link: the second start is refused as on a server, and
// the first one's staged rows stay as they are.
TEST_F(StationKey, TwoFoldersReachingOneFileThroughALinkHoldTheKeyOnce) {
    const struct {
        const char* road;
        bool hard;
        bool ownTemporaryFolder;
    } roads[] = {
        {"symbolic link", false, false},
        {"hard link", true, false},
        {"hard link, the second start with a temporary folder of its own", true, true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const bool hard = road.hard;
        const QString folder = fileFolder();
        const QString linked = linkedCopyOf(folder, hard);
        const QString file = QDir(folder).filePath(QStringLiteral("tarvelo30.rsd"));
        const auto stagedInFile = [&] {
            QStringList idents;
            const auto c = testenv::sqliteAt(file, false);
            for (trvdb::Cursor cur = c->query(QStringLiteral("select pmidentnr from vendrixdaten where "
                                                             "stationkey = ? order by pmidentnr"),
                                              {Key});
                 !cur.isNil() && !cur.eof(); cur.moveNext())
                idents << cur.text(1);
            return idents;
        };
        const QStringList fileA{"DB-001", "DB-002", "DB-005"};
        QProcess holder, refusedStart;
        if (hard) {
            // A file with two names is refused by name, by either start, before
            // any key is claimed or anything staged: its copy and journal would
            // be found by one name and not by the other.
            for (QProcess* p : {&holder, &refusedStart}) {
                start(*p, p == &holder ? folder : linked, {labFile(QStringLiteral("a.dat"), "DB-")},
                      road.ownTemporaryFolder && p == &refusedStart
                          ? testenv::freshDir(QStringLiteral("tmp-b"))
                          : QString());
                ScreenReader reader(p->processId());
                ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
                QList<Seen> seen;
                ASSERT_TRUE(answer(
                    reader, [](const QString& t) { return t.contains(u("hat mehr als einen Namen")); },
                    &seen))
                    << told(seen);
                ASSERT_TRUE(p->waitForFinished(60000)) << "the refused start did not end: " << told(seen);
                EXPECT_EQ(p->exitCode(), 1);
                EXPECT_FALSE(boxTold(seen, u("Es kann keine Verbindung zur Datenbank hergestellt werden")));
            }
            EXPECT_EQ(stagedInFile(), QStringList());
            continue;
        }
        start(holder, folder, {labFile(QStringLiteral("a.dat"), "DB-")});
        ASSERT_TRUE(testenv::waitFor([&] { return stagedInFile() == fileA; }))
            << stagedInFile().join(' ').toStdString();

        start(refusedStart, linked, {labFile(QStringLiteral("b.dat"), "DB-9")},
              road.ownTemporaryFolder ? testenv::freshDir(QStringLiteral("tmp-b")) : QString());
        ScreenReader reader(refusedStart.processId());
        ASSERT_TRUE(reader.reachable()) << "no accessibility bus on the test session";
        QList<Seen> seen;
        const QString refusal =
            u("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix arbeitet "
              "mit ihm auf dem Rechner „%1“ (zuletzt von dort gehört: gerade eben). Damit nicht zwei "
              "Programme "
              "dieselben Transferdaten bearbeiten, startet TarveloVendrix hier nicht. Beenden Sie "
              "TarveloVendrix dort und starten Sie es hier erneut.")
                .arg(QSysInfo::machineHostName());
        ASSERT_TRUE(answer(reader, refusal, &seen)) << told(seen);
        ASSERT_TRUE(refusedStart.waitForFinished(60000)) << "the refused start did not end: " << told(seen);
        EXPECT_EQ(refusedStart.exitCode(), 1);
        EXPECT_EQ(stagedInFile(), fileA);
        EXPECT_EQ(holder.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(holder.processId()), SIGTERM);
        EXPECT_TRUE(holder.waitForFinished(120000));
    }
}

} // namespace

namespace {

// One key copied to two preferences folders whose single-user files are two
// databases: a start in the second runs on its own database and never hands
// its lab file to the program on the first one.
TEST_F(StationKey, OneKeyOnTwoFilesHandsNoFileToTheOtherDatabase) {
    const QString folderA = fileFolder();
    const QString folderB = fileFolder();
    const auto stagedIn = [&](const QString& folder) {
        QStringList idents;
        const auto c = testenv::sqliteAt(QDir(folder).filePath(QStringLiteral("tarvelo30.rsd")), false);
        for (trvdb::Cursor cur = c->query(QStringLiteral("select pmidentnr from vendrixdaten where "
                                                         "stationkey = ? order by pmidentnr"),
                                          {Key});
             !cur.isNil() && !cur.eof(); cur.moveNext())
            idents << cur.text(1);
        return idents;
    };
    const QStringList fileA{"DB-001", "DB-002", "DB-005"};
    const QStringList fileB{"DB-9001", "DB-9002", "DB-9005"};
    start(first, folderA, {labFile(QStringLiteral("a.dat"), "DB-")});
    ASSERT_TRUE(testenv::waitFor([&] { return stagedIn(folderA) == fileA; }))
        << stagedIn(folderA).join(' ').toStdString();
    start(second, folderB, {labFile(QStringLiteral("b.dat"), "DB-9")});
    EXPECT_TRUE(testenv::waitFor([&] { return stagedIn(folderB) == fileB; }))
        << stagedIn(folderB).join(' ').toStdString();
    EXPECT_EQ(second.state(), QProcess::Running) << "the second start handed its file over";
    EXPECT_EQ(stagedIn(folderA), fileA);
}

} // namespace
