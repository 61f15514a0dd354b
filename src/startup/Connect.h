#pragma once

// Opening and closing the database of each back-end kind: 0 the single-user
// file in the preferences folder, 1 ODBC, 2 MySQL, 3 the single-user file in
// the program's folder. Each connect checks the database and moves its schema
// one level up; the result is 0 when the database is open.

#include <functional>
#include <memory>

namespace trvdb {
class SqliteConnection;
}

int ConnectToFileDB();
int ConnectToODBC();
int ConnectToMYSQL();
int ConnectToRanger();

// Opens the database of App.netdb and sets the main window up from it.
// 0 open, 1 not open (a message has been shown).
int DoOpenExistingDBTW();

// Whether the last open failed because the server refused the login (the
// user name or the password), on either server road.
bool loginRefused();

// Whether the last open of a single-user file refused it in a box that told
// the cause and what to do: no second box follows, and the program ends.
bool fileRefused();
// The start's own refusals of the file before it connects (its claim or lock
// held elsewhere, a file of two names): told in their box, and the program
// ends with a code that is not 0.
void setFileRefused(bool refused);

// Makes the single-user file of the preferences folder from the program's
// empty database when there is none. Beyond the installation's first start
// the user is told, the file named: the one worked on was moved or deleted.
void supplyFileFromTemplate();

// Ends the work on the open database (only while App.connected is 0).
void CloseDB();

// Writes the default rows of a new database on App.db where they are missing.
void CreateDefaults();

// When set, makes the connection the single-user roads open (a benchmark's,
// which notes what the start sends); otherwise a plain one is made.
std::function<std::shared_ptr<trvdb::SqliteConnection>()>& singleUserConnectionMaker();
