#pragma once

// The station key claimed in the database for the whole run, where every
// program that works on that database sees the claim: the staged rows are
// the key's, so a second program with the same key (a copied preferences
// folder, a cloned workstation) would clear and book them under the first
// one's window. The second one is refused instead, told which computer holds
// the key.

#include <QString>

#include <functional>
#include <memory>

namespace trvdb {
class Connection;
}

namespace vendrix {

// Claims core().stationkey on the server connection the run keeps: a named
// lock of its session, so a crashed holder's claim ends with its session.
// The session ends after stationClaimTimeout() without a word from the
// program, which the run keeps alive on a timer: a holder whose computer
// went off lets go within that time. True when this run holds the key, or
// when the data source knows no named locks (logged); false when another
// program holds it: the refusal has been shown.
bool claimStationKey(const std::shared_ptr<trvdb::Connection>& c);
// The same for the single-user file: a lock the system keeps on the file
// itself, which every name of the file shares and which ends with its
// holder's process, and a lock file beside the file's real path that names
// the holder's computer.
bool claimStationKeyFile(const QString& databaseFile);
// Gives the claim up (the run's end, or a connect that did not stand) and
// forgets a refusal.
void releaseStationKey();
// Whether the last claim was refused because another program holds the key.
bool stationKeyHeldElsewhere();
// Whether the claim this run held has ended under it (its server session
// gone); asked now of a server claim not yet known lost.
bool stationKeyLost();
// Told once this run does not hold the key (refused) or no longer does
// (lost): a later start of the installation is then no longer this run's.
void setStationKeyGivenUp(std::function<void()> told);

// The seconds a server session that holds the key lives without a word
// from its program; the program speaks every quarter of it.
int stationClaimTimeout();
void setStationClaimTimeout(int seconds);

// The server's lock of a key on a database (a lock name is the server's,
// not the database's).
QString stationLockName(const QString& database, const QString& key);
// The lock file of a key beside a single-user file's real path.
QString stationLockFile(const QString& databaseFile, const QString& key);

} // namespace vendrix
