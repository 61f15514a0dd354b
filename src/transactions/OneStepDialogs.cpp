#include "transactions/OneStepDialogs.h"

#include "app/Log.h"

namespace {
void standIn(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void showDialogSperren() {
    standIn("DialogSperren");
}
void showDialogEntsperren() {
    standIn("DialogEntsperren");
}
void showDialogEinlagern() {
    standIn("DialogEinlagern");
}
void showDialogAuslagern() {
    standIn("DialogAuslagern");
}
void showDialogNachExtern() {
    standIn("DialogNachExtern");
}
void showDialogKSTWechsel() {
    standIn("DialogKSTWechsel");
}
void showWizzardSchrott() {
    standIn("WizzardSchrott");
}
void showWizzard11(int, const QString&) {
    standIn("wizzard11");
}
void showWizzard13(int, const QString&) {
    standIn("wizzard13");
}
void showWizzard14(int, const QString&) {
    standIn("wizzard14");
}
