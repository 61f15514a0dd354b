// What the tabs of the two master-data windows enable for a chosen row, the
// fields a chosen row leaves as template for an add, and the guards of the
// cost-centre and gauge-type tabs.
#include "MaintenanceTest.h"

#include "db/SqliteConnection.h"

#include "../controls/Screenshots.h"

#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"
#include "masterdata/Maintenance.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <optional>

using namespace mdtest;

namespace {

// Three test suites run on this fixture: MasterDataTabs itself and, through aliases further down,
// MasterDataWindows and MainWindowPopups. The rows added here give the tests pairs of used and
// unused entries, so changing a reference here changes which delete buttons the tests expect to be
// enabled.
class MasterDataTabs : public MaintenanceDb {
  protected:
    void SetUp() override {
        MaintenanceDb::SetUp();
        // References: user 1, inspectors 1 and 6, cost centre 3 by
        // transactions; characteristic 3 by a gauge.
        exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangart_id, artikel_id, pruefer_id, user_id,"
                            " kostenstelle_id) values (1, 1, 1, 1, 1, 3)"));
        // Both inspectors have intern '0' and so count as external. Transaction 2 below refers to
        // inspector 8 and leaves 6 unreferenced, which gives the selection table an external
        // inspector with transactions and one without.
        exec(QStringLiteral("insert into pruefer (pruefer_id, name1, notes, status_id, intern) values"
                            " (6, 'Labor', '', '1', '0'), (8, 'Labor 2', '', '1', '0')"));
        // The user here is 0, so user 2 stays without transactions and can be deleted in the
        // selection test.
        exec(QStringLiteral("insert into vorgang (vorgang_id, vorgangart_id, artikel_id, pruefer_id, user_id,"
                            " kostenstelle_id) values (2, 1, 1, 8, 0, 2)"));
        // Interval 0 is how a type outside the calibration interval is stored: choosing it ticks
        // CheckBox1 and locks the interval field. No gauge is given this type here, so it also
        // serves as the deletable one.
        exec(QStringLiteral("insert into artikelart (artikelart_id, benennung1, benennung2, intervall) values"
                            " (8, 'Ohne', '', 0)"));
        // The two characteristics differ in kind and use. The insert below ties 3 to gauge 1,
        // while 5 stays free and can be deleted.
        exec(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art, notes) values"
                            " (3, 'Härte', 1, 'HRC'), (5, 'Farbe', 0, '')"));
        exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values"
                            " (1, 3, 1, 0, '60')"));
        // A window that had loaded its lists before these inserts would not show the new rows.
        // After this, the next get() in a test starts with a fresh window.
        closeWindows();
    }
    // "Einfügen" stored the gauge type with this interval, or (stored is
    // nullptr) refused it with the interval message and stored nothing.
    void expectTypeAdded(const QString& name, const char* stored, const QString& intervalBox) {
        // The boxes collect in the responder, so the caller has to clear them before the click and
        // must use a name not stored before. Otherwise an earlier box or row would decide the
        // result.
        if (stored) {
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
            EXPECT_EQ(
                queryText(QStringLiteral("select intervall from artikelart where benennung1 = ?"), {name}),
                u(stored));
        } else {
            // The whole list is compared, so the interval message has to be the one box shown. A
            // second box, for instance about the name, fails the test.
            EXPECT_EQ(shownTexts(), QStringList{intervalBox});
            EXPECT_EQ(
                queryInt(QStringLiteral("select count(*) from artikelart where benennung1 = ?"), {name}), 0);
        }
    }
};

// One chosen row and what its tab then enables.
struct Selection {
    // Printed as the trace of a failing case, since the loop runs many rows through the same
    // expectations.
    const char* what;
    // Lists and buttons come through functions, so one table can mix controls of different types
    // and of both windows, each fetched when its case runs.
    std::function<controls::ListBox*()> list;
    int id;
    std::function<controls::PushButton*()> edit, del;
    bool editOn, deleteOn;
    // Typed as QWidget because check boxes, a popup and a bevel button share this slot. When it is
    // empty, extraOn is ignored.
    std::function<QWidget*()> extra; // check box or popup; empty: none
    bool extraOn;
};

// Delete follows use: an entry that something refers to cannot be deleted. Edit follows the kind
// of row and its id: cost centre 1 and external inspectors cannot be changed, whether used or not.
TEST_P(MasterDataTabs, ChosenRowsEnableByUseKindAndId) {
    auto* w = WindowPref::get();
    auto* w1 = WindowPref1::get();
    auto userBox = [w] { return static_cast<QWidget*>(w->CheckBoxUser); };
    auto makerBox = [w] { return static_cast<QWidget*>(w->CheckBoxHersteller); };
    auto kstPopup = [w] { return static_cast<QWidget*>(w->PopupMenuKST); };
    auto bevel = [w] { return static_cast<QWidget*>(w->BevelButton1); };
    auto inspectorBox = [w1] { return static_cast<QWidget*>(w1->CheckBoxPruefer); };
    auto users = [w] { return w->UserListBox1; };
    auto makers = [w] { return w->HerstellerListBox1; };
    auto kst = [w] { return w->KSTListBox1; };
    auto types = [w] { return w->PMTypListBox1; };
    auto props = [w] { return w->MerkmaleListBox1; };
    auto inspectors = [w1] { return w1->PrueferListBox1; };
    auto steps = [w1] { return w1->TestposListBox1; };
    auto userE = [w] { return w->PushEditUser; };
    auto userD = [w] { return w->PushDeleteUser; };
    auto makerE = [w] { return w->PushEditHersteller; };
    auto makerD = [w] { return w->PushDeleteHersteller; };
    auto kstE = [w] { return w->PushEditKst; };
    auto kstD = [w] { return w->PushDeleteKst; };
    auto typeE = [w] { return w->PushEditPMTyp; };
    auto typeD = [w] { return w->PushDeletePMTyp; };
    auto propE = [w] { return w->PushEditMerkmale; };
    auto propD = [w] { return w->PushDeleteMerkmale; };
    auto inspE = [w1] { return w1->PushEditPruefer; };
    auto inspD = [w1] { return w1->PushDeletePruefer; };
    auto stepE = [w1] { return w1->PushEditTestpos; };
    auto stepD = [w1] { return w1->PushDeleteTestpos; };
    // The inspector rows cross both rules. Number 1 is internal and used: edit on, delete off.
    // Number 4 is internal and free: both on. Number 6 is external and free: edit off, delete on.
    // Number 8 is external and used: both off. The check box is enabled just for number 4, where
    // both buttons are.
    const std::vector<Selection> cases{
        {"user with transactions", users, 1, userE, userD, true, false, userBox, false},
        {"user without", users, 2, userE, userD, true, true, userBox, true},
        {"manufacturer of a gauge", makers, 3, makerE, makerD, true, false, makerBox, false},
        {"manufacturer of none", makers, 5, makerE, makerD, true, true, makerBox, true},
        {"cost centre 1", kst, 1, kstE, kstD, false, false, kstPopup, false},
        {"cost centre of a gauge", kst, 2, kstE, kstD, true, false, kstPopup, true},
        {"cost centre of a transaction", kst, 3, kstE, kstD, true, false, kstPopup, true},
        {"cost centre of nothing", kst, 4, kstE, kstD, true, true, kstPopup, true},
        {"gauge type of a gauge", types, 1, typeE, typeD, true, false, bevel, true},
        {"gauge type of none", types, 8, typeE, typeD, true, true, bevel, true},
        {"characteristic of a gauge", props, 3, propE, propD, true, false, {}, false},
        {"characteristic of none", props, 5, propE, propD, true, true, {}, false},
        {"internal inspector with transactions", inspectors, 1, inspE, inspD, true, false, inspectorBox,
         false},
        {"internal inspector without", inspectors, 4, inspE, inspD, true, true, inspectorBox, true},
        {"external inspector without", inspectors, 6, inspE, inspD, false, true, inspectorBox, false},
        {"external inspector with transactions", inspectors, 8, inspE, inspD, false, false, inspectorBox,
         false},
        {"step in a catalogue", steps, 1, stepE, stepD, true, false, {}, false},
        {"step in none", steps, 4, stepE, stepD, true, true, {}, false},
    };
    for (const Selection& c : cases) {
        SCOPED_TRACE(c.what);
        // A missing id adds a failure inside choose but does not end the loop, so the expectations
        // after it then judge whatever was chosen before. Read the "no row with id" message first.
        choose(c.list(), c.id);
        EXPECT_EQ(c.edit()->isEnabled(), c.editOn);
        EXPECT_EQ(c.del()->isEnabled(), c.deleteOn);
        // Calling an empty std::function throws std::bad_function_call, so each use of extra is
        // guarded by this test or by a short-circuiting &&.
        if (c.extra) {
            EXPECT_EQ(c.extra()->isEnabled(), c.extraOn);
        }
        // Taking the choice away disables both and keeps a check box's
        // enabled state.
        const bool extraBefore = c.extra && c.extra()->isEnabled();
        // Index -1 means no row. Clearing the choice after each case also makes the next one start
        // from the same state instead of from the previous row.
        c.list()->setListIndex(-1);
        EXPECT_FALSE(c.edit()->isEnabled());
        EXPECT_FALSE(c.del()->isEnabled());
        // The cost-centre popup and the bevel button are left out because they do not keep their
        // state: both are disabled once no row is chosen, which ChosenRowsFillTheFields checks.
        if (c.extra && c.extra() != kstPopup() && c.extra() != bevel()) {
            EXPECT_EQ(c.extra()->isEnabled(), extraBefore);
        }
    }
    // Checked once after the loop, so it covers every case: choosing and clearing rows must not
    // bring up a box.
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

TEST_P(MasterDataTabs, ChosenRowsFillTheFields) {
    auto* w = WindowPref::get();
    auto* w1 = WindowPref1::get();
    // The hidden user goes first on purpose. Choosing user 1 afterwards then shows that the tick
    // is taken back and not left over from the row before.
    choose(w->UserListBox1, 2);
    EXPECT_TRUE(w->CheckBoxUser->value()) << "status 2 is hidden";
    choose(w->UserListBox1, 1);
    EXPECT_EQ(w->EditField1User->text(), u("Müller"));
    EXPECT_EQ(w->EditField2User->text(), u("Werk 1"));
    EXPECT_EQ(w->EditField3user->text(), u("mueller@example.com"));
    EXPECT_FALSE(w->CheckBoxUser->value());

    choose(w->KSTListBox1, 1);
    EXPECT_EQ(w->PopupMenuKST->text(), u("Ausgabe")) << "cost centre 1 is the issue point";
    choose(w->KSTListBox1, 3);
    EXPECT_EQ(w->PopupMenuKST->text(), u("Ausgabe"));
    choose(w->KSTListBox1, 4);
    EXPECT_EQ(w->PopupMenuKST->text(), u("Deaktiviert"));
    EXPECT_EQ(w->EditField2Kst->text(), QString());
    // Without a choice the popup falls back to its first entry and is locked, although cost centre
    // 4 had just set it to "Deaktiviert".
    w->KSTListBox1->setListIndex(-1);
    EXPECT_EQ(w->PopupMenuKST->listIndex(), 0);
    EXPECT_FALSE(w->PopupMenuKST->isEnabled());

    // Type 8 has interval 0, so the box is ticked and the field locked at "0". Type 2 with 24
    // months must undo both, which is why it is chosen second.
    choose(w->PMTypListBox1, 8);
    EXPECT_TRUE(w->CheckBox1->value());
    EXPECT_FALSE(w->EditField3PMTyp->isEnabled());
    EXPECT_EQ(w->EditField3PMTyp->text(), u("0"));
    choose(w->PMTypListBox1, 2);
    EXPECT_FALSE(w->CheckBox1->value());
    EXPECT_TRUE(w->EditField3PMTyp->isEnabled());
    EXPECT_EQ(w->EditField3PMTyp->text(), u("24"));
    // Clearing the choice treats the fields differently: the name is emptied while the interval
    // stays. An add that follows therefore needs a new name but can reuse the 24.
    w->PMTypListBox1->setListIndex(-1);
    EXPECT_EQ(w->EditField3PMTyp->text(), u("24")) << "the interval stays as template";
    EXPECT_EQ(w->EditField1PMTyp->text(), QString());
    EXPECT_FALSE(w->BevelButton1->isEnabled());

    choose(w->MerkmaleListBox1, 3);
    EXPECT_EQ(w->PopupMenuMerkmale->text(), u("text"));
    EXPECT_EQ(w->EditField2Merkmale->text(), u("HRC"));
    // Here the kind popup survives the cleared choice and the second field does not, so "HRC" must
    // be gone while "text" remains.
    w->MerkmaleListBox1->setListIndex(-1);
    EXPECT_EQ(w->PopupMenuMerkmale->text(), u("text")) << "the kind stays";
    EXPECT_EQ(w->EditField2Merkmale->text(), QString());

    choose(w1->TestposListBox1, 3);
    EXPECT_EQ(w1->TestposEditField2->text(), u("X"));
    EXPECT_EQ(w1->PopupMenu1->text(), u("PF"));
    // Step 3 has just put "PF" into the popup, so "S" for step 6 shows that an unknown code sets
    // the entry and does not leave the old one standing.
    choose(w1->TestposListBox1, 6);
    EXPECT_EQ(w1->PopupMenu1->text(), u("S")) << "a code outside 0 to 2";
    w1->TestposListBox1->setListIndex(-1);
    EXPECT_EQ(w1->TestposEditField1->text(), QString());
    // Each click into the kind field switches it.
    w1->TestposEditField2_MouseDown();
    EXPECT_EQ(w1->TestposEditField2->text(), u("X"));
    w1->TestposEditField2_MouseDown();
    EXPECT_EQ(w1->TestposEditField2->text(), u("-"));
}

// A deleted manufacturer, cost centre or gauge type is no longer offered by
// the main window's Edit tab, so no gauge can be given it; what the tab has
// chosen stays.
TEST_P(MasterDataTabs, ADeletedEntryLeavesTheMainWindowsPopups) {
    // Nothing refers to the entries numbered 20, so their delete buttons are enabled. The gauge
    // type deleted below is the fixture's unused type 8.
    exec(QStringLiteral("insert into hersteller (hersteller_id, benennung1, notes, status_id) values"
                        " (20, 'Weg GmbH', '', '1')"));
    exec(QStringLiteral("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values"
                        " (20, 'Weg', 1)"));
    Window1* main = Window1::get();
    // The main window's popups hold copies of the rows, so they are loaded again after the
    // inserts. Without this the entries to delete would not be on offer and there would be nothing
    // to remove.
    LoadHerstellerPopup();
    LoadKSTPopup();
    LoadPMTypPopup();
    closeWindows();
    auto* w = WindowPref::get();
    w->show();
    // Collects the ids behind a popup's rows. The tags are read as doubles, matching the double
    // that setListIndexByTag is given below, and rows without a tag are skipped so that they do
    // not appear as id 0.
    const auto tags = [](const controls::PopupMenu* p) {
        QList<int> t;
        for (int r = 0; r < p->listCount(); ++r)
            if (p->rowTag(r).isValid()) t << static_cast<int>(p->rowTag(r).toDouble());
        return t;
    };
    // Each case pairs an entry chosen in the main window with a different one that is deleted,
    // because the choice has to survive the removal of another row.
    const struct {
        const char* what;
        controls::PopupMenu* popup;
        int chosen, deleted;
        controls::ListBox* list;
        controls::PushButton* button;
    } cases[] = {
        {"manufacturer", main->PopupMenuHersteller, 3, 20, w->HerstellerListBox1, w->PushDeleteHersteller},
        {"cost centre", main->PopupMenuKST, 2, 20, w->KSTListBox1, w->PushDeleteKst},
        {"gauge type", main->PopupMenuArtikelart, 1, 8, w->PMTypListBox1, w->PushDeletePMTyp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure the entry is there beforehand. Otherwise its absence after the click would
        // prove nothing.
        ASSERT_TRUE(tags(c.popup).contains(c.deleted));
        ASSERT_TRUE(c.popup->setListIndexByTag(double(c.chosen)));
        const int rows = c.popup->listCount();
        choose(c.list, c.deleted);
        QApplication::setActiveWindow(w);
        c.button->click();
        EXPECT_FALSE(tags(c.popup).contains(c.deleted));
        // Exactly one row may go. A popup that was emptied or filled twice would also lack the
        // deleted id, but fails this count.
        EXPECT_EQ(c.popup->listCount(), rows - 1);
        // Compared by tag and not by index: if the removed row stood above the chosen one, the
        // index drops by one while the choice is still the same.
        EXPECT_EQ(static_cast<int>(c.popup->rowTag(c.popup->listIndex()).toDouble()), c.chosen);
    }
    // These counts are read through the other desk's connection, so a delete that was still
    // uncommitted would show up as 1.
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from hersteller where hersteller_id = 20")), 0);
    EXPECT_EQ(queryInt(QStringLiteral("select count(*) from artikelart where artikelart_id = 8")), 0);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// "Einfügen" takes the fields as they stand, a chosen row's hidden values too.
TEST_P(MasterDataTabs, ChosenRowIsTheTemplateOfAnAdd) {
    auto* w = WindowPref::get();
    // 13 and 12 differ from the 10 that a later add stores, so a value taken from the chosen row
    // can be told from a default.
    exec(QStringLiteral("update user set score = 13 where user_id = 2"));
    exec(QStringLiteral("update kostenstelle set score = 12 where kostenstelle_id = 4"));
    closeWindows();
    // closeWindows also carries out the deferred delete, so the pointer fetched earlier must not
    // be used any more. The new window loads the scores just written.
    w = WindowPref::get();
    auto* w1 = WindowPref1::get();

    // Only the name is replaced. Score 13 and status 2 belong to user 2 and are carried over to
    // the new user through the fields and hidden controls.
    choose(w->UserListBox1, 2);
    w->EditField1User->setText(QStringLiteral("Neu"));
    w->PushAddUser->click();
    EXPECT_EQ(queryText(QStringLiteral("select score from user where name1 = 'Neu'")), u("13"));
    EXPECT_EQ(queryText(QStringLiteral("select status_id from user where name1 = 'Neu'")), u("2"));
    // The hidden factor slider keeps its range: after the add it holds 10.
    w->EditField1User->setText(QStringLiteral("Neu 2"));
    // No row is chosen between the two adds, so the second user does not inherit the 13 again.
    w->PushAddUser->click();
    EXPECT_EQ(queryText(QStringLiteral("select score from user where name1 = 'Neu 2'")), u("10"));

    // Cost centre 4 is deactivated and has score 12. The new row takes the score but not the
    // status, so one add shows both a copied and a fixed value.
    choose(w->KSTListBox1, 4);
    w->EditField1KST->setText(QStringLiteral("Neu"));
    w->PushAddKst->click();
    EXPECT_EQ(queryText(QStringLiteral("select score from kostenstelle where benennung1 = 'Neu'")), u("12"));
    EXPECT_EQ(queryText(QStringLiteral("select status_id from kostenstelle where benennung1 = 'Neu'")),
              u("1"))
        << "a new cost centre is active whatever the popup shows";
    EXPECT_EQ(w->PopupMenuKST->listIndex(), 0) << "the reload's no-selection branch";

    // Choosing step 3 and clearing the choice empties the name but leaves kind and evaluation
    // behind as template. The add thus stores "X" and 2, and afterwards both controls are back at
    // "-" and "S".
    choose(w1->TestposListBox1, 3);
    w1->TestposListBox1->setListIndex(-1);
    w1->TestposEditField1->setText(QStringLiteral("Neu"));
    w1->PushAddTestpos->click();
    EXPECT_EQ(queryText(QStringLiteral("select pruefposart from pruefpos where benennung1 = 'Neu'")), u("X"));
    EXPECT_EQ(queryText(QStringLiteral("select evaluation from pruefpos where benennung1 = 'Neu'")), u("2"));
    EXPECT_EQ(w1->TestposEditField2->text(), u("-"));
    EXPECT_EQ(w1->PopupMenu1->text(), u("S"));
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

TEST_P(MasterDataTabs, CostCentreInUseIsNotDeactivated) {
    auto* w = WindowPref::get();
    exec(QStringLiteral("insert into kostenstelle (kostenstelle_id, benennung1, status_id, score) values"
                        " (9, 'Frei', 1, 10)"));
    closeWindows();
    w = WindowPref::get();
    // Run after the insert so that the main window offers "Frei" at the start. The final check
    // that it has left the popup depends on this.
    LoadKSTPopup();
    // Looks at the popup's texts anew on each call, so it sees what the last refill left there.
    auto offered = [](const char* name) {
        controls::PopupMenu* p = Window1::get()->PopupMenuKST;
        for (int i = 0; i < p->listCount(); ++i)
            if (p->list(i) == u(name)) return true;
        return false;
    };
    struct Case {
        int id;
        int entry;
        const char* status; // stored afterwards
        bool refused;
    };
    // The order matters for cost centre 2, which is in use. Entry 1 is refused and status 1 has to
    // stay; entry 2 is then accepted and stores 3. The free cost centre 9 may take entry 1, which
    // stores 2. An accepted entry is thus stored as its index plus one.
    for (const Case& c : {Case{2, 1, "1", true}, Case{2, 2, "3", false}, Case{9, 1, "2", false}}) {
        // Joins both numbers into one trace value: 21, 22 and 91 for the three cases.
        SCOPED_TRACE(c.id * 10 + c.entry);
        responder.shown.clear();
        choose(w->KSTListBox1, c.id);
        w->PopupMenuKST->setListIndex(c.entry);
        w->PushEditKst->click();
        EXPECT_EQ(
            queryText(QStringLiteral("select status_id from kostenstelle where kostenstelle_id = ?"), {c.id}),
            u(c.status));
        if (c.refused) {
            EXPECT_EQ(
                shownTexts(),
                QStringList{u("Diese Kostenstelle kann nicht deaktiviert werden, da noch in Benutzung")});
            // After a refusal the popup goes back from the entry just picked to the one matching
            // the stored status, index 0 for status 1.
            EXPECT_EQ(w->PopupMenuKST->listIndex(), 0);
        } else {
            EXPECT_TRUE(responder.shown.empty());
        }
    }
    EXPECT_FALSE(offered("Frei")) << "a deactivated cost centre leaves the main window's popup";
    // Cost centre 2 now has status 3 and is still valid, while 9 with status 2 is not. So the
    // check depends on the particular status and not on any departure from 1.
    EXPECT_TRUE(CheckCustomPMAValid(2));
    EXPECT_FALSE(CheckCustomPMAValid(9));
    EXPECT_FALSE(CheckCustomPMAValid(77));
}

TEST_P(MasterDataTabs, GaugeTypeIntervalIsWholeMonths) {
    auto* w = WindowPref::get();
    const QString intervalBox = u("Bitte geben Sie ein Prüfinterval an.");
    struct Case {
        const char* typed;
        bool none;          // "nicht im Prüfintervall" ticked
        const char* stored; // nullptr: refused with the interval message
    };
    int n = 0;
    // Spaces around a number are tolerated, so " 24 " is stored as 24, but "1,5" is refused and
    // not cut to 1. With the box ticked the interval is stored as 0 and needs no input.
    for (const Case& c : {Case{"abc", false, nullptr}, Case{"1,5", false, nullptr}, Case{"0", false, nullptr},
                          Case{"-3", false, nullptr}, Case{"", false, nullptr}, Case{" 24 ", false, "24"},
                          Case{"12", false, "12"}, Case{"abc", true, "0"}}) {
        SCOPED_TRACE(c.typed);
        responder.shown.clear();
        // A fresh name per case ("Typ 1", "Typ 2" and so on) lets expectTypeAdded look up just
        // this case's row.
        const QString name = QStringLiteral("Typ %1").arg(++n);
        w->CheckBox1->setValue(c.none);
        w->EditField1PMTyp->setText(name);
        // The text is set by the program and the field is not left, so this test reaches the
        // button's own check without the lost-focus handling.
        // IntervalTypedAndLeftReachesTheAddCheck covers the typed path.
        if (!c.none) w->EditField3PMTyp->setText(u(c.typed));
        w->PushAddPMTyp->click();
        expectTypeAdded(name, c.stored, intervalBox);
        if (!c.stored) {
            EXPECT_EQ(w->EditField1PMTyp->text(), name) << "the fields keep what was typed";
        }
    }
    // Both name and interval empty: only the interval message.
    responder.shown.clear();
    // The last case left the box ticked, and with the tick an interval of 0 would be accepted
    // without a message.
    w->CheckBox1->setValue(false);
    w->EditField1PMTyp->setText(QString());
    w->EditField3PMTyp->setText(QString());
    w->PushAddPMTyp->click();
    EXPECT_EQ(shownTexts(), QStringList{intervalBox});

    // A change is held to the same rule.
    responder.shown.clear();
    // Choosing the row first loads its name and its 24 months, so the interval typed over them is
    // the one thing wrong with the change. The stored 24 must survive the refusal.
    choose(w->PMTypListBox1, 2);
    w->EditField3PMTyp->setText(QStringLiteral("1,5"));
    w->PushEditPMTyp->click();
    EXPECT_EQ(shownTexts(), QStringList{intervalBox});
    EXPECT_EQ(queryText(QStringLiteral("select intervall from artikelart where artikelart_id = 2")), u("24"));
}

// The interval as a user enters it: typed into the field, which loses the
// focus when "Einfügen" is clicked (or Tab is pressed) before the button's own
// check runs. Only a fraction of a month becomes one month; anything else
// reaches the check and its message instead of being stored as 1.
TEST_P(MasterDataTabs, IntervalTypedAndLeftReachesTheAddCheck) {
    closeWindows();
    // Opened through the menu action so that the window is really shown. Key presses and focus
    // changes need a visible, active window.
    Window1::get()->_ExtrasVerwaltung_Action();
    auto* w = WindowPref::get();
    // Page 3 holds the gauge types; a field on a page that is not in front cannot take the focus.
    w->TabPanel1->setValue(3);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QString intervalBox = u("Bitte geben Sie ein Prüfinterval an.");
    struct Case {
        const char* typed;
        bool byTab;         // leaves the field with Tab before clicking
        const char* left;   // the field's text once left
        const char* stored; // nullptr: refused with the interval message
    };
    int n = 0;
    // "0,5" and "0.5" both become "1" on leaving the field, so either decimal mark counts. "0" and
    // "-3" are not fractions of a month: they stay as typed and are refused by the button.
    for (const Case& c :
         {Case{"abc", false, "abc", nullptr}, Case{"0", false, "0", nullptr}, Case{"-3", true, "-3", nullptr},
          Case{"", false, "", nullptr}, Case{"0,5", true, "1", "1"}, Case{"0.5", false, "1", "1"},
          Case{"24", true, "24", "24"}}) {
        SCOPED_TRACE(c.typed);
        responder.shown.clear();
        const QString name = QStringLiteral("Getippt %1").arg(++n);
        // A refused add leaves its name in the field, and typed keys are inserted into what is
        // there. Without clearing, two names would run together.
        w->EditField1PMTyp->clear();
        w->EditField1PMTyp->setFocus();
        QTest::keyClicks(w->EditField1PMTyp, name);
        w->EditField3PMTyp->setFocus();
        w->EditField3PMTyp->clear();
        QTest::keyClicks(w->EditField3PMTyp, u(c.typed));
        // With Tab the result of the lost-focus handling can be seen before the button is
        // involved. Without it, clickButton moves the focus and so triggers the same handling just
        // before the click.
        if (c.byTab) {
            QTest::keyClick(w->EditField3PMTyp, Qt::Key_Tab);
            EXPECT_FALSE(w->EditField3PMTyp->hasFocus());
            EXPECT_EQ(w->EditField3PMTyp->text(), u(c.left));
        }
        clickButton(w->PushAddPMTyp);
        expectTypeAdded(name, c.stored, intervalBox);
        if (!c.stored) {
            // The message alone would not show whether the text was rewritten, so after a refusal
            // the field must still hold what it held once left.
            EXPECT_EQ(w->EditField3PMTyp->text(), u(c.left));
        }
    }
}

// A keyboard user writing a user's notes leaves them with Tab: the notes keep
// no tab character, and Return still starts a new line.
TEST_P(MasterDataTabs, TabLeavesTheNotesOfAUser) {
    closeWindows();
    Window1::get()->_ExtrasVerwaltung_Action();
    auto* w = WindowPref::get();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The window opens on its first page, the users. From the name, Tab leads to EditField3user
    // and then to the notes in EditField2User, not in the order of the field numbers.
    w->EditField1User->setFocus();
    QTest::keyClicks(w->EditField1User, QStringLiteral("Tabea"));
    QTest::keyClick(w->EditField1User, Qt::Key_Tab);
    QTest::keyClick(w->EditField3user, Qt::Key_Tab);
    ASSERT_TRUE(w->EditField2User->hasFocus());
    QTest::keyClicks(w->EditField2User, QStringLiteral("Werkstatt"));
    QTest::keyClick(w->EditField2User, Qt::Key_Return);
    QTest::keyClicks(w->EditField2User, QStringLiteral("Halle 2"));
    QTest::keyClick(w->EditField2User, Qt::Key_Tab);
    EXPECT_TRUE(w->CheckBoxUser->hasFocus());
    // Shift+Tab from the check box has to lead back into the notes, so the field can be entered
    // and left in both directions.
    QTest::keyClick(w->CheckBoxUser, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(w->EditField2User->hasFocus());
    clickButton(w->PushAddUser);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
    // The exact text proves two things at once: Return became the line break, and the Tab that
    // left the field added no character.
    EXPECT_EQ(queryText(QStringLiteral("select notes from user where name1 = 'Tabea'")),
              u("Werkstatt\nHalle 2"));
}

// A full disk: the add is refused in the user's language, naming the file and
// what to do, and nothing of it stays.
TEST_P(MasterDataTabs, AFullDiskRefusesTheAddInOurWords) {
    closeWindows();
    // Taken through the other desk before the limit is set. Both rounds of the loop compare
    // against this number.
    const int users = queryInt(QStringLiteral("select count(*) from user"));
    // The file may not grow: its page limit is the pages it has now. The
    // limit belongs to the program's own connection.
    const auto pragma = [&](const QString& sql) {
        trvdb::Cursor c = conn->query(sql);
        return c.isNil() ? -1 : c.text(1).toInt();
    };
    // SQLite keeps the file from growing beyond max_page_count and reports it as full when a write
    // needs another page. This gives the full-disk error without filling a real disk.
    const int pages = pragma(QStringLiteral("PRAGMA page_count"));
    ASSERT_GT(pages, 0);
    ASSERT_TRUE(trvdb::executeAlone(*conn, QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    // Reads the limit back, because SQLite answers with the value in force. If it were higher than
    // the present page count, the add could succeed.
    ASSERT_EQ(pragma(QStringLiteral("PRAGMA max_page_count")), pages);
    // The message names the database file, and databaseFile is read from the SQLite connection
    // class. The cast also ends the test early if the program is running on another backend.
    const auto* file = dynamic_cast<const trvdb::SqliteConnection*>(App.db.get());
    ASSERT_NE(file, nullptr);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // Set before the window is opened and the add refused, so that the message is built in
        // this language.
        App.sprachversion = language;
        Window1::get()->_ExtrasVerwaltung_Action();
        auto* w = WindowPref::get();
        QApplication::setActiveWindow(w);
        w->EditField1User->setFocus();
        QTest::keyClicks(w->EditField1User, QStringLiteral("Voll"));
        // Notes that need pages of their own.
        w->EditField2User->setText(QString(20000, QLatin1Char('n')));
        responder.shown.clear();
        clickButton(w->PushAddUser);
        const QString expected =
            language == 0
                ? u("Der Datenträger der Datenbankdatei %1 ist voll; nichts von dieser Eingabe wurde "
                    "gespeichert. Schaffen Sie dort Platz und wiederholen Sie die Eingabe.")
                : u("The disk of the database file %1 is full; nothing of this entry was saved. Make "
                    "room there and repeat the entry.");
        // Checks for the message among the boxes and does not demand that it is the sole one. The
        // file path takes the place of %1.
        EXPECT_TRUE(shownTexts().contains(expected.arg(file->databaseFile())))
            << shownTexts().join("|").toStdString();
        // SQLite's own error text ends in "disk is full". It must not reach the user in either
        // language.
        EXPECT_FALSE(shownTexts().join("|").contains(QStringLiteral("disk is full")));
        EXPECT_EQ(queryInt(QStringLiteral("select count(*) from user")), users);
        // Closing drops the refused entry, so the second language starts with empty fields and
        // types "Voll" into a new window.
        closeWindows();
    }
}

// Tests written with TEST_P run only when their suite is instantiated. A suite under another name
// needs its own instantiation, even if it uses the same fixture class.
INSTANTIATE_TEST_SUITE_P(SingleUser, MasterDataTabs, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace

namespace {

using MasterDataWindows = MasterDataTabs;

// The alias above gives this suite its own name while it keeps the set-up and rows of
// MasterDataTabs. The language is set before the window opens because the captions follow it.
TEST_P(MasterDataWindows, OpenFromTheMainWindowWithCaptionsByLanguage) {
    closeWindows();
    App.sprachversion = 1;
    Window1* main = Window1::get();
    main->_ExtrasVerwaltung_Action();
    WindowPref* w = WindowPref::get();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u("Optionen"));
    EXPECT_EQ(w->size(), QSize(620, 385));
    QStringList captions;
    for (int i = 0; i < w->TabPanel1->pageCount(); ++i)
        captions << w->TabPanel1->caption(i);
    EXPECT_EQ(captions, (QStringList{"Users", "Manufacturers", "Locations", "Gage Types", "Properties"}));
    for (int i = 0; i < w->TabPanel1->pageCount(); ++i) {
        w->TabPanel1->setValue(i);
        ctltest::saveShot(w->grab(), QStringLiteral("optionen-en-%1.png").arg(i));
    }
    w->TabPanel1->setValue(0);
    // With English chosen, the button still reads "Ändern" while the tabs read "Users" and so on.
    EXPECT_EQ(w->PushEditUser->text(), u("Ändern")) << "only the tab captions follow the language";
    for (controls::PushButton* b :
         {w->PushEditUser, w->PushDeleteUser, w->PushEditHersteller, w->PushDeleteHersteller, w->PushEditKst,
          w->PushDeleteKst, w->PushEditPMTyp, w->PushDeletePMTyp, w->PushEditMerkmale, w->PushDeleteMerkmale})
        EXPECT_FALSE(b->isEnabled());
    // An add needs no chosen row, unlike change and delete, so its button is ready at once.
    EXPECT_TRUE(w->PushAddUser->isEnabled());

    // Showing it again keeps what the user chose; closing starts afresh.
    choose(w->HerstellerListBox1, 5);
    // The toolbar button leads to the same window as the menu. It has to bring up the existing
    // one, since a second window would have lost the chosen manufacturer 5.
    main->Toolbar11_Action(main->Toolbar11->TBOptions);
    EXPECT_EQ(WindowPref::get(), w);
    EXPECT_EQ(w->hersteller_id, 5);
    w->PushButtonClose->click();
    // No event loop runs here that would carry out the deferred delete, so it is forced. From here
    // on w must not be used, and the checks below call get() again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowPref::get()->hersteller_id, 0);
    EXPECT_EQ(WindowPref::get()->HerstellerListBox1->listIndex(), -1);

    main->_ExtrasVerwaltungX_Action();
    WindowPref1* w1 = WindowPref1::get();
    EXPECT_TRUE(w1->isVisible());
    EXPECT_EQ(w1->windowTitle(), u("Erweiterte Optionen"));
    EXPECT_EQ(w1->TabPanel1->caption(0), u("Inspectors"));
    EXPECT_EQ(w1->TabPanel1->caption(1), u("Calibration Steps"));
    for (int i = 0; i < 2; ++i) {
        w1->TabPanel1->setValue(i);
        ctltest::saveShot(w1->grab(), QStringLiteral("erweiterte-en-%1.png").arg(i));
    }
    // These are the values of a new, untouched window: kind "-" and evaluation "S".
    EXPECT_EQ(w1->TestposEditField2->text(), u("-"));
    EXPECT_EQ(w1->PopupMenu1->text(), u("S"));
    EXPECT_FALSE(w1->PushEditPruefer->isEnabled());
    EXPECT_FALSE(w1->PushDeleteTestpos->isEnabled());
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// The width a list's heading needs for its whole text and, on the sorted
// column, the sort mark.
int headingNeeds(const QHeaderView* header, int section) {
    // Asks the widget's own style for the size, so the result fits the font and margins in use on
    // the machine and no pixel width is fixed in the test.
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.section = section;
    opt.text = header->model()->headerData(section, Qt::Horizontal).toString();
    // The sort mark takes room just in the sorted column. The direction chosen here does not
    // reflect the real order; it only makes the style reserve the space.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// Every shown heading of the master-data lists is readable in full, the
// sort mark included, in the window as it opens from the menu.
TEST_P(MasterDataWindows, ListHeadingsAreNotClipped) {
    closeWindows();
    Window1* main = Window1::get();
    main->_ExtrasVerwaltung_Action();
    main->_ExtrasVerwaltungX_Action();
    WindowPref* w = WindowPref::get();
    WindowPref1* w1 = WindowPref1::get();
    for (controls::ListBox* list : {w->UserListBox1, w->HerstellerListBox1, w->KSTListBox1, w->PMTypListBox1,
                                    w->MerkmaleListBox1, w1->PrueferListBox1, w1->TestposListBox1}) {
        // Some lists belong to the second window, so each shows its own window before its column
        // widths are read.
        list->window()->show();
        const QHeaderView* header = list->treeWidget()->header();
        // The last column takes the rest of the list's width.
        for (int c = 0; c + 1 < header->count(); ++c) {
            // A section of width 0 is a column not shown, and it would fail the comparison with
            // any heading text.
            if (header->sectionSize(c) == 0) continue;
            SCOPED_TRACE(header->model()->headerData(c, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(header->sectionSize(c), headingNeeds(header, c));
        }
    }
    w->TabPanel1->setValue(2);
    ctltest::saveShot(w->grab(), QStringLiteral("optionen-kostenstellen.png"));
}

// Rows 0, 2, 4 ... in the list colour while the preference is on.
TEST_P(MasterDataWindows, StripedRowsFollowThePreference) {
    WindowPref* w = WindowPref::get();
    w->show();
    // The manufacturers' page must be in front, as the colours are read from the drawn list.
    w->TabPanel1->setValue(1);
    controls::ListBox* list = w->HerstellerListBox1;
    QTreeView* tree = list->treeWidget();
    // Draws the list anew on each call, so a changed preference shows without reopening the
    // window. The pixel lies 40 to the right of the row's left edge and 1 below its top.
    auto colourAt = [tree, list](int row) {
        const QRect r = tree->visualRect(list->rowIndex(row));
        return tree->viewport()->grab().toImage().pixelColor(r.left() + 40, r.top() + 1);
    };
    App.rgb_r = 200;
    App.rgb_g = 10;
    App.rgb_b = 10;
    App.pref_listboxcolor = false;
    // The counter-check with the preference off: it shows that row 0 gets this colour from the
    // preference and does not have it anyway.
    EXPECT_NE(colourAt(0), QColor(200, 10, 10));
    App.pref_listboxcolor = true;
    EXPECT_EQ(colourAt(0), QColor(200, 10, 10));
    EXPECT_NE(colourAt(1), QColor(200, 10, 10));
    EXPECT_EQ(colourAt(2), QColor(200, 10, 10));
}

INSTANTIATE_TEST_SUITE_P(SingleUser, MasterDataWindows, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace

namespace {

using MainWindowPopups = MasterDataTabs;

// Compares the whole text, so "Neu" is not found in "Neue KST".
bool offers(controls::PopupMenu* p, const QString& text) {
    for (int i = 0; i < p->listCount(); ++i)
        if (p->list(i) == text) return true;
    return false;
}

// Add and Edit refill the main window's popups that offer the rows; Delete
// takes its row out of them, so no gauge can be given it.
TEST_P(MainWindowPopups, FollowAddEditAndDelete) {
    WindowPref* w = WindowPref::get();
    Window1* main = Window1::get();
    // The hidden manufacturer is added first and the visible one second. That "Sichtbar" is on
    // offer proves the popup was refilled, so the absence of "Versteckt" comes from its being
    // hidden.
    w->EditField1Hersteller->setText(QStringLiteral("Versteckt"));
    w->CheckBoxHersteller->setValue(true);
    w->PushAddHersteller->click();
    w->EditField1Hersteller->setText(QStringLiteral("Sichtbar"));
    w->CheckBoxHersteller->setValue(false);
    w->PushAddHersteller->click();
    EXPECT_FALSE(offers(main->PopupMenuHersteller, u("Versteckt"))) << "hidden";
    EXPECT_TRUE(offers(main->PopupMenuHersteller, u("Sichtbar")));
    // The database gives out the id, so it is looked up by name. The delete works on the chosen
    // row.
    choose(w->HerstellerListBox1,
           queryInt(QStringLiteral("select hersteller_id from hersteller where benennung1 = 'Sichtbar'")));
    w->PushDeleteHersteller->click();
    EXPECT_FALSE(offers(main->PopupMenuHersteller, u("Sichtbar")));

    w->EditField1PMTyp->setText(QStringLiteral("Neu"));
    w->EditField3PMTyp->setText(QStringLiteral("6"));
    w->PushAddPMTyp->click();
    // Gauge types are offered in two popups of the main window, so each step of add, rename and
    // delete is checked in both.
    EXPECT_TRUE(offers(main->PopupMenuArtikelart, u("Neu")));
    EXPECT_TRUE(offers(main->ListePopupMenu1, u("Neu")));
    choose(w->PMTypListBox1,
           queryInt(QStringLiteral("select artikelart_id from artikelart where benennung1 = 'Neu'")));
    // The id is the same after the change, but the popups hold texts. Without a refill they would
    // still offer "Neu".
    w->EditField1PMTyp->setText(QStringLiteral("Umbenannt"));
    w->PushEditPMTyp->click();
    EXPECT_TRUE(offers(main->PopupMenuArtikelart, u("Umbenannt")));
    EXPECT_TRUE(offers(main->ListePopupMenu1, u("Umbenannt")));
    choose(w->PMTypListBox1,
           queryInt(QStringLiteral("select artikelart_id from artikelart where benennung1 = 'Umbenannt'")));
    w->PushDeletePMTyp->click();
    EXPECT_FALSE(offers(main->ListePopupMenu1, u("Umbenannt")));
    EXPECT_FALSE(offers(main->PopupMenuArtikelart, u("Umbenannt")));

    w->EditField1KST->setText(QStringLiteral("Neue KST"));
    w->PushAddKst->click();
    EXPECT_TRUE(offers(main->PopupMenuKST, u("Neue KST")));
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// A refill keeps the row the Edit tab had chosen: the gauge shown is saved
// with what it showed.
TEST_P(MainWindowPopups, AnAddOrEditKeepsTheEditTabsChoice) {
    WindowPref* w = WindowPref::get();
    Window1* main = Window1::get();
    // Fills the popups before a choice is made, since this test needs a row 1 in each of them.
    LoadHerstellerPopup();
    LoadKSTPopup();
    ASSERT_TRUE(main->PopupMenuHersteller->setListIndexByTag(main->PopupMenuHersteller->rowTag(1)));
    ASSERT_TRUE(main->PopupMenuKST->setListIndexByTag(main->PopupMenuKST->rowTag(1)));
    // The texts are kept and not the indexes. In a list sorted by name an entry beginning with
    // "Aaa" can come in above the chosen one and move it down.
    const QString chosen[] = {main->PopupMenuHersteller->text(), main->PopupMenuKST->text()};

    w->EditField1Hersteller->setText(QStringLiteral("Aaa Neu"));
    w->PushAddHersteller->click();
    w->EditField1KST->setText(QStringLiteral("Aaa KST"));
    w->PushAddKst->click();
    choose(w->KSTListBox1,
           queryInt(QStringLiteral("select kostenstelle_id from kostenstelle where benennung1 = 'Aaa KST'")));
    w->EditField1KST->setText(QStringLiteral("Aab KST"));
    w->PushEditKst->click();

    // Confirms that the refills took place, with the new manufacturer and the renamed cost centre
    // on offer. If nothing had been refilled, keeping the choice would prove nothing.
    ASSERT_TRUE(offers(main->PopupMenuHersteller, u("Aaa Neu")));
    ASSERT_TRUE(offers(main->PopupMenuKST, u("Aab KST")));
    EXPECT_EQ(main->PopupMenuHersteller->text(), chosen[0]);
    EXPECT_EQ(main->PopupMenuKST->text(), chosen[1]);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(SingleUser, MainWindowPopups, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace
