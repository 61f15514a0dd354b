// Review tries of the Edit tab's save as a user meets it: the second save,
// another desk in between, the file held by the other program, the copy road.
#include "GaugeTestSupport.h"

#include "db/SqliteConnection.h"
#include "support/OtherProgram.h"

#include <QElapsedTimer>
#include <QTest>

using gtest_gauges::kNothingToSave;
using gtest_gauges::kSaveQuestion;
using gtest_gauges::MeanwhileResponder;
using gtest_gauges::u;

namespace {

// Records every box; runs `atBox` when a box of that kind shows.
class AtBoxResponder : public MeanwhileResponder {
  public:
    controls::DialogKind kind = controls::DialogKind::Note;
    std::function<void()> atBox;
    QVariant respond(const controls::DialogRequest& request) override {
        if (request.kind == kind && atBox) atBox();
        return MeanwhileResponder::respond(request);
    }
};

using otherprogram::PlayedWait;
using otherprogram::ProgramsLock;
using otherprogram::WritingShell;

class ReviewEditTab : public gtest_gauges::EditTabDb {
  protected:
    QString fileOfTheDatabase() {
        auto* file = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
        return file ? file->databaseFile() : QString();
    }
    // "Speichern" with nothing answered but the boxes; while a box of that
    // kind stands, the other program writes another gauge. Whether it could.
    std::optional<bool> otherWritesWhileTheBoxStands(controls::DialogKind kind) {
        AtBoxResponder answers;
        std::optional<bool> otherStood;
        answers.kind = kind;
        answers.atBox = [&] {
            otherStood = otherDesk().execute(u("update artikel set benennung2 = 'B' where artikel_id = 3"));
        };
        controls::ScopedResponder scope(&answers);
        w->PushButtonAdd->click();
        return otherStood;
    }
};
TARVELO_ON_ALL_BACKENDS(ReviewEditTab);

// Another desk gave the gauge another ident while this desk's question
// stood. Under the id with the creation the tab read it is the same gauge
// renamed: refused as renamed, the typed entries kept. A spelling the
// database takes as the same ident (letter case, a trailing blank) is no
// change of gauge: the save stands. A new gauge under the id (another
// creation) is the one shown deleted.
TEST_P(ReviewEditTab, AnotherIdentUnderTheIdIsTheGaugeRenamedOrAnotherGauge) {
    const char* const renamed = "Das Prüfmittel PM-001 wurde inzwischen an einem anderen Arbeitsplatz in "
                                "„PM-001X“ umbenannt. Die Änderungen wurden nicht gespeichert.";
    const char* const deleted = "Das Prüfmittel PM-001 wurde inzwischen an einem anderen Arbeitsplatz "
                                "gelöscht. Die Änderungen wurden nicht gespeichert.";
    const struct Case {
        const char* name;
        std::vector<const char*> meanwhile;
        const char* box; // nullptr: the save stands
        const char* row; // ident_nr|benennung2 after
        const char* fieldAfter;
    } cases[] = {
        {"renamed",
         {"update artikel set ident_nr = 'PM-001X' where artikel_id = 1"},
         renamed,
         "PM-001X|",
         "Zweitname A"},
        {"letter case",
         {"update artikel set ident_nr = 'pm-001' where artikel_id = 1"},
         nullptr,
         "pm-001|Zweitname A",
         "Zweitname A"},
        {"trailing blank",
         {"update artikel set ident_nr = 'PM-001 ' where artikel_id = 1"},
         nullptr,
         "PM-001 |Zweitname A",
         "Zweitname A"},
        {"replaced",
         {"delete from artikel where artikel_id = 1",
          "insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id,"
          " status_id, datum_erstellt, user_erstellt) values (1, 'NEU-1', 1, 3, 2, 1, '2024-05-02', 'desk')"},
         deleted,
         "NEU-1|",
         nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        elsewhere(
            u("update artikel set ident_nr = 'PM-001', benennung2 = NULL, datum_erstellt = '2024-05-01',"
              " user_erstellt = 'tester' where artikel_id = 1"));
        selectGauge(2);
        selectGauge(1);
        ASSERT_EQ(w->EditierenEditField1->text(), u("PM-001"));
        w->EditierenEditField3->setText(u("Zweitname A"));
        const QStringList boxes = save([&] {
            for (const char* sql : tc.meanwhile)
                elsewhere(u(sql));
        });
        QStringList wanted{u(kSaveQuestion)};
        if (tc.box) wanted << u(tc.box);
        EXPECT_EQ(boxes, wanted);
        EXPECT_EQ(gaugeRow(1, "ident_nr, coalesce(benennung2, '')"), u(tc.row));
        if (tc.fieldAfter) {
            EXPECT_EQ(App.index, 1);
            EXPECT_EQ(w->EditierenEditField3->text(), u(tc.fieldAfter));
        }
        if (!tc.box) {
            EXPECT_EQ(w->EditierenEditField1->text(), u(tc.row).section(QLatin1Char('|'), 0, 0));
        }
    }
}

// Once the list shows it so, the renamed gauge is the tab's, and its save
// stands; a refusal then shows its values as they stand.
TEST_P(ReviewEditTab, AfterARefusalTheTabShowsTheIdentAnotherDeskGave) {
    elsewhere(u("update artikel set ident_nr = 'PM-001X' where artikel_id = 1"));
    selectGauge(2);
    selectGauge(1);
    ASSERT_EQ(w->EditierenEditField1->text(), u("PM-001X"));
    w->EditierenEditField4->setText(u("Notiz A"));
    const QStringList boxes =
        save([&] { elsewhere(u("update artikel set notes = 'Notiz B' where artikel_id = 1")); });
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(w->EditierenEditField4->text(), u("Notiz B"));
    EXPECT_EQ(w->EditierenEditField1->text(), u("PM-001X"));
    w->EditierenEditField3->setText(u("Zweitname A"));
    save();
    EXPECT_EQ(gaugeRow(1, "ident_nr, benennung2, notes"), u("PM-001X|Zweitname A|Notiz B"));
}

// Nothing to save, twice in a row, then a change: each judged on its own.
TEST_P(ReviewEditTab, NothingToSaveTwiceThenANoteStands) {
    selectGauge(2);
    EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(kNothingToSave)}));
    EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(kNothingToSave)}));
    w->EditierenEditField4->setText(u("Notiz"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(2, "notes"), u("Notiz"));
    // And the note emptied again is a change too.
    w->EditierenEditField4->setText(QString());
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(2, "coalesce(notes, '(null)')"), u(""));
}

// A gauge whose note and second name are NULL: nothing typed, nothing to save.
TEST_P(ReviewEditTab, NullColumnsAreNotChangedByShowingThem) {
    elsewhere(
        u("update artikel set notes = NULL, benennung2 = NULL, benennung1 = NULL where artikel_id = 2"));
    selectGauge(2);
    EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(kNothingToSave)}));
    EXPECT_EQ(gaugeRow(2, "notes is null, benennung2 is null, benennung1 is null"), u("1|1|1"));
}

// While the "nothing to save" box stands, the other program can write:
// the save holds no lock during its box.
TEST_P(ReviewEditTab, TheNothingToSaveBoxHoldsNoLock) {
    selectGauge(2);
    const std::optional<bool> otherStood = otherWritesWhileTheBoxStands(controls::DialogKind::Note);
    ASSERT_TRUE(otherStood.has_value()) << "no note box";
    EXPECT_TRUE(*otherStood) << otherDesk().lastError().message.toStdString();
}

// The catalogue without positions refuses the save; its box holds no lock
// and the next save stands.
TEST_P(ReviewEditTab, ACatalogueWithoutStepsRefusesWithoutALockAndTheNextSaveStands) {
    selectGauge(1);
    ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Bügel")));
    const std::optional<bool> otherStood = otherWritesWhileTheBoxStands(controls::DialogKind::Stop);
    ASSERT_TRUE(otherStood.has_value()) << "no stop box";
    EXPECT_TRUE(*otherStood) << otherDesk().lastError().message.toStdString();
    ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Katalog Ä")));
    w->EditierenEditField4->setText(u("Notiz A"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "notes, pruefkatalog_id"), u("Notiz A|1"));
    EXPECT_EQ(count("vorgabewerte", "artikel_id = 1"), 2);
}

// A copy saved in a view that loads no list; the next save of the tab
// lands on the copy it shows, never on the gauge it was copied from.
TEST_P(ReviewEditTab, TheSecondSaveAfterACopyLandsOnTheCopy) {
    selectGauge(1);
    {
        controls::RecordingResponder answers;
        controls::ScopedResponder scope(&answers);
        w->PushButtonDuplicate->click();
    }
    ASSERT_FALSE(w->EditierenEditField1->isReadOnly());
    const QString copyIdent = u("PM-KOPIE");
    w->EditierenEditField1->setText(copyIdent);
    const QStringList first = save();
    ASSERT_EQ(first.size(), 1) << first.join(" / ").toStdString();
    controls::waitForAllJobs(20000);
    const QStringList ids = column(u("select artikel_id from artikel where ident_nr = ?"), {copyIdent});
    ASSERT_EQ(ids.size(), 1) << "the copy was not stored";
    const QString before = gaugeRow(1, "notes, benennung2, datum_geaendert, user_geaendert");
    w->EditierenEditField3->setText(u("Zweitname Kopie"));
    save();
    EXPECT_EQ(gaugeRow(1, "notes, benennung2, datum_geaendert, user_geaendert"), before)
        << "the copy's save changed the gauge it was copied from";
    EXPECT_EQ(gaugeRow(ids.first().toInt(), "benennung2"), u("Zweitname Kopie"));
}

// On the file: the other program holds a write for longer than the wait.
// The save is told in words, the window is not held for long, nothing stays
// open, and once the file is free the save stands.
TEST_P(ReviewEditTab, OnTheFileAWriteHeldElsewhereIsToldAndLeavesNothingOpen) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
    selectGauge(1);
    w->EditierenEditField4->setText(u("Notiz A"));
    std::unique_ptr<trvdb::Connection> other = db->backend->connect();
    QStringList boxes;
    qint64 ms = 0;
    {
        trvdb::TransactionGuard held(*other);
        ASSERT_TRUE(held.execute(u("update artikel set benennung2 = 'gehalten' where artikel_id = 3")));
        QElapsedTimer t;
        t.start();
        boxes = save();
        ms = t.elapsed();
        held.rollback();
    }
    std::cerr << "save against a held file took " << ms << " ms; boxes: " << boxes.join(" / ").toStdString()
              << "\n";
    EXPECT_EQ(gaugeRow(1, "coalesce(notes, '')"), u(""));
    ASSERT_EQ(boxes.size(), 2) << boxes.join(" / ").toStdString();
    EXPECT_FALSE(boxes[1].contains(u("Keine Daten gefunden"))) << boxes[1].toStdString();
    // Nothing stays open: the other program can write, and the next save stands.
    EXPECT_TRUE(otherDesk().execute(u("update artikel set benennung2 = 'frei' where artikel_id = 3")))
        << otherDesk().lastError().message.toStdString();
    EXPECT_EQ(w->EditierenEditField4->text(), u("Notiz A")) << "the user's entry was given up";
    w->EditierenEditField4->setText(u("Notiz A"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "notes"), u("Notiz A"));
}

// The sqlite3 shell holds the file's write lock, as the other program's
// transfer does. "Speichern" waits beside the window's loop, its box saying
// for what in words shown whole, up to its bound of three seconds (played:
// no wall clock), then refuses: no clash with other desks, not tried again.
// The file does not tell who writes: with the companion open but idle, the
// words say it has the file open, never that it writes. The typed entry
// stays, nothing is written, and once the shell has committed the same
// "Speichern" stores.
TEST_P(ReviewEditTab, OnTheFileASaveWaitsBesideTheLoopForTheOtherProgramAndSaysWhoHasTheFileOpen) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
    struct Case {
        bool companionOpen;
        const char* typed;
        const char* waitWords;
        const char* refusal;
    };
    const Case cases[] = {
        {true, "Notiz A",
         "Warte auf ein anderes Programm, das gerade in die Datenbankdatei schreibt (geöffnet hat sie auch "
         "TarveloVendrix) …",
         "Es wurde nichts gespeichert: Ein anderes Programm schreibt gerade in die Datenbankdatei (geöffnet "
         "hat sie auch TarveloVendrix). Ihre Eingaben sind erhalten geblieben; bitte versuchen Sie es noch "
         "einmal, wenn es fertig ist."},
        {false, "Notiz B", "Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …",
         "Es wurde nichts gespeichert: Ein anderes Programm schreibt gerade in die Datenbankdatei. Ihre "
         "Eingaben sind erhalten geblieben; bitte versuchen Sie es noch einmal, wenn es fertig ist."},
    };
    const QString file = fileOfTheDatabase();
    ASSERT_FALSE(file.isEmpty());
    selectGauge(1);
    QString before = u("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitWords);
        w->EditierenEditField4->setText(u(c.typed));
        std::optional<ProgramsLock> companion;
        if (c.companionOpen) companion.emplace(file, ProgramsLock::Companion);
        auto shell = std::make_unique<WritingShell>(file);
        {
            PlayedWait wait;
            EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(c.refusal)}));
            EXPECT_EQ(wait.boxSaid, u(c.waitWords));
            EXPECT_FALSE(wait.boxCut) << "the box's words are cut at its edge";
            // Three seconds in looks of 100 ms, each after a turn of the loop.
            EXPECT_GE(wait.looks, 30);
            EXPECT_LE(wait.looks, 32);
            EXPECT_EQ(wait.turns, wait.looks);
        }
        EXPECT_EQ(w->EditierenEditField4->text(), u(c.typed)) << "the user's entry was given up";
        EXPECT_EQ(gaugeRow(1, "coalesce(notes, '')"), before);
        ASSERT_TRUE(shell->commit());
        EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
        EXPECT_EQ(gaugeRow(1, "notes"), u(c.typed));
        EXPECT_EQ(gaugeRow(3, "benennung2"), u("Shell"));
        before = u(c.typed);
    }
}

// The sqlite3 shell only reads (a read transaction left open), which holds a
// commit back as a write does: "Speichern" waits beside the loop as beside a
// writer, its box saying the other program reads, and once its bound has
// passed refuses in words that say so, the entry kept. A reader that ends
// during the wait lets the same save store at once, with no refusal.
TEST_P(ReviewEditTab, OnTheFileASaveBesideAReaderWaitsForItAndSaysItReads) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the file's locks";
    const QString file = fileOfTheDatabase();
    ASSERT_FALSE(file.isEmpty());
    selectGauge(1);
    {
        w->EditierenEditField4->setText(u("Notiz L"));
        ProgramsLock companion(file, ProgramsLock::Companion);
        otherprogram::ReadingShell shell(file);
        PlayedWait wait;
        EXPECT_EQ(save(), (QStringList{u(kSaveQuestion),
                                       u("Es wurde nichts gespeichert: Ein anderes Programm liest gerade aus "
                                         "der Datenbankdatei (geöffnet hat sie auch TarveloVendrix). Ihre "
                                         "Eingaben sind erhalten geblieben; bitte versuchen Sie es noch "
                                         "einmal, wenn es fertig ist.")}));
        EXPECT_EQ(wait.boxSaid, u("Warte auf ein anderes Programm, das gerade aus der Datenbankdatei liest "
                                  "(geöffnet hat sie auch TarveloVendrix) …"));
        EXPECT_GE(wait.looks, 30);
        EXPECT_LE(wait.looks, 32);
        EXPECT_EQ(w->EditierenEditField4->text(), u("Notiz L"));
        EXPECT_EQ(gaugeRow(1, "coalesce(notes, '')"), u(""));
    }
    {
        w->EditierenEditField4->setText(u("Notiz M"));
        auto shell = std::make_unique<otherprogram::ReadingShell>(file);
        PlayedWait wait;
        // The reader ends at the wait's fifth look, on the window's thread.
        otherdesk::duringOtherProgramWait() = [&wait, &shell] {
            wait.now += 100;
            if (++wait.looks != 5) return;
            QSemaphore ended;
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    wait.boxSaid = u("");
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (top->objectName() == QLatin1String("WaitBesideTheLoop") && top->isVisible())
                            if (auto* box = qobject_cast<controls::ProgressWindow*>(top))
                                wait.boxSaid = box->message();
                    shell->endRead();
                    ended.release();
                },
                Qt::QueuedConnection);
            ended.tryAcquire(1, 10000);
        };
        EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
        EXPECT_EQ(wait.boxSaid,
                  u("Warte auf das andere Programm, das gerade aus der Datenbankdatei liest …"));
        EXPECT_EQ(gaugeRow(1, "notes"), u("Notiz M"));
    }
}

// An unchanged "Speichern" while the other program writes: nothing to save,
// at once, without a look at the file.
TEST_P(ReviewEditTab, OnTheFileAnUnchangedSaveWhileTheOtherProgramWritesSaysSoWithoutWaiting) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
    selectGauge(2);
    WritingShell shell(fileOfTheDatabase());
    PlayedWait wait;
    EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(kNothingToSave)}));
    EXPECT_EQ(wait.looks, 0);
    EXPECT_TRUE(wait.boxSaid.isEmpty());
}

// A new gauge ("Neu") saved in a view that loads no list; the next save of
// the tab lands on the new gauge, never on the gauge shown before.
TEST_P(ReviewEditTab, TheSecondSaveAfterANewGaugeLandsOnTheNewGauge) {
    selectGauge(1);
    w->PushButtonModify->click();
    ASSERT_EQ(App.editbutton, 2);
    fillTab(u("PM-NEU"), u("M2"), u("Dreherei"), u("Lehrring"), QString(), true);
    w->EditierenEditField2->setText(u("Neuer Ring"));
    w->EditierenEditField8->setText(u("6"));
    const QStringList first = save();
    ASSERT_EQ(first.size(), 1) << first.join(" / ").toStdString();
    const QStringList ids = column(u("select artikel_id from artikel where ident_nr = 'PM-NEU'"));
    ASSERT_EQ(ids.size(), 1) << "the new gauge was not stored";
    const QString before = gaugeRow(1, "ident_nr, benennung1, notes, datum_geaendert, pruefkatalog_id");
    w->EditierenEditField4->setText(u("Notiz zum neuen"));
    const QStringList second = save();
    std::cerr << "second save: " << second.join(" / ").toStdString() << "\n";
    EXPECT_EQ(gaugeRow(1, "ident_nr, benennung1, notes, datum_geaendert, pruefkatalog_id"), before)
        << "the new gauge's save changed the gauge shown before it";
    EXPECT_EQ(count("vorgabewerte", "artikel_id = 1"), 2);
    EXPECT_EQ(gaugeRow(ids.first().toInt(), "notes"), u("Notiz zum neuen"));
}

// The same copy road in the type view, whose list is loaded again.
TEST_P(ReviewEditTab, TheSecondSaveAfterACopyInTheTypeViewLandsOnTheCopy) {
    selectGauge(1);
    {
        controls::RecordingResponder answers;
        controls::ScopedResponder scope(&answers);
        w->PushButtonDuplicate->click();
    }
    w->EditierenEditField1->setText(u("PM-KOPIE"));
    App.selecttype = 0;
    const QStringList first = save();
    controls::waitForAllJobs(20000);
    App.selecttype = 10;
    ASSERT_EQ(first.size(), 1) << first.join(" / ").toStdString();
    const QStringList ids = column(u("select artikel_id from artikel where ident_nr = 'PM-KOPIE'"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(App.index, ids.first().toInt());
    EXPECT_EQ(w->EditierenEditField1->text(), u("PM-KOPIE"));
    const QString before = gaugeRow(1, "benennung2, datum_geaendert");
    w->EditierenEditField3->setText(u("Zweitname Kopie"));
    save();
    EXPECT_EQ(gaugeRow(1, "benennung2, datum_geaendert"), before);
    EXPECT_EQ(gaugeRow(ids.first().toInt(), "benennung2"), u("Zweitname Kopie"));
}

// A save that finds what it would write stored so already stands with
// nothing written; afterwards the other program can write (no lock stays).
TEST_P(ReviewEditTab, ASaveStoredAsTypedLeavesNoLockBehind) {
    selectGauge(2);
    w->EditierenEditField4->setText(u("Gleich"));
    EXPECT_EQ(save([&] { elsewhere(u("update artikel set notes = 'Gleich' where artikel_id = 2")); }),
              QStringList{u(kSaveQuestion)});
    EXPECT_TRUE(otherDesk().execute(u("update artikel set benennung2 = 'B' where artikel_id = 3")))
        << otherDesk().lastError().message.toStdString();
}

// Nothing typed on a gauge with a catalogue and no due date: the user is
// told there is nothing to save, and the gauge is not stamped changed.
TEST_P(ReviewEditTab, NothingTypedOnACatalogueGaugeWithoutDueDateIsNothingToSave) {
    selectGauge(1);
    const QString before = gaugeRow(1, "coalesce(datum_geaendert, '-'), coalesce(user_geaendert, '-')");
    EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(kNothingToSave)}));
    EXPECT_EQ(gaugeRow(1, "coalesce(datum_geaendert, '-'), coalesce(user_geaendert, '-')"), before);
}

// A search that lists two gauges, the second one saved: the tab still
// shows the saved gauge once the search has run again.
TEST_P(ReviewEditTab, AfterASaveWithASearchOfTwoGaugesTheSavedOneStaysShown) {
    struct Emptied {
        Window1* w;
        ~Emptied() { w->DWSearchField1->setText(QString()); }
    } emptied{w};
    App.selecttype = 0;
    App.dwsearchfieldmode = 0;
    App.findtype = 6;
    elsewhere(u("insert into metasearch (artikel_id, metadata_id, metadata) values (1, '1', 'Suchwort')"));
    elsewhere(u("insert into metasearch (artikel_id, metadata_id, metadata) values (3, '1', 'Suchwort')"));
    w->DWSearchField1->setText(u("Suchwort"));
    QTest::keyClick(w->DWSearchField1, Qt::Key_Return);
    controls::waitForAllJobs(20000);
    ASSERT_EQ(w->ListeListBox1->listCount(), 2) << w->StatusText1->text().toStdString();
    int row = -1;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        if (w->ListeListBox1->cell(r, gaugelist::Id).toInt() == 3) row = r;
    ASSERT_GE(row, 0);
    w->ListeListBox1->setListIndex(row);
    controls::waitForAllJobs(20000);
    App.selecttype = 10;
    // A word the index keeps, so the search finds it again.
    w->EditierenEditField3->setText(u("Suchwort"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    controls::waitForAllJobs(20000);
    EXPECT_EQ(App.index, 3);
    EXPECT_EQ(w->EditierenEditField1->text(), u("PM-ÄÖ"));
    EXPECT_EQ(w->EditierenEditField3->text(), u("Suchwort"));
    ASSERT_GE(w->ListeListBox1->listIndex(), 0);
    EXPECT_EQ(w->ListeListBox1->cell(w->ListeListBox1->listIndex(), gaugelist::Id).toInt(), 3);
}

} // namespace
