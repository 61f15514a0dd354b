#pragma once

#include <QString>

// "E-Mail erstellen" from the main window's menu.
void showWindowEmail();

// Opens the e-mail window (or brings the open one forward) with this text as
// its message; sender, recipient, subject and attachment stay as they are.
// A message the user has written is replaced only when the user says so.
void showWindowEmailWithMessage(const QString& message);

// Closes the e-mail window before the program ends; it asks as its close box
// does. False: the user keeps the draft, and the window stays.
bool closeWindowEmail();
