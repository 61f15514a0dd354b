#pragma once

// The hooks through which the search windows reach the main window: set
// while a main window is open, emptied when it goes.
void installSearchHooks();
void clearSearchHooks();
