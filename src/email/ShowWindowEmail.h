#pragma once

#include <QString>

// "E-Mail erstellen" from the main window's menu.
void showWindowEmail();

// Opens the e-mail window (or brings the open one forward) with this text as
// its message; sender, recipient, subject and attachment stay as they are.
void showWindowEmailWithMessage(const QString& message);
