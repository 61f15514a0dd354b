#pragma once

#include "core/Core.h"

#include <QSet>
#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

namespace vendrix {

// Where the server password the connect takes came from: set by the
// preferences readers, read by the login when the server refuses it or no
// password could be read.
enum class PasswordFrom {
    Given,            // set by hand (no preferences read)
    File,             // written in clear text in a preferences file of old
    Store,            // Tarvelo's entry for the connection
    OlderEntry,       // an entry of old under one name for every installation
    NoEntry,          // none kept: no password
    NotKept,          // Tarvelo could not keep the last one given
    StoreLocked,      // the credential store is locked
    StoreUnreachable, // the credential store does not answer
};

// TarveloVendrix's own program object: the core it shares with Tarvelo and
// the state its windows, jobs and operations share. The connection settings
// are the core's (netdb, pref_databasename, ... pref_kspath); the settings
// the main window keeps in the original live here too, so that the
// preferences readers and the connect need no window.
class Application : public Core {
  public:
    // Format of the transfer file in work: 1 Decabase, 2 Prokal, 3 TRVXML.
    int importfiletype = 0;
    // The staged row chosen last in the transfer list.
    int pmid = 0;
    int datid = 0;
    // One certificate file per staged row (true) or one for all (false).
    bool ksfiletoone = false;
    // The transfer file chosen by an opener, or the export's target.
    QString fitem;
    // List colours, from Tarvelo's preferences.
    bool listboxcolor = false;
    int listboxcvalue = 0;
    // Counts of the last check or load, and of the last transfer.
    int countpm0 = 0;
    int countpm1 = 0;
    int countpm2 = 0;
    int countpm3 = 0;
    int countpm4 = 0;
    int countpm5 = 0;
    int countpmx1 = 0;
    int countpmx2 = 0;
    int countpmx3 = 0;
    bool usegeneric = false;
    // Chooses which of the two about boxes is shown.
    bool kestversion = false;

    // Settings read from the preferences files.
    QString customerid;
    QString xfername;
    bool addnewpm = false;
    bool expertmode = false;
    QString waehrungsymbol;
    // TRVXML files larger than this are refused before they are parsed.
    qint64 trvxmlMaxBytes = 50LL * 1024 * 1024;

    // Jobs (loaders, checks, transfer) running now: the openers and the
    // checks refuse to start another while one rewrites the staged rows.
    int jobsRunning = 0;

    // The real folder of the lab file the staged rows were loaded from in
    // this session, and the certificate files the user chose in it (the file
    // dialog, a drop, a hand-over): the only places a certificate is copied from.
    QString labFolder;
    QSet<QString> chosenCertificates;
    // The bytes the disk that holds a folder still takes for new files
    // (empty: as the system reports them); a test stands its own measure in.
    std::function<qint64(const QString& folder)> freeSpace;

    // The staged rows (data_id and ident) booked since the last load
    // replaced them: a later press names them as booked.
    QSet<std::pair<int, QString>> bookedRows;
    // The loads that replaced the staged rows so far: a file loaded again
    // is a new load, though its header is the same.
    int loadsStaged = 0;
    // A load replaced the staged rows: none of them is booked yet.
    void newLoadStaged() {
        bookedRows.clear();
        ++loadsStaged;
    }

    // This run made the backup copy beside the single-user file (so it may
    // delete it at its end).
    bool madeBackup = false;
    // The copy was there at the connect, made by a Tarvelo that was running:
    // leaving last, this run removes it as Tarvelo would have.
    bool copyOfRunningProgram = false;

    // Where pref_databasepasswd came from, and for an older entry its name.
    PasswordFrom passwordFrom = PasswordFrom::Given;
    QString passwordOlderEntry;

    // A fresh object, as at creation (tests).
    void reset();
};

extern Application App;

// The end of the program asked for while a job runs (a TERM, the window's
// close): a load, check or transfer stops at its next safe point, where what
// it wrote is whole (a committed chunk, a booked row), and the program ends.
// Read from any thread, also from work beside the window.
void askJobsToStop(bool on = true);
bool jobsAskedToStop();
// Thrown at such a point; the job's run catches it and says so in the log.
class JobStopped : public std::runtime_error {
  public:
    JobStopped();
};
// Throws JobStopped once a stop is asked.
void stopIfAsked();
// The log's line for a job stopped so.
QString stoppedLine(const QString& job);

// The name the program's lock, windows and messages go by.
inline constexpr const char* ProgramName = "TarveloVendrix";

} // namespace vendrix
