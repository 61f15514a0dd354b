// One program per station key on a database: the key is claimed where every
// program that works on the database sees it, for the run's whole life, so a
// second program with the key (a copied preferences folder, a cloned
// workstation) neither clears nor books the first one's staged rows.
#include "vendrix/VendrixTestSupport.h"

#include "core/Paths.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/StationClaim.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

using trvdb::BackendKind;
using vendrix::App;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// What the refused start tells, German or English, of a holder on a computer.
QString refusal(int flag, const QString& host) {
    const QString key = QDir::toNativeSeparators(
        QDir(paths::preferencesFolder()).filePath(QStringLiteral("Tarvelo.station")));
    if (flag == 0)
        return u("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix "
                 "arbeitet "
                 "mit ihm auf dem Rechner „%1“. Damit nicht zwei Programme dieselben Transferdaten "
                 "bearbeiten, "
                 "startet TarveloVendrix hier nicht. Wurde der Einstellungsordner dieser Installation von "
                 "dort "
                 "kopiert, löschen Sie hier die Datei „%2“: beim nächsten Start bekommt diese Installation "
                 "einen eigenen Schlüssel.")
            .arg(host, key);
    return u("This installation's station key is in use already: TarveloVendrix works with it on the "
             "computer "
             "\"%1\". So that no two programs work on the same transfer data, TarveloVendrix does not start "
             "here. If this installation's preferences folder was copied from there, delete the file \"%2\" "
             "here: at the next start this installation gets a key of its own.")
        .arg(host, key);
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
        return session_
                   ->query(QStringLiteral("select get_lock(?, ?)"),
                           {vendrix::stationLockName(database, QStringLiteral("desk-a")), seconds})
                   .text(1) == QLatin1String("1");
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
        EXPECT_EQ(db.connect(), 1);
        EXPECT_EQ(vtest::texts(responder), QStringList{refusal(flag, QSysInfo::machineHostName())});
        EXPECT_EQ(vtest::stagedRows(db), staged);
        EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    }
}

// The holder's end, a crash included, ends its claim: the next start takes
// the key and works as ever, clearing the rows left from before.
TEST_P(VendrixStationKey, AHoldersEndFreesTheKey) {
    vtest::Database db(GetParam());
    vtest::stage(db, {.dataId = 1, .ident = QStringLiteral("G-1")});
    OtherHolder other(db);
    ASSERT_TRUE(other.take(30));
    ASSERT_EQ(db.connect(), 1);
    other.crash();
    responder.shown.clear();
    EXPECT_EQ(db.connect(), 0);
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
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

VENDRIX_ON_ALL_BACKENDS(VendrixStationKey);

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
    EXPECT_EQ(db.connect(), 1);
    EXPECT_EQ(vtest::texts(responder), QStringList{refusal(0, QStringLiteral("werkbank-7"))});
    QFile::remove(f.fileName());
}

} // namespace
