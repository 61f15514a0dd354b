#include "transactions/ExternWindows.h"

#include "transactions/Archiv.h"
#include "transactions/DialogVonExtern.h"
#include "transactions/DlgExtern.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowLog.h"

namespace {
template <class W> void showAndRaise(W* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void showDialogVonExtern() {
    showAndRaise(DialogVonExtern::get());
}
void showUndoVorgang() {
    showAndRaise(UndoVorgang::get());
}
void showDlgExtern() {
    showAndRaise(DlgExtern::get());
}
void showArchiv() {
    showAndRaise(Archiv::get());
}
void showWindowLog() {
    showAndRaise(WindowLog::get());
}
