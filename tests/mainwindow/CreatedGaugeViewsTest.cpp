// A gauge the companion's transfer created, as Tarvelo's main list shows it:
// in every view where a gauge of its state, type, cost centre and due date
// stands, on the three back-ends.
#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/TestResponder.h"
#include "mainwindow/BothPrograms.h"
#include "mainwindow/GlobalSearch.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/transfer/Transfer.h"

#include <QDate>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const QDate kToday = BothPrograms::today();

class CreatedGaugeViews : public BothPrograms {
  protected:
    void SetUp() override {
        openTarvelo(QStringLiteral("cg"));
        exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, evaluation, imptype_id) "
             "values (7, ?, '-', 2, 1)",
             {u("Maß")});
        exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, hinweistext, "
             "imptype_id) values (3, 7, 1, 'innen', 1)");
        exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
             "('bestanden', 1, 94, 1)");
    }

    // The companion at another desk: its own connection, a Decabase row of a
    // gauge the database does not have, booked with "Übertragen".
    void bookCreatedGauge(int dataId, const QString& ident, const QString& testDate, bool generic) {
        std::shared_ptr<trvdb::Connection> c = asCompanion(1);
        {
            trvdb::TransactionGuard g(*c);
            ASSERT_TRUE(g.execute(
                "insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
                " pruefkatalog_id, intervall, auftrag, kalib_schein, ksfilepfad, stationkey)"
                " values (?, 0, ?, 0, 1, 1, 2, 3, 12, 'A-1', '', '', 'desk-a')",
                {dataId, ident}));
            const struct {
                const char* name;
                const char* section;
                QString value;
            } values[] = {{"Datum", "MESSDATEN", testDate},
                          {"Prüfentscheid", "MESSDATEN", u("bestanden")},
                          {"Prüfer", "MESSDATEN", u("Jürgen Weiß")},
                          {"Hersteller", "STAMMDATEN", u("Müller & O'Brien")},
                          {"Benennung", "STAMMDATEN", u("Messschieber 150")}};
            int pos = dataId * 10;
            for (const auto& v : values)
                ASSERT_TRUE(
                    g.execute("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion,"
                              " stationkey) values (?, ?, ?, ?, ?, 'desk-a')",
                              {++pos, dataId, u(v.name), v.value, u(v.section)}));
            ASSERT_TRUE(
                g.execute("insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, "
                          "einheiten_id, sollwert, istwert, ot, ut, mu, stationkey) values (1, 0, 3, 7, "
                          "8, 1000000, 1000300, 1000, -1000, 250, 'desk-a')"));
            ASSERT_TRUE(g.commit());
        }
        vendrix::TransferInput input;
        input.importType = 1;
        // On the generic external catalogue, as the expert mode books.
        input.generic = generic;
        vendrix::TransferRun run(input);
        const vendrix::TransferOutcome out = run.run();
        ASSERT_EQ(out.created, 1) << out.failures.join('|').toStdString();
        ASSERT_TRUE(vendrix::StartRatingAfterTransfer());
        Core::install(App);
    }

    // The idents a view of Tarvelo's main list shows.
    QStringList view(int findtype, int pmtypid = 0, const QString& finditem = QString()) {
        App.findtype = findtype;
        App.pmtypid = pmtypid;
        App.finditem = finditem;
        (new ClassLoadListboxMain([] { return kToday; }))->Run();
        EXPECT_TRUE(controls::waitForAllJobs(20000));
        return idents();
    }
    QStringList idents() const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, 1);
        return out;
    }

    Window1* w = nullptr;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TARVELO_ON_ALL_BACKENDS(CreatedGaugeViews);

TEST_P(CreatedGaugeViews, ABookedCreatedGaugeStandsInEveryViewOfItsState) {
    // Booked last year and due again: in use, of type 1 "Messschieber", at "Dreherei".
    bookCreatedGauge(1, QStringLiteral("DC-0002"), QStringLiteral("15.05.2023"), false);
    bookCreatedGauge(2, QStringLiteral("DC-0003"), QStringLiteral("16.05.2023"), true);
    w = Window1::get();
    App.selecttypeoption = 0;
    App.due = 0;
    const struct {
        const char* name;
        int findtype, pmtypid;
        const char* finditem;
    } views[] = {{"PM-Typ, Alle", 0, 0, ""},
                 {"PM-Typ, Messschieber", 0, 1, ""},
                 {"Ident-Nr.", 1, 0, "DC-000"},
                 {"Kostenstelle", 2, 0, "Dreherei"},
                 {"Fällig", 7, 0, ""}};
    for (const char* ident : {"DC-0002", "DC-0003"}) {
        for (const auto& v : views)
            EXPECT_TRUE(view(v.findtype, v.pmtypid, u(v.finditem)).contains(ident)) << v.name << ' ' << ident;
        EXPECT_FALSE(view(0, 2).contains(ident)) << "another type's view";
        // The search field of the "PM-Typ" view finds it by its index rows, within its type.
        App.findtype = 0;
        DCFMetaSearchGlobal(QString::fromLatin1(ident), 1, QString());
        EXPECT_TRUE(controls::waitForAllJobs(20000));
        EXPECT_EQ(idents(), QStringList{ident});
    }
    DCFMetaSearchGlobal(u("Messschieber 150"), 0, QString());
    EXPECT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_TRUE(idents().contains("DC-0002"));
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
}

// The companion books while the user is in its window; back in Tarvelo the
// list shows the booking without a click, the shown gauge stays chosen, and
// a click on the tree row chosen already loads its view again.
TEST_P(CreatedGaugeViews, TheListShowsTheCompanionsBookingWhenTheUserComesBack) {
    w = Window1::get();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    App.selecttypeoption = 0;
    LoadHListbox();
    // The tree row "PM-Typ" clicked: every gauge type's list.
    QTreeView* tree = w->ListBox1->treeWidget();
    int typeRow = -1;
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        if (w->ListBox1->RowName(r) == QStringLiteral("PM-Typ")) typeRow = r;
    ASSERT_GE(typeRow, 0);
    const auto clickTypeRow = [&] {
        const QRect rect = tree->visualRect(tree->model()->index(typeRow, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_TRUE(controls::waitForAllJobs(20000));
    };
    clickTypeRow();
    ASSERT_EQ(w->ListBox1->listIndex(), typeRow);
    ASSERT_GT(w->ListeListBox1->listCount(), 0);
    ASSERT_FALSE(idents().contains("DC-0002"));
    w->ListeListBox1->setListIndex(0);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    const int shown = App.index;
    ASSERT_NE(shown, 0);

    // The user goes to the companion's window and books there.
    QWidget companion;
    companion.show();
    companion.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&companion));
    bookCreatedGauge(1, QStringLiteral("DC-0002"), QStringLiteral("15.05.2023"), false);
    EXPECT_FALSE(idents().contains("DC-0002")) << "nothing is read while the user is away";

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(QTest::qWaitFor([this] { return idents().contains("DC-0002"); }, 10000));
    EXPECT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(App.index, shown) << "the gauge shown before stays chosen";

    // Another desk renames a gauge while the user stays in Tarvelo: the
    // chosen tree row clicked again shows it.
    {
        testenv::OtherDesk desk(*db->backend);
        ASSERT_TRUE(desk.execute(
            QStringLiteral("update artikel set ident_nr = 'DC-0009' where ident_nr = 'DC-0002'")));
    }
    EXPECT_FALSE(idents().contains("DC-0009"));
    clickTypeRow();
    EXPECT_TRUE(idents().contains("DC-0009"));
    EXPECT_FALSE(idents().contains("DC-0002"));
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
}

// A row the companion booked already, transferred again: its reason names
// the gauge's state as stored ("Im Gebrauch"), not the row's copy (none).
TEST_P(CreatedGaugeViews, ARowBookedAlreadyNamesTheGaugesStoredState) {
    bookCreatedGauge(1, QStringLiteral("DC-0002"), QStringLiteral("15.05.2023"), false);
    const struct {
        int language;
        const char* reason;
    } rows[] = {{0, "DC-0002: Nicht im Status Extern (Status „Im Gebrauch“)."},
                {1, "DC-0002: Not external (status \"In use\")."}};
    for (const auto& row : rows) {
        asCompanion(1);
        vendrix::App.sprachversion = row.language;
        vendrix::TransferInput input;
        input.importType = 1;
        vendrix::TransferRun run(input);
        const vendrix::TransferOutcome out = run.run();
        Core::install(App);
        EXPECT_EQ(out.booked + out.created, 0);
        EXPECT_TRUE(out.failures.contains(u(row.reason))) << out.failures.join('|').toStdString();
    }
}

} // namespace
