#pragma once

#include <QString>

// Shows the note box with App.titlenote / App.notemeldung.
void ShowMeldungNote();
// Shows the stop box with App.titlestop / App.stopmeldung.
void ShowMeldungStop();

// A stop box with a back-end's message, in the program's language; the
// title and text left for the next caller's stop box are kept.
void showDatabaseError(const QString& message);
