#pragma once

#include "db/Connection.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

// Tarvelo's one application object: the program's shared state as public
// properties, spelled as every window and job reads them, and the two SQL
// entry points through which nearly all database work runs.
class Application {
  public:
    // Database back-end and connection state
    int netdb = 0;
    bool singleuser = false;
    int pref_netdbneu = 0;
    QString pref_databasename;
    QString pref_databaseuser;
    QString pref_databasepasswd;
    QString pref_hostip;
    QString pref_portnumber;
    int connected = 0;
    bool metasearchtab = false;
    int ratingtype = 0;
    bool appCrash = false;
    int customfinditems = 0;
    QString kssyncdate;
    // The installation key (LoadStationKey), set once at start.
    QString stationkey;
    // The user chose to end the program; start-up steps that come after
    // (the first-start wizard's caller) must not go on.
    bool quitRequested = false;

    // Language and program identity
    int sprachversion = 0;
    QString programmname;
    bool kestversion = false;

    // Preferences
    int pref_listdblclick = 0;
    int showloginwindow = 0;
    int showusername = 0;
    QString pref_emailsmtpserver;
    int pref_emailsmtpserverport = 0;
    QString pref_emailuser;
    QString pref_emailpasswd;
    bool pref_Archive = false;
    int pref_ArchiveYears = 0;
    QString pref_waehrung;
    QString pref_kspath;
    bool pref_cmshow = false;
    bool pref_listboxcolor = false;
    int pref_listboxcvalue = 0;
    int pmapref = 0;
    int pref_pma = 0;
    int due = 0;
    int pref_num1 = 0;
    bool pref_viewinuseoption = false;
    bool pref_optionverschrottet = false;
    bool pref_optionduecolored = false;
    bool prefcreated = false;

    // List colour, used while pref_listboxcolor is set
    int rgb_r = 0;
    int rgb_g = 0;
    int rgb_b = 0;

    // Title and text of the next note and stop box
    QString titlenote;
    QString notemeldung;
    QString titlestop;
    QString stopmeldung;

    // The selected gauge
    int index = 0;
    int statuspm = 0;
    QString pmidentnr;
    QString toolid;
    int artikelartpm = 0;
    int kostenstelle = 0;
    int pruefkatalog_id = 0;
    int pruefintervall = 0;
    int kalibvorgangid = 0;
    int vorgangid = 0;
    int vorgangtyp = 0;
    QString nextkal;
    int artikelscore = 0;
    int testintern = 0;
    bool keinintervall = false;
    bool inwa = false;
    bool mastergage = false;

    // Mode of the gauge list
    int findtype = 0;
    QString finditem;
    QString ident;
    int pmtypid = 0;
    int selecttype = 0;
    int selecttypeoption = 0;
    int pmtypselected = 0;
    QString customfinditem;
    int dwsearchfieldmode = 0;
    QString dwsearchfieldstring;
    int sortby = 0;
    bool katalogchanged = false;
    int editbutton = 0;
    int printlisttype = 0;
    // The page set-up the user confirmed last, as text; kept for the run only.
    QString settings;

    // Largest ids met by the list loads; the add operations count on from them
    int newmax = 0;
    int newmaxhersteller = 0;
    int newmaxkst = 0;
    int newmaxpmtyp = 0;
    int newmaxpruefer = 0;
    int newmaxuser = 0;
    int newmaxkatalogpos = 0;
    int newmaxkatalog = 0;
    int newmaxtestpos = 0;
    int newmaxhistorie = 0;

    // Values handed from one window to the next
    int referencedlg = 0;
    QString testpmpref;
    QString checkbefund;
    QString checkpruefer;
    QString ksfilename;
    QString ksfilenameandpath;
    QString ksfileadded;
    QString schrotttext;
    double vorgabesollwertvalue = 0.0;
    double vorgabeotvalue = 0.0;
    double vorgabeutvalue = 0.0;
    int vorgabemuvalue = 0;
    int kostenid = 0;
    int kstvorgangid = 0;
    int artikelidxfer = 0;
    QString auftragid;
    QString emailanhangundpath;
    QString listenselectedpopupitem;

    // Rating and state flags
    int rating = 0;
    int ratingcount = 0;
    bool scoring310 = false;
    bool bgjrunning = false;

    // Read by some operations and set by none; they keep their start values
    int interncheckboxvalue = 0;
    int newmaxhist = 0;
    int winmesswertepruefpos = 0;
    QString ksextension;
    // The open connections: single-user file, ODBC data source, MySQL server.
    std::shared_ptr<trvdb::Connection> db;
    std::shared_ptr<trvdb::Connection> db1;
    std::shared_ptr<trvdb::Connection> db2;

    // Runs one query on the connection that netdb names (the kind argument
    // is taken for its callers' sake and not used). Values travel as bound
    // parameters, one per '?'. A rejected query gives a nil cursor and a line
    // in the log; a missing connection throws trvdb::NilObjectException.
    trvdb::Cursor SQLSELEKT(const QString& statement, int kind, const trvdb::Params& params = {});

    // What the caller of SQLSELEKTAway does while it waits. `meanwhile` runs
    // once, as soon as the query has left. `take` runs whenever rows have
    // arrived: it gets one cursor across its calls, over the rows so far (its
    // eof() means "no more yet"), and moves it past the rows it takes. That
    // cursor, where take left it, is what SQLSELEKTAway returns.
    struct AwayHooks {
        std::function<void()> meanwhile;
        std::function<void(trvdb::Cursor&)> take;
    };

    // SQLSELEKT for a long query: the query runs on a thread of its own
    // while the event loop goes on, so the window is not held while the
    // back-end answers. The connection takes its calls one at a time; on a
    // connection that cannot (ODBC) it is the plain SQLSELEKT, after
    // `meanwhile`, with no call of `take`.
    trvdb::Cursor SQLSELEKTAway(const QString& statement, const trvdb::Params& params = {},
                                const AwayHooks& hooks = {});

    // Runs one statement on the connection of the given kind and, with
    // commit 1, commits it. A rejected statement is reported (stop box and
    // log), the statements pending since the last commit are rolled back and
    // the rest of the group up to its commit is skipped. Returns whether the
    // statement stands.
    bool SQLEXE(int kind, const QString& statement, int commit, const trvdb::Params& params = {});

    // The connection of a back-end kind, or nullptr.
    trvdb::Connection* connectionFor(int kind) const;

    // The values the main window's open handler starts from.
    void applyStartValues();
    // rgb_r/g/b from a list colour theme (pref_listboxcvalue).
    void setListColour(int theme);

    // A fresh object, as at creation (tests).
    void reset();

    // Ends the program with exit status 0 once the event loop runs. Also
    // works while a modal window's loop runs before the main loop has started:
    // quitRequested stays set for the start-up to stop on.
    void requestQuit();

  private:
    // Per back-end kind: a statement of the current group failed, so the rest
    // of the group up to its commit is skipped.
    std::array<bool, 4> groupFailed_{};
};

extern Application App;
