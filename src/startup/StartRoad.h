#pragma once

// Fills the steps the main window and the first-start wizard call into the
// start-up road (opening the window, closing the database, logging in). The
// program's start calls it before the main window opens.
void installStartRoad();
