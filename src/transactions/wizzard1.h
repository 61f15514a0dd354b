#pragma once

// The first step of the wizard: the action choice for the gauge selected in
// the main window.
void showWizzard1();
