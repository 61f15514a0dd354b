#include "measurement/MeasurementWindows.h"

#include "measurement/DialogVorgabewert.h"
#include "measurement/WinMesswerte.h"
#include "measurement/WindowDiagram.h"

namespace {
// Shows a window without waiting for it; an open one comes to the front.
void bringUp(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void showWinMesswerte() {
    bringUp(WinMesswerte::get());
}
void showWinMesswerte2() {
    bringUp(WinMesswerte2::get());
}
void showWindowDiagram1() {
    bringUp(WindowDiagram1::get());
}
void showWindowDiagram2() {
    bringUp(WindowDiagram2::get());
}
void showDialogVorgabewert() {
    bringUp(DialogVorgabewert::get());
}
