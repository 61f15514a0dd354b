#pragma once

#include <QString>

// Appends a time-stamped line to the program's log file in the preferences
// folder (and to the debug output). Never pass secrets: bound values are not
// logged for that reason, and the value a server's duplicate-key refusal
// quotes is cut out of the line.
void logLine(const QString& line);

// A command whose window is not built yet: it does nothing visible and says
// so in the log.
void logNotBuilt(const char* name);

// Where logLine writes.
QString logFilePath();
