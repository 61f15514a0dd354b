#include "transactions/ExternWindows.h"

#include "app/Log.h"

namespace {
void standIn(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void showDialogVonExtern() {
    standIn("DialogVonExtern");
}
void showUndoVorgang() {
    standIn("UndoVorgang");
}
void showDlgExtern() {
    standIn("DlgExtern");
}
void showArchiv() {
    standIn("Archiv");
}
void showWindowLog() {
    standIn("WindowLog");
}
