// A user's journey through both programs on one back-end, through their real
// windows: the first start of two desks and a start again of each, master
// data, a new gauge and its copy, every toolbar transaction, a check with
// measured values, the undo, the companion loading each lab format, checking
// and transferring, and the program quit and started again. After each step
// the rows are read as another desk reads them, and the preferences file as
// the next start reads it.
#include "startup/ScreenUser.h"

#include "app/Application.h"
#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TestResponder.h"
#include "controls/Toolbar1.h"
#include "core/Backup.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "mainwindow/Menu.h"
#include "mainwindow/NavigationTree.h"
#include "mainwindow/Window1.h"
#include "masterdata/WindowPref.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "search/DialogCustomFind.h"
#include "startup/Connect.h"
#include "startup/FirstStart.h"
#include "startup/StartRoad.h"
#include "startup/Window3.h"
#include "support/Fixtures.h"
#include "support/OneStepDialogs.h"
#include "support/TestEnv.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/wizzard1.h"
#include "transactions/wizzard12.h"
#include "vendrix/app/Application.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/prefs/Preferences.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

using trvdb::BackendKind;

namespace {

// Literals here hold umlauts as UTF-8, such as "Prüfer Weiß", so they have to be decoded as UTF-8;
// QLatin1String would turn each umlaut into two wrong characters and the comparison with a popup
// or a row would fail.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The user at the boxes and the program's own dialogs: "Erste Schritte"
// answered with the back-end chosen and OK, the login dialogs filled in as
// typed, every other box recorded and answered with its first button.
class DeskUser : public controls::RecordingResponder {
  public:
    // SetUp sets this from the test parameter before the first start. It decides both the popup
    // entry stepped to in "Erste Schritte" and the kind of login dialog the last Custom branch
    // falls back to.
    BackendKind kind = BackendKind::SqliteFile;
    QString database; // the server database or data source typed
    // The order of the branches matters: the two dialogs known by title come first, because the
    // third branch takes every remaining Custom request for a first-start login. That branch
    // returns Accepted itself without calling the base class, while the others pass the request on
    // to RecordingResponder, which supplies the answer.
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Erste Schritte") {
            WindowFirstStart* w = WindowFirstStart::get();
            // The popup lists the back-ends in the order SQLite, ODBC, MySQL. For ODBC wanted is
            // 1, so Home goes to the first entry and one Down reaches it; Home makes the count
            // hold whatever entry was shown before.
            const int wanted = kind == BackendKind::SqliteFile ? 0 : kind == BackendKind::Odbc ? 1 : 2;
            w->PopupMenu1->setFocus();
            QTest::keyClick(w->PopupMenu1, Qt::Key_Home);
            for (int i = 0; i < wanted; ++i)
                QTest::keyClick(w->PopupMenu1, Qt::Key_Down);
            // App.netdb is read before the button is pressed, so this proves that stepping through
            // the popup alone already writes the choice into the program's state.
            EXPECT_EQ(App.netdb, wanted) << "the wizard's back-end popup";
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            return RecordingResponder::respond(r);
        }
        if (r.kind == controls::DialogKind::Custom && r.title == "Login") {
            // The login window of a later start, should the store not keep the password.
            Window3* w = Window3::get();
            onscreen::retype(w->EditField2, testenv::server().password);
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            ++logins;
            return RecordingResponder::respond(r);
        }
        if (r.kind == controls::DialogKind::Custom) {
            // The dialog on screen is taken if it is a first-start login. Otherwise the instance
            // belonging to the chosen back-end is used, so d is set in either case before the
            // fields are filled.
            auto* d = qobject_cast<DlgFirstStartLogin*>(QApplication::activeModalWidget());
            if (!d)
                d = kind == BackendKind::Odbc ? static_cast<DlgFirstStartLogin*>(DlgFirstStartODBC::get())
                                              : static_cast<DlgFirstStartLogin*>(DlgFirstStartMySQL::get());
            const auto s = testenv::server();
            onscreen::retype(d->EditField4, database);
            onscreen::retype(d->EditField5, s.user);
            onscreen::retype(d->EditField1, s.password);
            // Only MySQL is given host and port here. With ODBC the text typed as database is a
            // data source name, and the data source itself describes the server.
            if (kind == BackendKind::Mysql) {
                onscreen::retype(d->EditField2, s.host);
                onscreen::retype(d->EditField3, QString::number(s.port));
            }
            QTest::mouseClick(d->PushButton1, Qt::LeftButton);
            // The count runs on through the whole test. firstStartAndStartAgain reads it on a
            // server back-end to see that a login dialog was really answered and the start did not
            // get by without one.
            ++loginDialogs;
            return QDialog::Accepted;
        }
        return RecordingResponder::respond(r);
    }
    int loginDialogs = 0;
    int logins = 0;
};

// One fixture object carries a whole journey: start() and end() may run many times on it, while
// the back-end, the two desk folders and the recorded boxes stay. What a step books is therefore
// there for the next step, and the back-end parameter is the same for every start.
class Journey : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        // Both programs are linked in: Tarvelo is the one running.
        Core::install(App);
        // An earlier test in the same process may have left its main window. It goes before App is
        // reset, so that it does not live on over a cleared program state.
        if (Window1::exists()) delete Window1::get();
        takePendingQuit();
        installStartRoad();
        App.reset();
        App.applyStartValues();
        program = testenv::freshDir(QStringLiteral("journey-program"));
        // The empty database is put where the program looks for its own files, before
        // setProgramFolder names that folder. QFile::copy does not overwrite, so the step depends
        // on the folder being new.
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, program + "/tarvelo30.rsd"));
        paths::setProgramFolder(program);
        prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("Tarvelo-journey")));
        deskA = testenv::freshDir(QStringLiteral("journey-desk-a"));
        deskB = testenv::freshDir(QStringLiteral("journey-desk-b"));
        user.kind = GetParam();
        // SQLite needs nothing prepared here: its database file appears in a desk's folder with
        // the first start. On a server the database and its tables must exist before a desk can
        // log in to it, so they are made now on a connection that is closed again.
        if (server()) {
            backend = std::make_unique<testenv::Backend>(GetParam(), QStringLiteral("journey"));
            auto c = backend->connect();
            QString error;
            ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error))
                << error.toStdString();
            c->close();
            // This is the text DeskUser types into the login dialog: the data source name for
            // ODBC, the plain database name for MySQL. The same text is later expected as DBNAME
            // in the preferences.
            user.database = GetParam() == BackendKind::Odbc
                                ? testenv::odbcDsnFor(backend->name(), QStringLiteral("Journey"))
                                : backend->name();
        }
    }
    void TearDown() override {
        // end() comes first, while the environment and the program folder still point to the
        // test's folders, since it closes the windows and the database that were opened with them.
        // Only then are both settings put back.
        end();
        atDesk(QString());
        paths::setProgramFolder(QString());
    }

    static void takePendingQuit() {
        // A quit left pending ends every later wait on the loop at once.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // The loop returns in either case: through the quit left over, or through the zero timer
        // set just before. With nothing pending the call therefore does not block.
        QCoreApplication::exec();
    }
    // ODBC counts as a server here, like MySQL: both desks share one database. With SQLite each
    // desk has a file of its own, so whatever compares the rows the desks share asks this first.
    bool server() const { return GetParam() != BackendKind::SqliteFile; }

    // The desk whose preferences folder the next start reads: its own home.
    void atDesk(const QString& folder) {
        if (folder.isEmpty()) {
            qputenv("XDG_CONFIG_HOME", originalConfig);
            return;
        }
        if (originalConfig.isEmpty()) originalConfig = qgetenv("XDG_CONFIG_HOME");
        // The environment takes bytes, so the folder is encoded the way file names are. The path
        // of the preferences file follows this variable, which is why a change of desk must come
        // before start() and before prefsText().
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }
    QString prefsText() const {
        QFile f(prefs::preferencesFilePath());
        // A missing file gives a readable text instead of an empty one. element() then finds no
        // key in it and returns its own placeholder, so a comparison fails with a message that
        // says why.
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no preferences file)");
        return QString::fromUtf8(f.readAll());
    }
    // Returns the raw text between the first opening tag of the key and the closing tag after it.
    // In "<NETWORKDB>1</NETWORKDB>" the opening tag starts at 0 and is 11 long, the closing one
    // starts at 12, so one character from position 11 is taken: "1".
    static QString element(const QString& text, const char* key) {
        const QString open = QStringLiteral("<%1>").arg(QLatin1String(key));
        const int from = text.indexOf(open);
        if (from < 0) return QStringLiteral("(no %1)").arg(QLatin1String(key));
        const int to = text.indexOf(QStringLiteral("</%1>").arg(QLatin1String(key)), from);
        return text.mid(from + open.size(), to - from - open.size());
    }

    // The program started, as a user starts it.
    Window1* start() {
        // The same preparation as in SetUp is repeated for each start, because the run before may
        // have ended through FileQuit and left a quit pending, and its values are still in App.
        // The start values are applied after the reset, which would otherwise wipe them.
        Core::install(App);
        takePendingQuit();
        installStartRoad();
        App.reset();
        App.applyStartValues();
        Window1* w = Window1::open();
        // The wait lets the jobs of the start finish while DeskUser answers their boxes. The
        // window can be null after a start that failed, so callers assert on the result before
        // they use it.
        EXPECT_TRUE(controls::waitForAllJobs(60000));
        if (w) w->show();
        return w;
    }
    // The program ends; the next start() is its next start.
    void end() {
        // The order keeps every user of the database ahead of its end: first the running jobs,
        // then the other windows, then the connection and the lock, and the main window last. Each
        // step also copes with things already gone, since end() is called again after FileQuit and
        // once more from TearDown.
        controls::waitForAllJobs(20000);
        // topLevelWidgets() returns a list of its own, so closing windows does not disturb the
        // loop. The main window is left out here and deleted further down, after the database is
        // closed.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !(Window1::exists() && top == Window1::get())) top->close();
        // Windows closed with deleteLater() are destroyed only when their deferred delete event is
        // delivered, and no event loop is running here to do it. Sending the events now destroys
        // them while the connection is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDB();
        if (App.db) App.db->close();
        // The lock is given up as part of ending the program, so that the next start() in this
        // same process meets the database as a new process would.
        DatabaseLock::release();
        if (Window1::exists()) delete Window1::get();
        App.reset();
    }

    // The database as another desk reads it, on a connection of its own.
    std::unique_ptr<trvdb::Connection> reader() const {
        // A new connection each time means that only what the program has committed is seen, not
        // what it holds in memory or in an open transaction. The caller owns the connection and
        // closes it.
        if (server()) return backend->connect();
        // With SQLite this reads desk A's file, whichever desk is set. For desk B only the
        // existence of its file is checked, and the comparisons of shared rows run on servers
        // alone.
        return testenv::sqliteAt(QDir(deskA + "/Tarvelo").filePath(QLatin1String(paths::DatabaseFileName)),
                                 false);
    }
    // Each record becomes one string with its cells joined by '|', for example "Halle J|1" for two
    // columns. Expected values are written in the same form and in the order of the select list.
    QStringList rows(const QString& sql, const trvdb::Params& params = {}) const {
        auto c = reader();
        QStringList out;
        trvdb::Cursor r = c->query(sql, params);
        // A failed statement gives a nil cursor. The test is marked as failed with the statement
        // and the database's message, the loop is skipped and the caller gets an empty list.
        EXPECT_FALSE(r.isNil()) << sql.toStdString() << ": " << c->lastError().message.toStdString();
        for (; !r.isNil() && !r.eof(); r.moveNext()) {
            QStringList cells;
            // Fields are counted from 1 up to and including fieldCount(), unlike the rows and
            // columns of the list boxes, which start at 0.
            for (int i = 1; i <= r.fieldCount(); ++i)
                cells << r.text(i);
            out << cells.join('|');
        }
        r.close();
        c->close();
        return out;
    }
    QString row(const QString& sql, const trvdb::Params& params = {}) const {
        const QStringList r = rows(sql, params);
        // Several records are joined with " / " and not cut down to the first, so a comparison
        // with a single expected record also fails when a step booked something twice. No record
        // gives "(no row)", which storedSearch uses to prove a deletion.
        return r.isEmpty() ? QStringLiteral("(no row)") : r.join(QStringLiteral(" / "));
    }
    // The columns are pasted into the statement as SQL and may be a list: "status_id,
    // kostenstelle_id" gives a text such as "4|1". The identity number is bound as a parameter.
    QString gauge(const QString& ident, const char* columns) const {
        return row(QStringLiteral("select %1 from artikel where ident_nr = ?").arg(QLatin1String(columns)),
                   {ident});
    }
    // The id is kept as text, since it is only passed back as a parameter or compared with other
    // texts. It is read anew on each call.
    QString idOf(const QString& ident) const { return gauge(ident, "artikel_id"); }

    // A click on a row of the navigation tree (below its folder, if named).
    static void clickTreeRow(Window1* w, const QString& name, const QString& folder = QString()) {
        NavigationTree* tree = w->ListBox1;
        int at = -1;
        // Name and parent must both match, and the first hit ends the search. An empty folder
        // therefore means a row at the top level, so a stored search of the same name below a
        // folder is not clicked by mistake.
        for (int r = 0; r < tree->listCount() && at < 0; ++r)
            if (tree->RowName(r) == name && tree->RowParent(r) == folder) at = r;
        if (at < 0) {
            QStringList shown;
            for (int r = 0; r < tree->listCount(); ++r)
                shown << tree->RowParent(r) + '/' + tree->RowName(r);
            FAIL() << name.toStdString() << " not in the tree: " << shown.join(", ").toStdString();
        }
        QTreeView* view = tree->treeWidget();
        // visualRect() gives a usable position only for a row that is laid out inside the view, so
        // the row is scrolled into sight first. The click goes to the viewport, the widget in
        // which an item view receives its mouse events.
        view->scrollTo(tree->rowIndex(at));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(tree->rowIndex(at)).center());
        // A click on the tree can start a job that fills the main list. Without the wait, a
        // following listed() could read the list of the view shown before.
        ASSERT_TRUE(controls::waitForAllJobs(60000));
    }
    // A folder of the navigation tree opened with a click on its arrow.
    static void openTreeFolder(Window1* w, const QString& name) {
        NavigationTree* tree = w->ListBox1;
        int at = -1;
        for (int r = 0; r < tree->listCount() && at < 0; ++r)
            if (tree->RowName(r) == name && tree->RowParent(r).isEmpty()) at = r;
        ASSERT_GE(at, 0) << name.toStdString();
        // The arrow toggles, so clicking on a folder that is already open would close it and hide
        // the rows the caller wants.
        if (tree->expanded(at)) return;
        QTreeView* view = tree->treeWidget();
        view->scrollTo(tree->rowIndex(at));
        const QRect r = view->visualRect(tree->rowIndex(at));
        // The arrow lies in the indentation to the left of the item's own rectangle, and the click
        // goes to the middle of it. With an indentation of 20 and the row's rectangle starting at
        // 20, x becomes 10.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(r.left() - view->indentation() / 2, r.center().y()));
        ASSERT_TRUE(controls::waitForAllJobs(60000));
        ASSERT_TRUE(tree->expanded(at)) << name.toStdString();
    }
    static QStringList listed(Window1* w) {
        QStringList out;
        // Column 1 of the main list holds the identity number. The result has one entry per row in
        // the list's order, so a position in it is also the row number, which select() relies on.
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, 1);
        return out;
    }
    // The gauge clicked in the main list of a view of the tree: the identity
    // numbers, or the view its state lists it in.
    static void select(Window1* w, const QString& ident, const QString& where = u("Ident-Nr.")) {
        // The tree is clicked even if the view is already shown, which fills the list anew with
        // the gauges it now holds. An ASSERT inside a helper only leaves that helper, so the macro
        // around it is what stops select() as well.
        ASSERT_NO_FATAL_FAILURE(clickTreeRow(w, where));
        const int at = int(listed(w).indexOf(ident));
        ASSERT_GE(at, 0) << ident.toStdString() << " not in " << listed(w).join(',').toStdString();
        QTreeView* view = w->ListeListBox1->treeWidget();
        const QModelIndex index = view->model()->index(at, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        ASSERT_TRUE(controls::waitForAllJobs(60000));
        // The edit fields have to show the gauge before select() counts as done, because the steps
        // that follow work on the gauge shown there. A click that missed the row ends here and not
        // in a booking on another gauge.
        ASSERT_EQ(w->EditierenEditField1->text(), ident);
    }
    // An entry of a popup chosen from the keyboard, as a user steps to it.
    static void pick(QComboBox* popup, const QString& text) {
        ASSERT_TRUE(popup->isEnabled()) << popup->objectName().toStdString();
        popup->setFocus();
        // Its name typed, as the closed popup finds an entry by its first
        // letters; else stepped to with the arrow keys.
        QString letters;
        for (const QChar c : text) {
            // Typing stops at the first character beyond plain ASCII. "Müller" is typed as "M" and
            // "Prüfer Weiß" as "Pr"; if that finds another entry with the same beginning, the
            // arrow keys below take over.
            if (c.unicode() < 0x20 || c.unicode() > 0x7e) break; // the keys QTest can type
            letters += c;
        }
        QTest::keyClicks(popup, letters);
        if (popup->currentText() != text) {
            // From the first entry at most count() steps down are made, so a text that is not in
            // the popup ends the loop instead of repeating it for ever, and the final assertion
            // names the popup.
            QTest::keyClick(popup, Qt::Key_Home);
            for (int i = 0; i < popup->count() && popup->currentText() != text; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
        }
        ASSERT_EQ(popup->currentText(), text) << popup->objectName().toStdString();
    }
    // Text typed into a field, which the user then leaves with Tab.
    static void type(QLineEdit* field, const QString& text) {
        onscreen::retype(field, text);
        // Leaving the field matters as much as the text: handlers that work when a field loses the
        // focus or finishes editing run on this Tab, before the next field or button is used.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    static void click(QWidget* button) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs(60000));
        // A dialog that closed itself on the click and asked for its deletion is really gone when
        // this returns. Callers must not touch a plain pointer to it afterwards; they ask for the
        // current window again or hold a QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void toolbar(Window1* w, controls::ToolItem* item) {
        ASSERT_TRUE(item->isEnabled());
        // The toolbar entry is an action, and the click needs the button that shows it.
        // widgetForAction() returns null for an action that is not in this toolbar, which the next
        // assertion catches.
        QWidget* button = w->Toolbar11->widgetForAction(item);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs(60000));
    }
    static void menu(Window1* w, const char* item) {
        // The menu is not opened on screen here, so the enabling of its entries is brought up to
        // date by hand. Without this the check below could see the state of an earlier selection,
        // and trigger() has no effect on a disabled action.
        w->Event_EnableMenuItems();
        QAction* a = Menu::get()->item(QString::fromLatin1(item));
        ASSERT_TRUE(a) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
        ASSERT_TRUE(controls::waitForAllJobs(60000));
    }
    // This is the text of the boxes since user.shown was last cleared. An empty result means that
    // no box appeared, so steps that must run silently compare with an empty string, and the
    // others use it to explain a failure.
    QString boxes() const { return user.texts().join(QStringLiteral(" | ")); }

    // --- the steps ---------------------------------------------------------

    // "Erste Schritte" at a desk with no preferences, then a start again:
    // the preferences name the database chosen and the start opens it.
    void firstStartAndStartAgain(const QString& desk, bool othersUseIt) {
        atDesk(desk);
        // A preferences file already in this home would make this an ordinary start: "Erste
        // Schritte" would not be reached and the checks below would say nothing about a first one.
        ASSERT_FALSE(QFile::exists(prefs::preferencesFilePath()));
        const QString sharedRows =
            QStringLiteral("select pref_id, wert from trv_prefs where pref_id <= 4 order by pref_id");
        // What the desks before this one keep in the shared rows.
        const QStringList shared = server() && othersUseIt ? rows(sharedRows) : QStringList();
        if (server() && othersUseIt) {
            EXPECT_EQ(shared.size(), 4) << "the rows the first desk's start wrote";
        }
        user.shown.clear();
        Window1* w = start();
        ASSERT_NE(w, nullptr);
        // In Tarvelo's App the value 0 stands for a start that reached its database. The
        // companion's window counts the other way round and is expected to show 1.
        ASSERT_EQ(App.connected, 0) << boxes().toStdString();
        // The whole file is kept, not just the keys looked at here, because the second start has
        // to leave it unchanged character for character.
        const QString text = prefsText();
        // The preferences store the back-end as the number of its enum value, so the same number
        // serves as the expected text here and, further down, as the value of App.netdb.
        const QString kindWord = QString::number(static_cast<int>(GetParam()));
        EXPECT_EQ(element(text, "NETWORKDB"), kindWord) << text.toStdString();
        if (server()) {
            EXPECT_EQ(element(text, "DBNAME"), user.database) << text.toStdString();
            EXPECT_EQ(user.loginDialogs > 0, true);
            // A later desk on the same server database must be told that the database is in use,
            // and its first start must leave the shared rows of the desks before it as they were.
            if (othersUseIt) {
                EXPECT_TRUE(boxes().contains(u("Diese Datenbank wird bereits genutzt")))
                    << boxes().toStdString();
                EXPECT_EQ(rows(sharedRows), shared) << "the shared rows another desk keeps";
            }
        } else {
            EXPECT_TRUE(
                QFile::exists(QDir(desk + "/Tarvelo").filePath(QLatin1String(paths::DatabaseFileName))));
        }
        // Taken while the first start is still running, after it has written its rows. The
        // comparison after the second start then shows whether a mere restart changes anything
        // shared.
        const QStringList before = server() ? rows(sharedRows) : QStringList();
        end();

        // Cleared so that the check for "nicht gefunden" looks only at the boxes of the second
        // start and not at those of the first.
        user.shown.clear();
        w = start();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(App.connected, 0) << boxes().toStdString();
        EXPECT_EQ(App.netdb, static_cast<int>(GetParam())) << "the start again opened another database";
        EXPECT_FALSE(boxes().contains(u("nicht gefunden"))) << boxes().toStdString();
        EXPECT_EQ(prefsText(), text) << "the start again rewrote the preferences";
        if (server()) {
            EXPECT_EQ(rows(sharedRows), before);
        }
        end();
    }

    // The master data the workshop had set up already, then a gauge type
    // and a cost centre added through "Optionen".
    void masterData(Window1* w) {
        {
            // Everything in this block is written past the program on a separate connection, which
            // is closed before "Optionen" is opened, so the program finds the rows as ones another
            // desk has written.
            auto c = reader();
            fixtures::addMasterData(*c);
            // The lab's catalogue with its one step, as an earlier lab file left it.
            trvdb::DbError error;
            EXPECT_TRUE(trvdb::executeAlone(
                *c,
                QStringLiteral("insert into pruefpos_extern (pruefpos_id, benennung1,"
                               " pruefposart, intern, imptype_id) values (7, ?, 'X', '0', 1)"),
                {u("Sichtprüfung")}, &error))
                << error.message.toStdString();
            // The step's value is looked up as "Sichtprüfung@MESSDATEN". companion() adds the line
            // "Sichtprüfung=Wahr" to the Decabase file so that this step has a result; the two
            // names have to stay the same.
            EXPECT_TRUE(trvdb::executeAlone(
                *c,
                QStringLiteral(
                    "insert into pruefkatalogpos_extern (pruefkatalog_id,"
                    " pruefpos_id, pos, mark, imptype_id, external_ist) values (3, 7, 1, 'X', 1, ?)"),
                {u("Sichtprüfung@MESSDATEN")}, &error))
                << error.message.toStdString();
            // The Prokal lab's two measured steps in mm: each catalogue
            // position names the tolerance code and where the lab's file
            // holds the step's values (the value's name "@" the step's
            // "Nummer").
            EXPECT_TRUE(trvdb::executeAlone(
                *c, QStringLiteral("insert into einheiten (einheiten_id, benennung1) values (9, 'mm')"), {},
                &error))
                << error.message.toStdString();
            // Two steps are made, 8 named P1 and 9 named P2. companion() reads the booked values
            // back under these same ids, so a change here has to be made there too.
            for (const auto& [id, name] : {std::pair{8, "P1"}, {9, "P2"}}) {
                const QString step = QLatin1String(name);
                EXPECT_TRUE(trvdb::executeAlone(
                    *c,
                    QStringLiteral(
                        "insert into pruefpos_extern (pruefpos_id, benennung1,"
                        " pruefposart, intern, imptype_id, evaluation) values (?, ?, '-', '0', 2, 0)"),
                    {id, step}, &error))
                    << error.message.toStdString();
                // The position in the catalogue is id - 7, so steps 8 and 9 stand at 1 and 2. For
                // P1 the places of the values become "Soll@P1", "Ist@P1", "OT@P1", "UT@P1" and
                // "MU@P1", bound in the order of the columns.
                EXPECT_TRUE(trvdb::executeAlone(
                    *c,
                    QStringLiteral("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos,"
                                   " mark, external_unit, external_0, external_soll, external_ist,"
                                   " external_ot, external_ut, mu, imptype_id)"
                                   " values (6, ?, ?, '-', 9, 'x+-', ?, ?, ?, ?, ?, 2)"),
                    {id, id - 7, "Soll@" + step, "Ist@" + step, "OT@" + step, "UT@" + step, "MU@" + step},
                    &error))
                    << error.message.toStdString();
            }
            // This is the catalogue 6 that both positions refer to. labGauges picks it by its name
            // for JR-102, so the name must match the entry in kLabCatalogues.
            EXPECT_TRUE(trvdb::executeAlone(
                *c,
                QStringLiteral("insert into pruefkatalog (pruefkatalog_id, benennung1, intern,"
                               " status_id, imptype_id) values (6, 'Prokal Labor', '0', '1', 2)"),
                {}, &error))
                << error.message.toStdString();
            c->close();
        }
        toolbar(w, w->Toolbar11->TBOptions);
        WindowPref* p = WindowPref::get();
        ASSERT_TRUE(p->isVisible());
        p->TabPanel1->setValue(3);
        type(p->EditField1PMTyp, u("Journeylehre"));
        // The interval is typed only here. newGauge, duplicate and labGauges type no interval and
        // expect 12 because it comes with the gauge type.
        type(p->EditField3PMTyp, QStringLiteral("12"));
        ASSERT_NO_FATAL_FAILURE(click(p->PushAddPMTyp));
        EXPECT_EQ(
            row(QStringLiteral("select intervall from artikelart where benennung1 = ?"), {u("Journeylehre")}),
            "12");
        p->TabPanel1->setValue(2);
        type(p->EditField1KST, u("Journeyhalle"));
        type(p->EditField2Kst, u("Halle J"));
        ASSERT_NO_FATAL_FAILURE(click(p->PushAddKst));
        // Only the two names were typed; the 1 shows that a new cost centre gets its state without
        // further input. newGauge needs it to be offered in its popup.
        EXPECT_EQ(row(QStringLiteral("select benennung2, status_id from kostenstelle where benennung1 = ?"),
                      {u("Journeyhalle")}),
                  u("Halle J|1"));
        // The boxes were last cleared before the start of desk A's day, so this covers that start
        // as well as both additions: none of them may have shown a message.
        EXPECT_EQ(boxes(), QString());
        ASSERT_NO_FATAL_FAILURE(click(p->PushButtonClose));
    }

    // "Neu" on the Edit tab, the fields filled, "Speichern".
    void newGauge(Window1* w) {
        w->TabPanel1->setValue(1);
        // In this window PushButtonModify is the button for "Neu", and PushButtonAdd, clicked
        // further down, is the one for "Speichern". The tab is set first so that the fields can be
        // clicked and typed into.
        ASSERT_NO_FATAL_FAILURE(click(w->PushButtonModify));
        type(w->EditierenEditField1, u("JR-001"));
        type(w->EditierenEditField2, u("Journeylehre 10"));
        ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuArtikelart, u("Journeylehre")));
        ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuHersteller, u("M1")));
        ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuKST, u("Journeyhalle")));
        ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuPruefkatalog, u("Katalog Ä")));
        EXPECT_EQ(w->EditierenEditField8->text(), "12") << "the type's interval";
        user.shown.clear();
        ASSERT_NO_FATAL_FAILURE(click(w->PushButtonAdd)); // the question: OK
        // value(0) gives an empty string when no box was shown. A save without the question
        // therefore fails this comparison and does not read past the end of the list.
        EXPECT_EQ(user.texts().value(0), u("Möchten Sie die Änderungen wirklich sichern?"))
            << boxes().toStdString();
        EXPECT_EQ(gauge(u("JR-001"), "benennung1, intervall, status_id"), u("Journeylehre 10|12|1"));
        // The joins go from the stored ids back to the names. That shows that each popup wrote the
        // id of the entry picked, which a look at the gauge's row alone would not tell.
        EXPECT_EQ(row(QStringLiteral(
                          "select a.benennung1, k.benennung1, p.benennung1, h.benennung1"
                          " from artikel g, artikelart a, kostenstelle k, pruefkatalog p, hersteller h"
                          " where g.ident_nr = ? and a.artikelart_id = g.artikelart_id"
                          " and k.kostenstelle_id = g.kostenstelle_id"
                          " and p.pruefkatalog_id = g.pruefkatalog_id and h.hersteller_id = g.hersteller_id"),
                      {u("JR-001")}),
                  u("Journeylehre|Journeyhalle|Katalog Ä|M1"));
        // Its creation, and default values from the catalogue's steps.
        EXPECT_EQ(
            row(QStringLiteral("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 10"),
                {idOf(u("JR-001"))}),
            "1");
    }

    // "Duplizieren" of JR-001, a new ident typed, "Speichern": the copy holds
    // its source's interval, type, catalogue and cost centre.
    void duplicate(Window1* w) {
        // The copy is made from the gauge shown in the edit fields, so JR-001 is selected first.
        // The three checks before the new identity number is typed show that its values were
        // carried over.
        ASSERT_NO_FATAL_FAILURE(select(w, u("JR-001")));
        w->TabPanel1->setValue(1);
        user.shown.clear();
        ASSERT_NO_FATAL_FAILURE(click(w->PushButtonDuplicate)); // "Duplizieren"
        EXPECT_EQ(w->EditierenEditField8->text(), "12") << "the copy's interval (issue item 2)";
        EXPECT_EQ(w->PopupMenuKST->currentText(), u("Journeyhalle"));
        EXPECT_EQ(w->StaticTextKSTName->text(), u("Halle J")) << "the cost centre's Benennung (issue item 2)";
        EXPECT_EQ(w->PopupMenuPruefkatalog->currentText(), u("Katalog Ä"));
        type(w->EditierenEditField1, u("JR-002"));
        ASSERT_NO_FATAL_FAILURE(click(w->PushButtonAdd));
        const char* held =
            "benennung1, intervall, artikelart_id, pruefkatalog_id, kostenstelle_id, hersteller_id";
        EXPECT_EQ(gauge(u("JR-002"), held), gauge(u("JR-001"), held)) << "the copy (issue item 2)";
        // Comparing the two rows is not enough alone: if neither gauge were found, both would read
        // "(no row)" and be equal. A fixed value proves that the copy exists.
        EXPECT_EQ(gauge(u("JR-002"), "intervall"), "12");
    }

    // Every transaction of the toolbar on JR-001, each read back.
    void toolbarTransactions(Window1* w) {
        const QString ident = u("JR-001");
        const QString id = idOf(ident);
        // Both lambdas query the database on every call, so they give the state after the latest
        // booking and not a value kept from the start of the step.
        const auto state = [&] { return gauge(ident, "status_id"); };
        const auto kinds = [&] {
            return rows(QStringLiteral(
                            "select vorgangart_id from vorgang where artikel_id = ? order by vorgang_id"),
                        {id})
                .join(',');
        };
        // Lock and unlock, external and back, store away and restore: the one-step dialogs.
        const struct {
            // A pointer to member lets the table name a toolbar button without having the window
            // yet. The same button appears twice in a row because it works both ways: TBLock takes
            // state 1 to 2 and then 2 back to 1.
            controls::ToolItem* controls::Toolbar1::*item;
            const char* after;
            const char* view; // where the gauge is listed before the step
        } oneSteps[] = {
            {&controls::Toolbar1::TBLock, "2", "Ident-Nr."},
            {&controls::Toolbar1::TBLock, "1", "Gesperrt"},
            {&controls::Toolbar1::TBExtern, "5", "Ident-Nr."},
            {&controls::Toolbar1::TBExtern, "1", "Extern"},
            {&controls::Toolbar1::TBAuslagern, "6", "Ident-Nr."},
            {&controls::Toolbar1::TBAuslagern, "1", "Ausgelagert"},
        };
        for (const auto& step : oneSteps) {
            SCOPED_TRACE(step.after);
            // The gauge is looked up in the view that fits its present state. After the lock it is
            // sought under "Gesperrt", so the table's view must match the state the row before it
            // left behind.
            ASSERT_NO_FATAL_FAILURE(select(w, ident, u(step.view)));
            ASSERT_NO_FATAL_FAILURE(toolbar(w, w->Toolbar11->*step.item));
            OneStepDialog* d = openOneStep();
            ASSERT_NE(d, nullptr) << boxes().toStdString();
            ASSERT_NO_FATAL_FAILURE(click(d->PushButton1));
            // The dialog is asked for anew and d is not used again, because the click may already
            // have closed and destroyed it.
            if (OneStepDialog* open = openOneStep()) open->close();
            EXPECT_EQ(state(), QLatin1String(step.after)) << boxes().toStdString();
        }

        // The cost-centre change to the issue point, where the gauge can be issued.
        ASSERT_NO_FATAL_FAILURE(select(w, ident));
        ASSERT_NO_FATAL_FAILURE(toolbar(w, w->Toolbar11->TBChange));
        // The dialog goes once its change is booked.
        const QPointer<DialogKSTWechsel> k = DialogKSTWechsel::get();
        ASSERT_TRUE(k->isVisible());
        ASSERT_NO_FATAL_FAILURE(pick(k->PopupMenuKST, u("PMA")));
        ASSERT_NO_FATAL_FAILURE(click(k->ButtonOK));
        if (k && k->isVisible()) k->close();
        EXPECT_EQ(gauge(ident, "kostenstelle_id"), "1") << boxes().toStdString();
        // Issue to Müller, then return.
        ASSERT_NO_FATAL_FAILURE(select(w, ident));
        ASSERT_NO_FATAL_FAILURE(toolbar(w, w->Toolbar11->TBCheckout));
        WindowAusgabe* issue = WindowAusgabe::current();
        ASSERT_NE(issue, nullptr);
        ASSERT_NO_FATAL_FAILURE(pick(issue->PopupMenuUser, u("Müller")));
        ASSERT_NO_FATAL_FAILURE(click(issue->PushAusgabe));
        if (WindowAusgabe* open = WindowAusgabe::current()) open->close();
        EXPECT_EQ(state(), "4") << boxes().toStdString();
        // The state alone says only that the gauge is out. The join shows to whom, and transaction
        // kind 1 ties the name to this issue.
        EXPECT_EQ(
            row(QStringLiteral(
                    "select u.name1 from vorgang v, user u where v.artikel_id = ? and v.vorgangart_id = 1"
                    " and u.user_id = v.user_id"),
                {id}),
            u("Müller"));

        ASSERT_NO_FATAL_FAILURE(select(w, ident, u("Ausgegeben")));
        // TBCheckout is the button that issued the gauge. Now that it is in state 4, the same
        // button opens the return window, already filled with the person who holds it.
        ASSERT_NO_FATAL_FAILURE(toolbar(w, w->Toolbar11->TBCheckout));
        WindowRuecknahme* back = WindowRuecknahme::current();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->EditUser->text(), u("Müller"));
        ASSERT_NO_FATAL_FAILURE(click(back->PushRuecknahme));
        if (WindowRuecknahme* open = WindowRuecknahme::current()) open->close();
        EXPECT_EQ(state(), "1") << boxes().toStdString();

        // Erstellung, Sperrung, Entsperrung, Auslagerung, Einlagerung,
        // Kostenstellenwechsel, Ausgabe, Rücknahme: the trip to the lab and
        // back is a state, no transaction.
        EXPECT_EQ(kinds(), "10,5,7,11,12,6,1,4");
    }

    // "Rückgängig" of the Bearbeiten menu takes back the return: Müller holds
    // the gauge again; the toolbar returns it once more.
    void undo(Window1* w) {
        const QString ident = u("JR-001");
        // Only the number of transactions is kept. After the undo it must be exactly one lower,
        // which shows that the return was removed and not balanced by a further booking.
        const int before =
            rows(QStringLiteral("select vorgang_id from vorgang where artikel_id = ?"), {idOf(ident)}).size();
        ASSERT_NO_FATAL_FAILURE(select(w, ident));
        ASSERT_NO_FATAL_FAILURE(menu(w, "EditUndo"));
        UndoVorgang* undo = UndoVorgang::get();
        ASSERT_TRUE(undo->isVisible());
        int at = -1;
        // The search does not stop at the first hit, so of several rows for this gauge the last
        // one in the list is clicked.
        for (int r = 0; r < undo->ListBox1->listCount(); ++r)
            if (undo->ListBox1->cell(r, 0) == ident) at = r;
        ASSERT_GE(at, 0);
        QTreeView* view = undo->ListBox1->treeWidget();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(at, 0)).center());
        user.shown.clear();
        ASSERT_NO_FATAL_FAILURE(click(undo->PushButton2));
        // The undo has to restore the state before the return and no more: the gauge is issued
        // again (4), while the earlier change to cost centre 1 stays.
        EXPECT_EQ(gauge(ident, "status_id, kostenstelle_id"), "4|1") << boxes().toStdString();
        EXPECT_EQ(
            rows(QStringLiteral("select vorgang_id from vorgang where artikel_id = ?"), {idOf(ident)}).size(),
            before - 1);
        if (undo->isVisible()) undo->close();

        // The return is booked a second time because the steps that follow need JR-001 in state 1:
        // they select it under "Ident-Nr.", and the stored search expects it among the gauges in
        // use.
        ASSERT_NO_FATAL_FAILURE(select(w, ident, u("Ausgegeben")));
        ASSERT_NO_FATAL_FAILURE(toolbar(w, w->Toolbar11->TBCheckout));
        WindowRuecknahme* back = WindowRuecknahme::current();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->EditUser->text(), u("Müller"));
        ASSERT_NO_FATAL_FAILURE(click(back->PushRuecknahme));
        if (WindowRuecknahme* open = WindowRuecknahme::current()) open->close();
        EXPECT_EQ(gauge(ident, "status_id"), "1") << boxes().toStdString();
    }

    // A click on a row of a list whose first text column holds the text.
    static void clickListRow(controls::ListBox* list, int column, const QString& text) {
        int at = -1;
        for (int r = 0; r < list->listCount() && at < 0; ++r)
            if (list->cell(r, column) == text) at = r;
        ASSERT_GE(at, 0) << text.toStdString() << " not in " << list->objectName().toStdString();
        QTreeView* view = list->treeWidget();
        view->scrollTo(list->rowIndex(at));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(list->rowIndex(at)).center());
        ASSERT_TRUE(controls::waitForAllJobs(60000));
        // The fields beside a list work on its selected row. The click has to have moved the
        // selection to the row wanted, or the values typed next would go to another step.
        ASSERT_EQ(list->listIndex(), at) << text.toStdString();
    }

    // The catalogue's measured steps of a check: name, nominal, upper and
    // lower tolerance as typed (whole numbers, whatever the decimal mark),
    // the value measured, and the stored values in 1/100000.
    struct Step {
        const char* name;
        int pruefposId;
        const char *nominal, *upper, *lower, *measured;
        // Values are stored as whole numbers in 1/100000: the nominal 20 becomes 2000000, the
        // tolerance 1 becomes 100000 and -1 becomes -100000, joined as rows() joins cells.
        const char* stored; // sollwert|ot|ut as the rows hold them
        const char* storedMeasured;
    };
    // Both measured values lie within their limits, so "Einsatzfähig" is a fitting finding: 20
    // hits the nominal of 19 to 21, and 31 is off by 1 within 28 to 32. The deviation in the
    // second step also tells a stored measured value from a stored nominal.
    static constexpr Step kSteps[] = {
        {"Zylinder", 1, "20", "1", "-1", "20", "2000000|100000|-100000", "2000000"},
        {"Bohrung", 2, "30", "2", "-2", "31", "3000000|200000|-200000", "3100000"},
    };

    // The "Vorgabewerte" tab: each measured step's row clicked, its nominal
    // and tolerances typed, "Aktualisieren".
    void standardValues(Window1* w) {
        const QString ident = u("JR-001");
        ASSERT_NO_FATAL_FAILURE(select(w, ident));
        w->TabPanel1->setValue(4);
        controls::ListBox* steps = w->VorgabewerteListBox1;
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.name);
            user.shown.clear();
            // The row is clicked before anything is typed, since the three fields belong to the
            // selected step. "Aktualisieren" writes that one step, so each is read back before the
            // next is begun.
            ASSERT_NO_FATAL_FAILURE(clickListRow(steps, 1, u(step.name)));
            type(w->VorgabeEditField1, QString::fromLatin1(step.nominal));
            type(w->VorgabeEditField2, QString::fromLatin1(step.upper));
            type(w->VorgabeEditField3, QString::fromLatin1(step.lower));
            ASSERT_NO_FATAL_FAILURE(click(w->VorgabePushButton1)); // "Aktualisieren"
            EXPECT_EQ(boxes(), QString());
            EXPECT_EQ(row(QStringLiteral("select sollwert, ot, ut from vorgabewerte"
                                         " where artikel_id = ? and pruefpos_id = ?"),
                          {idOf(ident), step.pruefposId}),
                      QLatin1String(step.stored));
        }
        w->TabPanel1->setValue(0);
    }

    // "Wizard...", "Prüfung": a value typed for each measured step, the
    // finding and inspector chosen, OK.
    void check(Window1* w) {
        const QString ident = u("JR-001");
        ASSERT_NO_FATAL_FAILURE(select(w, ident));
        ASSERT_NO_FATAL_FAILURE(click(w->ButtonBearbeiten));
        wizzard1* first = wizzard1::current();
        ASSERT_NE(first, nullptr);
        ASSERT_NO_FATAL_FAILURE(click(first->RadioTest));
        ASSERT_NO_FATAL_FAILURE(click(first->ButtonWeiter));
        wizzard12* s = wizzard12::current();
        ASSERT_NE(s, nullptr);
        // The steps come from the gauge's catalogue. If the fixtures' catalogue had more of them,
        // the loop below would leave some without a value, so the number is checked first.
        ASSERT_EQ(s->TestIntListBox1->listCount(), int(std::size(kSteps)))
            << "the measured steps of the check";
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.name);
            ASSERT_NO_FATAL_FAILURE(clickListRow(s->TestIntListBox1, 1, u(step.name)));
            type(s->EditField4, QString::fromLatin1(step.measured));
            // The value is taken over step by step with this button. Moving on to the next row
            // without it would leave the typed value unconfirmed.
            ASSERT_NO_FATAL_FAILURE(click(s->PushButton1));
        }
        ASSERT_NO_FATAL_FAILURE(pick(s->PopupMenu1, u("Einsatzfähig")));
        ASSERT_NO_FATAL_FAILURE(pick(s->PopupMenu2, u("Prüfer Weiß")));
        user.shown.clear();
        ASSERT_NO_FATAL_FAILURE(click(s->ButtonOK));
        EXPECT_TRUE(boxes().contains(u("Prüfung erfolgreich"))) << boxes().toStdString();
        const QString checkId = row(QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = ?"
                                                   " and vorgangart_id = 9"),
                                    {idOf(ident)});
        // max() returns one record even when nothing matches, and its value is then null. The
        // guard therefore compares with an empty text and not with "(no row)", which cannot come
        // up here.
        ASSERT_NE(checkId, "");
        // The check keeps its own copy of the nominal and tolerances beside the measured value.
        // For "Bohrung" the row reads "3100000|3000000|200000|-200000", so the values set in
        // standardValues have reached the check.
        for (const Step& step : kSteps)
            EXPECT_EQ(
                row(QStringLiteral("select istwert, sollwert, ot, ut from vorgangpos"
                                   " where vorgang_id = ? and pruefpos_id = ?"),
                    {checkId, step.pruefposId}),
                QStringLiteral("%1|%2").arg(QLatin1String(step.storedMeasured), QLatin1String(step.stored)))
                << step.name;
        // Booking must also make the gauge point to the new check as its last transaction and
        // leave it in use.
        EXPECT_EQ(gauge(ident, "vorgang_id, status_id"), checkId + "|1");
    }

    // "+" below the tree: a search set named, inserted, its first line
    // "Ident-Nr." "beginnt mit" "JR-", the state "Im Gebrauch", saved; the
    // tree lists it, a click runs it, "-" deletes it.
    void storedSearch(Window1* w) {
        const QString name = u("Journey-Lehren");
        const auto stored = [&] {
            return row(QStringLiteral("select code, code10, code11, status_id, due_id from customfind"
                                      " where benennung1 = ?"),
                       {name});
        };
        ASSERT_NO_FATAL_FAILURE(clickTreeRow(w, QStringLiteral("SmartSearch")));
        user.shown.clear();
        ASSERT_NO_FATAL_FAILURE(click(w->BevelButton3)); // "+"
        ASSERT_TRUE(DialogCustomFind::exists());
        DialogCustomFind* d = DialogCustomFind::get();
        ASSERT_TRUE(d->isVisible());
        type(d->EditField5, name);
        ASSERT_NO_FATAL_FAILURE(click(d->PushButton3)); // "Einfügen"
        EXPECT_EQ(boxes(), QString());
        // The new set's row is clicked after the insertion, so that the criteria chosen next
        // belong to it and "Speichern" has a set to write to.
        ASSERT_NO_FATAL_FAILURE(clickListRow(d->ListBox1, 0, name));
        ASSERT_NO_FATAL_FAILURE(pick(d->PopupMenu1, u("Ident-Nr.")));
        ASSERT_NO_FATAL_FAILURE(pick(d->PopupMenu5, u("beginnt mit")));
        type(d->EditField1, u("JR-"));
        ASSERT_NO_FATAL_FAILURE(pick(d->PopupMenu9, u("Im Gebrauch")));
        ASSERT_NO_FATAL_FAILURE(click(d->PushButton2)); // "Speichern"
        EXPECT_EQ(boxes(), QString());
        // The third value is the text typed, "JR-", and the fourth is state 1 for "Im Gebrauch".
        // The row is compared as a whole so that a criterion stored in the wrong column shows up
        // as well.
        EXPECT_EQ(stored(), u("1000|00|JR-|1|0"));
        ASSERT_NO_FATAL_FAILURE(click(d->PushButton4)); // "Schliessen"
        EXPECT_FALSE(DialogCustomFind::exists() && DialogCustomFind::get()->isVisible());

        // Run from the tree: the journey's gauges in use, no other.
        ASSERT_NO_FATAL_FAILURE(openTreeFolder(w, QStringLiteral("SmartSearch")));
        ASSERT_NO_FATAL_FAILURE(clickTreeRow(w, name, QStringLiteral("SmartSearch")));
        QStringList found = listed(w);
        // The order of the hits is not part of this check, so they are sorted before the
        // comparison. JR-001 is back in use after its return and its check, and JR-002 has stayed
        // in use since it was copied.
        found.sort();
        EXPECT_EQ(found, (QStringList{u("JR-001"), u("JR-002")}));
        EXPECT_EQ(boxes(), QString());

        // "-" works on the row selected in the tree, which is still the set that was just run. A
        // click on another row in between would change what is deleted.
        ASSERT_NO_FATAL_FAILURE(click(w->BevelButton4)); // "-"
        EXPECT_EQ(stored(), QStringLiteral("(no row)"));
        bool inTree = false;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            inTree = inTree || w->ListBox1->RowName(r) == name;
        EXPECT_FALSE(inTree) << "the deleted set still in the tree";
        EXPECT_EQ(boxes(), QString());
    }

    // --- the companion --------------------------------------------------------

    // The gauges the lab calibrates, one a lab format: each made with "Neu",
    // "Interne Kalibrierung" switched off and an outside catalogue, then sent
    // to the lab with the toolbar's "Extern".
    static constexpr const char* kLabGauges[] = {"JR-101", "JR-102", "JR-103"};
    // The two arrays belong together by position: JR-102 is the gauge for the Prokal file and so
    // gets that lab's catalogue, the other two use "Decabase Kat". An entry added to one needs its
    // partner in the other.
    static constexpr const char* kLabCatalogues[] = {"Decabase Kat", "Prokal Labor", "Decabase Kat"};
    void labGauges(Window1* w) {
        for (int g = 0; g < int(std::size(kLabGauges)); ++g) {
            const char* ident = kLabGauges[g];
            SCOPED_TRACE(ident);
            w->TabPanel1->setValue(1);
            ASSERT_NO_FATAL_FAILURE(click(w->PushButtonModify)); // "Neu"
            type(w->EditierenEditField1, QLatin1String(ident));
            type(w->EditierenEditField2, u("Laborlehre"));
            ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuArtikelart, u("Journeylehre")));
            ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuHersteller, u("M1")));
            ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuKST, u("Journeyhalle")));
            // The click toggles the box, so its starting state has to be known; if it were off,
            // the click would turn the internal calibration on. The outside catalogue is picked
            // only after the switch.
            ASSERT_TRUE(w->CheckBoxIntern->value());
            ASSERT_NO_FATAL_FAILURE(click(w->CheckBoxIntern)); // "Interne Kalibrierung" off
            ASSERT_FALSE(w->CheckBoxIntern->value());
            ASSERT_NO_FATAL_FAILURE(pick(w->PopupMenuPruefkatalog, u(kLabCatalogues[g])));
            user.shown.clear();
            ASSERT_NO_FATAL_FAILURE(click(w->PushButtonAdd));
            // The row reads "0|12|1": not calibrated internally, the interval taken from the gauge
            // type, and in use. State 1 is also the starting point for sending it out.
            EXPECT_EQ(gauge(QLatin1String(ident), "intern, intervall, status_id"), "0|12|1")
                << boxes().toStdString();

            ASSERT_NO_FATAL_FAILURE(select(w, QLatin1String(ident)));
            // The gauge has to be in state 5 when the companion transfers its result. A gauge in
            // another state is refused, as companion() shows with JR-001.
            ASSERT_NO_FATAL_FAILURE(toolbar(w, w->Toolbar11->TBExtern));
            OneStepDialog* d = openOneStep();
            ASSERT_NE(d, nullptr) << boxes().toStdString();
            ASSERT_NO_FATAL_FAILURE(click(d->PushButton1));
            if (OneStepDialog* open = openOneStep()) open->close();
            EXPECT_EQ(gauge(QLatin1String(ident), "status_id"), "5") << boxes().toStdString();
        }
    }

    // A lab's file of tests/vendrix/data copied into the test's folder, its
    // idents and customer number those of the journey.
    QString labFile(const char* fixture, const char* name,
                    std::initializer_list<std::pair<const char*, const char*>> replaced) const {
        QFile in(QStringLiteral(TARVELO_VENDRIX_DATA "/") + QLatin1String(fixture));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << fixture;
        // The file is changed as bytes and not as text, so the lab's own encoding stays as it is.
        // Text replaced in a Windows-1252 file must therefore be given in that encoding too.
        QByteArray bytes = in.readAll();
        for (const auto& [from, to] : replaced) {
            // A text that is no longer in the fixture would leave the file naming the wrong gauge
            // without any notice. Every occurrence is replaced, and each pair works on the result
            // of the pair before it.
            EXPECT_TRUE(bytes.contains(from)) << fixture << ": " << from;
            bytes.replace(from, to);
        }
        const QString path = QDir(program).filePath(QLatin1String(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The output file is closed and flushed when out goes out of scope at the return, so the
        // whole content is on disk before the companion opens it.
        return path;
    }
    static void turns() {
        // One pass can post further events, for instance when a closing window updates its parent.
        // A few rounds let such short chains run out.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The report windows a job left, closed by their "OK".
    static void closeReports() {
        // Each window is asked whether it is open before get() is used, as a job may leave any of
        // the three or none. The turns afterwards let the closing take effect before the next step
        // looks at the windows.
        if (vendrix::DialogStatus::isOpen())
            QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
        if (vendrix::DialogNotTransferred::isOpen())
            QTest::mouseClick(vendrix::DialogNotTransferred::get()->PushButton1, Qt::LeftButton);
        if (vendrix::DialogStatusTransfer::isOpen())
            QTest::mouseClick(vendrix::DialogStatusTransfer::get()->PushButton1, Qt::LeftButton);
        turns();
    }
    static QStringList companionRows(vendrix::Fenster1* v) {
        QStringList out;
        for (int r = 0; r < v->ListBox1->listCount(); ++r)
            out << v->ListBox1->cell(r, 0);
        return out;
    }
    QString notTransferred() const {
        QStringList out;
        // The refused gauges can be read only while their window is open; after closeReports() the
        // result is an empty text. Each entry has the form "ident: reason".
        if (vendrix::DialogNotTransferred::isOpen()) {
            const controls::ListBox* l = vendrix::DialogNotTransferred::get()->ListBox1;
            for (int r = 0; r < l->listCount(); ++r)
                out << l->cell(r, 0) + QStringLiteral(": ") + l->cell(r, 1);
        }
        return out.join(QStringLiteral(" | "));
    }

    // A gauge's last transaction, its lab's rows and its state: "kind|vendrix rows|state".
    QString labState(const QString& ident) const {
        // The last transaction is the one with the highest vorgang_id. After a successful transfer
        // the three parts read "8|1|1": an external calibration, one row of the lab, in use.
        const QString id = idOf(ident);
        return row(QStringLiteral(
                       "select vorgangart_id from vorgang where artikel_id = ?"
                       " and vorgang_id = (select max(vorgang_id) from vorgang where artikel_id = ?)"),
                   {id, id}) +
               '|' + row(QStringLiteral("select count(*) from vendrix where artikel_id = ?"), {id}) + '|' +
               gauge(ident, "status_id");
    }

    vendrix::Fenster1* startCompanion() {
        takePendingQuit();
        vendrix::App.reset();
        // Both programs share one Core, and from here on it works with the companion's App.
        // quitCompanion puts Tarvelo's back; without that, Tarvelo's next steps would run on the
        // companion's settings.
        Core::install(vendrix::App);
        vendrix::Fenster1* v = vendrix::Fenster1::get();
        // The turns run before the wait for jobs, because part of the start may first have to be
        // taken from the event queue before there is a job to wait for.
        turns();
        EXPECT_TRUE(controls::waitForAllJobs(60000));
        return v;
    }
    void quitCompanion(vendrix::Fenster1* v) {
        v->menu->FileQuit->trigger();
        EXPECT_TRUE(controls::waitForAllJobs(60000));
        turns();
        // The window is closed by hand only if the menu entry has left it open. Its deletion is
        // then carried through before the companion's App is reset, so no window outlives the
        // state it uses.
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        turns();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vendrix::App.reset();
        Core::install(App);
    }

    void companion() {
        user.shown.clear();
        // The desk is not changed here, so the companion reads the preferences folder of desk A
        // and has to find the same database there without being asked.
        vendrix::Fenster1* v = startCompanion();
        ASSERT_EQ(v->connected, 1) << boxes().toStdString();
        ASSERT_EQ(vendrix::App.netdb, static_cast<int>(GetParam()))
            << "the companion opened another database";

        v->menu->BearbeitenVoreinstellungen->trigger();
        vendrix::Preferences* p = vendrix::Preferences::get();
        ASSERT_TRUE(p->isVisible());
        type(p->EditField1, QStringLiteral("K-100"));      // "Kundennummer"
        QTest::mouseClick(p->PushButton1, Qt::LeftButton); // "Speichern"
        turns();
        EXPECT_FALSE(vendrix::Preferences::isOpen() && vendrix::Preferences::get()->isVisible());
        // The number counts from the next start on.
        ASSERT_NO_FATAL_FAILURE(quitCompanion(v));
        v = startCompanion();
        ASSERT_EQ(v->connected, 1) << boxes().toStdString();
        // The customer number matters for the Prokal file: labFile replaces the fixture's number
        // with K-100, so this value and the one in the file have to agree.
        EXPECT_EQ(vendrix::App.customerid, QStringLiteral("K-100")) << boxes().toStdString();

        // Each file names one of the lab's gauges and JR-001, which is at home.
        const struct {
            const char* format;
            // The pointer to member names the menu entry before it is known which companion window
            // is used. Further down it also serves to tell the Prokal run from the others.
            QAction* vendrix::Menu::*item;
            const char* ident;
            QString file;
        } loads[] = {
            {"Decabase", &vendrix::Menu::OpenDecabaseDAT, kLabGauges[0],
             labFile("decabase/three.dat", "journey.dat",
                     {{"DB-001", kLabGauges[0]},
                      {"DB-002", "JR-001"},
                      // The lab gives the result of the workshop's attribute step (Windows-1252).
                      {"Bemerkung = gut 'Kommentar\r\n", "Bemerkung = gut 'Kommentar\r\nSichtpr\xfc"
                                                         "fung=Wahr\r\n"}})},
            {"Prokal", &vendrix::Menu::OpenProkalPMV, kLabGauges[1],
             labFile("prokal/three.pmv", "journey.pmv",
                     {{"MS-0001", kLabGauges[1]},
                      {"LD-0102", "JR-001"},
                      {"K-4711", "K-100"},
                      // The lab writes each step's tolerances beside its values.
                      {"Ist=10.002\r\n", "Ist=10.002\r\nOT=0.005\r\nUT=0.005\r\n"},
                      {"Ist=24.998\r\n", "Ist=24.998\r\nOT=0.004\r\nUT=-0.004\r\n"}})},
            {"TRVXML", &vendrix::Menu::OpenTRVXML, kLabGauges[2],
             labFile("trvxml/umlauts-utf8.xml", "journey.xml",
                     {{"TX-0001", kLabGauges[2]}, {"TX-0002", "JR-001"}})},
        };
        // JR-001 is named in all three files but was not sent to the lab. Its state is recorded
        // before the first load and compared after each, so even a single row booked by mistake
        // shows up.
        const QString atHome = labState(u("JR-001"));
        for (const auto& load : loads) {
            SCOPED_TRACE(load.format);
            const QString ident = QLatin1String(load.ident);
            user.shown.clear();
            // The menu is not opened on screen, so its signal is sent by hand to bring the
            // entries' enabling up to date. The assertion that follows and trigger() both depend
            // on it.
            emit v->menu->UntitledMenu5->aboutToShow();
            ASSERT_TRUE((v->menu->*load.item)->isEnabled());
            // The answer is queued before the entry is triggered, because the file dialog opens
            // and is answered inside that call.
            user.queueAnswer(load.file);
            (v->menu->*load.item)->trigger();
            ASSERT_TRUE(controls::waitForAllJobs(60000));
            turns();
            closeReports();
            const QStringList listed = companionRows(v);
            ASSERT_TRUE(listed.contains(ident))
                << listed.join(',').toStdString() << " " << boxes().toStdString();

            // The order is fixed: loading gives the rows to check, and "Übertragen" is pressed
            // only after "Prüfen" has run and its button is enabled. Each click is followed by a
            // wait for its job.
            ASSERT_TRUE(v->PushButtonPruefen->isEnabled());
            QTest::mouseClick(v->PushButtonPruefen, Qt::LeftButton); // "Prüfen"
            ASSERT_TRUE(controls::waitForAllJobs(60000));
            turns();
            closeReports();
            ASSERT_TRUE(v->PushButtonTransfer->isEnabled()) << boxes().toStdString();
            QTest::mouseClick(v->PushButtonTransfer, Qt::LeftButton); // "Übertragen"
            ASSERT_TRUE(controls::waitForAllJobs(60000));
            turns();
            // The list of refused gauges is read before closeReports() closes its window. One file
            // holds a gauge that is accepted and one that is refused, so a refusal must not keep
            // the other from being booked.
            const QString refused = notTransferred();
            EXPECT_FALSE(refused.contains(ident)) << refused.toStdString();
            EXPECT_TRUE(refused.contains(u("JR-001: Nicht im Status Extern"))) << refused.toStdString();
            closeReports();
            // Booked: an external calibration with its lab row, the gauge back in use.
            EXPECT_EQ(labState(ident), "8|1|1") << boxes().toStdString();
            if (load.item == &vendrix::Menu::OpenProkalPMV) {
                // Each measured step as the lab wrote it, in 1/100000 mm.
                const QString check =
                    row(QStringLiteral(
                            "select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8"),
                        {idOf(ident)});
                // The measured 10.002 is booked as 1000200 and 24.998 as 2499800. The file gives
                // P1's lower tolerance without a sign, UT=0.005, and P2's with one, UT=-0.004;
                // both are expected below the nominal, as -500 and -400.
                for (const auto& [step, booked] :
                     {std::pair{8, "1000000|1000200|500|-500"}, {9, "2500000|2499800|400|-400"}})
                    EXPECT_EQ(row(QStringLiteral("select sollwert, istwert, ot, ut from vorgangpos"
                                                 " where vorgang_id = ? and pruefpos_id = ?"),
                                  {check, step}),
                              booked)
                        << "step " << step;
            }
            EXPECT_EQ(labState(u("JR-001")), atHome) << "a gauge the lab's file names but which is at home";
        }
        ASSERT_NO_FATAL_FAILURE(quitCompanion(v));
    }

    QString program, deskA, deskB;
    // Holds the environment's own value for the time after the test, so that later tests in the
    // same process do not read a desk folder of this one.
    QByteArray originalConfig;
    // Stays empty with SQLite, so it is used only behind server().
    std::unique_ptr<testenv::Backend> backend;
    DeskUser user;
    // Declared after user on purpose: it is built after the object it points to and destroyed
    // before it, so no dialog is passed to a DeskUser that is already gone.
    controls::ScopedResponder scope{&user};
};

// The steps form a chain and cannot be reordered freely: the gauge type and cost centre come
// before the gauge, the standard values before the check that copies them, and the gauges must be
// at the lab before the companion runs.
TEST_P(Journey, AUsersJourneyThroughTheTarveloWindows) {
    // Two desks start for the first time; on a server both on one database.
    ASSERT_NO_FATAL_FAILURE(firstStartAndStartAgain(deskA, false));
    {
        SCOPED_TRACE("desk B");
        // Desk B shares a database only on a server. With SQLite it makes a file of its own and
        // must not expect the notice or the shared rows of an earlier desk.
        firstStartAndStartAgain(deskB, server());
    }

    // Desk A's day.
    atDesk(deskA);
    user.shown.clear();
    Window1* w = start();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(App.connected, 0) << boxes().toStdString();
    ASSERT_NO_FATAL_FAILURE(masterData(w));
    ASSERT_NO_FATAL_FAILURE(newGauge(w));
    {
        SCOPED_TRACE("Duplizieren");
        duplicate(w);
    }
    ASSERT_NO_FATAL_FAILURE(toolbarTransactions(w));
    ASSERT_NO_FATAL_FAILURE(undo(w));
    ASSERT_NO_FATAL_FAILURE(standardValues(w));
    ASSERT_NO_FATAL_FAILURE(check(w));
    ASSERT_NO_FATAL_FAILURE(storedSearch(w));
    ASSERT_NO_FATAL_FAILURE(labGauges(w));

    // Strg+Q, and the next start shows what was booked.
    const QString prefsBefore = prefsText();
    user.shown.clear();
    // The program is left through its own entry, as a user does it. end() then clears what remains
    // in this process, so the next start() begins from the stored data alone.
    w->FileQuit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    end();
    // After an ordinary end no backup file may be left in the desk's folder.
    EXPECT_FALSE(QFile::exists(QDir(deskA + "/Tarvelo").filePath(QLatin1String(paths::BackupFileName))));
    w = start();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(App.connected, 0) << boxes().toStdString();
    EXPECT_EQ(element(prefsText(), "NETWORKDB"), element(prefsBefore, "NETWORKDB"));
    ASSERT_NO_FATAL_FAILURE(clickTreeRow(w, u("Ident-Nr.")));
    EXPECT_TRUE(listed(w).contains(u("JR-001")) && listed(w).contains(u("JR-002")))
        << listed(w).join(',').toStdString();
    w->FileQuit->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    end();

    // The companion at desk A books the lab's files.
    ASSERT_NO_FATAL_FAILURE(companion());

    // Tarvelo started again shows what the companion booked: the lab's
    // gauges in use again, each with the lab's check as its last.
    w = start();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(App.connected, 0) << boxes().toStdString();
    for (const char* ident : kLabGauges) {
        SCOPED_TRACE(ident);
        ASSERT_NO_FATAL_FAILURE(select(w, QLatin1String(ident)));
        // The highest external calibration is looked up separately and compared with the
        // transaction the gauge itself points to, so both places must name the same booking.
        const QString lastCheck = row(
            QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8"),
            {idOf(QLatin1String(ident))});
        EXPECT_EQ(gauge(QLatin1String(ident), "vorgang_id, status_id"), lastCheck + "|1")
            << "the gauge's last check is the lab's";
    }
}

// The whole journey runs once for each back-end, with a fixture object of its own each time.
INSTANTIATE_TEST_SUITE_P(AllBackends, Journey,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) {
                             // The name becomes the last part of the test's name in place of a
                             // running number, so a failure shows its back-end. GoogleTest needs
                             // these names to be unique and accepts only letters, digits and
                             // underscores.
                             return std::string(info.param == BackendKind::SqliteFile ? "SQLite"
                                                : info.param == BackendKind::Odbc     ? "ODBC"
                                                                                      : "MySQL");
                         });

} // namespace
