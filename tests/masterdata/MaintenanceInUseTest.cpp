// The in-use tests, the checks that keep referenced rows, the e-mail
// recipients and the popup selection by position, on the three back-ends.
#include "MaintenanceTest.h"

#include "email/WindowEmail.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"
#include "masterdata/Maintenance.h"
#include "masterdata/ops/MaintenanceSupport.h"

#include <algorithm>
#include <functional>

using namespace mdtest;

namespace {

class InUse : public MaintenanceDb {};

TEST_P(InUse, EachMemberCountsItsReferencingTables) {
    struct Case {
        const char* member;
        std::function<bool(int)> test;
        const char* reference; // makes the id %1 referenced; each case has its own id
    };
    const std::vector<Case> cases{
        {"InUseArtikelart", InUseArtikelart,
         "insert into artikel (artikel_id, ident_nr, artikelart_id) values (%1, 'X%1', %1)"},
        {"InUseBefund", InUseBefund,
         "insert into vorgangpos (vorgang_id, vorgangpos_id, befund_id) values (%1, 1, %1)"},
        {"InUseHersteller", InUseHersteller,
         "insert into artikel (artikel_id, ident_nr, hersteller_id) values (%1, 'X%1', %1)"},
        {"InUseKST (gauge)", InUseKST,
         "insert into artikel (artikel_id, ident_nr, kostenstelle_id) values (%1, 'X%1', %1)"},
        {"InUseKST (transaction)", InUseKST,
         "insert into vorgang (vorgang_id, kostenstelle_id) values (%1, %1)"},
        {"InUseKST (cost row only)", InUseKST,
         "insert into kosten (kosten_id, kostenstelle_id) values (%1, %1)"},
        {"InUsePruefer", InUsePruefer, "insert into vorgang (vorgang_id, pruefer_id) values (%1, %1)"},
        {"InUsePruefkatalog", InUsePruefkatalog,
         "insert into artikel (artikel_id, ident_nr, pruefkatalog_id) values (%1, 'X%1', %1)"},
        {"InUseStatus (inspector only)", InUseStatus,
         "insert into pruefer (pruefer_id, name1, status_id, intern) values (%1, 'X', '%1', '1')"},
        {"InUseStatus (user only)", InUseStatus,
         "insert into user (user_id, name1, status_id) values (%1, 'X', '%1')"},
        {"InUseStatus (gauge)", InUseStatus,
         "insert into artikel (artikel_id, ident_nr, status_id) values (%1, 'X%1', %1)"},
        {"InUseTestpos (catalogue)", InUseTestpos,
         "insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos) values (1, %1, %1)"},
        {"InUseTestpos (recorded values only)", InUseTestpos,
         "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id) values (%1, 2, %1)"},
        {"InUseUser", InUseUser, "insert into vorgang (vorgang_id, user_id) values (%1, %1)"},
        {"InUseVorgangart", InUseVorgangart,
         "insert into vorgang (vorgang_id, vorgangart_id) values (%1, %1)"},
        {"InUseMerkmale", InUseMerkmale,
         "insert into artikelmerkmale (artikel_id, merkmal_id) values (1, %1)"},
    };
    int id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        ++id;
        EXPECT_FALSE(c.test(id)) << "nothing refers to it";
        exec(QString::fromUtf8(c.reference).arg(id));
        EXPECT_TRUE(c.test(id));
        EXPECT_FALSE(c.test(id + 100));
    }
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// A reference behind many rows that name no one: the ask that reads far is
// answered all the same (where it reads long, it goes beside the window).
TEST_P(InUse, AReferenceFarIntoTheTransactionsIsFound) {
    for (int first = 1; first <= 20000; first += 1000) {
        QStringList rows;
        for (int id = first; id < first + 1000; ++id)
            rows << QStringLiteral("(%1)").arg(id);
        exec(QStringLiteral("insert into vorgang (vorgang_id) values ") + rows.join(QLatin1Char(',')));
    }
    exec(QStringLiteral("insert into vorgang (vorgang_id, user_id, pruefer_id) values (20001, 7, 8)"));
    EXPECT_TRUE(InUseUser(7));
    EXPECT_TRUE(InUsePruefer(8));
    EXPECT_FALSE(InUseUser(8));
    EXPECT_FALSE(InUsePruefer(7));
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// A test whose query fails counts the row as in use: nothing is deleted,
// hidden or deactivated on a guess.
TEST_P(InUse, FailedQueryCountsAsInUse) {
    struct Case {
        std::function<bool(int)> test;
        const char* dropped;
        const char* message;
    };
    for (const Case& c :
         {Case{InUseKST, "artikel", "InUseKST"}, Case{InUseTestpos, "pruefkatalogpos", "InUseTestpos"},
          Case{InUseVorgangart, "vorgang", "InUseVorgangsart"}}) {
        responder.shown.clear();
        dropTable(c.dropped);
        EXPECT_TRUE(c.test(1)) << c.message;
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Keine Daten gefunden:") + u(c.message)});
    }
    // The manufacturers' tab then keeps Delete and the hide box off.
    closeWindows();
    responder.shown.clear();
    WindowPref* w = WindowPref::get();
    choose(w->HerstellerListBox1, 5);
    EXPECT_FALSE(w->PushDeleteHersteller->isEnabled());
    EXPECT_FALSE(w->CheckBoxHersteller->isEnabled());
    EXPECT_TRUE(w->PushEditHersteller->isEnabled());
}

// Delete asks the entity's in-use test again just before it deletes: a
// reference made since the row was chosen keeps the row.
TEST_P(InUse, DeleteRefusesARowReferencedSinceItWasChosen) {
    struct Case {
        const char* what;
        std::function<void()> choose;
        std::function<controls::PushButton*()> del;
        const char* reference;
        const char* remaining;
    };
    const std::vector<Case> cases{
        {"manufacturer", [this] { choose(WindowPref::get()->HerstellerListBox1, 5); },
         [] { return WindowPref::get()->PushDeleteHersteller; },
         "insert into artikel (artikel_id, ident_nr, hersteller_id) values (60, 'X', 5)",
         "select count(*) from hersteller where hersteller_id = 5"},
        {"user", [this] { choose(WindowPref::get()->UserListBox1, 4); },
         [] { return WindowPref::get()->PushDeleteUser; },
         "insert into vorgang (vorgang_id, user_id) values (60, 4)",
         "select count(*) from user where user_id = 4"},
        {"test step", [this] { choose(WindowPref1::get()->TestposListBox1, 4); },
         [] { return WindowPref1::get()->PushDeleteTestpos; },
         "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id) values (60, 1, 4)",
         "select count(*) from pruefpos where pruefpos_id = 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder.shown.clear();
        c.choose();
        ASSERT_TRUE(c.del()->isEnabled());
        exec(QString::fromUtf8(c.reference));
        c.del()->click();
        EXPECT_EQ(boxes(),
                  (std::vector<Box>{{controls::DialogKind::Stop, u("Löschen"),
                                     u("Dieser Eintrag kann nicht gelöscht werden, da noch in Benutzung")}}));
        EXPECT_EQ(queryInt(QString::fromUtf8(c.remaining)), 1);
    }
}

// The delete's statements stand or fall together, and a group that did not
// stand says so: the entry and its rows are all still there.
TEST_P(InUse, ADeleteThatFailsKeepsEverythingAndSaysSo) {
    exec(QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (2, 2)"));
    const int before = queryInt(QStringLiteral("select count(*) from artikelartmm where artikelart_id = 2"));
    responder.shown.clear();
    EXPECT_FALSE(masterdata::runDeletes(
        {"delete from artikelartmm where artikelart_id = ?", "delete from nosuchtable where id = ?"}, 2));
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from artikelartmm where artikelart_id = 2")), before);
    EXPECT_FALSE(responder.shown.empty()); // the refused statement was reported
    EXPECT_TRUE(masterdata::runDeletes({"delete from artikelartmm where artikelart_id = ?"}, 2));
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from artikelartmm where artikelart_id = 2")), 0);
}

// A gauge type or a characteristic takes its type assignments with it, so a
// later row of the same id starts without any.
TEST_P(InUse, DeletedTypeOrCharacteristicLeavesNoAssignments) {
    exec(QStringLiteral(
        "insert into artikelart (artikelart_id, benennung1, intervall) values (9, 'Frei', 6)"));
    exec(QStringLiteral(
        "insert into merkmale (merkmal_id, benennung1, art, notes) values (7, 'Frei', 0, '')"));
    exec(
        QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (9, 1), (1, 7), (2, 2)"));
    closeWindows();
    WindowPref* w = WindowPref::get();
    choose(w->PMTypListBox1, 9);
    w->PushDeletePMTyp->click();
    choose(w->MerkmaleListBox1, 7);
    w->PushDeleteMerkmale->click();
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from artikelart where artikelart_id = 9")), 0);
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from merkmale where merkmal_id = 7")), 0);
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from artikelartmm")), 1)
        << "only the other type's row stays";
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// A missing cursor inside Edit is reported by the operation's name and ends
// it; the program goes on.
TEST_P(InUse, EditWithoutCursorShowsItsName) {
    WindowPref* w = WindowPref::get();
    choose(w->HerstellerListBox1, 5);
    // A change to save: with none the save reads nothing.
    w->EditField1Hersteller->setText(u("M3 neu"));
    dropTable("hersteller");
    responder.shown.clear();
    w->PushEditHersteller->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Keine Daten gefunden:EditHersteller")});
    // The entry stays for the user.
    EXPECT_EQ(w->EditField1Hersteller->text(), u("M3 neu"));
}

TEST_P(InUse, EmailRecipientsAreTheUsersWithAnAddress) {
    exec(QStringLiteral("update user set emailaddress = ? where user_id = 2"), {u("a@example.com")});
    exec(QStringLiteral("update user set emailaddress = null where user_id = 4"));
    WindowEmail* mail = WindowEmail::get();
    auto names = [mail] {
        QStringList n;
        for (int i = 0; i < mail->PopupMenu1->listCount(); ++i)
            n << mail->PopupMenu1->list(i);
        n.sort();
        return n;
    };
    const QStringList expected{u("Anders"), u("Müller"), u("Zöllner")};
    EXPECT_EQ(names(), expected) << "the hidden user Anders has an address";
    loademailmenu();
    EXPECT_EQ(names(), expected) << "a second load does not double the rows";
    EXPECT_EQ(mail->windowTitle(), u("E-Mail erstellen"));
    mail->close();

    dropTable("user");
    loademailmenu();
    EXPECT_EQ(shownTexts(), QStringList{u("Keine Daten gefunden:LoadEmailMenu")});
    EXPECT_EQ(WindowEmail::get()->PopupMenu1->listCount(), 0);
    WindowEmail::get()->close();
}

TEST_P(InUse, DisplayChoosesByPosition) {
    LoadKSTPopup();
    LoadHerstellerPopup();
    LoadPMTypPopup();
    Window1* w = Window1::get();
    DisplayKSTPopup(3);
    EXPECT_EQ(w->PopupMenuKST->listIndex(), 3);
    DisplayKSTPopup(0);
    EXPECT_EQ(w->PopupMenuKST->text(), QString()) << "the first row, whatever it holds";
    DisplayHerstellerPopup(2);
    EXPECT_EQ(w->PopupMenuHersteller->listIndex(), 2);
    DisplayArtikelartPopup(1);
    EXPECT_EQ(w->PopupMenuArtikelart->listIndex(), 1);
}

TARVELO_ON_ALL_BACKENDS(InUse);

} // namespace
