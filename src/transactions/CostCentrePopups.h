#pragma once

#include <QString>

// The three cost-centre popups (total, first and second share) of the
// calibration check wizard named by its key: "testint" interval check, "test" check,
// "rep" repair. Any other key changes no popup.

// Fills them with the names of the active cost centres and issuing points,
// by name.
void LoadKSTPopupKosten(const QString& key);
// Chooses the selected gauge's cost centre (App.kostenstelle) in the total
// and first-share popups; nothing is chosen when it is not offered.
void DisplayKSTPopupKosten(const QString& key);
