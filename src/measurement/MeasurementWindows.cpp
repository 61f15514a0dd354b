#include "measurement/MeasurementWindows.h"

#include "app/Log.h"

namespace {
void standIn(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void showWinMesswerte() {
    standIn("WinMesswerte");
}
void showWinMesswerte2() {
    standIn("WinMesswerte2");
}
void showWindowDiagram1() {
    standIn("WindowDiagram1");
}
void showWindowDiagram2() {
    standIn("WindowDiagram2");
}
void showDialogVorgabewert() {
    standIn("DialogVorgabewert");
}
