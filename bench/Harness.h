#pragma once

#include "Inventory.h"

#include "db/MysqlConnection.h"
#include "db/SqliteConnection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTemporaryDir;
class QWidget;
namespace controls {
class ListBox;
}

// What every benchmark shares: a bare client of the inventory, a recorder of
// what the program sends, the meter of the event loop's longest hold, and
// the runner that prints one result line per step:
//   RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>median_hold_ms<TAB>worst_hold_ms
//     <TAB>ours_median_ms<TAB>bare_median_ms
// (the times the quickest run of each side, then the median runs).
namespace bench {

// The inventory through the back-end's C API on a connection of its own,
// kept open across calls, as a plain client program would use it.
class Bare {
  public:
    Bare();
    ~Bare();
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // Runs the statement with its values and reads every column of every
    // row; with keep, a statement text is prepared once and used again.
    // firstColumn, when given, gets the first column's texts.
    long run(const QString& sql, const trvdb::Params& params = {}, bool keep = false,
             std::vector<QString>* firstColumn = nullptr);
    // Every row's cells as texts; with keep, as in run().
    std::vector<QStringList> rows(const QString& sql, const trvdb::Params& params = {}, bool keep = false);
    // The same, equal cells of a column sharing one text, as a plain program
    // fills a table from a query whose columns hold few distinct values.
    std::vector<QStringList> sharedRows(const QString& sql, const trvdb::Params& params = {},
                                        bool keep = false);
    // Each row's cells from `first` on, `count` of them, as texts to `row`,
    // as they are read; the other cells are read and left as they are.
    void each(const QString& sql, const trvdb::Params& params, bool keep, int first, int count,
              const std::function<void(const QStringList&)>& row);
    // A group of statements up to its commit (autocommit otherwise on SQLite);
    // begun again inside a group, it changes nothing.
    void begin();
    void commit();

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What a run sent to the database, in order.
struct Sent {
    enum Kind { Query, Execute, Commit } kind;
    QString sql;
    trvdb::Params params;
};

// While set, every statement the program's recording connection sends is
// noted here.
inline std::vector<Sent>* recordInto = nullptr;

// A connection of the program's that notes every statement on its way.
template <class Base> class Recording : public Base {
  public:
    trvdb::Cursor query(const QString& sql, const trvdb::Params& params = {}) override {
        if (recordInto) recordInto->push_back({Sent::Query, sql, params});
        return Base::query(sql, params);
    }
    trvdb::Cursor queryReporting(const QString& sql, const trvdb::Params& params, trvdb::DbError& error,
                                 const trvdb::Connection::Filling& filling = {}) override {
        if (recordInto) recordInto->push_back({Sent::Query, sql, params});
        return Base::queryReporting(sql, params, error, filling);
    }

  protected:
    bool executeWork(const QString& sql, const trvdb::Params& params) override {
        if (recordInto) recordInto->push_back({Sent::Execute, sql, params});
        return Base::executeWork(sql, params);
    }
    bool commitWork() override {
        if (recordInto) recordInto->push_back({Sent::Commit, QString(), {}});
        return Base::commitWork();
    }
};

// Opens a server connection to the inventory's database; ends the run when it cannot.
void connectToInventoryServer(trvdb::MysqlConnection& c);

// The program's connection of the chosen back-end to the inventory, its
// back-end wrapped as Wrap<back-end> (one that notes what it is asked).
template <template <class> class Wrap> std::shared_ptr<trvdb::Connection> inventoryConnection() {
    if (benchinventory::onServer()) {
        auto c = std::make_shared<Wrap<trvdb::MysqlConnection>>();
        connectToInventoryServer(*c);
        return c;
    }
    auto c = std::make_shared<Wrap<trvdb::SqliteConnection>>();
    c->setDatabaseFile(benchinventory::file());
    c->connect();
    return c;
}

// The same, recording.
inline std::shared_ptr<trvdb::Connection> recordingConnection() {
    return inventoryConnection<Recording>();
}

// Replays what a run sent, its statements from `from` up to `to` (the end
// unless given), through the bare client; with keep, each distinct statement
// is prepared once. Replayed to the end, the last group is committed.
void replay(Bare& bare, const std::vector<Sent>& sent, bool keep, std::size_t from = 0,
            std::size_t to = std::size_t(-1));

// A plain program's crash guard of a file: copied under a temporary name,
// flushed to the disk and renamed to the file's name with ".bare", as a
// start's own copy is made; dropBareCrashGuard takes it away again.
void crashGuardCopy(const QString& file);
void dropBareCrashGuard(const QString& file);

// What one run of `work` sent through the recording connection; the counts
// go to stderr under `what`.
std::vector<Sent> note(const char* what, const std::function<void()>& work);

// A plain reader's pass over a lab's line file: Windows-1252 text split into
// lines and each line into its name and value at the first '='; the sum of
// their lengths.
long splitLines(const QByteArray& bytes);

// The longest gap between two turns of the event loop, seen by a timer that
// fires every 10 ms; a step that never lets the loop turn shows as one gap.
class HoldMeter {
  public:
    HoldMeter();
    void begin();
    double end();

  private:
    void tick();
    void waitForTick();
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    int ticks_ = 0;
};

// One step: ours (timed with the event-loop turns until `painted` is
// painted) next to its bare statements, each call of either side begun
// after the loop has idled to a tick. prepare runs untimed before each
// timed call of ours.
struct Step {
    std::string name;
    std::function<void()> ours{};
    std::function<void()> bare{};
    int iterations = 3;
    std::function<void()> prepare{};
    std::function<QWidget*()> painted{};
    int repetitions = 0; // 0: the runner's
    // The bare side's own widget, painted after each bare call as ours is.
    std::function<QWidget*()> barePainted{};
    // Runs untimed before each timed call of the bare side.
    std::function<void()> barePrepare{};
    // A step whose work runs in a process of its own: the longest hold that
    // process saw in its last call of ours, in place of this loop's.
    std::function<double()> ownHold{};
    // Runs untimed after each timed call of either side: the end of what the
    // call left running, which is no part of the step.
    std::function<void()> after{};
    // Runs untimed just before each timed call of ours: what the step's
    // work runs beside (another process), whose start is no part of it.
    std::function<void()> beforeOurs{};
};

// A plain client's view of rows: a QTableView over a minimal model of the
// texts, in a window of its own. What a step that paints is held against.
class BareTable {
  public:
    BareTable();
    ~BareTable();
    BareTable(const BareTable&) = delete;
    BareTable& operator=(const BareTable&) = delete;

    // The rows (each of the same columns) and the headings, shown at once.
    void setRows(std::vector<QStringList> rows, const QStringList& headings);
    // The same from the cells of every row, row after row, in one block (as
    // many cells a row as there are headings).
    void setCells(std::vector<QString> cells, const QStringList& headings);
    QStringList headings() const;
    // Rows that hold more cells than are shown: the table shows the cells
    // from first on, as many as there are headings.
    void setFirstShownCell(int first);
    // Changes the rows' order in place (a re-sort), told to the view as a
    // plain model tells it.
    void rearrange(const std::function<void(std::vector<QStringList>&)>& change);
    void setColumnWidths(const QList<int>& widths);
    // Selects the row and scrolls it into view.
    void jumpTo(int row);
    // The window, sized as the view it stands for, and shown.
    void show(const QSize& size);
    QWidget* viewport() const;
    int rowCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A plain table of the list's columns (their headings and widths), in a
// window of the list's size, showing no rows yet.
std::unique_ptr<BareTable> plainTableLike(const controls::ListBox& list, const std::vector<int>& columns);
// The list's columns a user sees (not hidden, not of width 0).
std::vector<int> shownColumns(const controls::ListBox& list);

// A loader's statements, noted on its first run, and a plain table standing
// for the list it fills: what a plain program sends and paints for the same
// rows.
struct BareList {
    std::vector<Sent> sent;
    // The statement that delivers the list's rows: the read of the most rows.
    std::size_t list = 0;
    std::unique_ptr<BareTable> table;
    void noteOnce(const std::function<void()>& load);
    // Once ours has shown its list: the table of its shown columns in its
    // place, and which statement fills it.
    void tableOnce(Bare& bare, const controls::ListBox& shown);
    // The same statements, the list's rows shown in the table at once, the
    // first selected.
    void bareLoad(Bare& bare);
    QWidget* viewport() const;
};

// Where a step leaves what it read, so that the reading is not left out.
inline volatile long sink = 0;

class Runner {
  public:
    void add(Step step) { steps_.push_back(std::move(step)); }
    // Runs every step `repetitions` times in a shuffled order, so that a step
    // and its bare statements meet the same spells of a busy machine, and
    // prints each step's quickest time and the least of its repetitions'
    // longest holds. Arguments
    // --filter=<text> keep the steps whose name contains the text.
    void run(int argc, char** argv, int repetitions = 5);

  private:
    std::vector<Step> steps_;
};

// One step's result line: every run's time of ours and of the bare side in
// ms, and each of ours' runs' longest hold of the event loop.
void printResult(const std::string& name, std::vector<double> ours, std::vector<double> bare,
                 std::vector<double> holds);

// The program's resident memory in MB, and one result line of it.
double residentMB();
void printMemory(const std::string& what, double mb);

// Sets up the program's side: offscreen windows, the freed heap kept as the
// program keeps it, the messages of stand-ins silenced.
void prepareProgram();

// A benchmark that starts a program on the single-user file: false (after
// saying so) on a server; else the home, preferences and keyring folders
// move into home, a throwaway folder, before the application is made.
bool startsOnTheFileIn(const QTemporaryDir& home, const char* name);

} // namespace bench
