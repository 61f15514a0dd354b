#pragma once

// The measured-value windows, for the gauge and transaction selected in the
// main window (App.index, App.vorgangid).
void showWinMesswerte();
void showWinMesswerte2();
void showWindowDiagram1();
void showWindowDiagram2();
void showDialogVorgabewert();
