// Deleting, scrapping and archiving gauges; default values, cost amounts and
// look-ups, on every back-end.
#include "GaugeTestSupport.h"

#include "mainwindow/GaugeEditTab.h"

#include <QDate>

using gtest_gauges::GaugeDb;
using gtest_gauges::u;

// Checks how gauges leave the database (deletion, scrapping, removal from the archive) and the
// smaller operations on costs, default values and look-ups. The tests call an operation or click
// its button, then compare table rows, dialogs and widgets with the fixture's gauges 1 to 3. Many
// operations take their gauge from App.index or other App fields, so these are set before the
// call. Several tests drop a table to force a failing statement.
class RemoveGauge : public GaugeDb {
  protected:
    // Rows of every table that belong to gauge g or its transactions.
    std::vector<int> rowsOf(int g) {
        const trvdb::Params p{g};
        // The order is artikel, vorgang, kosten, vorgabewerte, artikelmerkmale, metasearch. Costs
        // are reached through their transaction, so this count falls to 0 once the transactions
        // are gone, even if cost rows were left behind.
        return {count("artikel", "artikel_id = ?", p),
                count("vorgang", "artikel_id = ?", p),
                count("kosten", "vorgang_id in (select vorgang_id from vorgang where artikel_id = ?)", p),
                count("vorgabewerte", "artikel_id = ?", p),
                count("artikelmerkmale", "artikel_id = ?", p),
                count("metasearch", "artikel_id = ?", p)};
    }
};
TARVELO_ON_ALL_BACKENDS(RemoveGauge);

TEST_P(RemoveGauge, InUseCountsEveryTransactionButTheCreation) {
    EXPECT_TRUE(InUseArtikel(1));
    // Gauge 2 has a creation transaction and nothing else, which is not use.
    EXPECT_FALSE(InUseArtikel(2));
    EXPECT_FALSE(InUseArtikel(3)); // no transaction at all
    // A failed query must not offer the deletion.
    exec(QStringLiteral("drop table vorgang"));
    // Gauge 2 was free a moment ago. With the query failing the answer turns to true, the side
    // that keeps the gauge.
    EXPECT_TRUE(InUseArtikel(2));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:InUseArtikel"});
}

TEST_P(RemoveGauge, DeleteButtonRemovesTheGaugeWithEveryRow) {
    App.index = 2;
    w->EditierenEditField1->setText(QStringLiteral("PM-002"));
    // The tab is put into the state of a shown gauge, with the internal box unticked, so that each
    // reset checked below is a visible change.
    w->EditierenEditField1->setReadOnly(true);
    w->StaticText17->setText(QStringLiteral("PM-002"));
    w->CheckBoxIntern->setValue(false);
    // Gauge 1 is the control: its counts must be the same after gauge 2 is deleted.
    const std::vector<int> before = rowsOf(1);
    w->PushButtonDelete_Action();

    EXPECT_EQ(rowsOf(2), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Asked by its own id, because rowsOf cannot see a cost row whose transaction is gone.
    EXPECT_EQ(count("kosten", "kosten_id = 3"), 0);
    EXPECT_EQ(rowsOf(1), before);
    EXPECT_EQ(w->EditierenEditField1->text(), "");
    EXPECT_FALSE(w->EditierenEditField1->readOnly());
    EXPECT_EQ(w->StaticText17->text(), "");
    EXPECT_TRUE(w->CheckBoxIntern->value());
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text, u("Möchten Sie das Prüfmittel wirklich löschen?"));
    EXPECT_EQ(responder.shown[1].kind, controls::DialogKind::Note);
    EXPECT_EQ(responder.shown[1].title, u("Prüfmittel löschen"));
    EXPECT_EQ(responder.shown[1].text, u("Das Prüfmittel wurde gelöscht."));

    // Cancelled: nothing happens.
    App.index = 3;
    responder.shown.clear();
    // Answer 1 cancels the next question. With nothing queued, the question above was answered in
    // favour of deleting.
    responder.queueAnswer(1);
    w->PushButtonDelete_Action();
    EXPECT_EQ(count("artikel", "artikel_id = 3"), 1);
    EXPECT_EQ(responder.shown.size(), 1u);
}

TEST_P(RemoveGauge, AFailedDeleteKeepsEveryRowAndSaysNoSuccess) {
    // One statement of the deletion now fails, so whatever was deleted before it has to come back.
    // rowsOf does not read this table and still works.
    exec(QStringLiteral("drop table vorgangundo"));
    App.index = 2;
    const std::vector<int> before = rowsOf(2);
    DeletePM();
    EXPECT_EQ(rowsOf(2), before);
    ASSERT_FALSE(responder.shown.empty());
    // A failure must be reported, but a Note is the kind used for success.
    for (const auto& r : responder.shown)
        EXPECT_NE(r.kind, controls::DialogKind::Note);
}

TEST_P(RemoveGauge, ArchiveDeletionTakesMeasuredValuesAndCosts) {
    // Status 3 is what scrapping writes. Setting it directly puts gauge 1 in the archive without
    // adding a transaction.
    exec(QStringLiteral("update artikel set status_id = 3 where artikel_id = 1"));
    DeleteArchiv(1);
    EXPECT_EQ(rowsOf(1), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(count("vorgangpos"), 0);
    EXPECT_EQ(count("vorgangundo"), 0);
    EXPECT_EQ(count("artikel"), 2);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, u("Alle Daten des Prüfmittels wurden entgültig gelöscht"));
}

TEST_P(RemoveGauge, ScrappingRecordsTheDeletionWithAFreshId) {
    // The fixture's largest transaction id is 5, so the new one must be 6. Counting on from the
    // stale 0 would give 1, which is taken.
    App.newmaxhistorie = 0; // stale: the largest id is read anew
    App.sprachversion = 1;
    ASSERT_TRUE(ArchiviereArtikel(1, u("kaputt")));
    const QString d = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The user's reason follows the fixed English text. Both %1 are filled by the single arg(d).
    EXPECT_EQ(
        rows("select vorgang_id, vorgangdatum, vorgangart_id, user_id, pruefer_id, notes, user_erstellt,"
             " datum_erstellt from vorgang where artikel_id = 1 and vorgangart_id = 2"),
        QStringList{QStringLiteral("6|%1|2|0|0|Gage removed from database. kaputt|tester|%1").arg(d)});
    // The gauge row must point to the new transaction, 6 of kind 2, besides taking status 3.
    EXPECT_EQ(rows("select status_id, vorgang_id, vorgangart_id, datum_geaendert, user_geaendert from artikel"
                   " where artikel_id = 1"),
              QStringList{QStringLiteral("3|6|2|%1|tester").arg(d)});
    EXPECT_EQ(count("vorgangundo", "artikel_id = 1"), 0);
    EXPECT_EQ(App.newmaxhistorie, 6);
    // The search table keeps its own copy of the status, which has to follow the change.
    EXPECT_EQ(column("select metadata from metasearch where artikel_id = 1 and metadata_id = '10'"),
              QStringList{"3"});
    EXPECT_TRUE(responder.shown.empty());

    // A gauge that is not there is not scrapped.
    EXPECT_FALSE(ArchiviereArtikel(99, QString()));
    // The refusal must come without a transaction that belongs to no gauge.
    EXPECT_EQ(count("vorgang", "artikel_id = 99"), 0);
}

TEST_P(RemoveGauge, ArchivePeriodEndsOnTheSameDay) {
    exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id) values"
                        " (10, '2010-06-15', 2, 2), (11, '2012-02-29', 2, 3)"));
    // With archiving off the answer is true whatever the date, even one before the scrapping.
    EXPECT_TRUE(Archivdauer(1, QDate(2000, 1, 1))); // archiving off
    App.pref_Archive = true;
    App.pref_ArchiveYears = 1;
    const struct {
        int gauge;
        QDate today;
        bool expected;
    } cases[] = {
        {2, QDate(2011, 6, 14), false}, {2, QDate(2011, 6, 15), true}, {2, QDate(2012, 3, 1), true},
        {3, QDate(2013, 2, 28), false}, {3, QDate(2013, 3, 1), true},  {1, QDate(2030, 1, 1), false},
    };
    // One year after 2010-06-15 the period is over on 2011-06-15, not on the 14th. For 2012-02-29
    // there is no such day in 2013, so it ends on 1 March; QDate::addYears would give 28 February,
    // a day too early. Gauge 1 has no scrapping transaction, so its period never ends.
    for (const auto& tc : cases)
        EXPECT_EQ(Archivdauer(tc.gauge, tc.today), tc.expected)
            << tc.gauge << " " << tc.today.toString().toStdString();
}

TEST_P(RemoveGauge, CostAmountOfTheCreationAlsoSetsThePrice) {
    EditBetrag(QStringLiteral("1250"), 1, 1, 1);
    EXPECT_EQ(column("select betrag from kosten where kosten_id = 1").value(0).toDouble(), 1250.0);
    EXPECT_EQ(column("select status from kosten where kosten_id = 1"), QStringList{"1"});
    EXPECT_EQ(column("select betrag from artikel where artikel_id = 1"), QStringList{"1250"});
    // Cost row 2 is not the creation's, so the gauge's price stays 1250.
    EditBetrag(QStringLiteral("-500"), 2, 2, 1);
    EXPECT_EQ(column("select betrag from kosten where kosten_id = 2").value(0).toDouble(), -500.0);
    EXPECT_EQ(column("select status from kosten where kosten_id = 2"), QStringList{"1"});
    EXPECT_EQ(column("select betrag from artikel where artikel_id = 1"), QStringList{"1250"});
    // The 250 is the untouched cost row of gauge 2: the total runs over all gauges.
    EXPECT_EQ(AuflaufKosten(), 1250 - 500 + 250);
}

TEST_P(RemoveGauge, CostTotalIsExactBeyondSinglePrecision) {
    exec(QStringLiteral("delete from kosten"));
    // With no rows an SQL sum is NULL, which has to arrive as 0.
    EXPECT_EQ(AuflaufKosten(), 0);
    exec(QStringLiteral(
        "insert into kosten (kosten_id, vorgang_id, betrag) values (1, 1, 16777216), (2, 1, 1)"));
    // 16777216 is 2^24. A 32-bit float cannot hold the next integer, so a sum in single precision
    // would lose the 1.
    EXPECT_EQ(AuflaufKosten(), 16777217);
}

TEST_P(RemoveGauge, DefaultValuesOfTheSelectedStep) {
    LoadEinheitenPopup();
    App.connected = 0;
    App.statuspm = 1;
    App.index = 1;
    App.toolid = QStringLiteral("PM-001");
    App.testintern = 1;
    App.pruefkatalog_id = 1;
    // Reloads the list and selects step 1 by the content of column 8, not by its position. It runs
    // before each save, so the fields start from the stored values.
    const auto chooseStep = [&] {
        LoadVorgabewerteListbox(1);
        controls::ListBox* l = w->VorgabewerteListBox1;
        for (int r = 0; r < l->listCount(); ++r)
            if (l->cell(r, 8) == QLatin1String("1")) l->setListIndex(r);
        ASSERT_GE(l->listIndex(), 0);
    };
    // The cells are nominal value, upper and lower tolerance, unit, evaluation, uncertainty and
    // decision zone, in this order.
    const auto stored = [&] {
        return rows("select sollwert, ot, ut, einheiten_id, evaluation, mu, ezone from vorgabewerte"
                    " where artikel_id = 1 and pruefpos_id = 1");
    };
    // Saved unchanged: nothing is written, and the user is told.
    w->CheckBoxIntern->setValue(true);
    chooseStep();
    const QStringList before = stored();
    w->VorgabePushButton1->click();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(shownTexts(), QStringList{u("Es wurde nichts geändert. Es gibt nichts zu speichern.")});
    responder.shown.clear();

    chooseStep();
    // Comma and point are both taken as the decimal sign, and the values are stored times 100000:
    // 0,005 becomes 500 and 0.02 becomes 2000. The empty uncertainty becomes 0.
    w->VorgabeEditField1->setText(QStringLiteral("0,005"));
    w->VorgabeEditField2->setText(QStringLiteral("0.02"));
    w->VorgabeEditField3->setText(QStringLiteral("-0,02"));
    w->EditFieldMU->setText(QString());
    w->EinheitPopupMenu1->setListIndex(2);
    w->EvaluationPopupMenu->setListIndex(1);
    w->EZonePopupMenu->setListIndex(2);
    w->VorgabePushButton1->click();
    EXPECT_EQ(stored(), QStringList{"500|2000|-2000|2|1|0|2"});
    // Step 2 of the same gauge must stay untouched, so the update has to be limited by step as
    // well as by gauge.
    EXPECT_EQ(rows("select sollwert from vorgabewerte where artikel_id = 1 and pruefpos_id = 2"),
              QStringList{"0"});

    // With a gap in the unit ids the third row is unit 3, not 2.
    exec(QStringLiteral("delete from einheiten where einheiten_id = 1"));
    // The popup has to be filled again, since its rows still show the deleted unit.
    LoadEinheitenPopup();
    chooseStep();
    w->EinheitPopupMenu1->setListIndex(2);
    w->VorgabePushButton1->click();
    EXPECT_EQ(rows("select einheiten_id from vorgabewerte where artikel_id = 1 and pruefpos_id = 1"),
              QStringList{"3"});
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();

    // "Interne Kalibrierung" unticked before the save: the gauge is saved as
    // an external one, whose nominal value, tolerances and unit stay as
    // stored; its evaluation, uncertainty and decision zone are written.
    chooseStep();
    w->VorgabeEditField1->setText(QStringLiteral("0,009"));
    w->VorgabeEditField2->setText(QStringLiteral("0,05"));
    w->VorgabeEditField3->setText(QStringLiteral("-0,05"));
    w->EinheitPopupMenu1->setListIndex(0);
    w->EvaluationPopupMenu->setListIndex(2);
    w->EditFieldMU->setText(QStringLiteral("0,0001"));
    w->EZonePopupMenu->setListIndex(1);
    w->CheckBoxIntern->click();
    ASSERT_FALSE(w->CheckBoxIntern->value());
    w->VorgabePushButton1->click();
    // 500, 2000, -2000 and unit 3 are left from the earlier saves. Evaluation 2, uncertainty 10
    // (0,0001 times 100000) and zone 1 are new.
    EXPECT_EQ(stored(), QStringList{"500|2000|-2000|3|2|10|1"});
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
}

TEST_P(RemoveGauge, LookUps) {
    EXPECT_TRUE(ArtikelVorhanden(u("PM-ÄÖ")));
    EXPECT_FALSE(ArtikelVorhanden(u("PM-9")));
    EXPECT_EQ(IdentZuId(u("PM-ÄÖ")), 3);
    // An unknown ident gives 0, so callers must not use the result as a gauge id unchecked.
    EXPECT_EQ(IdentZuId(u("PM-9")), 0);
    EXPECT_EQ(FindIntervall(2), 24);
    EXPECT_EQ(FindIntervall(3), 0);
}
