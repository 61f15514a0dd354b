// The certificate-folder scan, the single-file job and the certificate file
// operations, with real folders and the trash, without any window.
#include "certificates/ops/CertificateFiles.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "certificates/ops/ClassUpdateKSFiles.h"

#include "controls/JobTestHelper.h"
#include "core/Core.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Decodes UTF-8, so expected names with umlauts reach the code as real characters; plain ASCII
// names use QStringLiteral instead.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Creates or truncates the file, but not its parent folder, so mkpath has to run first. A failed
// ASSERT inside a helper leaves only the helper; the calling test goes on.
void write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// The marker keeps an absent file apart from an empty one, so comparing the content also proves
// that the file exists.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The place where a trashed file is expected, under its unchanged name in the user's data
// directory. Reading it back shows that a file was moved to the trash and not simply deleted.
QString trashed(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files/") + name;
}

// Shared ground for the tests: a filled database, a certificate folder path, a fixed date and a
// record of the scan hook's calls. The clock, the hooks and core() outlive a single test, so
// whatever SetUp puts there must not hold on to this object after TearDown.
class CertificateOps : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("ksops"));
        fixtures::addGaugeHistory(*conn);
        core().sprachversion = 0;
        // Only the path is set here; the folder itself does not exist yet. Tests that need it call
        // mkpath, and others rely on its absence. The space in the name is part of the test.
        folder = testenv::freshDir(QStringLiteral("ks")) + QStringLiteral("/KS Ordner");
        core().pref_kspath = folder;
        // A fixed date makes the day stored by a scan predictable: row5() then starts with
        // 2008-11-09.
        ClassLoadKSFiles::setClock([] { return QDate(2008, 11, 9); });
        core().hooks.certificateScan = [this](bool running) { scanFlags << running; };
    }
    void TearDown() override {
        ClassLoadKSFiles::setClock({});
        // The hook captured this, so it has to go before the fixture is destroyed; a later scan
        // would otherwise call into a dead object.
        core().hooks = CoreHooks{};
        AppDatabaseTest::TearDown();
    }

    // Runs one scan to its end. The job is started with Run and not deleted here; waiting for all
    // jobs is what lets the callers read the table and the flags straight afterwards.
    static void scan() {
        (new ClassLoadKSFiles)->Run();
        ASSERT_TRUE(controls::waitForAllJobs());
    }

    // id|name|status rows, by id.
    QStringList listRows() {
        QStringList rows;
        trvdb::Cursor c = otherDesk().query(
            QStringLiteral("select kslist_id, ksfilename, status from temp_kslist order by kslist_id"));
        // Columns count from 1 in text(). A nil cursor gives the same empty list as an empty
        // table.
        for (; !c.isNil() && !c.eof(); c.moveNext())
            rows << QStringLiteral("%1|%2|%3").arg(c.text(1), c.text(2), c.text(3));
        return rows;
    }
    QString row5() {
        trvdb::Cursor c =
            otherDesk().query(QStringLiteral("select wert, notes from trv_prefs where pref_id=5"));
        return c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1) + QLatin1Char('|') + c.text(2);
    }

    QString folder;
    // The hook's arguments in call order. One scan adds true and then false; a test that scans
    // several times has to clear the list before it compares again.
    QList<bool> scanFlags;
};
TARVELO_ON_ALL_BACKENDS(CertificateOps);

} // namespace

// Status as the rows show it: in the main folder 1 if a gauge names the file, else 0; in the
// archive 3 if a transaction names it, else 2. Z is named only by a transaction and so stays 0,
// while C is named only by a gauge and so stays 2.
TEST_P(CertificateOps, TheScanListsBothFoldersWithTheirIdsAndStatuses) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ARCHIVE")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Sub")));
    // This dot file takes no id, since A.pdf gets 1, whereas .y in the archive uses up id 5
    // without getting a row.
    write(folder + QStringLiteral("/.x"), "");
    write(folder + QStringLiteral("/A.pdf"), "a");
    // The scan does not descend: Sub gets a row of its own, but inside.pdf must not appear.
    write(folder + QStringLiteral("/Sub/inside.pdf"), "");
    // The apostrophe and the umlaut must survive both the file system and the SQL.
    write(folder + u("/Z Ä'b.pdf"), "z");
    write(folder + QStringLiteral("/ARCHIVE/.y"), "");
    write(folder + QStringLiteral("/ARCHIVE/B.pdf"), "b");
    write(folder + u("/ARCHIVE/C ü.pdf"), "c");
    // A is named by a gauge; B and Z only by transactions; C by nobody but a gauge.
    exec(QStringLiteral("update artikel set kalib_schein='A.pdf' where artikel_id=1"));
    exec(QStringLiteral("update artikel set kalib_schein=? where artikel_id=2"), {u("C ü.pdf")});
    exec(QStringLiteral("update vorgang set kalib_schein='B.pdf' where vorgang_id=2"));
    exec(QStringLiteral("update vorgang set kalib_schein=? where vorgang_id=3"), {u("Z Ä'b.pdf")});
    // A leftover row with a high id: the scan has to remove it and number from 1 again.
    exec(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (40, 'old.pdf', 1)"));
    // With the row already present, the scan must replace the date and leave one row with its
    // note.
    exec(QStringLiteral(
        "insert into trv_prefs (pref_id, wert, notes) values (5, '2001-01-01', 'last KS sync')"));

    scan();
    // Folder: A 1, ARCHIVE 2 (dropped), Sub 3, Z 4; archive: .y 5 (skipped), B 6, C 7.
    EXPECT_EQ(listRows(),
              (QStringList{"1|A.pdf|1", "3|Sub|0", u("4|Z Ä'b.pdf|0"), "6|B.pdf|3", u("7|C ü.pdf|2")}));
    EXPECT_EQ(row5(), "2008-11-09|last KS sync");
    EXPECT_EQ(scanFlags, (QList<bool>{true, false}));
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(ClassLoadKSFiles::running(), nullptr);
}

// A folder of more entries than one statement lists: every row keeps its id
// and status across the statements, and a name two gauges share is one row.
TEST_P(CertificateOps, ALargeFolderIsListedWholeAcrossItsStatements) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ARCHIVE")));
    constexpr int Files = 1201;
    // Padding to four digits makes name order equal number order, so F0999 comes before F1000 and
    // the expected ids can be computed.
    for (int k = 1; k <= Files; ++k)
        write(folder + QStringLiteral("/F%1.pdf").arg(k, 4, 10, QLatin1Char('0')), "");
    for (int j = 1; j <= 3; ++j)
        write(folder + QStringLiteral("/ARCHIVE/G%1.pdf").arg(j), "");
    // Two gauges share F0500.pdf; a join that doubled the row would shift or repeat entries in the
    // comparison below.
    exec(QStringLiteral("update artikel set kalib_schein='F0500.pdf' where artikel_id in (1, 2)"));
    exec(QStringLiteral("update artikel set kalib_schein='F0501.pdf' where artikel_id=3"));
    exec(QStringLiteral("update vorgang set kalib_schein='G2.pdf' where vorgang_id=2"));

    scan();
    // "ARCHIVE" comes first (id 1, dropped), F0001 is id 2; the archive's after F1201.
    QStringList expected;
    // Ids are one ahead of the file number because ARCHIVE took 1: k = 500 gives
    // "501|F0500.pdf|1", and k = 1201 gives id 1202.
    for (int k = 1; k <= Files; ++k)
        expected << QStringLiteral("%1|F%2.pdf|%3")
                        .arg(k + 1)
                        .arg(k, 4, 10, QLatin1Char('0'))
                        .arg(k == 500 || k == 501 ? 1 : 0);
    // The archive goes on from there: G1 is 1203, G2 is 1204 and G3 is 1205. Only G2 is named by a
    // transaction, hence its 3.
    expected << QStringLiteral("%1|G1.pdf|2").arg(Files + 2) << QStringLiteral("%1|G2.pdf|3").arg(Files + 3)
             << QStringLiteral("%1|G3.pdf|2").arg(Files + 4);
    EXPECT_EQ(listRows(), expected);
    // No such row was inserted in this test, so the scan itself creates it, note included.
    EXPECT_EQ(row5(), "2008-11-09|last KS sync");
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CertificateOps, NoFolderSetEmptiesTheListQuietlyAndAMissingFolderIsMade) {
    exec(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (1, 'old.pdf', 1)"));
    // Without a path the old row is removed, yet no date is stored: an empty list here does not
    // count as a completed scan.
    core().pref_kspath.clear();
    scan();
    EXPECT_TRUE(listRows().isEmpty());
    EXPECT_EQ(row5(), "<none>");
    EXPECT_EQ(scanFlags, (QList<bool>{true, false}));
    EXPECT_TRUE(shownTexts().isEmpty());

    // The path is set again but nothing exists there; the scan makes the folder together with
    // ARCHIVE and stores the date even though it found no files.
    core().pref_kspath = folder;
    scan();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ARCHIVE")).isDir());
    EXPECT_TRUE(listRows().isEmpty());
    EXPECT_EQ(row5(), "2008-11-09|last KS sync");

    // A folder that cannot be made: the list and the date stay, the wheel goes.
    exec(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (1, 'kept.pdf', 1)"));
    // A plain file in the middle of the path makes it impossible to create the folder below it.
    write(folder + QStringLiteral("/plain"), "");
    core().pref_kspath = folder + QStringLiteral("/plain/KS");
    // The two scans above already left four flags.
    scanFlags.clear();
    scan();
    EXPECT_EQ(listRows(), QStringList{"1|kept.pdf|1"});
    EXPECT_EQ(scanFlags, (QList<bool>{true, false}));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:ClassLoadKSFiles"});
}

TEST_P(CertificateOps, WithoutItsDatabaseTheScanWritesNothingAndSaysNothing) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // A file is present, so the empty list below comes from the missing connection and not from an
    // empty folder.
    write(folder + QStringLiteral("/A.pdf"), "a");
    const int kind = core().netdb;
    // The value must differ from the current one: 2 becomes 1, and anything else becomes 2.
    core().netdb = kind == 2 ? 1 : 2; // a back-end without a connection
    scan();
    core().netdb = kind;
    EXPECT_TRUE(listRows().isEmpty());
    EXPECT_EQ(row5(), "<none>");
    EXPECT_EQ(scanFlags, (QList<bool>{true, false}));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CertificateOps, AFailedInUseTestKeepsTheFileInUseAndIsToldOnce) {
    ASSERT_TRUE(QDir().mkpath(folder));
    write(folder + QStringLiteral("/A.pdf"), "a");
    write(folder + QStringLiteral("/B.pdf"), "b");
    // With the table renamed, the query for gauges fails. Both files then count as in use (status
    // 1), the cautious answer, and two failing files still produce a single message.
    exec(QStringLiteral("alter table artikel rename to artikel_alt"));
    scan();
    EXPECT_EQ(listRows(), (QStringList{"1|A.pdf|1", "2|B.pdf|1"}));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:ClassLoadKSFiles:InUseKS"});
    EXPECT_EQ(scanFlags, (QList<bool>{true, false}));
}

// The archive's twin: its files are tested against the transactions, and a
// test that fails keeps them in use too.
TEST_P(CertificateOps, AFailedArchiveInUseTestKeepsTheArchivedFileInUseAndIsToldOnce) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ARCHIVE")));
    write(folder + QStringLiteral("/A.pdf"), "a");
    write(folder + QStringLiteral("/ARCHIVE/B.pdf"), "b");
    write(folder + QStringLiteral("/ARCHIVE/C.pdf"), "c");
    // Only the archive's test breaks. The gauge table is intact, so A.pdf still gets its true 0,
    // while B and C both fall back to 3.
    exec(QStringLiteral("alter table vorgang rename to vorgang_alt"));
    scan();
    // Folder: A 1 (no gauge names it), ARCHIVE 2 (dropped); archive: B 3, C 4.
    EXPECT_EQ(listRows(), (QStringList{"1|A.pdf|0", "3|B.pdf|3", "4|C.pdf|3"}));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:ClassLoadKSFiles:InUseKSArchive"});
    EXPECT_EQ(scanFlags, (QList<bool>{true, false}));
}

TEST_P(CertificateOps, TheSingleFileJobAddsTheNextIdAndWaitsForARunningScan) {
    // The highest id is 7, so the two jobs below get 8 and 9. The same name twice gives two rows:
    // the job does not look for an existing one.
    exec(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (7, 'a.pdf', 0)"));
    (new ClassUpdateKSFiles(u("Prüf'schein 1.pdf")))->Run();
    (new ClassUpdateKSFiles(u("Prüf'schein 1.pdf")))->Run();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(listRows(), (QStringList{"7|a.pdf|0", u("8|Prüf'schein 1.pdf|1"), u("9|Prüf'schein 1.pdf|1")}));

    // Started while a scan runs: it lands after the scan's rows, not among them.
    ASSERT_TRUE(QDir().mkpath(folder));
    write(folder + QStringLiteral("/A.pdf"), "a");
    write(folder + QStringLiteral("/B.pdf"), "b");
    // Replaces the recording hook. Pumping the event loop inside the scan's start gives the new
    // job every chance to run too early; if it did not wait, its row would not end up as number 3
    // behind A and B.
    core().hooks.certificateScan = [](bool running) {
        // The hook is also called with false at the end, which would start a second job and add
        // another row.
        if (!running) return;
        (new ClassUpdateKSFiles(QStringLiteral("neu.pdf")))->Run();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    scan();
    EXPECT_EQ(listRows(), (QStringList{"1|A.pdf|0", "2|B.pdf|0", "3|neu.pdf|1"}));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(CertificateOps, AScrappedGaugesCertificateIsCopiedCheckedAndThenTrashed) {
    const QString archive = folder + QStringLiteral("/ARCHIVE");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Lies beside the certificate folder, so "../x.pdf" points to a real file and must be refused
    // although it exists.
    const QString outside = QFileInfo(folder).absolutePath() + QStringLiteral("/x.pdf");
    write(outside, "outside");
    write(folder + u("/C ä'.pdf"), "certificate C");

    // No name, a missing file, a name leaving the folder: no file changes, nothing is said.
    for (const char* name : {"", "fehlt.pdf", "../x.pdf"}) {
        SCOPED_TRACE(name);
        exec(QStringLiteral("update artikel set kalib_schein=? where artikel_id=1"), {u(name)});
        // The result is an empty string after refusal, success and clash alike, so the files and
        // the shown texts have to tell the cases apart.
        EXPECT_EQ(copyksfiletoarchivefolder(1), QString());
    }
    EXPECT_EQ(read(outside), "outside");
    EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral("/x.pdf")));
    EXPECT_TRUE(shownTexts().isEmpty());

    exec(QStringLiteral("update artikel set kalib_schein=? where artikel_id=1"), {u("C ä'.pdf")});
    // Three places prove the move: the archive holds the content, the folder no longer has the
    // file, and the original lies in the trash.
    EXPECT_EQ(copyksfiletoarchivefolder(1), QString());
    EXPECT_EQ(read(archive + u("/C ä'.pdf")), "certificate C");
    EXPECT_FALSE(QFileInfo::exists(folder + u("/C ä'.pdf")));
    EXPECT_EQ(read(trashed(u("C ä'.pdf"))), "certificate C");

    // A file of that name in the archive already: both stay, and the user is told.
    write(folder + u("/C ä'.pdf"), "second C");
    EXPECT_EQ(copyksfiletoarchivefolder(1), QString());
    EXPECT_EQ(read(folder + u("/C ä'.pdf")), "second C");
    EXPECT_EQ(read(archive + u("/C ä'.pdf")), "certificate C");
    // Stops the test before the index below could run past an empty list. A count of 1 also shows
    // that the successful move before was silent.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].contains(u("liegt bereits im Ordner ARCHIVE")));
}

TEST_P(CertificateOps, TheWindowsMovesKeepToTheirFolderAndNeverReplaceAFile) {
    using ksfiles::Outcome;
    const QString archive = folder + QStringLiteral("/ARCHIVE");
    // Has to come before mkpath: the missing folder is reported ahead of the missing file.
    EXPECT_EQ(ksfiles::moveToArchive(QStringLiteral("A.pdf")), Outcome::NoFolder);
    ASSERT_TRUE(QDir().mkpath(folder));
    write(folder + QStringLiteral("/A.pdf"), "a");
    write(folder + QStringLiteral("/D.pdf"), "new d");
    // The target of "../x" exists, so BadName below is a verdict on the name and not on a missing
    // file.
    write(QFileInfo(folder).absolutePath() + QStringLiteral("/x"), "outside");
    const struct {
        const char* name;
        Outcome outcome;
    } bad[] = {{"", Outcome::BadName},
               {"..", Outcome::BadName},
               {"../x", Outcome::BadName},
               {"a/b", Outcome::BadName},
               {"fehlt.pdf", Outcome::NoFile}};
    for (const auto& tc : bad) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(ksfiles::moveToArchive(u(tc.name)), tc.outcome);
    }
    // The test has not made ARCHIVE itself; the folder is there once this move is done.
    EXPECT_EQ(ksfiles::moveToArchive(QStringLiteral("A.pdf")), Outcome::Done);
    EXPECT_EQ(read(archive + QStringLiteral("/A.pdf")), "a");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A.pdf")));
    // The same name with different content on both sides shows whether a clash overwrote either
    // file.
    write(archive + QStringLiteral("/D.pdf"), "old d");
    EXPECT_EQ(ksfiles::moveToArchive(QStringLiteral("D.pdf")), Outcome::Clash);
    EXPECT_EQ(read(folder + QStringLiteral("/D.pdf")), "new d");
    EXPECT_EQ(read(archive + QStringLiteral("/D.pdf")), "old d");

    EXPECT_EQ(ksfiles::trashArchived(QStringLiteral("../A.pdf")), Outcome::BadName);
    EXPECT_EQ(ksfiles::trashArchived(QStringLiteral("fehlt.pdf")), Outcome::NoFile);
    EXPECT_EQ(ksfiles::trashArchived(QStringLiteral("A.pdf")), Outcome::Done);
    EXPECT_EQ(read(trashed(QStringLiteral("A.pdf"))), "a");

    // Deleteksfile works on the certificate folder only.
    Deleteksfile(QStringLiteral("D.pdf"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/D.pdf")));
    Deleteksfile(QStringLiteral("../x"));
    EXPECT_EQ(read(QFileInfo(folder).absolutePath() + QStringLiteral("/x")), "outside");
    // D.pdf now exists only in the archive, so this call finds nothing in the certificate folder
    // and must leave the archived one alone.
    Deleteksfile(QStringLiteral("D.pdf"));
    EXPECT_EQ(read(archive + QStringLiteral("/D.pdf")), "old d");

    // An "ARCHIVE" that cannot be a folder: the move fails and the file stays.
    write(folder + QStringLiteral("/E.pdf"), "e");
    // The folder has to go first, since a plain file cannot take the name of an existing
    // directory.
    ASSERT_TRUE(QDir(archive).removeRecursively());
    write(archive, "a plain file");
    EXPECT_EQ(ksfiles::moveToArchive(QStringLiteral("E.pdf")), Outcome::Failed);
    EXPECT_EQ(read(folder + QStringLiteral("/E.pdf")), "e");
}

// Covers the free functions that work on names in the database rather than on files.
TEST_P(CertificateOps, TheNameOperationsOfTheApplication) {
    exec(QStringLiteral("update vorgang set kalib_schein='B.pdf' where vorgang_id=2"));
    EXPECT_TRUE(inuseksarchive(QStringLiteral("B.pdf")));
    EXPECT_FALSE(inuseksarchive(QStringLiteral("A.pdf")));
    EXPECT_TRUE(shownTexts().isEmpty());

    exec(QStringLiteral("update artikel set kalib_schein=? where artikel_id=1"), {u("Schein ä")});
    exec(QStringLiteral("update artikel set kalib_schein='' where artikel_id=2"));
    // The rows are read only after both calls, so the expected values describe their joint effect:
    // "Schein ä" ends as "Schein ä.ll.pdf", and an empty name stays empty.
    UpdateKalibscheinName(QString());
    UpdateKalibscheinName(QStringLiteral("1"));
    trvdb::Cursor c = otherDesk().query(
        QStringLiteral("select kalib_schein from artikel where artikel_id in (1,2) order by artikel_id"));
    ASSERT_FALSE(c.isNil());
    EXPECT_EQ(c.text(1), u("Schein ä.ll.pdf"));
    c.moveNext();
    // A null QString compares equal to an empty one, so this accepts either.
    EXPECT_EQ(c.text(1), QString());

    // The same name was answered with false above; once the query fails the answer turns to true
    // and one message is shown, this time without the scan's class name in front.
    exec(QStringLiteral("alter table vorgang rename to vorgang_alt"));
    EXPECT_TRUE(inuseksarchive(QStringLiteral("A.pdf")));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:InUseKSArchive"});
}
