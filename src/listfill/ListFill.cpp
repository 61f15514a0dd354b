#include "listfill/ListFill.h"

#include "core/Core.h"

#include <QElapsedTimer>
#include <algorithm>
#include <iterator>

namespace listfill {

namespace {

// How long the window is given to the rows that arrived, before it turns again.
constexpr qint64 kTakeSliceMs = 8;
constexpr std::size_t kLetGoEvery = 256;

} // namespace

QString SharedTexts::of(const trvdb::Cursor& cursor, int field, QString (*shape)(const QString&)) {
    if (field < 0 || std::size_t(field) >= kFields)
        return shape ? shape(cursor.text(field)) : cursor.text(field);
    Field& f = fields_[std::size_t(field)];
    const QByteArrayView b = cursor.bytes(field);
    const std::string_view key(b.data(), std::size_t(b.size()));
    if (f.last && key == f.last->first) return f.last->second;
    if (const auto* kept = f.known.findEntry(key)) {
        f.last = kept;
        return kept->second;
    }
    QString text = shape ? shape(cursor.text(field)) : cursor.text(field);
    // A field whose values hardly repeat is not worth the keeping.
    if (f.known.size() >= kMaxKept) return text;
    f.last = f.known.addEntry(key, std::move(text));
    return f.last->second;
}

QString SharedTexts::packed(const trvdb::Cursor& cursor, int field) {
    // Plain ASCII is the same text in either encoding of the back-ends.
    const QByteArrayView b = cursor.bytes(field);
    if (b.isEmpty() || b.size() + 1 > kLongest ||
        std::any_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return packed(cursor.text(field));
    char16_t* at = room(b.size());
    std::copy(b.begin(), b.end(), at);
    return shared(at, b.size());
}

QString SharedTexts::packed(QStringView text) {
    const qsizetype n = text.size();
    if (n == 0 || n + 1 > kLongest) return text.toString();
    char16_t* at = room(n);
    std::copy(text.utf16(), text.utf16() + n, at);
    return shared(at, n);
}

char16_t* SharedTexts::room(qsizetype n) {
    if (block_.isNull() || blockUsed_ + n + 1 > block_.size()) {
        block_ = QString(kBlock, Qt::Uninitialized);
        blockUsed_ = 0;
    }
    // Past the texts made so far, where no text looks: the block is not
    // detached, whoever shares it.
    return block_.data_ptr().data() + blockUsed_;
}

QString SharedTexts::shared(char16_t* at, qsizetype n) {
    at[n] = u'\0';
    blockUsed_ += n + 1;
    QString::DataPointer text = block_.data_ptr();
    text.ptr = at;
    text.size = n;
    return QString(std::move(text));
}

Outcome collect(const Query& query, Rows& rows) {
    const auto current = [&] { return !query.current || query.current(); };
    SharedTexts texts;
    // The rows taken are let go a stretch at a time: the filling thread
    // reads what this one writes there, and a write on every row would pass
    // that memory between the two on every row.
    std::size_t sinceLetGo = 0;
    const auto take = [&](trvdb::Cursor& cursor) {
        query.takeRow(cursor, texts, rows);
        cursor.moveNext();
        if (++sinceLetGo == kLetGoEvery || cursor.eof()) {
            cursor.letGoBehind();
            sinceLetGo = 0;
        }
    };
    // Room for the rows that have arrived, before they are taken: a list of
    // thousands is not moved to a larger place again and again.
    const auto makeRoom = [&](const trvdb::Cursor& cursor) {
        const std::size_t wanted = rows.size() + cursor.rowsReady();
        if (wanted > rows.capacity()) rows.reserve(std::max(wanted, 2 * rows.capacity()));
    };
    Core::AwayHooks hooks;
    hooks.meanwhile = query.meanwhile;
    if (query.failure) hooks.failed = [&query](const trvdb::DbError& e) { *query.failure = e; };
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
            makeRoom(cursor);
            while (current() && !cursor.eof() && !slice.hasExpired(kTakeSliceMs))
                take(cursor);
        } catch (...) {
            cursor.letGoAll();
            throw;
        }
    };
    trvdb::Cursor cursor;
    if (query.away) {
        cursor = core().SQLSELEKTAway(query.sql, query.params, hooks);
    } else {
        if (query.meanwhile) query.meanwhile();
        cursor = core().SQLSELEKT(query.sql, core().netdb, query.params);
    }
    if (!current()) return Outcome::Superseded;
    if (cursor.isNil()) return Outcome::NoCursor;
    // The loop turns at least once after the answer, even when every row
    // was taken while it arrived.
    if (query.yield) query.yield();
    if (!current()) return Outcome::Superseded;
    makeRoom(cursor);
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
