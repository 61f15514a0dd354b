/*
 * Drives the first-start wizard through its window and login dialogs and checks what it leaves
 * behind: the App globals, the preferences file and the rows in the database. A test installs a
 * callback that fills the dialog, then clicks PushButton1; the callback runs inside that click, so
 * the results can be checked on the next line. App, the program folder, the open database and its
 * lock are shared by the whole process, so the fixture rebuilds them before a test and releases
 * them after it. Server tests create an empty database before the wizard opens. The last test
 * replaces the scripted answers with clicks on real windows.
 */
#include "startup/FirstStart.h"
#include "../controls/Screenshots.h"
#include "ScreenUser.h"
#include "app/Application.h"
#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/PopupMenu.h"
#include "controls/TestResponder.h"
#include "core/Backup.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "mainwindow/Menu.h"
#include "mainwindow/Window1.h"
#include "prefs/PreferencesIO.h"
#include "prefs/ops/PreferencesFormat.h"
#include "startup/Connect.h"
#include "startup/StartRoad.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Answers the login dialog the way a user fills it in; other boxes are recorded.
class LoginDialogUser : public controls::RecordingResponder {
  public:
    // Runs inside respond(), while the test still waits in the click that opened the dialog, which
    // is why the lambdas may capture the test's locals by reference. Left empty, the dialog is
    // accepted with its texts untouched.
    std::function<void()> fill;
    // Counts Custom dialogs, not message boxes, which land in the recorder's `shown`. The object
    // lives as long as the fixture, so tests that loop over several cases set this back by hand.
    int dialogs = 0;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind != controls::DialogKind::Custom) return RecordingResponder::respond(r);
        ++dialogs;
        if (fill) fill();
        // The answer is Accepted whatever the callback did, even after PushButton2_Action, so this
        // value does not tell the two buttons apart.
        return QDialog::Accepted;
    }
};

// Gives each test a fresh program folder holding the empty database file, newly created
// preferences and a responder that answers dialogs. Some tests call TearDown() and SetUp()
// themselves between cases, so both must work repeatedly on one object.
class FirstStart : public ::testing::Test {
  protected:
    void SetUp() override {
        // A test that ended the program ("Beenden") left its quit pending, and
        // every wait on the loop (the credential store's answer) would end at
        // once: one turn of the application's own loop takes it away, as a new
        // start would.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // Returns as soon as the zero timer fires. The timer has to be queued first: exec()
        // blocks, and nothing else here would end it.
        QCoreApplication::exec();
        installStartRoad();
        App.reset();
        App.applyStartValues();
        const QString program = testenv::freshDir("program");
        // QFile::copy does not overwrite, so the folder has to be fresh. A failed assertion here
        // makes the framework skip the test body, but when a test calls SetUp() itself it merely
        // leaves this function and the loop goes on.
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, program + "/tarvelo30.rsd"));
        paths::setProgramFolder(program);
        // A first start finds no preferences file, whatever an earlier test saved.
        QFile::remove(prefs::preferencesFilePath());
        // Also writes the preferences file: QuitLeavesNoFinishedFirstStart relies on finding it,
        // and on App.prefcreated being set, right after SetUp.
        LoadPreferences(1); // as the main window does on a first start
    }
    void TearDown() override {
        // get() creates the window when there is none, so without the isOpen() check this would
        // build a wizard just to delete it.
        if (WindowFirstStart::isOpen()) delete WindowFirstStart::get();
        // The list loads the open started end with their test, not in the next one's.
        controls::waitForAllJobs(5000);
        // Comes after the wait above, so that list loads still running do not lose the database
        // under them.
        CloseDB();
        DatabaseLock::release();
        App.reset();
        paths::setProgramFolder(QString());
    }
    LoginDialogUser user;
    // Must stay declared after `user`, whose address it holds: members are destroyed in reverse
    // order, so the scope ends before the responder it points to.
    controls::ScopedResponder scope{&user};
};

TEST_F(FirstStart, OpensWithSingleUserAndEuro) {
    WindowFirstStart* w = WindowFirstStart::get();
    // One wizard exists at a time; a second get() returns the same window instead of a new one.
    EXPECT_EQ(WindowFirstStart::get(), w);
    EXPECT_EQ(w->windowTitle(), "Erste Schritte");
    EXPECT_EQ(w->PopupMenu1->text(), "Einzelplatz (SQLite)");
    EXPECT_EQ(w->PopupMenu2->text(), "EUR");
    EXPECT_FALSE(w->BevelButton1->isEnabled());
    // isHidden() reports an explicit hide. The wizard was never shown here, so testing isVisible()
    // would be false for any child and prove nothing.
    EXPECT_TRUE(w->BevelButton1->isHidden());
    EXPECT_FALSE(w->PushButton1->isDefault());
    // The list index is also the value of App.netdb: 0 is the single-user file, 1 ODBC, 2 MySQL.
    // Choosing an entry takes effect at once, before OK is pressed.
    w->PopupMenu1->setListIndex(2);
    EXPECT_EQ(App.netdb, 2);
    EXPECT_TRUE(w->BevelButton1->isEnabled());
    EXPECT_TRUE(w->BevelButton1->isHidden());
    w->PopupMenu1->setListIndex(0);
    EXPECT_EQ(App.netdb, 0);
    EXPECT_FALSE(w->BevelButton1->isEnabled());
}

TEST_F(FirstStart, OnlyQuitIsOfferedInTheMenuBar) {
    WindowFirstStart* w = WindowFirstStart::get();
    QStringList offered;
    for (const QString& name : w->menuBar->itemNames()) {
        QAction* a = w->menuBar->item(name);
        // Submenu titles and separators are left out, since they are no commands. A title may stay
        // enabled so that its submenu opens, while the entries inside are disabled.
        if (a && !a->menu() && !a->isSeparator() && a->isEnabled()) offered << name;
    }
    EXPECT_EQ(offered, QStringList{"FileQuit"});
    EXPECT_FALSE(w->menuBar->item("menupruefmittelbewertungLinear")->isEnabled());
    EXPECT_TRUE(w->menuBar->item("menupruefmittelBewertungen")->isEnabled()); // the submenu opens
}

TEST_F(FirstStart, SingleUserFileIsCreatedAndThePreferencesSaved) {
    WindowFirstStart* w = WindowFirstStart::get();
    w->PopupMenu2->setText("USD");
    w->PushButton1->click();
    // 0 means the database is open. Other tests here see -1 when no connection was attempted and 1
    // after a failed one.
    EXPECT_EQ(App.connected, 0);
    // The order matters: if the wizard has been deleted, isOpen() is false and `w`, by then
    // dangling, is not touched.
    EXPECT_FALSE(WindowFirstStart::isOpen() && w->isVisible());
    // The single-user road asks for no login.
    EXPECT_EQ(user.dialogs, 0);
    EXPECT_TRUE(QFile::exists(QDir(paths::preferencesFolder()).filePath("tarvelo30.rsd")));
    EXPECT_EQ(App.pref_waehrung, "USD");
    // The variable may share its name with the namespace, because a name before `::` is looked up
    // among namespaces and types, not variables.
    QFile prefs(prefs::preferencesFilePath());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray content = prefs.readAll();
    EXPECT_TRUE(content.contains("USD")) << content.constData();
    EXPECT_FALSE(App.pref_listboxcolor);
    EXPECT_EQ(App.pref_listboxcvalue, 5);
}

// Adds a database on a real server to the fixture. TearDown() is not extended, so the backend
// survives the calls made by hand between cases and is replaced by the next makeDatabase().
class FirstStartOnServer : public FirstStart {
  protected:
    void makeDatabase(trvdb::BackendKind kind) {
        // On a repeated call the new backend is built first, and the old one is destroyed by the
        // assignment.
        backend = std::make_unique<testenv::Backend>(kind, QStringLiteral("first"));
        auto c = backend->connect();
        QString error;
        // The MariaDB dialect serves both roads, MySQL and ODBC. A failed assertion leaves this
        // helper but not the calling test.
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error;
    }
    std::unique_ptr<testenv::Backend> backend;
};

TEST_F(FirstStartOnServer, MySQLWithTheTypedLoginData) {
    makeDatabase(trvdb::BackendKind::Mysql);
    const auto s = testenv::server();
    user.fill = [&] {
        DlgFirstStartMySQL* d = DlgFirstStartMySQL::get();
        // The suggested texts are checked before they are overwritten, as the later lines replace
        // them.
        EXPECT_EQ(d->EditField2->text(), "localhost");
        EXPECT_EQ(d->EditField3->text(), "3306");
        EXPECT_EQ(d->size(), QSize(385, 193));
        d->EditField4->setText(backend->name());
        d->EditField5->setText(s.user);
        d->EditField1->setText(s.password);
        // Blanks typed around the host are no part of its name.
        d->EditField2->setText(QLatin1Char(' ') + s.host + QLatin1String("  "));
        d->EditField3->setText(QString::number(s.port));
        d->PushButton1_Action();
    };
    WindowFirstStart* w = WindowFirstStart::get();
    w->PopupMenu1->setListIndex(2);
    w->PushButton1->click();
    // One login dialog was enough: the first attempt connected.
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_EQ(App.connected, 0);
    EXPECT_EQ(App.pref_netdbneu, 2);
    // The host was typed as one blank, the name, then two blanks; comparing with the bare name
    // shows that both ends were trimmed before it was stored.
    EXPECT_EQ(App.pref_hostip, s.host);
    EXPECT_TRUE(QFile::exists(prefs::preferencesFilePath()));
}

// The user types the data source's name over the suggested one, as the
// installation's ODBC set-up names it.
void typeDataSource(DlgFirstStartODBC* d, const QString& dsn) {
    d->EditField4->setFocus();
    // Selects the suggested name, so that the first key typed replaces it. Without this the new
    // name would be mixed into "trvdb30".
    QTest::keyClick(d->EditField4, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->EditField4, dsn);
    const auto s = testenv::server();
    d->EditField5->setText(s.user);
    d->EditField1->setText(s.password);
    // Taken before the click below, while the dialog still shows the typed values.
    ctltest::saveShot(d->grab(), QStringLiteral("firststart-odbc-%1.png").arg(dsn));
    d->PushButton1->click();
}

// The settings of the preferences file as it stands.
std::map<QString, QString> fileSettings() {
    QFile f(prefs::preferencesFilePath());
    // A missing file gives an empty map, so the caller's comparisons fail with an empty value
    // instead of the test breaking off.
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::map<QString, QString> out;
    // Should a key occur twice, the later value wins.
    for (const prefs::Setting& s : prefs::readPreferencesDocument(f.readAll()).userpref)
        out[s.key] = s.value;
    return out;
}

// A first start on a database other desks use leaves its shared rows as
// they are and says where the shared folder is; one without them gets this
// desk's defaults. Either way the desk's own file names the database chosen,
// and the next start opens it.
TEST_F(FirstStartOnServer, ASharedDatabaseKeepsItsSharedRowsAndTheNextStartOpensIt) {
    const auto s = testenv::server();
    const QString reachable = testenv::freshDir("shared-ks") + QLatin1Char('/');
    const struct {
        const char* name;
        trvdb::BackendKind kind;
        QString folder; // row 4; null: no shared rows
    } rows[] = {
        {"MySQL, shared rows, a folder elsewhere", trvdb::BackendKind::Mysql, "/srv/werk/ks-gemeinsam/"},
        {"MySQL, shared rows, a folder this desk reaches", trvdb::BackendKind::Mysql, reachable},
        {"MySQL, no rows", trvdb::BackendKind::Mysql, QString()},
        {"ODBC, shared rows", trvdb::BackendKind::Odbc, "/srv/werk/ks-gemeinsam/"},
        {"ODBC, no rows", trvdb::BackendKind::Odbc, QString()},
    };
    // `row` has to be a reference: its distance from the start of `rows` is its index, which
    // numbers the data sources. The two ODBC entries are at 3 and 4 and so get "Messraum 3" and
    // "Messraum 4".
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Tests for null, not for empty: QString() in the table marks a database without shared
        // rows.
        const bool shared = !row.folder.isNull();
        const bool odbc = row.kind == trvdb::BackendKind::Odbc;
        user.shown.clear();
        makeDatabase(row.kind);
        // A connection apart from the program's own. It stays usable after CloseDB(), so the rows
        // can be read before and after the second start.
        auto c = backend->connect();
        if (shared) {
            // Values that differ from what the wizard is told below: the currency is CHF here and
            // USD there, so an overwritten row would show.
            for (const auto& [id, wert] : std::vector<std::pair<int, QString>>{{1, QStringLiteral("CHF")},
                                                                               {2, QStringLiteral("1")},
                                                                               {3, QStringLiteral("7")},
                                                                               {4, row.folder}})
                ASSERT_TRUE(trvdb::executeAlone(
                    *c, QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (?, ?, '')"),
                    {id, wert}));
        }
        // Each data source a name of its own: the driver manager keeps what it read.
        const QString database =
            odbc ? testenv::odbcDsnFor(backend->name(), QStringLiteral("Messraum %1").arg(&row - rows))
                 : backend->name();
        user.fill = [&] {
            if (odbc) {
                typeDataSource(DlgFirstStartODBC::get(), database);
                return;
            }
            DlgFirstStartMySQL* d = DlgFirstStartMySQL::get();
            d->EditField4->setText(database);
            d->EditField5->setText(s.user);
            d->EditField1->setText(s.password);
            d->EditField2->setText(s.host);
            d->EditField3->setText(QString::number(s.port));
            d->PushButton1->click();
        };
        WindowFirstStart* w = WindowFirstStart::get();
        w->PopupMenu1->setListIndex(odbc ? 1 : 2);
        w->PopupMenu2->setText("USD");
        w->PushButton1->click();
        ASSERT_EQ(App.connected, 0);
        // Returns rows 1 to 4 as "id=value", such as "1=CHF", in the order of their ids. A failed
        // query gives a nil cursor and thus an empty list, which the checks on the content then
        // report.
        const auto storedRows = [&] {
            QStringList out;
            trvdb::Cursor r = c->query(
                QStringLiteral("select pref_id, wert from trv_prefs where pref_id <= 4 order by pref_id"));
            for (; !r.isNil() && !r.eof(); r.moveNext())
                out << r.text(1) + QLatin1Char('=') + r.text(2);
            r.close();
            return out;
        };
        const QStringList before = storedRows();
        if (shared) {
            EXPECT_EQ(before, (QStringList{"1=CHF", "2=1", "3=7", "4=" + row.folder}));
            // Exactly one message is expected, naming the folder from row 4, even where this desk
            // can reach that folder.
            const QStringList told = user.texts();
            ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
            EXPECT_TRUE(told[0].contains(row.folder)) << told[0].toStdString();
        } else {
            // Has to stop the test on a wrong count, because before[0] and before[3] are read
            // next.
            ASSERT_EQ(before.size(), 4) << before.join(' ').toStdString();
            EXPECT_EQ(before[0], "1=USD");
            EXPECT_EQ(before[3], "4=" + prefs::defaultKSPath());
            EXPECT_TRUE(user.texts().empty()) << user.texts().join('|').toStdString();
        }
        // The desk's own file names the database just chosen.
        std::map<QString, QString> file = fileSettings();
        // The file holds the same number as the chosen list entry.
        EXPECT_EQ(file["NETWORKDB"], odbc ? "1" : "2");
        EXPECT_EQ(file["DBNAME"], database);
        EXPECT_EQ(file["DBUSERNAME"], s.user);
        if (!odbc) {
            EXPECT_EQ(file["DBHOST"], s.host);
            EXPECT_EQ(file["DBPORT"], QString::number(s.port));
        }

        // Quit and start again: the same database opens, nothing else is made.
        delete WindowFirstStart::get();
        controls::waitForAllJobs(5000);
        CloseDB();
        DatabaseLock::release();
        App.reset();
        user.shown.clear();
        user.dialogs = 0;
        // Turns any login dialog from here on into a test failure.
        user.fill = [] { ADD_FAILURE() << "the next start asked for the login"; };
        const QString singleUser = QDir(paths::preferencesFolder()).filePath(QStringLiteral("tarvelo30.rsd"));
        // Only a change counts: the single-user file may or may not exist by now, but the second
        // start must not create it.
        const bool fileBefore = QFileInfo::exists(singleUser);
        Window1::open();
        EXPECT_EQ(App.connected, 0);
        EXPECT_EQ(App.netdb, odbc ? 1 : 2);
        EXPECT_EQ(App.pref_databasename, database);
        EXPECT_TRUE(user.texts().empty()) << user.texts().join('|').toStdString();
        EXPECT_EQ(QFileInfo::exists(singleUser), fileBefore) << "a private file was made";
        EXPECT_EQ(storedRows(), before);
        // Checked just for the folder created by this test; the "/srv/werk" path stands for one
        // this desk does not reach.
        if (shared && row.folder == reachable) {
            EXPECT_EQ(App.pref_kspath, reachable);
        }
        controls::waitForAllJobs(5000);
        CloseDB();
        DatabaseLock::release();
        // TearDown() knows only the wizard, so the main window opened above has to be deleted
        // here.
        if (Window1::exists()) delete Window1::get();
        TearDown();
        // Prepares the next row. After the last one it leaves a valid state for the framework's
        // own TearDown().
        SetUp();
    }
}

TEST_F(FirstStartOnServer, OdbcDataSourceOfAnyNameIsTakenAsTyped) {
    makeDatabase(trvdb::BackendKind::Odbc);
    // The blank in the name is the point: it must reach the driver and the preferences file
    // unchanged.
    const QString dsn = testenv::odbcDsnFor(backend->name(), QStringLiteral("Werkstatt Lager"));
    user.fill = [&] {
        DlgFirstStartODBC* d = DlgFirstStartODBC::get();
        EXPECT_EQ(d->size(), QSize(385, 146));
        EXPECT_EQ(d->EditField4->text(), "trvdb30");
        typeDataSource(d, dsn);
    };
    WindowFirstStart* w = WindowFirstStart::get();
    w->PopupMenu1->setListIndex(1);
    w->PushButton1->click();
    EXPECT_EQ(App.pref_databasename, dsn);
    EXPECT_EQ(App.connected, 0);
    EXPECT_EQ(App.netdb, 1);
    // The text after `<<` is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(user.shown.empty()) << user.shown.front().text.toStdString();
    QFile prefs(prefs::preferencesFilePath());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("<DBNAME>Werkstatt Lager</DBNAME>"));
}

TEST_F(FirstStartOnServer, AMissingDataSourceIsNamedAndTheNextTryShowsIt) {
    // 0 gives the German message and 1 the English one. No SetUp() runs between the rounds;
    // deleting the wizard at the end of each is enough for a new start.
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        App.sprachversion = language;
        user.shown.clear();
        user.fill = [] { typeDataSource(DlgFirstStartODBC::get(), QStringLiteral("nirgendwo")); };
        WindowFirstStart* w = WindowFirstStart::get();
        w->PopupMenu1->setListIndex(1);
        w->PushButton1->click();
        EXPECT_NE(App.connected, 0);
        EXPECT_TRUE(WindowFirstStart::isOpen());
        // Guards the access to shown[0] below.
        ASSERT_FALSE(user.shown.empty());
        EXPECT_EQ(user.shown[0].text,
                  language == 0
                      ? QString::fromUtf8("Fehler 1: Kann die Datenbank nicht öffnen\n"
                                          "Die ODBC-Datenquelle „nirgendwo“ ist nicht eingerichtet.")
                      : QStringLiteral("Error 1: Can't connect to database\n"
                                       "The ODBC data source \"nirgendwo\" is not set up."));
        // The next OK opens the dialog with the name to correct.
        QString shownAgain;
        // Replaces the first callback. PushButton2_Action leaves the dialog without another
        // attempt, so the name it showed is all this click has to deliver.
        user.fill = [&] {
            shownAgain = DlgFirstStartODBC::get()->EditField4->text();
            DlgFirstStartODBC::get()->PushButton2_Action();
        };
        w->PushButton1->click();
        EXPECT_EQ(shownAgain, "nirgendwo");
        delete w;
    }
}

TEST_F(FirstStart, ServerWithoutDatabaseNameIsRefusedAndTheWizardStays) {
    user.fill = [] {
        DlgFirstStartMySQL* d = DlgFirstStartMySQL::get();
        d->EditField4->clear();
        d->PushButton1_Action();
    };
    WindowFirstStart* w = WindowFirstStart::get();
    w->PopupMenu1->setListIndex(2);
    w->PushButton1->click();
    ASSERT_EQ(user.shown.size(), 1u);
    EXPECT_EQ(user.shown[0].kind, controls::DialogKind::Note);
    EXPECT_EQ(user.shown[0].title, "Meldung");
    EXPECT_EQ(user.shown[0].text, "Bitte geben Sie mindestens den Datenbanknamen ein.");
    EXPECT_TRUE(WindowFirstStart::isOpen());
    // Still -1: the missing name was caught before any connection was tried, unlike the refused
    // login in the next test, which ends with 1.
    EXPECT_EQ(App.connected, -1);
    // The next OK asks again, with the dialog's initial texts.
    user.fill = [] {
        // The emptied field is not carried over. After a failed connection, by contrast, the next
        // dialog starts from what was typed.
        EXPECT_EQ(DlgFirstStartMySQL::get()->EditField4->text(), "trvdb30");
        DlgFirstStartMySQL::get()->PushButton2_Action();
    };
    w->PushButton1->click();
    EXPECT_EQ(user.dialogs, 2);
}

TEST_F(FirstStart, RefusedLoginKeepsTheWizardAndSavesNothing) {
    // SetUp() has already created this file; unless it is removed, the check below could not show
    // that a refused login writes none.
    QFile::remove(prefs::preferencesFilePath());
    user.fill = [] {
        DlgFirstStartMySQL* d = DlgFirstStartMySQL::get();
        d->EditField2->setText("127.0.0.1");
        d->EditField3->setText("1"); // nothing listens there
        d->PushButton1_Action();
    };
    WindowFirstStart* w = WindowFirstStart::get();
    w->PopupMenu1->setListIndex(2);
    w->PushButton1->click();
    EXPECT_EQ(App.connected, 1);
    EXPECT_TRUE(WindowFirstStart::isOpen());
    EXPECT_FALSE(QFile::exists(prefs::preferencesFilePath()));
    EXPECT_FALSE(user.shown.empty()); // the connection said why

    // The next try starts from what was typed, not from the initial texts.
    user.fill = [] {
        DlgFirstStartMySQL* d = DlgFirstStartMySQL::get();
        EXPECT_EQ(d->EditField2->text(), "127.0.0.1");
        EXPECT_EQ(d->EditField3->text(), "1");
        // This field was not touched in the first dialog, so it still has its initial text.
        EXPECT_EQ(d->EditField4->text(), "trvdb30");
        d->PushButton2_Action();
    };
    w->PushButton1->click();
    EXPECT_EQ(user.dialogs, 2);
}

TEST_F(FirstStart, QuitLeavesNoFinishedFirstStart) {
    // Both preconditions are asserted, as otherwise the missing file at the end would prove
    // nothing.
    ASSERT_TRUE(App.prefcreated);
    ASSERT_TRUE(QFile::exists(prefs::preferencesFilePath()));
    // This click leaves the quit pending that the next SetUp() clears.
    WindowFirstStart::get()->PushButton2->click();
    // With the file gone, the next start is a first start again.
    EXPECT_FALSE(QFile::exists(prefs::preferencesFilePath()));
}

} // namespace

namespace {

// A password the server refuses at the first start: both server roads say
// why in the same words, the wizard's next OK asks again, and the corrected
// password opens the database.
TEST_F(FirstStartOnServer, ARefusedPasswordIsAskedForAgainAtTheNextOk) {
    const auto s = testenv::server();
    for (const trvdb::BackendKind kind : {trvdb::BackendKind::Mysql, trvdb::BackendKind::Odbc}) {
        const bool odbc = kind == trvdb::BackendKind::Odbc;
        SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
        makeDatabase(kind);
        const QString database =
            odbc ? testenv::odbcDsnFor(backend->name(), QStringLiteral("Erste Anmeldung")) : backend->name();
        // Captured by reference: assigning the right password later changes what the same callback
        // types at the second OK.
        QString typed = QStringLiteral("wrong");
        user.dialogs = 0;
        user.fill = [&] {
            // The two dialog classes are siblings, and the conditional operator needs one common
            // type, so one side is cast to the shared base.
            DlgFirstStartLogin* d =
                odbc ? static_cast<DlgFirstStartLogin*>(DlgFirstStartODBC::get()) : DlgFirstStartMySQL::get();
            d->EditField4->setText(database);
            d->EditField5->setText(s.user);
            d->EditField1->setText(typed);
            if (!odbc) {
                d->EditField2->setText(s.host);
                d->EditField3->setText(QString::number(s.port));
            }
            d->PushButton1->click();
        };
        WindowFirstStart* w = WindowFirstStart::get();
        w->PopupMenu1->setListIndex(odbc ? 1 : 2);
        w->PushButton1->click();
        EXPECT_NE(App.connected, 0);
        EXPECT_TRUE(WindowFirstStart::isOpen());
        ASSERT_FALSE(user.shown.empty());
        EXPECT_EQ(user.shown[0].text,
                  QString::fromUtf8("Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder "
                                    "Kennwort stimmen nicht (Benutzer „%1“).")
                      .arg(s.user));

        typed = s.password;
        // Drops the refusal already checked, so that the list shows only what the second attempt
        // reports.
        user.shown.clear();
        w->PushButton1->click();
        EXPECT_EQ(user.dialogs, 2);
        EXPECT_EQ(App.connected, 0);
        EXPECT_TRUE(user.shown.empty()) << user.shown.front().text.toStdString();
        TearDown();
        SetUp();
    }
}

} // namespace

namespace {

// The first start on a server, clicked through the windows the program
// really shows: each OK after a refused password opens the login dialog
// again with what was typed, each refusal is one box, and the password
// typed right at last opens the database.
TEST_F(FirstStartOnServer, EachOkAfterARefusalOpensTheLoginDialogWithWhatWasTyped) {
    const auto s = testenv::server();
    for (const trvdb::BackendKind kind : {trvdb::BackendKind::Mysql, trvdb::BackendKind::Odbc}) {
        const bool odbc = kind == trvdb::BackendKind::Odbc;
        SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
        makeDatabase(kind);
        const QString database =
            odbc ? testenv::odbcDsnFor(backend->name(), QStringLiteral("Erster Start")) : backend->name();
        // Takes the scripted responder out of play for this round; the dialogs then come up as
        // real windows, which `screen` operates.
        const controls::ScopedResponder nobody(nullptr);
        onscreen::ScreenUser screen;
        // What each login dialog showed when it came: database, user,
        // password and, for MySQL, host and port.
        std::vector<QStringList> seen;
        screen.atWindow = [&](QWidget* window) {
            auto* d = qobject_cast<DlgFirstStartLogin*>(window);
            // Windows other than the login dialog, such as the wizard or a message box, are not
            // handled here.
            if (!d) return;
            QStringList fields{d->EditField4->text(), d->EditField5->text(), d->EditField1->text()};
            if (!odbc) fields << d->EditField2->text() << d->EditField3->text();
            seen.push_back(fields);
            // The number of dialogs so far picks the step. The first fills every field with a
            // wrong password; the second changes nothing, so the refusal there proves that the
            // password was kept too; the third corrects the password alone.
            if (seen.size() == 1) {
                onscreen::retype(d->EditField4, database);
                onscreen::retype(d->EditField5, s.user);
                onscreen::retype(d->EditField1, QStringLiteral("falsch"));
                if (!odbc) {
                    onscreen::retype(d->EditField2, s.host);
                    onscreen::retype(d->EditField3, QString::number(s.port));
                }
            } else if (seen.size() == 3) {
                onscreen::retype(d->EditField1, s.password);
            }
            QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        };
        WindowFirstStart* w = WindowFirstStart::get();
        // The window has to be on screen, because the clicks below are mouse events rather than
        // calls to click().
        w->showWindow();
        w->PopupMenu1->setListIndex(odbc ? 1 : 2);
        const QString refused =
            QString::fromUtf8("Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder "
                              "Kennwort stimmen nicht (Benutzer „%1“).")
                .arg(s.user);
        for (int ok = 1; ok <= 2; ++ok) {
            SCOPED_TRACE(ok);
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            ASSERT_EQ(seen.size(), size_t(ok)) << "no login dialog at this OK";
            // Boxes add up over the round: one copy of the message after the first OK, two after
            // the second. A refusal reported twice would break the count.
            EXPECT_EQ(screen.boxes, QStringList(ok, refused));
            EXPECT_NE(App.connected, 0);
            ASSERT_TRUE(WindowFirstStart::isOpen());
        }
        // Three fields for ODBC, five for MySQL, in the order in which the callback records them.
        QStringList typed{database, s.user, QStringLiteral("falsch")};
        if (!odbc) typed << s.host << QString::number(s.port);
        EXPECT_EQ(seen[1], typed);

        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_EQ(seen.size(), 3u);
        // The fields were recorded before the password was corrected, so the third dialog must
        // still show the wrong one.
        EXPECT_EQ(seen[2], typed);
        // Still two: the successful third OK adds no box.
        EXPECT_EQ(screen.boxes, QStringList(2, refused));
        EXPECT_EQ(App.connected, 0);
        EXPECT_EQ(App.pref_netdbneu, odbc ? 1 : 2);
        TearDown();
        SetUp();
    }
}

} // namespace
