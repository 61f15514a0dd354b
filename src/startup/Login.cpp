#include "startup/Login.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "core/Backup.h"
#include "core/Paths.h"
#include "core/SingleUserFile.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "prefs/PreferencesIO.h"
#include "search/ops/CustomFind.h"
#include "search/ops/MetaSearchJob.h"
#include "startup/Connect.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The single-user road: supplies the file, looks for a leftover copy and
// either opens or lets the user quit or reset. False when nothing is to be opened.
bool prepareSingleUserFile() {
    const int location = App.netdb == 3 ? 1 : 0;
    const bool fileKind = backend::file(App.netdb);
    if (App.netdb == 0) supplyFileFromTemplate();
    if (fileKind) {
        // From before the question until its answer is acted on, no other
        // program's start goes on to work on the file.
        // Refused (the claim held, the file of two names): its box said why,
        // and no window is left without a database.
        if (!singleuser::claimOrReport(location)) {
            setFileRefused(true);
            App.requestQuit();
            return false;
        }
        struct ClaimEnds {
            ~ClaimEnds() { FileClaim::release(); }
        } claimEnds;
        // A second run on the same file would delete the first run's copy.
        // Its box said why: no window is left without a database.
        if (!singleuser::lockOrReport(location)) {
            setFileRefused(true);
            App.requestQuit();
            return false;
        }
        // The same road as the companion's start: no run goes on over a copy left behind.
        const singleuser::LeftoverCopy found = singleuser::settleLeftoverCopy(location);
        const bool refused = found == singleuser::LeftoverCopy::Refused;
        App.appCrash =
            found == singleuser::LeftoverCopy::Reset || found == singleuser::LeftoverCopy::Quit || refused;
        // The connect makes the run's copy once it has found the file sound.
        if (!App.appCrash) return true;
        // Refused for the file's state: it ends as every start refused for its file does.
        if (refused) setFileRefused(true);
        if (found == singleuser::LeftoverCopy::Quit || refused) App.requestQuit();
        DatabaseLock::release();
        return false;
    }
    if (!App.appCrash) return true;
    // A server database after a file's crash earlier in this run: the file is
    // not what this start opens, so no reset of it is offered.
    switch (singleuser::askAboutLeftoverCopy(location, false)) {
    case singleuser::LeftoverChoice::Keep:
        // Only the copy the question named goes; another in its place since is kept, as told.
        if (!singleuser::dropAskedCopy(location)) {
            setFileRefused(true);
            App.requestQuit();
            break;
        }
        App.appCrash = false;
        CreateBackupFile(location);
        return true;
    case singleuser::LeftoverChoice::Refused:
    case singleuser::LeftoverChoice::Reset: // not offered here
        setFileRefused(true);
        App.requestQuit();
        break;
    case singleuser::LeftoverChoice::Quit:
        App.requestQuit();
        break;
    }
    DatabaseLock::release();
    return false;
}

void setWorkingState() {
    Window1* w = Window1::get();
    w->ButtonBearbeiten->setEnabled(false);
    w->PushButtonModify->setEnabled(true);
    w->PushButtonDelete->setEnabled(false);
    w->PushButtonDuplicate->setEnabled(false);
    w->PushButtonAdd->setEnabled(false);
    w->VorgabePushButton1->setEnabled(false);
    w->VorgabeEditField1->setEnabled(false);
    w->VorgabeEditField2->setEnabled(false);
    w->VorgabeEditField3->setEnabled(false);
    w->EinheitPopupMenu1->setEnabled(false);
    w->Toolbar11->TBOptions->setEnabled(true);
    w->Toolbar11->TBLists->setEnabled(true);
}

void showOpenDatabase() {
    Window1* w = Window1::get();
    w->ListBox1->setEnabled(true);
    App.customfinditems = DCFCountCustomFindItems();
    if (App.customfinditems > 0) DCFAddCustomMenuItems();
    const bool de = App.sprachversion == 0;
    switch (App.ratingtype) {
    case 1:
        w->StaticText32->setText(de ? QStringLiteral("Bewertung: Degressiv x2")
                                    : QStringLiteral("Rating: Degressive x2"));
        break;
    case 2:
        w->StaticText32->setText(de ? QStringLiteral("Bewertung: Degressiv x4")
                                    : QStringLiteral("Rating: Degressive x4"));
        break;
    default:
        w->StaticText32->setText(de ? QStringLiteral("Bewertung: Linear") : QStringLiteral("Rating: Linear"));
        break;
    }
    w->menupruefmittelbewertungLinear->setChecked(App.ratingtype != 1 && App.ratingtype != 2);
    w->menupruefmittelbewertungprogressivx2->setChecked(App.ratingtype == 1);
    w->menupruefmittelbewertungprogressivx4->setChecked(App.ratingtype == 2);
    App.sortby = 0;
    w->sortierennachidentnr->setChecked(true);
    for (QAction* a :
         {w->sortierennachpmtyp, w->sortierennachsortbyhersteller, w->sortbysortbykst, w->sortbysortbyrating})
        a->setChecked(false);
    w->menuviewmenulistview->setChecked(true);
    for (QAction* a : {w->menuviewmenueditview, w->menuviewmenuhistoryview, w->menuviewmenuvaluesview,
                       w->menuviewmenuexpensesview})
        a->setChecked(false);
    w->sortGaugeListByIdent();
}

} // namespace

void Login() {
    // The list loads that the popups' and the tree's fills ask for wait until
    // the window is ready for the gauge they show.
    const MainListLoadHold hold;
    bool open = true;
    setFileRefused(false);
    if (App.singleuser) open = prepareSingleUserFile();
    if (open) {
        if (DoOpenExistingDBTW() == 0) {
            prefs::serverTookPassword();
            setWorkingState();
        } else {
            // Connected or not, the failed connection is given up, and the copy
            // made for this run goes, so the next start does not see a crash.
            const bool fileKind = backend::file(App.netdb);
            CloseDB();
            if (fileKind) {
                if (App.db) App.db->close();
                const int location = App.netdb == 3 ? 1 : 0;
                if (App.singleuser && !App.appCrash && !DatabaseLock::othersActive(location))
                    DeleteBackupFile(location);
                DatabaseLock::release();
                // The file refused in a box that said why and what to do: the program ends.
                if (fileRefused()) App.requestQuit();
            }
            App.connected = 1;
        }
        if (App.connected == 0) {
            showOpenDatabase();
            // A rebuild stopped midway leaves gauges the search cannot find.
            offerToFinishMetaSearchRebuild();
        }
    }
    if (App.pref_databaseuser.isEmpty()) App.pref_databaseuser = QStringLiteral("admin");
}
