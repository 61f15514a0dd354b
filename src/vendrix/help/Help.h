#pragma once

#include <QString>

// Help window and about boxes:
// stand-ins until they are built; each says so in the log.
namespace vendrix {

void LoadHelpText(const QString& title);
void showWindowHelp();
void showAboutbox();
void showAboutbox1();

} // namespace vendrix
