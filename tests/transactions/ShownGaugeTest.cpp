// A transaction window left open while another desk deletes its gauge and
// stores a new one under the same id, or moves it or issues it to another
// user: OK books nothing onto the record the window did not show.
#include "TransactionTestSupport.h"
#include "support/OneStepDialogs.h"

#include "controls/JobTestHelper.h"
#include "mainwindow/Menu.h"
#include "support/ShownGauges.h"
#include "transactions/Archiv.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/UndoVorgang.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/RunUndo.h"
#include "transactions/wizzard14.h"
#include "transactions/wizzardSchrott.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTreeView>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

class ShownGauge : public TransactionDb {
  protected:
    void TearDown() override {
        // "Abbrechen": the dialogs that only their buttons close ignore close().
        if (OneStepDialog* d = openOneStep()) d->PushButton2_Action();
        other.reset();
        TransactionDb::TearDown();
    }
    // Gauge 3 (PM-ÄÖ, the largest id) selected in the main list in the state given.
    void selectGauge(int status, int kind) {
        exec(QStringLiteral("update artikel set status_id = ?, vorgangart_id = ?, nextkal = '2025-01-01'"
                            " where artikel_id = 3"),
             {status, kind});
        App.index = 3;
        App.toolid = u("PM-ÄÖ");
        App.pmidentnr = App.toolid;
        App.statuspm = status;
        App.kostenstelle = 6;
        App.nextkal = QStringLiteral("2025-01-01");
        w->indextext->setText(QStringLiteral("3"));
    }
    void otherDesk(const QString& sql, const trvdb::Params& params = {}) {
        if (kind == 0) return exec(sql, params);
        if (!other) other = db->backend->connect();
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*other, sql, params, &error)) << error.message.toStdString();
    }
    // As an older program version would: the gauge deleted, a new one under its id.
    // The user locks PM-ÄÖ from the toolbar, then picks the lock's row in
    // the undo window, its "Rückgängig" offered.
    void lockAndPickInUndoWindow(UndoVorgang*& undo) {
        selectGauge(1, 10);
        w->Toolbar11_Action(w->Toolbar11->TBLock);
        OneStepDialog* lock = openOneStep();
        ASSERT_NE(lock, nullptr);
        QTest::mouseClick(lock->PushButton1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(gauge(3, "ident_nr, status_id"), u("PM-ÄÖ|2"));
        undo = UndoVorgang::get();
        undo->show();
        QTreeView* view = undo->ListBox1->treeWidget();
        int row = -1;
        for (int r = 0; r < undo->ListBox1->listCount(); ++r)
            if (undo->ListBox1->cell(r, 0) == u("PM-ÄÖ")) row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        ASSERT_TRUE(undo->PushButton2->isEnabled());
    }
    void replaceGauge(int status, int kind) {
        otherDesk(QStringLiteral("delete from artikel where artikel_id = 3"));
        otherDesk(QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id,"
                                 " hersteller_id, kostenstelle_id, intervall, status_id, vorgangart_id,"
                                 " vorgang_id, nextkal) values (3, 'NEU-3', 'Neu', 2, 9, 6, 3, ?, ?, 0,"
                                 " '2025-01-01')"),
                  {status, kind});
    }
    static constexpr const char* kRow =
        "ident_nr, status_id, vorgangart_id, vorgang_id, kostenstelle_id, nextkal, datum_geaendert";
    std::unique_ptr<trvdb::Connection> other;
};
TARVELO_ON_ALL_BACKENDS(ShownGauge);

} // namespace

TEST_P(ShownGauge, AWindowOnAGaugeReplacedUnderItsIdBooksNothingOnTheNewOne) {
    enum Opener {
        Lock,
        Unlock,
        Issue,
        MenuItem,
        SendOut,
        CostCentre,
        Extension,
        Repair,
        Check,
        IntervalCheck
    };
    const struct Case {
        const char* name;
        Opener opener;
        int status, kind;
        const char* menuItem = nullptr;
    } cases[] = {
        {"Sperren", Lock, 1, 10},
        {"Entsperren", Unlock, 2, 5},
        {"Ausgabe", Issue, 1, 10},
        {"Auslagern", MenuItem, 1, 10, "PMauslagern"},
        {"Einlagern", MenuItem, 6, 11, "PMauslagern"},
        {"Extern", SendOut, 1, 10},
        {"Extern zurücksetzen", MenuItem, 5, 10, "PruefmittelExternePruefung"},
        {"KS-Wechsel", CostCentre, 1, 10},
        {"Verlängerung", Extension, 1, 10},
        {"Reparatur", Repair, 1, 10},
        {"Prüfung", Check, 1, 10},
        {"Intervallprüfung", IntervalCheck, 1, 10},
        {"Verschrotten", MenuItem, 1, 10, "PruefmittelVerschrotten"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        selectGauge(tc.status, tc.kind);
        QPointer<wizzard14> extension;
        if (tc.opener == Lock || tc.opener == Unlock)
            w->Toolbar11_Action(w->Toolbar11->TBLock);
        else if (tc.opener == Issue)
            w->Toolbar11_Action(w->Toolbar11->TBCheckout);
        else if (tc.opener == CostCentre)
            w->Toolbar11_Action(w->Toolbar11->TBChange);
        else if (tc.opener == SendOut)
            w->ContextualMenu1_Action(QStringLiteral("Extern"));
        else if (tc.opener == MenuItem) {
            w->Event_EnableMenuItems();
            QAction* item = Menu::get()->item(QString::fromLatin1(tc.menuItem));
            ASSERT_TRUE(item && item->isEnabled());
            item->trigger();
            // The scrapping's first step names the gauge; its second scraps it.
            if (wizzardSchrott* scrap = wizzardSchrott::current()) scrap->PushButton1->click();
        } else if (tc.opener == Extension) {
            wizzard14* x = wizzard14::openFor(3, u("PM-ÄÖ"));
            x->PopupMenuExtendInterval->deleteAllRows();
            x->PopupMenuExtendInterval->addRow(QStringLiteral("6"));
            x->PopupMenuExtendInterval->setListIndex(0);
            extension = x;
        } else if (tc.opener == Repair) {
            wizzard13::openFor(3, u("PM-ÄÖ"));
        } else if (tc.opener == Check) {
            wizzard12::openFor(3, u("PM-ÄÖ"));
        } else if (tc.opener == IntervalCheck) {
            wizzard11::openFor(3, u("PM-ÄÖ"));
        }

        replaceGauge(tc.status, tc.kind);
        const QString before = gauge(3, kRow);
        const int transactions = count(QStringLiteral("vorgang"));
        const int journal = count(QStringLiteral("vorgangundo"));
        responder.shown.clear();

        if (WindowAusgabe* d = WindowAusgabe::current()) {
            ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
            d->PushAusgabe->click();
            EXPECT_FALSE(d->PushAusgabe->isEnabled());
            d->close();
        } else if (tc.opener == CostCentre) {
            DialogKSTWechsel* d = DialogKSTWechsel::get();
            ASSERT_TRUE(d->PopupMenuKST->setText(u("Lager Süd")));
            d->ButtonOK->click();
            EXPECT_FALSE(d->ButtonOK->isEnabled());
            d->close();
        } else if (const QPointer<wizzardSchrott2> scrap = wizzardSchrott2::current()) {
            scrap->ButtonWeiter->click();
            // The gauge it names is gone: it closes.
            EXPECT_TRUE(!scrap || !scrap->isVisible());
        } else if (extension) {
            extension->ButtonOK->click();
            // Its months were offered for the gauge that is gone: it closes.
            EXPECT_TRUE(!extension || !extension->isVisible());
        } else if (tc.opener == Repair) {
            wizzard13::get()->EditField1->setText(QStringLiteral("Taster getauscht"));
            EXPECT_FALSE(
                AddVorgangRep(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1, false));
        } else if (tc.opener == Check) {
            EXPECT_FALSE(AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1,
                                         QString(), false, 0));
        } else if (tc.opener == IntervalCheck) {
            EXPECT_FALSE(AddVorgangCheckInt(12, QStringLiteral("2025-05-06"), QStringLiteral("2024-05-06"), 0,
                                            0, 0, QString(), QString(), 1, QString(), false, 0));
        } else {
            const QPointer<OneStepDialog> one = openOneStep();
            ASSERT_NE(one, nullptr);
            one->PushButton1->click();
            // Its question was asked of the gauge as it stood: it closes.
            EXPECT_TRUE(!one || !one->isVisible());
        }

        ASSERT_EQ(responder.shown.size(), 1u) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].text, u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz "
                                             "gelöscht. Der Vorgang wurde nicht gespeichert."));
        // Read back: the new gauge, its transactions and its journal as they were.
        EXPECT_EQ(gauge(3, kRow), before);
        EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
        EXPECT_EQ(count(QStringLiteral("vorgangundo")), journal);
        EXPECT_EQ(count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3 and vorgang_id > 5")), 0);
        // The next case starts from the fixture's gauge again.
        otherDesk(QStringLiteral("update artikel set ident_nr = ? where artikel_id = 3"), {u("PM-ÄÖ")});
    }
}

TEST_P(ShownGauge, ACostCentreChangeAfterAColleaguesMoveIsRefusedAndKeepsTheMove) {
    selectGauge(1, 10);
    w->Toolbar11_Action(w->Toolbar11->TBChange);
    DialogKSTWechsel* d = DialogKSTWechsel::get();
    ASSERT_EQ(d->Statickst->text(), u("Qualitätssicherung"));
    // The colleague's move to Dreherei.
    otherDesk(QStringLiteral("update artikel set kostenstelle_id = 2 where artikel_id = 3"));
    const QString before = gauge(3, kRow);
    const int transactions = count(QStringLiteral("vorgang"));
    ASSERT_TRUE(d->PopupMenuKST->setText(u("Lager Süd")));
    responder.shown.clear();
    d->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Das Prüfmittel PM-ÄÖ steht inzwischen auf der Kostenstelle "
                                          "\"Dreherei\". Der Vorgang wurde nicht gespeichert."
                                          " Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; "
                                          "bitte führen Sie den Vorgang bei Bedarf erneut aus.")});
    EXPECT_EQ(gauge(3, kRow), before);
    EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
    EXPECT_TRUE(undoRows(3, "undo_id").isEmpty());
    // The dialog shows where the gauge stands now and judges the next OK from there.
    EXPECT_EQ(d->Statickst->text(), u("Dreherei"));
    EXPECT_TRUE(d->ButtonOK->isEnabled());
}

TEST_P(ShownGauge, AReturnAfterTheGaugeWentToAnotherUserIsRefused) {
    selectGauge(1, 10);
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    WindowAusgabe* issue = WindowAusgabe::current();
    ASSERT_NE(issue, nullptr);
    ASSERT_TRUE(issue->PopupMenuUser->setText(u("Zöllner")));
    issue->PushAusgabe->click();
    ASSERT_EQ(gauge(3, "status_id, vorgangart_id"), "4|1");
    selectGauge(4, 1);
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    const QPointer<WindowRuecknahme> d = WindowRuecknahme::current();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->EditUser->text(), u("Zöllner"));
    // Another desk returns it and issues it to Müller.
    const int returned = count(QStringLiteral("vorgang")) + 10;
    otherDesk(
        QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id, pruefer_id,"
                       " vorgangdatum) values (?, 3, 1, 1, 0, '2024-05-07')"),
        {returned});
    otherDesk(QStringLiteral("update artikel set vorgang_id = ?, vorgangart_id = 1, status_id = 4"
                             " where artikel_id = 3"),
              {returned});
    const QString before = gauge(3, kRow);
    const int transactions = count(QStringLiteral("vorgang"));
    const QStringList journal = undoRows(3, "undo_id");
    responder.shown.clear();
    d->PushRuecknahme->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Das Prüfmittel PM-ÄÖ ist inzwischen an \"Müller\" ausgegeben. "
                                          "Der Vorgang wurde nicht gespeichert."
                                          " Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; "
                                          "bitte führen Sie den Vorgang bei Bedarf erneut aus.")});
    EXPECT_EQ(gauge(3, kRow), before);
    EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
    EXPECT_EQ(undoRows(3, "undo_id"), journal);
    // As the words say: no window keeps "Benutzer: Zöllner"; the return asked
    // of Zöllner's hold is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!d || !d->isVisible());
    EXPECT_EQ(WindowRuecknahme::current(), nullptr);
}

// The lock's question open on PM-ÄÖ in stock; another desk issues it.
// "Sperren" is refused in words that say the gauge is now shown as stored:
// the question asked of the state it had closes, the main window shows the
// gauge issued.
TEST_P(ShownGauge, ARefusedLockClosesItsQuestionAndTheWindowShowsTheGaugeAsStored) {
    selectGauge(1, 10);
    // Shown on the tabs as a click in the list shows it: a list the window
    // loaded when it became active may have shown another gauge there.
    w->showGauge(QStringLiteral("3"), u("PM-ÄÖ"));
    w->Toolbar11_Action(w->Toolbar11->TBLock);
    const QPointer<OneStepDialog> lock = openOneStep();
    ASSERT_NE(lock, nullptr);
    otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                             " pruefer_id, vorgangdatum) values (95, 3, 1, 1, 0, '2024-05-07')"));
    otherDesk(QStringLiteral("update artikel set vorgang_id = 95, vorgangart_id = 1, status_id = 4"
                             " where artikel_id = 3"));
    const QString before = gauge(3, kRow);
    responder.shown.clear();
    QTest::mouseClick(lock->PushButton1, Qt::LeftButton);
    // The loop turns once the click's handler has ended.
    QCoreApplication::processEvents();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTexts(), QStringList{u("Das Prüfmittel PM-ÄÖ hat inzwischen den Status \"Ausgegeben\". "
                                          "Der Vorgang wurde nicht gespeichert."
                                          " Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; "
                                          "bitte führen Sie den Vorgang bei Bedarf erneut aus.")});
    EXPECT_EQ(gauge(3, kRow), before);
    EXPECT_TRUE(!lock || !lock->isVisible());
    EXPECT_EQ(openOneStep(), nullptr);
    EXPECT_EQ(App.statuspm, 4);
    EXPECT_EQ(w->EditierenEditField7->text(), u("Ausgegeben"));
}

// A wizard left open on PM-ÄÖ in use; another desk issues the gauge (the
// scrapping, which takes any state, finds another gauge under the id). OK is
// refused in words that say the gauge is now shown as stored: the wizard,
// whose entries were made for the state that no longer stands, closes, and
// the main window shows the gauge as the other desk left it.
TEST_P(ShownGauge, ARefusedWizardClosesAndTheWindowShowsTheGaugeAsStored) {
    enum Wizard { Extension, Repair, Check, IntervalCheck, Scrap };
    const struct Case {
        const char* name;
        Wizard wizard;
    } cases[] = {{"Verlängerung", Extension},
                 {"Reparatur", Repair},
                 {"Prüfung", Check},
                 {"Intervallprüfung", IntervalCheck},
                 {"Verschrotten", Scrap}};
    const QString issuedText = u("Das Prüfmittel PM-ÄÖ hat inzwischen den Status \"Ausgegeben\". Der Vorgang "
                                 "wurde nicht gespeichert. Angezeigt wird jetzt das Prüfmittel, wie es "
                                 "gespeichert ist; bitte führen Sie den Vorgang bei Bedarf erneut aus.");
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        selectGauge(1, 10);
        w->showGauge(QStringLiteral("3"), u("PM-ÄÖ"));
        QPointer<QWidget> wizard;
        QPushButton* ok = nullptr;
        switch (tc.wizard) {
        case Extension: {
            wizzard14* x = wizzard14::openFor(3, u("PM-ÄÖ"));
            x->PopupMenuExtendInterval->deleteAllRows();
            x->PopupMenuExtendInterval->addRow(QStringLiteral("6"));
            x->PopupMenuExtendInterval->setListIndex(0);
            wizard = x;
            ok = x->ButtonOK;
            break;
        }
        case Repair: {
            wizzard13* r = wizzard13::openFor(3, u("PM-ÄÖ"));
            r->EditField1->setText(QStringLiteral("Taster getauscht"));
            wizard = r;
            ok = r->ButtonOK;
            break;
        }
        case Check: {
            wizzard12* c = wizzard12::openFor(3, u("PM-ÄÖ"));
            ASSERT_TRUE(c->PopupMenu1->setText(u("Einsatzfähig")));
            ASSERT_TRUE(c->PopupMenu2->setText(u("Prüfer Weiß")));
            wizard = c;
            ok = c->ButtonOK;
            break;
        }
        case IntervalCheck: {
            wizzard11* c = wizzard11::openFor(3, u("PM-ÄÖ"));
            ASSERT_TRUE(c->PopupMenu1->setText(u("Einsatzfähig")));
            ASSERT_TRUE(c->PopupMenu2->setText(u("Prüfer Weiß")));
            wizard = c;
            ok = c->ButtonOK;
            break;
        }
        case Scrap: {
            w->Event_EnableMenuItems();
            QAction* item = Menu::get()->item(QStringLiteral("PruefmittelVerschrotten"));
            ASSERT_TRUE(item && item->isEnabled());
            item->trigger();
            ASSERT_NE(wizzardSchrott::current(), nullptr);
            wizzardSchrott::current()->PushButton1->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            wizard = wizzardSchrott2::current();
            ASSERT_TRUE(wizard);
            ok = wizzardSchrott2::current()->ButtonWeiter;
            break;
        }
        }
        wizard->show();
        ASSERT_TRUE(ok->isEnabled());

        if (tc.wizard == Scrap) {
            replaceGauge(4, 1);
        } else {
            otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                                     " pruefer_id, vorgangdatum) values (95, 3, 1, 1, 0, '2024-05-07')"));
            otherDesk(QStringLiteral("update artikel set vorgang_id = 95, vorgangart_id = 1, status_id = 4"
                                     " where artikel_id = 3"));
        }
        const QString before = gauge(3, kRow);
        const int transactions = count(QStringLiteral("vorgang"));
        responder.shown.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        // The loop turns once the click's handler has ended.
        QCoreApplication::processEvents();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList stops;
        for (const auto& r : responder.shown)
            if (r.kind == controls::DialogKind::Stop) stops << r.text;
        EXPECT_EQ(stops, QStringList{tc.wizard == Scrap
                                         ? u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz "
                                             "gelöscht. Der Vorgang wurde nicht gespeichert.")
                                         : issuedText});
        EXPECT_EQ(gauge(3, kRow), before);
        EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
        EXPECT_TRUE(!wizard || !wizard->isVisible());
        EXPECT_EQ(wizzardSchrott2::current(), nullptr);
        // The main window: the gauge issued, or the one now under the id.
        EXPECT_EQ(App.statuspm, 4);
        EXPECT_EQ(w->EditierenEditField7->text(), u("Ausgegeben"));
        if (tc.wizard == Scrap) {
            EXPECT_EQ(w->EditierenEditField1->text(), u("NEU-3"));
        }

        // The next case starts from the fixture's gauge again.
        if (wizard) wizard->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        otherDesk(QStringLiteral("delete from vorgang where vorgang_id = 95"));
        otherDesk(QStringLiteral("update artikel set ident_nr = ? where artikel_id = 3"), {u("PM-ÄÖ")});
    }
}

TEST_P(ShownGauge, TheArchivesDeleteOfAGaugeGoneOrReplacedMeanwhileDeletesNothing) {
    const struct Case {
        const char* name;
        bool replaced;
    } cases[] = {{"deleted", false}, {"replaced", true}};
    App.pref_Archive = false;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        exec(QStringLiteral("update artikel set status_id = 3, vorgangart_id = 2 where artikel_id = 3"));
        Archiv* archive = Archiv::get();
        LoadArchivListbox();
        ASSERT_EQ(archive->ListBox1->listCount(), 1);
        ASSERT_EQ(archive->ListBox1->cell(0, 1), u("PM-ÄÖ"));
        archive->ListBox1->setListIndex(0);
        ASSERT_TRUE(archive->PushDeleteArchiv->isEnabled());

        // Another desk deletes it from the archive; an older program then
        // stores a scrapped gauge of its own under the id.
        otherDesk(QStringLiteral("delete from artikel where artikel_id = 3"));
        if (tc.replaced) {
            otherDesk(QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id,"
                                     " hersteller_id, kostenstelle_id, intervall, status_id, vorgangart_id,"
                                     " vorgang_id) values (3, 'NEU-3', 'Neu', 2, 9, 6, 3, 3, 2, 0)"));
            otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                                     " pruefer_id, vorgangdatum) values (90, 3, 2, 0, 0, '2024-05-07')"));
        }
        const QString before = gauge(3, kRow);
        const int transactions = count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3"));
        responder.shown.clear();
        archive->PushDeleteArchiv->click();

        EXPECT_EQ(shownTexts(), QStringList{u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz "
                                              "gelöscht. Der Vorgang wurde nicht gespeichert.")});
        EXPECT_EQ(gauge(3, kRow), before);
        EXPECT_EQ(count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3")), transactions);
        // The list shows the archive as it stands.
        EXPECT_EQ(archive->ListBox1->listCount(), tc.replaced ? 1 : 0);
        EXPECT_FALSE(archive->PushDeleteArchiv->isEnabled());
        archive->close();
        if (!tc.replaced)
            otherDesk(QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id,"
                                     " hersteller_id, kostenstelle_id, intervall, status_id, vorgangart_id,"
                                     " vorgang_id) values (3, ?, 'Alt', 2, 9, 6, 3, 3, 2, 0)"),
                      {u("PM-ÄÖ")});
    }
}

TEST_P(ShownGauge, AnUndoOfAGaugeReplacedUnderItsIdUndoesNothingOnTheNewOne) {
    UndoVorgang* undo = nullptr;
    ASSERT_NO_FATAL_FAILURE(lockAndPickInUndoWindow(undo));
    const QString locking = gauge(3, "vorgang_id");

    // An older program at another desk deletes PM-ÄÖ with its transactions
    // (its journal row stays) and gives both ids to a new gauge.
    otherDesk(QStringLiteral("delete from vorgang where artikel_id = 3"));
    otherDesk(QStringLiteral("delete from artikel where artikel_id = 3"));
    otherDesk(QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id,"
                             " hersteller_id, kostenstelle_id, intervall, status_id, vorgangart_id,"
                             " vorgang_id, nextkal) values (3, 'NEU-3', 'Neu', 2, 9, 6, 3, 1, 10, ?,"
                             " '2026-01-01')"),
              {locking.toInt()});
    otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                             " pruefer_id, vorgangdatum) values (?, 3, 10, 0, 0, '2024-05-07')"),
              {locking.toInt()});
    const QString before = gauge(3, kRow);
    const QStringList journal = undoRows(3, "undo_id");
    ASSERT_FALSE(journal.isEmpty());

    responder.shown.clear();
    responder.queueAnswer(0);
    QTest::mouseClick(undo->PushButton2, Qt::LeftButton);
    EXPECT_EQ(shownTexts().mid(1),
              QStringList{u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der "
                            "Vorgang wurde nicht gespeichert.")});
    EXPECT_EQ(gauge(3, kRow), before);
    EXPECT_EQ(count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3")), 1);
    EXPECT_EQ(undoRows(3, "undo_id"), journal);
    undo->close();
}

// The undo window shows PM-ÄÖ's lock; another desk issues the gauge. The
// refused "Rückgängig" leaves the main window showing the gauge issued.
TEST_P(ShownGauge, ARefusedUndoLeavesTheWindowShowingTheGaugeAsStored) {
    UndoVorgang* undo = nullptr;
    ASSERT_NO_FATAL_FAILURE(lockAndPickInUndoWindow(undo));
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    w->showGauge(QStringLiteral("3"), u("PM-ÄÖ"));
    ASSERT_EQ(w->EditierenEditField7->text(), u("Gesperrt"));
    otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                             " pruefer_id, vorgangdatum) values (95, 3, 1, 1, 0, '2024-05-07')"));
    otherDesk(QStringLiteral("update artikel set vorgang_id = 95, vorgangart_id = 1, status_id = 4"
                             " where artikel_id = 3"));
    const QString before = gauge(3, kRow);

    responder.shown.clear();
    responder.queueAnswer(0);
    QTest::mouseClick(undo->PushButton2, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(shownTexts().mid(1),
              QStringList{u("Das Prüfmittel PM-ÄÖ wurde inzwischen geändert; der Vorgang "
                            "wurde nicht rückgängig gemacht.")});
    EXPECT_EQ(gauge(3, kRow), before);
    EXPECT_EQ(App.statuspm, 4);
    EXPECT_EQ(w->EditierenEditField7->text(), u("Ausgegeben"));
    undo->close();
}

// The undo window shows PM-ÄÖ's lock; another desk undoes it and locks the
// gauge again, and its journal row takes the same number. "Rückgängig" must
// not take back the other desk's lock, which the window never showed.
TEST_P(ShownGauge, AnUndoTakesBackOnlyTheTransactionItsRowShowed) {
    UndoVorgang* undo = nullptr;
    ASSERT_NO_FATAL_FAILURE(lockAndPickInUndoWindow(undo));
    const QStringList shownRow = undoRows(3, "undo_id");
    ASSERT_EQ(shownRow.size(), 1);

    atOtherDesk([&] {
        ASSERT_TRUE(RunUndoVorgang(shownRow.first().toInt(), shownNow(3)));
        ASSERT_TRUE(AddVorgangSperre(shownNow(3), u("Vom anderen Platz")));
    });
    ASSERT_TRUE(controls::waitForAllJobs());
    responder.shown.clear();
    ASSERT_EQ(undoRows(3, "undo_id"), shownRow) << "the journal row's number is not given again here";
    const QString before = gauge(3, kRow);
    const int transactions = count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3"));

    responder.shown.clear();
    responder.queueAnswer(0);
    QTest::mouseClick(undo->PushButton2, Qt::LeftButton);
    EXPECT_EQ(shownTexts().mid(1), QStringList{u("Dieser Vorgang steht nicht mehr im Journal und kann nicht "
                                                 "rückgängig gemacht werden.")});
    EXPECT_EQ(gauge(3, kRow), before);
    EXPECT_EQ(count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3")), transactions);
    EXPECT_EQ(undoRows(3, "undo_id"), shownRow);
    undo->close();
}

// The repair and the interval check read their gauge before they book: one
// another desk deleted, or replaced under its id, is refused at OK in the
// words of every transaction, OK no longer offered, nothing written.
TEST_P(ShownGauge, TheRepairAndIntervalCheckRefuseAGaugeGoneOrReplacedInTheTransactionsWords) {
    for (const bool replaced : {false, true})
        for (const bool check : {false, true}) {
            SCOPED_TRACE(std::string(check ? "Intervallprüfung" : "Reparatur") +
                         (replaced ? ", replaced" : ", deleted"));
            selectGauge(1, 10);
            QPointer<QWidget> wizard;
            QPushButton* ok = nullptr;
            if (check) {
                wizzard11* x = wizzard11::openFor(3, u("PM-ÄÖ"));
                ASSERT_TRUE(x->PopupMenu1->setText(u("Einsatzfähig")));
                ASSERT_TRUE(x->PopupMenu2->setText(u("Prüfer Weiß")));
                wizard = x;
                ok = x->ButtonOK;
            } else {
                wizzard13* r = wizzard13::openFor(3, u("PM-ÄÖ"));
                r->EditField1->setText(QStringLiteral("Taster getauscht"));
                wizard = r;
                ok = r->ButtonOK;
            }
            if (replaced)
                replaceGauge(1, 10);
            else
                otherDesk(QStringLiteral("delete from artikel where artikel_id = 3"));
            const QString before = gauge(3, kRow);
            const int transactions = count(QStringLiteral("vorgang"));
            responder.shown.clear();
            QTest::mouseClick(ok, Qt::LeftButton);
            QStringList stops;
            for (const auto& r : responder.shown)
                if (r.kind == controls::DialogKind::Stop) stops << r.text;
            EXPECT_EQ(stops, QStringList{u("Das Prüfmittel wurde inzwischen an einem anderen Arbeitsplatz "
                                           "gelöscht. Der Vorgang wurde nicht gespeichert.")});
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_EQ(gauge(3, kRow), before);
            EXPECT_EQ(count(QStringLiteral("vorgang")), transactions);
            if (wizard) wizard->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The fixture's gauge back for the next case.
            if (!replaced) replaceGauge(1, 10);
            otherDesk(QStringLiteral("update artikel set ident_nr = ? where artikel_id = 3"), {u("PM-ÄÖ")});
        }
}

// Letter case and a trailing blank another desk changed make no other gauge:
// "Sperren" on the window left open books onto the gauge it showed.
TEST_P(ShownGauge, ALockAfterAnotherDeskChangedOnlyTheIdentsSpellingStands) {
    selectGauge(1, 10);
    w->Toolbar11_Action(w->Toolbar11->TBLock);
    OneStepDialog* lock = openOneStep();
    ASSERT_NE(lock, nullptr);
    otherDesk(QStringLiteral("update artikel set ident_nr = ? where artikel_id = 3"), {u("pM-ÄÖ ")});
    responder.shown.clear();
    QTest::mouseClick(lock->PushButton1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& r : responder.shown)
        EXPECT_NE(r.kind, controls::DialogKind::Stop) << r.text.toStdString();
    EXPECT_EQ(gauge(3, "ident_nr, status_id, vorgangart_id"), u("pM-ÄÖ |2|5"));
    EXPECT_EQ(count(QStringLiteral("vorgang"), QStringLiteral("artikel_id = 3 and vorgangart_id = 5")), 1);
}

// The undo window shows PM-ÄÖ's lock; a third desk undoes it, and a desk of
// an older version, which gives the largest id + 1, books the gauge again:
// its transaction and journal row get the ids the lock had. "Rückgängig"
// must not take back that desk's transaction, which the window never showed.
TEST_P(ShownGauge, AnUndoLeavesATransactionAnOlderDeskRecordedUnderTheShownId) {
    const struct {
        const char* name;
        int kind, status, user;
        // Empty: the lock's own date, so only the kind tells them apart.
        const char* date;
    } cases[] = {{"issued to Zöllner at the same minute", 1, 4, 3, ""},
                 {"locked again later", 5, 2, 0, "2024-05-07  09:17"}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        UndoVorgang* undo = nullptr;
        ASSERT_NO_FATAL_FAILURE(lockAndPickInUndoWindow(undo));
        const QStringList shownRow = undoRows(3, "undo_id");
        ASSERT_EQ(shownRow.size(), 1);
        const int lockId = gauge(3, "vorgang_id").toInt();
        const QString lockDate = vorgang(lockId, "vorgangdatum");
        const QString date = *tc.date ? QString::fromLatin1(tc.date) : lockDate;

        atOtherDesk([&] { ASSERT_TRUE(RunUndoVorgang(shownRow.first().toInt(), shownNow(3))); });
        ASSERT_TRUE(controls::waitForAllJobs());
        const QString before = gauge(3, "vorgang_id, vorgangart_id");
        otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                                 " pruefer_id, vorgangdatum) values (?, 3, ?, ?, 0, ?)"),
                  {lockId, tc.kind, tc.user, date});
        otherDesk(QStringLiteral("update artikel set vorgang_id = ?, vorgangart_id = ?, status_id = ?"
                                 " where artikel_id = 3"),
                  {lockId, tc.kind, tc.status});
        const QStringList was = before.split(QLatin1Char('|'));
        otherDesk(
            QStringLiteral("insert into vorgangundo (undo_id, artikel_id, stationkey, alt_vorgang_id,"
                           " alt_vorgangart_id, alt_status_id, neu_vorgang_id, neu_vorgangart_id,"
                           " neu_status_id, alt_score, neu_score) values (?, 3, 'st_2', ?, ?, 1, ?, ?, ?,"
                           " 0, 0)"),
            {shownRow.first().toInt(), was.value(0).toInt(), was.value(1).toInt(), lockId, tc.kind,
             tc.status});
        const QString booked = gauge(3, kRow);
        const QString itsRow = vorgang(lockId, "artikel_id, vorgangart_id, user_id, vorgangdatum");

        responder.shown.clear();
        responder.queueAnswer(0);
        QTest::mouseClick(undo->PushButton2, Qt::LeftButton);
        EXPECT_EQ(shownTexts().mid(1), QStringList{u("Dieser Vorgang steht nicht mehr im Journal und kann "
                                                     "nicht rückgängig gemacht werden.")});
        EXPECT_EQ(gauge(3, kRow), booked);
        EXPECT_EQ(vorgang(lockId, "artikel_id, vorgangart_id, user_id, vorgangdatum"), itsRow);
        EXPECT_EQ(undoRows(3, "undo_id, neu_vorgang_id, neu_vorgangart_id"),
                  QStringList{QStringLiteral("%1|%2|%3").arg(shownRow.first()).arg(lockId).arg(tc.kind)});
        undo->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exec(QStringLiteral("delete from vorgangundo where artikel_id = 3"));
    }
}

// PM-ÄÖ selected in use; another desk issues it before "Mobil setzen" is
// confirmed: refused in the words of every transaction, the gauge issued
// with its undo rows, as the other desk left it.
TEST_P(ShownGauge, SetMobileOnAGaugeIssuedMeanwhileIsRefused) {
    selectGauge(1, 10);
    w->showGauge(QStringLiteral("3"), u("PM-ÄÖ"));
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, stationkey) values (30, 3, 'st_2')"));
    otherDesk(QStringLiteral("update artikel set status_id = 4, vorgangart_id = 1 where artikel_id = 3"));
    const QString issued = gauge(3, kRow);
    responder.shown.clear();
    responder.queueAnswer(0);
    ASSERT_FALSE(w->menuHandlers().value(QStringLiteral("pmmobilepm"))());
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(
        shownTexts().mid(1),
        QStringList{u("Das Prüfmittel PM-ÄÖ hat inzwischen den Status \"Ausgegeben\". Der Vorgang wurde "
                      "nicht gespeichert. Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; "
                      "bitte führen Sie den Vorgang bei Bedarf erneut aus.")});
    EXPECT_EQ(gauge(3, kRow), issued);
    EXPECT_EQ(undoRows(3, "undo_id"), QStringList{"30"});
    // As the words say: the main window shows it issued.
    QCoreApplication::processEvents();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(App.statuspm, 4);
    EXPECT_EQ(w->EditierenEditField7->text(), u("Ausgegeben"));
}

// PM-002 shown on every tab; another desk deletes it with its transactions
// and costs and adds AUS-2 under the same id, with a cost entry of its own.
// The refused "Ändern" of PM-002's cost leaves every tab showing the gauge
// the id now holds, not a mix of both.
TEST_P(ShownGauge, AfterARefusedCostChangeEveryTabShowsTheGaugeAsStored) {
    exec(QStringLiteral("update kosten set kostenstelle_id = 2 where kosten_id = 3"));
    selectInMainList(2);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    ASSERT_EQ(w->StaticText17->text(), u("PM-002"));
    int r = -1;
    for (int i = 0; i < w->KostenListBox->listCount(); ++i)
        if (w->KostenListBox->cell(i, 8) == QStringLiteral("3")) r = i;
    ASSERT_GE(r, 0);
    w->KostenListBox->setListIndex(r);
    ASSERT_TRUE(w->PushButtonEditBetrag->isEnabled());
    w->EditFieldBetrag->setText(QStringLiteral("125.50"));

    otherDesk(QStringLiteral("delete from kosten where kosten_id = 3"));
    otherDesk(QStringLiteral("delete from vorgang where artikel_id = 2"));
    otherDesk(QStringLiteral("delete from artikel where artikel_id = 2"));
    otherDesk(QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id,"
                             " hersteller_id, kostenstelle_id, intervall, status_id, vorgangart_id,"
                             " vorgang_id, nextkal, betrag) values (2, 'AUS-2', 'Neu', 2, 9, 6, 3, 1, 10,"
                             " 90, '2025-01-01', 777)"));
    otherDesk(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, user_id,"
                             " pruefer_id, vorgangdatum) values (90, 2, 10, 0, 0, '2024-05-07')"));
    otherDesk(QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag, status, kostenstelle_id)"
                             " values (90, 90, 777, 0, 2)"));
    const QString before = rows(QStringLiteral("select kosten_id, betrag, status from kosten")).join('/');

    responder.shown.clear();
    w->PushButtonEditBetrag->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    // The tabs are read again once the refused action has ended, from the
    // loop: on a busy machine that can be a turn or two later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->StaticText17->text() == u("AUS-2"); }, 10000));
    EXPECT_EQ(shownTexts(),
              QStringList{u("Das Prüfmittel PM-002 wurde inzwischen an einem anderen "
                            "Arbeitsplatz gelöscht. Die Änderungen wurden nicht gespeichert.")});
    EXPECT_EQ(rows(QStringLiteral("select kosten_id, betrag, status from kosten")).join('/'), before);
    // Every heading, the costs, their sum on the Edit tab and the history: AUS-2's.
    for (controls::StaticText* heading : {w->StaticText17, w->StaticText34, w->StaticText18, w->StaticText24})
        EXPECT_EQ(heading->text(), u("AUS-2")) << heading->objectName().toStdString();
    EXPECT_EQ(w->EditierenEditField1->text(), u("AUS-2"));
    ASSERT_EQ(w->KostenListBox->listCount(), 1);
    EXPECT_EQ(w->KostenListBox->cell(0, 8), QStringLiteral("90"));
    EXPECT_EQ(w->EditFieldKosten1->text(), QStringLiteral("7.77"));
    EXPECT_EQ(w->EditFieldKosten->text(), QStringLiteral("7.77"));
    ASSERT_EQ(w->HistorieListBox1->listCount(), 1);
    EXPECT_EQ(App.index, 2);
    EXPECT_EQ(App.toolid, u("AUS-2"));
}
