// The start-up sequence against fixture databases, and the end of a run.
#include "../controls/Screenshots.h"
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "controls/Job.h"
#include "email/WindowEmail.h"
#include "mainwindow/Menu.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "search/DialogCustomFind.h"
#include "startup/FirstStart.h"
#include "startup/Window3.h"

#include "controls/Buttons.h"
#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "controls/JobTestHelper.h"
#include "core/Paths.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

using mwtest::MainWindowTest;
using prefs::Setting;

namespace {

// Answers the login window by pressing its "Log in".
class LoginResponder : public controls::RecordingResponder {
  public:
    // Starts as true so that the later EXPECT_FALSE also fails when the login window never opened
    // and nothing was sampled.
    bool optionsWhileWaiting = true;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Login") {
            Window1* w = Window1::get();
            // Sampled before the click, because the login it sets off enables both. One enabled
            // button is enough to make the flag true.
            optionsWhileWaiting = w->Toolbar11->TBOptions->isEnabled() || w->Toolbar11->TBLists->isEnabled();
            Window3::get()->PushButton1->click();
        }
        // The base class gets the login request too, after the click, and handles other dialogs as
        // it would without this override.
        return controls::RecordingResponder::respond(r);
    }
};

// The captions of tabs 0 to 5 in order, so that one comparison covers the whole row and a failure
// prints all of them.
QStringList captions(Window1* w) {
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << w->TabPanel1->caption(i);
    return out;
}

} // namespace

// Preferences, database and scan date have to be in place before open(), because open() itself
// runs the start-up sequence.
TEST_F(MainWindowTest, NormalStartOpensTheDatabaseAndPreparesTheWindow) {
    writePrefs({{"CURRENCY", "CHF"}, {"LSTBOXCVALUE", "5"}});
    writeDatabase();
    setKsSyncDate(today());
    Window1* w = Window1::open();

    // 0 means an open database. The tests below expect -1 where no login ran and some other
    // non-zero value where one failed.
    EXPECT_EQ(App.connected, 0);
    EXPECT_EQ(App.sprachversion, 0);
    EXPECT_EQ(App.programmname, "Tarvelo");
    EXPECT_EQ(App.selecttype, 0);
    // The colour belongs to LSTBOXCVALUE 5 written above; the theme test below goes through the
    // other values.
    EXPECT_EQ((QList<int>{App.rgb_r, App.rgb_g, App.rgb_b}), (QList<int>{210, 210, 225}));
    EXPECT_EQ(captions(w),
              (QStringList{"Listenansicht", "Editieren", "Merkmale", "Historie", "Vorgabewerte", "Kosten"}));
    EXPECT_EQ(w->StaticWaehrung->text(), "CHF");
    EXPECT_EQ(w->StaticWaehrung1->text(), "CHF");
    EXPECT_TRUE(w->EditierenEditField1->isReadOnly());
    EXPECT_TRUE(w->Toolbar11->TBOptions->isEnabled());
    EXPECT_TRUE(w->BevelButton3->isEnabled());
    EXPECT_TRUE(w->DWSearchField1->isEnabled());
    EXPECT_TRUE(w->DWSearchField1->HasMenu());
    EXPECT_TRUE(w->DWSearchField1->HasCancelButton());
    EXPECT_FALSE(w->DWSearchField1->UseFocusRing());
    EXPECT_TRUE(w->PushButtonModify->isEnabled());
    EXPECT_EQ(w->StaticText32->text(), "Bewertung: Linear");
    EXPECT_EQ(w->ListePopupMenu1->listIndex(), 0);
    EXPECT_TRUE(QFile::exists(backupCopy()));
    // Scanned today already: no scan, only the list's first load, which
    // waits for the window to be ready.
    EXPECT_EQ(controls::Job::runningCount(), 1);
    EXPECT_TRUE(responder.shown.empty());

    // A second open of the same window runs nothing again.
    EXPECT_EQ(Window1::open(), w);
}

// What counts is whether the stored date equals today, not whether it is older: an empty date and
// one far in the future start the scan just as a past one does.
TEST_F(MainWindowTest, TheScanStartsWhenItsDateIsNotToday) {
    const struct {
        // nullptr stands for today, which has to be worked out when the case runs.
        const char* date;
        int jobs;
    } cases[] = {{"", 1}, {"2001-01-01", 1}, {"2999-12-31", 1}, {nullptr, 0}};
    for (const auto& c : cases) {
        // Each case gets a start of its own by calling SetUp and TearDown by hand. The framework
        // calls them around the test body as well, so with four cases each runs five times, and
        // both must bear being called twice in a row.
        SetUp();
        writePrefs({});
        writeDatabase();
        setKsSyncDate(c.date ? QString::fromLatin1(c.date) : today());
        // For "2001-01-01" this expects 1 + 1 = 2 jobs, the scan and the list's load; for today 0
        // + 1 = 1.
        Window1::open();
        // Beside the list's first load.
        EXPECT_EQ(controls::Job::runningCount(), c.jobs + 1) << (c.date ? c.date : "today");
        TearDown();
    }
}

// Values 0 and 6 give the same colour as 1. In the others either all three channels are equal (2
// and 3) or one is raised to 225: red for 4, blue for 5.
TEST_F(MainWindowTest, ColourThemeSetsTheListColour) {
    const struct {
        const char* theme;
        int r, g, b;
    } cases[] = {{"0", 210, 225, 210}, {"1", 210, 225, 210}, {"2", 170, 170, 170}, {"3", 212, 212, 212},
                 {"4", 225, 210, 210}, {"5", 210, 210, 225}, {"6", 210, 225, 210}};
    for (const auto& c : cases) {
        SetUp();
        writePrefs({{"LSTBOXCVALUE", c.theme}});
        writeDatabase();
        setKsSyncDate(today());
        Window1::open();
        // The theme is streamed into the message because a failure in a loop would otherwise not
        // tell which case it was.
        EXPECT_EQ((QList<int>{App.rgb_r, App.rgb_g, App.rgb_b}), (QList<int>{c.r, c.g, c.b})) << c.theme;
        TearDown();
    }
}

// LOGINDLG 1 makes the login window open. No button is pressed in it here, and the sequence treats
// that as a cancel.
TEST_F(MainWindowTest, LoginWindowCancelledLeavesTheWindowWithoutDatabase) {
    writePrefs({{"LOGINDLG", "1"}});
    writeDatabase();
    Window1* w = Window1::open();
    // An assertion that ends the test, since front() on an empty list is undefined.
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown.front().title, "Login");
    EXPECT_EQ(App.connected, -1);
    EXPECT_FALSE(w->Toolbar11->TBOptions->isEnabled());
    EXPECT_FALSE(w->Toolbar11->TBLists->isEnabled());
    EXPECT_FALSE(w->BevelButton3->isEnabled());
    EXPECT_FALSE(w->DWSearchField1->HasMenu());
    // Without a database neither the scan nor the list's first load starts; the normal start above
    // counts 1 here.
    EXPECT_EQ(controls::Job::runningCount(), 0);
    // Captions, currency and the ident field are still written.
    EXPECT_EQ(w->TabPanel1->caption(0), "Listenansicht");
    EXPECT_TRUE(w->EditierenEditField1->isReadOnly());
}

TEST_F(MainWindowTest, LoginWindowLogsIn) {
    LoginResponder login;
    // Declared after login and therefore destroyed before it, so the scope never holds a pointer
    // to a dead responder. Requests go to login while it lasts, which is why the check below reads
    // login and not the fixture's responder.
    controls::ScopedResponder scope(&login);
    writePrefs({{"LOGINDLG", "1"}});
    writeDatabase();
    setKsSyncDate(today());
    Window1* w = Window1::open();
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(w->BevelButton3->isEnabled());
    // Options and lists wait for the database.
    EXPECT_FALSE(login.optionsWhileWaiting);
    EXPECT_TRUE(w->Toolbar11->TBOptions->isEnabled());
    EXPECT_TRUE(w->Toolbar11->TBLists->isEnabled());
}

TEST_F(MainWindowTest, FailedLoginEndsLikeCancel) {
    // LOGINDLG is not set, so the login runs without its window and fails on the file itself.
    writePrefs({});
    // A file that is no database.
    QFile f(QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    // Closed before the start so that the bytes are on disk when the program opens the file.
    f.close();
    Window1* w = Window1::open();
    // Only "not 0" is checked: any failure value must leave the window as a cancelled login does.
    EXPECT_NE(App.connected, 0);
    EXPECT_FALSE(w->Toolbar11->TBOptions->isEnabled());
    EXPECT_FALSE(w->BevelButton3->isEnabled());
    EXPECT_FALSE(responder.shown.empty()); // the opening reported its failure
}

// No preferences are written beforehand, and their absence is what makes this a first start. The
// wizard is shown but none of its buttons is pressed.
TEST_F(MainWindowTest, FirstStartShowsTheWizardAndEndsTheSequence) {
    Window1* w = Window1::open();
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_EQ(responder.shown.front().title, "Erste Schritte");
    // The file already exists although nobody confirmed the wizard. Pressing quit has to leave
    // none, as a later test checks.
    EXPECT_TRUE(QFile::exists(prefs::preferencesFilePath()));
    EXPECT_EQ(App.connected, -1);
    // Still writable, whereas a cancelled login leaves this field read-only: the wizard ends the
    // sequence before that step.
    EXPECT_FALSE(w->EditierenEditField1->isReadOnly());
    EXPECT_FALSE(w->BevelButton3->isEnabled());
    // Currency and list colour have values even without preferences: EUR and the colour of theme
    // 5.
    EXPECT_EQ(w->StaticWaehrung->text(), "EUR");
    EXPECT_EQ((QList<int>{App.rgb_r, App.rgb_g, App.rgb_b}), (QList<int>{210, 210, 225}));
}

// Answers the first-start wizard by pressing one of its buttons.
class WizardResponder : public controls::RecordingResponder {
  public:
    // False presses PushButton1, which saves and opens the database; true presses PushButton2,
    // which quits. It is read while Window1::open() runs, so it must be set before that call.
    bool quit = false;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Erste Schritte") {
            WindowFirstStart* w = WindowFirstStart::get();
            (quit ? w->PushButton2 : w->PushButton1)->click();
        }
        return controls::RecordingResponder::respond(r);
    }
};

TEST_F(MainWindowTest, FirstStartOkSavesTheDefaultsWithTheWizardsChoices) {
    WizardResponder wizard;
    controls::ScopedResponder scope(&wizard);
    Window1::open();
    EXPECT_EQ(App.connected, 0);
    // The defaults were in place before the wizard saved: due colouring on,
    // the certificate folder made, the currency choice allowed.
    EXPECT_TRUE(App.pref_optionduecolored);
    EXPECT_TRUE(App.pref_optionverschrottet);
    EXPECT_TRUE(App.prefcreated);
    EXPECT_TRUE(QDir(prefs::defaultKSPath()).exists());
    // The file is read back as raw text, to show that the choices reached the disk and not just
    // the App fields checked above.
    QFile file(prefs::preferencesFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("<VIEWOPTION2>1</VIEWOPTION2>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<VIEWOPTION3>1</VIEWOPTION3>")) << saved.constData();
}

// The database the wizard opened is usable at once: "+" under the tree opens
// the stored searches, and the search field has its menu and cancel button.
TEST_F(MainWindowTest, FirstStartOkLeavesTheWindowReadyForTheOpenDatabase) {
    WizardResponder wizard;
    controls::ScopedResponder scope(&wizard);
    Window1* w = Window1::open();
    ASSERT_EQ(App.connected, 0);
    EXPECT_TRUE(w->DWSearchField1->isEnabled());
    EXPECT_TRUE(w->DWSearchField1->HasMenu());
    EXPECT_TRUE(w->DWSearchField1->HasCancelButton());
    // Has to hold before the click below, because a disabled button ignores mouse events and the
    // missing dialog would then point to the wrong cause.
    ASSERT_TRUE(w->BevelButton3->isEnabled());
    ctltest::saveShot(w->grab(), QStringLiteral("after-first-start.png"));
    QTest::mouseClick(w->BevelButton3, Qt::LeftButton);
    ASSERT_TRUE(DialogCustomFind::exists());
    EXPECT_TRUE(DialogCustomFind::get()->isVisible());
    // Deleted here so that the open dialog does not outlast the test that opened it.
    delete DialogCustomFind::get();
}

TEST_F(MainWindowTest, FirstStartQuitLeavesNoPreferencesFile) {
    WizardResponder wizard;
    wizard.quit = true;
    controls::ScopedResponder scope(&wizard);
    Window1::open();
    EXPECT_EQ(App.connected, -1);
    EXPECT_FALSE(QFile::exists(prefs::preferencesFilePath()));
}

// ---- quitting ----------------------------------------------------------------------

class QuitTest : public MainWindowTest {
  protected:
    // Brings the program to the state of a normal run: database open, backup copy made, today's
    // scan already done. It uses EXPECT and not ASSERT because ASSERT returns without a value,
    // which a function returning a pointer does not allow.
    Window1* startOnFile() {
        writePrefs({});
        writeDatabase();
        setKsSyncDate(today());
        Window1* w = Window1::open();
        EXPECT_EQ(App.connected, 0);
        EXPECT_TRUE(QFile::exists(backupCopy()));
        // Cleared so that the tests count just the dialogs that quitting brings up.
        responder.shown.clear();
        return w;
    }
};

TEST_F(QuitTest, NoScanClosesTheFileAndRemovesTheCopy) {
    Window1* w = startOnFile();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(responder.shown.empty());
    // The copy's absence marks a run that ended in order, so a normal close has to remove it.
    EXPECT_FALSE(QFile::exists(backupCopy()));
}

TEST_F(QuitTest, CopyOfACrashedRunStays) {
    Window1* w = startOnFile();
    // Set between start and close. The close still succeeds, but with this flag it leaves the copy
    // in place.
    App.appCrash = true;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(QFile::exists(backupCopy()));
    // The close left the copy behind on purpose, so the test removes it itself.
    QFile::remove(backupCopy());
}

TEST_F(QuitTest, WithoutAnOpenDatabaseNothingIsTouched) {
    // -1 is the value when no login ran, 1 another value that is not 0. Both must count as "no
    // open database" when closing.
    for (int connected : {-1, 1}) {
        SetUp();
        Window1* w = window();
        // An empty file is enough as the copy, since just its existence is checked after the
        // close.
        QFile f(backupCopy());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        App.connected = connected;
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(responder.shown.empty());
        EXPECT_TRUE(QFile::exists(backupCopy())) << connected;
        TearDown();
    }
}

TEST_F(QuitTest, RunningScanAsksAndDontQuitKeepsEverything) {
    Window1* w = startOnFile();
    // The flag is set by hand and no scan is running; the question on quitting depends on this
    // flag.
    App.bgjrunning = true;
    // Answers are button positions counted from 0, so 1 is "Nicht beenden". It has to be queued
    // first, because the question is asked and answered inside close().
    responder.queueAnswer(1);
    // close() returns false when the window refuses the close event, so the window and its
    // database stay as they were.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(responder.shown.size(), 1u);
    // Refers into the list of shown dialogs, so it is used only before the quit item adds the next
    // one.
    const controls::DialogRequest& q = responder.shown.front();
    EXPECT_EQ(q.title, "");
    EXPECT_EQ(q.buttons, (QStringList{"Beenden", "Nicht beenden"}));
    EXPECT_TRUE(q.text.startsWith("Tarvelo führt momentan Hintegrundfunktionen aus."));
    EXPECT_TRUE(Window1::exists());
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(QFile::exists(backupCopy()));

    // The quit item asks the same, every time.
    responder.queueAnswer(1);
    // The menu action is a second way to quit and must not get round the question: the count goes
    // from 1 to 2.
    w->FileQuit->trigger();
    EXPECT_EQ(responder.shown.size(), 2u);
    EXPECT_TRUE(Window1::exists());
}

TEST_F(QuitTest, QuitDuringTheScanAbandonsItAndStillEndsInOrder) {
    Window1* w = startOnFile();
    App.bgjrunning = true;
    // Changed after the start, so the question takes its language at the moment it is asked: 1
    // gives the English buttons, 0 the German ones of the test above.
    App.sprachversion = 1;
    // 0 is the first button, "Quit".
    responder.queueAnswer(0);
    EXPECT_TRUE(w->close());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown.front().buttons, (QStringList{"Quit", "Don't quit"}));
    EXPECT_TRUE(ClassLoadKSFiles::abandoned());
    // Ended in order: the next start must not take this run for a crash.
    EXPECT_FALSE(QFile::exists(backupCopy()));
}

// A draft in the e-mail window is asked about before the program ends, as
// the window's own close box asks; keeping it keeps the program running.
TEST_F(QuitTest, AnUnsentDraftIsAskedAboutBeforeQuitting) {
    Window1* w = startOnFile();
    App.pref_emailsmtpserver = "127.0.0.1";
    App.pref_emailuser = "ich@tarvelo.test";
    App.pref_emailsmtpserverport = 25;
    Menu::get()->item("ExtrasNachrichtSenden")->trigger();
    // A QPointer becomes null when its window is destroyed, so the checks below can tell a kept
    // draft from a discarded one without touching freed memory.
    QPointer<WindowEmail> mail = WindowEmail::instance();
    ASSERT_FALSE(mail.isNull());
    QTest::keyClicks(mail->EditField2, "a@x.de");
    QTest::keyClicks(mail->EditField3, "Kalibrierung");
    QTest::keyClicks(mail->EditField4, "Bitte bis Freitag.");
    // Whatever opening the mail window may have shown is dropped, so the counts of 1 and 2 below
    // belong to the two attempts to quit.
    responder.shown.clear();

    responder.queueAnswer(1); // "Weiter bearbeiten"
    w->FileQuit->trigger();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown.front().text,
              QString::fromUtf8("Die Nachricht wurde nicht gesendet. Möchten Sie den Entwurf verwerfen?"));
    EXPECT_TRUE(Window1::exists());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(QFile::exists(backupCopy()));
    // deleteLater() only posts an event. Delivering it here makes sure that a window already
    // marked for deletion would be gone, and that the following check does not pass merely because
    // the event was still waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(mail.isNull());
    EXPECT_EQ(mail->EditField4->toPlainText(), "Bitte bis Freitag.");

    // "Verwerfen": the program ends in order.
    responder.queueAnswer(0);
    w->FileQuit->trigger();
    EXPECT_EQ(responder.shown.size(), 2u);
    // No event loop runs in the test, so a pending deletion has to be carried out here before the
    // pointer can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mail.isNull());
    EXPECT_FALSE(QFile::exists(backupCopy()));
}

TEST_F(MainWindowTest, TheListFillsAtLoginThroughTheTreesFirstRow) {
    writeDatabaseWithGauges();
    Window1* w = Window1::open();
    // The list is filled by a background job, so its rows and the status text can be compared only
    // once the jobs have ended.
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    // Nothing in the test selects a row. The start-up selects the tree's first one, and that
    // selection loads the list.
    EXPECT_EQ(w->ListBox1->listIndex(), 0);
    EXPECT_EQ(w->ListBox1->RowName(0), "PM-Typ");
    EXPECT_EQ(w->ListBox1->listCount(), 10);
    // ListBox1 is the tree with its ten rows, ListeListBox1 the list that the selected row fills.
    // The status text must give the same number, 3.
    EXPECT_EQ(w->ListeListBox1->listCount(), 3);
    EXPECT_EQ(w->StatusText1->text(), QString::fromUtf8("3 Prüfmittel gefunden"));
    EXPECT_EQ(App.findtype, 0);
    EXPECT_TRUE(w->DWSearchField1->isEnabled());
    EXPECT_FALSE(w->BevelButton4->isEnabled());
    EXPECT_TRUE(responder.shown.empty());
}

namespace {

// What the login window showed when it opened; types a password and logs in
// when told to.
class StoreLoginResponder : public controls::RecordingResponder {
  public:
    // Left empty, the responder just records the window and presses nothing, which ends as a
    // cancel.
    QString typed;
    // Tells a window that never opened from one that opened with empty fields. A test that starts
    // twice has to reset it in between.
    bool seen = false, reasonVisible = false;
    QString reason, user, password;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Login") {
            Window3* w = Window3::get();
            seen = true;
            // isVisibleTo() asks whether the text would show once the window does, so the answer
            // does not depend on the window being on screen yet.
            reasonVisible = w->StaticTextStore->isVisibleTo(w);
            reason = w->StaticTextStore->text();
            user = w->EditField1->text();
            // Read before the typed password goes in, so it holds what the program itself had
            // filled in.
            password = w->EditField2->text();
            if (!typed.isEmpty()) {
                w->EditField2->setText(typed);
                w->PushButton1->click();
            }
        }
        return controls::RecordingResponder::respond(r);
    }
};

// Makes the store unreachable for as long as the object lives. The destructor also runs when an
// ASSERT leaves the test early, so the setting does not reach the tests that follow.
struct StoreUnreachable {
    StoreUnreachable() { prefs::setCredentialStoreUnreachable(true); }
    ~StoreUnreachable() { prefs::setCredentialStoreUnreachable(false); }
};

// A server that refuses at once, so a login attempt ends quickly.
const QList<Setting> serverPrefs = {{"NETWORKDB", "2"},      {"DBNAME", "trvdb"}, {"DBUSERNAME", "trvuser"},
                                    {"DBHOST", "127.0.0.1"}, {"DBPORT", "1"},     {"LOGINDLG", "0"},
                                    {"LOGINUSR", "0"}};

} // namespace

TEST_F(MainWindowTest, WithoutTheStoreTheLoginWindowAsksForThePassword) {
    StoreLoginResponder login;
    controls::ScopedResponder scope(&login);
    // Must exist before open(), since the start-up looks for the password there. LOGINDLG is 0 in
    // serverPrefs, so the missing store is the reason the window opens at all.
    StoreUnreachable off;
    writePrefs(serverPrefs);
    Window1::open();
    ASSERT_TRUE(login.seen) << "the login window did not open although LOGINDLG is 0";
    EXPECT_TRUE(login.reasonVisible);
    EXPECT_EQ(login.reason, QString::fromUtf8("Der Kennwortspeicher des Systems ist nicht erreichbar. Bitte "
                                              "geben Sie das Kennwort ein."));
    EXPECT_EQ(login.password, "");
    // The user name comes from the preferences and is filled in; the password is all that is left
    // to type.
    EXPECT_EQ(login.user, "trvuser");
    EXPECT_EQ(App.connected, -1); // cancelled: no login ran

    // The typed password is the one the login uses.
    TearDown();
    SetUp();
    login.typed = "typed-secret";
    login.seen = false;
    writePrefs(serverPrefs);
    Window1::open();
    ASSERT_TRUE(login.seen);
    EXPECT_EQ(App.pref_databasepasswd, "typed-secret");
    // The server refuses, so the login cannot succeed. A value other than -1 shows that it was
    // tried.
    EXPECT_NE(App.connected, -1);
}

// The password is in the store, but its collection is locked: a locked
// collection answers as if it held nothing, which must not start a login
// without a password. Runs on a keyring of its own (locked-store.sh), as the
// suite's keyring cannot be unlocked again without a prompt.
TEST_F(MainWindowTest, ALockedStoreHasThePasswordAskedFor) {
    if (qEnvironmentVariable("TARVELO_TEST_LOCKED_STORE") != QLatin1String("1"))
        GTEST_SKIP() << "needs the keyring of locked-store.sh";
    // Stored while the collection is still open, since it is locked further down. The value must
    // not turn up in the login window later.
    ASSERT_TRUE(prefs::writeCredential(QStringLiteral("DBPASSWD"), QStringLiteral("kept-secret")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.secrets");
    // Lock takes object paths and not names, so the alias "default" is first resolved to the path
    // of its collection.
    QDBusMessage alias = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/secrets"),
                                                        QStringLiteral("org.freedesktop.Secret.Service"),
                                                        QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage collection = bus.call(alias);
    // A failed D-Bus call comes back as an error message and does not throw, so the type has to be
    // checked before the arguments are used.
    ASSERT_EQ(collection.type(), QDBusMessage::ReplyMessage) << collection.errorMessage().toStdString();
    QDBusMessage lock = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("Lock"));
    // The method expects an array of object paths. Wrapping the typed list in a QVariant keeps
    // that type, even for a single path.
    lock << QVariant::fromValue(
        QList<QDBusObjectPath>{collection.arguments().value(0).value<QDBusObjectPath>()});
    const QDBusMessage locked = bus.call(lock);
    // This shows that the call was answered. That the collection is really locked is borne out by
    // the reason text checked below.
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();

    StoreLoginResponder login;
    controls::ScopedResponder scope(&login);
    writePrefs(serverPrefs);
    Window1::open();
    ASSERT_TRUE(login.seen) << "the login ran without asking for the password";
    EXPECT_TRUE(login.reasonVisible);
    EXPECT_EQ(login.reason,
              QString::fromUtf8(
                  "Der Kennwortspeicher des Systems ist gesperrt. Bitte geben Sie das Kennwort ein."));
    EXPECT_EQ(login.password, "");
    EXPECT_EQ(App.connected, -1); // cancelled: no login ran
}

// A store that can be reached but holds no password is no reason to ask: LOGINDLG 0 stands and the
// login runs without one. The two tests above differ in that the store could not give a reliable
// answer.
TEST_F(MainWindowTest, WithAStoreButNoEntryTheLoginWindowStaysOff) {
    StoreLoginResponder login;
    controls::ScopedResponder scope(&login);
    writePrefs(serverPrefs);
    Window1::open();
    EXPECT_FALSE(login.seen);
    EXPECT_NE(App.connected, -1); // the login ran at once
}
