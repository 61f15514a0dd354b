// A gauge without a rated check has no rating and no average, whichever
// pass wrote them last: the companion's rating after a transfer, Tarvelo's
// rating run from its menu, or the undo of a check. Read back as another desk
// reads the rows, and as Tarvelo's Edit and History tabs show them, on the
// three back-ends.
#include "controls/ListBox.h"
#include "controls/Progress.h"
#include "controls/StaticText.h"
#include "controls/TestResponder.h"
#include "mainwindow/BothPrograms.h"
#include "mainwindow/ListLoader.h"
#include "search/ops/MetaSearch.h"
#include "support/Fixtures.h"
#include "support/ShownGauges.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/UndoVorgang.h"
#include "transactions/wizzard12.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/transfer/Transfer.h"

#include <QTest>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const QString kNone = QStringLiteral("NULL");

class UnratedGauge : public BothPrograms {
  protected:
    void SetUp() override {
        openTarvelo(QStringLiteral("ur"));
        fixtures::addGaugeHistory(*db->conn);
        // The history lists a check with its user and inspector rows.
        exec("update vorgang set user_id = 0, pruefer_id = 0 where vorgang_id in (2, 3)");
        App.sprachversion = 0;
        App.stationkey = QStringLiteral("desk-t");
        // PM-001 holds the checks 2 (rated 10) and 3 (rated 25); PM-002 only
        // its creation; PM-ÄÖ nothing. Older runs left 0 where no check was.
        exec("update artikel set rating = 0, ratingavg = 0 where artikel_id in (2, 3)");
        exec("update artikel set rating = 10, ratingavg = 10 where artikel_id = 1");
        for (int g : {1, 2, 3})
            CreateMetasearchDataItem(g);
        w = Window1::get();
    }

    // Rating and average of a gauge as another desk reads them, "NULL" for none.
    QString ratingsOf(int g) {
        testenv::OtherDesk desk(*db->backend);
        trvdb::Cursor c = desk.query("select rating, ratingavg from artikel where artikel_id = ?", {g});
        if (c.isNil() || c.eof()) return QStringLiteral("<none>");
        const auto shown = [&](int f) { return c.isNull(f) ? kNone : c.text(f); };
        return shown(1) + '|' + shown(2);
    }
    // Index rows 15 and 16 of a gauge.
    QString indexRows(int g) {
        testenv::OtherDesk desk(*db->backend);
        trvdb::Cursor c = desk.query("select metadata from metasearch where artikel_id = ? and metadata_id"
                                     " in ('15', '16') order by metadata_id",
                                     {g});
        QStringList texts;
        for (; !c.isNil() && !c.eof(); c.moveNext())
            texts << c.text(1);
        return texts.join('|');
    }

    // The companion at another desk books a lab's verdict for PM-001 on the
    // generic catalogue and rates as after every transfer.
    void transferAVerdict() {
        exec("update artikel set status_id = 5 where artikel_id = 1");
        std::shared_ptr<trvdb::Connection> c = asCompanion(0);
        {
            trvdb::TransactionGuard g(*c);
            ASSERT_TRUE(g.execute(
                "insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
                " pruefkatalog_id, intervall, auftrag, kalib_schein, ksfilepfad, stationkey)"
                " values (1, 1, 'PM-001', 5, 1, 1, 2, 3, 12, 'A-1', '', '', 'desk-a')"));
            const char* const values[][3] = {{"Datum", "MESSDATEN", "30.05.2024"},
                                             {"Prüfentscheid", "MESSDATEN", "i.O."},
                                             {"Prüfer", "MESSDATEN", "Jürgen Weiß"},
                                             {"Hersteller", "STAMMDATEN", "M1"},
                                             {"Benennung", "STAMMDATEN", "Messschieber 150"}};
            int pos = 10;
            for (const auto& v : values)
                ASSERT_TRUE(g.execute("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert,"
                                      " sektion, stationkey) values (?, 1, ?, ?, ?, 'desk-a')",
                                      {++pos, u(v[0]), u(v[2]), u(v[1])}));
            ASSERT_TRUE(g.commit());
        }
        vendrix::TransferInput input;
        input.importType = 1;
        input.generic = true;
        vendrix::TransferRun run(input);
        const vendrix::TransferOutcome out = run.run();
        ASSERT_EQ(out.booked, 1) << out.failures.join('|').toStdString();
        ASSERT_TRUE(vendrix::StartRatingAfterTransfer());
        Core::install(App);
    }

    // A check rated 86 recorded on the gauge in Tarvelo's check wizard.
    void recordCheck(int g) {
        App.index = g;
        wizzard12* wz = wizzard12::get();
        wz->index = g;
        wz->toolid = shownNow(g).ident;
        wz->StaticText1->setText(QString::number(g));
        ASSERT_TRUE(AddVorgangCheck(QStringLiteral("2024-06-05"), 1, 1999, 0, u("Dreherei"), QString(), 1,
                                    QStringLiteral("KS-neu.pdf"), true, 86));
        wz->close();
    }
    // Its undo in the journal window, as the user picks the row and clicks.
    void undoLastOf(int g) {
        UndoVorgang* undo = UndoVorgang::get();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        int row = -1;
        for (int r = 0; r < undo->ListBox1->listCount(); ++r)
            if (undo->ListBox1->cell(r, 2) == QString::number(g)) row = r;
        ASSERT_GE(row, 0) << "no journal row of gauge " << g;
        undo->ListBox1->setListIndex(row);
        responder.queueAnswer(0); // "Rückgängig"
        QTest::mouseClick(undo->PushButton2, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        undo->close();
    }

    // Tarvelo's main list, the gauge selected as a click does.
    void selectGauge(const char* ident) {
        (new ClassLoadListboxMain([] { return today(); }))->Run();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        controls::ListBox* list = w->ListeListBox1;
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, 1) == u(ident)) {
                list->setListIndex(r);
                ASSERT_TRUE(controls::waitForAllJobs(20000));
                return;
            }
        FAIL() << ident << " is not in the main list";
    }
    // The Edit tab's two ratings and the History tab's rating with its
    // caption as the selection leaves them, then with the history selection
    // gone as a click beside the rows leaves it.
    QString shown() {
        QString edit = w->StaticText41->text() + ' ' + w->StaticText42->text() + " bar " +
                       QString::number(w->ProgressBar2->value()) + " / " + w->StaticText44->text() + ' ' +
                       w->StaticText43->text() + " bar " + QString::number(w->ProgressBar3->value());
        const QString asSelected = w->StaticText30->text() + ' ' + w->StaticText31->text();
        w->HistorieListBox1->setListIndex(-1);
        return edit + " / " + asSelected + " / " + w->StaticText30->text() + ' ' + w->StaticText31->text() +
               " bar " + QString::number(w->ProgressBar1->value());
    }

    Window1* w = nullptr;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TARVELO_ON_ALL_BACKENDS(UnratedGauge);

const QString kNothingShown =
    u("Wertungsdurchschnitt: – bar 0 / Letzte Bewertung: – bar 0 / Wertungsdurchschnitt: – / "
      "Wertungsdurchschnitt: – bar 0");

TEST_P(UnratedGauge, AGaugeNeverRatedHasNoRatingAfterATransferAndAfterTheRatingRun) {
    transferAVerdict();
    EXPECT_EQ(ratingsOf(2), "NULL|NULL");
    EXPECT_EQ(ratingsOf(3), "NULL|NULL");
    EXPECT_EQ(indexRows(2), "|");
    EXPECT_EQ(indexRows(3), "|");
    // PM-001: the verdict is rated nothing; the rated check recorded last is
    // 3 (25), the mean of 10 and 25 is 17.5, halves up 18, and its row 100 - 18.
    EXPECT_EQ(ratingsOf(1), "25|18");
    EXPECT_EQ(indexRows(1), "075|82");

    // Tarvelo's "Bewertung starten", "Linear", over rows an older run left.
    exec("update artikel set rating = 0, ratingavg = 0 where artikel_id = 2");
    responder.queueAnswer(0);
    w->menupruefmittelbewertungLinear->trigger();
    ASSERT_TRUE(controls::waitForAllJobs(60000));
    EXPECT_EQ(ratingsOf(2), "NULL|NULL");
    EXPECT_EQ(ratingsOf(3), "NULL|NULL");
    EXPECT_EQ(ratingsOf(1), "25|18");
    EXPECT_EQ(indexRows(2), "|");

    selectGauge("PM-002");
    EXPECT_EQ(shown(), kNothingShown);
    selectGauge("PM-001");
    EXPECT_EQ(shown(), u("Wertungsdurchschnitt: 18% bar 17 / Letzte Bewertung: 25% bar 25 / "
                         "Wertungsdurchschnitt: 18% / Wertungsdurchschnitt: 18% bar 17"));
    responder.shown.erase(responder.shown.begin()); // the run's question
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
}

TEST_P(UnratedGauge, AnUndoRatesTheGaugeFromTheChecksLeft) {
    // PM-002's only check.
    recordCheck(2);
    EXPECT_EQ(ratingsOf(2).section('|', 0, 0), "86");
    undoLastOf(2);
    EXPECT_EQ(ratingsOf(2), "NULL|NULL");
    EXPECT_EQ(indexRows(2), "|");
    selectGauge("PM-002");
    EXPECT_EQ(shown(), kNothingShown);

    // PM-ÄÖ: a check rated 70 and one booked with a verdict only, then 86.
    exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id, pruefer_id,"
         " befund_id, rating) values (30, 3, 9, '2023-05-15', 0, 0, 1, 70),"
         " (31, 3, 8, '2023-11-15', 0, 0, 1, null)");
    exec("update artikel set vorgang_id = 31, vorgangart_id = 8, kalib_vorgangid = '31', rating = 70,"
         " ratingavg = 70 where artikel_id = 3");
    recordCheck(3);
    undoLastOf(3);
    EXPECT_EQ(ratingsOf(3), "70|70");
    EXPECT_EQ(indexRows(3), "030|30");
    selectGauge("PM-ÄÖ");
    EXPECT_EQ(shown(), u("Wertungsdurchschnitt: 70% bar 70 / Letzte Bewertung: 70% bar 70 / "
                         "Wertungsdurchschnitt: 70% / Wertungsdurchschnitt: 70% bar 70"));
    for (const auto& box : responder.shown)
        EXPECT_TRUE(box.text.startsWith(u("Möchten sie wirklich"))) << box.text.toStdString();
}

} // namespace
