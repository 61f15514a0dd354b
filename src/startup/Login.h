#pragma once

#include <QString>

// Opens the database for this run and puts the main window into its working
// state; on the single-user file it first deals with the backup copy.
void Login();
