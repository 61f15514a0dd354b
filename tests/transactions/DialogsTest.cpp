// The issue and return dialogs, driven offscreen, and the toolbar and menu
// commands that open them.
#include "TransactionTestSupport.h"

#include "../controls/Screenshots.h"

#include "controls/Pictures.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/ops/Everyday.h"

#include <QApplication>
#include <QKeyEvent>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {
// Delivers the key at once through sendEvent, so its effect can be checked on the next line. The
// event may live on the stack because sendEvent does not take ownership.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}
} // namespace

// Fixture for the dialogs, which are reached through the toolbar, the menu or their own get(). The
// tests follow them with current(), which is null once a dialog has closed.
class IssueDialogs : public TransactionDb {
  protected:
    // Selects a gauge without loading its lists, by setting the index, the identification and the
    // index field together.
    void select(int g, const char* ident) {
        App.index = g;
        App.toolid = QString::fromUtf8(ident);
        w->indextext->setText(QString::number(g));
    }
};
TARVELO_ON_ALL_BACKENDS(IssueDialogs);

TEST_P(IssueDialogs, IssueThroughItsDialog) {
    select(3, "PM-ÄÖ");
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    WindowAusgabe* d = WindowAusgabe::current();
    ASSERT_NE(d, nullptr);
    // The same command serves issue and return. Gauge 3 is not out, so only the issue dialog
    // opens.
    EXPECT_EQ(WindowRuecknahme::current(), nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), u("Prüfmittelausgabe"));
    EXPECT_EQ(d->EditToolId->text(), u("PM-ÄÖ"));
    EXPECT_TRUE(d->EditToolId->isReadOnly());
    EXPECT_EQ(d->StaticTextIndex->text(), "3");
    // The user popup: an empty first row, then the active users by name.
    ASSERT_GE(d->PopupMenuUser->listCount(), 3);
    EXPECT_EQ(d->PopupMenuUser->list(0), "");
    EXPECT_EQ(d->PopupMenuUser->text(), "");
    EXPECT_EQ(d->Canvas1->backdrop().toImage(), controls::picture(QStringLiteral("handaus1.pct")).toImage());
    // Two missing pictures would also compare equal, so the backdrop must be shown to exist.
    EXPECT_FALSE(d->Canvas1->backdrop().isNull());
    if (GetParam() == trvdb::BackendKind::SqliteFile)
        ctltest::saveShot(d->grab(), QStringLiteral("issue.png"));

    // OK without a user: the stop box, the dialog stays with its notes.
    d->EditField1Notes->setText(remark);
    d->PushAusgabe->click();
    EXPECT_EQ(shownTexts(), QStringList{"Bitte wählen Sie einen Benutzer"});
    EXPECT_EQ(WindowAusgabe::current(), d);
    EXPECT_EQ(d->EditField1Notes->text(), remark);
    // The base fixture holds five transactions, so an unchanged count means that nothing was
    // written and the next issue gets id 6.
    EXPECT_EQ(count("vorgang"), 5);

    // Another gauge selected meanwhile: the dialog's gauge is issued.
    App.index = 1;
    // App now points at gauge 1, while the dialog still belongs to gauge 3, which it was opened
    // for.
    ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
    responder.shown.clear();
    d->PushAusgabe->click();
    EXPECT_EQ(WindowAusgabe::current(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{"Prüfmittel erfolgreich ausgegeben"});
    EXPECT_EQ(responder.shown[0].title, u("Prüfmittelausgabe"));
    // An issued gauge has status 4 and kind 1; a returned one goes back to status 1 with kind 4.
    EXPECT_EQ(gauge(3, "status_id, vorgangart_id"), "4|1");
    EXPECT_EQ(gauge(1, "status_id"), "1");
    EXPECT_EQ(vorgang(6, "artikel_id, user_id, notes"), QStringLiteral("3|3|") + remark);
}

TEST_P(IssueDialogs, ReturnThroughItsDialogShowsTheHolder) {
    select(3, "PM-ÄÖ");
    // Issues the gauge directly, without the toolbar, only to have something to return.
    WindowAusgabe* issue = WindowAusgabe::get();
    ASSERT_TRUE(issue->PopupMenuUser->setText(u("Zöllner")));
    issue->PushAusgabe_Action();
    // Drops the message of the issue, so the later check for an empty record speaks for the return
    // dialog alone.
    responder.shown.clear();

    // The menu command opens the return dialog for an issued gauge.
    w->_PruefmittelAusg_Action();
    WindowRuecknahme* d = WindowRuecknahme::current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u("Prüfmittelrücknahme"));
    EXPECT_EQ(d->EditToolId->text(), u("PM-ÄÖ"));
    EXPECT_EQ(d->EditUser->text(), u("Zöllner"));
    EXPECT_TRUE(d->EditUser->isReadOnly());
    EXPECT_FALSE(d->Canvas1->backdrop().isNull());
    if (GetParam() == trvdb::BackendKind::Mysql) ctltest::saveShot(d->grab(), QStringLiteral("return.png"));

    // Return presses "Abbrechen": closed, nothing written.
    d->EditField1Notes->setText(QStringLiteral("weg"));
    press(d->EditField1Notes, Qt::Key_Return);
    EXPECT_EQ(WindowRuecknahme::current(), nullptr);
    // Six are the five of the fixture and the issue above.
    EXPECT_EQ(count("vorgang"), 6);
    EXPECT_TRUE(responder.shown.empty());

    // Opened again: empty notes; Escape does nothing; OK returns it.
    App.sprachversion = 1;
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    d = WindowRuecknahme::current();
    ASSERT_NE(d, nullptr);
    // The notes typed before cancelling must not come back.
    EXPECT_EQ(d->EditField1Notes->text(), "");
    press(d, Qt::Key_Escape);
    EXPECT_EQ(WindowRuecknahme::current(), d);
    // Only the part of remark before its first line break is typed, and the same part is expected
    // in the database.
    d->EditField1Notes->setText(remark.section(QLatin1Char('\n'), 0, 0));
    d->PushRuecknahme->click();
    EXPECT_EQ(WindowRuecknahme::current(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{"Gage check in successfuly completed"});
    EXPECT_EQ(responder.shown[0].title, "Gage check in");
    // The return records user 3, the holder taken from the issue, as nobody is chosen in this
    // dialog.
    EXPECT_EQ(vorgang(7, "vorgangart_id, user_id, notes"),
              QStringLiteral("4|3|") + remark.section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(gauge(3, "status_id, vorgangart_id"), "1|4");
}

// A user deleted by another desk while the issue dialog is open refuses the
// issue; a holder deleted after the issue does not keep the gauge out for
// good.
TEST_P(IssueDialogs, AUserDeletedByAnotherDeskRefusesTheIssueButNotTheReturn) {
    select(3, "PM-ÄÖ");
    // Taken before the dialog opens, to show that a refused issue leaves the gauge's row as it
    // was.
    const QString before = gauge(3, "vorgang_id, status_id, vorgangart_id");
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    WindowAusgabe* d = WindowAusgabe::current();
    ASSERT_NE(d, nullptr);
    d->EditField1Notes->setText(QStringLiteral("bleibt"));
    ASSERT_TRUE(d->PopupMenuUser->setText(u("Müller")));
    // Müller is already chosen and still stands in this desk's popup, so only a look at the
    // database during the issue can notice the deletion.
    atAnotherDesk(QStringLiteral("delete from user where user_id = 1"));
    responder.shown.clear();
    d->PushAusgabe->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Den gewählten Benutzer gibt es nicht mehr")});
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown[0].title, u("Prüfmittelausgabe"));
    EXPECT_EQ(WindowAusgabe::current(), d);
    EXPECT_EQ(d->EditField1Notes->text(), "bleibt");
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(3, "vorgang_id, status_id, vorgangart_id"), before);
    // The refusal must leave no undo row either, as there would be nothing to undo.
    EXPECT_EQ(count("vorgangundo", "artikel_id = 3"), 0);

    // Issued to Zöllner, who is then deleted at the other desk.
    ASSERT_TRUE(d->PopupMenuUser->setText(u("Zöllner")));
    // The same dialog goes on after the refusal with another user, so no reopening is needed.
    responder.shown.clear();
    d->PushAusgabe->click();
    ASSERT_EQ(WindowAusgabe::current(), nullptr);
    // The refused attempt used up no number: this issue still gets id 6.
    ASSERT_EQ(vorgang(6, "vorgangart_id, user_id"), "1|3");
    atAnotherDesk(QStringLiteral("delete from user where user_id = 3"));

    responder.shown.clear();
    w->_PruefmittelAusg_Action();
    WindowRuecknahme* r = WindowRuecknahme::current();
    ASSERT_NE(r, nullptr);
    // The holder's name can no longer be looked up, so the field is empty, yet the return stays
    // possible.
    EXPECT_EQ(r->EditUser->text(), "");
    r->PushRuecknahme->click();
    EXPECT_EQ(WindowRuecknahme::current(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{u("Prüfmittelrücknahme erfolgreich durchgeführt")});
    // The return still carries user 3, although that user's row is gone.
    EXPECT_EQ(vorgang(7, "vorgangart_id, user_id, artikel_id"), "4|3|3");
    EXPECT_EQ(gauge(3, "vorgang_id, status_id, vorgangart_id"), "7|1|4");
}

TEST_P(IssueDialogs, EnglishMessagesAndAFailedIssueKeepsTheDialog) {
    App.sprachversion = 1;
    select(2, "PM-002");
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    WindowAusgabe* d = WindowAusgabe::current();
    ASSERT_NE(d, nullptr);
    d->PushAusgabe_Action();
    EXPECT_EQ(shownTexts(), QStringList{"Please select a user"});
    EXPECT_EQ(responder.shown[0].title, "Gage check out");

    // Sets up the trigger named refuse, which is dropped again below. The failure comes from the
    // database, after the dialog's own check for a user has passed.
    refuseTransactionRows();
    ASSERT_TRUE(d->PopupMenuUser->setText(u("Müller")));
    d->EditField1Notes->setText(remark);
    responder.shown.clear();
    d->PushAusgabe_Action();
    EXPECT_EQ(WindowAusgabe::current(), d);
    EXPECT_EQ(d->EditField1Notes->text(), remark);
    // A failed issue must not show the note of success.
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(2, "status_id"), "1");

    exec(QStringLiteral("drop trigger refuse"));
    responder.shown.clear();
    // User and notes are still in the dialog, so the second press succeeds without typing them
    // again.
    d->PushAusgabe_Action();
    EXPECT_EQ(WindowAusgabe::current(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{"Gage check out successfuly completed"});
}

// Toolbar and menu each have their own message and title for a missing gauge, hence two entries in
// the order of the calls.
TEST_P(IssueDialogs, CommandsWithoutAGaugeOrAfterAFailedTestOpenNothing) {
    w->indextext->setText(QStringLiteral("0"));
    App.index = 0;
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    w->_PruefmittelAusg_Action();
    EXPECT_EQ(shownTexts(),
              (QStringList{u("Sie haben kein Prüfmittel für die Ausgabe/Rücknahme ausgewählt"),
                           u("Bitte wählen Sie ein Prüfmittel für die Ausgage/Rücknahme aus")}));
    EXPECT_EQ(responder.shown[0].title, "Fehler");
    EXPECT_EQ(responder.shown[1].title, u("Prüfmitte Ausgabe/Rücknahme"));

    select(1, "PM-001");
    // Without the gauge table it cannot be found out whether the gauge is issued, so neither
    // dialog may open on a guess.
    exec(QStringLiteral("drop table artikel"));
    responder.shown.clear();
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:ArtikelAusgegeben"});
    EXPECT_EQ(WindowAusgabe::current(), nullptr);
    EXPECT_EQ(WindowRuecknahme::current(), nullptr);
}

TEST_P(IssueDialogs, TheToolbarItemAndTheMenuItemReachTheDialogs) {
    select(1, "PM-001");
    // A disabled action ignores trigger(), so the item is enabled first. This test goes through
    // the items themselves, where the others call the handlers.
    w->Toolbar11->TBCheckout->setEnabled(true);
    w->Toolbar11->TBCheckout->trigger();
    ASSERT_NE(WindowAusgabe::current(), nullptr);
    // Closes the issue dialog without issuing, which the count of five at the end confirms.
    WindowAusgabe::current()->PushButton2->click();
    EXPECT_EQ(WindowAusgabe::current(), nullptr);

    // Kind 1 on the gauge's row alone marks it as issued, without a transaction, and so leads the
    // menu item to the return dialog.
    exec(QStringLiteral("update artikel set vorgangart_id = 1 where artikel_id = 1"));
    w->PruefmittelAusg->setEnabled(true);
    w->PruefmittelAusg->trigger();
    EXPECT_NE(WindowRuecknahme::current(), nullptr);
    EXPECT_EQ(count("vorgang"), 5);
}
