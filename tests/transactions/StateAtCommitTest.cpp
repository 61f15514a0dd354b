// A transaction dialog left open while another desk changes the gauge: OK
// tests the gauge's state again and refuses what that state forbids, naming
// the gauge and its present state and writing nothing.
#include "TransactionTestSupport.h"
#include "support/OneStepDialogs.h"
#include "support/ShownGauges.h"

#include "controls/JobTestHelper.h"
#include "mainwindow/Menu.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/StepLists.h"
#include "transactions/ops/CheckRecords.h"
#include "transactions/wizzard14.h"

#include <QApplication>
#include <QPointer>

#include <utility>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

class StateAtCommit : public TransactionDb {
  protected:
    void TearDown() override {
        if (OneStepDialog* d = openOneStep()) d->close();
        other.reset();
        TransactionDb::TearDown();
    }
    // Gauge 3 (PM-ÄÖ) as its last transaction left it; an issued gauge is
    // issued to Zöllner through its dialog.
    void gaugeIs(int status, int kind) {
        const bool issue = kind == 1;
        exec(QStringLiteral("update artikel set status_id = ?, vorgangart_id = ?, nextkal = '2025-01-01'"
                            " where artikel_id = 3"),
             {issue ? 1 : status, issue ? 10 : kind});
        select(status);
        if (!issue) return;
        w->Toolbar11_Action(w->Toolbar11->TBCheckout);
        WindowAusgabe* d = WindowAusgabe::current();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
        d->PushAusgabe->click();
        ASSERT_EQ(gauge(3, "status_id, vorgangart_id"), "4|1");
        select(4);
    }
    void select(int status) {
        App.index = 3;
        App.toolid = u("PM-ÄÖ");
        App.pmidentnr = App.toolid;
        App.statuspm = status;
        App.nextkal = QStringLiteral("2025-01-01");
        w->indextext->setText(QStringLiteral("3"));
    }
    // Another desk's committed change, on a connection of its own where the
    // back-end allows one beside the program's.
    void otherDesk(const QString& sql, const trvdb::Params& params = {}) {
        if (kind == 0) return exec(sql, params);
        if (!other) other = db->backend->connect();
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*other, sql, params, &error)) << error.message.toStdString();
    }
    QString refusal(const char* state) const {
        return u("Das Prüfmittel PM-ÄÖ hat inzwischen den Status \"%1\". Der Vorgang wurde nicht "
                 "gespeichert."
                 " Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; bitte führen Sie den Vorgang "
                 "bei Bedarf erneut aus.")
            .arg(u(state));
    }
    // On the servers the refused transaction has let go of the gauge's row:
    // another desk changes it at once.
    void rowIsFree() {
        if (kind == 0) return;
        otherDesk(QStringLiteral("set session innodb_lock_wait_timeout = 2"));
        otherDesk(QStringLiteral("update artikel set notes = 'frei' where artikel_id = 3"));
    }
    // Whether the main list, loaded to its end, holds the gauge.
    bool listed(int id) {
        EXPECT_TRUE(controls::waitForAllJobs());
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            if (w->ListeListBox1->cell(r, gaugelist::Id) == QString::number(id)) return true;
        return false;
    }
    std::unique_ptr<trvdb::Connection> other;
};
TARVELO_ON_ALL_BACKENDS(StateAtCommit);

} // namespace

TEST_P(StateAtCommit, OkRefusesWhatTheStateReachedMeanwhileForbids) {
    enum Opener { CheckoutTool, LockTool, StoreMenu, ExternalEntry, ExtensionStep };
    const struct Case {
        const char* name;
        Opener opener;
        int status, kind;       // when the dialog opens
        int nowStatus, nowKind; // after the other desk
        const char* stateShown;
    } cases[] = {
        {"issue of a gauge locked meanwhile", CheckoutTool, 1, 10, 2, 5, "Gesperrt"},
        {"issue of a gauge issued meanwhile", CheckoutTool, 1, 10, 4, 1, "Ausgegeben"},
        // Issued, sent out and taken back: in use, but still with its holder.
        {"issue of a gauge whose last transaction became an issue", CheckoutTool, 1, 10, 1, 1, "Im Gebrauch"},
        {"return of a gauge returned meanwhile", CheckoutTool, 4, 1, 1, 4, "Im Gebrauch"},
        {"lock of a gauge issued meanwhile", LockTool, 1, 10, 4, 1, "Ausgegeben"},
        {"unlock of a gauge unlocked meanwhile", LockTool, 2, 5, 1, 7, "Im Gebrauch"},
        {"store of a gauge locked meanwhile", StoreMenu, 1, 10, 2, 5, "Gesperrt"},
        {"restore of a gauge restored meanwhile", StoreMenu, 6, 11, 1, 12, "Im Gebrauch"},
        {"sending out of a gauge locked meanwhile", ExternalEntry, 1, 10, 2, 5, "Gesperrt"},
        {"sending out of a gauge issued meanwhile", ExternalEntry, 1, 10, 4, 1, "Ausgegeben"},
        {"sending out of a gauge sent out meanwhile", ExternalEntry, 1, 10, 5, 10, "Extern"},
        {"extension of a gauge locked meanwhile", ExtensionStep, 1, 10, 2, 5, "Gesperrt"},
        {"extension of a gauge issued meanwhile", ExtensionStep, 1, 10, 4, 1, "Ausgegeben"},
        {"extension of a gauge sent out meanwhile", ExtensionStep, 1, 10, 5, 10, "Extern"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        gaugeIs(tc.status, tc.kind);
        QPointer<wizzard14> extension;
        if (tc.opener == CheckoutTool)
            w->Toolbar11_Action(w->Toolbar11->TBCheckout);
        else if (tc.opener == LockTool)
            w->Toolbar11_Action(w->Toolbar11->TBLock);
        else if (tc.opener == ExternalEntry)
            w->ContextualMenu1_Action(QStringLiteral("Extern"));
        else if (tc.opener == ExtensionStep) {
            // The check wizard's second step as its first step opens it.
            wizzard14* x = wizzard14::openFor(3, u("PM-ÄÖ"));
            x->PopupMenuExtendInterval->deleteAllRows();
            for (int m = 1; m <= 12; ++m)
                x->PopupMenuExtendInterval->addRow(QString::number(m));
            x->PopupMenuExtendInterval->setListIndex(2);
            extension = x;
        } else {
            // As a user chooses it: the menu is enabled for the gauge first.
            w->Event_EnableMenuItems();
            QAction* item = Menu::get()->item(QStringLiteral("PMauslagern"));
            ASSERT_TRUE(item && item->isEnabled());
            item->trigger();
        }

        otherDesk(QStringLiteral("update artikel set status_id = ?, vorgangart_id = ? where artikel_id = 3"),
                  {tc.nowStatus, tc.nowKind});
        const int transactions = count(QStringLiteral("vorgang"));
        const QStringList journal = undoRows(3, "undo_id, neu_vorgang_id");
        const QString before = gauge(3, "vorgang_id, status_id, vorgangart_id, datum_geaendert");
        responder.shown.clear();

        // The issue's dialog stays and offers its OK of the state it showed
        // no more; a question asked of that state closes.
        if (WindowAusgabe* d = WindowAusgabe::current()) {
            ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
            d->PushAusgabe->click();
            EXPECT_FALSE(d->PushAusgabe->isEnabled());
            d->close();
        } else if (const QPointer<WindowRuecknahme> d = WindowRuecknahme::current()) {
            d->PushRuecknahme->click();
            // The return asked of the holder it showed closes.
            EXPECT_TRUE(!d || !d->isVisible());
        } else if (extension) {
            extension->ButtonOK->click();
            // A refused extension keeps its window.
            ASSERT_TRUE(extension);
            extension->close();
        } else {
            const QPointer<OneStepDialog> one = openOneStep();
            ASSERT_NE(one, nullptr);
            one->PushButton1->click();
            // Its question was asked of the state it showed: it closes.
            EXPECT_TRUE(!one || !one->isVisible());
        }

        ASSERT_EQ(responder.shown.size(), 1u) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].title, "Vorgang nicht möglich");
        EXPECT_EQ(responder.shown[0].text, refusal(tc.stateShown));
        EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
        EXPECT_EQ(undoRows(3, "undo_id, neu_vorgang_id"), journal);
        EXPECT_EQ(gauge(3, "vorgang_id, status_id, vorgangart_id, datum_geaendert"), before);
        rowIsFree();
    }
}

TEST_P(StateAtCommit, AGaugeStillInTheStateTheDialogSawIsRecorded) {
    gaugeIs(1, 10);
    w->Toolbar11_Action(w->Toolbar11->TBLock);
    // A change that leaves the state alone does not stop the lock.
    otherDesk(QStringLiteral("update artikel set notes = 'anderer Platz' where artikel_id = 3"));
    OneStepDialog* d = openOneStep();
    ASSERT_NE(d, nullptr);
    d->PushButton1->click();
    EXPECT_EQ(gauge(3, "status_id, vorgangart_id"), "2|5");
    EXPECT_EQ(count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3 and vorgangart_id = 5")), 1);
    rowIsFree();
}

TEST_P(StateAtCommit, EnglishRefusalNamesTheState) {
    App.sprachversion = 1;
    gaugeIs(1, 10);
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    otherDesk(QStringLiteral("update artikel set status_id = 4, vorgangart_id = 1 where artikel_id = 3"));
    WindowAusgabe* d = WindowAusgabe::current();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
    d->EditField1Notes->setText(remark);
    responder.shown.clear();
    d->PushAusgabe->click();
    EXPECT_EQ(
        shownTexts(),
        QStringList{u("The gage PM-ÄÖ is now in the state \"Checked out\". The transaction was not saved."
                      " The gage is now shown as stored; please carry out the transaction again if it is "
                      "still needed.")});
    EXPECT_EQ(responder.shown[0].title, "Transaction not possible");
    // The dialog stays with what was typed, and no longer offers the issue
    // of a gauge issued meanwhile.
    EXPECT_EQ(WindowAusgabe::current(), d);
    EXPECT_EQ(d->EditField1Notes->text(), remark);
    EXPECT_FALSE(d->PushAusgabe->isEnabled());
}

// The check wizard's gauge, issued or locked at another desk while the wizard
// was open: the check, interval check and repair refuse as the wizard would
// have when it opened.
TEST_P(StateAtCommit, ChecksRefuseAGaugeIssuedOrLockedMeanwhile) {
    const struct Case {
        const char* name;
        int kind; // 9 check, 8 interval check, 3 repair
        int nowStatus, nowKind;
        const char* stateShown; // empty: it stands
    } cases[] = {
        {"check of a gauge issued meanwhile", 9, 4, 1, "Ausgegeben"},
        {"interval check of a gauge locked meanwhile", 8, 2, 5, "Gesperrt"},
        {"repair of a gauge issued meanwhile", 3, 4, 1, "Ausgegeben"},
        {"check of a gauge locked meanwhile", 9, 2, 5, ""},
        {"repair of a gauge sent out meanwhile", 3, 5, 13, ""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        gaugeIs(1, 10);
        otherDesk(QStringLiteral("update artikel set status_id = ?, vorgangart_id = ? where artikel_id = 3"),
                  {tc.nowStatus, tc.nowKind});
        const int transactions = count(QStringLiteral("vorgang"));
        responder.shown.clear();
        bool stood = false;
        if (tc.kind == 3) {
            wizzard13* wz = wizzard13::get();
            wz->index = 3;
            wz->toolid = shownNow(3).ident;
            wz->EditField1->setText(QStringLiteral("Feder"));
            stood = AddVorgangRep(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1, false,
                                  QString());
        } else if (tc.kind == 8) {
            wizzard11* wz = wizzard11::get();
            wz->index = 3;
            wz->toolid = shownNow(3).ident;
            stood = AddVorgangCheckInt(12, QStringLiteral("2025-05-06"), QStringLiteral("2024-05-06"), 0, 0,
                                       0, QString(), QString(), 1, QString(), false, 0);
        } else {
            wizzard12* wz = wizzard12::get();
            wz->index = 3;
            wz->toolid = shownNow(3).ident;
            stood = AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1, QString(),
                                    false, 0);
        }
        if (*tc.stateShown) {
            EXPECT_FALSE(stood);
            EXPECT_EQ(shownTexts(), QStringList{refusal(tc.stateShown)});
            EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
        } else {
            EXPECT_TRUE(stood) << shownTexts().join('\n').toStdString();
            EXPECT_EQ(count(QStringLiteral("vorgang")), transactions + 1);
        }
        rowIsFree();
    }
}

// The gauge deleted at another desk while a dialog was open: told as a gauge
// changed meanwhile, and nothing written.
TEST_P(StateAtCommit, AGaugeDeletedMeanwhileIsToldSoAndNothingIsWritten) {
    enum Opener { CheckoutTool, LockTool, CheckWizard };
    const struct Case {
        const char* name;
        Opener opener;
    } cases[] = {{"issue", CheckoutTool}, {"lock", LockTool}, {"check", CheckWizard}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        gaugeIs(1, 10);
        if (tc.opener == CheckoutTool)
            w->Toolbar11_Action(w->Toolbar11->TBCheckout);
        else if (tc.opener == LockTool)
            w->Toolbar11_Action(w->Toolbar11->TBLock);
        const QString row = gauge(3, "artikel_id, ident_nr, status_id, vorgangart_id, vorgang_id");
        // The main list of every gauge, as loaded before the dialog opened.
        const int view = std::exchange(App.selecttype, 1);
        App.findtype = 0;
        core().hooks.reloadList();
        ASSERT_TRUE(listed(3));
        otherDesk(QStringLiteral("drop table if exists artikel_kept"));
        otherDesk(QStringLiteral("create table artikel_kept as select * from artikel where artikel_id = 3"));
        otherDesk(QStringLiteral("delete from artikel where artikel_id = 3"));
        const int transactions = count(QStringLiteral("vorgang"));
        const int journal = count(QStringLiteral("vorgangundo"));
        responder.shown.clear();
        // The issue's dialog keeps what was typed, and offers its OK no more.
        if (WindowAusgabe* d = WindowAusgabe::current()) {
            ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
            d->PushAusgabe->click();
            EXPECT_EQ(WindowAusgabe::current(), d);
            EXPECT_FALSE(d->PushAusgabe->isEnabled());
            d->close();
        } else if (tc.opener == LockTool) {
            const QPointer<OneStepDialog> one = openOneStep();
            ASSERT_NE(one, nullptr);
            one->PushButton1->click();
            // The question was asked of a gauge that is gone: it closes.
            EXPECT_EQ(openOneStep(), nullptr);
        } else {
            wizzard12* wz = wizzard12::get();
            wz->index = 3;
            wz->toolid = shownNow(3).ident;
            EXPECT_FALSE(AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1,
                                         QString(), false, 0));
        }
        ASSERT_EQ(responder.shown.size(), 1u) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].title, "Vorgang nicht möglich");
        EXPECT_EQ(responder.shown[0].text, u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz "
                                             "gelöscht. Der Vorgang wurde nicht gespeichert."));
        EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
        EXPECT_EQ(count(QStringLiteral("vorgangundo")), journal);
        EXPECT_EQ(count(QStringLiteral("artikel"), QStringLiteral("artikel_id = 3")), 0);
        // The main list shows the gauges as they stand: this one is gone.
        EXPECT_FALSE(listed(3));
        App.selecttype = view;
        // The gauge comes back for the next case.
        otherDesk(QStringLiteral("insert into artikel select * from artikel_kept"));
        EXPECT_EQ(gauge(3, "artikel_id, ident_nr, status_id, vorgangart_id, vorgang_id"), row);
    }
}
