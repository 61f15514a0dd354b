#pragma once

// The windows of the transaction history and of the external data.
void showDialogVonExtern(); // for the gauge selected in the main window
void showUndoVorgang();
void showDlgExtern();
void showArchiv();
void showWindowLog();
