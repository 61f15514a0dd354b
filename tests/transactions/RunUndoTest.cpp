// Undoing a journalled transaction on every back-end, with journal rows
// written by the transactions themselves.
#include "TransactionTestSupport.h"
#include "support/ShownGauges.h"

#include "search/ops/MetaSearch.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/MasterDataFills.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/ops/CheckRecords.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/RunUndo.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard13.h"
#include "transactions/wizzard14.h"

#include <QTest>
#include <QTreeView>
#include <functional>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// The columns an undo is measured by, read as one string joined with "|" in this order. The
// literal 4|1|1|2024-01-31|KS-alt.pdf|2|2|41 further down depends on it: the cost centre stands
// second to last and the score last.
constexpr const char* kRestored =
    "vorgang_id, vorgangart_id, status_id, nextkal, kalib_schein, kalib_vorgangid, kostenstelle_id, score";

// A test runs gaugeState, then record, then hands the number from undoIdOf to RunUndoVorgang or
// clicks through the window. The inherited kind is the back-end, 0 being the SQLite file; record
// has a parameter of the same name that hides it and means the transaction instead.
class RunUndo : public TransactionDb {
  protected:
    // Gauge 1 before each transaction: its issue 4 is its last, no journal.
    void gaugeState(int state) {
        // Every column of kRestored gets a fixed value here, so a pass does not depend on what the
        // one before left. Only the state varies, because some transactions start from another
        // one.
        exec(QStringLiteral("update artikel set vorgang_id = 4, vorgangart_id = 1, status_id = ?, score = 28,"
                            " nextkal = '2024-01-31', kalib_schein = 'KS-alt.pdf', kalib_vorgangid = 2,"
                            " kostenstelle_id = 2 where artikel_id = 1"),
             {state});
        // With the journal emptied, the next recorded transaction owns its only row. undoIdOf and
        // the window helper, which expects exactly one listed row, both rely on that.
        exec(QStringLiteral("delete from vorgangundo"));
        // The issue names its holder, as every issue does.
        exec(QStringLiteral("update vorgang set user_id = 3 where vorgang_id = 4"));
        // The fixture's own transactions end at 5 and its costs at 3; whatever lies above was
        // added by a test. The vendrix row of gauge 2 outlives an undo on purpose, so it has to go
        // here before the next pass inserts order 902 again.
        exec(QStringLiteral("delete from vorgangpos where vorgang_id > 5"));
        exec(QStringLiteral("delete from kosten where kosten_id > 3"));
        exec(QStringLiteral("delete from vorgang where vorgang_id > 5"));
        exec(QStringLiteral("delete from vendrix where vorgang_id > 5"));
    }
    // The user picks the window's only row and confirms "Rückgängig".
    void undoTheOnlyRowInTheWindow(UndoVorgang* w) {
        // The window has to be visible first: the click is aimed at the middle of the row's
        // rectangle in the view. As the ASSERTs only leave this helper, callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        w->show();
        QTreeView* view = w->ListBox1->treeWidget();
        ASSERT_EQ(w->ListBox1->listCount(), 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        ASSERT_TRUE(w->PushButton2->isEnabled());
        // Cleared just before the click, so the confirmation question is the first text recorded
        // and callers read the outcome with shownTexts().mid(1). The answer is queued beforehand
        // because the question is asked while the click is still being handled.
        responder.shown.clear();
        responder.queueAnswer(0);
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    }
    // Records one transaction of the kind on gauge 1 through its writer.
    bool record(int kind) {
        App.index = 1;
        switch (kind) {
        case 1: {
            App.pmapref = 0;
            WindowAusgabe* w = WindowAusgabe::get();
            if (!w->PopupMenuUser->setText(u("Zöllner"))) return false;
            // The result is kept in a variable so that the window can be closed before returning;
            // the next pass then does not find it open.
            const bool stood = AddVorgangAusgabe(shownNow(1));
            w->close();
            return stood;
        }
        case 3:
            // This writer is given no gauge as an argument, unlike those that take shownNow(1).
            // The gauge is therefore named on the wizard before the call.
            wizzard13::get()->index = 1;
            wizzard13::get()->toolid = shownNow(1).ident;
            return AddVorgangRep(QStringLiteral("2024-05-06"), 1, 1999, 0, u("Dreherei"), QString(), 1,
                                 false);
        case 4: {
            WindowRuecknahme::get();
            const bool stood = AddVorgangRuecknahme(shownNow(1));
            WindowRuecknahme::get()->close();
            return stood;
        }
        case 5:
            return AddVorgangSperre(shownNow(1), remark);
        case 6: {
            DialogKSTWechsel* d = DialogKSTWechsel::get();
            LoadKSTPopupCH1();
            // Dreherei is cost centre 2, where gaugeState puts the gauge. The target chosen next
            // must be a different one, or there would be no move to undo.
            d->Statickst->setText(u("Dreherei"));
            if (!d->PopupMenuKST->setText(u("Lager Süd"))) return false;
            const bool stood = AddVorgangKSTChange1(shownNow(1));
            d->close();
            return stood;
        }
        case 7:
            return AddVorgangEntsperre(shownNow(1), remark);
        case 8:
        case 9: {
            // The cast gives both branches of the conditional one pointer type, so the two check
            // wizards can be prepared by the same lines.
            CheckWizard* wz = kind == 9 ? static_cast<CheckWizard*>(wizzard12::get()) : wizzard11::get();
            wz->index = 1;
            wz->toolid = shownNow(1).ident;
            wz->StaticText1->setText(QStringLiteral("1"));
            // Both checks are dated 2024-05-06. The interval check is also given 12 and
            // 2025-05-06, the day twelve months later.
            return kind == 9 ? AddVorgangCheck(QStringLiteral("2024-05-06"), 1, 1999, 0, u("Dreherei"),
                                               QString(), 1, QStringLiteral("KS-neu.pdf"), true, 77)
                             : AddVorgangCheckInt(12, QStringLiteral("2025-05-06"),
                                                  QStringLiteral("2024-05-06"), 1, 1999, 0, u("Dreherei"),
                                                  QString(), 1, QStringLiteral("KS-neu.pdf"), true, 77);
        }
        case 13: {
            wizzard14* w = wizzard14::get();
            w->PopupMenuExtendInterval->deleteAllRows();
            for (int m = 1; m <= 12; ++m)
                w->PopupMenuExtendInterval->addRow(QString::number(m));
            // The index counts from 0, so 2 picks the third of the rows 1 to 12, which reads "3".
            w->PopupMenuExtendInterval->setListIndex(2);
            const bool stood = AddVorgangExtendInterval(shownNow(1));
            w->close();
            return stood;
        }
        }
        // A kind without a branch above ends here, so a new entry in a case table fails at
        // ASSERT_TRUE(record(...)) instead of passing with nothing recorded.
        return false;
    }
    int undoIdOf(int g) {
        return one(QStringLiteral("select undo_id from vorgangundo where artikel_id = ?"), {g}).toInt();
    }
    QStringList indexRows(int g) {
        return rows(QStringLiteral("select metadata_id, metadata from metasearch where artikel_id = ?"
                                   " order by metadata_id"),
                    {g});
    }
};
TARVELO_ON_ALL_BACKENDS(RunUndo);

} // namespace

// Each pass records one kind through its real writer, hangs extra rows on the new transaction,
// undoes it and compares the gauge with the snapshot taken before.
TEST_P(RunUndo, EachKindGivesTheGaugeBackItsStateAndDeletesTheTransaction) {
    // Every kind gives back the score the gauge had before, whether or not
    // the transaction changed it.
    const struct {
        // The state is the one the kind starts from: a return (4) needs an issued gauge, state 4;
        // an unlock (7) a locked one, state 2; a check (9) one that is external, state 5. The
        // others start from state 1.
        int kind, state;
    } cases[] = {{1, 1}, {3, 1}, {4, 4}, {5, 1}, {6, 1}, {7, 2}, {8, 1}, {9, 5}, {13, 1}};
    App.selecttype = 9; // the list keeps what it shows
    // The transaction the last pass undid: its id is not given again.
    int undoneLast = 5;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.kind);
        gaugeState(tc.state);
        // Only a gauge not issued is issued.
        if (tc.kind == 1) exec(QStringLiteral("update artikel set vorgangart_id = 4 where artikel_id = 1"));
        // Taken after the adjustment for kind 1. Earlier, the snapshot would hold vorgangart_id 1
        // while the undo rightly gives back 4.
        QString before = gauge(1, kRestored);
        ASSERT_TRUE(record(tc.kind));
        // The transaction just recorded; an undone one's id is not given again.
        const int n = one(QStringLiteral("select max(vorgang_id) from vorgang")).toInt();
        // Also proves that a row was added at all. If the first pass got 6, the second must get at
        // least 7, although row 6 is gone by then and the largest id left is 5 again.
        ASSERT_GT(n, undoneLast);
        ASSERT_EQ(vorgang(n, "vorgangart_id"), QString::number(tc.kind));
        // Lab-order rows of the transaction: only the gauge's own goes.
        exec(QStringLiteral("insert into vendrix (auftrag_id, artikel_id, vendrix_id, vorgang_id) values"
                            " (901, 1, 50, ?), (902, 2, 51, ?)"),
             {n, n});
        exec(QStringLiteral("insert into vorgangpos (vorgang_id, pruefpos_id) values (?, 1)"), {n});
        exec(QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag) values (90, ?, 5)"), {n});
        // Without a visible change the comparison after the undo would hold even if the undo did
        // nothing. Kind 3 is exempt: it is not required to change any of these columns.
        if (tc.kind != 3) {
            ASSERT_NE(gauge(1, kRestored), before);
        }
        // From here on, only what the undo itself shows is recorded; the last check of the pass
        // expects that to be nothing.
        responder.shown.clear();

        ASSERT_TRUE(RunUndoVorgang(undoIdOf(1), shownNow(1)));
        undoneLast = n;
        EXPECT_EQ(gauge(1, kRestored), before);
        const QString undone = QStringLiteral("vorgang_id = %1").arg(n);
        EXPECT_EQ(count("vorgang", undone), 0);
        EXPECT_EQ(count("vorgangpos", undone), 0);
        EXPECT_EQ(count("kosten", undone), 0);
        EXPECT_EQ(count("vorgangundo"), 0);
        // Both inserted rows carry this transaction's id, but order 901 belongs to gauge 1 and 902
        // to gauge 2. Only the 2 may be left.
        EXPECT_EQ(column(QStringLiteral("select artikel_id from vendrix where vorgang_id = ?"), {n}),
                  QStringList{"2"});
        // Every index row follows the gauge, not only the rating rows.
        const QStringList index = indexRows(1);
        // The rows left by the undo are read first, then the index is built anew from the gauge.
        // Any row the undo forgot to refresh shows up as a difference.
        CreateMetasearchDataItem(1);
        EXPECT_EQ(index, indexRows(1));
        // Two empty lists would be equal too; the count rules that out.
        EXPECT_EQ(index.size(), 16);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(',').toStdString();
    }
}

TEST_P(RunUndo, ALaterTransactionOrAVanishedRowIsRefusedAndChangesNothing) {
    gaugeState(1);
    ASSERT_TRUE(record(5));
    // Kept in a variable because the journal row is deleted further down, after which its number
    // could no longer be looked up.
    const int undoId = undoIdOf(1);
    // Another desk recorded a transaction that kept the row.
    exec(QStringLiteral("update artikel set vorgang_id = 7, vorgangart_id = 11 where artikel_id = 1"));
    const QString later = gauge(1, kRestored);
    // The gauge now names transaction 7 as its last, while the journal row was written for 6.
    // Undoing 6 would overwrite the later booking.
    EXPECT_FALSE(RunUndoVorgang(undoId, shownNow(1)));
    EXPECT_EQ(gauge(1, kRestored), later);
    EXPECT_EQ(count("vorgang", "vorgang_id = 6"), 1);
    EXPECT_EQ(count("vorgangundo"), 1);
    EXPECT_EQ(
        shownTexts(),
        QStringList{u("Das Prüfmittel PM-001 wurde inzwischen geändert; der Vorgang wurde nicht rückgängig "
                      "gemacht.")});
    responder.shown.clear();
    // Switches the messages to English. The same call can be repeated because the first refusal
    // left both the transaction and its journal row in place; the third call below is answered in
    // English as well.
    App.sprachversion = 1;
    EXPECT_FALSE(RunUndoVorgang(undoId, shownNow(1)));
    EXPECT_EQ(shownTexts(),
              QStringList{"The gage PM-001 has been changed meanwhile; the transaction was not undone."});

    // The row went in the meantime (undone at another desk).
    exec(QStringLiteral("delete from vorgangundo"));
    responder.shown.clear();
    EXPECT_FALSE(RunUndoVorgang(undoId, shownNow(1)));
    EXPECT_EQ(shownTexts(),
              QStringList{"This transaction is no longer in the journal and cannot be undone."});
    EXPECT_EQ(count("vorgang", "vorgang_id = 6"), 1);
}

TEST_P(RunUndo, ATransferredRowWithoutScoreKeepsTheGaugesScore) {
    gaugeState(1);
    // The transfer program's interval check: no scores in its journal row.
    exec(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id,"
                        " pruefer_id) values (6, 1, 8, '2024-05-06', 0, 0)"));
    // The score 41 differs from the 28 set by gaugeState, so the result shows whether the score
    // was kept or reset.
    exec(QStringLiteral("update artikel set vorgang_id = 6, vorgangart_id = 8, nextkal = '2025-05-06',"
                        " kalib_schein = 'lab.pdf', kalib_vorgangid = 6, score = 41 where artikel_id = 1"));
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, stationkey, alt_vorgang_id,"
                        " alt_vorgangart_id, alt_status_id, neu_vorgang_id, neu_vorgangart_id, neu_status_id,"
                        " alt_nextkal, alt_kalibschein, alt_kalibvorgangid) values"
                        " (3, 1, 'st_1', 4, 1, 1, 6, 8, 1, '2024-01-31', 'KS-alt.pdf', 2)"));
    ASSERT_TRUE(RunUndoVorgang(3, shownNow(1)));
    // The first six values come from the journal row. It names neither cost centre nor score, so
    // the gauge keeps its 2 and its 41. A missing cost centre is no obstacle here, whereas for a
    // cost centre change (kind 6) it is.
    EXPECT_EQ(gauge(1, kRestored), "4|1|1|2024-01-31|KS-alt.pdf|2|2|41");
}

TEST_P(RunUndo, ARefusedStatementLeavesEverythingAsItWasAndIsReported) {
    gaugeState(1);
    ASSERT_TRUE(record(5));
    const QString locked = gauge(1, kRestored);
    // SQLite aborts with raise(); the server back-ends need signal sqlstate for the same refusal.
    if (kind == 0)
        exec(QStringLiteral("create trigger refuse before delete on kosten"
                            " begin select raise(abort, 'refused by test'); end"));
    else
        exec(QStringLiteral("create trigger refuse before delete on kosten for each row"
                            " signal sqlstate '45000' set message_text = 'refused by test'"));
    // The trigger fires per deleted row, so transaction 6 needs a cost of its own; with none, the
    // delete would touch nothing and succeed. The gauge, the transaction and the journal row must
    // all survive the failed undo.
    exec(QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag) values (90, 6, 5)"));
    EXPECT_FALSE(RunUndoVorgang(undoIdOf(1), shownNow(1)));
    EXPECT_EQ(gauge(1, kRestored), locked);
    EXPECT_EQ(count("vorgang", "vorgang_id = 6"), 1);
    EXPECT_EQ(count("vorgangundo"), 1);
    EXPECT_FALSE(shownTexts().isEmpty());
}

TEST_P(RunUndo, LockAndUnlockUndoneInTheWindowKeepTheGaugesScore) {
    const struct {
        const char* name;
        int state;
        // Returns the common base class, so both dialogs can be filled in and confirmed by the
        // same lines.
        std::function<OneStepDialog*()> open;
    } cases[] = {{"lock", 1,
                  [] {
                      showDialogSperren();
                      return DialogSperren::get();
                  }},
                 {"unlock", 2, [] {
                      showDialogEntsperren();
                      return DialogEntsperren::get();
                  }}};
    App.selecttype = 9;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        gaugeState(tc.state);
        const QString before = gauge(1, kRestored);
        App.index = 1;
        App.pmidentnr = QStringLiteral("PM-001");
        OneStepDialog* d = tc.open();
        d->TextArea1->setText(remark);
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        // Carries out pending deleteLater() calls at once instead of waiting for an event loop.
        // The dialog may be gone afterwards, so d is not used below this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(gauge(1, kRestored), before);

        // The user picks the row in the undo window and confirms "Rückgängig".
        UndoVorgang* w = UndoVorgang::get();
        ASSERT_NO_FATAL_FAILURE(undoTheOnlyRowInTheWindow(w));
        EXPECT_EQ(gauge(1, kRestored), before);
        EXPECT_EQ(w->ListBox1->listCount(), 0);
        w->close();
    }
}

TEST_P(RunUndo, AGaugeWithoutADueDateIsGivenNoneBack) {
    // An extension or an interval check of a gauge whose due date is no
    // text at all: the undo puts none back, not an empty text.
    App.selecttype = 9;
    // Both kinds write a new due date, so both have an old one to give back.
    for (int kind : {13, 8}) {
        SCOPED_TRACE(kind);
        gaugeState(1);
        exec(QStringLiteral("update artikel set nextkal = null where artikel_id = 1"));
        ASSERT_TRUE(record(kind));
        // The transaction must have set a date; otherwise the null found after the undo would
        // merely be the one written above.
        ASSERT_EQ(count("artikel", "artikel_id = 1 and nextkal is null"), 0);
        ASSERT_TRUE(RunUndoVorgang(undoIdOf(1), shownNow(1)));
        EXPECT_EQ(count("artikel", "artikel_id = 1 and nextkal is null"), 1);
    }
    // The empty text an older version stored (and journalled) for no due
    // date: the undo puts none back either, so no due list names the gauge.
    for (int kind : {13, 8}) {
        SCOPED_TRACE(kind);
        gaugeState(1);
        exec(QStringLiteral("update artikel set nextkal = '' where artikel_id = 1"));
        ASSERT_TRUE(record(kind));
        // This version journals no date for it; an older one journalled ''.
        EXPECT_EQ(count("vorgangundo", "artikel_id = 1 and alt_nextkal is null"), 1);
        // Puts the older form into the row by hand, since the writer no longer produces it. An
        // undo that copied the value as it stands would store '' and fail the null check below.
        exec(QStringLiteral("update vorgangundo set alt_nextkal = '' where artikel_id = 1"));
        ASSERT_TRUE(RunUndoVorgang(undoIdOf(1), shownNow(1)));
        EXPECT_EQ(count("artikel", "artikel_id = 1 and nextkal is null"), 1);
    }
}

TEST_P(RunUndo, ARowWithoutAnOldValueIsRefusedInTheWindowAndChangesNothing) {
    // A journal row of an older version or a damaged journal: a value the
    // undo writes back is missing, or names no record. Undoing it would
    // leave the gauge in state 0, on no cost centre, issued to nobody.
    const QString noState = u("Im Journal fehlt der Zustand, den das Prüfmittel PM-001 vor diesem Vorgang "
                              "hatte; der Vorgang kann nicht rückgängig gemacht werden. Es wurde nichts "
                              "geändert.");
    // The gauge shown gone, its id given to another gauge: the shown one's words.
    const QString gone = u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der "
                           "Vorgang wurde nicht gespeichert.");
    const struct {
        const char* name;
        // Chosen so that its undo needs the damaged column: 6 for the cost centre, 13 or 8 for the
        // due date, 8 or 9 for the calibration transaction.
        int kind; // the transaction journalled
        // Spliced as it stands into "update vorgangundo set ...", so it must be a complete
        // assignment.
        const char* damage;
        bool fileOnly;         // a server's integer column takes no empty text
        const char* meanwhile; // another desk, once the window shows the row
        // A reference to one of the two strings above, which outlive the table.
        const QString& told;
    } cases[] = {{"state null", 5, "alt_status_id = null", false, nullptr, noState},
                 {"state empty", 5, "alt_status_id = ''", true, nullptr, noState},
                 {"state 0", 5, "alt_status_id = 0", false, nullptr, noState},
                 {"a state no list knows", 5, "alt_status_id = 99", false, nullptr, noState},
                 {"a kind no list knows", 5, "alt_vorgangart_id = 99", false, nullptr, noState},
                 {"kind null", 5, "alt_vorgangart_id = null", false, nullptr, noState},
                 {"kind empty", 5, "alt_vorgangart_id = ''", true, nullptr, noState},
                 {"last transaction null", 5, "alt_vorgang_id = null", false, nullptr, noState},
                 {"last transaction empty", 5, "alt_vorgang_id = ''", true, nullptr, noState},
                 {"a last transaction that is not there", 5, "alt_vorgang_id = 99", false, nullptr, noState},
                 {"another gauge's last transaction", 5, "alt_vorgang_id = 5", false, nullptr, noState},
                 {"an issue without its holder", 5, "alt_score = 28", false,
                  "update vorgang set user_id = null where vorgang_id = 4", noState},
                 {"an issue to a holder no list knows", 5, "alt_score = 28", false,
                  "update vorgang set user_id = 99 where vorgang_id = 4", noState},
                 {"a score that is no number", 1, "alt_score = 'viel'", true, nullptr, noState},
                 {"cost centre null", 6, "alt_kostenstelle_id = null", false, nullptr, noState},
                 {"cost centre empty", 6, "alt_kostenstelle_id = ''", true, nullptr, noState},
                 {"cost centre 0", 6, "alt_kostenstelle_id = 0", false, nullptr, noState},
                 {"a cost centre no list knows", 6, "alt_kostenstelle_id = 99", false, nullptr, noState},
                 {"a due date that is no date", 13, "alt_nextkal = 'bald'", false, nullptr, noState},
                 {"a due date no calendar has", 8, "alt_nextkal = '2024-13-45'", false, nullptr, noState},
                 {"a calibration transaction that is not there", 8, "alt_kalibvorgangid = 99", false, nullptr,
                  noState},
                 {"a calibration transaction that is no number", 9, "alt_kalibvorgangid = 'x2'", true,
                  nullptr, noState},
                 {"another gauge under the id", 5, "alt_status_id = null", false,
                  "update artikel set ident_nr = 'PM-NEU' where artikel_id = 1", gone}};
    App.selecttype = 9;
    for (const auto& tc : cases) {
        // The plain kind is the back-end, tc.kind the transaction. Cases that put text into a
        // number column run on the SQLite file only.
        if (tc.fileOnly && kind != 0) continue;
        SCOPED_TRACE(tc.name);
        App.sprachversion = 0;
        exec(QStringLiteral("update artikel set ident_nr = 'PM-001' where artikel_id = 1"));
        // A check is booked on a gauge back from external.
        gaugeState(tc.kind == 9 ? 5 : 1);
        // Only a gauge not issued is issued.
        if (tc.kind == 1) exec(QStringLiteral("update artikel set vorgangart_id = 4 where artikel_id = 1"));
        ASSERT_TRUE(record(tc.kind));
        exec(QStringLiteral("update vorgangundo set %1 where artikel_id = 1").arg(QLatin1String(tc.damage)));
        const int n = one(QStringLiteral("select neu_vorgang_id from vorgangundo")).toInt();

        UndoVorgang* w = UndoVorgang::get();
        // Runs after the window was fetched, so the row on show still describes the gauge as it
        // was before the other desk's change.
        if (tc.meanwhile) exec(QString::fromLatin1(tc.meanwhile));
        // Read after the damage and the other desk's change, so a difference later can only come
        // from the undo. The ident is compared separately because kRestored does not contain it.
        const QString locked = gauge(1, kRestored);
        const QString ident = one(QStringLiteral("select ident_nr from artikel where artikel_id = 1"));
        ASSERT_NO_FATAL_FAILURE(undoTheOnlyRowInTheWindow(w));
        EXPECT_EQ(gauge(1, kRestored), locked);
        EXPECT_EQ(one(QStringLiteral("select ident_nr from artikel where artikel_id = 1")), ident);
        EXPECT_EQ(count("vorgang", QStringLiteral("vorgang_id = %1").arg(n)), 1);
        EXPECT_EQ(count("vorgangundo"), 1);
        // The first text is the confirmation question; exactly one message may follow it.
        EXPECT_EQ(shownTexts().mid(1), QStringList{tc.told});
        EXPECT_EQ(w->ListBox1->listCount(), 1);
        w->close();
        // Lets the closed window really go, so that the next case does not meet it with its old
        // list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The issue's own road: the cost centre comes back only from a row that has it.
    exec(QStringLiteral("update artikel set ident_nr = 'PM-001' where artikel_id = 1"));
    gaugeState(1);
    ASSERT_TRUE(record(6));
    exec(QStringLiteral("update vorgangundo set alt_kostenstelle_id = null where artikel_id = 1"));
    const QString moved = gauge(1, "kostenstelle_id");
    // The move must have left cost centre 2, or the next check could not tell a refused undo from
    // a completed one.
    ASSERT_NE(moved, "2");
    ASSERT_NO_FATAL_FAILURE(undoTheOnlyRowInTheWindow(UndoVorgang::get()));
    EXPECT_EQ(gauge(1, "kostenstelle_id"), moved);
    // Only the missing value is put back. That the same undo now succeeds shows that the gap alone
    // caused the refusal. The window is closed and fetched again to work from the mended row.
    exec(QStringLiteral("update vorgangundo set alt_kostenstelle_id = 2 where artikel_id = 1"));
    UndoVorgang::get()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(undoTheOnlyRowInTheWindow(UndoVorgang::get()));
    EXPECT_EQ(gauge(1, "kostenstelle_id"), "2");
    EXPECT_EQ(count("vorgangundo"), 0);
    UndoVorgang::get()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    exec(QStringLiteral("update artikel set ident_nr = 'PM-001' where artikel_id = 1"));
    gaugeState(1);
    ASSERT_TRUE(record(5));
    exec(QStringLiteral("update vorgangundo set alt_status_id = null where artikel_id = 1"));
    App.sprachversion = 1;
    responder.shown.clear();
    EXPECT_FALSE(RunUndoVorgang(undoIdOf(1), shownNow(1)));
    // Called directly, not through the window, so no question comes first and the whole list is
    // compared.
    EXPECT_EQ(shownTexts(),
              QStringList{"The journal lacks the state the gage PM-001 had before this "
                          "transaction; the transaction cannot be undone. Nothing was changed."});
}
