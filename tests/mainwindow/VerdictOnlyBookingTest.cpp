// A lab's verdict booked by the companion on the generic catalogue rates
// nothing: the gauge's average stays that of its rated checks, and Tarvelo's
// history shows no rating for the booking. Both programs, each on its own
// connection, on the three back-ends.
#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/Progress.h"
#include "controls/StaticText.h"
#include "controls/TestResponder.h"
#include "mainwindow/BothPrograms.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "search/ops/MetaSearch.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/transfer/Transfer.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const QDate kToday = BothPrograms::today();

class VerdictOnlyBooking : public BothPrograms {
  protected:
    void SetUp() override {
        openTarvelo(QStringLiteral("vo"));
        App.sprachversion = 0;
        // DC-0001, out at a lab, with an earlier check rated 90.
        exec("update artikel set ident_nr = 'DC-0001', status_id = 5, rating = 90, ratingavg = 90,"
             " kalib_vorgangid = '500' where artikel_id = 1");
        exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id, pruefer_id,"
             " befund_id, rating) values (500, 1, 9, '2023-05-15', 0, 0, 1, 90)");
        CreateMetasearchDataItem(1);
    }
    // The first field of a query as another desk reads it.
    QString field(const QString& sql, const trvdb::Params& params = {}) {
        testenv::OtherDesk desk(*db->backend);
        trvdb::Cursor c = desk.query(sql, params);
        return c.isNil() ? QStringLiteral("<nil>") : c.eof() ? QStringLiteral("<none>") : c.text(1);
    }
    QString averageOf(const char* ident) {
        if (field("select count(*) from artikel where ident_nr = ? and ratingavg is null", {u(ident)}) == "1")
            return QStringLiteral("none");
        return field("select ratingavg from artikel where ident_nr = ?", {u(ident)});
    }
    QString indexRow16(const char* ident) {
        return field("select metadata from metasearch, artikel where metasearch.artikel_id ="
                     " artikel.artikel_id and artikel.ident_nr = ? and metasearch.metadata_id = '16'",
                     {u(ident)});
    }

    // The companion at another desk books "bedingt i.O." from a Decabase
    // file for DC-0001 and for DC-0002, which it creates, in expert mode on
    // the generic catalogue, then rates as after every transfer.
    void bookVerdicts() {
        std::shared_ptr<trvdb::Connection> c = asCompanion(0);
        {
            trvdb::TransactionGuard g(*c);
            const struct {
                int dataId, pmId, status;
                const char* ident;
            } rows[] = {{1, 1, 5, "DC-0001"}, {2, 0, 0, "DC-0002"}};
            for (const auto& r : rows) {
                ASSERT_TRUE(
                    g.execute("insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, "
                              "pmtyp_id, kst_id,"
                              " pruefkatalog_id, intervall, auftrag, kalib_schein, ksfilepfad, stationkey)"
                              " values (?, ?, ?, ?, 1, 1, 2, 3, 12, 'A-1', '', '', 'desk-a')",
                              {r.dataId, r.pmId, u(r.ident), r.status}));
                const struct {
                    const char* name;
                    const char* section;
                    const char* value;
                } values[] = {{"Datum", "MESSDATEN", "30.05.2024"},
                              {"Prüfentscheid", "MESSDATEN", "bedingt i.O."},
                              {"Prüfer", "MESSDATEN", "Jürgen Weiß"},
                              {"Hersteller", "STAMMDATEN", "M1"},
                              {"Benennung", "STAMMDATEN", "Messschieber 150"}};
                int pos = r.dataId * 10;
                for (const auto& v : values)
                    ASSERT_TRUE(g.execute(
                        "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion,"
                        " stationkey) values (?, ?, ?, ?, ?, 'desk-a')",
                        {++pos, r.dataId, u(v.name), u(v.value), u(v.section)}));
            }
            ASSERT_TRUE(g.commit());
        }
        vendrix::TransferInput input;
        input.importType = 1;
        input.generic = true;
        vendrix::TransferRun run(input);
        const vendrix::TransferOutcome out = run.run();
        ASSERT_EQ(out.booked + out.created, 2) << out.failures.join('|').toStdString();
        ASSERT_EQ(out.created, 1);
        ASSERT_TRUE(vendrix::StartRatingAfterTransfer());
        Core::install(App);
    }

    // Tarvelo's main list, the gauge selected as a click does.
    void selectGauge(const char* ident) {
        controls::ListBox* list = w->ListeListBox1;
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, 1) == u(ident)) {
                list->setListIndex(r);
                ASSERT_TRUE(controls::waitForAllJobs(20000));
                return;
            }
        FAIL() << ident << " is not in the main list";
    }
    // The history row of a transaction, selected as a click does.
    void selectHistoryRow(const QString& vorgangId) {
        controls::ListBox* history = w->HistorieListBox1;
        for (int r = 0; r < history->listCount(); ++r)
            if (history->cell(r, 0) == vorgangId) {
                history->setListIndex(r);
                return;
            }
        FAIL() << "no history row " << vorgangId.toStdString();
    }
    QString bookingOf(const char* ident) {
        return field("select max(vorgang.vorgang_id) from vorgang, artikel where vorgang.artikel_id ="
                     " artikel.artikel_id and artikel.ident_nr = ? and vorgang.vorgangart_id = 8",
                     {u(ident)});
    }
    // The History tab's rating caption and text, and its bar.
    QString ratingShown() const {
        return w->StaticText30->text() + ' ' + w->StaticText31->text() + " bar " +
               QString::number(w->ProgressBar1->value());
    }

    Window1* w = nullptr;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TARVELO_ON_ALL_BACKENDS(VerdictOnlyBooking);

TEST_P(VerdictOnlyBooking, AVerdictRatesNothingAndLeavesTheAverageToTheRatedChecks) {
    bookVerdicts();

    // What the rows hold for every reader.
    const QString booking = bookingOf("DC-0001");
    ASSERT_NE(booking, "<none>");
    EXPECT_EQ(field("select rating from vorgang where vorgang_id = ?", {booking}), "");
    EXPECT_EQ(field("select rating from artikel where ident_nr = 'DC-0001'"), "90");
    EXPECT_EQ(averageOf("DC-0001"), "90");
    EXPECT_EQ(indexRow16("DC-0001"), "10");
    EXPECT_EQ(averageOf("DC-0002"), "none");
    EXPECT_EQ(indexRow16("DC-0002"), "");

    // What Tarvelo's history shows of them; DC-0001 also has its creation row.
    exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id, pruefer_id)"
         " values (9501, 1, 1, '2023-01-02', 0, 0)");
    w = Window1::get();
    (new ClassLoadListboxMain([] { return kToday; }))->Run();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    selectGauge("DC-0001");
    EXPECT_EQ(w->StaticText31->text(), "90%");
    EXPECT_EQ(w->StaticText42->text(), "90%");
    EXPECT_EQ(w->ProgressBar2->value(), 90);
    selectHistoryRow(booking);
    EXPECT_EQ(ratingShown(), u("Wertung: – bar 0"));
    selectHistoryRow(QStringLiteral("500"));
    EXPECT_EQ(ratingShown(), u("Wertung: 90% bar 90"));
    // A row of no rating shows the gauge's average, as no row selected does.
    selectHistoryRow(QStringLiteral("9501"));
    EXPECT_EQ(ratingShown(), u("Wertungsdurchschnitt: 90% bar 90"));
    w->HistorieListBox1->setListIndex(-1);
    EXPECT_EQ(ratingShown(), u("Wertungsdurchschnitt: 90% bar 90"));
    EXPECT_EQ(w->StaticText42->text(), "90%");

    selectGauge("DC-0002");
    EXPECT_EQ(w->StaticText31->text(), u("–"));
    EXPECT_EQ(w->StaticText42->text(), u("–"));
    EXPECT_EQ(w->ProgressBar2->value(), 0);
    selectHistoryRow(bookingOf("DC-0002"));
    EXPECT_EQ(ratingShown(), u("Wertung: – bar 0"));
    w->HistorieListBox1->setListIndex(-1);
    EXPECT_EQ(ratingShown(), u("Wertungsdurchschnitt: – bar 0"));
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
}

} // namespace
