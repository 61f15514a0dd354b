#pragma once

#include "help/AboutBox.h"
#include "help/HelpWindow.h"

#include <QPixmap>
#include <QString>

// TarveloVendrix's help window and about boxes: the shared windows, built
// from the companion's own tables.
namespace vendrix {

// The help window: the open one, or a new one (hidden, its opening topic loaded).
help::WindowHelp* WindowHelp();
// Loads a topic's page into the help window.
void LoadHelpText(const QString& title);
// What the Hilfe menu and the toolbar's help button do: show the window.
void showWindowHelp();

// The about boxes: the open one, or a new one shown without waiting.
help::AboutBox* Aboutbox();
help::AboutBox* Aboutbox1();
void showAboutbox();
void showAboutbox1();

// The tables the windows are built from (0 German, else English).
help::HelpConfig helpConfig(int sprachversion);
help::AboutBoxConfig aboutConfig(bool second);

// The folder "help" beside the program, shared with Tarvelo.
QString helpFolder();

// The program's version as the build defines it, and the about boxes' line
// made of it: "Version 1.2 Build(7)".
QString shortVersion();
int buildNumber();
QString versionLine(const QString& shortVersion, int build);

// The about boxes' backdrop from the program's resources folder; null while
// it cannot be read (asked again at the next box), kept once read.
QPixmap startPicture();

} // namespace vendrix
