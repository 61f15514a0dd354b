/*
 * Opens the history and external-data windows: each function gets the window's instance from its
 * class and hands it to bringUp, so callers need none of the window headers.
 */
#include "transactions/ExternWindows.h"

#include "controls/BringUp.h"
#include "transactions/Archiv.h"
#include "transactions/DialogVonExtern.h"
#include "transactions/DlgExtern.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowLog.h"

using controls::bringUp;

void showDialogVonExtern() {
    bringUp(DialogVonExtern::get());
}
void showUndoVorgang() {
    bringUp(UndoVorgang::get());
}
void showDlgExtern() {
    bringUp(DlgExtern::get());
}
void showArchiv() {
    bringUp(Archiv::get());
}
void showWindowLog() {
    bringUp(WindowLog::get());
}
