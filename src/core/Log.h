#pragma once

#include <QString>

// Appends a time-stamped line to the program's log file in the preferences
// folder (and to the debug output). Never pass secrets: bound values are not
// logged for that reason.
void logLine(const QString& line);

// Where logLine writes.
QString logFilePath();
