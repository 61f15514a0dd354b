#pragma once

#include <QString>

// Opens the database for this run and puts the main window into its working
// state; on the single-user file it first deals with the backup copy.
void Login();

// Finishes the first start of an installation: list colours, certificate
// folder, the first login, the preferences and the older rows' names.
void DBFirststart(int mode, int backendPosition, const QString& text1, const QString& text2,
                  const QString& text3, const QString& currency);
