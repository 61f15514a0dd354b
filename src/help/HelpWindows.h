#pragma once

// The about boxes, the help window and the update check of the Help menu.
void showInfobox();
void showInfobox1();
void showWindowHelp();
void showUpdateDialog();
