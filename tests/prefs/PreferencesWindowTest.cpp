/*
 * Drives the preferences window as a user does and checks what it shows, what it changes in App
 * and what reaches the file. Preferences::get opens the window from the values in App or returns
 * the one already open, so a test that wants fresh contents must close it first. List colours and
 * some options act on App at once; the other settings are taken when PushButton1 saves, and
 * PushButton2 cancels. A save that fails leaves window and App as they were. Dialogs are gathered
 * in responder.shown, and a test that needs issue points first opens a small database.
 */
#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "core/Schema.h"
#include "core/ToolkitLanguage.h"

#include "../controls/Screenshots.h"
#include "controls/Layout.h"
#include "prefs/PreferencesIO.h"
#include "prefs/PreferencesWindow.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QUrl>

using prefstest::PrefsTest;

namespace {

class PreferencesWindow : public PrefsTest {
  protected:
    // The base set-up runs first, then the state "no database" is put in place; openDatabase
    // changes it to 0 for the tests that need one.
    void SetUp() override {
        PrefsTest::SetUp();
        App.connected = -1;
    }
    // The window goes first, while App and its database still exist, then the database, and the
    // shared fixture last.
    void TearDown() override {
        closeWindow();
        App.db.reset();
        PrefsTest::TearDown();
    }

    // A single-user database with the given cost centres (id, name, status).
    void openDatabase(const std::vector<std::tuple<int, QString, int>>& centres = {}) {
        // A fresh folder for each call, so the tables are created in an empty file.
        const QString file = testenv::freshDir("prefswin") + "/t.rsd";
        std::shared_ptr<trvdb::Connection> c = testenv::sqliteAt(file, true);
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::Sqlite, &error)) << error.toStdString();
        {
            // The block ends the guard's life before the connection is handed to App. The rows
            // count only once commit has succeeded.
            trvdb::TransactionGuard g(*c);
            for (const auto& [id, name, status] : centres)
                ASSERT_TRUE(g.execute(
                    "insert into kostenstelle (kostenstelle_id, benennung1, status_id) values (?, ?, ?)",
                    {id, name, status}));
            ASSERT_TRUE(g.commit());
        }
        // All three fields belong together: the connection, back end 0 for single user, and 0
        // instead of -1 for "connected".
        App.db = c;
        App.netdb = 0;
        App.connected = 0;
    }

    // Closing leaves the object to a deferred delete, and no event loop runs between the steps of
    // a test. Sending those events by hand makes sure the next get builds a new window. Does
    // nothing harmful when no window is open.
    static void closeWindow() {
        if (Preferences* w = Preferences::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives the whole list, so that one comparison covers number, order and text of the rows.
    static QStringList rows(const controls::PopupMenu* p) {
        QStringList out;
        for (int i = 0; i < p->listCount(); ++i)
            out << p->list(i);
        return out;
    }
    // A widget's own position is relative to its parent, for instance a tab page. Mapped to the
    // window, the places can be compared across pages.
    static QPoint windowPos(const QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); }
};

TEST_F(PreferencesWindow, OpensAsLaidOut) {
    // Back end 1 has no host or port of its own, so both fields must be disabled and show their
    // defaults.
    App.netdb = 1;
    Preferences* w = Preferences::get();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Voreinstellungen");
    EXPECT_EQ(w->size(), QSize(440, 357));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->TabPanel1->pageCount(), 4);
    EXPECT_EQ(w->TabPanel1->value(), 0);
    EXPECT_EQ(w->TabPanel1->caption(2), "Verbindungen");
    EXPECT_EQ(rows(w->PopupMenu4), (QStringList{"EUR", "GBR", "USD", "CAD"}));
    EXPECT_EQ(rows(w->PopupMenu6), (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(rows(w->PopupMenu3), (QStringList{"Heute", "diesen Monat"}));
    EXPECT_EQ(rows(w->PopupMenu2), (QStringList{"Prüfmitteldetails", "Wizard"}));
    EXPECT_FALSE(w->EditField1->isEnabled());
    EXPECT_EQ(w->EditField1->text(), "0");
    EXPECT_FALSE(w->EditField6->isEnabled());
    EXPECT_FALSE(w->EditField7->isEnabled());
    EXPECT_EQ(w->EditField6->text(), "localhost");
    EXPECT_EQ(w->EditField7->text(), "3306");
    EXPECT_FALSE(w->PopupMenu4->isEnabled());
    // Asks for isHidden because isVisible is also false for a control whose tab page is not in
    // front, which would prove nothing.
    EXPECT_TRUE(w->StaticText11->isHidden());
    EXPECT_EQ(w->EditField4->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->EditField12->echoMode(), QLineEdit::Password);
    // The default button is the cancelling one, so the Return key discards and does not save.
    EXPECT_TRUE(w->PushButton2->isDefault());
    EXPECT_FALSE(w->PushButton1->isDefault());
    EXPECT_EQ(w->StaticText5->text(), "Hinweis:\nÄnderungen werden erst nach Programmneustart wirksam.");
    // Places are window coordinates, also on the tab pages.
    EXPECT_EQ(windowPos(w->PushButton1), QPoint(346, 317));
    EXPECT_EQ(windowPos(w->TabPanel1), QPoint(9, 14));
    EXPECT_EQ(windowPos(w->EditField9), QPoint(125, 193));
    EXPECT_EQ(w->EditField9->size(), QSize(278, 65));
    // Brings the page of the back-end popup to the front before its place is asked for.
    w->TabPanel1->setValue(2);
    EXPECT_EQ(windowPos(w->PopupMenu1), QPoint(124, 72));
}

// The restart hint stands under the page whose settings wait for the next
// start, and only there; the issue point, which waits too, says so where it
// is chosen, in either language.
TEST_F(PreferencesWindow, TheRestartHintStandsWhereItIsTrue) {
    const struct {
        int language;
        const char* issuePointTip;
    } languages[] = {{0, "Wirksam ab dem nächsten Programmstart."},
                     {1, "Takes effect from the next start of the program."}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        App.sprachversion = l.language;
        Preferences* w = Preferences::get();
        ASSERT_TRUE(w->isVisible());
        // Gathers the captions of the pages on which the hint can be seen. Comparing the list with
        // a single caption fails both when the hint is missing and when it shows on a second page.
        QStringList hintOn;
        for (int page = 0; page < w->TabPanel1->pageCount(); ++page) {
            // A real click on the tab, so the change of page runs through the control as it does
            // for a user.
            QTest::mouseClick(w->TabPanel1->tabBar(), Qt::LeftButton, {},
                              w->TabPanel1->tabBar()->tabRect(page).center());
            ASSERT_EQ(w->TabPanel1->value(), page);
            if (w->StaticText5->isVisible()) hintOn << w->TabPanel1->caption(page);
        }
        EXPECT_EQ(hintOn, QStringList{l.language == 0 ? "Verbindungen" : "Connections"});
        EXPECT_EQ(w->popupmenuKST->toolTip(), QString::fromUtf8(l.issuePointTip));
        EXPECT_EQ(w->StaticText14->toolTip(), QString::fromUtf8(l.issuePointTip));
        // An open window would be returned again by the next get and keep the language it was
        // built with.
        closeWindow();
    }
}

// A port of five digits shows whole in both port fields, and the fields keep
// their left edge and end before the page does.
TEST_F(PreferencesWindow, PortFieldsShowFiveDigits) {
    Preferences* w = Preferences::get();
    // The port of the mail server and that of the database server, on two different pages.
    for (controls::EditField* port : {w->EditField10, w->EditField7}) {
        SCOPED_TRACE(port->objectName().toStdString());
        port->setText("65535");
        // Compares the room for text inside the field with the width of the digits in the field's
        // own font, so the check holds for other fonts too.
        EXPECT_GE(controls::shownTextWidth(port), port->fontMetrics().horizontalAdvance("65535"));
        EXPECT_LE(port->geometry().right(), port->parentWidget()->width());
    }
    // EditField8 above it is the reference for the left edge; a wider port field must grow to the
    // right.
    EXPECT_EQ(windowPos(w->EditField10).x() - windowPos(w->EditField8).x(), 0);
    w->TabPanel1->setValue(3);
    ctltest::saveShot(w->grab(), "preferences-email.png");
    w->TabPanel1->setValue(2);
    ctltest::saveShot(w->grab(), "preferences-connections.png");
}

TEST_F(PreferencesWindow, EscapeKeepsItOpenAndReturnCancels) {
    // With the colour switch on, a click on a swatch changes App at once. This gives the cancel
    // below something to take back.
    App.pref_listboxcolor = true;
    App.pref_listboxcvalue = 1;
    Preferences* w = Preferences::get();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(Preferences::instance(), w);
    w->Rectangle2_MouseDown(1, 1);
    EXPECT_EQ(App.pref_listboxcvalue, 2);
    // Return presses the default button, which cancels: the value goes from 2 back to 1, the
    // window closes and no file is written.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(Preferences::instance(), nullptr);
    EXPECT_EQ(App.pref_listboxcvalue, 1);
    EXPECT_FALSE(QFile::exists(prefsFile()));
}

// The stored back end and what the window must make of it: the popup's row, which groups of
// controls are enabled or shown, and the texts for name and host.
struct KindCase {
    int netdb;
    const char* popup;
    bool nameFields, hostFields, hint, loginBoxes;
    const char *name, *host;
};

TEST_F(PreferencesWindow, ShowsTheBackEnd) {
    // The stored texts are the same for each row, but they are shown only where the back end uses
    // them. Back end 0 shows its fixed file name and not "mydsn", 1 shows the name but the default
    // host, 2 shows both.
    const KindCase cases[] = {
        {0, "Einzelplatz", false, false, false, false, "tarvelo30.rdb", "localhost"},
        {1, "ODBC", true, false, false, true, "mydsn", "localhost"},
        {2, "MySQL", true, true, true, true, "mydsn", "db.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.netdb);
        App.netdb = c.netdb;
        App.pref_databasename = "mydsn";
        App.pref_databaseuser = "anna";
        App.pref_databasepasswd = "pw";
        App.pref_hostip = "db.example";
        App.pref_portnumber = "3307";
        Preferences* w = Preferences::get();
        EXPECT_EQ(w->PopupMenu1->text(), c.popup);
        EXPECT_EQ(w->EditField2->isEnabled(), c.nameFields);
        EXPECT_EQ(w->EditField4->isEnabled(), c.nameFields);
        EXPECT_EQ(w->EditField6->isEnabled(), c.hostFields);
        EXPECT_EQ(w->EditField7->isEnabled(), c.hostFields);
        EXPECT_EQ(!w->StaticText11->isHidden(), c.hint);
        EXPECT_EQ(w->CheckBox1->isEnabled(), c.loginBoxes);
        EXPECT_EQ(w->CheckBox2->isEnabled(), c.loginBoxes);
        EXPECT_FALSE(w->EditField9->typingEnabled());
        EXPECT_EQ(w->EditField2->text(), c.name);
        EXPECT_EQ(w->EditField6->text(), c.host);
        // The user follows the name fields: hidden from view for single user although App has one.
        EXPECT_EQ(w->EditField3->text(), c.nameFields ? "anna" : "");
        closeWindow();
    }
}

TEST_F(PreferencesWindow, ShowsTheSettings) {
    App.pref_num1 = 3;
    App.pref_Archive = true;
    App.pref_ArchiveYears = 12;
    App.pref_waehrung = "GBR";
    // Unlocks the currency popup; without it the popup is disabled.
    App.prefcreated = true;
    App.pref_kspath = "/srv/KS/";
    App.pref_listboxcolor = true;
    App.pref_listboxcvalue = 4;
    App.pref_viewinuseoption = true;
    App.pref_optionduecolored = true;
    App.pref_listdblclick = 1;
    App.showloginwindow = 2; // neither 0 nor 1: the box keeps its state
    App.showusername = 1;
    App.netdb = 1;
    // The placeholder NA is shown as an empty field, so a user never sees or edits it. The port 0
    // below is shown as 25.
    App.pref_emailsmtpserver = "NA";
    App.pref_emailuser = "anna";
    App.pref_emailpasswd = "NA";
    App.pref_emailsmtpserverport = 0;
    App.sprachversion = 1;
    // A copy of the whole object, taken before the window opens, to compare with afterwards.
    const Application before = App;

    Preferences* w = Preferences::get();
    EXPECT_EQ(w->PopupMenu6->listIndex(), 3);
    EXPECT_TRUE(w->CheckBoxHistorie->value());
    EXPECT_TRUE(w->EditField1->isEnabled());
    EXPECT_EQ(w->EditField1->text(), "12");
    EXPECT_EQ(w->PopupMenu4->text(), "GBR");
    EXPECT_TRUE(w->PopupMenu4->isEnabled());
    EXPECT_EQ(w->EditField9->text(), "/srv/KS/");
    EXPECT_TRUE(w->CheckBoxColor->value());
    EXPECT_EQ(w->Rectangle4->borderWidth(), 3);
    EXPECT_EQ(w->Rectangle1->borderWidth(), 1);
    EXPECT_TRUE(w->CheckBoxOptionLocked->value());
    EXPECT_FALSE(w->CheckBoxOption2->value());
    EXPECT_TRUE(w->CheckBoxOption21->value());
    EXPECT_EQ(w->PopupMenu2->listIndex(), 1);
    EXPECT_FALSE(w->CheckBox1->value());
    EXPECT_TRUE(w->CheckBox2->value());
    EXPECT_EQ(w->EditField8->text(), "");
    EXPECT_EQ(w->EditField11->text(), "anna");
    EXPECT_EQ(w->EditField12->text(), "");
    EXPECT_EQ(w->EditField10->text(), "25");
    EXPECT_EQ(w->TabPanel1->caption(1), "Display Options");
    EXPECT_EQ(w->StaticText20->text(), "e.g. smtp.intern");
    // No database: the issue point cannot be chosen.
    EXPECT_FALSE(w->popupmenuKST->isEnabled());
    EXPECT_EQ(w->popupmenuKST->listCount(), 0);
    EXPECT_TRUE(responder.shown.empty());
    // Opening changes nothing in the application object.
    EXPECT_EQ(App.showloginwindow, before.showloginwindow);
    EXPECT_EQ(App.showusername, before.showusername);
    EXPECT_EQ(App.pref_listboxcolor, before.pref_listboxcolor);
    EXPECT_EQ(App.pref_viewinuseoption, before.pref_viewinuseoption);
    EXPECT_EQ(App.pmapref, before.pmapref);
}

TEST_F(PreferencesWindow, OddStoredValuesMarkNothing) {
    // The swatches stand for 1 to 5; 0 and 6 lie just outside. A border of 3 marks a swatch, 1
    // leaves it unmarked.
    for (const int theme : {0, 6}) {
        App.pref_listboxcvalue = theme;
        App.pref_Archive = false;
        // A period left over from an earlier use: with the archive off the field shows 0, not 9.
        App.pref_ArchiveYears = 9;
        Preferences* w = Preferences::get();
        for (const auto* s : {w->Rectangle1, w->Rectangle2, w->Rectangle3, w->Rectangle4, w->Rectangle5})
            EXPECT_EQ(s->borderWidth(), 1);
        EXPECT_FALSE(w->EditField1->isEnabled());
        EXPECT_EQ(w->EditField1->text(), "0");
        closeWindow();
    }
}

TEST_F(PreferencesWindow, IssuePointPopup) {
    // The rows go in out of order and with one of another status. Status 3 makes a cost centre an
    // issue point, so "Lager" is left out, and the others are listed by name, not by number.
    openDatabase({{7, "Werkstatt", 3}, {5, "Ausgabe Halle 2", 3}, {8, "Lager", 1}});
    App.pmapref = 7;
    Preferences* w = Preferences::get();
    EXPECT_TRUE(w->popupmenuKST->isEnabled());
    EXPECT_EQ(rows(w->popupmenuKST), (QStringList{"PMA", "Ausgabe Halle 2", "Werkstatt"}));
    // The fixed first row has no tag, which sets it apart from the rows that carry the number of a
    // cost centre.
    EXPECT_FALSE(w->popupmenuKST->rowTag(0).isValid());
    EXPECT_EQ(w->popupmenuKST->rowTag(1), QVariant(5.0));
    EXPECT_EQ(w->popupmenuKST->text(), "Werkstatt");
    closeWindow();

    // A stored issue point that is no issue point: the fixed row, and 1 in force.
    App.pmapref = 8;
    App.sprachversion = 1;
    App.due = 1;
    w = Preferences::get();
    EXPECT_EQ(w->popupmenuKST->text(), "GR");
    EXPECT_EQ(App.pmapref, 1);
    EXPECT_EQ(w->PopupMenu3->listIndex(), 1);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(PreferencesWindow, MissingCostCentreTableIsReported) {
    openDatabase();
    // The table is dropped after the database was set up properly, so the query for the popup
    // fails while the rest still works.
    ASSERT_TRUE(trvdb::executeAlone(*App.db, "drop table kostenstelle"));
    // The folder the rows name, as the window takes them when it opens.
    ASSERT_TRUE(trvdb::executeAlone(*App.db, "delete from trv_prefs where pref_id = 4"));
    ASSERT_TRUE(trvdb::executeAlone(*App.db, "insert into trv_prefs (pref_id, wert) values (4, '/x/')"));
    App.pref_kspath = "/x/";
    Preferences* w = Preferences::get();
    // Two dialogs in a fixed order, the first naming the loading of the popup and the second the
    // window. The window opens all the same, with the fixed row alone.
    EXPECT_EQ(shownTexts(),
              (QStringList{"Keine Daten gefunden:LoadKSTPopupPref", "Keine Daten gefunden:Preferences"}));
    EXPECT_EQ(rows(w->popupmenuKST), QStringList{"PMA"});
    EXPECT_EQ(w->EditField9->text(), "/x/");
}

TEST_F(PreferencesWindow, TheAccessorKeepsTheOpenWindow) {
    Preferences* w = Preferences::get();
    // Typed but not saved: the second get must not fill the controls from App again.
    w->EditField8->setText("typed");
    EXPECT_EQ(Preferences::get(), w);
    EXPECT_EQ(w->EditField8->text(), "typed");
    // Once the window is closed the typed text is gone, and the next one shows what App holds.
    closeWindow();
    App.pref_emailsmtpserver = "smtp.new";
    w = Preferences::get();
    EXPECT_EQ(w->EditField8->text(), "smtp.new");
}

// The popup's rows are in another order than the numbers of the back ends: row 0 is ODBC (1), row
// 1 is MySQL (2) and row 2 is single user (0).
TEST_F(PreferencesWindow, BackEndChoiceSetsTheFields) {
    App.netdb = 1;
    Preferences* w = Preferences::get();
    w->EditField2->setText("typed");
    w->PopupMenu1->setListIndex(1);
    EXPECT_TRUE(w->EditField6->isEnabled());
    EXPECT_EQ(w->EditField6->text(), "localhost");
    EXPECT_FALSE(w->StaticText11->isHidden());
    // A change of back end replaces a typed name by the default of the new one.
    EXPECT_EQ(w->EditField2->text(), "trvdb30");
    w->EditField2->setText("typed");
    w->PopupMenu1->setListIndex(0);
    EXPECT_FALSE(w->EditField6->isEnabled());
    EXPECT_TRUE(w->StaticText11->isHidden());
    EXPECT_EQ(w->EditField2->text(), "trvdb30");
    // User and login box are just disabled by the change to single user. Their contents stay,
    // unlike the database name, which is replaced.
    w->CheckBox1->setValue(true);
    w->EditField3->setText("anna");
    w->PopupMenu1->setListIndex(2);
    EXPECT_EQ(w->EditField2->text(), "tarvelo30.rdb");
    EXPECT_FALSE(w->EditField3->isEnabled());
    EXPECT_EQ(w->EditField3->text(), "anna");
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    EXPECT_TRUE(w->CheckBox1->value());
    EXPECT_FALSE(w->EditField9->typingEnabled());
}

TEST_F(PreferencesWindow, SwatchesAndColourBox) {
    App.pref_listboxcolor = false;
    App.pref_listboxcvalue = 1;
    // Brings the three colour parts in line with value 1, so the cancel further down has a defined
    // state to return to.
    App.setListColour(1);
    Preferences* w = Preferences::get();
    // With the colour switch off a swatch can be marked, but App keeps its value. Marking 4 here
    // therefore leaves pref_listboxcvalue at 1.
    EXPECT_FALSE(w->Rectangle4_MouseDown(3, 3));
    EXPECT_EQ(w->Rectangle4->borderWidth(), 3);
    EXPECT_EQ(w->Rectangle1->borderWidth(), 1);
    EXPECT_EQ(App.pref_listboxcvalue, 1);
    // The switch itself acts on App at once, as the login and locked boxes below do.
    w->CheckBoxColor->setValue(true);
    EXPECT_TRUE(App.pref_listboxcolor);
    EXPECT_EQ(App.pref_listboxcvalue, 1);             // switching on adopts nothing
    QTest::mouseClick(w->Rectangle2, Qt::LeftButton); // a real press, through the control
    EXPECT_EQ(App.pref_listboxcvalue, 2);
    // Choosing a swatch sets the colour parts along with the number.
    EXPECT_EQ(std::tuple(App.rgb_r, App.rgb_g, App.rgb_b), std::tuple(170, 170, 170));
    EXPECT_EQ(w->Rectangle4->borderWidth(), 1);

    // "Abbrechen" puts the colours back; the login and locked options stay.
    w->CheckBox2->setValue(true);
    w->CheckBoxOptionLocked->setValue(true);
    // Calls the handler directly. It must restore switch, number and colour parts together, since
    // the lists would otherwise draw in a colour that does not fit the number.
    w->PushButton2_Action();
    EXPECT_FALSE(App.pref_listboxcolor);
    EXPECT_EQ(App.pref_listboxcvalue, 1);
    EXPECT_EQ(std::tuple(App.rgb_r, App.rgb_g, App.rgb_b), std::tuple(210, 225, 210));
    EXPECT_EQ(App.showusername, 1);
    EXPECT_TRUE(App.pref_viewinuseoption);
    EXPECT_EQ(Preferences::instance(), nullptr);
}

TEST_F(PreferencesWindow, HistoryBoxEnablesThePeriod) {
    Preferences* w = Preferences::get();
    w->CheckBoxHistorie->setValue(true);
    w->EditField1->setText("4");
    w->CheckBoxHistorie->setValue(false);
    EXPECT_FALSE(w->EditField1->isEnabled());
    w->CheckBoxHistorie->setValue(true);
    EXPECT_TRUE(w->EditField1->isEnabled());
    // Switching off disables the field but does not empty it, so switching on again by mistake or
    // on purpose loses nothing.
    EXPECT_EQ(w->EditField1->text(), "4");
}

TEST_F(PreferencesWindow, SaveTakesTheControls) {
    openDatabase({{4, "Werkstatt", 3}});
    App.netdb = 0;
    // Values the window must not overwrite: with single user chosen, the fields for user and
    // password do not apply.
    App.pref_databaseuser = "running-user";
    App.pref_databasepasswd = "running-pw";
    Preferences* w = Preferences::get();
    w->PopupMenu6->setListIndex(2);
    w->CheckBoxHistorie->setValue(true);
    // The window rounds, giving 3. The file reader cuts instead, where "12.9" gives 12, so the
    // number has to be whole before it is saved.
    w->EditField1->setText("2.7");
    w->CheckBox1->setValue(true);
    w->PopupMenu2->setListIndex(1);
    w->CheckBoxOption2->setValue(true);
    w->CheckBoxOption21->setValue(true);
    w->EditField9->setText("/srv/zertifikate/");
    w->EditField8->setText("smtp.example.org");
    w->EditField10->setText("587");
    w->EditField11->setText("");
    w->EditField12->setText("mail-pw");
    w->PopupMenu3->setListIndex(1);
    // Choosing by text selects the row; what is saved is the row's tag, here 4.
    w->popupmenuKST->setText("Werkstatt");
    w->PushButton1_Action();

    EXPECT_EQ(Preferences::instance(), nullptr);
    EXPECT_EQ(App.pref_num1, 2);
    EXPECT_TRUE(App.pref_Archive);
    EXPECT_EQ(App.pref_ArchiveYears, 3);
    EXPECT_EQ(App.showloginwindow, 1);
    EXPECT_EQ(App.pref_listdblclick, 1);
    EXPECT_TRUE(App.pref_optionverschrottet);
    EXPECT_TRUE(App.pref_optionduecolored);
    EXPECT_EQ(App.pref_kspath, "/srv/zertifikate/");
    EXPECT_EQ(App.pref_emailsmtpserver, "smtp.example.org");
    EXPECT_EQ(App.pref_emailsmtpserverport, 587);
    // App keeps the empty text; the placeholder NA appears in the file alone, as checked below.
    EXPECT_EQ(App.pref_emailuser, "");
    EXPECT_EQ(App.pref_emailpasswd, "mail-pw");
    EXPECT_EQ(App.due, 1);
    // Goes to the field for the next start, not to pmapref.
    EXPECT_EQ(App.pref_pma, 4);
    EXPECT_EQ(App.pref_netdbneu, 0);
    // The single-user row keeps the running user and password.
    EXPECT_EQ(App.pref_databaseuser, "running-user");
    EXPECT_EQ(App.pref_databasepasswd, "running-pw");
    const QByteArray file = readPrefsFile();
    EXPECT_TRUE(file.contains("<GRDEFAULT>4</GRDEFAULT>"));
    EXPECT_TRUE(file.contains("<EMAILSMTPUSER>NA</EMAILSMTPUSER>"));
    // With the database open the preference rows were written too.
    trvdb::Cursor c = App.db->query("select wert from trv_prefs where pref_id = 4");
    // The columns of the cursor count from 1.
    EXPECT_EQ(c.text(1), "/srv/zertifikate/");
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(PreferencesWindow, NumberFields) {
    // The sign is dropped, so "-3" gives 3; "2.7" is rounded to 3; "abc" gives 0; " 12x" gives 12,
    // as reading skips the blank and ends at the letter. With the archive off the result is 0
    // whatever the field says.
    struct {
        const char* years;
        bool on;
        int expected;
    } years[] = {{"-3", true, 3}, {"2.7", true, 3}, {"abc", true, 0}, {"9", false, 0}, {" 12x", true, 12}};
    for (const auto& c : years) {
        // A new window in each pass, since a successful save closes it.
        Preferences* w = Preferences::get();
        w->CheckBoxHistorie->setValue(c.on);
        w->EditField1->setText(c.years);
        w->EditField10->setText("x");
        w->PushButton1_Action();
        EXPECT_EQ(App.pref_ArchiveYears, c.expected) << c.years;
        EXPECT_EQ(App.pref_emailsmtpserverport, 0);
    }
}

// Host and port belong to the MySQL back end. Saving ODBC empties both in App, so old values do
// not come back when the window is opened again.
TEST_F(PreferencesWindow, OdbcClearsHostAndPort) {
    App.netdb = 2;
    App.pref_hostip = "h";
    App.pref_portnumber = "1";
    Preferences* w = Preferences::get();
    // Chosen before the texts are typed, because a change of the row replaces the database name.
    w->PopupMenu1->setListIndex(0);
    w->EditField2->setText("dsn");
    w->EditField3->setText("u");
    w->EditField4->setText("p");
    w->PushButton1_Action();
    EXPECT_EQ(App.pref_netdbneu, 1);
    EXPECT_EQ(App.pref_databasename, "dsn");
    EXPECT_EQ(App.pref_databaseuser, "u");
    EXPECT_EQ(App.pref_databasepasswd, "p");
    EXPECT_TRUE(App.pref_hostip.isEmpty());
    EXPECT_TRUE(App.pref_portnumber.isEmpty());
    EXPECT_EQ(App.netdb, 2); // the running back-end stays until the next start
}

// Blanks typed around the server's name are no part of it.
TEST_F(PreferencesWindow, TheServerHostIsTakenWithoutBlanks) {
    App.netdb = 2;
    Preferences* w = Preferences::get();
    w->PopupMenu1->setListIndex(1);
    w->EditField6->setFocus();
    w->EditField6->selectAll();
    // Typed key by key into the selected text, so the blanks pass through whatever the field does
    // with input.
    QTest::keyClicks(w->EditField6, " localhost ");
    w->PushButton1_Action();
    EXPECT_EQ(App.pref_hostip, "localhost");
    EXPECT_TRUE(readPrefsFile().contains("<DBHOST>localhost</DBHOST>"));
}

// A save that cannot write the file says why, in our words, also while the
// toolkit speaks German (its own texts are then German too).
TEST_F(PreferencesWindow, ASaveThatCannotWriteTheFileSaysWhy) {
    const QString path = prefs::preferencesFilePath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file belongs
    for (int lang : {0, 1}) {
        App.sprachversion = lang;
        // App's own language and that of the toolkit are separate; both are set so that a toolkit
        // text getting into the message would differ from the expected one in German.
        useToolkitLanguage(lang);
        responder.shown.clear();
        // The failed save leaves the window open, so the second pass gets the same window again.
        // The message must follow the language in force at the time of the save.
        Preferences::get()->PushButton1_Action();
        ASSERT_EQ(responder.shown.size(), 1u) << lang;
        EXPECT_EQ(responder.shown[0].text,
                  lang == 0
                      ? QString::fromUtf8("Die Einstellungen konnten nicht gespeichert werden: der Name "
                                          "ist der eines Ordners, nicht einer Datei.")
                      : QStringLiteral("The preferences could not be saved: the name is that of a "
                                       "folder, not of a file."));
    }
    useToolkitLanguage(1); // the toolkit's own English for the tests after this one
    // Clears the name again, as a folder left there would make later saves fail.
    QDir(path).removeRecursively();
}

// A save that cannot write the file keeps the window open with what was
// typed; once the file can be written, the same window saves it and goes.
TEST_F(PreferencesWindow, AFailedSaveKeepsTheWindowWithWhatWasTyped) {
    const QString path = prefs::preferencesFilePath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file belongs
    // A QPointer turns null when the window is deleted, so the test can ask whether it still
    // exists without touching a dead object.
    QPointer<Preferences> w = Preferences::get();
    w->TabPanel1->setValue(3);
    w->EditField8->setFocus();
    w->EditField8->selectAll();
    QTest::keyClicks(w->EditField8, "smtp.example.org");
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // Carries out a pending delete now. Without it a window that closed wrongly could still look
    // alive in the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text,
              QString::fromUtf8("Die Einstellungen konnten nicht gespeichert werden: der Name ist der eines "
                                "Ordners, nicht einer Datei."));
    ASSERT_TRUE(w) << "the window went with what was typed";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Preferences::instance(), w.data());
    EXPECT_EQ(w->EditField8->text(), "smtp.example.org");

    // The obstacle is removed while the window stays open, so the second click saves the text that
    // was typed before the failure.
    QDir(path).removeRecursively();
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    // Still the one dialog from the first try: the second save succeeded without a word.
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(readPrefsFile().contains("<EMAILSMTPSERVER>smtp.example.org</EMAILSMTPSERVER>"));
}

// A save that was not written changes nothing of the running program: after
// "Abbrechen" the old sender is the one in use. A preferences folder that
// cannot be made is told in the file-error words.
TEST_F(PreferencesWindow, AFailedSaveChangesNothingOfTheRunningProgram) {
    App.pref_emailsmtpserver = "smtp.old.example";
    App.pref_emailuser = "alt@old.example";
    const QString path = prefs::preferencesFilePath();
    const QString folder = prefs::preferencesFolder();
    struct Case {
        const char* name;
        // Chooses between the two obstacles: a folder where the file belongs, or a file where its
        // folder belongs.
        bool folderIsAFile;
        const char* text;
    } cases[] = {
        {"file is a folder", false,
         "Die Einstellungen konnten nicht gespeichert werden: der Name ist der eines Ordners, nicht einer "
         "Datei."},
        {"folder is a file", true,
         "Die Einstellungen konnten nicht gespeichert werden: der Ordner %1 kann "
         "nicht angelegt werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        QPointer<Preferences> w = Preferences::get();
        if (c.folderIsAFile) {
            // A plain file takes the folder's name, so the folder cannot be made. The file is
            // closed at the end of this block, before the save is tried.
            QDir(folder).removeRecursively();
            QFile f(folder);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file belongs
        }
        w->TabPanel1->setValue(3);
        w->EditField8->setFocus();
        w->EditField8->selectAll();
        QTest::keyClicks(w->EditField8, "smtp.new.example");
        w->EditField11->setFocus();
        w->EditField11->selectAll();
        QTest::keyClicks(w->EditField11, "neu@new.example");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(responder.shown.size(), 1u);
        // The second text has a place for the folder. The first has none, and arg leaves it as it
        // is.
        EXPECT_EQ(responder.shown[0].text, QString::fromUtf8(c.text).arg(folder));
        ASSERT_TRUE(w);
        // Cancelling after the failure is the real check: had the save put the new sender into App
        // before writing, the old one would be lost here.
        QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
        EXPECT_EQ(App.pref_emailsmtpserver, "smtp.old.example");
        EXPECT_EQ(App.pref_emailuser, "alt@old.example");
        if (c.folderIsAFile)
            QFile::remove(folder);
        else
            QDir(path).removeRecursively();
        // Puts the folder back, so that the next pass can place its own obstacle in it or in its
        // stead.
        QDir().mkpath(folder);
    }
}

TEST_F(PreferencesWindow, AnUnknownCurrencyIsKept) {
    // Not one of the four rows of the popup. The window must show and save it as it is and not
    // fall back to the first row.
    App.pref_waehrung = "CHF";
    Preferences* w = Preferences::get();
    EXPECT_EQ(w->PopupMenu4->text(), "CHF");
    w->PushButton1_Action();
    EXPECT_EQ(App.pref_waehrung, "CHF");
    EXPECT_TRUE(readPrefsFile().contains("<CURRENCY>CHF</CURRENCY>"));

    // Unlocks the popup, and row 2 is USD. A deliberate choice does replace the unknown currency.
    App.prefcreated = true;
    w = Preferences::get();
    w->PopupMenu4->setListIndex(2);
    w->PushButton1_Action();
    EXPECT_EQ(App.pref_waehrung, "USD");
}

TEST_F(PreferencesWindow, WithoutADatabaseTheIssuePointInForceIsKept) {
    // With no database the popup is empty and has no tag to save. The issue point in force is
    // carried over to the next start, so that 6 is not lost.
    App.pmapref = 6;
    App.due = 1;
    Preferences* w = Preferences::get();
    // Also without effect here: the choice of the period is not taken without a database, and due
    // stays 1.
    w->PopupMenu3->setListIndex(0);
    w->PushButton1_Action();
    EXPECT_EQ(App.pref_pma, 6);
    EXPECT_EQ(App.due, 1);
    EXPECT_TRUE(readPrefsFile().contains("<GRDEFAULT>6</GRDEFAULT>"));
}

TEST_F(PreferencesWindow, ReopeningShowsTheChoiceForTheNextStart) {
    openDatabase({{4, "Werkstatt", 3}, {9, "Halle", 3}});
    App.netdb = 0;
    App.pmapref = 4;
    // Nothing has been saved yet, so the window shows the value in force, 4.
    Preferences* w = Preferences::get();
    EXPECT_EQ(w->popupmenuKST->text(), "Werkstatt");
    w->PopupMenu1->setListIndex(1);
    w->EditField2->setText("trvdb30");
    w->EditField6->setText("db.example");
    w->popupmenuKST->setText("Halle");
    w->PushButton1_Action();
    ASSERT_EQ(App.pref_netdbneu, 2);
    ASSERT_EQ(App.pref_pma, 9);

    // Now the saved choice is shown although netdb is still 0 and pmapref still 4. If the window
    // went by the running values, a second save would silently undo the first.
    w = Preferences::get();
    EXPECT_EQ(w->PopupMenu1->text(), "MySQL");
    EXPECT_EQ(w->EditField6->text(), "db.example");
    EXPECT_EQ(w->popupmenuKST->text(), "Halle");
    w->PushButton1_Action(); // saving again keeps the first choice
    EXPECT_EQ(App.pref_netdbneu, 2);
    EXPECT_EQ(App.pref_pma, 9);
    EXPECT_EQ(App.netdb, 0);
    EXPECT_EQ(App.pmapref, 4);
    EXPECT_TRUE(readPrefsFile().contains("<NETWORKDB>2</NETWORKDB>"));
}

// A drag that enters the area and is dropped there, as the window system delivers it.
void dropOn(prefs::FolderDropArea* area, QMimeData* data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area->viewport(), &drop);
}

TEST_F(PreferencesWindow, FoldersAreDroppedOntoTheCertificateField) {
    const QString a = testenv::freshDir("dropA");
    const QString b = testenv::freshDir("dropB");
    Preferences* w = Preferences::get();
    // Typing is disabled, yet a drop still has to work.
    ASSERT_FALSE(w->EditField9->typingEnabled());
    QMimeData two;
    // Of several folders the first is taken.
    two.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    dropOn(w->EditField9, &two);
    EXPECT_EQ(w->EditField9->text(), a);

    QMimeData file;
    // A local path is taken as it comes, even if it names a file and nothing exists there.
    file.setUrls({QUrl::fromLocalFile(b + "/missing.pdf")});
    dropOn(w->EditField9, &file);
    EXPECT_EQ(w->EditField9->text(), b + "/missing.pdf");

    // Plain text and a web address are not local paths. Both are dropped one after the other, and
    // the field must still show the path from before.
    QMimeData text;
    text.setText("/etc");
    dropOn(w->EditField9, &text);
    QMimeData web;
    web.setUrls({QUrl("https://example.org/KS")});
    dropOn(w->EditField9, &web);
    EXPECT_EQ(w->EditField9->text(), b + "/missing.pdf");

    // The dropped path lives in the field until it is saved, so cancelling leaves App's folder
    // empty.
    w->PushButton2_Action();
    EXPECT_TRUE(App.pref_kspath.isEmpty());
}

// Draws every tab offscreen; with TARVELO_SCREENSHOT_DIR set the pictures
// are kept there for a look.
TEST_F(PreferencesWindow, EveryTabDraws) {
    openDatabase({{4, "Werkstatt", 3}});
    // Marks the fifth swatch, whose border pixel is checked below.
    App.pref_listboxcvalue = 5;
    App.pref_kspath = "/home/anna/Documents/KS/";
    Preferences* w = Preferences::get();
    const QString dir = qEnvironmentVariable("TARVELO_SCREENSHOT_DIR");
    for (int tab = 0; tab < 4; ++tab) {
        w->TabPanel1->setValue(tab);
        const QImage shot = w->grab().toImage();
        // The picture is measured in device pixels, so the size of the window is multiplied by the
        // ratio of the screen.
        ASSERT_EQ(shot.size(), QSize(440, 357) * shot.devicePixelRatio());
        if (!dir.isEmpty()) shot.save(QStringLiteral("%1/prefs_tab%2.png").arg(dir).arg(tab + 1));
        if (tab == 1) {
            // Inside the third swatch: its own grey.
            const QPoint inside = windowPos(w->Rectangle3) + QPoint(20, 12);
            EXPECT_EQ(QColor(shot.pixel(inside)), QColor(212, 212, 212));
            // One pixel in from the corner lies within the border of 3 that a marked swatch has;
            // with a border of 1 it would show the swatch's own colour.
            EXPECT_EQ(QColor(shot.pixel(windowPos(w->Rectangle5) + QPoint(1, 1))), QColor(Qt::black));
        }
    }
}

} // namespace
