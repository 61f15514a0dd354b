#pragma once

// Qt's own dialogs (file, print, page set-up) and its standard buttons speak
// the program's language: German for App.sprachversion 0, English otherwise.
// Safe to call again when the language changes.
void useToolkitLanguage(int sprachversion);
