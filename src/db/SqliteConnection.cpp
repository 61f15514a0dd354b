#include "db/SqliteConnection.h"

#include "db/StatementCache.h"
#include "db/StatementKind.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace trvdb {

namespace {
using Statements = StatementCache<sqlite3_stmt*>;
void finalize(sqlite3_stmt* s) {
    sqlite3_finalize(s);
}
} // namespace

namespace {
// The rounds of the library's steps a bounded query may still take, and
// whether it ran out of them.
struct Bound {
    int roundsLeft = 0;
    bool gaveUp = false;
};
constexpr int kStepsPerRound = 1000;

int countRound(void* bound) {
    auto* b = static_cast<Bound*>(bound);
    if (--b->roundsLeft > 0) return 0;
    b->gaveUp = true;
    return 1;
}
} // namespace

namespace {

// A statement's wait for another program where its caller set no bound.
constexpr int kDefaultFileWaitMs = 5000;
// Whether a statement of this thread waits for another program now.
thread_local bool t_waiting = false;
thread_local std::chrono::steady_clock::time_point t_waitStart;
// The connection whose statement waits now, told of the wait's end.
thread_local const SqliteConnection* t_waitFor = nullptr;
// Whether the policy was told that the wait under way has lasted a moment.
thread_local bool t_lastsTold = false;

void noteWaiting(const SqliteConnection* conn) {
    const bool waiting = conn != nullptr;
    if (t_waiting == waiting) return;
    t_waiting = waiting;
    if (waiting) t_waitFor = conn;
    if (t_waitFor)
        if (WaitPolicy* policy = t_waitFor->waitPolicy())
            policy->fileWaiting(t_waitFor->databaseFile(), waiting);
}

// Another program holds the file: wait in short sleeps up to the thread's
// bound, telling that program of the wait.
int waitForOther(void* conn, int count) {
    const auto now = std::chrono::steady_clock::now();
    if (count == 0 || !t_waiting) {
        t_waitStart = now;
        t_lastsTold = false;
    }
    if (now - t_waitStart >= std::chrono::milliseconds(FileWaitBound::current())) return 0;
    const auto* waiting = static_cast<const SqliteConnection*>(conn);
    noteWaiting(waiting);
    if (WaitPolicy* policy = waiting->waitPolicy();
        policy && !t_lastsTold && now - t_waitStart >= std::chrono::milliseconds(policy->bounds.boxAfterMs)) {
        t_lastsTold = true;
        policy->fileWaitLasts();
    }
    sqlite3_sleep(count < 4 ? 2 : 10);
    return 1;
}

// Ends a wait of the call's statements when the call returns.
struct WaitEnds {
    WaitEnds() = default;
    WaitEnds(const WaitEnds&) = delete;
    WaitEnds& operator=(const WaitEnds&) = delete;
    ~WaitEnds() { noteWaiting(nullptr); }
};

} // namespace

FileWaitBound::FileWaitBound(int ms) : state_(callerState()), before_(state_.fileWaitMs) {
    state_.fileWaitMs = ms;
}

FileWaitBound::~FileWaitBound() {
    state_.fileWaitMs = before_;
}

int FileWaitBound::current() {
    const int ms = callerState().fileWaitMs;
    return ms < 0 ? kDefaultFileWaitMs : ms;
}

struct SqliteConnection::Impl {
    sqlite3* db = nullptr;
    Statements statements{finalize};
    Bound bound;
};

namespace {

// A statement of the cache, given back (reset, without its values) at the
// end of the call when the call went through; a failed one is finalized.
class Stmt {
  public:
    Stmt(Statements& cache, QByteArray text) : cache_(cache), text_(std::move(text)) {}
    ~Stmt() {
        if (!s) return;
        if (!clean) {
            sqlite3_finalize(s);
            return;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        cache_.giveBack(text_, s);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // `prepared` learns of a statement that had to be prepared afresh.
    int prepare(sqlite3* db, const std::function<void()>& prepared) {
        if ((s = cache_.take(text_))) return SQLITE_OK;
        prepared();
        return sqlite3_prepare_v2(db, text_.constData(), static_cast<int>(text_.size()), &s, nullptr);
    }
    sqlite3_stmt* s = nullptr;
    bool clean = false;

  private:
    Statements& cache_;
    QByteArray text_;
};

// The texts bound to a statement in their UTF-8 form, kept until the
// statement is reset so that the library need not copy each one: one block
// for the statement's texts, each in place.
struct BoundTexts {
    QByteArray block;
    // Texts made of other values, and texts with a lone half of a pair.
    std::vector<QByteArray> others;
};

int bindAll(sqlite3_stmt* s, const Params& params, BoundTexts& texts) {
    const int expected = sqlite3_bind_parameter_count(s);
    if (expected != params.size()) return SQLITE_RANGE;
    // Stateless: each text stands on its own, as toUtf8() takes it.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype room = 0;
    for (const QVariant& v : params)
        if (v.typeId() == QMetaType::QString)
            room += toUtf8.requiredSpace(static_cast<const QString*>(v.constData())->size());
    texts.block.resize(room);
    char* free = texts.block.data();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int pos = i + 1;
        int rc = SQLITE_OK;
        switch (paramKind(v)) {
        case ParamKind::Null:
            rc = sqlite3_bind_null(s, pos);
            break;
        case ParamKind::Integer:
            rc = sqlite3_bind_int64(s, pos, v.toLongLong());
            break;
        case ParamKind::Double:
            rc = sqlite3_bind_double(s, pos, v.toDouble());
            break;
        case ParamKind::Text: {
            const char* text = free;
            qsizetype bytes = 0;
            if (v.typeId() == QMetaType::QString) {
                free = toUtf8.appendToBuffer(free, *static_cast<const QString*>(v.constData()));
                bytes = free - text;
            }
            // A text with a lone half of a pair is written as toUtf8() writes it.
            if (v.typeId() != QMetaType::QString || toUtf8.hasError()) {
                toUtf8.resetState();
                const QByteArray& utf8 = texts.others.emplace_back(v.toString().toUtf8());
                text = utf8.constData();
                bytes = utf8.size();
            }
            rc = sqlite3_bind_text(s, pos, text, static_cast<int>(bytes), SQLITE_STATIC);
            break;
        }
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

} // namespace

SqliteConnection::SqliteConnection() : d(std::make_unique<Impl>()) {}

SqliteConnection::~SqliteConnection() {
    close();
}

bool SqliteConnection::connect(bool create) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    struct Noted {
        SqliteConnection* c;
        ~Noted() { c->open_ = c->d->db != nullptr; }
    } noted{this};
    close();
    clearError();
    // Every call takes the connection's own lock, so the library need not
    // take its own on each row and cell.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const QByteArray file = path_.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &d->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, d->db ? QString::fromUtf8(sqlite3_errmsg(d->db)) : QString::fromUtf8(sqlite3_errstr(rc)),
                 QString());
        sqlite3_close(d->db);
        d->db = nullptr;
        return false;
    }
    // The other program may hold the file for a moment; wait rather than fail.
    sqlite3_busy_handler(d->db, waitForOther, this);
    // With the default 2 MB a list of a large file reads its pages again
    // through the system on every load. No memory map: another program that
    // shortens the file while it is mapped would crash this one.
    const QByteArray cache =
        "PRAGMA cache_size = -" + QByteArray::number(cacheKiBFor(QFileInfo(path_).size()));
    sqlite3_exec(d->db, cache.constData(), nullptr, nullptr, nullptr);
    // An unreadable or foreign file opens fine but fails its first read.
    if (query(QStringLiteral("SELECT count(*) FROM sqlite_master")).isNil()) {
        const DbError e = lastError();
        close();
        setError(e.code, e.message, e.statement);
        return false;
    }
    return true;
}

qint64 SqliteConnection::cacheKiBFor(qint64 fileBytes) {
    const qint64 wanted = fileBytes / 1024 + fileBytes / 4096;
    return std::clamp<qint64>(wanted, 2048, 64 * 1024);
}

bool SqliteConnection::isOpen() const {
    // Not under the lock: asked on the window's thread while a statement of
    // another thread waits for the other program.
    return open_.load();
}

bool SqliteConnection::executeWork(const QString& sql, const Params& params) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    const WaitEnds waited;
    clearError();
    if (!d->db) {
        setError(-1, QStringLiteral("database not open"), sql);
        return false;
    }
    // Keep one transaction open for everything since the last commit.
    if (sqlite3_get_autocommit(d->db)) {
        char* msg = nullptr;
        if (sqlite3_exec(d->db, "BEGIN", nullptr, nullptr, &msg) != SQLITE_OK) {
            setError(sqlite3_errcode(d->db), QString::fromUtf8(msg ? msg : "BEGIN failed"), sql);
            sqlite3_free(msg);
            return false;
        }
    }
    // Declared before the statement: its texts stay until it is reset.
    BoundTexts texts;
    Stmt st(d->statements, sql.toUtf8());
    int rc = st.prepare(d->db, [&] { notePrepare(sql); });
    if (rc == SQLITE_OK && st.s) rc = bindAll(st.s, params, texts);
    if (rc == SQLITE_OK && st.s) {
        do {
            rc = sqlite3_step(st.s);
        } while (rc == SQLITE_ROW);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        setError(rc,
                 rc == SQLITE_RANGE ? QStringLiteral("wrong number of bound values")
                                    : QString::fromUtf8(sqlite3_errmsg(d->db)),
                 sql);
        return false;
    }
    st.clean = true;
    return true;
}

Cursor SqliteConnection::query(const QString& sql, const Params& params) {
    const QString statement = lockedFirst(sql);
    if (statement.isEmpty()) return {};
    return fill(statement, params, {});
}

bool SqliteConnection::writingNow() {
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    return d->db && sqlite3_txn_state(d->db, "main") == SQLITE_TXN_WRITE;
}

QString SqliteConnection::lockedFirst(const QString& sql) {
    const QString plain = withoutLockClause(sql);
    if (plain.isEmpty()) return sql;
    // The caller's own group writes already: the lock is its since then.
    if (callerHoldsGroup() && writingNow()) return plain;
    // Before the connection's lock is taken: the group is taken first. The
    // group stays open for the caller's writes.
    TransactionGuard group(*this);
    // Not beside the loop where this thread holds the connection already: the
    // wait would wait for itself.
    WaitPolicy* policy = waitPolicy();
    const bool beside =
        policy && holder_.load() != std::this_thread::get_id() && policy->waitsForTheFileBeside(*this);
    bool took = false;
    if (!group.refused()) {
        const FileWaitBound atOnce(beside ? 0 : FileWaitBound::current());
        took = group.takeWriteLock();
    }
    if (!took && beside && !group.refused() && !group.ended() && isFileBusy(group.error()))
        took = policy->waitForTheFile(*this, group);
    if (took) {
        group.leaveOpen();
        return plain;
    }
    const DbError error = group.error();
    group.rollback();
    setError(error.code, error.message, sql);
    return QString();
}

bool SqliteConnection::takeWriteLockWork() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    const WaitEnds waited;
    clearError();
    if (!d->db) {
        setError(-1, QStringLiteral("database not open"), QString());
        return false;
    }
    const int state = sqlite3_txn_state(d->db, "main");
    if (state == SQLITE_TXN_WRITE) return true;
    // A read under way holds the file's read lock, which the other program
    // waits for to commit, so that the library would not wait for its write
    // lock: the read ends first (it wrote nothing), then the lock is taken
    // as the group begins.
    if (!sqlite3_get_autocommit(d->db) &&
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setError(sqlite3_errcode(d->db), QString::fromUtf8(sqlite3_errmsg(d->db)),
                 QStringLiteral("ROLLBACK"));
        return false;
    }
    char* msg = nullptr;
    if (sqlite3_exec(d->db, "BEGIN IMMEDIATE", nullptr, nullptr, &msg) != SQLITE_OK) {
        setError(sqlite3_errcode(d->db), QString::fromUtf8(msg ? msg : "BEGIN IMMEDIATE failed"),
                 QStringLiteral("BEGIN IMMEDIATE"));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

Cursor SqliteConnection::fill(const QString& sql, const Params& params, const Filling& filling) {
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    const WaitEnds waited;
    clearError();
    if (!d->db) {
        setError(-1, QStringLiteral("database not open"), sql);
        return {};
    }
    // A pragma sets its value while it is prepared already.
    if (setsPragma(sql)) {
        refuseAsWrite(sql);
        return {};
    }
    BoundTexts texts;
    Stmt st(d->statements, sql.toUtf8());
    int rc = st.prepare(d->db, [&] { notePrepare(sql); });
    if (rc == SQLITE_OK && !st.s) rc = SQLITE_MISUSE; // empty statement text
    // The file knows what a statement does; one that begins or ends a
    // transaction, or a pragma that sets, it calls read-only.
    if (rc == SQLITE_OK && (!sqlite3_stmt_readonly(st.s) || controlsTransaction(sql))) {
        refuseAsWrite(sql);
        return {};
    }
    if (rc == SQLITE_OK) rc = bindAll(st.s, params, texts);
    auto rs = std::make_shared<ResultSet>();
    if (rc == SQLITE_OK) {
        rs->columnCount = sqlite3_column_count(st.s);
        if (filling) filling(rs);
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            for (int c = 0; c < rs->columnCount; ++c) {
                // Only a NULL (or a failed conversion) has no text: the type
                // is asked of those alone.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, c));
                if (!t && sqlite3_column_type(st.s, c) == SQLITE_NULL) {
                    rs->addNull();
                    continue;
                }
                rs->addCell(t, sqlite3_column_bytes(st.s, c));
            }
            rs->endRow();
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        // A statement stopped for its bound is sound and kept for the next run.
        if (rc == SQLITE_INTERRUPT && d->bound.gaveUp) {
            st.clean = true;
            return {};
        }
        setError(rc,
                 rc == SQLITE_RANGE ? QStringLiteral("wrong number of bound values")
                                    : QString::fromUtf8(sqlite3_errmsg(d->db)),
                 sql);
        return {};
    }
    st.clean = true;
    return Cursor(std::move(rs));
}

Cursor SqliteConnection::queryReporting(const QString& sql, const Params& params, DbError& error,
                                        const Filling& filling) {
    const QString statement = lockedFirst(sql);
    if (statement.isEmpty()) {
        error = lastError();
        return {};
    }
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    Cursor c = fill(statement, params, filling);
    error = lastError();
    return c;
}

// A read-only statement stopped this way leaves the open transaction as it
// was: the library rolls back only a writing one it interrupts. A connection
// another thread holds gives up at once: the ask would wait for it.
std::optional<Cursor> SqliteConnection::queryBounded(const QString& sql, const Params& params, int steps,
                                                     DbError& error) {
    // A locking read may wait for the lock: not a look-up that stays small.
    if (!withoutLockClause(sql).isEmpty()) return std::nullopt;
    const std::unique_lock<std::recursive_mutex> hold(lock_, std::try_to_lock);
    if (!hold.owns_lock()) return std::nullopt;
    if (!d->db) {
        Cursor c = fill(sql, params, {});
        error = lastError();
        return c;
    }
    d->bound = {std::max(1, steps / kStepsPerRound), false};
    sqlite3_progress_handler(d->db, kStepsPerRound, countRound, &d->bound);
    Cursor c = fill(sql, params, {});
    sqlite3_progress_handler(d->db, 0, nullptr, nullptr);
    const bool gaveUp = std::exchange(d->bound.gaveUp, false);
    error = lastError();
    if (gaveUp && c.isNil()) return std::nullopt;
    return c;
}

Cursor SqliteConnection::tableList() {
    return query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
}

bool SqliteConnection::endTransaction(const char* verb) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    const WaitEnds waited;
    clearError();
    if (!d->db) return false;
    if (sqlite3_get_autocommit(d->db)) {
        noteEnded();
        return true; // nothing pending
    }
    char* msg = nullptr;
    if (sqlite3_exec(d->db, verb, nullptr, nullptr, &msg) != SQLITE_OK) {
        setError(sqlite3_errcode(d->db), msg ? QString::fromUtf8(msg) : QString::fromLatin1(verb) + " failed",
                 QString::fromLatin1(verb));
        sqlite3_free(msg);
        return false;
    }
    noteEnded();
    return true;
}

// The file rolls a transaction back on its own after some failures (a full
// disk, a lock it could not take): the statement's group is then gone.
bool SqliteConnection::endedTheGroup(const DbError& error) {
    (void)error;
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    return !d->db || sqlite3_get_autocommit(d->db);
}

bool SqliteConnection::commitWork() {
    return endTransaction("COMMIT");
}
bool SqliteConnection::rollbackWork() {
    return endTransaction("ROLLBACK");
}

void SqliteConnection::close() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    if (d && d->db) {
        d->statements.clear();
        // Closing without a commit drops what is pending, as on the servers.
        sqlite3_close_v2(d->db);
        d->db = nullptr;
    }
    open_ = false;
}

} // namespace trvdb
