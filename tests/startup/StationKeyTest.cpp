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
#include <QSysInfo>
#include <gtest/gtest.h>

#include <csignal>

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

// A lab's Decabase file of three gauges, their idents beginning with `prefix`.
QString labFile(const QString& name, const QByteArray& prefix) {
    QFile in(QStringLiteral(TARVELO_SOURCE_DIR "/tests/vendrix/data/decabase/three.dat"));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    text.replace("Identnr=DB-", "Identnr=" + prefix);
    const QString path = QDir(testenv::freshDir(QStringLiteral("lab"))).filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    return path;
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
    void start(QProcess& p, const QString& folder, const QStringList& arguments) {
        QProcessEnvironment env = environmentOn(display.name());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QFileInfo(folder).absolutePath());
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
        if (!reader.waitFor([&](const QList<Seen>& s) { return shows(s, QStringLiteral("label"), text); },
                            seen))
            return false;
        QDeadlineTimer nextClick;
        int clicks = 0;
        return reader.waitFor(
            [&](const QList<Seen>& s) {
                if (!shows(s, QStringLiteral("label"), text)) return true;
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
    const QString refusal =
        u("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix arbeitet mit "
          "ihm auf dem Rechner „%1“. Damit nicht zwei Programme dieselben Transferdaten bearbeiten, startet "
          "TarveloVendrix hier nicht. Wurde der Einstellungsordner dieser Installation von dort kopiert, "
          "löschen Sie hier die Datei „%2“: beim nächsten Start bekommt diese Installation einen eigenen "
          "Schlüssel.")
            .arg(QSysInfo::machineHostName(),
                 QDir::toNativeSeparators(QDir(copied).filePath(QStringLiteral("Tarvelo.station"))));
    ASSERT_TRUE(answer(reader, refusal, &seen)) << told(seen);
    ASSERT_TRUE(answer(reader, u("Es kann keine Verbindung zur Datenbank hergestellt werden"), &seen))
        << told(seen);
    // It ends by itself, having changed nothing.
    ASSERT_TRUE(second.waitForFinished(60000)) << "the refused start did not end";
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
    const QStringList fileB{"DB-9001", "DB-9002", "DB-9005"};
    EXPECT_TRUE(testenv::waitFor([&] { return staged() == fileB; })) << staged().join(' ').toStdString();
}

} // namespace
