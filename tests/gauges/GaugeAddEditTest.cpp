// Adding and editing gauges through the Edit tab, on every back-end.
#include "GaugeTestSupport.h"

#include "controls/JobTestHelper.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"

#include <QDate>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

namespace {
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

class AddGauge : public GaugeDb {};
TARVELO_ON_ALL_BACKENDS(AddGauge);

TEST_P(AddGauge, SaveButtonStoresTheGaugeWithItsRows) {
    fillTab(u("NEU-1'x"), u("M2"), u("Dreherei"), u("Messschieber"), u("Katalog Ä"), true);
    w->EditierenEditField2->setText(u("Bügel 'neu'"));
    w->EditierenEditField4->setText(u("Notiz"));
    w->EditierenEditField8->setText(QStringLiteral("12"));
    w->EditFieldKosten->setText(QStringLiteral("12,50"));
    w->CheckBoxMasterGage->setValue(true);
    App.editbutton = 2;
    App.artikelscore = 90; // the gauge selected before must not matter

    w->PushButtonAdd_Action();

    ASSERT_EQ(responder.shown.size(), 1u) << shownTexts().join("; ").toStdString(); // the save question only
    EXPECT_EQ(responder.shown[0].text, u("Möchten Sie die Änderungen wirklich sichern?"));
    EXPECT_EQ(App.editbutton, 0);
    EXPECT_FALSE(App.katalogchanged);
    EXPECT_TRUE(w->EditierenEditField1->readOnly());
    EXPECT_FALSE(w->PopupMenuKST->isEnabled());

    // Dreherei has the score 4: the start score 10 grows by 40 %.
    EXPECT_EQ(rows("select artikel_id, ident_nr, benennung1, hersteller_id, kostenstelle_id, artikelart_id,"
                   " pruefkatalog_id, datum_erstellt, notes, status_id, intervall, betrag, waehrung, intern,"
                   " mastergage, nextkal, user_erstellt, score from artikel where ident_nr = ?",
                   {u("NEU-1'x")}),
              QStringList{u("4|NEU-1'x|Bügel 'neu'|7|2|1|1|") + today() + u("|Notiz|1|12|1250|EUR|1|1|") +
                          today() + u("|tester|14")});
    EXPECT_EQ(
        rows("select vorgang_id, notes, vorgangdatum, vorgangart_id, pruefer_id, user_id, kostenstelle_id,"
             " intern from vorgang where artikel_id = 4"),
        QStringList{u("6|Prüfmittel neu angelegt|") + today() + u("|10|0|0|2|1")});
    EXPECT_EQ(App.newmaxhistorie, 6);
    EXPECT_EQ(rows("select kosten_id, vorgang_id, kostenstelle_id from kosten where vorgang_id = 6"),
              QStringList{"4|6|2"});
    EXPECT_EQ(column("select betrag from kosten where vorgang_id = 6").value(0).toDouble(), 1250.0);
    EXPECT_EQ(
        rows("select merkmal_id, typ, status from artikelmerkmale where artikel_id = 4 order by merkmal_id"),
        (QStringList{"1|1|0", "2|2|0"}));
    // Catalogue 1 lists steps 1 and 2 and one whose step is gone: no row for that one.
    EXPECT_EQ(
        rows("select pruefkatalog_id, pruefpos_id, sollwert, ot, ut, einheiten_id, hinweistext, evaluation"
             " from vorgabewerte where artikel_id = 4 order by pruefpos_id"),
        (QStringList{u("1|1|0|0|0|0|Hinweis ä|0"), u("1|2|0|0|0|0||1")}));
    EXPECT_EQ(count("metasearch", "artikel_id = 4"), 16);
}

TEST_P(AddGauge, RefusedEntriesWriteNothing) {
    // An entry not chosen, a missing ident and one a gauge has are refused
    // before the save question is asked; the others only once the save goes ahead.
    const struct {
        const char* ident;
        const char* hersteller;
        const char* katalog;
        bool intern;
        bool asked;
        const char* message;
    } cases[] = {
        {"NEU-2", "", "", true, false,
         "Bitte wählen Sie unter Hersteller, Kostenstelle und Prüfmitteltyp einen Eintrag aus"},
        {"   ", "M1", "", true, false, "Bitte geben Sie eine Ident-Nr. ein."},
        {"PM-002", "M1", "", true, false,
         "Das Prüfmittel PM-002 ist bereits vorhanden. Bitte geben Sie eine andere Ident-Nr. ein."},
        // Bügel (internal) has no positions; Prokal Kat none of its import type.
        {"NEU-3", "M1", "Bügel", true, true, "Der Prüfkatalog enthält keine Prüfpositionen."},
        {"NEU-4", "M1", "Prokal Kat", false, true, "Der Prüfkatalog enthält keine Prüfpositionen."},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.ident);
        responder.shown.clear();
        fillTab(u(tc.ident), u(tc.hersteller), u("Dreherei"), u("Messschieber"), u(tc.katalog), tc.intern);
        App.editbutton = 2;
        w->PushButtonAdd_Action();
        const size_t asked = tc.asked ? 1 : 0;
        ASSERT_EQ(responder.shown.size(), asked + 1);
        if (asked) {
            EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Question);
        }
        EXPECT_EQ(responder.shown[asked].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[asked].title, u("Prüfmittel hinzufügen"));
        EXPECT_EQ(responder.shown[asked].text, u(tc.message));
        EXPECT_EQ(App.editbutton, 2);
        EXPECT_EQ(count("artikel"), 3);
        EXPECT_EQ(count("vorgang"), 5);
        EXPECT_EQ(count("kosten"), 3);
    }
    App.sprachversion = 1;
    responder.shown.clear();
    fillTab(u("PM-001"), u("M1"), u("Dreherei"), u("Messschieber"), QString(), true);
    EXPECT_FALSE(AddPM());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, u("Add Gage"));
    EXPECT_EQ(responder.shown[0].text, u("Gage PM-001 already exists. Please enter another Ident-Nr."));
}

TEST_P(AddGauge, AFailedStatementLeavesNoHalfGauge) {
    // The last statements of the group (the default values) are refused.
    exec(QStringLiteral("drop table vorgabewerte"));
    exec(QStringLiteral("create table vorgabewerte (artikel_id integer not null, guard integer not null)"));
    fillTab(u("NEU-5"), u("M1"), u("Dreherei"), u("Messschieber"), u("Katalog Ä"), true);
    App.editbutton = 2;
    EXPECT_FALSE(AddPM());
    EXPECT_EQ(count("artikel"), 3);
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(count("kosten"), 3);
    EXPECT_EQ(count("artikelmerkmale"), 1);
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown.back().kind, controls::DialogKind::Stop);

    // A failed query before any row: the missing-object message.
    responder.shown.clear();
    exec(QStringLiteral("drop table kosten"));
    EXPECT_FALSE(AddPM());
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:AddPM"});
    EXPECT_EQ(count("artikel"), 3);
}

TEST_P(AddGauge, DuplicateCopiesValuesOnlyWhileTheCatalogueIsKept) {
    App.index = 1; // PM-001, catalogue Katalog Ä
    App.editbutton = 1;
    fillTab(u("PM-001-K"), u("M1"), u("Dreherei"), u("Messschieber"), u("Katalog Ä"), true);
    ASSERT_TRUE(AddPM());
    EXPECT_EQ(
        rows("select pruefkatalog_id, pruefpos_id, sollwert, ot, ut, einheiten_id, hinweistext, evaluation,"
             " mu, ezone, pmtypref from vorgabewerte where artikel_id = 4 order by pruefpos_id"),
        (QStringList{u("1|1|500|20|-20|1|Hinweis ä|0|3|1|R'1"), u("1|2|0|0|0|0||1|0|0|")}));

    // Another catalogue: the new one's positions of its import type, not the source's rows.
    App.editbutton = 1;
    fillTab(u("PM-001-E"), u("M1"), u("Dreherei"), u("Messschieber"), u("Decabase Kat"), false);
    ASSERT_TRUE(AddPM());
    EXPECT_EQ(rows("select pruefkatalog_id, pruefpos_id, sollwert, hinweistext from vorgabewerte where "
                   "artikel_id = 5"),
              QStringList{u("3|7|0|extern 1")});
    EXPECT_EQ(column("select intern from artikel where artikel_id = 5"), QStringList{"0"});
}

class EditGauge : public GaugeDb {
  protected:
    // The tab as the selection of PM-001 leaves it.
    void showGauge1() {
        App.index = 1;
        App.editbutton = 0;
        fillTab(u("PM-001"), u("M1"), u("Dreherei"), u("Messschieber"), u("Katalog Ä"), true);
        w->EditierenEditField8->setText(QStringLiteral("12"));
        w->EditierenEditField9->setText(QStringLiteral("2025-01-01"));
        App.katalogchanged = false;
    }
};
TARVELO_ON_ALL_BACKENDS(EditGauge);

TEST_P(EditGauge, SavesTheRowAndKeepsValuesOfAnUnchangedCatalogue) {
    showGauge1();
    w->EditierenEditField2->setText(u("Messschieber 'neu'"));
    // The tab shows the cost centre greyed: it moves only by its transaction.
    w->PopupMenuKST->setText(u("Qualitätssicherung"));
    w->PushButtonAdd_Action();
    EXPECT_EQ(
        rows("select benennung1, kostenstelle_id, pruefkatalog_id, datum_geaendert, user_geaendert, nextkal"
             " from artikel where artikel_id = 1"),
        QStringList{u("Messschieber 'neu'|2|1|") + today() + u("|tester|")});
    EXPECT_EQ(w->EditierenEditField6->text(), today());
    EXPECT_EQ(count("vorgabewerte", "artikel_id = 1 and sollwert = 500"), 1);
    EXPECT_EQ(column("select metadata from metasearch where artikel_id = 1 and metadata_id = '5'"),
              QStringList{u("Messschieber 'neu'")});

    // An empty due date is set with a catalogue chosen, by a save that
    // changes something.
    w->EditierenEditField9->setText(QString());
    w->EditierenEditField4->setText(u("Notiz"));
    EditPM(0);
    EXPECT_EQ(column("select nextkal from artikel where artikel_id = 1"), QStringList{today()});
}

TEST_P(EditGauge, ACatalogueChangeRebuildsValuesEvenAfterATabSwitch) {
    showGauge1();
    fillTab(u("PM-001"), u("M1"), u("Dreherei"), u("Messschieber"), u("Decabase Kat"), false);
    App.katalogchanged = false; // a tab switch cleared it
    EditPM(0);
    EXPECT_EQ(column("select pruefkatalog_id from artikel where artikel_id = 1"), QStringList{"3"});
    EXPECT_EQ(rows("select pruefkatalog_id, pruefpos_id, hinweistext, pmtypref from vorgabewerte where "
                   "artikel_id = 1"),
              QStringList{u("3|7|extern 1|E1")});

    // The external Bügel, not the internal catalogue of the same name.
    fillTab(u("PM-001"), u("M1"), u("Dreherei"), u("Messschieber"), u("Bügel"), false);
    EditPM(0);
    EXPECT_EQ(column("select pruefkatalog_id from artikel where artikel_id = 1"), QStringList{"5"});
    EXPECT_EQ(column("select hinweistext from vorgabewerte where artikel_id = 1"),
              QStringList{u("Bügel extern")});

    // No catalogue: the values go.
    fillTab(u("PM-001"), u("M1"), u("Dreherei"), u("Messschieber"), QString(), false);
    EditPM(1);
    EXPECT_EQ(count("vorgabewerte", "artikel_id = 1"), 0);
}

TEST_P(EditGauge, RefusedSavesChangeNothing) {
    const struct {
        const char* ident;
        const char* kst;
        const char* katalog;
        const char* message;
    } cases[] = {
        {"PM-001", "", "Katalog Ä",
         "Bitte wählen Sie unter Hersteller, Kostenstelle und Prüfmitteltyp einen Eintrag aus"},
        {"", "Dreherei", "Katalog Ä", "Bitte geben Sie eine Ident-Nr. ein."},
        {"PM-001", "Dreherei", "Bügel", "Der Prüfkatalog enthält keine Prüfpositionen."},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.message);
        showGauge1();
        fillTab(u(tc.ident), u("M1"), u(tc.kst), u("Messschieber"), u(tc.katalog), true);
        responder.shown.clear();
        EditPM(1);
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].title, u("Prüfmitteldaten ändern"));
        EXPECT_EQ(responder.shown[0].text, u(tc.message));
        EXPECT_EQ(rows("select ident_nr, pruefkatalog_id, datum_geaendert from artikel where artikel_id = 1"),
                  QStringList{"PM-001|1|"});
        EXPECT_EQ(count("vorgabewerte", "artikel_id = 1"), 2);
    }

    // The ident field is read-only on a shown gauge: a text put there is
    // never stored, so another gauge's ident cannot be.
    showGauge1();
    fillTab(u("PM-002"), u("M1"), u("Dreherei"), u("Messschieber"), u("Katalog Ä"), true);
    EditPM(0);
    EXPECT_EQ(rows("select ident_nr from artikel where artikel_id = 1"), QStringList{"PM-001"});
}

// "Speichern" on a shown gauge without a manufacturer: refused in words
// before "Möchten Sie die Änderungen wirklich sichern?" is asked.
TEST_P(EditGauge, AnEntryNotChosenIsRefusedBeforeTheSaveQuestion) {
    const QString row = "select ident_nr, hersteller_id, datum_geaendert from artikel where artikel_id = 1";
    const QStringList before = rows(row);
    const struct {
        const char* ident;
        const char* manufacturer;
        const char* refusal;
    } cases[] = {
        {"PM-001", "", "Bitte wählen Sie unter Hersteller, Kostenstelle und Prüfmitteltyp einen Eintrag aus"},
        {"  ", "M1", "Bitte geben Sie eine Ident-Nr. ein."},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.refusal);
        showGauge1();
        fillTab(u(tc.ident), u(tc.manufacturer), u("Dreherei"), u("Messschieber"), u("Katalog Ä"), true);
        responder.shown.clear();
        ASSERT_TRUE(w->PushButtonAdd->isEnabled());
        w->PushButtonAdd->click();
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].title, u("Prüfmitteldaten ändern"));
        EXPECT_EQ(responder.shown[0].text, u(tc.refusal));
        EXPECT_EQ(rows(row), before);
    }
}

TEST_P(AddGauge, TheNewGaugeAppearsInTheReloadedList) {
    App.selecttype = 1; // the list by ident number
    App.findtype = 1;
    fillTab(u("NEU-9"), u("M1"), u("Dreherei"), u("Messschieber"), QString(), true);
    App.editbutton = 2;
    ASSERT_TRUE(AddPM());
    controls::waitForAllJobs();
    QStringList idents;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        idents << w->ListeListBox1->cell(r, gaugelist::Ident);
    EXPECT_TRUE(idents.contains(u("NEU-9"))) << idents.join(", ").toStdString();
}

// A gauge added without a catalogue has no due date: NULL, not the empty
// text, which sorts before every date and makes the gauge due as soon as it
// is given an interval.
TEST_P(AddGauge, AGaugeWithoutACatalogueHasNoDueDate) {
    fillTab(u("NEU-7"), u("M1"), u("Dreherei"), u("Messschieber"), QString(), true);
    App.editbutton = 2;
    ASSERT_TRUE(AddPM());
    EXPECT_EQ(count("artikel", u("ident_nr = 'NEU-7' and nextkal is null")), 1);
    EXPECT_EQ(count("artikel", u("ident_nr = 'NEU-7'")), 1);
}

TEST_P(AddGauge, TheReloadedListSelectsTheSavedGauge) {
    App.selecttype = 1;
    App.findtype = 1;
    // Sorted last, so the first row is another gauge.
    fillTab(u("ZZ-9"), u("M1"), u("Dreherei"), u("Messschieber"), QString(), true);
    App.editbutton = 2;
    ASSERT_TRUE(AddPM());
    controls::waitForAllJobs();
    const int row = w->ListeListBox1->listIndex();
    ASSERT_GE(row, 0);
    ASSERT_GT(w->ListeListBox1->listCount(), 1);
    EXPECT_EQ(w->ListeListBox1->cell(row, gaugelist::Ident), u("ZZ-9"));
    EXPECT_EQ(w->EditierenEditField1->text(), u("ZZ-9"));
    // A later load of the view starts at its first row again.
    startMainListLoad();
    controls::waitForAllJobs();
    EXPECT_EQ(w->ListeListBox1->listIndex(), 0);
}
