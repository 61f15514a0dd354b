#include "app/ListFill.h"

#include "app/Application.h"

#include <QElapsedTimer>
#include <iterator>

namespace listfill {

namespace {

// How long the window is given to the rows that arrived, before it turns again.
constexpr qint64 kTakeSliceMs = 8;

} // namespace

QString SharedTexts::of(const trvdb::Cursor& cursor, int field, QString (*shape)(const QString&)) {
    if (field < 0 || std::size_t(field) >= kFields)
        return shape ? shape(cursor.text(field)) : cursor.text(field);
    auto& known = known_[std::size_t(field)];
    const QByteArrayView b = cursor.bytes(field);
    const std::string_view key(b.data(), std::size_t(b.size()));
    if (const QString* kept = known.find(key)) return *kept;
    const QString text = shape ? shape(cursor.text(field)) : cursor.text(field);
    // A field whose values hardly repeat is not worth the keeping.
    if (known.size() < kMaxKept) known.add(key, text);
    return text;
}

Outcome collect(const Query& query, Rows& rows) {
    const auto current = [&] { return !query.current || query.current(); };
    SharedTexts texts;
    const auto take = [&](trvdb::Cursor& cursor) {
        query.takeRow(cursor, texts, rows);
        cursor.moveNext();
        cursor.letGoBehind();
    };
    Application::AwayHooks hooks;
    hooks.meanwhile = query.meanwhile;
    hooks.take = [&](trvdb::Cursor& cursor) {
        // The query keeps pace with a fill that takes its rows; one that
        // stops taking them lets it run on.
        if (!current()) {
            cursor.letGoAll();
            return;
        }
        try {
            // A slice at a time: the rows may arrive as fast as they are taken.
            QElapsedTimer slice;
            slice.start();
            while (current() && !cursor.eof() && !slice.hasExpired(kTakeSliceMs))
                take(cursor);
        } catch (...) {
            cursor.letGoAll();
            throw;
        }
    };
    trvdb::Cursor cursor;
    if (query.away) {
        cursor = App.SQLSELEKTAway(query.sql, query.params, hooks);
    } else {
        if (query.meanwhile) query.meanwhile();
        cursor = App.SQLSELEKT(query.sql, App.netdb, query.params);
    }
    if (!current()) return Outcome::Superseded;
    if (cursor.isNil()) return Outcome::NoCursor;
    // The loop turns at least once after the answer, even when every row
    // was taken while it arrived.
    if (query.yield) query.yield();
    if (!current()) return Outcome::Superseded;
    while (!cursor.eof()) {
        take(cursor);
        // The turn itself keeps its own pace.
        if (query.yield) query.yield();
        if (!current()) return Outcome::Superseded;
    }
    cursor.close();
    return Outcome::Taken;
}

bool addInBatches(controls::ListBox* list, Rows rows, const std::function<void()>& yield,
                  const std::function<bool()>& current, std::size_t batch) {
    for (std::size_t from = 0; from < rows.size(); from += batch) {
        const std::size_t to = std::min(rows.size(), from + batch);
        list->addRows({std::make_move_iterator(rows.begin() + std::ptrdiff_t(from)),
                       std::make_move_iterator(rows.begin() + std::ptrdiff_t(to))});
        if (to < rows.size()) {
            if (yield) yield();
            if (current && !current()) return false;
        }
    }
    return true;
}

Rows rowsOf(std::vector<QStringList> cells) {
    Rows rows;
    rows.reserve(cells.size());
    for (QStringList& c : cells)
        rows.push_back({std::move(c)});
    return rows;
}

} // namespace listfill
