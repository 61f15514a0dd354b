/*
 * Drives the windows for undo, external data, archive and the return from external through their
 * buttons and lists, and checks both what they show and what they leave in the database. Selecting
 * a row is the step that matters: it copies the row's values into the window or App and decides
 * whether the action button is enabled, and the button's action then works on those copies.
 * Messages are read back from responder, whose queued answers stand in for the user.
 * App.sprachversion selects the language, 0 for German and 1 for English, and cases that change it
 * set it back.
 */
#include "../controls/Screenshots.h"
#include "TransactionTestSupport.h"

#include "transactions/Archiv.h"
#include "transactions/DialogVonExtern.h"
#include "transactions/DlgExtern.h"
#include "transactions/WindowLog.h"

#include "controls/Job.h"
#include "controls/JobTestHelper.h"

#include <QThread>
#include <functional>

namespace gtest_transactions {
namespace {

class ExternWindows : public TransactionDb {
  protected:
    // The windows are closed before the base class's teardown runs. DialogVonExtern may not exist,
    // hence the test for null; it is dismissed through its cancel button, so teardown changes no
    // gauge.
    void TearDown() override {
        for (QWidget* open : std::initializer_list<QWidget*>{DlgExtern::get(), Archiv::get()})
            open->close();
        if (DialogVonExtern* d = DialogVonExtern::get()) d->PushButton2_Action();
        TransactionDb::TearDown();
    }
    static QStringList column(const controls::ListBox* list, int col) {
        QStringList v;
        for (int r = 0; r < list->listCount(); ++r)
            v << list->cell(r, col);
        return v;
    }
    // Searches from the newest dialog backwards, because a confirmation usually stands before the
    // message of interest. The result points into responder.shown and is no longer valid once that
    // list is cleared; nullptr means that no dialog of this kind was shown.
    const controls::DialogRequest* lastOf(controls::DialogKind kind) const {
        for (auto it = responder.shown.rbegin(); it != responder.shown.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
};

// Five journal rows go in and two are listed: 7 and 5. Row 8 has another station key, row 9 names
// gauge 99, which does not exist, and row 6 has gauge 0. Column 9 of the list holds the undo id.
TEST_P(ExternWindows, UndoWindowListsThisInstallationsRowsAndConfirmsFirst) {
    exec(QStringLiteral("delete from vorgangundo"));
    exec(QStringLiteral(
        "insert into vorgangundo (undo_id, artikel_id, stationkey, alt_vorgang_id, alt_vorgangart_id,"
        " alt_status_id, neu_vorgang_id, neu_vorgangart_id, neu_status_id, alt_nextkal,"
        " alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id, alt_score, neu_score)"
        " values (5, 1, 'st_1', 3, 8, 1, 4, 1, 4, '2025-01-01', 'KS.pdf', '3', 2, 11, 17),"
        " (7, 3, 'st_1', 0, 0, 1, 9, 5, 2, '', '', 0, 6, 0, 4),"
        " (8, 2, 'st%', 0, 0, 1, 9, 5, 2, '', '', 0, 6, 0, 4),"
        " (9, 99, 'st_1', 0, 0, 1, 9, 5, 2, '', '', 0, 6, 0, 4),"
        " (6, 0, 'st_1', 0, 0, 1, 9, 5, 2, '', '', 0, 6, 0, 4)"));
    UndoVorgang* w = UndoVorgang::get();
    // Newest first; another key and a gauge that is gone are not listed.
    EXPECT_EQ(column(w->ListBox1, 9), (QStringList{u("7"), u("5")}));
    EXPECT_EQ(column(w->ListBox1, 0), (QStringList{u("PM-ÄÖ"), u("PM-001")}));
    EXPECT_EQ(column(w->ListBox1, 1), (QStringList{u("Sperrung"), u("Ausgabe")}));
    EXPECT_FALSE(w->PushButton2->isEnabled());

    // Row 1 is undo row 5. The expected members are that row's values, which PushButton2_Action
    // later uses, so a column mixed up here would make the undo restore a wrong value.
    w->ListBox1->setListIndex(1);
    EXPECT_TRUE(w->PushButton2->isEnabled());
    EXPECT_EQ(w->pm_identnr, u("PM-001"));
    EXPECT_EQ(w->pm_artikelid, 1);
    EXPECT_EQ(w->pm_altvorgangid, 3);
    EXPECT_EQ(w->pm_altvorgangartid, 8);
    EXPECT_EQ(w->pm_neuvorgangid, 4);
    EXPECT_EQ(w->pm_undoid, 5);
    EXPECT_EQ(w->pm_altnextkal, u("2025-01-01"));
    EXPECT_EQ(w->pm_altkalibschein, u("KS.pdf"));
    EXPECT_EQ(w->pm_altkalibvorgangid, u("3"));
    EXPECT_EQ(w->pm_altkostenstelleid, 2);
    EXPECT_EQ(w->pm_altscore, 11);
    EXPECT_EQ(w->pm_neuscore, 17);

    // "Abbrechen": nothing changes.
    responder.shown.clear();
    // The answer is the index into the dialog's buttons, so 1 is "Abbrechen". The second press
    // further down queues nothing and counts as confirmed.
    responder.queueAnswer(1);
    w->PushButton2_Action();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].caution);
    EXPECT_EQ(responder.shown[0].text,
              u("Möchten sie wirklich den letzten Vorgang des ausgewählten Prüfmittels rückgängig machen?"));
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{u("Rückgängig"), u("Abbrechen")}));
    EXPECT_EQ(w->ListBox1->listIndex(), 1);
    // The count covers all five rows put in above, also the three that the window does not list.
    EXPECT_EQ(count(u("vorgangundo")), 5);

    // Confirmed: the undo runs and the list is read again, nothing selected.
    w->PushButton2_Action();
    EXPECT_EQ(w->ListBox1->listIndex(), -1);
    EXPECT_FALSE(w->PushButton2->isEnabled());
    // The list shows the journal as the undo left it.
    EXPECT_EQ(column(w->ListBox1, 9).contains(u("5")), count(u("vorgangundo"), u("undo_id = 5")) == 1);

    // Removing the selection disables the button.
    w->ListBox1->setListIndex(0);
    w->ListBox1->setListIndex(-1);
    EXPECT_FALSE(w->PushButton2->isEnabled());
}

// A load begun while an older one takes its rows wins, and the older leaves
// the list alone: every row once, in its order.
TEST_P(ExternWindows, AListLoadedAgainDuringItsLoadHoldsEachRowOnce) {
    exec(QStringLiteral("delete from vorgangundo"));
    // The journal holds one row per gauge.
    QStringList values;
    // Ids and gauges both run from 1 to 3, which keeps to one row per gauge. In the first template
    // %1 stands for the id in several places, and the last %2 becomes the old score.
    for (int id = 1; id <= 3; ++id)
        values << QStringLiteral(
                      "(%1, %1, 'st_1', %1, 8, 1, %1, 5, 2, '2025-01-01', 'KS.pdf', '3', 2, %2, 4)")
                      .arg(id)
                      .arg(id % 7);
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, stationkey, alt_vorgang_id,"
                        " alt_vorgangart_id, alt_status_id, neu_vorgang_id, neu_vorgangart_id, neu_status_id,"
                        " alt_nextkal, alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id, alt_score,"
                        " neu_score) values ") +
         values.join(QLatin1Char(',')));
    // State 3 puts all gauges into the archive, so the number of rows expected there is simply the
    // number of gauges.
    exec(QStringLiteral("update artikel set status_id = 3"));
    const auto cells = [](const controls::ListBox* list) { return listCells(list, 16); };
    const struct {
        const char* name;
        std::function<void()> load;
        std::function<controls::ListBox*()> list;
        int rows;
    } cases[] = {
        {"undo", [] { LoadUndoVorgangListbox(); }, [] { return UndoVorgang::get()->ListBox1; }, 3},
        {"archive", [] { LoadArchivListbox(); }, [] { return Archiv::get()->ListBox1; }, count(u("artikel"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.load();
        // The result of an undisturbed load is the yardstick. The overlapped loads must end with
        // the same cells, which rules out doubled, missing and reordered rows alike.
        const QStringList alone = cells(c.list());
        ASSERT_EQ(c.list()->listCount(), c.rows);
        (new controls::FunctionJob(c.load))->Run();
        // The pause lets the job begin its load, so that the second call meets a load already
        // under way. Without it the two might run one after the other and the overlap would not be
        // tested.
        QThread::msleep(10); // the first turn is given at once
        c.load();
        // Both loads have to be finished before the cells are compared, or a half-filled list
        // would be read.
        ASSERT_TRUE(controls::waitForAllJobs(5000));
        EXPECT_EQ(cells(c.list()), alone);
    }
    EXPECT_EQ(UndoVorgang::get()->ListBox1->cell(0, 9), u("3"));
    EXPECT_EQ(UndoVorgang::get()->ListBox1->cell(2, 11), u("KS.pdf"));
    EXPECT_TRUE(responder.shown.empty());
    ctltest::saveShot(UndoVorgang::get()->grab(), QStringLiteral("undo-list.png"));
    ctltest::saveShot(Archiv::get()->grab(), QStringLiteral("archive-list.png"));
}

// The check for a gauge comes after the confirmation: the first dialog shown is the question with
// its cancel button, and the stop message follows it. Setting pm_artikelid to 0 by hand stands for
// a window without a selected row.
TEST_P(ExternWindows, UndoOfARowWithoutGaugeIsRefusedInBothLanguages) {
    UndoVorgang* w = UndoVorgang::get();
    w->pm_artikelid = 0;
    for (int lang : {0, 1}) {
        App.sprachversion = lang;
        responder.shown.clear();
        w->PushButton2_Action();
        const controls::DialogRequest* stop = lastOf(controls::DialogKind::Stop);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->title, lang == 0 ? u("Wiederrufen") : u("Undo"));
        EXPECT_EQ(stop->text,
                  lang == 0 ? u("Es wurde kein Prüfmittel ausgewählt") : u("Please choose a Gage"));
        EXPECT_EQ(responder.shown[0].buttons.value(1), lang == 0 ? u("Abbrechen") : u("Cancel"));
    }
    App.sprachversion = 0;
}

// An order whose transaction still has an undo row must stay, since undoing the transfer is still
// possible. Row 1, order 100 with transaction 11, matches undo row 50 and keeps the button
// disabled; the two rows of order 101 have no such entry and enable it.
TEST_P(ExternWindows, ExternalDataDeletesOnlyOrdersThatLeftTheJournal) {
    // The transfer of order 100 (gauge 1, transaction 11) can still be undone.
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, neu_vorgang_id, stationkey)"
                        " values (50, 1, 11, 'st_1')"));
    exec(QStringLiteral("insert into vendrix (auftrag_id, artikel_id, vendrix_id, vorgang_id, notes, datum)"
                        " values (101, 2, 4, 14, 'zweimal', '2024-04-01')"));
    DlgExtern* w = DlgExtern::get();
    EXPECT_EQ(w->TabPanel1->caption(0), u("Transferliste"));
    // By date; the order of a gauge that is gone is not listed.
    EXPECT_EQ(column(w->ListBoxVendrix, 0), (QStringList{u("101"), u("100"), u("101")}));
    EXPECT_EQ(column(w->ListBoxVendrix, 5), (QStringList{u("12"), u("11"), u("14")}));
    EXPECT_FALSE(w->PushButton2->isEnabled());

    w->ListBoxVendrix->setListIndex(1);
    EXPECT_FALSE(w->PushButton2->isEnabled());
    // Selecting a row also hands its order and gauge to App, even when the row can't be deleted.
    EXPECT_EQ(App.auftragid, u("100"));
    EXPECT_EQ(App.artikelidxfer, 1);
    w->ListBoxVendrix->setListIndex(0);
    EXPECT_TRUE(w->PushButton2->isEnabled());
    w->ListBoxVendrix->setListIndex(-1);
    EXPECT_FALSE(w->PushButton2->isEnabled());

    // Deleting one of two rows of an order and gauge deletes both.
    w->ListBoxVendrix->setListIndex(2);
    ASSERT_TRUE(w->PushButton2->isEnabled());
    // The delete goes by order and gauge and not by transaction, so the row of transaction 12 goes
    // along with the selected one of 14. The two rows left in the table are order 100 and the
    // unlisted one whose gauge is gone.
    w->PushButton2_Action();
    EXPECT_FALSE(w->PushButton2->isEnabled());
    EXPECT_EQ(column(w->ListBoxVendrix, 0), QStringList{u("100")});
    EXPECT_EQ(count(u("vendrix"), u("artikel_id = 2")), 0);
    EXPECT_EQ(count(u("vendrix")), 2);
}

TEST_P(ExternWindows, ExternalDataCataloguesFollowTheLabFormat) {
    // The captions are set when the window is built, so English is needed only around get(); they
    // stay English after the language is put back. The window title is German in either case.
    App.sprachversion = 1;
    DlgExtern* w = DlgExtern::get();
    App.sprachversion = 0;
    EXPECT_EQ(w->TabPanel1->caption(0), u("Tranfer list"));
    EXPECT_EQ(w->TabPanel1->caption(1), u("Calibration catalogs"));
    EXPECT_EQ(w->windowTitle(), u("Externe Daten"));
    EXPECT_FALSE(w->PopupMenu1->isEnabled());
    EXPECT_EQ(column(w->ListBoxKataloge, 0), (QStringList{u("Bügel"), u("Decabase Kat")}));
    // The popup is disabled for the user, but changing its index in code still reloads the
    // catalogue list for the other format.
    w->PopupMenu1->setListIndex(1);
    EXPECT_EQ(column(w->ListBoxKataloge, 0), QStringList{u("Prokal Kat")});
}

TEST_P(ExternWindows, ArchiveDeletesByThePeriodAndLeavesNothingOfTheGauge) {
    exec(QStringLiteral("update artikel set status_id = 3 where artikel_id in (2, 3)"));
    // These are the dates that the period is counted from. 29 February is chosen because the
    // following year has no such day.
    exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id)"
                        " values (201, '2023-05-10', 2, 3), (202, '2024-02-29', 2, 2)"));
    exec(QStringLiteral("insert into vendrix (auftrag_id, artikel_id, vendrix_id, vorgang_id, notes, datum)"
                        " values (300, 3, 9, 201, '', '2023-05-01')"));
    App.pref_Archive = true;
    App.pref_ArchiveYears = 1;
    Archiv* w = Archiv::get();
    ASSERT_EQ(w->ListBox1->listCount(), 2);
    // The order of the list is not assumed: the row of gauge 3 is looked up, and with two rows the
    // other one is 1 - rowOf3.
    const int rowOf3 = w->ListBox1->cell(0, 0) == u("3") ? 0 : 1;
    EXPECT_EQ(w->ListBox1->cell(rowOf3, 1), u("PM-ÄÖ"));
    EXPECT_EQ(w->ListBox1->cell(rowOf3, 2), u("Bügelmessschraube"));
    EXPECT_EQ(w->ListBox1->cell(rowOf3, 3), u("Verschrottet"));

    struct Case {
        QDate today;
        int row;
        bool deletable;
    };
    // With a period of one year, gauge 3 (2023-05-10) may be deleted from 2024-05-10 on, the
    // anniversary included. Gauge 2 (2024-02-29) is still held on 2025-02-28 and free on 1 March.
    // That fits counting a year back from today: 2024-02-28 lies before the transaction,
    // 2024-03-01 after it.
    const Case cases[] = {
        {QDate(2024, 5, 9), rowOf3, false},
        {QDate(2024, 5, 10), rowOf3, true},
        {QDate(2025, 2, 28), 1 - rowOf3, false},
        {QDate(2025, 3, 1), 1 - rowOf3, true},
    };
    for (const Case& c : cases) {
        setNow(QDateTime(c.today, QTime(9, 0)));
        // The button is decided on selection, and neighbouring cases use the same row. Clearing
        // the selection first makes the next call a real change, judged by the new date.
        w->ListBox1->setListIndex(-1);
        w->ListBox1->setListIndex(c.row);
        EXPECT_EQ(w->PushDeleteArchiv->isEnabled(), c.deletable) << c.today.toString().toStdString();
    }
    App.pref_Archive = false;
    w->ListBox1->setListIndex(-1);
    EXPECT_FALSE(w->PushDeleteArchiv->isEnabled());
    w->ListBox1->setListIndex(rowOf3);
    ASSERT_TRUE(w->PushDeleteArchiv->isEnabled());

    w->PushDeleteArchiv_Action();
    const controls::DialogRequest* note = lastOf(controls::DialogKind::Note);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, u("Lösche Prüfmittel aus dem Archiv"));
    EXPECT_FALSE(w->PushDeleteArchiv->isEnabled());
    EXPECT_EQ(column(w->ListBox1, 0), QStringList{u("2")});
    EXPECT_EQ(w->ListBox1->listIndex(), -1);
    // Transactions and lab orders have to go with the gauge, or they would stay behind with an
    // artikel_id that no longer exists. The vendrix row of order 300 was added above so that there
    // is something to remove in that table.
    for (const char* table : {"artikel", "vorgang", "vendrix"})
        EXPECT_EQ(count(QString::fromLatin1(table), u("artikel_id = 3")), 0) << table;
}

// The question takes its text from App and the language when the dialog is built. Cancelling ends
// that dialog, so the next get() builds a new one, now in German, while the gauge stays in state
// 5.
TEST_P(ExternWindows, ReturnFromExternalAsksAndSetsTheGaugeInUse) {
    exec(QStringLiteral("update artikel set status_id = 5 where artikel_id = 2"));
    App.index = 2;
    App.pmidentnr = u("PM-002");
    App.toolid = App.pmidentnr;
    App.statuspm = 5;
    App.sprachversion = 1;
    DialogVonExtern* d = DialogVonExtern::get();
    App.sprachversion = 0;
    EXPECT_EQ(d->StaticText2->text(), u("Should the selected gage <PM-002> be changed to status »In Use« ?"));
    EXPECT_EQ(d->windowTitle(), u("Extern zurücksetzen"));
    d->PushButton2_Action(); // "Abbrechen"
    EXPECT_EQ(gauge(2, "status_id"), u("5"));

    d = DialogVonExtern::get();
    EXPECT_EQ(
        d->StaticText2->text(),
        u("Soll das ausgewählte Prüfmittel <PM-002> auf den Status »Im Gebrauch«  zurückgesetzt werden?"));
    // The default button is "Abbrechen", so confirming by the Enter key does not change the gauge
    // by accident.
    EXPECT_TRUE(d->PushButton2->isDefault());
    d->PushButton1_Action();
    EXPECT_EQ(gauge(2, "status_id"), u("1"));
    EXPECT_EQ(App.statuspm, 0);
    EXPECT_TRUE(shownTexts().isEmpty());

    // Taken back on another desk meanwhile: nothing is written, and the user is told.
    exec(QStringLiteral("update artikel set status_id = 2 where artikel_id = 2"));
    // App still says external while the database already says locked. The state in the database
    // decides: AddVorgangVonExtern refuses without a message of its own, and the dialog is what
    // tells the user.
    App.statuspm = 5;
    DialogVonExtern::get()->PushButton1_Action();
    EXPECT_EQ(gauge(2, "status_id"), u("2"));
    const controls::DialogRequest* stop = lastOf(controls::DialogKind::Stop);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text, u("Das Prüfmittel ist nicht mehr extern. Sein Status wurde nicht geändert."));
}

TEST_P(ExternWindows, TheMenuItemsOpenTheirWindows) {
    // This is the inherited main window, which the local variables of the same name hide in other
    // cases. Its menu actions may start jobs, so all of them are awaited before the windows are
    // examined.
    w->_EditUndo_Action();
    w->_ExtrasExtern_Action();
    w->_ExtrasArchiv_Action();
    w->_ExtrasVorgangsLogbuch_Action();
    EXPECT_TRUE(controls::waitForAllJobs(20000));
    for (QWidget* open : std::initializer_list<QWidget*>{UndoVorgang::get(), DlgExtern::get(), Archiv::get(),
                                                         WindowLog::current()}) {
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isVisible()) << open->windowTitle().toStdString();
    }
    // No gauge is scrapped in the starting data, so the archive is empty. The external data window
    // lists two orders, because the one whose gauge is gone is left out.
    EXPECT_EQ(Archiv::get()->ListBox1->listCount(), 0);
    EXPECT_EQ(DlgExtern::get()->ListBoxVendrix->listCount(), 2);
    // The log window is not among those that TearDown closes, so it is closed here.
    WindowLog::current()->close();
}

// A TEST_P case runs only once its suite is instantiated, and this line does that for the suite
// above. It stands inside the namespaces because the fixture is declared there.
TARVELO_ON_ALL_BACKENDS(ExternWindows);

} // namespace
} // namespace gtest_transactions
