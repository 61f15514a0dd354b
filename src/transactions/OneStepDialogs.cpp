/*
 * Opens the transaction windows by fetching the window from its class and handing it to
 * controls::bringUp. The simple dialogs read the selected gauge themselves, while the second
 * wizard steps pass on the id and toolid they are given.
 */
#include "transactions/OneStepDialogs.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard13.h"
#include "transactions/wizzard14.h"
#include "transactions/wizzardSchrott.h"

using controls::bringUp;

void showDialogSperren() {
    bringUp(DialogSperren::get());
}
void showDialogEntsperren() {
    bringUp(DialogEntsperren::get());
}
void showDialogEinlagern() {
    bringUp(DialogEinlagern::get());
}
void showDialogAuslagern() {
    bringUp(DialogAuslagern::get());
}
void showDialogNachExtern() {
    bringUp(DialogNachExtern::get());
}
void showDialogKSTWechsel() {
    bringUp(DialogKSTWechsel::openFor());
}
// Passes the current selection explicitly, so App.index and App.toolid must belong to the same
// gauge when this is called.
void showWizzardSchrott() {
    bringUp(wizzardSchrott::get(App.index, App.toolid));
}
void showWizzard11(int artikelId, const QString& toolid) {
    bringUp(wizzard11::openFor(artikelId, toolid));
}
void showWizzard13(int artikelId, const QString& toolid) {
    bringUp(wizzard13::openFor(artikelId, toolid));
}
void showWizzard14(int artikelId, const QString& toolid) {
    bringUp(wizzard14::openFor(artikelId, toolid));
}
