/*
 * Checks that failures reach the user in the program's own German or English words. It covers file
 * error codes, a real write cut short, look-ups that the database refuses or that have no
 * connection, and a staging refused by a trigger. The language is shared state,
 * core().sprachversion or App.sprachversion, with 0 for German and 1 for English, and is put back
 * to 0 for later tests. The database tests read the boxes from a recording responder; the staging
 * test goes the whole way through the main window's menu and its background jobs.
 */
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/status/StatusWindows.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using trvdb::BackendKind;
using vendrix::App;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Each known cause as the system reports it through Qt (the code's text,
// alone or after Qt's own words), and what the user reads instead.
TEST(VendrixMessages, FileErrorsInOurWordsInBothLanguages) {
    struct Case {
        int code;
        QFileDevice::FileError kind;
        const char* prefix; // Qt's words before the system's, as a copy gives them
        const char *de, *en;
    };
    // Where there is a code, its text decides the cause: EACCES gives the same sentence with
    // OpenError and with CopyError. With code 0 only the kind can tell: WriteError means a write
    // that stopped early, UnspecifiedError an unknown cause.
    const Case cases[] = {
        {EACCES, QFileDevice::OpenError, "", "keine Berechtigung für die Datei oder ihren Ordner",
         "no permission for the file or its folder"},
        {EPERM, QFileDevice::WriteError, "", "keine Berechtigung für die Datei oder ihren Ordner",
         "no permission for the file or its folder"},
        {ENOSPC, QFileDevice::ResourceError, "", "kein Platz mehr auf dem Datenträger",
         "no space left on the disk"},
        {EDQUOT, QFileDevice::WriteError, "", "kein Platz mehr auf dem Datenträger",
         "no space left on the disk"},
        {ENOENT, QFileDevice::OpenError, "", "die Datei oder ihr Ordner ist nicht vorhanden",
         "the file or its folder does not exist"},
        {ENOTDIR, QFileDevice::OpenError, "", "die Datei oder ihr Ordner ist nicht vorhanden",
         "the file or its folder does not exist"},
        {EROFS, QFileDevice::OpenError, "", "der Datenträger ist schreibgeschützt", "the disk is read-only"},
        {EISDIR, QFileDevice::OpenError, "", "der Name ist der eines Ordners, nicht einer Datei",
         "the name is that of a folder, not of a file"},
        {ENAMETOOLONG, QFileDevice::OpenError, "", "der Dateiname ist zu lang", "the file name is too long"},
        {EMFILE, QFileDevice::ResourceError, "", "es sind zu viele Dateien geöffnet",
         "too many files are open"},
        {EFBIG, QFileDevice::WriteError, "", "die Datei ist zu groß für den Datenträger",
         "the file is too large for the disk"},
        {EIO, QFileDevice::ReadError, "", "der Datenträger meldet einen Lese- oder Schreibfehler",
         "the disk reports a read or write error"},
        {ETXTBSY, QFileDevice::OpenError, "", "die Datei wird von einem anderen Programm benutzt",
         "the file is in use by another program"},
        {EACCES, QFileDevice::CopyError, "Cannot open for output: ",
         "keine Berechtigung für die Datei oder ihren Ordner", "no permission for the file or its folder"},
        {0, QFileDevice::WriteError, "Unknown error",
         "das Schreiben brach vor dem Ende ab; vielleicht ist der Datenträger voll",
         "writing stopped before the end; the disk may be full"},
        {0, QFileDevice::UnspecifiedError, "something odd",
         "die Ursache ist unbekannt (Einzelheiten im Protokoll)",
         "the cause is not known (details in the log)"},
    };
    for (const Case& c : cases) {
        // Takes the text from the running system instead of spelling it out. For the copy case
        // this gives Qt's prefix followed by the system's text for EACCES; with code 0 nothing is
        // added, so the prefix stands alone.
        const QString system = QString::fromLatin1(c.prefix) + (c.code ? qt_error_string(c.code) : QString());
        SCOPED_TRACE(system.toStdString());
        const fileerrors::Cause cause = fileerrors::causeOf(c.kind, system);
        EXPECT_EQ(fileerrors::words(cause, 0), u(c.de));
        EXPECT_EQ(fileerrors::words(cause, 1), u(c.en));
        // words() is given the language, while reason() takes it from here. German comes last in
        // each round, so the folder check after the loop also reads German.
        core().sprachversion = 1;
        EXPECT_EQ(fileerrors::reason(c.kind, system, "/tmp/x"), u(c.en)) << "the program's language";
        core().sprachversion = 0;
        EXPECT_EQ(fileerrors::reason(c.kind, system, "/tmp/x"), u(c.de));
    }
    // Qt's own words for a folder opened as a file.
    QFile folder(QDir::tempPath());
    EXPECT_FALSE(folder.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileerrors::reason(folder), u("der Name ist der eines Ordners, nicht einer Datei"));
}

// A real write that stops short (the file may not grow past a few bytes, as
// on a full disk): the device's error reads in our words, not the system's.
TEST(VendrixMessages, AFailedWriteOfARealFileIsToldInOurWords) {
    const QString dir = testenv::freshDir("fileerrors");
    // Passing the size limit raises this signal, which by default ends the process. Ignored, the
    // write fails and returns to the caller.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    QSaveFile f(QDir(dir).filePath("gross.txt"));
    const bool opened = f.open(QIODevice::WriteOnly);
    // write() may put all 4096 bytes into Qt's buffer and report success. flush() hands them to
    // the system, where the limit of 16 bytes stops them, so both calls are needed to see the
    // failure.
    const bool wrote = opened && f.write(QByteArray(4096, 'x')) == 4096 && f.flush();
    // Read before cancelWriting(), while the device still holds the error of the failed write.
    const QString why = fileerrors::reason(f);
    f.cancelWriting();
    // The limit holds for the whole process, so it is restored before the first ASSERT: a failing
    // one returns at once and would leave every later file cut at 16 bytes.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(why, u("das Schreiben brach vor dem Ende ab; vielleicht ist der Datenträger voll"));
    // A folder that is not there.
    QSaveFile none(QDir(dir).filePath("fehlt/x.txt"));
    EXPECT_FALSE(none.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileerrors::reason(none), u("die Datei oder ihr Ordner ist nicht vorhanden"));
}

class VendrixLookupMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        ASSERT_EQ(db->connect(), 0);
        responder.shown.clear();
    }
    void TearDown() override {
        // The last case leaves English set. TearDown also runs after a failed assertion, so the
        // next test starts in German either way.
        App.sprachversion = 0;
        db.reset();
    }
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

// A failed look-up names what was looked for and what failed, in both languages.
TEST_F(VendrixLookupMessages, AFailedLookUpSaysWhatAndWhy) {
    struct Case {
        int language;
        bool connected;
        // The boxes in the order of the calls below: ReadBenennung, ReadIntervall,
        // ReadKatalogname.
        QStringList says;
    };
    const Case cases[] = {
        {0,
         true,
         {u("Der Prüfmitteltyp „Lehrring“ konnte nicht nachgeschlagen werden: die Datenbank hat die Abfrage "
            "abgelehnt."),
          u("Das Prüfintervall des Prüfmitteltyps „Lehrring“ konnte nicht nachgeschlagen werden: die "
            "Datenbank "
            "hat die Abfrage abgelehnt."),
          u("Der externe Prüfkatalog „Lehrring“ konnte nicht nachgeschlagen werden: die Datenbank hat die "
            "Abfrage abgelehnt.")}},
        {1,
         true,
         {u("The gauge type “Lehrring” could not be looked up: the database refused the query."),
          u("The test interval of the gauge type “Lehrring” could not be looked up: the database refused the "
            "query."),
          u("The external test catalogue “Lehrring” could not be looked up: the database refused the "
            "query.")}},
        {0,
         false,
         {u("Der Prüfmitteltyp „Lehrring“ konnte nicht nachgeschlagen werden: es besteht keine Verbindung "
            "zur "
            "Datenbank."),
          u("Das Prüfintervall des Prüfmitteltyps „Lehrring“ konnte nicht nachgeschlagen werden: es besteht "
            "keine Verbindung zur Datenbank."),
          u("Der externe Prüfkatalog „Lehrring“ konnte nicht nachgeschlagen werden: es besteht keine "
            "Verbindung zur Datenbank.")}},
        {1,
         false,
         {u("The gauge type “Lehrring” could not be looked up: there is no connection to the database."),
          u("The test interval of the gauge type “Lehrring” could not be looked up: there is no connection "
            "to "
            "the database."),
          u("The external test catalogue “Lehrring” could not be looked up: there is no connection to the "
            "database.")}},
    };
    // Without their tables the queries fail while the connection stands. The tables stay away for
    // all four cases, so in the unconnected ones the missing connection has to be the cause that
    // is told.
    db->exec("drop table artikelart");
    db->exec("drop table pruefkatalog");
    for (const Case& c : cases) {
        responder.shown.clear();
        App.sprachversion = c.language;
        const int kind = App.netdb;
        // With this kind the look-ups report that there is no connection, although db itself stays
        // connected. The real kind is put back right after the calls, before the next case saves
        // it again.
        if (!c.connected) App.netdb = 4;
        // Each look-up returns 0 for either failure, so only the box tells a refused query from a
        // missing connection.
        EXPECT_EQ(vendrix::ReadBenennung("Lehrring"), 0);
        EXPECT_EQ(vendrix::ReadIntervall("Lehrring"), 0);
        EXPECT_EQ(vendrix::ReadKatalogname("Lehrring"), 0);
        App.netdb = kind;
        EXPECT_EQ(vtest::texts(responder), c.says);
    }
}

// A staging the database refuses, for each lab format's load from the menu:
// one box says the file was not read and the rows read before stand, with
// the cause in the program's words on the next line; the rows stand.
class VendrixRefusedStaging : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(GetParam());
        // Both files must be written before Fenster1::get(), because the window connects with what
        // they say when it opens.
        ASSERT_TRUE(vtest::writeBothPreferences(static_cast<int>(GetParam()), QStringLiteral("K-100"),
                                                QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
        w = vendrix::Fenster1::get();
        vtest::flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        responder.shown.clear();
    }
    void TearDown() override {
        App.sprachversion = 0;
        // A job still running could use the windows and the database, so the jobs end before
        // either goes.
        controls::waitForAllJobs();
        // get() opens the window when there is none, hence the question first.
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        vtest::flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }
    // Puts a transfer file into the fixture's temporary folder. The QFile closes on return, so the
    // bytes are on disk before a load reads them.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The menu's road: the format's item, the file chosen, the load to its end.
    void open(QAction* vendrix::Menu::*item, const QString& path) {
        // Emitted by hand, as no menu is really opened; what hangs on the signal has then run
        // before the item is asked whether it is enabled.
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE((w->menu->*item)->isEnabled());
        // Queued before the trigger, since the file dialog asks for its answer while the item's
        // action runs.
        responder.queueAnswer(path);
        (w->menu->*item)->trigger();
        // The load runs as a job, and its boxes and rows are complete only after this wait. A
        // failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(controls::waitForAllJobs());
        vtest::flush();
        if (vendrix::DialogStatus::isOpen())
            QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
        vtest::flush();
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    QTemporaryDir dir;
    // Not owned by the fixture: it comes from Fenster1::get() in SetUp and is closed in TearDown.
    vendrix::Fenster1* w = nullptr;
};

TEST_P(VendrixRefusedStaging, TheBoxSaysTheFileWasNotReadAndTheRowsBeforeStand) {
    // A good load first, while nothing refuses it, gives the rows and the list that the refused
    // loads must leave alone.
    open(&vendrix::Menu::OpenDecabaseDAT, vtest::decabaseFixture("three.dat"));
    const QStringList before = vtest::stagedRows(*db);
    // With no rows to begin with, the later comparison would pass even if a refused load had
    // emptied the table.
    ASSERT_FALSE(before.isEmpty()) << vtest::texts(responder).join('|').toStdString();
    const int listed = w->ListBox1->listCount();
    ASSERT_EQ(listed, 3);
    // Made after the good load, which it would refuse too. It stops inserts only, so a load that
    // clears the old rows first must bring them back for the test to pass. The server and SQLite
    // each need their own way of raising the error.
    db->exec(db->server()
                 ? QStringLiteral("create trigger kein_dc before insert on vendrixdaten for each row "
                                  "signal sqlstate '45000' set message_text = 'kein DC'")
                 : QStringLiteral("create trigger kein_dc before insert on vendrixdaten "
                                  "begin select raise(abort, 'kein DC'); end"));
    // The three files have to be readable in their formats, otherwise the box would tell of the
    // file and not of the database's rule. This one carries the customer number K-100, which SetUp
    // also writes to the preferences.
    const QString trvxml = write(
        "good.trvxml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><HEAD><VERSION>1000</VERSION><ORDERNO>A-9</ORDERNO>"
        "<CUSTOMERNO>K-100</CUSTOMERNO><DATE>2026-11-30</DATE></HEAD><BODY><GAGE><GAGEDATA><GAGEID>1</GAGEID>"
        "<IDENTNO>MS-001</IDENTNO><GAGETYPE>2</GAGETYPE><INSPCATALOG>Kat</INSPCATALOG>"
        "<CERTIFICATEID>NA</CERTIFICATEID><INSPECTOR>NA</INSPECTOR><RESULT>2</RESULT><REMARKS>NA</REMARKS>"
        "</GAGEDATA><INSPDATA></INSPDATA></GAGE></BODY></ROOT>");
    const QString prokal = write("prokal.pmv", vtest::prokalFile());
    const QString decabase =
        write("decabase.dat",
              vtest::decabaseFile({QStringLiteral("[STAMMDATEN (1)]"), QStringLiteral("Identnr=DC-0001"),
                                   QStringLiteral("Benennung=Lehre"), QStringLiteral("[MESSDATEN (1)]"),
                                   QStringLiteral("Datum=2026-11-30"), QStringLiteral("==")},
                                  1));
    struct Load {
        const char* format;
        // A pointer to the member, not to the action itself; open() applies it to the menu of the
        // current window.
        QAction* vendrix::Menu::*item;
        QString path;
    };
    const Load loads[] = {{"Decabase", &vendrix::Menu::OpenDecabaseDAT, decabase},
                          {"Prokal", &vendrix::Menu::OpenProkalPMV, prokal},
                          {"TRVXML", &vendrix::Menu::OpenTRVXML, trvxml}};
    // Indexed by language, 0 German and 1 English. The text names no format, so all three loads
    // must give the same box.
    const QString says[] = {
        u("Die Transferdatei wurde nicht eingelesen; die zuvor eingelesenen Daten bleiben unverändert.\n"
          "Eine Regel der Datenbank (Trigger oder Prüfbedingung) hat die Änderung abgelehnt."),
        u("The transfer file was not read; the data read before are unchanged.\n"
          "A rule of the database (a trigger or a check) refused the change.")};
    // Six loads in a row against the same trigger. Each must leave the rows as they were, or the
    // next one would start from something else than before.
    for (int language : {0, 1})
        for (const Load& load : loads) {
            App.sprachversion = language;
            responder.shown.clear();
            open(load.item, load.path);
            QStringList shown;
            for (const auto& box : responder.shown)
                if (box.kind != controls::DialogKind::OpenFile) shown << box.text;
            EXPECT_EQ(shown, QStringList{says[language]}) << load.format;
            EXPECT_EQ(vtest::stagedRows(*db), before) << load.format;
            // The list in the window must still show the three entries too, not only the table
            // behind it.
            EXPECT_EQ(w->ListBox1->listCount(), listed) << load.format;
            // A refused load must count its job down just as a finished one does.
            EXPECT_EQ(App.jobsRunning, 0) << load.format;
        }
}

VENDRIX_ON_ALL_BACKENDS(VendrixRefusedStaging);

} // namespace
