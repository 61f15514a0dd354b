/*
 * Times a step of the program next to a bare client's handling of the same statements, and prints
 * the figures as tab-separated lines. Statements noted through the global recordInto become a list
 * of Sent, which replay and BareList send again through Bare, the client over the SQLite or MySQL
 * C API. BareTable paints the rows that come back, so a step that paints has a plain counterpart.
 * Runner shuffles the turns of both sides and frames each timed call with HoldMeter and settle. A
 * BareList needs its order of calls kept: noteOnce, then tableOnce, then bareLoad.
 */
#include "Harness.h"
#include "HoldSampler.h"

#include "app/Application.h"
#include "controls/ListBox.h"
#include "core/HeapTuning.h"
#include "db/Encoding.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <mysql.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace bench {

// ---- the bare client -------------------------------------------------------------------

struct Bare::Impl {
    // The constructor opens one of lite and my and leaves the other null; the methods choose the
    // back-end by testing lite.
    sqlite3* lite = nullptr;
    MYSQL* my = nullptr;
    // Statements prepared with keep, found again by their exact text. They live until the
    // destructor, which has to end them before it closes the connection.
    QHash<QString, sqlite3_stmt*> litePrepared;
    QHash<QString, MYSQL_STMT*> myPrepared;

    // Every cell of every row to `cell(column, bytes, length)`, its row's end to `row()`.
    template <class Cell, class Row>
    void each(const QString& sql, const trvdb::Params& params, bool keep, const Cell& cell, const Row& row) {
        // On a server, a statement without values that is not kept goes as plain text and spares
        // the separate prepare. With values, or with keep, it is prepared.
        if (lite)
            eachLite(sql, params, keep, cell, row);
        else if (params.isEmpty() && !keep)
            eachMyText(sql, cell, row);
        else
            eachMyPrepared(sql, params, keep, cell, row);
    }

    // Binds the values, steps through the rows and hands out each cell as UTF-8. The pointer a
    // cell gets belongs to SQLite and lasts only until the next step, so a callback has to copy
    // what it wants to keep.
    template <class Cell, class Row>
    void eachLite(const QString& sql, const trvdb::Params& params, bool keep, const Cell& cell,
                  const Row& row) {
        // A text not met before gives null here and is prepared below, as is a statement that is
        // not kept.
        sqlite3_stmt* st = keep ? litePrepared.value(sql) : nullptr;
        if (!st) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(lite, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
                benchinventory::die(QString::fromUtf8(sqlite3_errmsg(lite)) + QStringLiteral(" [") + sql +
                                    ']');
            if (keep) litePrepared.insert(sql, st);
        }
        // SQLITE_STATIC makes SQLite read the bound bytes where they lie. The texts therefore sit
        // in a vector of full size that is not resized and outlives the last step.
        std::vector<QByteArray> texts(std::size_t(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            switch (trvdb::paramKind(v)) {
            case trvdb::ParamKind::Null:
                sqlite3_bind_null(st, i + 1);
                break;
            case trvdb::ParamKind::Integer:
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case trvdb::ParamKind::Double:
                sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case trvdb::ParamKind::Text:
                texts[std::size_t(i)] = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, texts[std::size_t(i)].constData(),
                                  int(texts[std::size_t(i)].size()), SQLITE_STATIC);
            }
        }
        const int columns = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // The text is asked for before its length, as the request may convert the value:
                // the integer 1250 becomes the text "1250", and the length is then 4. A null cell
                // gives a null pointer and length 0.
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cell(c, t, std::size_t(sqlite3_column_bytes(st, c)));
            }
            row();
        }
        if (rc != SQLITE_DONE)
            benchinventory::die(QString::fromUtf8(sqlite3_errmsg(lite)) + QStringLiteral(" [") + sql + ']');
        if (keep) {
            // A kept statement must be reset before values can be bound to it again. The bindings
            // are cleared too, since they point into texts, which ends with this call.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        } else {
            sqlite3_finalize(st);
        }
    }

    // Sends the statement as text and takes the whole result over to the client before the first
    // cell is handed out. Null cells arrive as null pointers with length 0.
    template <class Cell, class Row> void eachMyText(const QString& sql, const Cell& cell, const Row& row) {
        const QByteArray text = sql.toLatin1();
        if (mysql_real_query(my, text.constData(), static_cast<unsigned long>(text.size())) != 0) fail(sql);
        MYSQL_RES* res = mysql_store_result(my);
        // A statement that yields no result set, such as an update, ends here without a call of
        // cell or row.
        if (!res) return;
        const unsigned int columns = mysql_num_fields(res);
        while (MYSQL_ROW r = mysql_fetch_row(res)) {
            const unsigned long* lens = mysql_fetch_lengths(res);
            for (unsigned int c = 0; c < columns; ++c)
                cell(int(c), r[c], std::size_t(lens[c]));
            row();
        }
        mysql_free_result(res);
    }

    // The prepared path on a server: binds the values, executes, stores the result and fetches
    // each row into fixed buffers of 256 bytes. Cell pointers lead into those buffers, which the
    // next fetch overwrites.
    template <class Cell, class Row>
    void eachMyPrepared(const QString& sql, const trvdb::Params& params, bool keep, const Cell& cell,
                        const Row& row) {
        MYSQL_STMT* st = keep ? myPrepared.value(sql) : nullptr;
        if (!st) {
            st = mysql_stmt_init(my);
            const QByteArray text = sql.toLatin1();
            if (mysql_stmt_prepare(st, text.constData(), static_cast<unsigned long>(text.size())) != 0)
                fail(sql, st);
            if (keep) myPrepared.insert(sql, st);
        }
        const std::size_t n = std::size_t(params.size());
        // The binds hold addresses of elements in these vectors, so all of them get their full
        // size now and must not grow before the execute.
        std::vector<MYSQL_BIND> binds(n);
        std::vector<QByteArray> texts(n);
        std::vector<long long> ints(n);
        std::vector<double> doubles(n);
        std::vector<unsigned long> lengths(n);
        // Fields the switch below does not set must be zero, as the library reads the whole
        // structure. With no values there is nothing to clear.
        if (n) std::memset(binds.data(), 0, sizeof(MYSQL_BIND) * n);
        for (std::size_t i = 0; i < n; ++i) {
            const QVariant& v = params[qsizetype(i)];
            MYSQL_BIND& b = binds[i];
            switch (trvdb::paramKind(v)) {
            case trvdb::ParamKind::Null:
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            case trvdb::ParamKind::Integer:
                ints[i] = v.toLongLong();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &ints[i];
                break;
            case trvdb::ParamKind::Double:
                doubles[i] = v.toDouble();
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &doubles[i];
                break;
            case trvdb::ParamKind::Text:
                texts[i] = v.toString().toLatin1();
                lengths[i] = static_cast<unsigned long>(texts[i].size());
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[i].data();
                b.buffer_length = lengths[i];
                b.length = &lengths[i];
            }
        }
        if ((n && mysql_stmt_bind_param(st, binds.data()) != 0) || mysql_stmt_execute(st) != 0) fail(sql, st);
        // There is no metadata for a statement that returns no rows, and the reading is then
        // skipped.
        if (MYSQL_RES* meta = mysql_stmt_result_metadata(st)) {
            const unsigned int columns = mysql_num_fields(meta);
            mysql_free_result(meta);
            if (mysql_stmt_store_result(st) != 0) fail(sql, st);
            std::vector<MYSQL_BIND> rb(columns);
            // The copies share one block until data() is called on each below; that call detaches
            // them, so every column ends up with a buffer of its own.
            std::vector<QByteArray> bufs(columns, QByteArray(256, '\0'));
            std::vector<unsigned long> rlen(columns);
            std::vector<my_bool> rnull(columns), rerr(columns);
            std::memset(rb.data(), 0, sizeof(MYSQL_BIND) * columns);
            for (unsigned int c = 0; c < columns; ++c) {
                rb[c].buffer_type = MYSQL_TYPE_STRING;
                rb[c].buffer = bufs[c].data();
                rb[c].buffer_length = 256;
                rb[c].length = &rlen[c];
                rb[c].is_null = &rnull[c];
                rb[c].error = &rerr[c];
            }
            mysql_stmt_bind_result(st, rb.data());
            while (mysql_stmt_fetch(st) != MYSQL_NO_DATA) {
                // The library reports a value's full length even when the buffer took less, so the
                // length is capped: a text of 300 bytes is handed on as its first 256. Such a row
                // is fetched as truncated, which does not end the loop.
                for (unsigned int c = 0; c < columns; ++c)
                    cell(int(c), rnull[c] ? nullptr : bufs[c].constData(),
                         std::size_t(std::min(rlen[c], 256ul)));
                row();
            }
            mysql_stmt_free_result(st);
        }
        if (!keep) mysql_stmt_close(st);
    }

    // Ends the run with the error and the statement's text in brackets. A failed prepared
    // statement carries its own error, so st is passed where there is one; otherwise the
    // connection's error is used.
    [[noreturn]] void fail(const QString& sql, MYSQL_STMT* st = nullptr) {
        benchinventory::die(QString::fromLatin1(st ? mysql_stmt_error(st) : mysql_error(my)) +
                            QStringLiteral(" [") + sql + ']');
    }
};

// Opens the connection and sets it up to work as the program's does, for the times to be
// comparable. A failure to open ends the run, so the other methods can rely on an open connection.
Bare::Bare() : d(std::make_unique<Impl>()) {
    if (!benchinventory::onServer()) {
        // Without the create flag, a missing file is an error rather than a new, empty database.
        if (sqlite3_open_v2(benchinventory::file().toUtf8().constData(), &d->lite, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            benchinventory::die(QStringLiteral("bare: cannot open the inventory"));
        // The page cache the program's connection takes for a file of that size.
        const QByteArray cache =
            "PRAGMA cache_size = -" + QByteArray::number(trvdb::SqliteConnection::cacheKiBFor(
                                          QFileInfo(benchinventory::file()).size()));
        sqlite3_exec(d->lite, cache.constData(), nullptr, nullptr, nullptr);
        return;
    }
    const auto env = [](const char* n) { return qEnvironmentVariable(n).toUtf8(); };
    d->my = mysql_init(nullptr);
    // The client library would otherwise use a local socket for the host name localhost; TCP is
    // forced here as connectToInventoryServer does for the program's connection.
    unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(d->my, MYSQL_OPT_PROTOCOL, &tcp);
    if (!mysql_real_connect(d->my, env("TARVELO_TEST_MYSQL_HOST").constData(),
                            env("TARVELO_TEST_MYSQL_USER").constData(),
                            env("TARVELO_TEST_MYSQL_PASSWORD").constData(), "trvbench",
                            env("TARVELO_TEST_MYSQL_PORT").toUInt(), nullptr, 0))
        benchinventory::die(QString::fromUtf8(mysql_error(d->my)));
    // The server sends and expects Latin-1, which is what the toLatin1 and fromLatin1 conversions
    // of this class count on.
    mysql_set_character_set(d->my, "latin1");
    // With autocommit off, the server opens a transaction by itself and keeps it until commit(),
    // so begin() has nothing to do there.
    mysql_autocommit(d->my, 0);
}

// Prepared statements go first: SQLite refuses to close a connection that still has some. Work
// that was not committed is rolled back, not saved.
Bare::~Bare() {
    for (sqlite3_stmt* st : std::as_const(d->litePrepared))
        sqlite3_finalize(st);
    for (MYSQL_STMT* st : std::as_const(d->myPrepared))
        mysql_stmt_close(st);
    if (d->lite) {
        if (!sqlite3_get_autocommit(d->lite)) sqlite3_exec(d->lite, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(d->lite);
    }
    if (d->my) {
        mysql_rollback(d->my);
        mysql_close(d->my);
    }
}

// Reads everything and returns a sum that depends on each cell, which gives the caller a value to
// leave in sink.
long Bare::run(const QString& sql, const trvdb::Params& params, bool keep,
               std::vector<QString>* firstColumn) {
    long sum = 0;
    d->each(
        sql, params, keep,
        [&](int c, const char* t, std::size_t n) {
            // The extra 1 tells an empty text from null: the cells "abc", "" and null add 4, 1 and
            // 0, so 5 in all.
            sum += long(n) + (t ? 1 : 0);
            if (firstColumn && c == 0) firstColumn->push_back(QString::fromUtf8(t, qsizetype(n)));
        },
        [] {});
    return sum;
}

// Asks each() for all columns from the first on; the largest int as count leaves none out.
std::vector<QStringList> Bare::rows(const QString& sql, const trvdb::Params& params, bool keep) {
    std::vector<QStringList> out;
    each(sql, params, keep, 0, std::numeric_limits<int>::max(),
         [&](const QStringList& row) { out.push_back(row); });
    return out;
}

// Keeps, for each column, a table from a cell's bytes to the text made of them, so equal cells
// share one QString instead of being converted and allocated again. The cell before is compared
// first, which spares the lookup in runs of equal values.
std::vector<QStringList> Bare::sharedRows(const QString& sql, const trvdb::Params& params, bool keep) {
    // Per column the last value and the values seen; a column of more
    // distinct values than a plain program would look up (ids) stops
    // looking them up.
    constexpr qsizetype kMostKept = 1024;
    struct Column {
        QByteArray lastBytes;
        QString last;
        // Tells "no cell yet" from a last cell that was empty, as lastBytes starts out empty too.
        bool hasLast = false;
        QHash<QByteArray, QString> seen;
        bool full = false;
    };
    std::vector<Column> columns;
    std::vector<QStringList> out;
    QStringList cells;
    d->each(
        sql, params, keep,
        [&](int c, const char* t, std::size_t n) {
            if (std::size_t(c) >= columns.size()) columns.resize(std::size_t(c) + 1);
            Column& col = columns[std::size_t(c)];
            // SQLite hands out UTF-8 and the server connection Latin-1, so the conversion follows
            // the back-end.
            const auto fresh = [&] {
                return d->lite ? QString::fromUtf8(t, qsizetype(n)) : QString::fromLatin1(t, qsizetype(n));
            };
            if (col.full) {
                cells << fresh();
                return;
            }
            // A view of the driver's bytes, made without a copy and valid during this call only.
            // Null and empty cells have equal bytes here and share whichever text was made first.
            const QByteArray bytes = QByteArray::fromRawData(t ? t : "", qsizetype(n));
            if (col.hasLast && col.lastBytes == bytes) {
                cells << col.last;
                return;
            }
            auto at = col.seen.constFind(bytes);
            if (at == col.seen.cend()) {
                const QString text = fresh();
                // With 1023 values kept, the next new one makes 1024: the column is marked full,
                // its table is dropped, and from then on each cell gets a text of its own.
                if (col.seen.size() + 1 >= kMostKept) {
                    col.full = true;
                    col.seen.clear();
                    col.hasLast = false;
                    cells << text;
                    return;
                }
                // The key is a deep copy, since the raw view would point at bytes the next row
                // overwrites.
                at = col.seen.insert(QByteArray(bytes.constData(), bytes.size()), text);
            }
            col.lastBytes = at.key();
            col.last = at.value();
            col.hasLast = true;
            cells << col.last;
        },
        [&] {
            // The finished row is moved out and the next list gets room for as many cells, so it
            // need not grow while it is filled.
            const qsizetype n = cells.size();
            out.push_back(std::move(cells));
            cells = QStringList();
            cells.reserve(n);
        });
    return out;
}

// Hands over one row at a time through a list that is cleared after the callback. The callback has
// to copy the row if it wants to keep it.
void Bare::each(const QString& sql, const trvdb::Params& params, bool keep, int first, int count,
                const std::function<void(const QStringList&)>& row) {
    QStringList cells;
    long sum = 0;
    d->each(
        sql, params, keep,
        [&](int c, const char* t, std::size_t n) {
            // With first 2 and count 3, the columns 2, 3 and 4 pass. Subtracting first, rather
            // than adding it to count, keeps a count of the largest int from overflowing. The
            // cells left out add only their lengths to sink.
            if (c < first || c - first >= count) {
                sum += long(n);
                return;
            }
            cells << (d->lite ? QString::fromUtf8(t, qsizetype(n)) : QString::fromLatin1(t, qsizetype(n)));
        },
        [&] {
            row(cells);
            cells.clear();
        });
    sink = sum;
}

// SQLite reports autocommit while no transaction is open, so a second begin inside a group is
// skipped; SQLite would reject it as an error.
void Bare::begin() {
    if (d->lite && sqlite3_get_autocommit(d->lite)) sqlite3_exec(d->lite, "begin", nullptr, nullptr, nullptr);
}

void Bare::commit() {
    if (d->lite) {
        if (!sqlite3_get_autocommit(d->lite)) sqlite3_exec(d->lite, "commit", nullptr, nullptr, nullptr);
    } else {
        mysql_commit(d->my);
    }
}

// Reads the same environment variables and names the same database as Bare's constructor, so that
// both sides work on the same data; a change to one belongs in the other too.
void connectToInventoryServer(trvdb::MysqlConnection& c) {
    const auto env = [](const char* n) { return qEnvironmentVariable(n); };
    c.setHost(env("TARVELO_TEST_MYSQL_HOST"));
    c.setPort(env("TARVELO_TEST_MYSQL_PORT").toInt());
    c.setUserName(env("TARVELO_TEST_MYSQL_USER"));
    c.setPassword(env("TARVELO_TEST_MYSQL_PASSWORD"));
    c.setDatabaseName(QStringLiteral("trvbench"));
    c.setTcp(true);
    if (!c.connect()) benchinventory::die(c.lastError().message);
}

void replay(Bare& bare, const std::vector<Sent>& sent, bool keep, std::size_t from, std::size_t to) {
    // The default for to is the largest size_t, which this cuts down to the number of statements.
    const std::size_t end = std::min(to, sent.size());
    long sum = 0;
    // As the program's connection does: a read runs on its own, a write opens
    // the transaction that lasts until the next commit. Reads wrapped in one
    // transaction would skip the file lock each of ours takes.
    for (std::size_t i = from; i < end; ++i) {
        const Sent& s = sent[i];
        if (s.kind == Sent::Commit) {
            bare.commit();
        } else {
            if (s.kind == Sent::Execute) bare.begin();
            sum += bare.run(s.sql, s.params, keep);
        }
    }
    // A replay that stops early leaves its transaction open, so that the caller can go on with the
    // rest, as BareList::bareLoad does.
    if (end == sent.size()) bare.commit();
    sink = sum;
}

static QString bareCrashGuardOf(const QString& file) {
    return file + QStringLiteral(".bare");
}

void dropBareCrashGuard(const QString& file) {
    QFile::remove(bareCrashGuardOf(file));
}

// Writes the copy under a temporary name and renames it at the end, so the ".bare" name does not
// show a half-written file. A failure at any of the checked steps ends the run.
void crashGuardCopy(const QString& file) {
    const QString& from = file;
    const QString to = bareCrashGuardOf(file);
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const QByteArray tmp = target + ".tmp";
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    // A temporary file left by a run that broke off is emptied and used again; a new one can be
    // read and written by its owner only.
    const int out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0) benchinventory::die(QStringLiteral("cannot copy %1").arg(from));
    for (;;) {
        // The kernel copies up to 1 GiB a call and may copy less, so the loop goes on until a call
        // returns 0, the end of the source.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) break;
        if (n < 0) benchinventory::die(QStringLiteral("cannot copy %1").arg(from));
    }
    // The order matters: the data reaches the disk before the rename gives it its final name, and
    // the rename replaces an older copy in one step.
    if (::fdatasync(out) != 0 || ::close(out) != 0 || ::rename(tmp.constData(), target.constData()) != 0)
        benchinventory::die(QStringLiteral("cannot write %1").arg(to));
    ::close(in);
}

// Sets recordInto for the duration of work. The calls do not nest: an inner one would leave
// recordInto null for the rest of the outer.
std::vector<Sent> note(const char* what, const std::function<void()>& work) {
    std::vector<Sent> sent;
    recordInto = &sent;
    work();
    // Must be cleared before sent is handed back, or later statements would be written into a
    // vector this function no longer owns.
    recordInto = nullptr;
    int queries = 0, commits = 0;
    for (const Sent& s : sent) {
        // A true comparison counts as 1. The total printed below also holds the writes: 10 entries
        // with 6 queries and 1 commit leave 3 writes.
        queries += s.kind == Sent::Query;
        commits += s.kind == Sent::Commit;
    }
    std::fprintf(stderr, "%s: %s sent %zu statements, %d queries, %d commits\n",
                 benchinventory::backendName(), what, sent.size(), queries, commits);
    return sent;
}

long splitLines(const QByteArray& bytes) {
    long sum = 0;
    const QString text = trvdb::fromCp1252(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        // The line "Name= Ada" counts 4 for the name and 3 for the trimmed value, so 7; the '='
        // itself is not counted. A line without '=' counts its whole length.
        sum += eq < 0 ? line.size() : line.left(eq).size() + line.mid(eq + 1).trimmed().size();
    }
    return sum;
}

// ---- the bare table -------------------------------------------------------------------

namespace {

// A flat, read-only model with two ways to hold its texts: a list for each row, or one block of
// cells. The block is used whenever it is not empty.
class TextRows : public QAbstractTableModel {
  public:
    std::vector<QStringList> rows;
    std::vector<QString> cells; // in place of rows: every row's cells in one block
    QStringList headings;
    int first = 0;
    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        // Twelve cells under 4 headings are 3 rows. The lower bound of 1 keeps a table without
        // headings from dividing by zero.
        return cells.empty() ? int(rows.size())
                             : int(cells.size() / std::size_t(std::max(1, int(headings.size()))));
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // With 4 headings, row 2 and column 1 is cell 2 * 4 + 1 = 9 of the block. The offset first
        // applies to the row lists only, where value() gives an empty text past a row's end.
        if (!cells.empty())
            return cells[std::size_t(index.row()) * std::size_t(headings.size()) +
                         std::size_t(index.column())];
        return rows[std::size_t(index.row())].value(first + index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
        return headings.value(section);
    }
    // Replaces both stores at once, so a call without c empties the block and brings the row lists
    // back into use. The view is told through the model's reset and drops what it knew of the old
    // rows.
    void reset(std::vector<QStringList> r, const QStringList& h, std::vector<QString> c = {}) {
        beginResetModel();
        rows = std::move(r);
        cells = std::move(c);
        headings = h;
        endResetModel();
    }
};

} // namespace

struct BareTable::Impl {
    // The model stands before the view, so the view, which refers to it, is destroyed first.
    TextRows model;
    QTableView view;
};

BareTable::BareTable() : d(std::make_unique<Impl>()) {
    d->view.setModel(&d->model);
    d->view.setSelectionBehavior(QAbstractItemView::SelectRows);
    d->view.setSelectionMode(QAbstractItemView::SingleSelection);
    d->view.verticalHeader()->hide();
    // Rows of one height, as any list of texts has; no row is measured.
    d->view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

BareTable::~BareTable() = default;

void BareTable::setRows(std::vector<QStringList> rows, const QStringList& headings) {
    d->model.reset(std::move(rows), headings);
}

void BareTable::setCells(std::vector<QString> cells, const QStringList& headings) {
    d->model.reset({}, headings, std::move(cells));
}

void BareTable::setFirstShownCell(int first) {
    // The view is not told, so a new offset shows when cells are next read; set it before the
    // rows.
    d->model.first = first;
}

// For tables filled through setRows: the change gets the row lists, not the block of setCells. It
// must keep the number of rows, since the view is told of a new layout and not of rows added or
// removed.
void BareTable::rearrange(const std::function<void(std::vector<QStringList>&)>& change) {
    emit d->model.layoutAboutToBeChanged();
    change(d->model.rows);
    emit d->model.layoutChanged();
}

QStringList BareTable::headings() const {
    return d->model.headings;
}

void BareTable::setColumnWidths(const QList<int>& widths) {
    for (int c = 0; c < widths.size(); ++c)
        d->view.setColumnWidth(c, widths[c]);
}

void BareTable::jumpTo(int row) {
    const QModelIndex index = d->model.index(row, 0);
    d->view.setCurrentIndex(index);
    d->view.scrollTo(index);
}

void BareTable::show(const QSize& size) {
    d->view.resize(size);
    d->view.show();
    // Lets the window be laid out and painted now, so that this does not fall into the first timed
    // step.
    QApplication::processEvents();
}

std::unique_ptr<BareTable> plainTableLike(const controls::ListBox& list, const std::vector<int>& columns) {
    auto table = std::make_unique<BareTable>();
    const QTreeView* tree = list.treeWidget();
    QStringList headings;
    QList<int> widths;
    for (int c : columns) {
        headings << list.heading(c);
        widths << tree->columnWidth(c);
    }
    // The headings make the columns, so they come before the widths: a width set for a column that
    // does not exist yet would be lost.
    table->setRows({}, headings);
    table->setColumnWidths(widths);
    table->show(tree->size());
    return table;
}

std::vector<int> shownColumns(const controls::ListBox& list) {
    std::vector<int> columns;
    const QTreeView* tree = list.treeWidget();
    for (int c = 0; c < list.columnCount(); ++c)
        if (!tree->isColumnHidden(c) && tree->columnWidth(c) > 0) columns.push_back(c);
    return columns;
}

void BareList::noteOnce(const std::function<void()>& load) {
    // Later calls keep the first list. A load that sent nothing leaves it empty and is recorded
    // again on the next call.
    if (!sent.empty()) return;
    recordInto = &sent;
    load();
    recordInto = nullptr;
}

// Runs each noted query once more to count its rows, and takes the one with the most as the
// list's. It needs the statements of noteOnce, and ours must have shown its list, as the columns
// and widths are read from it.
void BareList::tableOnce(Bare& bare, const controls::ListBox& shown) {
    if (table) return;
    table = plainTableLike(shown, shownColumns(shown));
    std::size_t most = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].kind != Sent::Query) continue;
        const std::size_t rows = bare.rows(sent[i].sql, sent[i].params).size();
        // Of queries with equally many rows the first stays: counts of 1, 250 and 250 choose the
        // second statement. If none returns a row, list stays 0.
        if (rows > most) most = rows, list = i;
    }
}

// Keeps the noted order around the list's own query. With 5 statements and list 2, it replays 0
// and 1, shows the rows of 2 in the table, then replays 3 and 4 and commits. Both noteOnce and
// tableOnce must have run before.
void BareList::bareLoad(Bare& bare) {
    replay(bare, sent, true, 0, list);
    table->setRows(bare.rows(sent[list].sql, sent[list].params, true), table->headings());
    if (table->rowCount() > 0) table->jumpTo(0);
    replay(bare, sent, true, list + 1);
}

QWidget* BareList::viewport() const {
    return table->viewport();
}

QWidget* BareTable::viewport() const {
    return d->view.viewport();
}

int BareTable::rowCount() const {
    return d->model.rowCount();
}

// ---- the hold meter --------------------------------------------------------------------

HoldMeter::HoldMeter() {
    // The interval is the floor of the measure: a loop that is never held up still shows gaps of
    // about 10 ms.
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void HoldMeter::begin() {
    timer_.start();
    clock_.start();
    last_ = 0;
    // The loop turns before the step starts.
    waitForTick();
    // The wait for the first tick is not part of the step, so its gap is dropped; last_ stays at
    // that tick, from which the step's first gap is counted.
    worst_ = 0;
}

double HoldMeter::end() {
    // A step that blocks the loop shows its gap only at the tick after it, so that tick is awaited
    // before the worst is read. With ticks at 10 and then 60 ms, the hold is 50.
    waitForTick();
    timer_.stop();
    return double(worst_);
}

void HoldMeter::tick() {
    const qint64 now = clock_.elapsed();
    worst_ = std::max(worst_, now - last_);
    last_ = now;
    ++ticks_;
    sampler::turned();
}

// Sleeps until events arrive and looks again, as other events wake it too. The timer must be
// running, or the loop would not end.
void HoldMeter::waitForTick() {
    const int seen = ticks_;
    while (ticks_ == seen)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// ---- the runner ------------------------------------------------------------------------

namespace {

// Counts the paints of a widget and of what it holds while it lives.
class PaintCount : public QObject {
  public:
    // The filter sits on the application object and so sees the paints of child widgets too,
    // without a filter on each. With no widget to watch, nothing is installed and the count stays
    // 0.
    explicit PaintCount(QWidget* watched) : watched_(watched) {
        if (watched_) QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCount() override {
        if (watched_) QCoreApplication::instance()->removeEventFilter(this);
    }
    int paints = 0;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType()) {
            auto* w = static_cast<QWidget*>(receiver);
            if (w == watched_ || watched_->isAncestorOf(w)) ++paints;
        }
        // The event is only counted and goes on to its receiver.
        return false;
    }

  private:
    QWidget* watched_;
};

// The turns the step leaves queued, and the paint of what it changed: the
// update it asked for is painted as the posted events are sent (a layout a
// turn runs may ask for one more). A step that changed the widget without
// asking for any paint gets one, so that no step ends before its paint;
// a widget painted once already is not painted again.
void settle(QWidget* painted, const PaintCount* paints = nullptr) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    if (painted && painted->isVisible() && (!paints || paints->paints == 0)) painted->repaint();
}

// Three decimals: a step of a fraction of a millisecond rounded to one
// would give its ratio to the bare side from the rounding.
QString ms(double v) {
    // Negative means no figure: quickest() and median() return -1 when a side has no runs.
    return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 3);
}

} // namespace

// Chooses the steps, shuffles their turns, runs them and prints one result line a step. Several
// filters widen the choice, as one match is enough; other arguments are ignored.
void Runner::run(int argc, char** argv, int repetitions) {
    QStringList filters;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--filter=", 9) == 0) filters << QString::fromUtf8(argv[i] + 9);
    // Points into steps_, so no step may be added while a run is going on: the vector could move
    // its elements.
    std::vector<Step*> chosen;
    for (Step& s : steps_)
        if (filters.isEmpty() || std::any_of(filters.begin(), filters.end(), [&](const QString& f) {
                return QString::fromStdString(s.name).contains(f);
            }))
            chosen.push_back(&s);

    struct Figures {
        std::vector<double> ours, bare;
        // Each repetition's longest hold: a user meets the worst of them.
        std::vector<double> holds;
    };
    std::map<Step*, Figures> figures;
    // Each turn is one (step, side) pair; the turns are shuffled.
    std::vector<std::pair<Step*, bool>> turns;
    for (int r = 0; r < repetitions; ++r)
        for (Step* s : chosen) {
            // A step's own number can lower the runner's but not raise it: with 5 repetitions, a
            // step that asks for 2 gets turns 0 and 1, and one that asks for 8 gets 5.
            if (s->repetitions > 0 && r >= s->repetitions) continue;
            turns.emplace_back(s, true);
            if (s->bare) turns.emplace_back(s, false);
        }
    // The fixed seed gives the same order again for the same choice of steps.
    std::mt19937 random(39);
    std::shuffle(turns.begin(), turns.end(), random);

    // What a bare side needs (the statements a step sends, noted on its
    // first run) exists before the first turn.
    for (Step* s : chosen)
        if (s->prepare) s->prepare();

    HoldMeter meter;
    QElapsedTimer t;
    for (const auto& [s, ours] : turns) {
        Figures& f = figures[s];
        const int n = std::max(1, s->iterations);
        if (ours) {
            double total = 0, hold = 0;
            for (int i = 0; i < n; ++i) {
                if (s->prepare) s->prepare();
                // Asked for after prepare, which may be what makes the widget.
                QWidget* painted = s->painted ? s->painted() : nullptr;
                settle(painted);
                // Starts counting after the settling above, so that paints left over from the
                // preparation do not pass for the step's own.
                const PaintCount paints(painted);
                // A step whose work runs in a process of its own holds this
                // loop in its wait for that process: no hold of a window.
                if (s->beforeOurs) s->beforeOurs();
                if (!s->ownHold)
                    sampler::watch(s->name + " (ours, turn " + std::to_string(f.holds.size() + 1) + ")");
                // The meter waits for a tick before the clock starts, and the clock is read before
                // meter.end() waits for another, so neither wait is in the step's time.
                meter.begin();
                t.start();
                s->ours();
                settle(painted, &paints);
                total += double(t.nsecsElapsed()) / 1e6;
                const double here = meter.end();
                sampler::stop();
                // One turn keeps the longest hold of its iterations but the mean of their times:
                // holds of 12, 40 and 15 ms are noted as 40.
                hold = std::max(hold, s->ownHold ? s->ownHold() : here);
                if (s->after) s->after();
            }
            f.ours.push_back(total / n);
            f.holds.push_back(hold);
        } else {
            // Each call starts as ours does, after the loop has idled to a
            // tick: calls back to back find the server's thread and the
            // connection still busy and answer faster than any first call.
            double total = 0;
            for (int i = 0; i < n; ++i) {
                if (s->barePrepare) s->barePrepare();
                QWidget* painted = s->barePainted ? s->barePainted() : nullptr;
                settle(painted);
                const PaintCount paints(painted);
                meter.begin();
                t.start();
                s->bare();
                settle(painted, &paints);
                total += double(t.nsecsElapsed()) / 1e6;
                // The bare side's hold is not reported; the call stops the timer.
                meter.end();
                if (s->after) s->after();
            }
            f.bare.push_back(total / n);
        }
    }
    for (Step* s : chosen) {
        const Figures& f = figures[s];
        printResult(s->name, f.ours, f.bare, f.holds);
    }
    sampler::report();
}

namespace {

// The middle one; of an even number, the mean of the two in the middle.
double median(std::vector<double> v) {
    // The mean of the middle two for an even number: 1, 2, 4 and 9 give 3.
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double quickest(const std::vector<double>& v) {
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

} // namespace

// Prints the quickest times, the holds and then the median times, ours before bare in each pair.
// The vectors are taken by value, so sorting does not change the caller's order.
void printResult(const std::string& name, std::vector<double> ours, std::vector<double> bare,
                 std::vector<double> holds) {
    std::sort(holds.begin(), holds.end());
    // For an even number this takes the lower of the middle two, a hold that was really measured:
    // of 10, 12, 30 and 50 it gives 12.
    const double medianHold = holds.empty() ? -1 : holds[(holds.size() - 1) / 2];
    const double worst = holds.empty() ? -1 : holds.back();
    std::printf("RESULT\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), benchinventory::backendName(),
                qPrintable(ms(quickest(ours))), qPrintable(ms(quickest(bare))), qPrintable(ms(medianHold)),
                qPrintable(ms(worst)), qPrintable(ms(median(ours))), qPrintable(ms(median(bare))));
    std::fflush(stdout);
}

double residentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    // The second field is the resident size in pages: 25600 pages of 4096 bytes are 100 MB. A file
    // that cannot be opened or has too few fields gives 0.
    return fields.size() > 1 ? double(fields[1].toLong() * sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void printMemory(const std::string& what, double mb) {
    std::printf("MEMORY\t%s\t%s\t%.1f\n", what.c_str(), benchinventory::backendName(), mb);
    std::fflush(stdout);
}

namespace {
// Drops all of Qt's messages; results and notes go through stdio and are not affected.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

bool startsOnTheFileIn(const QTemporaryDir& home, const char* name) {
    if (benchinventory::onServer()) {
        std::fprintf(stderr, "%s: the single-user file only\n", name);
        return false;
    }
    // Set in this process's environment, so a program started from here inherits the throwaway
    // folders too.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    return true;
}

void prepareProgram() {
    app::keepFreedHeap();
    // A platform chosen by the caller stands. Qt reads the variable when the application object is
    // made, so this function has to run before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows log what is not built yet; that is not what is measured here.
    qInstallMessageHandler(quiet);
}

} // namespace bench
