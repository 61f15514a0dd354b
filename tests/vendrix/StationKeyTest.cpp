// One program per station key on a database: the key is claimed where every
// program that works on the database sees it, for the run's whole life, so a
// second program with the key (a copied preferences folder, a cloned
// workstation) neither clears nor books the first one's staged rows.
#include "vendrix/VendrixTestSupport.h"

#include "core/Log.h"
#include "core/Paths.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/app/StationClaim.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/SingleStart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

using trvdb::BackendKind;
using vendrix::App;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// What the refused start tells, German or English, of a holder that runs
// there now. One on another computer is a copied folder's or a cloned
// workstation's: a key of its own mends it. One on this computer may be this
// installation's own run: no new key is advised, which would leave the
// staged rows under the old one.
QString refusal(int flag, const QString& host, bool elsewhere) {
    const QString key = QDir::toNativeSeparators(
        QDir(paths::preferencesFolder()).filePath(QStringLiteral("Tarvelo.station")));
    if (flag == 0)
        return u("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix "
                 "arbeitet mit ihm auf dem Rechner „%1“ (zuletzt von dort gehört: gerade eben). Damit nicht "
                 "zwei Programme dieselben Transferdaten bearbeiten, startet TarveloVendrix hier nicht. ")
                   .arg(host) +
               (elsewhere ? u("Wurde der Einstellungsordner dieser Installation von dort kopiert, löschen "
                              "Sie hier die Datei „%1“: beim nächsten Start bekommt diese Installation "
                              "einen eigenen Schlüssel. Sonst beenden Sie TarveloVendrix dort und starten es "
                              "hier erneut.")
                                .arg(key)
                          : u("Beenden Sie TarveloVendrix dort und starten Sie es hier erneut."));
    return QStringLiteral(
               "This installation's station key is in use already: TarveloVendrix works with it on "
               "the computer \"%1\" (last heard from there: just now). So that no two programs "
               "work on the same transfer data, TarveloVendrix does not start here. ")
               .arg(host) +
           (elsewhere ? QStringLiteral("If this installation's preferences folder was copied from there, "
                                       "delete the file \"%1\" here: at the next start this installation "
                                       "gets a key of its own. Otherwise end TarveloVendrix there and start "
                                       "it here again.")
                            .arg(key)
                      : QStringLiteral("End TarveloVendrix there and start it here again."));
}

// Another program that works with the key desk-a on the same database, from
// this computer: on a server its session holds the key's lock, beside the
// single-user file its lock file names its process.
class OtherHolder {
  public:
    explicit OtherHolder(const vtest::Database& db) : db_(db) {}
    // Whether it got the key, waiting for it up to `seconds` on a server (a
    // session's end gives its locks up a moment after the session has gone).
    bool take(int seconds = 0) {
        if (!db_.server()) {
            file_ = std::make_unique<QLockFile>(vendrix::stationLockFile(
                vtest::prefsFile(paths::DatabaseFileName), QStringLiteral("desk-a")));
            file_->setStaleLockTime(0);
            return file_->tryLock(0);
        }
        session_ = db_.direct();
        const QString database = session_->query(QStringLiteral("select database()")).text(1);
        return trvdb::executeAlone(*session_, QStringLiteral("set @got = get_lock(?, ?)"),
                                   {vendrix::stationLockName(database, QStringLiteral("desk-a")), seconds}) &&
               session_->query(QStringLiteral("select @got")).text(1) == QLatin1String("1");
    }
    // Its end without a word, as a crash ends it: the session is gone, or
    // the lock file stays behind naming a process that is not there.
    void crash() {
        if (session_) {
            const QString database = session_->query(QStringLiteral("select database()")).text(1);
            session_->close();
            session_.reset();
            // The server ends the session's locks a moment after the session:
            // the next start comes once it has.
            const std::unique_ptr<trvdb::Connection> look = db_.direct();
            ASSERT_TRUE(testenv::waitFor([&] {
                const bool free = look->query(QStringLiteral("select is_free_lock(?)"),
                                              {vendrix::stationLockName(database, QStringLiteral("desk-a"))})
                                      .text(1) == QLatin1String("1");
                look->endIdleReads();
                return free;
            }));
        }
        if (file_) {
            const QString path = file_->fileName();
            file_->unlock();
            QProcess gone;
            gone.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            ASSERT_TRUE(gone.waitForStarted());
            const qint64 pid = gone.processId();
            gone.kill();
            ASSERT_TRUE(gone.waitForFinished(30000));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(pid) + "\nTarveloVendrix\n" + QSysInfo::machineHostName().toUtf8() +
                    "\n");
        }
        file_.reset();
    }

  private:
    const vtest::Database& db_;
    std::unique_ptr<trvdb::Connection> session_;
    std::unique_ptr<QLockFile> file_;
};

class VendrixStationKey : public ::testing::TestWithParam<BackendKind> {
  protected:
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

// The key held by another program: the connect fails with the holder's
// computer named, before it clears the key's staged rows or copies the file.
TEST_P(VendrixStationKey, AKeyAnotherProgramHoldsFailsTheConnectAndClearsNothing) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        vtest::Database db(GetParam());
        vtest::stage(db, {.dataId = 1, .ident = QStringLiteral("G-1")});
        vtest::stageValue(db, 1, QStringLiteral("MESSDATEN"), QStringLiteral("Datum"),
                          QStringLiteral("2026-11-30"));
        const QStringList staged = vtest::stagedRows(db);
        ASSERT_EQ(staged.size(), 2);
        OtherHolder other(db);
        ASSERT_TRUE(other.take(30));
        responder.shown.clear();
        App.sprachversion = flag;
        // A copy an earlier row of the process left is not this connect's.
        QFile::remove(vtest::prefsFile(paths::BackupFileName));
        EXPECT_EQ(db.connect(), 1);
        EXPECT_EQ(vtest::texts(responder), QStringList{refusal(flag, QSysInfo::machineHostName(), false)});
        EXPECT_EQ(vtest::stagedRows(db), staged);
        EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    }
}

// The holder's end, a crash included, ends its claim: the next start takes
// the key and works as ever, clearing the rows left from before; rows no
// orderly end cleared are told as a cut-off run's.
TEST_P(VendrixStationKey, AHoldersEndFreesTheKey) {
    vtest::Database db(GetParam());
    vtest::stage(db, {.dataId = 1, .ident = QStringLiteral("G-1")});
    OtherHolder other(db);
    ASSERT_TRUE(other.take(30));
    ASSERT_EQ(db.connect(), 1);
    other.crash();
    responder.shown.clear();
    EXPECT_EQ(db.connect(), 0);
    EXPECT_EQ(
        vtest::texts(responder),
        QStringList{u("TarveloVendrix wurde zuletzt nicht ordnungsgemäß beendet. Die Zeilen der Datei, die "
                      "damals geladen war (1 Prüfmittel), wurden jetzt gelöscht; was davon nicht übertragen "
                      "war, ist nicht in der Datenbank. Bitte laden Sie die Datei erneut.")});
    EXPECT_TRUE(vtest::stagedRows(db).isEmpty());
}

// The run holds the key from its connect to its end, and not beyond.
TEST_P(VendrixStationKey, TheRunHoldsTheKeyUntilItEnds) {
    vtest::Database db(GetParam());
    ASSERT_EQ(db.connect(), 0);
    {
        OtherHolder other(db);
        EXPECT_FALSE(other.take());
    }
    vendrix::Event_Close();
    OtherHolder other(db);
    EXPECT_TRUE(other.take(30));
}

// One key on two databases (two servers' databases of one server, two
// single-user files): each is a key of its own, and both connect.
TEST_P(VendrixStationKey, OneKeyOnTwoDatabasesIsHeldOnEachOfThem) {
    vtest::Database db(GetParam());
    // Another program with the key on the other database holds it there.
    std::unique_ptr<trvdb::Connection> elsewhere;
    std::vector<std::unique_ptr<QLockFile>> files;
    std::unique_ptr<testenv::Backend> other;
    if (db.server()) {
        other = std::make_unique<testenv::Backend>(BackendKind::Mysql, QStringLiteral("otherdb"));
        elsewhere = other->connect();
        ASSERT_TRUE(trvdb::executeAlone(*elsewhere, QStringLiteral("set @got = get_lock(?, 0)"),
                                        {vendrix::stationLockName(other->name(), QStringLiteral("desk-a"))}));
        ASSERT_EQ(elsewhere->query(QStringLiteral("select @got")).text(1), QLatin1String("1"));
    } else {
        const QString file =
            QDir(testenv::freshDir(QStringLiteral("other"))).filePath(paths::DatabaseFileName);
        ASSERT_NE(testenv::sqliteAt(file, true), nullptr);
        files.push_back(
            std::make_unique<QLockFile>(vendrix::stationLockFile(file, QStringLiteral("desk-a"))));
        ASSERT_TRUE(files.back()->tryLock(0));
    }
    EXPECT_EQ(db.connect(), 0);
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    // And the run holds it on its own database meanwhile.
    OtherHolder here(db);
    EXPECT_FALSE(here.take());
}

// The start refused for a key held elsewhere tells it in one box, and its
// window does not go on as a window without a database.
TEST_P(VendrixStationKey, TheWindowTellsTheRefusalInOneBox) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    vtest::Database db(GetParam());
    ASSERT_TRUE(
        vtest::writeBothPreferences(static_cast<int>(GetParam()), QStringLiteral("K-100"), QString()));
    App.stationkey = QStringLiteral("desk-a");
    OtherHolder other(db);
    ASSERT_TRUE(other.take(30));
    vendrix::Fenster1* w = vendrix::Fenster1::get();
    vtest::flush();
    EXPECT_EQ(vtest::texts(responder), QStringList{refusal(0, QSysInfo::machineHostName(), false)});
    EXPECT_TRUE(vendrix::stationKeyHeldElsewhere());
    EXPECT_NE(w->connected, 1);
    w->close();
    vtest::flush();
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
}

// A run that lost its claim (its server session gone) or was refused it
// gives up its start: a later start of the installation starts on its own
// instead of handing its files to a program that cannot open them.
TEST_P(VendrixStationKey, ARunWithoutTheKeyGivesUpItsStart) {
    vtest::Database db(GetParam());
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        if (!db.server() && !refused) continue;
        const QString key = QStringLiteral("give-up-%1").arg(QCoreApplication::applicationPid());
        vendrix::SingleStart single(
            key, [](const QStringList&) { return vendrix::SingleStart::Answer::Take; }, {});
        ASSERT_EQ(single.claimOrHandOver({}), vendrix::SingleStart::Outcome::First);
        vendrix::setStationKeyGivenUp([&single] { single.giveUp(); });
        single.setHolds([] { return !vendrix::stationKeyLost(); });
        OtherHolder other(db);
        if (refused) {
            ASSERT_TRUE(other.take(30));
            EXPECT_EQ(db.connect(), 1);
        } else {
            ASSERT_EQ(db.connect(), 0);
            const QString session = vendrix::App.connectionFor(vendrix::App.netdb)
                                        ->query(QStringLiteral("select connection_id()"))
                                        .text(1);
            vendrix::App.connectionFor(vendrix::App.netdb)->endIdleReads();
            db.exec(QStringLiteral("kill %1").arg(session.toLongLong()));
            // The run's next word to the server finds its session gone.
            EXPECT_TRUE(testenv::waitFor(
                [] {
                    QCoreApplication::processEvents();
                    return vendrix::stationKeyLost();
                },
                30));
        }
        // A later start does not wait for this run: it is the first.
        vendrix::SingleStart later(key, [](const QStringList&) { return vendrix::SingleStart::Answer::Take; },
                                   {});
        EXPECT_EQ(later.claimOrHandOver({}), vendrix::SingleStart::Outcome::First);
        vendrix::setStationKeyGivenUp({});
        vendrix::Event_Close();
        other.crash();
    }
}

VENDRIX_ON_ALL_BACKENDS(VendrixStationKey);

// The claim's timeout shortened for a test, and put back.
class ShortClaim {
  public:
    explicit ShortClaim(int seconds) : was_(vendrix::stationClaimTimeout()) {
        vendrix::setStationClaimTimeout(seconds);
    }
    ~ShortClaim() { vendrix::setStationClaimTimeout(was_); }

  private:
    int was_;
};

class VendrixStationKeyOnAServer : public VendrixStationKey {};

// The run speaks to the server on a timer: while it runs, the claim stands
// past the short timeout; stopped (no turn of its loop, as a computer gone
// off), its session ends within it and the key is free.
TEST_P(VendrixStationKeyOnAServer, AHolderThatFellSilentLetsTheKeyGoWithinTheTimeout) {
    const ShortClaim shortened(4);
    vtest::Database db(GetParam());
    ASSERT_EQ(db.connect(), 0);
    QDeadlineTimer running(7000);
    while (!running.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    {
        OtherHolder other(db);
        EXPECT_FALSE(other.take()) << "the claim did not stand while the program ran";
    }
    // Silent: no turn of the loop.
    QThread::sleep(7);
    OtherHolder other(db);
    EXPECT_TRUE(other.take(20)) << "the silent holder's claim did not end";
}

// A holder quiet for longer than a running program is: the refusal says
// when it was last heard from and that the server frees the key, not to
// delete the key file, which is for a copied folder.
TEST_P(VendrixStationKeyOnAServer, ARefusalForAQuietHolderSaysWhenItWasHeardAndWhatToDo) {
    const ShortClaim shortened(6);
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        vtest::Database db(GetParam());
        OtherHolder other(db);
        ASSERT_TRUE(other.take(30));
        // Quiet for more than half the timeout, as the server counts it.
        QThread::sleep(4);
        App.sprachversion = flag;
        responder.shown.clear();
        EXPECT_EQ(db.connect(), 1);
        ASSERT_EQ(vtest::texts(responder).size(), 1);
        const QString text = vtest::texts(responder).front();
        const QRegularExpression expected(
            flag == 0
                ? u("^Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix "
                    "arbeitet mit ihm auf dem Rechner „%1“ \\(zuletzt von dort gehört: vor (1 Sekunde|\\d+ "
                    "Sekunden)\\)\\. "
                    "Damit nicht zwei Programme dieselben Transferdaten bearbeiten, startet TarveloVendrix "
                    "hier nicht\\. Wurde TarveloVendrix dort beendet, ohne sich abzumelden \\(etwa weil der "
                    "Rechner ausging\\), gibt der Server den Schlüssel in spätestens (1 Sekunde|\\d+ "
                    "Sekunden) frei: "
                    "starten Sie TarveloVendrix dann hier erneut\\.$")
                      .arg(QRegularExpression::escape(QSysInfo::machineHostName()))
                : u("^This installation's station key is in use already: TarveloVendrix works with it on "
                    "the computer \"%1\" \\(last heard from there: (1 second|\\d+ seconds) ago\\)\\. So that "
                    "no two "
                    "programs work on the same transfer data, TarveloVendrix does not start here\\. If "
                    "TarveloVendrix ended there without signing off \\(for example because the computer "
                    "went off\\), the server frees the key within \\d+ seconds: then start TarveloVendrix "
                    "here again\\.$")
                      .arg(QRegularExpression::escape(QSysInfo::machineHostName())));
        EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
    }
}

// A holder gone quiet for longer than a running one ever is, yet well within
// the server's time: the refusal says when it was last heard from and when the
// key is freed at the latest, without the copied folder's advice.
TEST_P(VendrixStationKeyOnAServer, AHolderQuietSinceItsLastWordIsToldAsGoneWithinTheFirstMinute) {
    const ShortClaim shortened(40);
    vtest::Database db(GetParam());
    OtherHolder other(db);
    ASSERT_TRUE(other.take(30));
    // Longer than the ten seconds a running holder speaks in, less than half the time.
    QThread::sleep(17);
    responder.shown.clear();
    EXPECT_EQ(db.connect(), 1);
    ASSERT_EQ(vtest::texts(responder).size(), 1);
    const QString text = vtest::texts(responder).front();
    EXPECT_TRUE(
        QRegularExpression(u("\\(zuletzt von dort gehört: vor 1\\d Sekunden\\)")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(QRegularExpression(u("gibt der Server den Schlüssel in spätestens 2\\d Sekunden frei"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tarvelo.station"))) << text.toStdString();
}

// A holder on this computer quiet for longer than "just now", yet no longer
// than a running one can be: it may be this installation's own run gone
// without a word. The refusal says when the server frees the key, and
// advises no new key, which would leave the staged rows under the old one.
TEST_P(VendrixStationKeyOnAServer, AHolderOnThisComputerQuietForAWhileIsNotToldToMakeANewKey) {
    // A running holder speaks every 15 s.
    const ShortClaim shortened(60);
    vtest::Database db(GetParam());
    OtherHolder other(db);
    ASSERT_TRUE(other.take(30));
    QThread::sleep(12);
    responder.shown.clear();
    EXPECT_EQ(db.connect(), 1);
    ASSERT_EQ(vtest::texts(responder).size(), 1);
    const QString text = vtest::texts(responder).front();
    EXPECT_TRUE(QRegularExpression(
                    u("\\(zuletzt von dort gehört: vor 1\\d Sekunden\\)\\. Damit nicht zwei Programme "
                      "dieselben Transferdaten bearbeiten, startet TarveloVendrix hier nicht\\. Beenden Sie "
                      "TarveloVendrix dort und starten Sie es hier erneut\\. Wurde TarveloVendrix dort "
                      "beendet, ohne sich abzumelden \\(etwa weil der Rechner ausging\\), gibt der Server "
                      "den Schlüssel in spätestens 4\\d Sekunden frei: starten Sie TarveloVendrix dann hier "
                      "erneut\\.$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tarvelo.station"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, VendrixStationKeyOnAServer,
                         ::testing::Values(BackendKind::Odbc, BackendKind::Mysql), [](const auto& info) {
                             return std::string(info.param == BackendKind::Odbc ? "ODBC" : "MySQL");
                         });

// A lock file beside the single-user file written on another computer (a
// folder both reach) names that computer; it is never taken over, as its
// process cannot be looked for from here.
TEST(VendrixStationKeyFile, AHolderOnAnotherComputerIsNamed) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    vtest::Database db(BackendKind::SqliteFile);
    QFile f(vendrix::stationLockFile(vtest::prefsFile(paths::DatabaseFileName), QStringLiteral("desk-a")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("4242\nTarveloVendrix\nwerkbank-7\n");
    f.close();
    QFile log(logFilePath());
    const qint64 from = log.exists() ? log.size() : 0;
    EXPECT_EQ(db.connect(), 1);
    EXPECT_EQ(vtest::texts(responder), QStringList{refusal(0, QStringLiteral("werkbank-7"), true)});
    // The log in English, whatever the user reads.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    ASSERT_TRUE(log.seek(from));
    const QString logged = QString::fromUtf8(log.readAll());
    log.close();
    EXPECT_TRUE(logged.contains(QStringLiteral("TarveloVendrix: the station key is held on the computer "
                                               "\"werkbank-7\"; this start is refused")))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(u("auf dem Rechner"))) << logged.toStdString();
    // Not touched for an hour: its program no longer speaks, and the refusal
    // says so and which file to delete once it no longer runs there.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    responder.shown.clear();
    EXPECT_EQ(db.connect(), 1);
    EXPECT_EQ(
        vtest::texts(responder),
        QStringList{u("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix "
                      "arbeitet mit ihm auf dem Rechner „werkbank-7“ (zuletzt von dort gehört: vor 60 "
                      "Minuten). Damit nicht zwei Programme dieselben Transferdaten bearbeiten, startet "
                      "TarveloVendrix hier nicht. Läuft TarveloVendrix dort nicht mehr (etwa weil der "
                      "Rechner ausging), löschen Sie die Datei „%1“ und starten Sie TarveloVendrix hier "
                      "erneut.")
                        .arg(QDir::toNativeSeparators(f.fileName()))});
    QFile::remove(f.fileName());
}

} // namespace
