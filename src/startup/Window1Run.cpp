// Opening the main window (the program's start-up sequence) and ending the run.
#include "app/Application.h"
#include "startup/Connect.h"
#include "startup/Login.h"
#include "startup/ToolkitLanguage.h"
#include "core/StationKey.h"
#include "startup/Window3.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "controls/Dialogs.h"
#include "mainwindow/Window1.h"
#include "prefs/PreferencesIO.h"
#include "setup/FirstStart.h"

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

} // namespace

void Window1::Event_Open() {
    // Started further down only when the scan is due; otherwise dropped here.
    auto scan = std::make_unique<ClassLoadKSFiles>();
    App.applyStartValues();
    useToolkitLanguage(App.sprachversion);
    LoadStationKey();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    App.connected = -1;
    // Options and lists need an open database; the login enables them.
    Toolbar11->TBOptions->setEnabled(false);
    Toolbar11->TBLists->setEnabled(false);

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
            readyOpenedWindow(this);
        }
        return;
    }

    LoadPreferences(0);
    App.setListColour(App.pref_listboxcvalue);

    // Without the stored password the login window asks for it, whatever the
    // preferences say about showing it.
    if (App.showloginwindow != 0 || prefs::dbPasswordUnavailable()) {
        Window3* login = Window3::get();
        login->setWindowModality(Qt::ApplicationModal);
        controls::DialogRequest request;
        request.kind = controls::DialogKind::Custom;
        request.title = QStringLiteral("Login");
        controls::runModal(login, request);
    } else {
        Login();
    }

    const bool de = App.sprachversion == 0;
    static const char* const german[] = {"Listenansicht", "Editieren",    "Merkmale",
                                         "Historie",      "Vorgabewerte", "Kosten"};
    static const char* const english[] = {"List view", "Edit view",       "Properties",
                                          "History",   "Standard values", "Expenses"};
    for (int i = 0; i < 6; ++i)
        TabPanel1->setCaption(i, QString::fromUtf8(de ? german[i] : english[i]));
    StaticWaehrung->setText(App.pref_waehrung);
    StaticWaehrung1->setText(App.pref_waehrung);
    App.selecttype = 0;
    EditierenEditField1->setReadOnly(true);

    if (App.connected != 0) {
        Toolbar11->TBOptions->setEnabled(false);
        Toolbar11->TBLists->setEnabled(false);
        BevelButton3->setEnabled(false);
        return;
    }

    LoadPreferencesDB();
    if (App.kssyncdate.isEmpty() || App.kssyncdate != today) {
        scan->setPriority(1);
        scan.release()->Run(); // the job deletes itself when its run ends
    }
    readyOpenedWindow(this);
}

bool Window1::Event_CancelClose(bool) {
    if (App.bgjrunning) {
        const bool de = App.sprachversion == 0;
        const QString message =
            de ? QString::fromUtf8(
                     "Tarvelo führt momentan Hintegrundfunktionen aus. Möchten Sie Tarvelo trotzdem "
                     "beenden?")
               : QStringLiteral(
                     "Tarvelo is running a background job. Nevertheless would you realy like to quit?");
        const QString explanation =
            de ? QString::fromUtf8("Beim Beenden gehen möglicherweise wichtige Daten verloren.")
               : QStringLiteral("If you quit you probably loose important data.");
        const QStringList buttons =
            de ? QStringList{QStringLiteral("Beenden"), QStringLiteral("Nicht beenden")}
               : QStringList{QStringLiteral("Quit"), QStringLiteral("Don't quit")};
        const int answer =
            controls::askQuestion(QString(), message + QStringLiteral("\n\n") + explanation, buttons, 0, 1);
        if (answer == 1) return true;
        // The scan only rebuilds the certificate-file list, which the next
        // scan rebuilds again: stop it and end the run in order, so that the
        // backup copy goes and the next start does not restore it over this
        // run's work.
        ClassLoadKSFiles::abandon();
        App.bgjrunning = false;
        ProgressWheel1->setVisible(false);
    }
    if (App.connected == 0) CloseDB();
    return false;
}

void Window1::Event_Close() {
    QCoreApplication::exit(0);
}

bool Window1::_MenuAblagelogin_Action() {
    Window3::get()->showWindow();
    return false;
}
