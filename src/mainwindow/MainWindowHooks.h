#pragma once

// The main window's answers to what an operation asks of the windows
// afterwards (core().hooks): filled when the window is made, emptied when it
// goes, so operations run without a main window leave the windows alone.
void installMainWindowHooks();
void removeMainWindowHooks();
