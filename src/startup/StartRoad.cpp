// The start-up road's steps in the main window: its open event, the end of
// the database when it closes, and the login window of its menu.
#include "startup/StartRoad.h"

#include "app/Application.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "controls/Dialogs.h"
#include "core/StationKey.h"
#include "core/ToolkitLanguage.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/FirstStart.h"
#include "startup/Login.h"
#include "startup/StoreWaitNote.h"
#include "startup/Window3.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <memory>

namespace {

// The controls that need an open database: the list filter, "+" under the
// tree and the search field.
void readyOpenedWindow(Window1* w) {
    w->ListePopupMenu1->setListIndex(0);
    w->BevelButton3->setEnabled(true);
    w->DWSearchField1->setEnabled(true);
    w->DWSearchField1->setHasMenu(true);
    w->DWSearchField1->setHasCancelButton(true);
    w->DWSearchField1->setUseFocusRing(false);
    w->DWSearchField1->Refresh();
}

// The login window at start, in place of a login without it.
void showLoginWindow() {
    Window3* login = Window3::get();
    login->setWindowModality(Qt::ApplicationModal);
    controls::DialogRequest request;
    request.kind = controls::DialogKind::Custom;
    request.title = QStringLiteral("Login");
    controls::runModal(login, request);
}

void openMainWindow(Window1& w) {
    // The first list load runs once the window is set up for the open database.
    const MainListLoadHold hold;
    // Started further down only when the scan is due; otherwise dropped here.
    auto scan = std::make_unique<ClassLoadKSFiles>();
    App.applyStartValues();
    useToolkitLanguage(App.sprachversion);
    LoadStationKey();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    App.connected = -1;
    // Options and lists need an open database; the login enables them.
    w.Toolbar11->TBOptions->setEnabled(false);
    w.Toolbar11->TBLists->setEnabled(false);

    // The first start of an installation: no preferences file yet.
    const QString prefsFile = prefs::preferencesFilePath();
    if (prefsFile.isEmpty() || !QFile::exists(prefsFile)) {
        // The defaults and the certificate folder come first, so the wizard's
        // OK saves them along with its own choices; "Beenden" removes the
        // default file again, so the next start is a first start once more.
        LoadPreferences(1);
        controls::DialogRequest request;
        request.kind = controls::DialogKind::Custom;
        request.title = QStringLiteral("Erste Schritte");
        controls::runModal(WindowFirstStart::get(), request);
        // "Beenden" of a question inside the wizard: its exit ended only the
        // wizard's loop, so it is asked for again for the main loop.
        if (App.quitRequested) {
            // No database was opened: the next start is a first start again.
            if (App.prefcreated) QFile::remove(prefs::preferencesFilePath());
            App.requestQuit();
        } else if (App.connected == 0) {
            // The wizard opened the database: the window is ready for it now,
            // not only from the next start on.
            readyOpenedWindow(&w);
        }
        return;
    }

    LoadPreferences(0);
    App.setListColour(App.pref_listboxcvalue);

    // Without the stored password the login window asks for it, whatever the
    // preferences say about showing it; so it does when the server refused
    // the stored one, which would fail every later start the same way.
    Window3::storedPasswordRefused() = false;
    if (App.showloginwindow != 0 || prefs::dbPasswordUnavailable()) {
        showLoginWindow();
    } else {
        Login();
        if (App.connected != 0 && loginRefused()) {
            Window3::storedPasswordRefused() = true;
            showLoginWindow();
        }
    }

    const bool de = App.sprachversion == 0;
    static const char* const german[] = {"Listenansicht", "Editieren",    "Merkmale",
                                         "Historie",      "Vorgabewerte", "Kosten"};
    static const char* const english[] = {"List view", "Edit view",       "Properties",
                                          "History",   "Standard values", "Expenses"};
    for (int i = 0; i < 6; ++i)
        w.TabPanel1->setCaption(i, QString::fromUtf8(de ? german[i] : english[i]));
    w.StaticWaehrung->setText(App.pref_waehrung);
    w.StaticWaehrung1->setText(App.pref_waehrung);
    App.selecttype = 0;
    w.EditierenEditField1->setReadOnly(true);

    if (App.connected != 0) {
        w.Toolbar11->TBOptions->setEnabled(false);
        w.Toolbar11->TBLists->setEnabled(false);
        w.BevelButton3->setEnabled(false);
        return;
    }

    LoadPreferencesDB();
    if (App.kssyncdate.isEmpty() || App.kssyncdate != today) {
        scan->setPriority(1);
        scan.release()->Run(); // the job deletes itself when its run ends
    }
    readyOpenedWindow(&w);
}

} // namespace

void installStartRoad() {
    Window1::StartSteps& steps = Window1::startSteps();
    steps.open = openMainWindow;
    steps.closeDatabase = CloseDB;
    steps.showLogin = [] { Window3::get()->showWindow(); };
    WindowFirstStart::loginStep() = Login;
    installStoreWaitNote();
}
