#pragma once

// Opening the database TarveloVendrix works on, and its end. The connects
// return 0 when the database is open and accepted, otherwise their failure
// code (1 to 5); a failure has shown its message, except code 5. Each one
// claims the station key first (StationClaim.h): a key another program holds
// fails the connect with code 1 before anything is copied or cleared.

#include <functional>
#include <memory>

namespace trvdb {
class SqliteConnection;
}

namespace vendrix {

int ConnectToFileDB();
int ConnectToODBC();
int ConnectToMySQL();

// Whether the last connect refused the single-user file itself (damaged,
// locked, or not to be opened) in a box that told the cause and what to do:
// the program then ends, as after a refused station key.
bool fileRefused();

// Whether the start has told why it cannot go on and the program ends
// without a window: the station key held by another program, a login given
// up, or the single-user file refused.
bool startRefused();

// When set, makes the connection the single-user file is opened on (a
// benchmark's, which notes what the start sends); otherwise a plain one.
std::function<std::shared_ptr<trvdb::SqliteConnection>()>& fileConnectionMaker();

// Whether the backup copy tarvelo30.rsd.000 is in the preferences folder.
bool CheckForBackupFile();
// Makes the copy when there is none yet; a copy already there (Tarvelo's) is kept.
void CreateBackupfile();
// Deletes the copy, but only one this run made, and only while no other
// program works on the file: Tarvelo's copy is its crash marker.
void DeleteBackupFile();

// The end of the run: closes the connection of core().netdb without a commit
// and, for the single-user file, deletes this run's copy and gives up the lock;
// the station key is given up too.
void Event_Close();

// A row booked into the database: the end counts what a reset to this
// run's copy would throw away.
void countBooking();

} // namespace vendrix
