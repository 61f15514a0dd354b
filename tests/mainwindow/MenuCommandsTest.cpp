// The main window's commands: menu enabling, the gauge menu, toolbar and
// context menu, the window-opening menu items and the confirmed passes.
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/Screenshots.h"
#include "controls/TestResponder.h"
#include "core/Log.h"
#include "mainwindow/DWSearchField.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuEnabling.h"
#include "mainwindow/Window1.h"

#include "GaugeListWindowTest.h"
#include "measurement/ClassStartRating.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/ToolTips.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using testenv::tipOf;

// The literals in this file are UTF-8, where "ü" is the two bytes C3 BC. Text with umlauts has to
// go through here, because fromLatin1 would make two characters of them and the comparison with
// the program's text would fail. Plain ASCII names may use either road.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// ---- menu enabling ---------------------------------------------------------------

using menuenabling::Inputs;

// Turns a list into a set, so that the order in which a case names its items does not matter and a
// name given twice counts once.
QSet<QString> setOf(const QStringList& l) {
    return QSet<QString>(l.begin(), l.end());
}

// These 28 names are the common part of the expected sets for an open database. Because the sets
// are compared whole, an item that becomes enabled for every open database belongs here, and one
// that depends on the gauge, the tab or the mail settings belongs in the extra list of its case.
// MenuAblagelogin is left out because it is enabled while no database is open.
const QStringList alwaysWhenOpen = {"ExtrasVorgangsLogbuch",
                                    "info",
                                    "DateiPapierformat",
                                    "DateiDrucken",
                                    "EditUndo",
                                    "ExtrasListen",
                                    "Menu_AblageExport",
                                    "ExtrasVerwaltung",
                                    "ExtrasVerwaltungX",
                                    "ExtrasKataloge",
                                    "HelpHelp",
                                    "ExtrasArchiv",
                                    "BearbeitenVoreinstellungen",
                                    "ExtrasExtern",
                                    "menupruefmittelBewertungen",
                                    "menupruefmittelbewertungLinear",
                                    "menupruefmittelbewertungprogressivx2",
                                    "menupruefmittelbewertungprogressivx4",
                                    "menupruefmittelresetratingchanges",
                                    "MenuHelpcheckforupdates",
                                    "ExtrasKalibrierscheine",
                                    "sortierennachidentnr",
                                    "sortierennachpmtyp",
                                    "sortierennachsortbyhersteller",
                                    "sortbysortbykst",
                                    "sortbysortbyrating",
                                    "menupruefmittelcreatemetadata",
                                    "menu_pruefmittelKSListeaktualisieren"};

// Builds the starting point of the cases: connected 0 means an open database, tab 0 and an
// existing search index allow the search items, and the gauge's part comes from the arguments.
// Fields not set here keep the defaults of Inputs, so a case changes just the field it is about.
// Inside CommandsTest the name open means the fixture's own member instead.
Inputs open(int statuspm, bool inwa = true, const QString& nextkal = "2025-01-01") {
    Inputs in;
    in.connected = 0;
    in.tab = 0;
    in.metasearchtab = true;
    in.statuspm = statuspm;
    in.inwa = inwa;
    in.nextkal = nextkal;
    return in;
}

// One row of the decision table: the inputs and the items expected on top of alwaysWhenOpen. The
// text in what has no influence on the result; it labels a failure through SCOPED_TRACE.
struct EnablingCase {
    const char* what;
    Inputs in;
    QStringList extra; // enabled besides the items every open database enables
};

// Compares the whole set for each case, so an item enabled by mistake fails just as a missing one
// does. For a gauge in use at the issue point with a due date that makes 28 common names, 3 for
// sorting and searching and 7 gauge commands, 38 in all. Taking away inwa drops PruefmittelAusg,
// and taking away the due date drops PMauslagern.
TEST(MenuEnablingTest, DecidesEveryItemByTheRules) {
    const QStringList sortAndSearch = {"anzeigesortierennach", "BearbeitenFinden", "menuBearbeitenCFinden"};
    // Two different values for a database that is not open, -1 and 3, must lead to the same short
    // list. Both start from a gauge in use, which shows that the gauge's state no longer counts
    // without a connection.
    Inputs notOpen = open(1);
    notOpen.connected = -1;
    Inputs failed = open(1);
    failed.connected = 3;
    Inputs otherTab = open(0);
    otherTab.tab = 3;
    Inputs noIndex = open(0);
    noIndex.metasearchtab = false;
    // A single blank counts as text in the search field: the sort menu anzeigesortierennach goes
    // grey, while the two find items stay enabled.
    Inputs blanks = open(0);
    blanks.searchText = " ";
    // Sending mail needs the server, the user and the port together. The inputs are built up step
    // by step: without a port the item is off, with port 25 it is on, and the user name "NA"
    // counts as no user and turns it off again.
    Inputs mailNoPort = open(0);
    mailNoPort.smtpServer = "smtp.example.com";
    mailNoPort.smtpUser = "me";
    Inputs mail = mailNoPort;
    mail.smtpPort = 25;
    Inputs mailNoUser = mail;
    mailNoUser.smtpUser = "NA";
    Inputs bgj = open(0);

    const EnablingCase cases[] = {
        {"in use at the issue point", open(1),
         sortAndSearch + QStringList{"PruefmittelBearbeiten", "PruefmittelAusg", "PruefmittelSperrung",
                                     "PruefmittelKSTWechsel", "PruefmittelExternePruefung", "PMauslagern",
                                     "PruefmittelVerschrotten"}},
        {"in use elsewhere", open(1, false),
         sortAndSearch + QStringList{"PruefmittelBearbeiten", "PruefmittelSperrung", "PruefmittelKSTWechsel",
                                     "PruefmittelExternePruefung", "PMauslagern", "PruefmittelVerschrotten"}},
        {"in use without a due date", open(1, true, ""),
         sortAndSearch + QStringList{"PruefmittelBearbeiten", "PruefmittelAusg", "PruefmittelSperrung",
                                     "PruefmittelKSTWechsel", "PruefmittelExternePruefung",
                                     "PruefmittelVerschrotten"}},
        {"locked", open(2), sortAndSearch + QStringList{"PruefmittelBearbeiten", "PruefmittelSperrung"}},
        {"issued at the issue point", open(4), sortAndSearch + QStringList{"PruefmittelAusg"}},
        {"issued elsewhere", open(4, false), sortAndSearch},
        {"external", open(5),
         sortAndSearch + QStringList{"PruefmittelBearbeiten", "PruefmittelExternePruefung"}},
        {"stored away", open(6), sortAndSearch + QStringList{"PMauslagern"}},
        {"no gauge", open(0), sortAndSearch},
        {"scrapped", open(3), sortAndSearch},
        {"mobile", open(7), sortAndSearch},
        {"mobile sync", open(8), sortAndSearch},
        {"another tab", otherTab, {"anzeigesortierennach"}},
        {"no search index", noIndex, {"anzeigesortierennach"}},
        {"blanks in the search field", blanks, {"BearbeitenFinden", "menuBearbeitenCFinden"}},
        {"mail without a port", mailNoPort, sortAndSearch},
        {"mail without a user", mailNoUser, sortAndSearch},
        {"mail set up", mail, sortAndSearch + QStringList{"ExtrasNachrichtSenden"}},
        {"certificate scan running", bgj, sortAndSearch},
    };
    // The case list gives just the additions, so the common names are joined to them here before
    // the comparison.
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(menuenabling::enabledItems(c.in), setOf(alwaysWhenOpen + c.extra));
    }
    // Without a database six items remain. MenuAblagelogin is among them although no open database
    // enables it, so the closed set is not simply a part of the open one.
    const QSet<QString> closed = setOf({"info", "MenuAblagelogin", "DateiPapierformat",
                                        "BearbeitenVoreinstellungen", "HelpHelp", "MenuHelpcheckforupdates"});
    EXPECT_EQ(menuenabling::enabledItems(notOpen), closed);
    EXPECT_EQ(menuenabling::enabledItems(failed), closed);
}

// ---- through the main window ---------------------------------------------------------

class CommandsTest : public mwtest::GaugeListWindowTest {
  protected:
    // Opens the database and the main window through the base fixture with the ids and idents the
    // tests refer to, for example 12 for A-102 and 25 for C-305. The tests use both forms:
    // select() takes the ident, the SQL statements and App.index the id.
    void SetUp() override {
        open(QStringLiteral("cmd"), {{"10", "A-100"},
                                     {"11", "A-101"},
                                     {"12", "A-102"},
                                     {"15", "B-201"},
                                     {"16", "B-202"},
                                     {"25", "C-305"}});
        // Taken after the window is open, so that lines logged while opening do not count as the
        // work of a command.
        logStart = logSize();
    }
    void prepare() override {
        App.pref_databaseuser = QStringLiteral("tester");
        // The issued gauge's last transaction is its issue.
        exec(QStringLiteral("update artikel set vorgangart_id = 1 where artikel_id = 12"));
    }
    // closeOthers compares each window with w to spare the main window, so it has to run before
    // the base fixture does its own tearing down.
    void TearDown() override {
        closeOthers();
        GaugeListWindowTest::TearDown();
    }

    // The size in bytes serves as a position in the log. A log file that does not exist yet has
    // size 0, and newLog then reads it from its start.
    static qint64 logSize() { return QFile(logFilePath()).size(); }
    // The log lines written since the test (or the last mark) began.
    QString newLog() const {
        // Opens the log anew at each call and reads from the marked byte to the present end. A log
        // that cannot be opened gives an empty string, the same answer as no new lines.
        QFile f(logFilePath());
        if (!f.open(QIODevice::ReadOnly)) return QString();
        f.seek(logStart);
        return QString::fromUtf8(f.readAll());
    }
    // Belongs before a command whose outcome is read from the log. In a loop without it, the " is
    // not built yet" line of an earlier case could still answer for a later one.
    void markLog() { logStart = logSize(); }

    // Whether a window of that name opened, or its stand-in said it would have.
    bool opened(const QString& name) const {
        // A window counts when it is visible, is not the main window and carries the name either
        // as its class name or as its object name. Upper and lower case are ignored in both, and
        // in the log line tried afterwards.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != w && t->isVisible() &&
                (QString::fromLatin1(t->metaObject()->className()).compare(name, Qt::CaseInsensitive) == 0 ||
                 t->objectName().compare(name, Qt::CaseInsensitive) == 0))
                return true;
        return newLog().contains(name + QStringLiteral(" is not built yet"), Qt::CaseInsensitive);
    }
    // The counterpart of opened() for commands that must do nothing. Menus are top-level widgets
    // in Qt as well, so they are left out here, or a context menu still on screen would count as a
    // dialog.
    bool anythingOpened() const {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != w && t->isVisible() && !qobject_cast<QMenu*>(t)) return true;
        return newLog().contains(QStringLiteral(" is not built yet"));
    }
    // Called between the cases of a loop, because a dialog left visible would satisfy opened() for
    // the next case. Menus are passed over, as they belong to the main window and are used again.
    void closeOthers() {
        for (QWidget* t : QApplication::topLevelWidgets())
            // Some dialogs refuse their close box: each goes for good, so the
            // next case starts without it.
            if (t != w && t->isVisible() && !qobject_cast<QMenu*>(t)) {
                // deleteLater destroys nothing while the loop runs, so the list of widgets keeps
                // valid pointers even when one window owns another. Hiding comes first, which
                // takes the window out of the visibility tests at once.
                t->hide();
                t->deleteLater();
            }
        // A plain processEvents may leave deferred deletions waiting for a return to an outer
        // event loop. Sending that event kind explicitly destroys the dialogs now, and the turn of
        // the loop afterwards handles what their end has caused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // A command's outcome: "" nothing at all, "stop:<text>" that stop box
    // (and, when asked, nothing opened), else the window of that name.
    void expectOutcome(const QString& expect, bool nothingOpensOnStop) {
        // An empty expectation is the strictest one: no box of any kind and no window.
        if (expect.isEmpty()) {
            EXPECT_TRUE(responder.shown.empty());
            EXPECT_FALSE(anythingOpened());
        } else if (expect.startsWith(QStringLiteral("stop:"))) {
            // Drops the five characters of "stop:" and puts the German title in front, so "stop:X"
            // expects exactly one stop box "Fehler|X". Boxes with an English title cannot be
            // checked through this helper. The list compared holds each stop box since
            // responder.shown was last cleared, so callers in a loop clear it first.
            EXPECT_EQ(stops(), QStringList{QStringLiteral("Fehler|") + expect.mid(5)});
            if (nothingOpensOnStop) {
                EXPECT_FALSE(anythingOpened());
            }
        } else {
            EXPECT_TRUE(opened(expect));
        }
    }
    // Gives nullptr for a name that has no menu item. Some commands have a handler but no item,
    // and those are reached through menuHandlers() instead.
    QAction* item(const char* name) const { return Menu::get()->item(QString::fromLatin1(name)); }
    // Chooses a menu item as a user would: enabling first, then the item.
    void choose(const char* name) {
        // Enabling is worked out from App at this moment, so a test sets App's fields before it
        // calls choose. Triggering a disabled action does nothing in Qt, hence the check before
        // it. A failed ASSERT leaves just this helper; the calling test goes on with its next
        // line.
        w->Event_EnableMenuItems();
        QAction* a = item(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // The texts of the stop boxes shown so far, as "title|text".
    QStringList stops() const {
        // Boxes of other kinds, such as questions, messages and file dialogs, are skipped. An
        // empty result therefore does not mean that nothing was shown; tests that need that look
        // at responder.shown itself.
        QStringList out;
        for (const controls::DialogRequest& r : responder.shown)
            if (r.kind == controls::DialogKind::Stop) out << r.title + QLatin1Char('|') + r.text;
        return out;
    }

    // Byte position in the log file from which newLog reads; SetUp and markLog move it to the
    // present end.
    qint64 logStart = 0;
};

TEST_P(CommandsTest, EnablingSetsTheMenuBarAndLeavesTheOtherItems) {
    // A-102 has status 4, and with inwa set that allows PruefmittelAusg but not
    // PruefmittelSperrung, the same rule as in the table of MenuEnablingTest, now seen on the real
    // menu.
    select("A-102"); // issued at the issue point
    ASSERT_EQ(App.statuspm, 4);
    ASSERT_TRUE(App.inwa);
    w->Event_EnableMenuItems();
    EXPECT_TRUE(item("PruefmittelAusg")->isEnabled());
    EXPECT_FALSE(item("PruefmittelSperrung")->isEnabled());
    EXPECT_FALSE(item("MenuAblagelogin")->isEnabled());
    // FileQuit and menuviewmenulistview are in none of the sets MenuEnablingTest expects. They
    // must stay as they are instead of going grey for not being named, or the program could not be
    // quit from its menu.
    EXPECT_TRUE(item("FileQuit")->isEnabled());
    EXPECT_TRUE(item("menuviewmenulistview")->isEnabled());
    // Changes the state without closing the database; the next evaluation has to follow this field
    // alone.
    App.connected = -1;
    w->Event_EnableMenuItems();
    EXPECT_FALSE(item("PruefmittelAusg")->isEnabled());
    EXPECT_FALSE(item("DateiDrucken")->isEnabled());
    EXPECT_TRUE(item("MenuAblagelogin")->isEnabled());
    EXPECT_TRUE(item("FileQuit")->isEnabled());
}

TEST_P(CommandsTest, AShortcutFollowsTheStateOfTheMoment) {
    w->show();
    w->activateWindow();
    // Shortcuts reach the actions of an active window. Without this wait the key presses could be
    // lost, and the first check, which expects nothing to happen, would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Enabled by the last evaluation, then the selection went away.
    App.statuspm = 1;
    App.inwa = true;
    w->Event_EnableMenuItems();
    ASSERT_TRUE(item("PruefmittelAusg")->isEnabled());
    // The state changes without a new call of Event_EnableMenuItems, so the action is still
    // enabled from before. The key press itself has to bring the evaluation up to date and then
    // find the command not allowed.
    App.statuspm = 0;
    QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(responder.shown.empty());
    // And the other way round: disabled then, allowed now.
    App.statuspm = 1;
    // With id 0 the command ends in its stop box instead of opening a window. The box proves that
    // the shortcut reached the command, although the item was disabled a moment ago.
    App.index = 0;
    QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(stops(), QStringList{u("Prüfmitte Ausgabe/Rücknahme|Bitte wählen Sie ein Prüfmittel für die "
                                     "Ausgage/Rücknahme aus")});
}

// Alt with a menu's letter opens it from the keyboard; the captions show no
// stray "&".
TEST_P(CommandsTest, AltWithAMenusLetterOpensIt) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Each row pairs the letter pressed with Alt, the object name of the menu and its caption
    // without the marker. The letter need not be the first: "Anzeige" opens with N because A
    // belongs to "Ablage".
    const struct {
        Qt::Key key;
        const char* menu;
        const char* caption;
    } cases[] = {{Qt::Key_A, "UntitledMenu10", "Ablage"},    {Qt::Key_B, "UntitledMenu6", "Bearbeiten"},
                 {Qt::Key_P, "UntitledMenu2", "Prüfmittel"}, {Qt::Key_E, "Extras", "Extras"},
                 {Qt::Key_N, "anzeigeMenu", "Anzeige"},      {Qt::Key_H, "Help", "Help"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        auto* menu = Menu::get()->findChild<QMenu*>(QString::fromLatin1(c.menu));
        ASSERT_NE(menu, nullptr);
        // A copy of the title, because remove() changes the string it is called on. The "&" in the
        // title marks the letter for Alt and is not part of the visible caption.
        QString shown = menu->title();
        EXPECT_EQ(shown.remove(QLatin1Char('&')), u(c.caption));
        QTest::keyClick(w, c.key, Qt::AltModifier);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        // Pictures are taken on one backend and for one menu; the others would write the same file
        // names again.
        if (GetParam() == trvdb::BackendKind::SqliteFile && c.key == Qt::Key_N) {
            ctltest::saveShot(Menu::get()->grab(), QStringLiteral("menubar.png"));
            ctltest::saveShot(menu->grab(), QStringLiteral("menu-anzeige.png"));
        }
        // The first Escape goes to the open menu and the second to the menu bar, which can keep
        // its keyboard mode after the menu has closed. The next letter then starts from a bar at
        // rest.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(Menu::get(), Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
    }
    // Inside the menus no caption carries a mnemonic marker of its own.
    QSet<QAction*> menuItems;
    // Each menu is represented by an action of its own that carries the menu's title, and such a
    // title may hold a marker. These actions are collected first so that the search through all
    // actions can leave them out.
    for (QMenu* m : Menu::get()->findChildren<QMenu*>())
        menuItems << m->menuAction();
    for (QAction* a : Menu::get()->findChildren<QAction*>()) {
        if (a->isSeparator() || menuItems.contains(a)) continue;
        // In Qt "&&" stands for a visible ampersand, so the pairs are removed before the search.
        // "A && B" passes, while "&Info" fails because a single marker is left.
        EXPECT_FALSE(QString(a->text()).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
            << a->text().toStdString();
    }
}

// ---- gauge menu, toolbar, context menu --------------------------------------------------

TEST_P(CommandsTest, GaugeMenuWithoutAGaugeShowsItsStopBox) {
    struct Case {
        const char* item;
        int lang;
        const char* box;
    };
    // The texts are compared whole and letter by letter with what the program shows, so their
    // spelling follows the program's boxes. The same item appears once per language.
    const Case cases[] = {
        {"PruefmittelAusg", 0,
         "Prüfmitte Ausgabe/Rücknahme|Bitte wählen Sie ein Prüfmittel für die Ausgage/Rücknahme aus"},
        {"PruefmittelAusg", 1, "Gage check in/out|Please choose a gage for check in/out"},
        {"PruefmittelSperrung", 0,
         "Prüfmittel sperren/entsperren|Bitte wählen Sie ein Prüfmittel für die Sperrung/Entsperrung"},
        {"PruefmittelSperrung", 1, "Enable/Disable gage|Please choose a gage."},
        {"PruefmittelExternePruefung", 0,
         "Prüfmittel extern prüfen/reparieren|Bitte wählen Sie ein Prüfmittel für die externe "
         "Prüfung/Reparatur "
         "aus"},
        {"PruefmittelExternePruefung", 1,
         "Gage for external calibration/repair|Please choose a gage for external calibration/repair"},
        {"PMauslagern", 0,
         "Prüfmittel auslagern/einlagern|Bitte wählen Sie ein Prüfmittel für die Auslagerung/Einlagerung"},
        {"PMauslagern", 1, "Store/restore gage|Please choose a gage."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        responder.shown.clear();
        markLog();
        App.sprachversion = c.lang;
        App.index = 0;
        App.statuspm = 1; // as left behind: the command tests the id
        // With status 1 PruefmittelAusg also needs inwa and PMauslagern a due date. Without these
        // two lines choose() would stop at a disabled item and the command's own check of the id
        // would not be reached.
        App.inwa = true;
        App.nextkal = QStringLiteral("2025-01-01");
        choose(c.item);
        EXPECT_EQ(stops(), QStringList{u(c.box)});
        EXPECT_FALSE(anythingOpened());
    }
}

TEST_P(CommandsTest, GaugeMenuOpensTheDialogThatFitsTheGauge) {
    struct Case {
        const char* ident;
        const char* item;
        const char* window;
    };
    // Most items here appear with two gauges because one command serves both directions:
    // PruefmittelSperrung opens DialogSperren for A-100, which is in use, and DialogEntsperren for
    // A-101, which is locked.
    const Case cases[] = {
        {"A-100", "PruefmittelSperrung", "DialogSperren"},
        {"A-101", "PruefmittelSperrung", "DialogEntsperren"},
        {"A-100", "PMauslagern", "DialogAuslagern"},
        {"B-202", "PMauslagern", "DialogEinlagern"},
        {"A-100", "PruefmittelExternePruefung", "DialogNachExtern"},
        {"B-201", "PruefmittelExternePruefung", "DialogVonExtern"},
        {"C-305", "PruefmittelAusg", "WindowAusgabe"},
        {"A-102", "PruefmittelAusg", "WindowRuecknahme"},
        {"A-100", "PruefmittelKSTWechsel", "DialogKSTWechsel"},
        {"A-100", "PruefmittelBearbeiten", "wizzard1"},
        {"A-100", "PruefmittelVerschrotten", "wizzardSchrott"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ident) + " " + c.item);
        select(c.ident);
        markLog();
        choose(c.item);
        EXPECT_TRUE(opened(QString::fromLatin1(c.window)));
        EXPECT_TRUE(stops().isEmpty());
        closeOthers();
    }
}

TEST_P(CommandsTest, AFailedStateTestOpensNothing) {
    select("A-100");
    App.inwa = true;
    // The tests' query fails: the gauge table is gone.
    exec(QStringLiteral("drop table artikel"));
    // The table goes after the selection, so App still holds a valid state and the items stay
    // enabled. Each command gets as far as its own query and must end there with one box and no
    // dialog.
    for (const char* name : {"PruefmittelAusg", "PruefmittelSperrung", "PMauslagern"}) {
        SCOPED_TRACE(name);
        markLog();
        responder.shown.clear();
        choose(name);
        ASSERT_EQ(responder.shown.size(), 1u);
        // Just the beginning of the message is compared; whatever follows it is left open.
        EXPECT_TRUE(responder.shown[0].text.startsWith(QStringLiteral("Keine Daten gefunden:Artikel")));
        EXPECT_FALSE(anythingOpened());
    }
    for (controls::ToolItem* tool :
         {w->Toolbar11->TBCheckout, w->Toolbar11->TBLock, w->Toolbar11->TBAuslagern}) {
        markLog();
        responder.shown.clear();
        // The toolbar's slot is called directly with the tool, past the enabling of the buttons,
        // so the handler has to notice the failed query on its own.
        w->Toolbar11_Action(tool);
        EXPECT_EQ(responder.shown.size(), 1u);
        EXPECT_FALSE(anythingOpened());
    }
    // The context menu looks at App.statuspm before it asks the database. Status 1 lets both rows
    // through that first check, so the box seen here comes from the failed query and not from a
    // status rule.
    App.statuspm = 1;
    App.inwa = true;
    for (const char* row : {"Ausgabe", "Sperrung"}) {
        markLog();
        responder.shown.clear();
        w->ContextualMenu1_Action(QString::fromLatin1(row));
        EXPECT_EQ(responder.shown.size(), 1u);
        EXPECT_FALSE(anythingOpened());
    }
}

TEST_P(CommandsTest, ContextMenuFollowsTheStatusRules) {
    // One call of the context menu with its inputs set apart from each other: state, index and
    // inwa go to App, label to the indextext field. They normally agree; rows where they differ
    // show which of them a command listens to.
    struct Case {
        int state;
        const char* command; // German row
        int index;
        bool inwa;
        const char* label;
        const char* expect; // a window, "stop:<text>" or "" for nothing
    };
    // The row for 10 with state 2 opens DialogSperren because the stored gauge is in use, whatever
    // App says. With index 0 and label "10", Ausgabe, Sperrung and Extern stop with a box, but
    // Kostenstellenwechsel still opens its dialog. An empty or negative label ends the command
    // silently even when state and index are valid.
    const Case cases[] = {
        {1, "Wizard", 10, true, "10", "wizzard1"},
        {2, "Wizard", 11, true, "11", "wizzard1"},
        {4, "Wizard", 12, true, "12", "wizzard1"},
        {5, "Wizard", 15, true, "15", "wizzard1"},
        {1, "Ausgabe", 25, true, "25", "WindowAusgabe"},
        {4, "Ausgabe", 12, true, "12", "WindowRuecknahme"},
        {1, "Ausgabe", 0, false, "25", "stop:Sie haben kein gültiges Prüfmittel für die Ausgabe gewählt"},
        {1, "Ausgabe", 0, true, "25", "stop:Sie haben kein Prüfmittel für die Ausgabe/Rücknahme ausgewählt"},
        {2, "Ausgabe", 11, true, "11", "stop:Gesperrte Prüfmittel können nicht ausgegeben werden"},
        {5, "Ausgabe", 15, true, "15",
         "stop:Auf <Extern> gesetzte Prüfmittel können nicht ausgegeben werden"},
        {1, "Sperrung", 10, true, "10", "DialogSperren"},
        {2, "Sperrung", 11, true, "11", "DialogEntsperren"},
        {2, "Sperrung", 10, true, "10", "DialogSperren"}, // the database decides
        {1, "Sperrung", 0, true, "10",
         "stop:Sie haben kein Prüfmittel für die Sperrung/Entsperrung ausgewählt"},
        {4, "Sperrung", 12, true, "12", "stop:Ausgegebene Prüfmittel können nicht gesperrt werden"},
        {5, "Sperrung", 15, true, "15", "stop:Auf <Extern> gesetzte Prüfmittel können nicht gesperrt werden"},
        {1, "Kostenstellenwechsel", 10, true, "10", "DialogKSTWechsel"},
        {1, "Kostenstellenwechsel", 0, true, "10", "DialogKSTWechsel"},
        {2, "Kostenstellenwechsel", 11, true, "11",
         "stop:Gesperrte Prüfmittel können nicht die Kostenstelle wechseln"},
        {4, "Kostenstellenwechsel", 12, true, "12",
         "stop:Ausgegebene Prüfmittel können nicht die Kostenstelle wechseln"},
        {5, "Kostenstellenwechsel", 15, true, "15",
         "stop:Auf <Extern> gesetzte Prüfmittel können nicht die Kostenstelle wechseln"},
        {1, "Extern", 10, true, "10", "DialogNachExtern"},
        {5, "Extern", 15, true, "15", "DialogVonExtern"},
        {1, "Extern", 0, true, "10",
         "stop:Sie haben kein Prüfmittel für Extern setzen/zurücksetzen ausgewählt"},
        {2, "Extern", 11, true, "11", "stop:Gesperrte Prüfmittel können nicht auf <Extern> gesetzt werden"},
        {4, "Extern", 12, true, "12", "stop:Ausgegebene Prüfmittel können nicht auf <Extern> gesetzt werden"},
        {3, "Wizard", 14, true, "14", ""},
        {6, "Ausgabe", 16, true, "16", ""},
        {0, "Wizard", 0, true, "0", ""},
        {1, "Wizard", 10, true, "", ""},
        {1, "Wizard", 10, true, "-3", ""},
        {1, "Check out", 10, true, "10", ""}, // English row while German is active
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.command + " " + c.label);
        responder.shown.clear();
        markLog();
        App.statuspm = c.state;
        App.index = c.index;
        App.inwa = c.inwa;
        // Set after App's fields and without selecting a row, so that nothing loaded from the list
        // overwrites the combination under test.
        w->indextext->setText(QString::fromLatin1(c.label));
        w->ContextualMenu1_Action(u(c.command));
        expectOutcome(u(c.expect), true);
        closeOthers();
    }
}

TEST_P(CommandsTest, ContextMenuSpeaksEnglish) {
    // With the language at 1 both the row names and the box titles change: "Lock" is understood
    // and the title is "Error" instead of "Fehler". That is why the boxes are compared here
    // directly and not through expectOutcome.
    App.sprachversion = 1;
    App.statuspm = 4;
    App.index = 12;
    w->indextext->setText(QStringLiteral("12"));
    const struct {
        const char* row;
        const char* text;
    } cases[] = {{"Lock", "Chacked out gages can't be locked"},
                 {"Change location", "Chacked out gages can't be set to a new location"},
                 {"External", "Chacked out gages can't be set to <External>"}};
    for (const auto& c : cases) {
        responder.shown.clear();
        w->ContextualMenu1_Action(QString::fromLatin1(c.row));
        EXPECT_EQ(stops(), QStringList{QStringLiteral("Error|") + QString::fromLatin1(c.text)});
    }
    // The German rows mean nothing now.
    responder.shown.clear();
    markLog();
    w->ContextualMenu1_Action(QStringLiteral("Sperrung"));
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_FALSE(anythingOpened());
}

// The context menu as a user reaches it: a right click on a row of the list,
// then a click on one of the menu's own entries.
TEST_P(CommandsTest, RightClickOnARowOffersTheCommandsForThatGauge) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTreeView* tree = w->ListeListBox1->treeWidget();
    // Finds the row by its ident, clicks on the middle of it and returns the menu, or nullptr if
    // none came up. The position is in the viewport's coordinates; the event needs it a second
    // time in screen coordinates.
    const auto rightClick = [&](const char* ident) -> QMenu* {
        int row = -1;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            if (w->ListeListBox1->cell(r, gaugelist::Ident) == QLatin1String(ident)) row = r;
        const QPoint at = tree->visualRect(w->ListeListBox1->rowIndex(row)).center();
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        // The right press selects the row; the platform then asks for the menu.
        if (!w->ContextualMenu1->isVisible()) QApplication::sendEvent(tree->viewport(), &menuEvent);
        return w->ContextualMenu1->isVisible() ? w->ContextualMenu1 : nullptr;
    };
    struct Case {
        int lang;
        const char* ident;
        const char* entry;
        const char* expect; // a window or "stop:<title>|<text>"
    };
    const Case cases[] = {
        {0, "C-305", "Ausgabe", "WindowAusgabe"},
        {0, "A-101", "Sperrung", "DialogEntsperren"},
        {0, "A-102", "Kostenstellenwechsel",
         "stop:Fehler|Ausgegebene Prüfmittel können nicht die Kostenstelle wechseln"},
        {0, "A-100", "Wizard", "wizzard1"},
        {1, "A-102", "Lock", "stop:Error|Chacked out gages can't be locked"},
        {1, "B-201", "External", "DialogVonExtern"},
        {1, "A-100", "Change location", "DialogKSTWechsel"},
    };
    // Indexed by App.sprachversion: 0 gives the German rows, 1 the English ones. The order of the
    // entries is compared too.
    const QStringList entries[] = {{"Wizard", "Ausgabe", "Sperrung", "Kostenstellenwechsel", "Extern"},
                                   {"Wizard", "Check out", "Lock", "Change location", "External"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ident) + " " + c.entry);
        App.sprachversion = c.lang;
        responder.shown.clear();
        markLog();
        QMenu* menu = rightClick(c.ident);
        ASSERT_NE(menu, nullptr);
        // The right click has to move the selection before the menu acts. List row, ident and
        // App.index must all point to the clicked gauge, or the command would work on the one
        // selected before.
        EXPECT_EQ(App.index, w->ListeListBox1->cell(w->ListeListBox1->listIndex(), gaugelist::Id).toInt());
        EXPECT_EQ(w->ListeListBox1->cell(w->ListeListBox1->listIndex(), gaugelist::Ident),
                  QLatin1String(c.ident));
        QStringList texts;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            texts << a->text();
            if (a->text() == u(c.entry)) chosen = a;
        }
        EXPECT_EQ(texts, entries[c.lang]);
        ASSERT_NE(chosen, nullptr);
        if (GetParam() == trvdb::BackendKind::SqliteFile)
            ctltest::saveShot(menu->grab(), QStringLiteral("context-%1.png").arg(c.lang));
        // Clicks on the entry's place in the menu instead of triggering the action, so the way
        // from the mouse to the handler is covered as well, including the closing of the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        EXPECT_FALSE(menu->isVisible());
        // Here the text after "stop:" contains the title, since it differs by language:
        // "stop:Error|X" is compared with "Error|X".
        const QString expect = u(c.expect);
        if (expect.startsWith(QStringLiteral("stop:")))
            EXPECT_EQ(stops(), QStringList{expect.mid(5)});
        else
            EXPECT_TRUE(opened(expect));
        closeOthers();
    }
}

TEST_P(CommandsTest, ToolbarOpensTheDialogsAndStopsWithoutAGauge) {
    auto* tb = w->Toolbar11;
    struct Case {
        const char* ident; // "" for no selection
        controls::ToolItem* tool;
        const char* expect;
    };
    // Without a gauge three tools explain themselves with a box, while TBExtern and TBAuslagern do
    // nothing. Lists, help and options are tried with a gauge selected, though their windows do
    // not depend on which one.
    const Case cases[] = {
        {"C-305", tb->TBCheckout, "WindowAusgabe"},
        {"A-102", tb->TBCheckout, "WindowRuecknahme"},
        {"A-100", tb->TBLock, "DialogSperren"},
        {"A-101", tb->TBLock, "DialogEntsperren"},
        {"A-100", tb->TBChange, "DialogKSTWechsel"},
        {"A-100", tb->TBExtern, "DialogNachExtern"},
        {"B-201", tb->TBExtern, "DialogVonExtern"},
        {"A-100", tb->TBAuslagern, "DialogAuslagern"},
        {"B-202", tb->TBAuslagern, "DialogEinlagern"},
        {"", tb->TBCheckout, "stop:Sie haben kein Prüfmittel für die Ausgabe/Rücknahme ausgewählt"},
        {"", tb->TBLock, "stop:Sie haben kein Prüfmittel für die Sperrung/Entsperrung ausgewählt"},
        {"", tb->TBChange, "stop:Sie haben kein Prüfmittel für den Kostenstellenwechsel ausgewählt"},
        {"", tb->TBExtern, ""},
        {"", tb->TBAuslagern, ""},
        {"A-100", tb->TBLists, "Listenausgabe"},
        {"A-100", tb->TBHelp, "WindowHelp"},
        {"A-100", tb->TBOptions, "WindowPref"},
    };
    App.sprachversion = 1; // the toolbar's boxes stay German
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ident) + " " + c.tool->objectName().toStdString());
        responder.shown.clear();
        // An empty ident means no selection: the list's row is cleared and the id field set to
        // "0", so that neither still names the gauge of the case before.
        if (*c.ident) {
            select(QString::fromLatin1(c.ident));
        } else {
            w->ListeListBox1->setListIndex(-1);
            w->indextext->setText(QStringLiteral("0"));
        }
        markLog();
        w->Toolbar11_Action(c.tool);
        // With false a stop box is checked by its text alone; whether a window opened beside it is
        // not tested for the toolbar.
        expectOutcome(u(c.expect), false);
        closeOthers();
    }
}

TEST_P(CommandsTest, ExternAndStoreToolsActOnlyOnASelectedGauge) {
    // A search ended the selection but left the state and the tools as they were.
    select("A-100");
    w->ListeListBox1->setListIndex(-1);
    // Set after the row was cleared, so App claims gauge 10 in use while the list has no selected
    // row. The two tools must go by the row and do nothing.
    App.statuspm = 1;
    App.index = 10;
    markLog();
    w->Toolbar11_Action(w->Toolbar11->TBExtern);
    w->Toolbar11_Action(w->Toolbar11->TBAuslagern);
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_FALSE(anythingOpened());
}

TEST_P(CommandsTest, UpAndDownMoveTheSelectionWithoutWrapping) {
    auto* list = w->ListeListBox1;
    auto* tb = w->Toolbar11;
    // From no selection both directions go to row 0. At the first row up stays at 0, and at the
    // last row down stays there, so neither end wraps round to the other.
    list->setListIndex(-1);
    w->Toolbar11_Action(tb->TBUp);
    EXPECT_EQ(list->listIndex(), 0);
    w->Toolbar11_Action(tb->TBUp);
    EXPECT_EQ(list->listIndex(), 0);
    list->setListIndex(-1);
    w->Toolbar11_Action(tb->TBDown);
    EXPECT_EQ(list->listIndex(), 0);
    const int last = list->listCount() - 1;
    list->setListIndex(last);
    w->Toolbar11_Action(tb->TBDown);
    EXPECT_EQ(list->listIndex(), last);
    // 25 is the id of C-305, the last gauge of the list: moving by the tools also carries
    // App.index along.
    EXPECT_EQ(App.index, 25);
    // With no rows there is nothing to move to, and the index has to stay -1 instead of becoming
    // 0.
    list->deleteAllRows();
    w->Toolbar11_Action(tb->TBDown);
    w->Toolbar11_Action(tb->TBUp);
    EXPECT_EQ(list->listIndex(), -1);
}

// A user issues a gauge from the menu and takes it back from the toolbar.
TEST_P(CommandsTest, IssueAndReturnEndToEnd) {
    select("C-305");
    ASSERT_TRUE(App.inwa);
    choose("PruefmittelAusg");
    WindowAusgabe* issue = WindowAusgabe::current();
    ASSERT_NE(issue, nullptr);
    ASSERT_TRUE(issue->isVisible());
    issue->PopupMenuUser->setText(u("Müller"));
    issue->PushAusgabe_Action();
    // Waits for the jobs the action may have started before the database is read; the same wait
    // follows the return further down.
    controls::waitForAllJobs(5000);
    // vorgangart_id 1 is the issue and 4 the return. The gauge's status goes from 1 to 4 with the
    // first and back to 1 with the second, and each step leaves exactly one transaction.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from vorgang where artikel_id = 25 and vorgangart_id = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select status_id from artikel where artikel_id = 25")), 4);

    // The reloaded list: select the gauge again as the user would.
    w->ListeListBox1->setListIndex(-1);
    select("C-305");
    EXPECT_EQ(App.statuspm, 4);
    w->Event_EnableMenuItems();
    EXPECT_TRUE(item("PruefmittelAusg")->isEnabled());
    EXPECT_FALSE(item("PruefmittelSperrung")->isEnabled());
    // Needed because the next line calls the slot directly, which would work even with a greyed
    // button the user could not press.
    ASSERT_TRUE(w->Toolbar11->TBCheckout->isEnabled());
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    WindowRuecknahme* back = WindowRuecknahme::current();
    ASSERT_NE(back, nullptr);
    back->PushRuecknahme_Action();
    controls::waitForAllJobs(5000);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from vorgang where artikel_id = 25 and vorgangart_id = 4")), 1);
    EXPECT_EQ(count(QStringLiteral("select status_id from artikel where artikel_id = 25")), 1);
}

// After a transaction the list reloads; the next command must act on the
// gauge just changed, not on the first row.
TEST_P(CommandsTest, TheChangedGaugeStaysSelectedAfterTheReload) {
    // The list as the "Ident-Nr." view loads it.
    App.selecttype = 1;
    App.findtype = 1;
    App.dwsearchfieldmode = 1;
    startMainListLoad();
    controls::waitForAllJobs(5000);
    ASSERT_GT(w->ListeListBox1->listCount(), 3);
    ASSERT_EQ(w->ListeListBox1->cell(0, gaugelist::Ident), QStringLiteral("A-100"));
    // Gives an empty string when no row is selected, so a lost selection shows up as a failed
    // comparison and not as a read of row -1.
    const auto selectedIdent = [&] {
        const int row = w->ListeListBox1->listIndex();
        return row < 0 ? QString() : w->ListeListBox1->cell(row, gaugelist::Ident);
    };

    // Lock C-306 from the menu.
    select("C-306");
    choose("PruefmittelSperrung");
    ASSERT_NE(DialogSperren::get(), nullptr);
    DialogSperren::get()->PushButton1->click();
    controls::waitForAllJobs(5000);
    ASSERT_EQ(count(QStringLiteral("select status_id from artikel where artikel_id = 26")), 2);
    // The list row, App.index and the ident on the edit page are kept separately, and all three
    // must name gauge 26 after the reload. Commands read App.index, so a mismatch would send the
    // next one to another gauge than the one on screen.
    EXPECT_EQ(selectedIdent(), QStringLiteral("C-306"));
    EXPECT_EQ(App.index, 26);
    EXPECT_EQ(w->EditierenEditField1->text(), QStringLiteral("C-306"));
    // The same command now unlocks that gauge.
    closeOthers();
    markLog();
    // The kind of dialog tells which gauge the command used: C-306 is now locked and leads to
    // DialogEntsperren, while A-100 in the first row is in use and would lead to DialogSperren.
    choose("PruefmittelSperrung");
    EXPECT_TRUE(opened(QStringLiteral("DialogEntsperren")));
    closeOthers();

    // Issue C-305 from the toolbar.
    select("C-305");
    w->Toolbar11_Action(w->Toolbar11->TBCheckout);
    WindowAusgabe* issue = WindowAusgabe::current();
    ASSERT_NE(issue, nullptr);
    issue->PopupMenuUser->setText(u("Müller"));
    issue->PushAusgabe_Action();
    controls::waitForAllJobs(5000);
    ASSERT_EQ(count(QStringLiteral("select status_id from artikel where artikel_id = 25")), 4);
    EXPECT_EQ(selectedIdent(), QStringLiteral("C-305"));
    EXPECT_EQ(App.index, 25);
    EXPECT_EQ(App.statuspm, 4);

    // A later plain load of the view starts at its first row again.
    startMainListLoad();
    controls::waitForAllJobs(5000);
    EXPECT_EQ(selectedIdent(), QStringLiteral("A-100"));
}

// ---- window-opening items --------------------------------------------------------------

TEST_P(CommandsTest, MenuItemsOpenTheirWindows) {
    // Gives the find items the search index they need, and the gauge in use enables the gauge
    // commands. Otherwise choose() would stop at a disabled item.
    App.metasearchtab = true;
    select("A-100");
    struct Case {
        const char* item;
        const char* window;
    };
    const Case cases[] = {
        {"info", "Infobox"},
        {"HelpHelp", "WindowHelp"},
        {"MenuHelpcheckforupdates", "UpdateDialog"},
        {"DateiDrucken", "Vorschau"},
        {"EditUndo", "UndoVorgang"},
        {"BearbeitenFinden", "Window2"},
        {"menuBearbeitenCFinden", "DialogCustomFind"},
        {"BearbeitenVoreinstellungen", "Preferences"},
        {"PruefmittelBearbeiten", "wizzard1"},
        {"PruefmittelKSTWechsel", "DialogKSTWechsel"},
        {"PruefmittelVerschrotten", "wizzardSchrott"},
        {"ExtrasVerwaltung", "WindowPref"},
        {"ExtrasVerwaltungX", "WindowPref1"},
        {"ExtrasKataloge", "WindowKataloge"},
        {"ExtrasListen", "Listenausgabe"},
        {"ExtrasArchiv", "Archiv"},
        {"ExtrasVorgangsLogbuch", "WindowLog"},
        {"ExtrasExtern", "DlgExtern"},
        {"ExtrasKalibrierscheine", "WindowKS"},
        {"ExtrasNachrichtSenden", "WindowEmail"},
    };
    // Server, user and port are all required before ExtrasNachrichtSenden is enabled, as in the
    // cases of MenuEnablingTest.
    App.pref_emailsmtpserver = QStringLiteral("smtp.example.com");
    App.pref_emailuser = QStringLiteral("me");
    App.pref_emailsmtpserverport = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        markLog();
        choose(c.item);
        EXPECT_TRUE(opened(QString::fromLatin1(c.window)));
        closeOthers();
    }
    // The gauge list's export asks where to save it; a cancel writes nothing.
    responder.shown.clear();
    choose("Menu_AblageExport");
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::SaveFile);
    // The proposed file name travels in the request's directory field, without a folder in front
    // of it.
    EXPECT_EQ(responder.shown[0].directory, QStringLiteral("list.xls"));
    // The login window, while no database is open.
    App.connected = -1;
    choose("MenuAblagelogin");
    EXPECT_TRUE(opened(QStringLiteral("Window3")));
    closeOthers();
    // The second about box only for the other program variant.
    App.connected = 0;
    // The variant decides between Infobox and Infobox1. The last check makes sure that the log
    // does not name the first box as well; "Infobox1 is not" does not contain the searched text,
    // because the digit stands in between.
    App.kestversion = true;
    markLog();
    choose("info");
    EXPECT_TRUE(opened(QStringLiteral("Infobox1")));
    EXPECT_FALSE(newLog().contains(QStringLiteral("Infobox is not")));
}

// Ablage > "Export in .xls": the shown list's columns 1 to 4, never the id,
// in UTF-8 lines ended by a carriage return; an older file is replaced whole.
TEST_P(CommandsTest, GaugeListExportWritesColumnsOneToFour) {
    select("A-100");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xls"));
    {
        // Leaves 20,000 bytes of 'x' in the target. If the export wrote over the start without
        // truncating the file, the old tail would remain and the search for 'x' would find it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, 'x'));
    }
    // The queued path answers the save dialog that the next line brings up, so it has to be queued
    // first.
    responder.queueAnswer(path);
    choose("Menu_AblageExport");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains('x'));
    // Each field is followed by a tab, the last one too, and each line by a carriage return, so
    // the file ends with both.
    EXPECT_TRUE(bytes.endsWith("\t\r"));
    // The final carriage return is cut off before the split, because it would give an empty
    // element at the end. What remains is the heading and one line per row, hence the list count
    // plus 1.
    const QList<QByteArray> lines = bytes.chopped(1).split('\r');
    ASSERT_EQ(lines.size(), w->ListeListBox1->listCount() + 1);
    // The literal is divided after the two bytes of "ü" on purpose: a hex escape takes all hex
    // digits that follow, and the "f" of the next word would be read as part of it.
    EXPECT_EQ(lines[0], QByteArray("Ident-Nr.\tPr\xC3\xBC"
                                   "fmitteltyp\tKostenstelle\tHersteller\t"));
    // Each row as the list holds it, from column 1 on: the id in column 0 stays out.
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r) {
        QString line;
        for (int c = 1; c <= 4; ++c)
            line += w->ListeListBox1->cell(r, c) + QLatin1Char('\t');
        EXPECT_EQ(lines[r + 1], line.toUtf8());
        EXPECT_FALSE(lines[r + 1].startsWith(w->ListeListBox1->cell(r, 0).toUtf8() + '\t'));
    }
    EXPECT_TRUE(lines[1].startsWith("A-100\t"));
    // Four tabs per line, heading included, mean four columns, since a tab follows each value.
    for (const QByteArray& line : lines)
        EXPECT_EQ(line.count('\t'), 4) << line.toStdString();
}

TEST_P(CommandsTest, TheBindingTableHoldsFiftyFourNames) {
    const QHash<QString, std::function<bool()>>& table = w->menuHandlers();
    // A handler added or removed changes this number, and the test has to be changed with it. The
    // ten names listed next have a handler but no menu item.
    EXPECT_EQ(table.size(), 54);
    const QStringList withoutItem = {"FileNew",
                                     "FileOpen",
                                     "DateiExport",
                                     "DateiImport",
                                     "ExtrasNeueTRVDBanlegen",
                                     "PruefmittelEntsperrung",
                                     "DebugMetaSearchData",
                                     "menugagemobilereset",
                                     "pmmobilepm",
                                     "pmmobilelist"};
    for (const QString& name : withoutItem) {
        EXPECT_TRUE(table.contains(name)) << name.toStdString();
        EXPECT_EQ(Menu::get()->item(name), nullptr) << name.toStdString();
    }
    // Goes the other way, from the menu to the table. Items without a handler are passed over;
    // FileQuit is one that works without any.
    for (const QString& name : Menu::get()->itemNames()) {
        if (!table.contains(name)) continue;
        EXPECT_NE(Menu::get()->item(name), nullptr);
    }
    // The five empty ones do nothing and, like every handler, answer false.
    markLog();
    for (const char* name : {"FileNew", "FileOpen", "DateiExport", "DateiImport", "ExtrasNeueTRVDBanlegen"})
        EXPECT_FALSE(table.value(QString::fromLatin1(name))());
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_FALSE(anythingOpened());
    select("A-100");
    // Opens the unlocking dialog even for A-100, which is in use: this handler does not choose by
    // status, as PruefmittelSperrung does.
    EXPECT_FALSE(table.value(QStringLiteral("PruefmittelEntsperrung"))());
    EXPECT_TRUE(opened(QStringLiteral("DialogEntsperren")));
    // Quitting runs no handler: it asks the window to close.
    EXPECT_EQ(item("FileQuit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(item("info")->menuRole(), QAction::AboutRole);
    EXPECT_EQ(item("BearbeitenVoreinstellungen")->menuRole(), QAction::PreferencesRole);
}

TEST_P(CommandsTest, PageSetupKeepsTheConfirmedLayout) {
    // Starts without a stored layout. No answer is queued for the first dialog, and the
    // responder's own answer confirms it, so the layout gets filled. The second dialog is rejected
    // and must leave the stored text exactly as it was.
    EXPECT_TRUE(App.settings.isEmpty());
    choose("DateiPapierformat");
    ASSERT_EQ(responder.shown.back().kind, controls::DialogKind::PageSetup);
    const QString confirmed = App.settings;
    EXPECT_FALSE(confirmed.isEmpty());
    EXPECT_TRUE(confirmed.contains(QStringLiteral("portrait")));
    responder.queueAnswer(int(QDialog::Rejected));
    choose("DateiPapierformat");
    EXPECT_EQ(App.settings, confirmed);
}

// ---- confirmed passes ---------------------------------------------------------------

struct Asked {
    QString title, text, explanation;
    QStringList buttons;
};

// Searches from the newest box backwards, since boxes pile up in the responder and another kind
// may have followed the question. On the way it checks what these questions share: the caution
// sign and button 1 as the cancel button. Without any question it returns empty fields, and the
// comparison of the text then fails.
Asked lastQuestion(const controls::RecordingResponder& r) {
    for (auto it = r.shown.rbegin(); it != r.shown.rend(); ++it)
        if (it->kind == controls::DialogKind::Question) {
            EXPECT_TRUE(it->caution);
            EXPECT_EQ(it->cancelButton, 1);
            return {it->title, it->text, it->explanation, it->buttons};
        }
    return {};
}

TEST_P(CommandsTest, ConfirmationsExplainAndNameTheirActionInBothLanguages) {
    // Shared by the rating and the metadata passes; the two texts about <mobil> are shared by the
    // commands for one gauge and for the list.
    const QString longDe =
        u("Dies kann, je nach Konfiguration und Prüfmittelzahl, längere Zeit in Anspruch nehmen.");
    const QString longEn =
        u("This could be take a few minutes depending on your configuration and number of gages.");
    const QString mobDe = u("Sie können alle bereits auf <mobil> gesetzte Prüfmittel zurücksetzen über "
                            "Menü>Prüfmittel>Alle mobilen Prüfmittel zurücksetzen.");
    const QString mobEn =
        u("You can reset all <mobile> gages by choosing Menu>Gages>Reset all mobile gages.");
    struct Case {
        const char* handler;
        int lang;
        Asked asked;
    };
    // The texts are compared in full, with their double and trailing blanks, so an editor that
    // tidies them up would break the test. An empty title is expected for some questions and is
    // part of the comparison.
    const Case cases[] = {
        {"menupruefmittelbewertungLinear",
         0,
         {u("Bewertung neu erstellen (Linear)"),
          u("Möchten Sie wirklich die Bewertung aller Prüfmittel neu erstellen?"),
          longDe,
          {u("Bewertung neu erstellen (Linear)"), "Abbrechen"}}},
        {"menupruefmittelbewertungprogressivx2",
         0,
         {u("Bewertung neu erstellen (Progessiv x2)"),
          u("Möchten Sie wirklich die Bewertung aller Prüfmittel neu erstellen?"),
          longDe,
          {u("Bewertung neu erstellen"), "Abbrechen"}}},
        {"menupruefmittelbewertungLinear",
         1,
         {"Recreate ratings (Linear)",
          "Do you want to recreate the ratings of all gages?",
          longEn,
          {"Recreate rating", "Cancel"}}},
        {"menupruefmittelbewertungprogressivx4",
         1,
         {"Recreate ratings (Progressive x4)",
          "Do you want to recreate the ratings of all gages?",
          longEn,
          {"Recreate ratings", "Cancel"}}},
        {"menupruefmittelcreatemetadata",
         0,
         {"Metadaten neu erstellen",
          u("Möchten Sie wirklich die Metadaten aller Prüfmittel neu erstellen?"),
          longDe,
          {"Metadaten neu erstellen", "Abbrechen"}}},
        {"menupruefmittelcreatemetadata",
         1,
         {"Recreate metadata",
          "Do you want to recreate the metadata of all gages?",
          longEn,
          {"Recreate metadata", "Cancel"}}},
        {"menupruefmittelresetratingchanges",
         0,
         {u("Bewertungsausnahmen zurücksetzen"),
          u("Möchten Sie wirklich die Bewertungsausnahmen zurücksetzen?"),
          u("Nach dem Zurücksetzen der Bewertungsausnahmen müssen Sie diese für jedes Prüfmittel  neu "
            "festlegen. "
            "Bitte starten Sie nach dem Zurücksetzen die Bewertung neu."),
          {u("Zurücksetzen"), "Abbrechen"}}},
        {"menupruefmittelresetratingchanges",
         1,
         {"Reset rating exceptions",
          "Do you want to reset the rating exceptions?",
          "After resetting the rating exceptions you need to set them again  for every specific gage. After "
          "resetting please start a new the rating.",
          {"Reset", "Cancel"}}},
        {"menugagemobilereset",
         0,
         {"Mobile Prüfmittel zurücksetzen",
          u("Möchten Sie wirklich den Status aller mobilen Prüfmittel zurücksetzen?"),
          u("Nach dem Zurücksetzen können die Änderungen aus Tarvelo Ranger nicht mehr abgeglichen werden."),
          {u("Zurücksetzen"), "Abbrechen"}}},
        {"menugagemobilereset",
         1,
         {"Reset mobile gages",
          "Do you want to reset the status of your mobile gages?",
          "This action resets your mobile gages to status <in use> and prevents you from synching any "
          "changes you "
          "made in Tarvelo Ranger. ",
          {"Reset", "Cancel"}}},
        {"pmmobilepm",
         0,
         {"",
          u("Möchten Sie wirklich das ausgewählte Prüfmittel auf <mobil> setzen?"),
          mobDe,
          {"Mobil setzen", "Abbrechen"}}},
        {"pmmobilepm",
         1,
         {"", "Do you want to set the selected items to <mobile>?", mobEn, {"Set mobile", "Cancel"}}},
        {"pmmobilelist",
         0,
         {"",
          u("Möchten Sie wirklich die angezeigte Liste auf <mobil> setzen?"),
          mobDe,
          {"Mobil setzen", "Abbrechen"}}},
        {"pmmobilelist",
         1,
         {"", "Do you want to set the listed items to <mobile>?", mobEn, {"Set mobile", "Cancel"}}},
        {"menu_pruefmittelKSListeaktualisieren",
         0,
         {"",
          u("Möchten Sie wirklich die Kalibrierscheinlisten in der Datenbank aktualisieren?"),
          u("Diese Funktion beseitigt event. Anzeigefehler in der Auflistung der aktuellen als auch der "
            "archivierten "
            "Kalibrierscheine."),
          {"Aktualisieren", "Abbrechen"}}},
        {"menu_pruefmittelKSListeaktualisieren",
         1,
         {"",
          "Do you want to update the certificate list in the database?",
          "This feature updates posible errors with viewing of the up-to-date and archived certificates.",
          {"Update", "Cancel"}}},
    };
    w->menupruefmittelbewertungLinear->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + std::to_string(c.lang));
        App.sprachversion = c.lang;
        App.ratingtype = 0;
        markLog();
        // The answer is the index of the button: 1 is the second one, which cancels. It has to be
        // queued before the handler runs, because the handler asks while it is being called.
        responder.queueAnswer(1); // cancel: nothing happens
        // Taken from the table and not from the menu, because menugagemobilereset, pmmobilepm and
        // pmmobilelist have no item that choose() could trigger.
        EXPECT_FALSE(w->menuHandlers().value(QString::fromLatin1(c.handler))());
        const Asked a = lastQuestion(responder);
        EXPECT_EQ(a.title, c.asked.title);
        EXPECT_EQ(a.text, c.asked.text);
        EXPECT_EQ(a.explanation, c.asked.explanation);
        EXPECT_EQ(a.buttons, c.asked.buttons);
        // After a cancel the mode, its mark, the rating job and the log must all be untouched,
        // even for the rating commands that would otherwise change each of the first three.
        EXPECT_EQ(App.ratingtype, 0);
        EXPECT_TRUE(w->menupruefmittelbewertungLinear->isChecked());
        EXPECT_FALSE(ClassStartRating::busy());
        EXPECT_EQ(newLog(), QString());
    }
}

TEST_P(CommandsTest, AConfirmedModeMovesTheMarkBeforeItsJob) {
    w->menupruefmittelbewertungLinear->setChecked(true);
    choose("menupruefmittelbewertungprogressivx2");
    // The mode, the marks and the running job are checked before any waiting, while the job is
    // still busy. This pins the order: 1, the progressive x2 mode, is in force before the rating
    // has finished.
    EXPECT_EQ(App.ratingtype, 1);
    EXPECT_FALSE(w->menupruefmittelbewertungLinear->isChecked());
    EXPECT_TRUE(w->menupruefmittelbewertungprogressivx2->isChecked());
    EXPECT_FALSE(w->menupruefmittelbewertungprogressivx4->isChecked());
    EXPECT_TRUE(ClassStartRating::busy());
    controls::waitForAllJobs(20000);
    // Row 5 of trv_version holds the mode as text. It is read after the jobs have ended.
    EXPECT_EQ(count(QStringLiteral("select count(*) from trv_version where id = 5 and benennung1 = '1'")), 1);
}

// Qt moves the mark of a checkable item before its handler runs; after a
// cancel every group still marks exactly the order or mode in force.
TEST_P(CommandsTest, EachMarkGroupShowsTheChoiceInForceAfterACancel) {
    // Names the checked items of a group in the order given. Comparing with a list of one name
    // therefore demands exactly one mark: two marks fail, and so does none.
    const auto marked = [&](std::initializer_list<const char*> names) {
        QStringList on;
        for (const char* n : names)
            if (item(n)->isChecked()) on << QString::fromLatin1(n);
        return on;
    };
    const std::initializer_list<const char*> sortItems = {"sortierennachidentnr", "sortierennachpmtyp",
                                                          "sortierennachsortbyhersteller", "sortbysortbykst",
                                                          "sortbysortbyrating"};
    const std::initializer_list<const char*> modeItems = {"menupruefmittelbewertungLinear",
                                                          "menupruefmittelbewertungprogressivx2",
                                                          "menupruefmittelbewertungprogressivx4"};
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        App.sprachversion = lang;
        // The type view asks before a column sort.
        App.findtype = 0;
        App.selecttype = 0;
        // Puts the mark back on the first order. The second round needs this, since the first one
        // ended with the sort by rating.
        w->checkSortItem(0);
        responder.queueAnswer(1);
        choose("sortbysortbyrating");
        EXPECT_EQ(marked(sortItems), QStringList{"sortierennachidentnr"});
        EXPECT_EQ(App.sortby, 0);
        // Confirmed, then the checked item chosen again and cancelled.
        responder.queueAnswer(0);
        choose("sortbysortbyrating");
        EXPECT_EQ(marked(sortItems), QStringList{"sortbysortbyrating"});
        // Choosing the item that is already checked is the delicate case: Qt may take its mark
        // away before the handler runs, so after a cancel the mark has to be set again and not
        // merely left alone.
        responder.queueAnswer(1);
        choose("sortbysortbyrating");
        EXPECT_EQ(marked(sortItems), QStringList{"sortbysortbyrating"});
        // The order is the position in sortItems, counted from 0: sortbysortbyrating stands fifth
        // and gives 4.
        EXPECT_EQ(App.sortby, 4);
        responder.queueAnswer(1);
        choose("sortierennachpmtyp");
        EXPECT_EQ(marked(sortItems), QStringList{"sortbysortbyrating"});

        // The rating modes, cancelled on another item and on the checked one.
        // As the login leaves them for the stored linear mode.
        App.ratingtype = 0;
        // Compared through std::string, because two equal literals need not have the same address
        // and comparing the pointers alone could fail.
        for (const char* n : modeItems)
            item(n)->setChecked(n == std::string("menupruefmittelbewertungLinear"));
        responder.queueAnswer(1);
        choose("menupruefmittelbewertungprogressivx2");
        EXPECT_EQ(marked(modeItems), QStringList{"menupruefmittelbewertungLinear"});
        responder.queueAnswer(1);
        choose("menupruefmittelbewertungLinear");
        EXPECT_EQ(marked(modeItems), QStringList{"menupruefmittelbewertungLinear"});
        EXPECT_EQ(App.ratingtype, 0);
    }
    // A second start while the rating runs is refused and keeps the running mode's mark.
    choose("menupruefmittelbewertungprogressivx2");
    ASSERT_TRUE(ClassStartRating::busy());
    responder.shown.clear();
    choose("menupruefmittelbewertungprogressivx4");
    // The question comes first and is confirmed, then the refusal follows as the second box. By
    // then Qt has moved the mark to the x4 item, and the handler has to return it to x2, the mode
    // that is running.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].text, QStringLiteral("The rating is already running."));
    EXPECT_EQ(marked(modeItems), QStringList{"menupruefmittelbewertungprogressivx2"});
    EXPECT_EQ(App.ratingtype, 1);
    // Lets the running job finish before the fixture is torn down.
    controls::waitForAllJobs(20000);
}

TEST_P(CommandsTest, ResetOfTheRatingExceptionsTouchesEveryRow) {
    fixtures::addGaugeHistory(*conn);
    // Sets all rows to 0 first, so that each 1 counted later comes from the reset. The history
    // must have rows, as the last comparison would otherwise be 0 against 0 and prove nothing.
    exec(QStringLiteral("update vorgangpos set rating_yn = 0"));
    const int rows = count(QStringLiteral("select count(*) from vorgangpos"));
    ASSERT_GT(rows, 0);
    // The first call is cancelled and must change no row. The second has no queued answer, is
    // confirmed, and must change as many rows as there are.
    responder.queueAnswer(1);
    choose("menupruefmittelresetratingchanges");
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangpos where rating_yn = 1")), 0);
    choose("menupruefmittelresetratingchanges");
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangpos where rating_yn = 1")), rows);
}

TEST_P(CommandsTest, CertificateListRefusesWhileTheScanRuns) {
    // Set by hand to look like a running scan, without one being started. The command must then
    // answer with a plain message and no question.
    App.bgjrunning = true;
    markLog();
    choose("menu_pruefmittelKSListeaktualisieren");
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Message);
    EXPECT_EQ(responder.shown[0].text, u("Diese Funktion wird momentan im Hintergrund ausgeführt."));
    EXPECT_EQ(App.titlestop, QStringLiteral("Aktualisieren..."));
    App.sprachversion = 1;
    choose("menu_pruefmittelKSListeaktualisieren");
    EXPECT_EQ(responder.shown.back().text,
              QStringLiteral("This function is currently running in the background."));
    EXPECT_EQ(App.titlestop, QStringLiteral("Update..."));
    controls::waitForAllJobs(5000);
    // The name of the scan must not appear in the log after either of the two refused calls.
    EXPECT_FALSE(newLog().contains(QStringLiteral("ClassLoadKSFiles")));
    // Not running: it asks, and the action button starts the scan, which
    // (no certificate folder set) empties the list.
    App.bgjrunning = false;
    App.pref_kspath.clear();
    // A row from an earlier scan. With no certificate folder set the new scan finds nothing, so
    // this row has to be gone afterwards, which shows that the scan really ran.
    exec(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (1, 'alt.pdf', 1)"));
    responder.shown.clear();
    choose("menu_pruefmittelKSListeaktualisieren");
    EXPECT_EQ(responder.shown.back().kind, controls::DialogKind::Question);
    controls::waitForAllJobs(5000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temp_kslist")), 0);
    // The scan must lower its own flag and hide the wheel when it ends; a flag left standing would
    // make each later call answer with the refusal tested above.
    EXPECT_FALSE(App.bgjrunning);
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
}

// What is pasted into the search field is what is searched for, whole, also
// past a line edit's usual 32,767 characters.
TEST(SearchField, APastedTextStaysWhole) {
    DWSearchField field;
    field.show();
    // 13 characters 3000 times give 39,000, more than the 32,767 at which a line edit cuts its
    // text by default. The paste goes through the clipboard and Ctrl+V, since setting the text
    // directly would leave that way untested.
    const QString pasted = QStringLiteral("Messschieber ").repeated(3000); // 39,000 characters
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), pasted);
}

// Runs the parameterised tests once per database backend; GetParam() tells a test which one it
// has. Google Test brings tests and their parameters together when it registers them at start, so
// the TEST_P that follows further down takes part too.
TARVELO_ON_ALL_BACKENDS(CommandsTest);

} // namespace

// ---- why a button is grey ------------------------------------------------------------

// The pointer resting on a greyed button: its tip says what must be done
// first, under its own; an enabled one keeps its own tip alone.
TEST_P(CommandsTest, AGreyedButtonsTipSaysWhy) {
    w->show();
    // A toolbar entry is an action, while a tip is shown by a widget, so the button that stands
    // for the action has to be looked up.
    const auto bar = [this](controls::ToolItem* i) { return w->Toolbar11->widgetForAction(i); };
    struct Case {
        int language;
        const char* gauge; // selected first; none: no gauge chosen
        QWidget* control;
        const char* tip;
    };
    // The expected text is the control's own tip, a line break and the reason; a button without a
    // tip of its own shows the reason alone. The toolbar's captions stay German in the English
    // cases and just the reason changes its language. A-100 with TBLock is the enabled button,
    // where no reason may appear.
    const Case cases[] = {
        {0, nullptr, w->PushButtonDuplicate, "Bitte wählen Sie zuerst ein Prüfmittel in der Liste aus."},
        {0, nullptr, bar(w->Toolbar11->TBLock),
         "Sperrung/Entsperrung\nBitte wählen Sie zuerst ein Prüfmittel in der Liste aus."},
        {0, nullptr, w->PushButtonAdd,
         "Bitte wählen Sie zuerst ein Prüfmittel in der Liste aus, oder legen Sie mit „Neu“ eines an."},
        {0, "A-101", bar(w->Toolbar11->TBChange),
         "Kostenstellenwechsel\nNur für ein Prüfmittel im Status „Im Gebrauch“."},
        {0, "A-101", bar(w->Toolbar11->TBExtern),
         "Externe prüfen/reparieren\nNur für ein Prüfmittel im Status „Im Gebrauch“ oder „Extern“."},
        {0, "B-201", bar(w->Toolbar11->TBLock),
         "Sperrung/Entsperrung\nNur für ein Prüfmittel im Status „Im Gebrauch“ oder „Gesperrt“."},
        {0, "B-201", bar(w->Toolbar11->TBAuslagern),
         "Prüfmittel auslagern\nNur für ein Prüfmittel im Status „Im Gebrauch“ oder „Ausgelagert“."},
        {0, "A-101", w->PushButton5, "Dieses Prüfmittel hat noch keine Prüfung mit Ergebnissen."},
        {0, "A-100", bar(w->Toolbar11->TBLock), "Sperrung/Entsperrung"},
        {1, nullptr, w->PushButtonDelete, "Please choose a gage in the list first."},
        {1, "A-101", bar(w->Toolbar11->TBChange),
         "Kostenstellenwechsel\nOnly for a gage in the state “In use”."},
        {1, "B-201", bar(w->Toolbar11->TBAuslagern),
         "Prüfmittel auslagern\nOnly for a gage in the state “In use” or “Stored away”."},
        {1, "A-101", w->PushButton5, "This gage has no check with results yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gauge ? c.gauge : "none") + " " + c.control->objectName().toStdString());
        App.sprachversion = c.language;
        // Clears the selection of the case before, which is also the state wanted when no gauge is
        // named.
        w->ListeListBox1->setListIndex(-1);
        if (c.gauge) select(QString::fromLatin1(c.gauge));
        // The buttons can depend on data that jobs load for the selected gauge, such as whether it
        // has a check with results, so the tip is read after those have ended.
        ASSERT_TRUE(controls::waitForAllJobs(5000));
        EXPECT_EQ(tipOf(c.control), QString::fromUtf8(c.tip));
    }
    QToolTip::hideText();
    App.sprachversion = 0;
}
