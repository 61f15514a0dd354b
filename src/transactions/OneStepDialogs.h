#pragma once

#include <QString>

// Openers of the transaction windows. Each window takes the gauge selected in
// the main window (App.index) when it opens and keeps it.
void showDialogSperren();
void showDialogEntsperren();
void showDialogEinlagern();
void showDialogAuslagern();
void showDialogNachExtern();
void showDialogKSTWechsel();
void showWizzardSchrott();

// Second steps of the wizard, for the gauge the first step was opened for.
void showWizzard11(int artikelId, const QString& toolid);
void showWizzard13(int artikelId, const QString& toolid);
void showWizzard14(int artikelId, const QString& toolid);
