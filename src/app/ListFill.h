#pragma once

#include "controls/ListBox.h"
#include "db/Connection.h"

#include <QString>
#include <array>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The one way a list is filled from a query: the rows are taken while the
// query delivers them (the window goes on meanwhile), each cell becomes text
// once, a value that repeats down a column shares one text, and the list is
// told of its rows in batches with a turn of the event loop in between.
namespace listfill {

// The texts of a cursor's fields, one shared text per distinct value while
// the cursor holds its rows (the keys are its bytes).
class SharedTexts {
  public:
    QString of(const trvdb::Cursor& cursor, int field, QString (*shape)(const QString&) = nullptr);

  private:
    static constexpr std::size_t kMaxKept = 4096;
    static constexpr std::size_t kFields = 32;
    std::array<std::unordered_map<std::string_view, QString>, kFields> known_;
};

using Rows = std::vector<controls::ListBox::NewRow>;

struct Query {
    QString sql;
    trvdb::Params params;
    // Makes the list row of the row the cursor stands on (without moving it).
    std::function<void(const trvdb::Cursor&, SharedTexts&, Rows&)> takeRow;
    // False once a newer fill owns the list: the fill stops.
    std::function<bool()> current;
    // Runs once, as soon as the query has left (the old rows go).
    std::function<void()> meanwhile;
    // A turn of the event loop after each row that arrived all at once; it
    // keeps its own pace (a job's giveWay).
    std::function<void()> yield;
    // False for a query that answers at once (a few rows, or few looked at):
    // it runs on the window's thread, without handing it to another one.
    bool away = true;
};

enum class Outcome { Taken, Superseded, NoCursor };

// Runs the query and takes its rows, in its order, into rows.
Outcome collect(const Query& query, Rows& rows);

// Tells the list of the rows at its end, a batch at a time with a turn in
// between; false when a newer fill took the list over meanwhile.
bool addInBatches(controls::ListBox* list, Rows rows, const std::function<void()>& yield,
                  const std::function<bool()>& current = {}, std::size_t batch = 2048);

// Plain rows of cells, for the lists whose rows an operation reads.
Rows rowsOf(std::vector<QStringList> cells);

} // namespace listfill
