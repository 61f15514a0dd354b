#include "vendrix/VendrixTestSupport.h"

#include "core/Backup.h"
#include "core/CompanionTables.h"
#include "core/Indexes.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/SqliteConnection.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/trvxml/ops/ImportData.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>

using trvdb::BackendKind;
using vendrix::App;

namespace {

class VendrixConnect : public ::testing::TestWithParam<BackendKind> {
  protected:
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

// What the version rows hold and what the connect must answer, per back-end
// (file, ODBC, MySQL): its code and its box.
struct VersionCase {
    const char* name;
    const char* row1;
    const char* row2;
    const char* row3;
    int flag;
    int code[3];
    const char* text[3];
};

const VersionCase versionCases[] = {
    {"accepted", "300", "Deutsch", "390", 0, {0, 0, 0}, {nullptr, nullptr, nullptr}},
    {"level380", "300", "Deutsch", "380", 0, {5, 5, 5}, {nullptr, nullptr, nullptr}},
    {"english",
     "300",
     "English",
     "390",
     0,
     {1, 1, 4},
     {"Fehler 4: Ungültige Datenabanksprache. Bitte kontaktieren Sie den Support..",
      "Fehler 4: Ungültige Datenabanksprache. Bitte kontaktieren Sie den Support..",
      "Fehler 4: Ungültige Datenabanksprache. Bitte kontaktieren Sie den Support.."}},
    {"englishFlag", "300", "English", "390", 1, {0, 0, 0}, {nullptr, nullptr, nullptr}},
    {"germanUnderEnglish",
     "300",
     "Deutsch",
     "390",
     1,
     {1, 1, 4},
     {"Error 4: Invalid database language. Please contact the support.",
      "Error 4: Invalid database language. Please contact the support.",
      "Error 4: Invalid database language. Please contact the support."}},
    {"emptyVersion",
     "",
     "Deutsch",
     "390",
     0,
     {1, 1, 3},
     {"Fehler 3: Ungültige Datenbank Version. Bitte benutzen Sie die Aktualisierungsfunktion von "
      "TarveloWarden.",
      "Fehler 3: Ungültige Datenbank Version. Bitte benutzen Sie die Aktualisierungsfunktion von "
      "TarveloWarden.",
      "Fehler 3: Ungültige Datenbank Version. Bitte benutzen Sie die Aktualisierungsfunktion von "
      "TarveloWarden."}},
    {"versionEnglish",
     "299",
     "English",
     "390",
     1,
     {1, 1, 3},
     {"Error 3: Invalid database version. Please use the update feature of TarveloWarden.",
      "Fehler 3: Invalid database version. Please use the update feature of TarveloWarden.",
      "Error 3: Invalid database version. Please make a database update with TarveloWarden."}},
};

TEST_P(VendrixConnect, VersionRowsGiveTheirCodesAndTexts) {
    const int k = static_cast<int>(GetParam());
    for (const VersionCase& c : versionCases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        vtest::Database db(GetParam());
        db.exec("update trv_version set benennung1 = ? where id = ?", {QString::fromLatin1(c.row1), 1});
        db.exec("update trv_version set benennung1 = ? where id = ?", {QString::fromLatin1(c.row2), 2});
        db.exec("update trv_version set benennung1 = ? where id = ?", {QString::fromLatin1(c.row3), 3});
        App.sprachversion = c.flag;
        EXPECT_EQ(db.connect(), c.code[k]);
        const QStringList shown = vtest::texts(responder);
        if (c.text[k])
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.text[k])});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
}

TEST_P(VendrixConnect, MissingRowsFourAndFiveAreAddedOnceAndRatingIsRead) {
    vtest::Database db(GetParam());
    db.exec("delete from trv_version where id in (4, 5)");
    ASSERT_EQ(db.connect(), 0);
    EXPECT_EQ(App.ratingtype, 1);
    EXPECT_EQ(db.field("select count(*) from trv_version where id = 4"), "1");
    EXPECT_EQ(db.field("select benennung1 from trv_version where id = 5"), "1");
    vendrix::Event_Close();

    db.exec("update trv_version set benennung1 = '2' where id = 5");
    ASSERT_EQ(db.connect(), 0);
    EXPECT_EQ(App.ratingtype, 2);
    EXPECT_EQ(db.field("select count(*) from trv_version where id in (4, 5)"), "2");
}

// A file with Tarvelo's tables and the fixture's three gauges, its version rows gone: named
// damaged with what it holds, never advised to be removed.
QString damagedVersionRows() {
    return QString::fromUtf8(
               "Die Datenbankdatei %1 ist beschädigt: ihre Versionszeilen (Tabelle trv_version) fehlen "
               "oder sind unvollständig. Sie enthält noch 3 Prüfmittel und 0 Vorgänge. TarveloVendrix hat "
               "nichts an ihr geändert. Legen Sie eine Sicherung der Datenbankdatei an ihre Stelle, oder "
               "bewahren "
               "Sie die Datei für eine Reparatur auf; entfernen Sie sie nicht, denn mit ihr gingen die "
               "Daten in ihr verloren.")
        .arg(QDir::toNativeSeparators(vtest::prefsFile(paths::DatabaseFileName)));
}

TEST_P(VendrixConnect, NoTrvVersionAndAMissingTableFailTheConnect) {
    vtest::Database db(GetParam());
    db.exec("drop table trv_version");
    EXPECT_EQ(db.connect(), 1);
    // The file is read whole before it is opened: without its version rows it
    // is damaged, told by name with what it holds and what to do.
    const QString expected = GetParam() == BackendKind::SqliteFile
                                 ? damagedVersionRows()
                                 : QString::fromUtf8("Fehler 2: Ungültige Datenbank");
    EXPECT_EQ(vtest::texts(responder), QStringList{expected});
}

// An unexpected failure (here: row 3 is gone, so nothing can be read) fails
// the connect instead of counting as opened.
TEST_P(VendrixConnect, AnUnexpectedFailureFailsTheConnect) {
    vtest::Database db(GetParam());
    db.exec("delete from trv_version where id = 3");
    EXPECT_EQ(db.connect(), 1);
    const char* name = GetParam() == BackendKind::SqliteFile ? "ConnectToFileDB"
                       : GetParam() == BackendKind::Odbc     ? "ConnectToODBC"
                                                             : "ConnectToMySQL";
    // The file lacking a version row is damaged, refused before it is opened.
    EXPECT_EQ(
        vtest::texts(responder),
        QStringList{GetParam() == BackendKind::SqliteFile
                        ? damagedVersionRows()
                        : QStringLiteral("DEBUG %1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!")
                              .arg(QLatin1String(name))});
}

// Staged rows are an installation's own: the clean-out at start leaves another desk's.
TEST_P(VendrixConnect, StagedRowsOfThisDeskAreClearedOthersStay) {
    vtest::Database db(GetParam());
    for (const char* desk : {"desk-a", "desk-b"}) {
        db.exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, stationkey) values (?, 0, 'X', ?)",
                {desk[5] == 'a' ? 1 : 2, QString::fromLatin1(desk)});
        db.exec("insert into vendrixdatenpos (datapos_id, data_id, wert, stationkey) values (?, ?, 'w', ?)",
                {desk[5] == 'a' ? 1 : 2, desk[5] == 'a' ? 1 : 2, QString::fromLatin1(desk)});
        db.exec("insert into vendrixvorgang (data_id, notes, stationkey) values (?, 'n', ?)",
                {desk[5] == 'a' ? 1 : 2, QString::fromLatin1(desk)});
    }
    ASSERT_EQ(db.connect(), 0);
    for (const char* t : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        EXPECT_EQ(db.field(QStringLiteral("select stationkey from %1").arg(QLatin1String(t))), "desk-b") << t;
    EXPECT_EQ(vendrix::countOwnStagedRows(), 0);
}

// Staged values and results left without their staged gauge (a start cut
// off midway) are cleared at the next start too; the clean-up is one group,
// so a refused delete leaves all three tables as they were.
TEST_P(VendrixConnect, TheStagingIsClearedWholeWheneverAnyOfItsTablesHoldsRows) {
    vtest::Database db(GetParam());
    db.exec(
        "insert into vendrixdatenpos (datapos_id, data_id, wert, stationkey) values (1, 1, 'w', 'desk-a')");
    db.exec("insert into vendrixvorgang (data_id, notes, stationkey) values (1, 'n', 'desk-a')");
    ASSERT_EQ(db.connect(), 0);
    for (const char* t : {"vendrixdatenpos", "vendrixvorgang"})
        EXPECT_EQ(db.field(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), "0") << t;

    db.exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, stationkey) values (1, 0, 'X', 'desk-a')");
    db.exec(
        "insert into vendrixdatenpos (datapos_id, data_id, wert, stationkey) values (1, 1, 'w', 'desk-a')");
    db.exec("insert into vendrixvorgang (data_id, notes, stationkey) values (1, 'n', 'desk-a')");
    if (db.server())
        db.exec("create trigger keep_results before delete on vendrixvorgang for each row"
                " signal sqlstate '45000' set message_text = 'kept'");
    else
        db.exec("create trigger keep_results before delete on vendrixvorgang"
                " begin select raise(abort, 'kept'); end");
    db.connect();
    for (const char* t : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        EXPECT_EQ(db.field(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), "1") << t;
    db.exec("drop trigger keep_results");
}

// Text crosses the connection layer once: an umlaut written by the program
// reads back the same through another connection of the same kind.
TEST_P(VendrixConnect, UmlautsCrossTheConnectionOnce) {
    vtest::Database db(GetParam());
    ASSERT_EQ(db.connect(), 0);
    ASSERT_TRUE(App.SQLEXE(App.netdb,
                           "insert into vendrixdaten (data_id, pmidentnr, stationkey) values (?, ?, ?)", 1,
                           {7, QString::fromUtf8("Prüf-Ä"), App.stationkey}));
    EXPECT_EQ(db.field("select pmidentnr from vendrixdaten where data_id = 7"), QString::fromUtf8("Prüf-Ä"));
}

// An older database without the companion's tables gets them, with the
// installation key on the staging tables, and the verdict translations with
// the table made for them; its data and version rows stay.
TEST_P(VendrixConnect, AnOlderDatabaseGetsTheCompanionTables) {
    vtest::Database db(GetParam());
    db.exec("drop table befund_extern");
    db.exec("drop table vendrixvorgang");
    db.exec("drop table vendrixdaten");
    db.exec(QStringLiteral("create table vendrixdaten (data_id int, pm_id int, pmidentnr %1)")
                .arg(db.server() ? "text" : "varchar"));
    db.exec("insert into vendrixdaten (data_id, pm_id, pmidentnr) values (3, 0, 'old')");
    const QString level = db.field("select benennung1 from trv_version where id = 3");
    ASSERT_EQ(db.connect(), 0);
    EXPECT_EQ(db.field("select count(*) from befund_extern"), "7");
    EXPECT_EQ(
        db.field("select xlation from befund_extern where benennung1 = 'bedingt i.O.' and imptype_id = 1 "
                 "and vendor_id = 94"),
        "2");
    EXPECT_EQ(db.field("select count(*) from vendrixvorgang"), "0");
    // The old rows have no key: no desk's own, so they stay.
    EXPECT_EQ(db.field("select pmidentnr from vendrixdaten where stationkey is null"), "old");
    EXPECT_EQ(db.field("select benennung1 from trv_version where id = 3"), level);
    auto c = db.direct();
    EXPECT_TRUE(schema::addMissingCompanionTables(*c));
    EXPECT_EQ(schema::addMissingIndexes(*c), 0);
}

// Translations a database holds already are its own: a connect adds none and changes none.
TEST_P(VendrixConnect, ADatabasesOwnVerdictTranslationsStayAsTheyAre) {
    vtest::Database db(GetParam());
    db.exec("delete from befund_extern");
    db.exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
            "('i.O.', 1, 94, 2), ('bestanden', 1, 94, 1)");
    ASSERT_EQ(db.connect(), 0);
    auto c = db.direct();
    QStringList rows;
    for (auto cur = c->query("select benennung1, imptype_id, vendor_id, xlation from befund_extern "
                             "order by benennung1");
         !cur.isNil() && !cur.eof(); cur.moveNext())
        rows << QStringLiteral("%1|%2|%3|%4").arg(cur.text(1), cur.text(2), cur.text(3), cur.text(4));
    EXPECT_EQ(rows, (QStringList{"bestanden|1|94|1", "i.O.|1|94|2"}));
}

VENDRIX_ON_ALL_BACKENDS(VendrixConnect);

// The backup copy in the preferences folder: Tarvelo's crash marker and restore copy.
class VendrixBackup : public ::testing::Test {
  protected:
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_F(VendrixBackup, NoFileAndNoCopyFailsWithoutMakingTheFile) {
    vtest::Database db(BackendKind::SqliteFile);
    QFile::remove(vtest::prefsFile(paths::DatabaseFileName));
    EXPECT_EQ(db.connect(), 1);
    EXPECT_EQ(
        vtest::texts(responder),
        QStringList{QStringLiteral("Die Datenbankdatei %1 wurde nicht gefunden. Tarvelo legt sie bei seinem "
                                   "ersten Start an: bitte starten Sie zuerst Tarvelo.")
                        .arg(QDir::toNativeSeparators(vtest::prefsFile(paths::DatabaseFileName)))});
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::DatabaseFileName)));
}

TEST_F(VendrixBackup, ACopyButNoFileFailsToOpen) {
    vtest::Database db(BackendKind::SqliteFile);
    QFile::copy(vtest::prefsFile(paths::DatabaseFileName), vtest::prefsFile(paths::BackupFileName));
    QFile::remove(vtest::prefsFile(paths::DatabaseFileName));
    // Left by a run that did not end in order: asked about as Tarvelo asks,
    // with nothing to keep; "Beenden" makes no file.
    EXPECT_EQ(db.connect(), 1);
    ASSERT_EQ(responder.shown.size(), 1u) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_EQ(responder.shown[0].buttons, QStringList({"Beenden", QString::fromUtf8("Zurücksetzen")}));
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::DatabaseFileName)));
    QFile::remove(vtest::prefsFile(paths::BackupFileName));
}

TEST_F(VendrixBackup, OwnCopyIsMadeAndDeletedAtTheEnd) {
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_EQ(db.connect(), 0);
    EXPECT_TRUE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    vendrix::Event_Close();
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy left by a run that did not end in order (no program holds the file)
// is asked about as Tarvelo's start asks, before anything is copied or
// written: no session runs over it, and none leaves it behind.
TEST_F(VendrixBackup, ACopyLeftByARunThatDidNotEndIsAskedAboutBeforeAnyWrite) {
    struct Case {
        int answer;
        int result;
        bool copyAfter;  // the copy once the run has ended
        bool fileIsCopy; // the file afterwards is the old copy
        bool quits;
    };
    const Case cases[] = {
        {0, 1, true, false, true},   // "Beenden": nothing touched, the question comes again
        {1, 1, false, true, true},   // "Zurücksetzen": the file is the copy again
        {2, 0, false, false, false}, // "Aktuelle Datei behalten": a fresh copy, gone at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        vtest::Database db(BackendKind::SqliteFile);
        QFile::copy(vtest::prefsFile(paths::DatabaseFileName), vtest::prefsFile(paths::BackupFileName));
        const QByteArray copy = bytesOf(vtest::prefsFile(paths::BackupFileName));
        // Work saved after the copy was made, by the run that did not end.
        db.exec("update kostenstelle set notes = 'after the copy' where kostenstelle_id = 1");
        const QByteArray file = bytesOf(vtest::prefsFile(paths::DatabaseFileName));
        responder.shown.clear();
        responder.queueAnswer(c.answer);
        EXPECT_EQ(db.connect(), c.result);
        ASSERT_FALSE(responder.shown.empty());
        const controls::DialogRequest& box = responder.shown.front();
        EXPECT_EQ(box.text, QString::fromUtf8("Das Programm wurde bei der letzten Nutzung nicht "
                                              "ordnungsgemäß geschlossen. Wenn Sie auf Zurücksetzen klicken, "
                                              "müssen Sie das Programm neu starten. "));
        EXPECT_EQ(box.buttons,
                  QStringList({"Beenden", QString::fromUtf8("Zurücksetzen"), "Aktuelle Datei behalten"}));
        EXPECT_EQ(App.quitRequested, c.quits);
        if (c.answer == 0) {
            EXPECT_EQ(bytesOf(vtest::prefsFile(paths::DatabaseFileName)), file);
            EXPECT_EQ(responder.shown.size(), 1u) << vtest::texts(responder).join('\n').toStdString();
        }
        if (c.fileIsCopy) {
            EXPECT_EQ(bytesOf(vtest::prefsFile(paths::DatabaseFileName)), copy);
        }
        if (c.answer == 2) {
            EXPECT_EQ(db.field("select notes from kostenstelle where kostenstelle_id = 1"), "after the copy");
        }
        vendrix::Event_Close();
        EXPECT_EQ(QFile::exists(vtest::prefsFile(paths::BackupFileName)), c.copyAfter);
        QFile::remove(vtest::prefsFile(paths::BackupFileName));
    }
}

// Notes, whenever a box is shown, whether a copy lies beside the file: what a
// kill while the box waits leaves behind.
class CopyAtEachBox : public controls::RecordingResponder {
  public:
    std::vector<bool> copyThere;
    QVariant respond(const controls::DialogRequest& request) override {
        copyThere.push_back(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
        return RecordingResponder::respond(request);
    }
};

// One page of the gauges' transactions zeroed between sessions: the
// companion's start reads the file whole, as Tarvelo's does, and refuses it
// in Tarvelo's words before it writes anything or copies it.
TEST_F(VendrixBackup, ADamagedFileIsRefusedBeforeAnyWrite) {
    CopyAtEachBox atBox;
    controls::ScopedResponder here(&atBox);
    auto& responder = atBox;
    vtest::Database db(BackendKind::SqliteFile);
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
            "insert into vorgang (vorgang_id, vorgangdatum, notes) "
            "select i, '2024-01-01', 'a note long enough to fill the pages of the table' from n");
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const int page = db.field("select pageno from dbstat where name = 'vorgang' and pagetype = 'leaf' "
                              "order by pageno limit 1 offset 3")
                         .toInt();
    const int size = db.field("pragma page_size").toInt();
    ASSERT_GT(page, 1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(page - 1) * size));
        f.write(QByteArray(size, '\0'));
    }
    QFile::remove(vtest::prefsFile(paths::SoundRecordFileName));
    const QByteArray before = bytesOf(file);
    EXPECT_EQ(db.connect(), 1);
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown.front().text,
              QString::fromUtf8(
                  "Die Datenbankdatei %1 ist beschädigt; TarveloVendrix arbeitet nicht mit ihr. Legen "
                  "Sie eine Sicherung der Datei an ihre Stelle und starten Sie TarveloVendrix erneut.")
                  .arg(QDir::toNativeSeparators(file)));
    // Killed while the refusal waits, the run leaves no copy to be offered as the way back.
    EXPECT_EQ(atBox.copyThere, std::vector<bool>(atBox.shown.size(), false));
    vendrix::Event_Close();
    EXPECT_EQ(bytesOf(file), before) << "nothing may be written to a damaged file";
    // The copy of a damaged file is no backup: it goes with the refused run.
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
}

// Tarvelo starts while the companion runs: the companion's copy is then
// Tarvelo's too, and stays while Tarvelo holds the file.
TEST_F(VendrixBackup, OwnCopyStaysWhileTarveloHoldsTheFile) {
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_EQ(db.connect(), 0);
    EXPECT_TRUE(DatabaseLock::holds(0));
    QLockFile tarvelo(vtest::prefsFile("tarvelo30.rsd.Tarvelo.lock"));
    ASSERT_TRUE(tarvelo.tryLock(0));
    vendrix::Event_Close();
    EXPECT_TRUE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    tarvelo.unlock();
    QFile::remove(vtest::prefsFile(paths::BackupFileName));
}

// Tarvelo runs first and leaves first: its copy stays while the companion
// works, and the companion, leaving last, takes it away. A start after both
// finds no copy that would invite a restore.
TEST_F(VendrixBackup, TarvelosCopyGoesWithTheCompanionLeavingLast) {
    vtest::Database db(BackendKind::SqliteFile);
    QLockFile tarvelo(vtest::prefsFile("tarvelo30.rsd.Tarvelo.lock"));
    ASSERT_TRUE(tarvelo.tryLock(0));
    QFile::copy(vtest::prefsFile(paths::DatabaseFileName), vtest::prefsFile(paths::BackupFileName));
    ASSERT_EQ(db.connect(), 0);
    tarvelo.unlock();
    vendrix::Event_Close();
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
}

// A server back-end never touches the file's copy.
TEST_F(VendrixBackup, AServerConnectLeavesTheCopyAlone) {
    vtest::Database db(BackendKind::Mysql);
    const QString copy = vtest::prefsFile(paths::BackupFileName);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(db.connect(), 0);
    vendrix::Event_Close();
    EXPECT_TRUE(QFile::exists(copy));
    QFile::remove(copy);
}

// What the log holds after the marker.
QString logSince(const QString& marker) {
    QFile f(logFilePath());
    const QString all = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    const qsizetype at = all.lastIndexOf(marker);
    return at < 0 ? QString() : all.mid(at);
}

// "Zurücksetzen" that cannot be done (the file bind-mounted from elsewhere,
// which no rename replaces): told in Tarvelo's words, the file and the copy
// as they were, and the log never says the file was reset.
TEST_F(VendrixBackup, AResetThatCannotBeDoneIsToldAndNotLoggedAsDone) {
    vtest::Database db(BackendKind::SqliteFile);
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const QString copy = vtest::prefsFile(paths::BackupFileName);
    ASSERT_TRUE(QFile::copy(file, copy)); // a run killed after its copy
    db.exec("insert into vorgang (vorgang_id, vorgangdatum, notes) values (1, '2024-01-01', 'saved later')");
    const QByteArray fileBefore = bytesOf(file);
    const QByteArray copyBefore = bytesOf(copy);
    const auto placement = resetPlacement();
    resetPlacement() = [](const QString&, const QString&, QString* why) {
        *why = QStringLiteral("Device or resource busy");
        return false;
    };
    logLine(QStringLiteral("-- reset not done --"));
    responder.queueAnswer(1); // "Zurücksetzen"
    EXPECT_EQ(db.connect(), 1);
    resetPlacement() = placement;
    const QStringList told = vtest::texts(responder);
    ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
    EXPECT_TRUE(told[1].startsWith(
        QString::fromUtf8(
            "Die Datenbankdatei %1 wurde nicht zurückgesetzt: sie kann nicht durch die Sicherung "
            "ersetzt werden. Die Datenbankdatei ist unverändert, die Sicherung liegt weiter unter "
            "%2, und der nächste Start fragt wieder nach ihr.")
            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(copy))))
        << told[1].toStdString();
    EXPECT_EQ(bytesOf(file), fileBefore);
    EXPECT_EQ(bytesOf(copy), copyBefore);
    EXPECT_FALSE(QFile::exists(file + ".reset"));
    const QString log = logSince(QStringLiteral("-- reset not done --"));
    EXPECT_FALSE(log.contains(QStringLiteral("was reset"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("cannot put the backup copy in place"))) << log.toStdString();
    vendrix::Event_Close();
    EXPECT_EQ(bytesOf(copy), copyBefore) << "the way back stays for the next start";
    QFile::remove(copy);
}

// Another program is in the middle of a write at the companion's orderly end,
// so that the end cannot check the file: the copy of the start stays, noted,
// and the next start says why it is there.
TEST_F(VendrixBackup, ACopyTheEndCouldNotCheckIsKeptAndTheNextStartSaysSo) {
    vtest::Database db(BackendKind::SqliteFile);
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const QString copy = vtest::prefsFile(paths::BackupFileName);
    ASSERT_EQ(db.connect(), 0);
    const QByteArray start = bytesOf(copy);
    ASSERT_FALSE(start.isEmpty());
    {
        // Another program, a process of its own: this one closing the file
        // would end a lock its own connection held on it.
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QStringLiteral("sqlite3"), {file});
        ASSERT_TRUE(other.waitForStarted()) << "no sqlite3 shell";
        other.write("begin;\ninsert into vorgang (vorgang_id, vorgangdatum, notes) values (7, '2024-01-01', "
                    "'other program');\nselect 'writ' || 'ten';\n");
        QByteArray said;
        for (QDeadlineTimer deadline(30000); !said.contains("written") && !deadline.hasExpired();)
            if (other.waitForReadyRead(200)) said += other.readAll();
        ASSERT_TRUE(said.contains("written")) << said.toStdString();
        vendrix::Event_Close();
        EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('\n').toStdString();
        other.write("rollback;\n.quit\n");
        other.waitForFinished(30000);
    }
    EXPECT_EQ(bytesOf(copy), start);
    vendrix::App.reset();
    vendrix::App.netdb = 0;
    vendrix::App.stationkey = QStringLiteral("desk-a");
    responder.queueAnswer(0); // "Beenden"
    EXPECT_EQ(db.connect(), 1);
    ASSERT_EQ(responder.shown.size(), 1u) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_EQ(
        responder.shown[0].text,
        QString::fromUtf8("Die Datenbankdatei konnte beim letzten Beenden nicht geprüft werden, weil ein "
                          "anderes Programm sie hielt oder sie nicht lesbar war; die Sicherung vom Start "
                          "jener Nutzung wurde darum aufbewahrt. Wenn Sie auf Zurücksetzen klicken, müssen "
                          "Sie das Programm neu starten. "));
    EXPECT_EQ(responder.shown[0].buttons,
              QStringList({"Beenden", QString::fromUtf8("Zurücksetzen"), "Aktuelle Datei behalten"}));
    EXPECT_TRUE(responder.shown[0].explanation.contains(
        QString::fromUtf8("wie sie beim Start der letzten Nutzung war")));
    vendrix::Event_Close();
    EXPECT_EQ(bytesOf(copy), start);
    QFile::remove(copy);
    QFile::remove(vtest::prefsFile(paths::CopyKeptFileName));
}

} // namespace

// The companion's own writes are known to the file's record, as Tarvelo's
// are: its orderly end leaves the record of a file it found sound, and
// Tarvelo's next start need not read the file whole for them. A run that
// changes nothing leaves the file's rows as they were (its start's mark
// renewed); damage another program did
// meanwhile is vouched for by no record.
TEST_F(VendrixBackup, TheOrderlyEndKnowsItsOwnWritesAndVouchesForNoDamage) {
    vtest::Database db(BackendKind::SqliteFile);
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const QString record = vtest::prefsFile(paths::SoundRecordFileName);
    // Every row of the file's tables but the start's mark (version row 8),
    // which each start renews in its copy and the file.
    const auto rows = [&] {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(file);
        QStringList all;
        if (!c.connect()) return all;
        for (auto t = c.tableList(); !t.isNil() && !t.eof(); t.moveNext()) {
            const QString table = t.text(1);
            auto cur = c.query(table == QLatin1String("trv_version")
                                   ? QStringLiteral("select * from trv_version where id <> 8 order by id")
                                   : QStringLiteral("select * from %1").arg(table));
            for (; !cur.isNil() && !cur.eof(); cur.moveNext()) {
                QString row = table;
                for (int k = 1; k <= cur.fieldCount(); ++k)
                    row += QLatin1Char('|') + cur.text(k);
                all << row;
            }
        }
        c.close();
        return all;
    };
    QFile::remove(record);
    ASSERT_EQ(db.connect(), 0);
    vendrix::Event_Close();
    ASSERT_TRUE(QFile::exists(record)) << "the first run's writes are its own";
    const QStringList first = rows();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(db.connect(), 0);
    vendrix::Event_Close();
    EXPECT_EQ(rows(), first) << "a run that changes nothing changed more than its start's mark";
    EXPECT_TRUE(QFile::exists(record));

    // Another program's write while the companion runs: the end says so and
    // keeps the copy of its start, the last sound state of the file.
    QFile::remove(record);
    ASSERT_EQ(db.connect(), 0);
    const QByteArray start = [] {
        QFile f(vtest::prefsFile(paths::BackupFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(3 * 4096);
        f.write(QByteArray(4096, '\0'));
    }
    responder.shown.clear();
    vendrix::Event_Close();
    EXPECT_FALSE(QFile::exists(record));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].text.startsWith(
        QString::fromUtf8("Die Datenbankdatei %1 ist beim Beenden beschädigt.")
            .arg(QDir::toNativeSeparators(file))))
        << responder.shown[0].text.toStdString();
    QFile copy(vtest::prefsFile(paths::BackupFileName));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), start);
    copy.close();
    // The next start asks about it, and says why it is there.
    vendrix::App.reset();
    vendrix::App.netdb = 0;
    vendrix::App.stationkey = QStringLiteral("desk-a");
    responder.shown.clear();
    responder.queueAnswer(1); // "Zurücksetzen"
    EXPECT_EQ(db.connect(), 1);
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown[0].text,
              QString::fromUtf8("Die Datenbankdatei war beim letzten Beenden beschädigt. Wenn Sie auf "
                                "Zurücksetzen klicken, müssen Sie das Programm neu starten. "));
    EXPECT_EQ(responder.shown[0].buttons, QStringList({"Beenden", QString::fromUtf8("Zurücksetzen")}));
    vendrix::Event_Close();
    EXPECT_EQ(bytesOf(file), start);
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::CopyKeptFileName)));
}
