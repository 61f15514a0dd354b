#pragma once

#include "controls/ListBox.h"
#include "db/Connection.h"

#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The one way a list is filled from a query: the rows are taken while the
// query delivers them (the window goes on meanwhile), each cell becomes text
// once, a value that repeats down a column shares one text, and the list is
// told of its rows in batches with a turn of the event loop in between.
namespace listfill {

// A map keyed by a cursor's bytes: it keeps a copy of each key, as the rows
// taken leave the cursor (see collect).
template <class T> class BytesMap {
  public:
    T* find(std::string_view key) {
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    T& add(std::string_view key, T value) { return addEntry(key, std::move(value))->second; }
    using Entry = std::pair<const std::string_view, T>;
    // An entry stays where it is while the map lives.
    const Entry* findEntry(std::string_view key) const {
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : &*it;
    }
    Entry* addEntry(std::string_view key, T value) {
        return &*map_.emplace(keys_.emplace_back(key), std::move(value)).first;
    }
    std::size_t size() const { return map_.size(); }
    void clear() {
        map_.clear();
        keys_.clear();
    }

  private:
    std::deque<std::string> keys_; // never moved: the map's views stay valid
    std::unordered_map<std::string_view, T> map_;
};

// The texts of a cursor's fields, one shared text per distinct value.
class SharedTexts {
  public:
    QString of(const trvdb::Cursor& cursor, int field, QString (*shape)(const QString&) = nullptr);
    // A text that differs from row to row (an id, an ident): written next to
    // the fill's other such texts in a block they share, not into an
    // allocation of its own, so that thousands of rows are made and freed
    // a block at a time.
    QString packed(const trvdb::Cursor& cursor, int field);
    QString packed(QStringView text);

  private:
    // Each text of a block ends in the terminator every text has; a text
    // holds the block while it lives and copies itself before a change
    // while others share it, as any shared text does.
    static constexpr qsizetype kBlock = 4096;
    static constexpr qsizetype kLongest = kBlock / 8;
    char16_t* room(qsizetype length);
    QString shared(char16_t* at, qsizetype length);
    QString block_;
    qsizetype blockUsed_ = 0;

    static constexpr std::size_t kMaxKept = 4096;
    static constexpr std::size_t kFields = 32;
    struct Field {
        BytesMap<QString> known;
        // A column often holds one value over many rows in a row: the last
        // one found.
        const BytesMap<QString>::Entry* last = nullptr;
    };
    std::array<Field, kFields> fields_;
};

using Rows = std::vector<controls::ListBox::NewRow>;

// A list row of the cells given, each put in place rather than copied: a
// shared text is counted once.
template <class... Cells> controls::ListBox::NewRow row(Cells&&... cells) {
    QString given[] = {QString(std::forward<Cells>(cells))...};
    return {
        QStringList(std::make_move_iterator(std::begin(given)), std::make_move_iterator(std::end(given)))};
}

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
    // Where given, the back-end's failure when the query brought no cursor.
    trvdb::DbError* failure = nullptr;
};

enum class Outcome { Taken, Superseded, NoCursor };

// Runs the query and takes its rows, in its order, into rows. Each row taken
// leaves the cursor (takeRow keeps nothing of its bytes), so the result is
// never held whole beside the rows made of it.
Outcome collect(const Query& query, Rows& rows);

// Tells the list of the rows at its end, a batch at a time with a turn in
// between; false when a newer fill took the list over meanwhile.
bool addInBatches(controls::ListBox* list, Rows rows, const std::function<void()>& yield,
                  const std::function<bool()>& current = {}, std::size_t batch = 2048);

// Plain rows of cells, for the lists whose rows an operation reads.
Rows rowsOf(std::vector<QStringList> cells);

} // namespace listfill
