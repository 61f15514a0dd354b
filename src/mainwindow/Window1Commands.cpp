// The commands on the selected gauge: the gauge list's context menu, the
// toolbar and the gauge menu. Each opens the dialog that fits the gauge;
// the dialog records the transaction.
#include "app/Application.h"
#include "core/Boxes.h"
#include "db/Cursor.h"
#include "help/HelpWindows.h"
#include "mainwindow/Window1.h"
#include "masterdata/WindowPref.h"
#include "output/ListOutput.h"
#include "transactions/ExternWindows.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/OpenDialogs.h"
#include "transactions/ops/Everyday.h"
#include "transactions/wizzard1.h"

#include <QStringList>

namespace {

// Language number 0 is German and any other value falls to English. The number is read afresh on
// each call, so a changed language shows in the next box.
bool german() {
    return App.sprachversion == 0;
}

// The unlock dialog for a locked gauge, else the lock dialog; nothing after a
// failed test, which has said so (a failed test is no answer).
void openLockOrUnlock() {
    // The flag must start as false and be read before the answer: the returned bool alone can't
    // tell "not locked" from "could not find out".
    bool failed = false;
    const bool locked = ArtikelGesperrt(App.index, &failed);
    if (failed) return;
    if (locked)
        showDialogEntsperren();
    else
        showDialogSperren();
}

// The restore dialog for a stored gauge, else the store dialog.
void openStoreOrRestore() {
    bool failed = false;
    // The test names the gauge by App.index, but the dialog opened after it is passed no gauge
    // number.
    const bool stored = ArtikelAusgelagert(App.index, &failed);
    if (failed) return;
    if (stored)
        showDialogEinlagern();
    else
        showDialogAuslagern();
}

// In use goes to external, external comes back; any other state stays.
void openExternOrBack() {
    // The choice rests on the status held in App, unlike lock and store, which run a test by
    // App.index that can fail.
    if (App.statuspm == 1)
        showDialogNachExtern();
    else if (App.statuspm == 5)
        showDialogVonExtern();
}

// ---- context menu ----------------------------------------------------------

enum Command { Wizard, IssueReturn, Lock, CostCentre, External };

// Stop boxes of the context menu: German and English text.
struct StopText {
    // Both texts are UTF-8 literals; refuse() decodes them, which keeps the umlauts intact.
    const char* de;
    const char* en;
};
// The N texts are for no usable selection. The German ones name the command, while the English
// text is the same in all four.
const StopText N1{"Sie haben kein Prüfmittel für die Ausgabe/Rücknahme ausgewählt",
                  "Please select a valid gage from the list"};
const StopText N2{"Sie haben kein gültiges Prüfmittel für die Ausgabe gewählt",
                  "Please select a valid gage from the list"};
const StopText N3{"Sie haben kein Prüfmittel für die Sperrung/Entsperrung ausgewählt",
                  "Please select a valid gage from the list"};
const StopText N4{"Sie haben kein Prüfmittel für Extern setzen/zurücksetzen ausgewählt",
                  "Please select a valid gage from the list"};
// The L texts go with state 2. There is none for the lock command, since a locked gauge may be
// unlocked.
const StopText L1{"Gesperrte Prüfmittel können nicht ausgegeben werden",
                  "Locked gages can't be used for check out"};
const StopText L2{"Gesperrte Prüfmittel können nicht die Kostenstelle wechseln",
                  "Locked gages can't change the location"};
const StopText L3{"Gesperrte Prüfmittel können nicht auf <Extern> gesetzt werden",
                  "Locked gages can't be set to <External>"};
const StopText I1{"Ausgegebene Prüfmittel können nicht gesperrt werden", "Chacked out gages can't be locked"};
const StopText I2{"Ausgegebene Prüfmittel können nicht die Kostenstelle wechseln",
                  "Chacked out gages can't be set to a new location"};
const StopText I3{"Ausgegebene Prüfmittel können nicht auf <Extern> gesetzt werden",
                  "Chacked out gages can't be set to <External>"};
// The X texts go with state 5. There is none for the external command, which brings such a gauge
// back.
const StopText X1{"Auf <Extern> gesetzte Prüfmittel können nicht ausgegeben werden",
                  "Gages set to <External> can't be used for check out"};
const StopText X2{"Auf <Extern> gesetzte Prüfmittel können nicht gesperrt werden",
                  "Gages set to <External> can't be locked"};
const StopText X3{"Auf <Extern> gesetzte Prüfmittel können nicht die Kostenstelle wechseln",
                  "Gages set to <External> can't change the location"};

// One reading of the language picks title and text together, so a box can't mix the two. It
// returns nothing, which lets the callers write "return refuse(...)".
void refuse(const StopText& t) {
    const bool de = german();
    showStop(de ? QStringLiteral("Fehler") : QStringLiteral("Error"), QString::fromUtf8(de ? t.de : t.en));
}

// App.inwa is tested before the index, so N2 is the box shown when both tests fail.
void issueOrReturnRule() {
    if (!App.inwa) return refuse(N2);
    if (App.index <= 0) return refuse(N1);
    openIssueOrReturn();
}

// Reached in states 1 and 2; openLockOrUnlock() tests the lock again itself instead of relying on
// the state.
void lockOrUnlockRule() {
    if (App.index <= 0) return refuse(N3);
    openLockOrUnlock();
}

// The menu has already refused states 2 and 4, so states 1 and 5 arrive here and both have a
// branch in openExternOrBack().
void externalRule() {
    if (App.index <= 0) return refuse(N4);
    openExternOrBack();
}

// The toolbar's stop box: German whatever the language.
void toolbarStop(const char* text) {
    showStop(QStringLiteral("Fehler"), QString::fromUtf8(text));
}

// The gauge menu's stop box for a command without a selected gauge.
void menuStop(const char* titleDe, const char* textDe, const char* titleEn, const char* textEn) {
    // The four texts come as German title and text, then English title and text. All have the same
    // type, so the compiler won't notice a swapped pair.
    const bool de = german();
    showStop(QString::fromUtf8(de ? titleDe : titleEn), QString::fromUtf8(de ? textDe : textEn));
}

} // namespace

// The command is known only by the label of the chosen entry. Other states than 1, 2, 4 and 5 end
// it without a box, before the label is looked up.
void Window1::ContextualMenu1_Action(const QString& text) {
    const int state = App.statuspm;
    if (state != 1 && state != 2 && state != 4 && state != 5) return;
    // These lists must match the ones in ContextualMenu1_Open() letter for letter. A label changed
    // in one place only is not found below, and its entry then does nothing.
    const QString rows = german() ? QStringLiteral("Wizard,Ausgabe,Sperrung,Kostenstellenwechsel,Extern")
                                  : QStringLiteral("Wizard,Check out,Lock,Change location,External");
    // The label compares as text: "" and "-3" come before "0".
    if (!(indextext->text() > QStringLiteral("0"))) return;
    // The position in the list is the Command value: "Sperrung" is at 2, which is Lock. A new
    // entry needs the same place in both lists and in the enum.
    const int command = rows.split(QLatin1Char(',')).indexOf(text);
    if (command < 0) return;

    switch (command) {
    case Wizard:
        showWizzard1();
        return;
    case IssueReturn:
        // State 4 passes on purpose: for an issued gauge this entry is the return.
        if (state == 2) return refuse(L1);
        if (state == 5) return refuse(X1);
        return issueOrReturnRule();
    case Lock:
        if (state == 4) return refuse(I1);
        if (state == 5) return refuse(X2);
        return lockOrUnlockRule();
    case CostCentre:
        // With 2, 4 and 5 refused, only state 1 gets to the cost centre dialog.
        if (state == 2) return refuse(L2);
        if (state == 4) return refuse(I2);
        if (state == 5) return refuse(X3);
        showDialogKSTWechsel();
        return;
    case External:
        if (state == 2) return refuse(L3);
        if (state == 4) return refuse(I3);
        return externalRule();
    default:
        return;
    }
}

// The item is compared by pointer, and each match ends the method. Unlike the context menu, no
// state is refused here.
void Window1::Toolbar11_Action(controls::ToolItem* item) {
    if (item == Toolbar11->TBUp || item == Toolbar11->TBDown) {
        // An empty list gives -1 and leaves the method, so the limits below always have at least
        // row 0.
        const int last = ListeListBox1->listCount() - 1;
        if (last < 0) return;
        int row = ListeListBox1->listIndex();
        // Both ends hold: with three rows, Down on row 2 gives min(2, 3) = 2. From -1, no
        // selection, Up and Down both go to row 0.
        row = item == Toolbar11->TBUp ? std::max(0, row - 1) : std::min(last, row + 1);
        ListeListBox1->setListIndex(row);
        // Read back from the list rather than copied from row, so it holds the row the list really
        // took.
        liste1zeile = ListeListBox1->listIndex();
        return;
    }
    const bool labelled = trvdb::textToInt(indextext->text()) > 0;
    if (item == Toolbar11->TBCheckout) {
        if (!labelled) return toolbarStop("Sie haben kein Prüfmittel für die Ausgabe/Rücknahme ausgewählt");
        openIssueOrReturn();
        return;
    }
    if (item == Toolbar11->TBLock) {
        if (!labelled)
            return toolbarStop("Sie haben kein Prüfmittel für die Sperrung/Entsperrung ausgewählt");
        openLockOrUnlock();
        return;
    }
    if (item == Toolbar11->TBChange) {
        if (!labelled)
            return toolbarStop("Sie haben kein Prüfmittel für den Kostenstellenwechsel ausgewählt");
        showDialogKSTWechsel();
        return;
    }
    // These two are not disabled by every step that ends a selection: they
    // act only on a gauge that is selected now.
    const bool selected = ListeListBox1->listIndex() >= 0 && App.index >= 1;
    if (item == Toolbar11->TBExtern) {
        if (selected) openExternOrBack();
        return;
    }
    if (item == Toolbar11->TBAuslagern) {
        if (selected) openStoreOrRestore();
        return;
    }
    if (item == Toolbar11->TBLists) {
        showListenausgabe();
        return;
    }
    // show() alone would leave a window that is already open behind the others; raise() brings it
    // forward.
    if (item == Toolbar11->TBOptions) {
        WindowPref::get()->show();
        WindowPref::get()->raise();
        return;
    }
    if (item == Toolbar11->TBHelp) showWindowHelp();
}

bool Window1::_PruefmittelBearbeiten_Action() {
    showWizzard1();
    return false;
}

// False comes back after the stop box as well as after the dialog, so the result doesn't tell
// whether a gauge was selected.
bool Window1::_PruefmittelAusg_Action() {
    if (App.index < 1) {
        menuStop("Prüfmitte Ausgabe/Rücknahme",
                 "Bitte wählen Sie ein Prüfmittel für die Ausgage/Rücknahme aus", "Gage check in/out",
                 "Please choose a gage for check in/out");
        return false;
    }
    openIssueOrReturn();
    return false;
}

bool Window1::_PruefmittelSperrung_Action() {
    if (App.index < 1) {
        menuStop("Prüfmittel sperren/entsperren",
                 "Bitte wählen Sie ein Prüfmittel für die Sperrung/Entsperrung", "Enable/Disable gage",
                 "Please choose a gage.");
        return false;
    }
    openLockOrUnlock();
    return false;
}

// Goes straight to the unlock dialog, while the lock command above chooses between the two by
// testing the gauge.
bool Window1::_PruefmittelEntsperrung_Action() {
    showDialogEntsperren();
    return false;
}

bool Window1::_PruefmittelKSTWechsel_Action() {
    showDialogKSTWechsel();
    return false;
}

bool Window1::_PruefmittelVerschrotten_Action() {
    showWizzardSchrott();
    return false;
}

// A selected gauge is not enough for a dialog: in a state other than 1 or 5, openExternOrBack()
// does nothing and shows no box.
bool Window1::_PruefmittelExternePruefung_Action() {
    if (App.index < 1) {
        menuStop("Prüfmittel extern prüfen/reparieren",
                 "Bitte wählen Sie ein Prüfmittel für die externe Prüfung/Reparatur aus",
                 "Gage for external calibration/repair",
                 "Please choose a gage for external calibration/repair");
        return false;
    }
    openExternOrBack();
    return false;
}

bool Window1::_PMauslagern_Action() {
    if (App.index < 1) {
        menuStop("Prüfmittel auslagern/einlagern",
                 "Bitte wählen Sie ein Prüfmittel für die Auslagerung/Einlagerung", "Store/restore gage",
                 "Please choose a gage.");
        return false;
    }
    openStoreOrRestore();
    return false;
}
