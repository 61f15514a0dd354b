#pragma once

#include "help/AboutBox.h"
#include "help/HelpWindow.h"

#include <QString>

// The about boxes, the help window and the update check of the Help menu.
void showInfobox();
void showInfobox1();
void showWindowHelp();
void showUpdateDialog();

// The about boxes: the open one, or a new one shown without waiting.
help::AboutBox* Infobox();
help::AboutBox* Infobox1();

// Tarvelo's help window (built from Tarvelo's table on first use).
help::WindowHelp* WindowHelp();
// Loads a topic's page into the help window.
void LoadHelpText(const QString& title);

// The tables both windows are built from, in a language (0 German, else English).
help::HelpConfig tarveloHelpConfig(int sprachversion);
help::AboutBoxConfig tarveloAboutConfig(bool variant);

// The folder "help" beside the program.
QString tarveloHelpFolder();
