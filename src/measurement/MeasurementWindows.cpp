/*
 * Fetches each window through its get() and passes it to bringUp; a result or diagram window that
 * is already open is reused without loading its data again.
 */
#include "measurement/MeasurementWindows.h"

#include "controls/BringUp.h"
#include "measurement/DialogVorgabewert.h"
#include "measurement/WinMesswerte.h"
#include "measurement/WindowDiagram.h"

using controls::bringUp;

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
