#include "vendrix/VendrixTestSupport.h"

#include "core/Core.h"
#include "core/FileErrors.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/masterdata/Lookups.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
        const QString system = QString::fromLatin1(c.prefix) + (c.code ? qt_error_string(c.code) : QString());
        SCOPED_TRACE(system.toStdString());
        const fileerrors::Cause cause = fileerrors::causeOf(c.kind, system);
        EXPECT_EQ(fileerrors::words(cause, 0), u(c.de));
        EXPECT_EQ(fileerrors::words(cause, 1), u(c.en));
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
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    QSaveFile f(QDir(dir).filePath("gross.txt"));
    const bool opened = f.open(QIODevice::WriteOnly);
    const bool wrote = opened && f.write(QByteArray(4096, 'x')) == 4096 && f.flush();
    const QString why = fileerrors::reason(f);
    f.cancelWriting();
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
    db->exec("drop table artikelart");
    db->exec("drop table pruefkatalog");
    for (const Case& c : cases) {
        responder.shown.clear();
        App.sprachversion = c.language;
        const int kind = App.netdb;
        if (!c.connected) App.netdb = 4;
        EXPECT_EQ(vendrix::ReadBenennung("Lehrring"), 0);
        EXPECT_EQ(vendrix::ReadIntervall("Lehrring"), 0);
        EXPECT_EQ(vendrix::ReadKatalogname("Lehrring"), 0);
        App.netdb = kind;
        EXPECT_EQ(vtest::texts(responder), c.says);
    }
}

} // namespace
