// The Edit tab holds one reading of its gauge: after every save, refusal or
// selection it shows the gauge as it stands, and its next save is judged
// against what it showed. Another desk's (or the other program's) change
// comes in while the save's question stands or while the save writes.
#include "GaugeTestSupport.h"

#include "search/ops/RatedChecks.h"

#include <QTest>
#include <QToolButton>

using gtest_gauges::kChangedMeanwhile;
using gtest_gauges::kNothingToSave;
using gtest_gauges::kSaveQuestion;
using gtest_gauges::u;

namespace {

using FormReading = gtest_gauges::EditTabDb;
TARVELO_ON_ALL_BACKENDS(FormReading);

TEST_P(FormReading, TheTabShowsWhatAnotherDeskSavedMeanwhileAndTheNextSaveKeepsIt) {
    selectGauge(1);
    w->EditierenEditField3->setText(u("Zweitname A"));
    EXPECT_EQ(save([&] {
                  elsewhere(
                      u("update artikel set notes = 'Notiz von B', intervall = 36 where artikel_id = 1"));
              }),
              QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "notes, intervall, benennung2"), u("Notiz von B|36|Zweitname A"));
    // What the save found is what the tab shows.
    EXPECT_EQ(w->EditierenEditField4->text(), u("Notiz von B"));
    EXPECT_EQ(w->EditierenEditField8->text(), u("36"));
    EXPECT_EQ(w->EditierenEditField3->text(), u("Zweitname A"));

    // The user goes on from what the tab shows: one month more, and a word
    // added to the other desk's note.
    w->LittleArrows1->upButton()->click();
    EXPECT_EQ(w->EditierenEditField8->text(), u("37"));
    w->EditierenEditField4->setText(u("Notiz von B, gesehen"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "notes, intervall, benennung2"), u("Notiz von B, gesehen|37|Zweitname A"));
}

TEST_P(FormReading, AValueAnotherDeskStoredAsThisDeskTypedItIsNoConflict) {
    // PM-002 has no catalogue: its save gives it no due date.
    selectGauge(2);
    w->EditierenEditField4->setText(u("Gleich"));
    EXPECT_EQ(save([&] {
                  elsewhere(u("update artikel set notes = 'Gleich', datum_geaendert = '2026-01-02',"
                              " user_geaendert = 'B' where artikel_id = 2"));
              }),
              QStringList{u(kSaveQuestion)});
    // Nothing of this desk's was missing: nothing written, not even its stamp.
    EXPECT_EQ(gaugeRow(2, "notes, datum_geaendert, user_geaendert"), u("Gleich|2026-01-02|B"));
    EXPECT_EQ(w->EditierenEditField4->text(), u("Gleich"));
}

TEST_P(FormReading, ATextThatReadsAsTheSameNumberIsStillAChange) {
    elsewhere(u("update artikel set benennung2 = '150' where artikel_id = 2"));
    selectGauge(2);
    w->EditierenEditField3->setText(u("150.0"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(2, "benennung2"), u("150.0"));
}

TEST_P(FormReading, ASaveThatChangesNothingWritesNothingAndSaysSo) {
    // PM-002 has no catalogue and no due date: nothing to give it either.
    selectGauge(2);
    const QString before = gaugeRow(2, "datum_geaendert, user_geaendert, nextkal is null");
    EXPECT_EQ(save(), (QStringList{u(kSaveQuestion), u(kNothingToSave)}));
    EXPECT_EQ(gaugeRow(2, "datum_geaendert, user_geaendert, nextkal is null"), before);

    // A note saved on it leaves it without a due date: NULL, not an empty text.
    w->EditierenEditField4->setText(u("Notiz"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(2, "notes, user_geaendert, nextkal is null"), u("Notiz|tester|1"));
}

TEST_P(FormReading, ACatalogueChosenAndTakenBackKeepsTheDefaultValues) {
    const struct {
        const char* road;
        std::function<void(Window1*)> awayAndBack;
    } cases[] = {
        {"another catalogue and back",
         [](Window1* w) {
             ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Bügel")));
             ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Katalog Ä")));
         }},
        {"internal calibration off and on",
         [](Window1* w) {
             w->CheckBoxIntern->click();
             w->CheckBoxIntern->click();
             ASSERT_TRUE(w->CheckBoxIntern->value());
             ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Katalog Ä")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        selectGauge(1);
        c.awayAndBack(w);
        w->EditierenEditField3->setText(u("Zweitname ") + u(c.road));
        // The question names no default values: the save deletes none.
        EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
        EXPECT_EQ(
            rows("select pruefpos_id, sollwert from vorgabewerte where artikel_id = 1 order by pruefpos_id"),
            (QStringList{"1|500", "2|0"}));
        EXPECT_EQ(gaugeRow(1, "pruefkatalog_id, intern, benennung2"), u("1|1|Zweitname ") + u(c.road));
    }
}

TEST_P(FormReading, TheQuestionsCountOfDefaultValuesIsWhatTheSaveMayDelete) {
    selectGauge(1);
    w->CheckBoxIntern->click();
    ASSERT_TRUE(w->PopupMenuPruefkatalog->setText(u("Decabase Kat")));
    // The question names the two rows; a third comes in while it stands.
    const QStringList boxes = save([&] {
        elsewhere(u("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot, ut,"
                    " einheiten_id) values (1, 1, 3, 7, 0, 0, 0)"));
    });
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(u("Die 2 Vorgabewerte des Prüfmittels werden gelöscht")))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], u(kChangedMeanwhile).arg(u("PM-001")));
    EXPECT_EQ(count("vorgabewerte", "artikel_id = 1"), 3);
    EXPECT_EQ(gaugeRow(1, "pruefkatalog_id, intern"), u("1|1"));
    // Refused: the tab shows the gauge as it stands.
    EXPECT_TRUE(w->CheckBoxIntern->value());
    EXPECT_EQ(w->PopupMenuPruefkatalog->text(), u("Katalog Ä"));
}

TEST_P(FormReading, ADueDateGivenMeanwhileStays) {
    // PM-001 has a catalogue and no due date: its save would give it today.
    selectGauge(1);
    ASSERT_TRUE(w->EditierenEditField9->text().isEmpty());
    w->EditierenEditField3->setText(u("Zweitname A"));
    EXPECT_EQ(save([&] { elsewhere(u("update artikel set nextkal = '2027-03-01' where artikel_id = 1")); }),
              QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(1, "nextkal, benennung2"), u("2027-03-01|Zweitname A"));
    EXPECT_EQ(w->EditierenEditField9->text(), u("2027-03-01"));
}

TEST_P(FormReading, TheReadingIsTakenOnceEveryFieldShowsTheSelectedGauge) {
    // PM-001 first (12 months, another manufacturer), then PM-ÄÖ (3 months).
    selectGauge(1);
    selectGauge(3);
    ASSERT_EQ(w->EditierenEditField8->text(), u("3"));
    w->EditierenEditField3->setText(u("Zweitname A"));
    EXPECT_EQ(save([&] { elsewhere(u("update artikel set intervall = 7 where artikel_id = 3")); }),
              QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(3, "intervall, hersteller_id, benennung2"), u("7|9|Zweitname A"));
}

TEST_P(FormReading, AfterASaveWithASearchTheSavedGaugeStaysShown) {
    // The window outlives the test: its search field is emptied again.
    struct Emptied {
        Window1* w;
        ~Emptied() { w->DWSearchField1->setText(QString()); }
    } emptied{w};
    App.selecttype = 0;
    App.dwsearchfieldmode = 0; // the index search
    App.findtype = 6;
    // A search row that the save's new index rows replace: after the save
    // the search no longer finds the gauge.
    elsewhere(u("insert into metasearch (artikel_id, metadata_id, metadata) values (3, '1', 'Suchwort')"));
    w->DWSearchField1->setText(u("Suchwort"));
    QTest::keyClick(w->DWSearchField1, Qt::Key_Return);
    controls::waitForAllJobs(20000);
    int row = -1;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        if (w->ListeListBox1->cell(r, gaugelist::Id).toInt() == 3) row = r;
    ASSERT_GE(row, 0) << "the search does not list PM-ÄÖ: " << w->StatusText1->text().toStdString();
    w->ListeListBox1->setListIndex(row);
    controls::waitForAllJobs(20000);
    App.selecttype = 10;
    w->EditierenEditField4->setText(u("Notiz"));
    EXPECT_EQ(save(), QStringList{u(kSaveQuestion)});
    EXPECT_EQ(gaugeRow(3, "notes"), u("Notiz"));
    EXPECT_EQ(w->EditierenEditField1->text(), u("PM-ÄÖ"));
    EXPECT_EQ(w->EditierenEditField4->text(), u("Notiz"));
    EXPECT_EQ(App.index, 3);
    // PM-ÄÖ was never rated: no number, and not one of 0.
    EXPECT_EQ(w->StaticText43->text(), ratedchecks::noRatingText());
    EXPECT_TRUE(w->PushButtonAdd->isEnabled());
}

TEST_P(FormReading, OnTheFileTheOtherProgramCannotCommitBetweenTheSavesReadAndWrite) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "a server's locking read holds the row";
    selectGauge(1);
    w->EditierenEditField4->setText(u("Notiz A"));
    std::optional<bool> otherStood;
    conn->setPrepareHook([&](const QString& sql) {
        if (otherStood || !sql.startsWith(QLatin1String("update artikel set datum_geaendert"))) return;
        otherStood = otherDesk().execute(u("update artikel set notes = 'Notiz B' where artikel_id = 1"));
    });
    save();
    conn->setPrepareHook({});
    ASSERT_TRUE(otherStood.has_value()) << "the save wrote no row";
    // The other program waited for the save and was told the file is busy.
    EXPECT_FALSE(*otherStood);
    EXPECT_EQ(gaugeRow(1, "notes"), u("Notiz A"));
}

} // namespace
