#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>

// What an operation may ask of the windows once it has stood. A program fills
// the hooks it has windows for; an empty hook is skipped, so an operation
// runs the same without any window (the companion program, a test).
struct CoreHooks {
    // The gauge list is loaded again (after an add, a delete, a transaction).
    std::function<void()> reloadList;
    // The gauge with this id becomes the selected one in the list.
    std::function<void(int gaugeId)> selectGauge;
    // The detail pages of the selected gauge show its stored state again.
    std::function<void()> refreshSelected;
    // The main window loads one of its master-data popups again, named by its loader.
    std::function<void(const char* loader)> reloadPopup;
    // A transaction changed this gauge's state: what the program holds of
    // the selected gauge's state is read anew at the next selection.
    std::function<void(int gaugeId)> gaugeStateChanged;
    // A refusal told the user that what is shown is now the record as stored:
    // every window shows it so. The main window reads the gauge again on
    // every tab (gaugeId, or the one it shows when 0; -1: gone, the list's
    // reload shows what stands), and a transaction's dialog shows the gauge
    // as stored or closes.
    std::function<void(int gaugeId)> showAsStored;
    // The gauge list is loaded again as the navigation tree shows it, the
    // scrapped gauges' list excepted (after an undo).
    std::function<void()> reloadListAsShown;
    // The ident and the id (as shown) of the gauge the main window shows,
    // for the windows it opens.
    std::function<std::pair<QString, QString>()> shownGauge;
    // The rating's progress window opens (true) or closes (false).
    std::function<void(bool open)> ratingProgress;
    // A gauge was scrapped by the transaction vorgangId: its certificate file
    // goes to the archive, and the list and its history show it.
    std::function<void(int gaugeId, int vorgangId)> gaugeScrapped;
    // The gauge list shows the gauges whose search-index texts contain the
    // text, in the index fields listed (metadata_id values, comma separated;
    // empty for all).
    std::function<void(const QString& text, const QString& fields)> searchIndex;
    // The navigation tree lists these stored searches under "SmartSearch".
    std::function<void(const QStringList& names)> showStoredSearches;
    // The progress window of a rebuild of every gauge's search-index rows
    // opens (true) or closes (false).
    std::function<void(bool open)> indexRebuildProgress;
    // Likewise while one kind of index row is rewritten for every gauge.
    std::function<void(bool open)> indexRewriteProgress;
    // A master-data row is gone: the main window's popup of that loader stops offering it.
    std::function<void(const char* loader, int id)> popupRowGone;
    // The certificate-folder scan starts (true) or ends (false): the busy flag and the wheel.
    std::function<void(bool running)> certificateScan;
    // The progress window of the mobile-status jobs opens (true) or closes (false).
    std::function<void(bool open)> mobileProgress;
};

// The core both programs share: the open connections and the two SQL entry
// points, the back-end in use, the language, the installation key, the
// folders, and the hooks to the windows. Each program has one object of a
// class derived from Core and installs it at start; operations reach it
// through core() and see nothing of the program's own state.
class Core {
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
    // The database keeps search-index rows.
    bool metasearchtab = false;
    // The installation key (LoadStationKey), set once at start.
    QString stationkey;
    // The user chose to end the program; start-up steps that come after
    // (the first-start wizard's caller) must not go on.
    bool quitRequested = false;

    // The rating mode the database keeps (trv_version row 5): every program
    // rates in it.
    int ratingtype = 0;
    // Scrapped gauges are kept in the archive for pref_ArchiveYears years
    // (a setting of the database's own).
    bool pref_Archive = false;
    int pref_ArchiveYears = 0;

    // Language and program identity
    int sprachversion = 0;
    QString programmname;

    // Folders: where certificate files are kept
    QString pref_kspath;

    // List colour of both programs' lists, from a colour theme (2-5, else the default)
    int rgb_r = 0;
    int rgb_g = 0;
    int rgb_b = 0;
    void setListColour(int theme);

    // Title and text of the next note and stop box
    QString titlenote;
    QString notemeldung;
    QString titlestop;
    QString stopmeldung;

    CoreHooks hooks;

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
        // Where given, told the back-end's failure when no cursor comes back.
        std::function<void(const trvdb::DbError&)> failed;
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
    // The same, kept alive across the turns of a wait beside the loop, when
    // it takes calls from any thread; else nullptr.
    std::shared_ptr<trvdb::Connection> servingAnyThread(int kind) const;

    // Ends the program with exit status 0 once the event loop runs. Also
    // works while a modal window's loop runs before the main loop has started:
    // quitRequested stays set for the start-up to stop on.
    void requestQuit();

    // The object core() answers from now on (each program's, at start).
    static void install(Core& core);
};

// The running program's core.
Core& core();
