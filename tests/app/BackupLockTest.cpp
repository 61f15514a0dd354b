// The backup copy and lock of the single-user file: a reset that leaves no
// journal behind, a second run refused, and the choice after a crash.
#include "../controls/Screenshots.h"
#include "app/Application.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Backup.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/SingleUserFile.h"
#include "mainwindow/Window1.h"
#include "startup/Connect.h"
#include "startup/Login.h"
#include "support/AsOwner.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString inPrefs(const QString& name) {
    return QDir(paths::preferencesFolder()).filePath(name);
}
const QString dbFile() {
    return inPrefs(QLatin1String(paths::DatabaseFileName));
}
const QString copyFile() {
    return inPrefs(QLatin1String(paths::BackupFileName));
}

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString one(const QString& file, const QString& sql) {
    auto c = testenv::sqliteAt(file, false);
    auto cur = c->query(sql);
    return cur.isNil() ? QStringLiteral("<nil: %1>").arg(c->lastError().message) : cur.text(1);
}

void markFile(const QString& file, const QString& mark) {
    auto c = testenv::sqliteAt(file, false);
    ASSERT_TRUE(
        trvdb::executeAlone(*c, "update kostenstelle set notes = ? where kostenstelle_id = 1", {mark}));
}

// The identity a file's first start gives it before its copy is made.
void giveIdentity(const QString& file) {
    auto c = testenv::sqliteAt(file, false);
    ASSERT_TRUE(trvdb::executeAlone(*c, "insert into trv_version (id, benennung1) values (6, ?)",
                                    {QStringLiteral("this database")}));
}

using testenv::AsOwner;

class BackupLock : public ::testing::Test {
  public:
    void SetUp() override {
        // A lock an earlier test kept is not this test's first run.
        DatabaseLock::release();
        singleUserStart();
        QDir prefs(paths::preferencesFolder());
        for (const QString& f : prefs.entryList(QDir::Files | QDir::Hidden))
            prefs.remove(f);
        program = testenv::freshDir("program");
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, program + "/tarvelo30.rsd"));
        paths::setProgramFolder(program);
    }
    // The program as a new start finds it, on the single-user file.
    static void singleUserStart() {
        App.reset();
        App.applyStartValues();
        App.netdb = 0;
        App.singleuser = true;
    }
    // The next start of the file, its question answered "Zurücksetzen".
    void restartAnsweringReset() {
        DatabaseLock::release();
        singleUserStart();
        responder.shown.clear();
        responder.queueAnswer(1); // "Zurücksetzen"
        Login();
    }
    void TearDown() override {
        // The list load a login started runs here, not in the next test's loop.
        controls::waitForAllJobs();
        CloseDB();
        if (Window1::exists()) delete Window1::get();
        App.reset();
        DatabaseLock::release();
        paths::setProgramFolder(QString());
    }
    // The file and a leftover copy of an earlier state, as a crash leaves them:
    // the file's identity, which its first start gave it, is in the copy too.
    void crashedRun() {
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
        markFile(dbFile(), "at start");
        giveIdentity(dbFile());
        ASSERT_TRUE(QFile::copy(dbFile(), copyFile()));
        markFile(dbFile(), "saved later");
    }
    QString program;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_F(BackupLock, ResetRemovesTheHotJournalOfTheCrashedRun) {
    crashedRun();
    // A run killed in the middle of a commit: changed pages already in the
    // file, the hot journal beside it.
    const QString work = testenv::freshDir("work") + "/work.rsd";
    ASSERT_TRUE(QFile::copy(dbFile(), work));
    {
        auto c = testenv::sqliteAt(work, false);
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(g.execute("PRAGMA cache_size = 2"));
        ASSERT_TRUE(g.execute("create table junk (x blob)"));
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(g.execute("insert into junk values (randomblob(4000))"));
        ASSERT_TRUE(g.execute("update kostenstelle set notes = 'half done' where kostenstelle_id = 1"));
        ASSERT_TRUE(QFile::exists(work + "-journal"));
        QFile::remove(dbFile());
        ASSERT_TRUE(QFile::copy(work, dbFile()));
        ASSERT_TRUE(QFile::copy(work + "-journal", dbFile() + "-journal"));
        g.rollback();
    }
    const QByteArray copy = bytes(copyFile());
    responder.queueAnswer(1); // "Zurücksetzen"
    Login();
    EXPECT_EQ(App.connected, -1);
    EXPECT_FALSE(QFile::exists(copyFile()));
    EXPECT_FALSE(QFile::exists(dbFile() + "-journal"));
    EXPECT_EQ(bytes(dbFile()), copy);
    // Opened again, the file is exactly the copy.
    EXPECT_EQ(one(dbFile(), "select notes from kostenstelle where kostenstelle_id = 1"), "at start");
    EXPECT_EQ(one(dbFile(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(bytes(dbFile()), copy);
}

// Every file a session makes beside the database, while it runs and after its
// orderly end, is for the user alone, as the database itself, also where new
// files are made readable for everyone.
TEST_F(BackupLock, EveryFileOfASessionIsTheUsersAlone) {
    const mode_t before = ::umask(022);
    const auto readableByOthers = [] {
        QStringList open;
        const QDir prefs(paths::preferencesFolder());
        for (const QString& f : prefs.entryList(QDir::Files | QDir::Hidden))
            if (QFile::permissions(prefs.filePath(f)) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                         QFileDevice::ReadOther | QFileDevice::WriteOther))
                open << f;
        return open;
    };
    Login();
    ASSERT_EQ(App.connected, 0);
    controls::waitForAllJobs();
    EXPECT_TRUE(QFile::exists(copyFile()));
    EXPECT_TRUE(readableByOthers().isEmpty()) << readableByOthers().join(' ').toStdString();
    CloseDB();
    ASSERT_TRUE(QFile::exists(inPrefs(QLatin1String(paths::SoundRecordFileName))));
    EXPECT_TRUE(readableByOthers().isEmpty()) << readableByOthers().join(' ').toStdString();
    ::umask(before);
}

TEST_F(BackupLock, SecondRunOnTheSameFileOpensNothing) {
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
    ASSERT_TRUE(QFile::copy(dbFile(), copyFile())); // the first run's copy
    QLockFile firstRun(dbFile() + ".Tarvelo.lock");
    ASSERT_TRUE(firstRun.tryLock(0));
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        responder.shown.clear();
        App.sprachversion = language;
        Login();
        EXPECT_EQ(App.connected, -1);
        EXPECT_FALSE(App.appCrash);
        EXPECT_FALSE(DatabaseLock::holds(0));
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_TRUE(responder.shown[0].text.contains(
            language == 0 ? QString::fromUtf8("bereits in einem anderen laufenden Tarvelo geöffnet")
                          : QStringLiteral("already open in another running Tarvelo")))
            << responder.shown[0].text.toStdString();
        EXPECT_TRUE(responder.shown[0].text.contains(dbFile()));
        EXPECT_TRUE(QFile::exists(copyFile())); // the first run's copy stays
    }
    // The connection itself refuses too, whatever road reached it.
    responder.shown.clear();
    EXPECT_EQ(ConnectToFileDB(), 1);
    EXPECT_TRUE(QFile::exists(copyFile()));
    firstRun.unlock();
    // With the first run ended in order (copy gone), the file opens.
    QFile::remove(copyFile());
    App.sprachversion = 0;
    responder.shown.clear();
    Login();
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(DatabaseLock::holds(0));
}

TEST_F(BackupLock, SoundFileAfterACrashCanBeKept) {
    crashedRun();
    responder.queueAnswer(2); // "Aktuelle Datei behalten"
    Login();
    ASSERT_EQ(responder.shown.size(), 1u);
    const auto& box = responder.shown[0];
    EXPECT_EQ(box.buttons,
              QStringList({"Beenden", QString::fromUtf8("Zurücksetzen"), "Aktuelle Datei behalten"}));
    EXPECT_EQ(box.defaultButton, 0);
    EXPECT_EQ(box.cancelButton, -1);
    EXPECT_TRUE(box.text.startsWith(
        QString::fromUtf8("Das Programm wurde bei der letzten Nutzung nicht ordnungsgemäß geschlossen.")));
    EXPECT_TRUE(box.caution);
    EXPECT_TRUE(
        box.explanation.contains(QString::fromUtf8("alles, was seitdem gespeichert wurde, geht verloren")));
    EXPECT_EQ(App.connected, 0);
    EXPECT_FALSE(App.appCrash);
    EXPECT_EQ(App.SQLSELEKT("select notes from kostenstelle where kostenstelle_id = 1", 0).text(1),
              "saved later");
    // A fresh copy of this run, removed by its orderly end.
    EXPECT_EQ(one(copyFile(), "select notes from kostenstelle where kostenstelle_id = 1"), "saved later");
    CloseDB();
    EXPECT_FALSE(QFile::exists(copyFile()));
}

// The crashed run had begun "Metadaten aktualisieren" and left its record:
// once the file is kept, the start asks to finish the rebuild; "Später" leaves
// the question to the next start, "Zu Ende führen" finishes it.
TEST_F(BackupLock, ARebuildTheCrashedRunLeftIsOfferedOnceTheFileIsKept) {
    crashedRun();
    {
        auto c = testenv::sqliteAt(dbFile(), false);
        ASSERT_TRUE(trvdb::executeAlone(*c, "insert into trv_version (id, benennung1) values (7, '')"));
    }
    const QString question = QString::fromUtf8(
        "Der Neuaufbau des Suchindex wurde nicht beendet. Möchten Sie ihn jetzt zu Ende führen?");
    const QStringList buttons{QString::fromUtf8("Zu Ende führen"), QString::fromUtf8("Später")};
    const auto unfinished = [] {
        return App.SQLSELEKT("select count(*) from trv_version where id = 7", 0).integer(1);
    };
    responder.queueAnswer(2); // "Aktuelle Datei behalten"
    responder.queueAnswer(1); // "Später"
    Login();
    ASSERT_TRUE(controls::waitForAllJobs(60000));
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].text, question);
    EXPECT_EQ(responder.shown[1].buttons, buttons);
    EXPECT_EQ(App.connected, 0);
    EXPECT_EQ(unfinished(), 1);

    // The next start, after an orderly end: asked again, and finished.
    CloseDB();
    DatabaseLock::release();
    singleUserStart();
    responder.shown.clear();
    responder.queueAnswer(0); // "Zu Ende führen"
    Login();
    ASSERT_TRUE(controls::waitForAllJobs(60000));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, question);
    EXPECT_EQ(unfinished(), 0);
}

// The file gone (moved or deleted) after a crash, its copy left: the copy is
// all there is of it, so no new empty file is made in its place that "Aktuelle
// Datei behalten" could keep over the copy; the question offers the copy back.
TEST_F(BackupLock, AFileGoneBesideItsLeftoverCopyIsNotMadeAnewButOfferedBack) {
    crashedRun();
    const QByteArray copy = bytes(copyFile());
    ASSERT_TRUE(QFile::remove(dbFile()));
    responder.queueAnswer(0); // "Beenden"
    Login();
    ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
    EXPECT_EQ(responder.shown[0].buttons, QStringList({"Beenden", QString::fromUtf8("Zurücksetzen")}));
    EXPECT_TRUE(
        responder.shown[0].explanation.contains(QString::fromUtf8("Die aktuelle Datenbankdatei fehlt.")))
        << responder.shown[0].explanation.toStdString();
    EXPECT_TRUE(App.quitRequested);
    EXPECT_FALSE(QFile::exists(dbFile()));
    EXPECT_EQ(bytes(copyFile()), copy);
    // "Zurücksetzen" at the next start puts the copy back, and the start after opens it.
    restartAnsweringReset();
    ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
    EXPECT_EQ(bytes(dbFile()), copy);
    EXPECT_FALSE(QFile::exists(copyFile()));
    DatabaseLock::release();
    singleUserStart();
    responder.shown.clear();
    Login();
    EXPECT_TRUE(responder.shown.empty()) << responder.texts().join('\n').toStdString();
    ASSERT_EQ(App.connected, 0);
    EXPECT_EQ(App.SQLSELEKT("select notes from kostenstelle where kostenstelle_id = 1", 0).text(1),
              "at start");
}

// A file with a second name (a hard link) is refused in one box, before
// anything is copied, and the program ends: no window is left without a database.
TEST_F(BackupLock, AFileOfTwoNamesIsRefusedInOneBoxAndTheProgramEnds) {
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
    const QString other = testenv::freshDir("other") + "/tarvelo30.rsd";
    ASSERT_EQ(::link(QFile::encodeName(dbFile()).constData(), QFile::encodeName(other).constData()), 0);
    Login();
    EXPECT_NE(App.connected, 0);
    ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
    EXPECT_TRUE(responder.shown[0].text.contains(QString::fromUtf8("hat mehr als einen Namen")))
        << responder.shown[0].text.toStdString();
    EXPECT_TRUE(App.quitRequested);
    EXPECT_FALSE(QFile::exists(copyFile()));
    EXPECT_FALSE(DatabaseLock::holds(0));
}

// Tarvelo ends in order while the companion still works on the file, then
// the companion is killed: the copy left is older than Tarvelo's orderly
// session, and the next start does not offer it as the start of the last
// use. The same when the companion's orderly end came after a copy it did not
// make (a start of an older companion over a crash's copy).
TEST_F(BackupLock, ACopyOlderThanAnOrderlyEndIsNotOfferedAsTheStartOfTheLastUse) {
    for (const bool tarveloFirst : {true, false}) {
        SCOPED_TRACE(tarveloFirst ? "Tarvelo ended while the companion ran" : "an orderly end noted later");
        for (const QString& f : {dbFile(), copyFile()})
            QFile::remove(f);
        crashedRun();
        if (tarveloFirst) {
            QFile::remove(copyFile());
            Login();
            ASSERT_EQ(App.connected, 0);
            controls::waitForAllJobs();
            ASSERT_TRUE(QFile::exists(copyFile()));
            QLockFile companion(dbFile() + ".TarveloVendrix.lock");
            ASSERT_TRUE(companion.tryLock(0));
            App.SQLEXE(
                0,
                QStringLiteral("update kostenstelle set notes = 'Tarvelo saved' where kostenstelle_id = 1"),
                1);
            CloseDB();
            App.connected = -1;
            EXPECT_TRUE(QFile::exists(copyFile())) << "the companion's file keeps its copy";
            companion.unlock(); // gone without its end
        } else {
            // An orderly end after the copy was made: its record is younger.
            QThread::msleep(20);
            QFile record(inPrefs(QLatin1String(paths::SoundRecordFileName)));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write("noted\n");
        }
        responder.shown.clear();
        responder.queueAnswer(0); // "Beenden"
        App.quitRequested = false;
        Login();
        ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
        const QString explanation = responder.shown[0].explanation;
        EXPECT_FALSE(explanation.contains(QString::fromUtf8("wie sie beim Start der letzten Nutzung war")))
            << explanation.toStdString();
        EXPECT_TRUE(explanation.contains(QString::fromUtf8(
            "Die Sicherung ist älter als eine spätere Nutzung, die ordnungsgemäß beendet wurde.")))
            << explanation.toStdString();
        EXPECT_TRUE(explanation.contains(QString::fromUtf8("auch deren Arbeit")));
        EXPECT_TRUE(App.quitRequested);
        EXPECT_TRUE(QFile::exists(copyFile()));
        DatabaseLock::release();
    }
}

TEST_F(BackupLock, DamagedFileAfterACrashOffersOnlyQuitAndReset) {
    crashedRun();
    {
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4096);
        f.write(QByteArray(8192, '\x5a'));
    }
    App.sprachversion = 1;
    responder.queueAnswer(2); // not offered: taken as the default, "Quit"
    Login();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].buttons, QStringList({"Quit", "Reset"}));
    EXPECT_TRUE(responder.shown[0].explanation.contains("everything saved since then is lost"));
    EXPECT_TRUE(responder.shown[0].explanation.contains("The current database file is damaged."));
    EXPECT_TRUE(App.quitRequested);
    EXPECT_TRUE(QFile::exists(copyFile()));
    QString problem;
    EXPECT_FALSE(singleuser::integrityOk(dbFile(), &problem));
    EXPECT_FALSE(problem.isEmpty());
}

void damagePage(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(3 * 4096);
    f.write(QByteArray(4096, '\x5a'));
}

// Notes, whenever a box is shown, whether a copy lies beside the file: what a
// kill while the box waits (or a power cut) leaves behind.
class CopyAtEachBox : public controls::RecordingResponder {
  public:
    std::vector<bool> copyThere;
    QVariant respond(const controls::DialogRequest& request) override {
        copyThere.push_back(QFile::exists(copyFile()));
        return RecordingResponder::respond(request);
    }
};

QByteArray logTail() {
    QFile f(logFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll().right(4000) : QByteArray();
}

void emptyFile(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
}

// A whole SQLite file that is no Tarvelo database.
void otherProgramsDatabase(const QString& file) {
    QFile::remove(file);
    auto c = testenv::sqliteAt(file, true);
    ASSERT_TRUE(trvdb::executeAlone(*c, "create table kunden (id integer, name varchar)"));
}

// A file that is damaged, empty or no Tarvelo database is refused before any
// copy of it is made: killed while the refusal waits, the program leaves
// nothing that a later start would offer as the way back over the sound
// backup the user then puts in place.
TEST_F(BackupLock, NoCopyIsMadeOfAFileNotFoundSound) {
    const struct {
        const char* state;
        std::function<void(const QString&)> spoil;
        const char* says;
    } cases[] = {
        {"a damaged page", damagePage, "ist beschädigt; Tarvelo arbeitet nicht mit ihr"},
        {"an empty file", emptyFile,
         "ist leer. Tarvelo hat nichts an ihr geändert. Legen Sie eine Sicherung"},
        {"another program's database", otherProgramsDatabase,
         "enthält keine Tarvelo-Datenbank. Tarvelo hat nichts an ihr geändert. Legen Sie eine Sicherung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TearDown();
        SetUp();
        CopyAtEachBox atBox;
        controls::ScopedResponder here(&atBox);
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
        c.spoil(dbFile());
        Login();
        EXPECT_NE(App.connected, 0);
        ASSERT_FALSE(atBox.shown.empty());
        EXPECT_TRUE(atBox.shown[0].text.startsWith(QString::fromUtf8("Die Datenbankdatei %1 ").arg(dbFile())))
            << atBox.shown[0].text.toStdString();
        EXPECT_TRUE(atBox.shown[0].text.contains(QString::fromUtf8(c.says)))
            << atBox.shown[0].text.toStdString();
        EXPECT_EQ(atBox.copyThere, std::vector<bool>(atBox.shown.size(), false));
        // The sound backup put in its place opens without a question.
        DatabaseLock::release();
        QFile::remove(dbFile());
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
        markFile(dbFile(), "the backup");
        singleUserStart();
        atBox.shown.clear();
        Login();
        EXPECT_TRUE(atBox.shown.empty()) << atBox.texts().join('\n').toStdString();
        ASSERT_EQ(App.connected, 0);
        EXPECT_EQ(one(copyFile(), "select notes from kostenstelle where kostenstelle_id = 1"), "the backup");
    }
}

// The leftover copy is read whole before it is offered: a copy that is not
// sound is never the way back, and the question says what is so.
TEST_F(BackupLock, ALeftoverCopyIsOfferedOnlyWhenItIsSound) {
    const struct {
        const char* state;
        bool fileDamaged;
        QStringList buttons;
        const char* says;
        std::function<void(const QString&)> spoilCopy = damagePage;
    } cases[] = {
        {"damaged copy, sound file",
         false,
         {"Beenden", "Aktuelle Datei behalten"},
         "ist selbst beschädigt und stellt die Datenbank nicht wieder her"},
        {"both damaged", true, {"Beenden"}, "Legen Sie eine unbeschädigte Sicherung der Datenbankdatei an"},
        // A start on an empty file killed while its refusal waited, then the sound backup put in place.
        {"empty copy, sound file",
         false,
         {"Beenden", "Aktuelle Datei behalten"},
         "ist leer und stellt die Datenbank nicht wieder her; Zurücksetzen wird darum nicht angeboten",
         emptyFile},
        {"copy of another program's database, sound file",
         false,
         {"Beenden", "Aktuelle Datei behalten"},
         "enthält keine Tarvelo-Datenbank und stellt die Datenbank nicht wieder her",
         otherProgramsDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TearDown();
        SetUp();
        responder.shown.clear();
        crashedRun();
        c.spoilCopy(copyFile());
        if (c.fileDamaged) damagePage(dbFile());
        const QByteArray file = bytes(dbFile());
        responder.queueAnswer(1); // the second button: never "Zurücksetzen"
        Login();
        ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
        const auto& box = responder.shown[0];
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_FALSE(box.text.contains(QString::fromUtf8("Zurücksetzen"))) << box.text.toStdString();
        EXPECT_FALSE(
            box.explanation.contains(QString::fromUtf8("wie sie beim Start der letzten Nutzung war")))
            << box.explanation.toStdString();
        EXPECT_TRUE(box.explanation.contains(QString::fromUtf8(c.says))) << box.explanation.toStdString();
        if (c.fileDamaged) {
            // Nothing was put in the file's place.
            EXPECT_NE(App.connected, 0);
            EXPECT_EQ(bytes(dbFile()), file);
            EXPECT_TRUE(QFile::exists(copyFile()));
        } else {
            // Kept: the work saved since stands, and the damaged copy gave way to a fresh one.
            ASSERT_EQ(App.connected, 0);
            EXPECT_EQ(one(copyFile(), "select notes from kostenstelle where kostenstelle_id = 1"),
                      "saved later");
        }
    }
}

// Does something to the files while the first box waits, then answers as queued.
class ActAtFirstBox : public controls::RecordingResponder {
  public:
    std::function<void()> act;
    QVariant respond(const controls::DialogRequest& request) override {
        if (shown.empty() && act) act();
        return RecordingResponder::respond(request);
    }
};

// "Zurücksetzen" that cannot be done: the user is told what stayed as it was
// and where the copy lies, nothing is left half done, the log says no reset,
// and the next start asks again.
TEST_F(BackupLock, AResetThatCannotBeDoneIsTold) {
    const QString folder = paths::preferencesFolder();
    const struct {
        const char* why;
        std::function<void()> atTheQuestion;
        QString says;
    } cases[] = {
        {"the folder made read-only while the question stood",
         [folder] { QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
         QString::fromUtf8("die Sicherung konnte im Ordner %1 nicht kopiert werden").arg(folder)},
        {"a journal beside the file that cannot be removed",
         [] { QDir().mkpath(dbFile() + "-journal/held"); },
         QString::fromUtf8("ihr Journal %1-journal kann nicht entfernt werden").arg(dbFile())},
        // As a file bind-mounted from elsewhere, which no rename replaces.
        {"the file cannot be replaced",
         [] {
             resetPlacement() = [](const QString&, const QString&, QString* why) {
                 *why = QStringLiteral("Device or resource busy");
                 return false;
             };
         },
         QString::fromUtf8("sie kann nicht durch die Sicherung ersetzt werden")},
    };
    const auto placement = resetPlacement();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        crashedRun();
        const QByteArray file = bytes(dbFile());
        const QByteArray copy = bytes(copyFile());
        ActAtFirstBox atBox;
        atBox.act = c.atTheQuestion;
        controls::ScopedResponder here(&atBox);
        atBox.queueAnswer(1); // "Zurücksetzen"
        {
            AsOwner owner;
            ASSERT_TRUE(owner.effective());
            Login();
        }
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        QDir(dbFile() + "-journal").removeRecursively();
        resetPlacement() = placement;
        ASSERT_EQ(atBox.shown.size(), 2u) << atBox.texts().join('\n').toStdString();
        EXPECT_EQ(
            atBox.shown[1].text.left(80),
            QString::fromUtf8("Die Datenbankdatei %1 wurde nicht zurückgesetzt: ").arg(dbFile()).left(80));
        EXPECT_TRUE(atBox.shown[1].text.contains(c.says)) << atBox.shown[1].text.toStdString();
        EXPECT_TRUE(atBox.shown[1].text.contains(
            QString::fromUtf8(
                "Die Datenbankdatei ist unverändert, die Sicherung liegt weiter unter %1, und der "
                "nächste Start fragt wieder nach ihr.")
                .arg(copyFile())))
            << atBox.shown[1].text.toStdString();
        EXPECT_TRUE(atBox.shown[1].text.contains(QString::fromUtf8("starten Sie Tarvelo erneut")));
        EXPECT_NE(App.connected, 0);
        EXPECT_TRUE(App.quitRequested);
        EXPECT_EQ(bytes(dbFile()), file);
        EXPECT_EQ(bytes(copyFile()), copy);
        EXPECT_FALSE(QFile::exists(dbFile() + ".reset"));
        // The log tells it in English, whatever the user reads.
        EXPECT_TRUE(logTail().contains("was not reset")) << logTail().toStdString();
        // The next start asks again, and a reset that can be done is done. (The
        // lock this process could not remove in the read-only folder is no other
        // program's once the process has ended.)
        DatabaseLock::release();
        QFile::remove(dbFile() + ".Tarvelo.lock");
        singleUserStart();
        atBox.shown.clear();
        atBox.act = nullptr;
        atBox.queueAnswer(1); // "Zurücksetzen"
        Login();
        ASSERT_EQ(atBox.shown.size(), 1u) << atBox.texts().join('\n').toStdString();
        EXPECT_EQ(bytes(dbFile()), copy);
        EXPECT_FALSE(QFile::exists(copyFile()));
    }
}

// Whether another program would meet a lock of this run on the file's byte
// 2 TiB + past, asked from an open file of its own.
bool lockMetBy(const QString& file, int past) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = (off_t(1) << 41) + past;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}
// Whether another start would meet a claim on the file.
bool claimMetBy(const QString& file) {
    return lockMetBy(file, 0);
}
// Whether the other program would meet this run's wait for it.
bool waitMetBy(const QString& file) {
    return lockMetBy(file, 4);
}

// A job's statement and the window's save wait for the other program at the
// same time: the other program meets the wait until the last of the two
// ends, in either order, and whether this run takes or lets go its own lock
// on the file meanwhile. This run's own wait never counts for itself.
TEST_F(BackupLock, TheOtherProgramMeetsOverlappingWaitsUntilTheLastEnds) {
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
    const QString file = dbFile();
    const std::function<void(bool)> onJob = [&](bool waiting) {
        auto told = std::async(std::launch::async, [&] { DatabaseLock::noteWaiting(file, waiting); });
        ASSERT_EQ(told.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    };
    const std::function<void(bool)> onWindow = [&](bool waiting) {
        DatabaseLock::noteWaiting(file, waiting);
    };
    struct Case {
        bool jobFirst;
        bool firstEndsFirst;
        bool lockedBefore;
    };
    for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "job first " << c.jobFirst << ", first ends first "
                                        << c.firstEndsFirst << ", locked before " << c.lockedBefore);
        if (c.lockedBefore) {
            ASSERT_TRUE(DatabaseLock::acquire(0));
        }
        const auto& first = c.jobFirst ? onJob : onWindow;
        const auto& second = c.jobFirst ? onWindow : onJob;
        first(true);
        EXPECT_TRUE(waitMetBy(file));
        // The run's lock on the file comes or goes while the first waits.
        if (c.lockedBefore) {
            DatabaseLock::release();
        } else {
            ASSERT_TRUE(DatabaseLock::acquire(0));
        }
        second(true);
        EXPECT_TRUE(waitMetBy(file));
        EXPECT_FALSE(DatabaseLock::othersWait(file)) << "the run's own wait counted for itself";
        (c.firstEndsFirst ? first : second)(false);
        EXPECT_TRUE(waitMetBy(file)) << "one wait's end ended the other's";
        (c.firstEndsFirst ? second : first)(false);
        EXPECT_FALSE(waitMetBy(file)) << "the wait outlived both";
        DatabaseLock::release();
    }
}

// From the question on until the reset has put the copy in the file's place,
// another start meets the file's claim: none opens the file a reset replaces.
TEST_F(BackupLock, TheClaimIsHeldFromTheQuestionUntilTheResetIsDone) {
    crashedRun();
    struct AtTheQuestion : controls::RecordingResponder {
        bool claimed = false;
        QVariant respond(const controls::DialogRequest& request) override {
            if (request.kind == controls::DialogKind::Question) claimed = claimMetBy(dbFile());
            return RecordingResponder::respond(request);
        }
    } atQuestion;
    controls::ScopedResponder answering(&atQuestion);
    atQuestion.queueAnswer(1); // "Zurücksetzen"
    const auto placement = resetPlacement();
    bool claimedAtPlacement = false;
    resetPlacement() = [&](const QString& from, const QString& to, QString* why) {
        claimedAtPlacement = claimMetBy(to);
        return placement(from, to, why);
    };
    Login();
    resetPlacement() = placement;
    ASSERT_EQ(atQuestion.shown.size(), 1u) << atQuestion.texts().join('\n').toStdString();
    EXPECT_TRUE(atQuestion.claimed) << "another start could open the file while the question stands";
    EXPECT_TRUE(claimedAtPlacement) << "another start could open the file the reset replaces";
    EXPECT_EQ(one(dbFile(), "select notes from kostenstelle where kostenstelle_id = 1"), "at start");
    EXPECT_FALSE(QFile::exists(copyFile()));
    EXPECT_FALSE(claimMetBy(dbFile())) << "the claim outlived the start";
}

// Another program holds the file at an orderly end, so that the end cannot
// check it: the copy of the session's start stays, noted, and the next start
// says why it is there when it offers it.
TEST_F(BackupLock, ACopyTheEndCouldNotCheckIsKeptAndTheNextStartSaysSo) {
    const struct {
        const char* holds;
        bool exclusive;
    } cases[] = {
        {"locked", true},
        {"in the middle of a write", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds);
        TearDown();
        SetUp();
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
        markFile(dbFile(), "at start");
        Login();
        ASSERT_EQ(App.connected, 0);
        controls::waitForAllJobs();
        ASSERT_TRUE(App.SQLEXE(
            0,
            QStringLiteral(
                "update kostenstelle set notes = 'saved in the session' where kostenstelle_id = 1"),
            1));
        {
            auto other = testenv::sqliteAt(dbFile(), false);
            trvdb::TransactionGuard g(*other);
            if (c.exclusive) {
                ASSERT_TRUE(g.execute("PRAGMA locking_mode = EXCLUSIVE"));
            }
            ASSERT_TRUE(g.execute("update kostenstelle set notes = 'other' where kostenstelle_id = 1"));
            if (c.exclusive) {
                ASSERT_TRUE(g.commit()); // the exclusive lock stays after the commit
            }
            responder.shown.clear();
            CloseDB();
            EXPECT_TRUE(responder.shown.empty()) << responder.texts().join('\n').toStdString();
            EXPECT_TRUE(QFile::exists(copyFile())) << "the way back stays while nothing vouches for the file";
            if (!c.exclusive) g.rollback();
        }
        EXPECT_EQ(one(copyFile(), "select notes from kostenstelle where kostenstelle_id = 1"), "at start");
        // The next start, by then alone on the file.
        if (Window1::exists()) delete Window1::get();
        DatabaseLock::release();
        singleUserStart();
        responder.queueAnswer(2); // "Aktuelle Datei behalten"
        Login();
        ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
        const auto& box = responder.shown[0];
        EXPECT_EQ(box.text, QString::fromUtf8(
                                "Die Datenbankdatei konnte beim letzten Beenden nicht geprüft werden, weil "
                                "ein anderes Programm sie hielt oder sie nicht lesbar war; die Sicherung vom "
                                "Start jener Nutzung wurde darum aufbewahrt. Wenn Sie auf Zurücksetzen "
                                "klicken, müssen Sie das Programm neu starten. "));
        EXPECT_EQ(box.buttons,
                  QStringList({"Beenden", QString::fromUtf8("Zurücksetzen"), "Aktuelle Datei behalten"}));
        EXPECT_TRUE(box.explanation.contains(QString::fromUtf8("wie sie beim Start der letzten Nutzung war")))
            << box.explanation.toStdString();
        ASSERT_EQ(App.connected, 0);
        EXPECT_EQ(App.SQLSELEKT("select notes from kostenstelle where kostenstelle_id = 1", 0).text(1),
                  c.exclusive ? "other" : "saved in the session");
        controls::waitForAllJobs();
        CloseDB();
        EXPECT_FALSE(QFile::exists(copyFile()));
        EXPECT_FALSE(QFile::exists(inPrefs(QLatin1String(paths::CopyKeptFileName))));
    }
}

// The file moved away (or deleted) while the program works on it: the
// orderly end cannot check it, so the copy of the start stays the way back,
// and the next start asks about it with the file named missing instead of
// making a new, empty database over the question.
TEST_F(BackupLock, AFileGoneWhileInUseKeepsTheCopyOfItsStart) {
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
    markFile(dbFile(), "at start");
    Login();
    ASSERT_EQ(App.connected, 0);
    controls::waitForAllJobs();
    const QString moved = testenv::freshDir("moved-away") + "/tarvelo30.rsd";
    ASSERT_TRUE(QFile::rename(dbFile(), moved));
    CloseDB();
    EXPECT_TRUE(QFile::exists(copyFile())) << "the way back stays while nothing vouches for the file";
    EXPECT_FALSE(QFile::exists(dbFile()));

    if (Window1::exists()) delete Window1::get();
    restartAnsweringReset();
    ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
    const auto& box = responder.shown[0];
    EXPECT_EQ(box.buttons, QStringList({"Beenden", QString::fromUtf8("Zurücksetzen")}));
    EXPECT_TRUE(box.explanation.contains(QString::fromUtf8("Die aktuelle Datenbankdatei fehlt.")))
        << box.explanation.toStdString();
    EXPECT_EQ(one(dbFile(), "select notes from kostenstelle where kostenstelle_id = 1"), "at start");
    EXPECT_FALSE(QFile::exists(copyFile()));
}

// Another program holds the sound file locked while it is checked: the check
// could not run, and no road calls that damage or advises replacing the file.
TEST_F(BackupLock, ACheckThatCouldNotRunIsToldAsALockNeverAsDamage) {
    const auto lockedByAnother = [] {
        auto other = testenv::sqliteAt(dbFile(), false);
        trvdb::TransactionGuard g(*other);
        EXPECT_TRUE(g.execute("PRAGMA locking_mode = EXCLUSIVE"));
        EXPECT_TRUE(g.execute("update kostenstelle set notes = 'other' where kostenstelle_id = 1"));
        EXPECT_TRUE(g.commit()); // the exclusive lock stays after the commit
        return other;
    };
    {
        SCOPED_TRACE("the start, the file opened and then locked");
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
        auto mine = testenv::sqliteAt(dbFile(), false);
        auto other = lockedByAnother();
        EXPECT_FALSE(singleuser::soundOrReport(*mine, 0));
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_TRUE(
            responder.shown[0].text.contains(QString::fromUtf8("von einem anderen Programm gesperrt")))
            << responder.shown[0].text.toStdString();
        EXPECT_FALSE(responder.shown[0].text.contains(QString::fromUtf8("beschädigt")));
        EXPECT_FALSE(responder.shown[0].text.contains(QString::fromUtf8("Sicherung")));
        EXPECT_FALSE(QFile::exists(copyFile()));
    }
    {
        SCOPED_TRACE("the end");
        auto other = lockedByAnother();
        EXPECT_NE(singleuser::noteCheckedEnd(0), singleuser::EndCheck::Damaged);
    }
    {
        SCOPED_TRACE("the crash road");
        TearDown();
        SetUp();
        responder.shown.clear();
        crashedRun();
        auto other = lockedByAnother();
        responder.queueAnswer(0); // "Beenden"
        Login();
        ASSERT_EQ(responder.shown.size(), 1u);
        const auto& box = responder.shown[0];
        EXPECT_FALSE(box.explanation.contains(QString::fromUtf8("ist beschädigt")))
            << box.explanation.toStdString();
        EXPECT_TRUE(box.explanation.contains(QString::fromUtf8("ein anderes Programm hält sie gesperrt")))
            << box.explanation.toStdString();
        EXPECT_TRUE(QFile::exists(copyFile()));
    }
}

// A second preferences folder whose file is a symbolic link to the first's:
// the copy a killed run left beside the real file is asked about, the reset
// puts the copy in the real file's place, and a run through the link keeps
// its copy and its record there, where every road to the file finds them.
TEST_F(BackupLock, EveryRoadToTheFileFindsItsCopyBesideTheRealFile) {
    const QString real = testenv::freshDir("home-a") + "/tarvelo30.rsd";
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, real));
    markFile(real, "at start");
    giveIdentity(real);
    ASSERT_TRUE(QFile::copy(real, real + ".000")); // the run in the first folder was killed
    markFile(real, "saved later");
    ASSERT_TRUE(QFile::link(real, dbFile()));
    const QString notes = "select notes from kostenstelle where kostenstelle_id = 1";
    responder.queueAnswer(1); // "Zurücksetzen"
    Login();
    ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
    EXPECT_TRUE(responder.shown[0].explanation.contains(
        QString::fromUtf8("wie sie beim Start der letzten Nutzung war")))
        << responder.shown[0].explanation.toStdString();
    EXPECT_TRUE(QFileInfo(dbFile()).isSymLink());
    EXPECT_EQ(one(real, notes), "at start");
    EXPECT_FALSE(QFile::exists(real + ".000"));
    DatabaseLock::release();
    singleUserStart();
    responder.shown.clear();
    Login();
    EXPECT_TRUE(responder.shown.empty()) << responder.texts().join('\n').toStdString();
    ASSERT_EQ(App.connected, 0);
    EXPECT_TRUE(QFile::exists(real + ".000"));
    EXPECT_FALSE(QFile::exists(copyFile()));
    EXPECT_TRUE(QFile::exists(real + ".Tarvelo.lock"));
    controls::waitForAllJobs();
    CloseDB();
    EXPECT_FALSE(QFile::exists(real + ".000"));
    EXPECT_TRUE(QFile::exists(real + ".checked"));
    EXPECT_TRUE(QFileInfo(dbFile()).isSymLink());
}

// A start after an orderly end need not read the whole file, but a file
// that anything wrote or replaced since is checked whole, and a damaged one
// is refused before anything is written.
TEST_F(BackupLock, FileChangedAfterAnOrderlyEndIsCheckedAgain) {
    const auto zeroAPage = [] {
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(3 * 4096);
        f.write(QByteArray(4096, '\0'));
    };
    const struct {
        const char* change;
        std::function<void()> damage;
        bool whileTheSessionRuns = false;
    } cases[] = {
        {"a page zeroed while the session runs", zeroAPage, true},
        {"a page overwritten in place",
         [] {
             QFile f(dbFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(3 * 4096);
             f.write(QByteArray(4096, '\x5a'));
         }},
        {"another file put in its place",
         [] {
             const QString other = testenv::freshDir("other") + "/tarvelo30.rsd";
             ASSERT_TRUE(QFile::copy(dbFile(), other));
             {
                 QFile f(other);
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 f.seek(3 * 4096);
                 f.write(QByteArray(4096, '\x5a'));
             }
             ASSERT_TRUE(QFile::remove(dbFile()));
             ASSERT_TRUE(QFile::rename(other, dbFile()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TearDown();
        SetUp();
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
        Login();
        ASSERT_EQ(App.connected, 0);
        controls::waitForAllJobs();
        if (c.whileTheSessionRuns) {
            // Another program's write while this one runs: the orderly end
            // vouches for nothing it did not find sound.
            QThread::msleep(50);
            c.damage();
        }
        responder.shown.clear();
        CloseDB();
        ASSERT_EQ(QFile::exists(inPrefs(QLatin1String(paths::SoundRecordFileName))), !c.whileTheSessionRuns);
        if (c.whileTheSessionRuns) {
            // The end finds the damage, says so and keeps the copy of the
            // session's start; the next start asks about it.
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_TRUE(responder.shown[0].text.contains(QString::fromUtf8("ist beim Beenden beschädigt")))
                << responder.shown[0].text.toStdString();
            EXPECT_TRUE(QFile::exists(copyFile()));
            App.connected = -1;
            responder.shown.clear();
            responder.queueAnswer(0); // "Beenden"
            Login();
            ASSERT_FALSE(responder.shown.empty());
            EXPECT_TRUE(responder.shown[0].text.startsWith(
                QString::fromUtf8("Die Datenbankdatei war beim letzten Beenden beschädigt.")))
                << responder.shown[0].text.toStdString();
            EXPECT_EQ(responder.shown[0].buttons,
                      QStringList({"Beenden", QString::fromUtf8("Zurücksetzen")}));
            continue;
        }
        ASSERT_FALSE(QFile::exists(copyFile()));
        if (!c.whileTheSessionRuns) {
            // Another program's write a moment after the end, on a later
            // tick of the file system's clock.
            QThread::msleep(50);
            c.damage();
        }
        const QByteArray before = bytes(dbFile());
        if (Window1::exists()) delete Window1::get();
        singleUserStart();
        responder.shown.clear();
        Login();
        EXPECT_NE(App.connected, 0);
        ASSERT_FALSE(responder.shown.empty());
        EXPECT_TRUE(responder.shown[0].text.contains(
            QString::fromUtf8("ist beschädigt; Tarvelo arbeitet nicht mit ihr")))
            << responder.shown[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(copyFile()));
        EXPECT_EQ(bytes(dbFile()), before);
        // The refused file vouches for nothing at the next start either.
        EXPECT_FALSE(QFile::exists(inPrefs(QLatin1String(paths::SoundRecordFileName))));
    }
}

// A damaged, locked, read-only or missing file: a message that names the file
// and what to do, the back-end's words in the log, and nothing opened.
TEST_F(BackupLock, BadDatabaseFilesAreReportedAndNotOpened) {
    std::unique_ptr<QFile> claimHolder;
    const struct {
        const char* problem;
        std::function<void(BackupLock&)> prepare;
        const char* german;
        const char* english;
        const char* logged;
    } cases[] = {
        {"missing template", [](BackupLock& t) { QFile::remove(t.program + "/tarvelo30.rsd"); },
         "fehlt, und die leere Datenbank", "is missing, and the empty database", ""},
        {"damaged page",
         [](BackupLock&) {
             ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
             QFile f(dbFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(3 * 4096);
             f.write(QByteArray(4096, '\x5a'));
         },
         "ist beschädigt; Tarvelo arbeitet nicht mit ihr", "is damaged; Tarvelo does not work on it",
         "malformed"},
        {"read-only file",
         [](BackupLock&) {
             ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
             QFile(dbFile()).setPermissions(QFileDevice::ReadOwner);
         },
         "ist schreibgeschützt", "is read-only", ""},
        // The lock file beside the database is the first thing that cannot be made.
        {"read-only folder",
         [](BackupLock&) {
             ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
             logLine(QStringLiteral("before")); // the log file exists and stays writable
             QFile(paths::preferencesFolder()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         "der Ordner ist schreibgeschützt", "the folder is read-only", ""},
        {"newer schema level",
         [](BackupLock&) {
             ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
             auto c = testenv::sqliteAt(dbFile(), false);
             trvdb::TransactionGuard g(*c);
             ASSERT_TRUE(g.execute("update trv_version set benennung1 = '400' where id = 3"));
             ASSERT_TRUE(g.execute("update trv_version set benennung1 = ? where id = 2",
                                   {App.sprachversion == 0 ? "Deutsch" : "English"}));
             ASSERT_TRUE(g.commit());
         },
         "„400“, den erst eine neuere Tarvelo-Version kennt",
         "\"400\", which only a newer version of Tarvelo", "unknown schema level"},
        {"empty file",
         [](BackupLock&) {
             QFile f(dbFile());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "ist leer", "is empty", ""},
        {"foreign file",
         [](BackupLock&) {
             QFile f(dbFile());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("Inventar 2024;Messschieber;Dreherei\n").repeated(200));
         },
         "ist keine Tarvelo-Datenbank", "is no Tarvelo database", "not a database"},
        {"database of another program",
         [](BackupLock&) {
             auto c = testenv::sqliteAt(dbFile(), true);
             ASSERT_TRUE(trvdb::executeAlone(*c, "create table kunden (id integer, name varchar)"));
         },
         "enthält keine Tarvelo-Datenbank", "holds no Tarvelo database", ""},
        {"file with two names",
         [](BackupLock&) {
             ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
             const QString other = testenv::freshDir("second-name") + "/tarvelo30.rsd";
             ASSERT_EQ(::link(QFile::encodeName(dbFile()).constData(), QFile::encodeName(other).constData()),
                       0);
         },
         "hat mehr als einen Namen", "has more than one name", "names (hard links)"},
        // Another program's start holds the file's claim while its question stands.
        {"claimed by another start",
         [&claimHolder](BackupLock&) {
             ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
             claimHolder.reset(new QFile(dbFile()));
             ASSERT_TRUE(claimHolder->open(QIODevice::ReadWrite));
             struct flock claim {};
             claim.l_type = F_WRLCK;
             claim.l_whence = SEEK_SET;
             claim.l_start = off_t(1) << 41;
             claim.l_len = 1;
             ASSERT_EQ(::fcntl(claimHolder->handle(), F_OFD_SETLK, &claim), 0);
         },
         "wird gerade von einem anderen Programm geöffnet", "is being opened by another program",
         "claimed by another program's start"},
    };
    for (const auto& c : cases) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(c.problem) + (language ? " en" : " de"));
            TearDown();
            SetUp();
            App.sprachversion = language;
            c.prepare(*this);
            const QByteArray before = bytes(dbFile());
            responder.shown.clear();
            {
                AsOwner owner;
                ASSERT_TRUE(owner.effective());
                Login();
            }
            QFile(paths::preferencesFolder())
                .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            EXPECT_NE(App.connected, 0); // refused before the open, or by it
            // One box that said why and what to do, and the program ends:
            // no window is left without a database.
            ASSERT_EQ(responder.shown.size(), 1u) << responder.texts().join('\n').toStdString();
            EXPECT_TRUE(App.quitRequested);
            const QString text = responder.shown[0].text;
            EXPECT_TRUE(text.contains(QString::fromUtf8(language ? c.english : c.german)))
                << text.toStdString();
            EXPECT_TRUE(text.contains(dbFile())) << text.toStdString();
            QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
            box.show(); // laid out as the user sees it
            QCoreApplication::processEvents();
            ctltest::saveShot(box.grab(), QStringLiteral("bad-file-%1-%2.png")
                                              .arg(QString::fromLatin1(c.problem).replace(' ', '-'))
                                              .arg(language));
            // The log names the file, with the back-end's words where it had some.
            EXPECT_TRUE(logTail().contains(dbFile().toUtf8())) << logTail().toStdString();
            EXPECT_TRUE(logTail().contains(c.logged)) << logTail().toStdString();
            EXPECT_FALSE(QFile::exists(copyFile()));
            // Nothing was changed in the file.
            EXPECT_EQ(bytes(dbFile()), before);
            QFile(dbFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            claimHolder.reset();
        }
    }
}

TEST_F(BackupLock, AFileLockedByAnotherProgramIsNamed) {
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, dbFile()));
    auto other = testenv::sqliteAt(dbFile(), false);
    trvdb::TransactionGuard g(*other);
    ASSERT_TRUE(g.execute("PRAGMA locking_mode = EXCLUSIVE"));
    ASSERT_TRUE(g.execute("update kostenstelle set notes = 'x' where kostenstelle_id = 1"));
    ASSERT_TRUE(g.commit()); // the exclusive lock stays after the commit
    Login();
    EXPECT_EQ(App.connected, 1);
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_TRUE(
        responder.shown[0].text.contains(QString::fromUtf8("ist von einem anderen Programm gesperrt")))
        << responder.shown[0].text.toStdString();
    EXPECT_TRUE(logTail().contains("database is locked")) << logTail().toStdString();
}

} // namespace

// The file's name leads into another folder, and that folder is read-only:
// the box names it, not the preferences folder the name lies in, with the
// advice that fits: rights for a folder, another place for a read-only mount.
TEST_F(BackupLock, ALinkIntoAReadOnlyFolderNamesThatFolder) {
    const std::function<bool(const QString&)> systemMounts = singleuser::readOnlyMount();
    const struct {
        const char* folder;
        bool mounted;
        const char* words;
    } cases[] = {
        {"without write permission", false,
         "Tarvelo kann im Ordner %1 der Datenbankdatei %2 nicht schreiben; der Ordner ist schreibgeschützt. "
         "Tarvelo braucht Schreibrechte auf die Datei und ihren Ordner; geben Sie sie Ihrem Benutzer und "
         "starten Sie Tarvelo erneut."},
        // A test cannot mount: the system's answer is stood in for, the folder really read-only.
        {"on a read-only mount", true,
         "Tarvelo kann im Ordner %1 der Datenbankdatei %2 nicht schreiben; der Ordner liegt auf einem "
         "Datenträger, der nur zum Lesen eingebunden ist, so dass auch Rechte für Ihren Benutzer daran "
         "nichts ändern. Lassen Sie den Datenträger zum Schreiben einbinden oder legen Sie die "
         "Datenbankdatei an einen Ort, an dem geschrieben werden kann, und starten Sie Tarvelo erneut."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TearDown();
        SetUp();
        responder.shown.clear();
        const QString linked = testenv::freshDir("linked");
        const QString real = QDir(linked).filePath(QStringLiteral("tarvelo30.rsd"));
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, real));
        ASSERT_TRUE(QFile::link(real, dbFile()));
        logLine(QStringLiteral("before")); // the log file exists and stays writable
        // On a read-only mount the file is read-only with its folder.
        if (c.mounted) {
            ASSERT_TRUE(QFile(real).setPermissions(QFileDevice::ReadOwner));
            const QString mounted = QFileInfo(linked).canonicalFilePath();
            singleuser::readOnlyMount() = [mounted](const QString& folder) { return folder == mounted; };
        }
        ASSERT_TRUE(QFile(linked).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray before = bytes(real);
        {
            AsOwner owner;
            ASSERT_TRUE(owner.effective());
            Login();
        }
        singleuser::readOnlyMount() = systemMounts;
        QFile(linked).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        EXPECT_NE(App.connected, 0);
        EXPECT_EQ(responder.texts(), QStringList{QString::fromUtf8(c.words).arg(
                                         QFileInfo(linked).canonicalFilePath(), dbFile())});
        EXPECT_TRUE(App.quitRequested);
        EXPECT_EQ(bytes(real), before);
        QFile::remove(dbFile());
    }
}

// The system's own answer: a folder this test may write lies on no read-only mount.
TEST(ReadOnlyMount, TheSystemsAnswerForAWritableFolderIsNo) {
    EXPECT_FALSE(singleuser::readOnlyMount()(testenv::freshDir("writable")));
}

// The crash question's counts: one of a kind in the singular, in both
// languages; a count that cannot be read, as many.
TEST(CrashQuestionWords, OneOfAKindIsToldInTheSingular) {
    const struct {
        qint64 gauges, transactions;
        std::optional<qint64> masterData;
        const char* german;
        const char* english;
    } cases[] = {
        {1, 1, 1, "1 Prüfmittel, 1 Vorgang und 1 Stammdatensatz",
         "1 gauge, 1 transaction and 1 master data record"},
        {304, 2, 29, "304 Prüfmittel, 2 Vorgänge und 29 Stammdatensätze",
         "304 gauges, 2 transactions and 29 master data records"},
        {0, 0, 0, "0 Prüfmittel, 0 Vorgänge und 0 Stammdatensätze",
         "0 gauges, 0 transactions and 0 master data records"},
        {-1, 1, -1, "? Prüfmittel, 1 Vorgang und ? Stammdatensätze",
         "? gauges, 1 transaction and ? master data records"},
        {1, 100, std::nullopt, "1 Prüfmittel und 100 Vorgänge", "1 gauge and 100 transactions"},
        {504, 1, std::nullopt, "504 Prüfmittel und 1 Vorgang", "504 gauges and 1 transaction"},
    };
    const int before = App.sprachversion;
    for (const auto& c : cases)
        for (int language : {0, 1}) {
            App.sprachversion = language;
            EXPECT_EQ(singleuser::countedKinds(c.gauges, c.transactions, c.masterData),
                      QString::fromUtf8(language == 0 ? c.german : c.english));
        }
    App.sprachversion = before;
}
