#include "db/MysqlConnection.h"

#include "db/Encoding.h"
#include "db/StatementCache.h"

#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace trvdb {

struct MysqlConnection::Impl {
    MYSQL* m = nullptr;
    // Statements prepared once and used again, as on the file database: a
    // prepare is a round trip to the server, and the jobs that write row
    // after row send a few texts many times.
    StatementCache<MYSQL_STMT*> kept{closeStatement};
    // The server takes a time limit for one statement (MariaDB's own). Read
    // without the lock: a window asks it while a thread's query holds that.
    std::atomic<bool> boundsTime{false};
    static void closeStatement(MYSQL_STMT* st) { mysql_stmt_close(st); }

    // A statement of the text; taken out while in use, so a nested use of
    // the same text prepares one of its own. Null when it cannot be made.
    MYSQL_STMT* take(const QByteArray& text, bool* prepared) {
        if (MYSQL_STMT* st = kept.take(text)) {
            *prepared = true;
            return st;
        }
        *prepared = false;
        return mysql_stmt_init(m);
    }
    // Kept only after a clean run; a failed one may be in any state.
    void giveBack(const QByteArray& text, MYSQL_STMT* st, bool clean) {
        if (!st) return;
        mysql_stmt_free_result(st);
        if (!clean) {
            mysql_stmt_close(st);
            return;
        }
        kept.giveBack(text, st);
    }
    // The statement of one call, given back at its end: kept when the call
    // went through, closed when it failed.
    struct Lease {
        Impl* d;
        QByteArray text;
        MYSQL_STMT* s;
        bool clean = false;
        ~Lease() { d->giveBack(text, s, clean); }
    };
    void clearKept() { kept.clear(); }
};

MysqlConnection::MysqlConnection() : d(std::make_unique<Impl>()) {}

MysqlConnection::~MysqlConnection() {
    close();
}

bool MysqlConnection::connect() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    struct Noted {
        MysqlConnection* c;
        ~Noted() { c->open_ = c->d->m != nullptr; }
    } noted{this};
    close();
    clearError();
    const QByteArray host = toCp1252(host_), user = toCp1252(user_), db = toCp1252(dbName_);
    const QList<QByteArray> passwords = passwordForms(password_);
    for (qsizetype i = 0; i < passwords.size(); ++i) {
        d->m = mysql_init(nullptr);
        if (!d->m) {
            setError(-1, QStringLiteral("out of memory"), QString());
            return false;
        }
        mysql_options(d->m, MYSQL_SET_CHARSET_NAME, "latin1");
        const unsigned int timeout = 10;
        mysql_options(d->m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        if (!viaSocket()) {
            const unsigned int protocol = MYSQL_PROTOCOL_TCP;
            mysql_options(d->m, MYSQL_OPT_PROTOCOL, &protocol);
        }
        if (mysql_real_connect(d->m, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                               passwords[i].constData(), db.isEmpty() ? nullptr : db.constData(),
                               static_cast<unsigned int>(port_), nullptr, 0))
            break;
        const unsigned int code = mysql_errno(d->m);
        setError(static_cast<int>(code), fromCp1252(QByteArray(mysql_error(d->m))), QString());
        mysql_close(d->m);
        d->m = nullptr;
        // Only a refused password is tried in its other form.
        if (code != 1045 || i + 1 == passwords.size()) return false;
        clearError();
    }
    // Every statement sees what other desks have committed; without this a
    // desk that only reads would keep its first snapshot until it commits.
    if (mysql_query(d->m, "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED") != 0 ||
        mysql_autocommit(d->m, 0) != 0) {
        setError(static_cast<int>(mysql_errno(d->m)), fromCp1252(QByteArray(mysql_error(d->m))),
                 QStringLiteral("autocommit"));
        close();
        return false;
    }
    d->boundsTime = std::strstr(mysql_get_server_info(d->m), "MariaDB") != nullptr;
    return true;
}

bool MysqlConnection::viaSocket() const {
    return !tcp_ && (host_.isEmpty() || host_ == QLatin1String("localhost")) &&
           (port_ == 0 || port_ == MYSQL_PORT);
}

QString MysqlConnection::defaultSocket() {
    return QString::fromLatin1(MYSQL_UNIX_ADDR);
}

bool MysqlConnection::isOpen() const {
    // Not under the lock: asked on the window's thread while a statement of
    // another thread waits for another desk's row.
    return open_.load();
}

bool MysqlConnection::run(const QString& sql, const Params& params, ResultSet* out,
                          const std::function<void()>& shown) {
    clearError();
    if (!d->m) {
        setError(-1, QStringLiteral("database not open"), sql);
        return false;
    }
    // With autocommit off, any statement begins a transaction on the server.
    noteRead();
    return params.isEmpty() ? runText(sql, out, shown) : runPrepared(sql, params, out, shown);
}

bool MysqlConnection::runText(const QString& sql, ResultSet* out, const std::function<void()>& shown) {
    const QByteArray text = toCp1252(sql);
    if (mysql_real_query(d->m, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        setError(static_cast<int>(mysql_errno(d->m)), fromCp1252(QByteArray(mysql_error(d->m))), sql);
        return false;
    }
    MYSQL_RES* res = mysql_store_result(d->m);
    if (!res) {
        if (mysql_field_count(d->m) != 0) {
            setError(static_cast<int>(mysql_errno(d->m)), fromCp1252(QByteArray(mysql_error(d->m))), sql);
            return false;
        }
        if (out) out->columnCount = 0;
        return true;
    }
    const unsigned int cols = mysql_num_fields(res);
    if (out) {
        out->columnCount = static_cast<int>(cols);
        out->reserve(mysql_num_rows(res));
        if (shown) shown();
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lens = mysql_fetch_lengths(res);
            for (unsigned int c = 0; c < cols; ++c) {
                if (row[c])
                    out->addCell(row[c], static_cast<qsizetype>(lens[c]));
                else
                    out->addNull();
            }
            out->endRow();
        }
    }
    mysql_free_result(res);
    return true;
}

bool MysqlConnection::runPrepared(const QString& sql, const Params& params, ResultSet* out,
                                  const std::function<void()>& shown) {
    const QByteArray text = toCp1252(sql);
    bool prepared = false;
    MYSQL_STMT* st = d->take(text, &prepared);
    Impl::Lease lease{d.get(), text, st};
    auto fail = [&](const QString& statement) {
        if (st && mysql_stmt_errno(st))
            setError(static_cast<int>(mysql_stmt_errno(st)), fromCp1252(QByteArray(mysql_stmt_error(st))),
                     statement);
        else
            setError(static_cast<int>(mysql_errno(d->m)), fromCp1252(QByteArray(mysql_error(d->m))),
                     statement);
        return false;
    };
    if (!st) return fail(sql);
    if (!prepared) {
        notePrepare(sql);
        if (mysql_stmt_prepare(st, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            return fail(sql);
    }
    if (mysql_stmt_param_count(st) != static_cast<unsigned long>(params.size())) {
        setError(-1, QStringLiteral("wrong number of bound values"), sql);
        return false;
    }

    const int n = static_cast<int>(params.size());
    std::vector<MYSQL_BIND> binds(n);
    std::vector<QByteArray> texts(n);
    std::vector<long long> ints(n);
    std::vector<double> doubles(n);
    std::vector<unsigned long> lengths(n);
    std::memset(binds.data(), 0, sizeof(MYSQL_BIND) * binds.size());
    for (int i = 0; i < n; ++i) {
        const QVariant& v = params[i];
        MYSQL_BIND& b = binds[i];
        switch (paramKind(v)) {
        case ParamKind::Null:
            b.buffer_type = MYSQL_TYPE_NULL;
            break;
        case ParamKind::Integer:
            ints[i] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
            break;
        case ParamKind::Double:
            doubles[i] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[i];
            break;
        case ParamKind::Text:
            texts[i] = toCp1252(v.toString());
            lengths[i] = static_cast<unsigned long>(texts[i].size());
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = texts[i].data();
            b.buffer_length = lengths[i];
            b.length = &lengths[i];
            break;
        }
    }
    if (n > 0 && mysql_stmt_bind_param(st, binds.data()) != 0) return fail(sql);
    if (mysql_stmt_execute(st) != 0) return fail(sql);

    MYSQL_RES* meta = mysql_stmt_result_metadata(st);
    if (!meta) {
        if (out) out->columnCount = 0;
        lease.clean = true;
        return true;
    }
    const unsigned int cols = mysql_num_fields(meta);
    mysql_free_result(meta);
    // The rows are fetched as the server sends them, not stored by the
    // client first: the set below is their one copy, and a reader of the set
    // takes the first while the last are on their way.

    // Every column is fetched as text; a value longer than its buffer is
    // fetched again with a buffer of the right size.
    std::vector<MYSQL_BIND> rb(cols);
    std::vector<QByteArray> bufs(cols, QByteArray(256, '\0'));
    std::vector<unsigned long> rlen(cols);
    std::vector<my_bool> rnull(cols), rerr(cols);
    std::memset(rb.data(), 0, sizeof(MYSQL_BIND) * rb.size());
    for (unsigned int c = 0; c < cols; ++c) {
        rb[c].buffer_type = MYSQL_TYPE_STRING;
        rb[c].buffer = bufs[c].data();
        rb[c].buffer_length = static_cast<unsigned long>(bufs[c].size());
        rb[c].length = &rlen[c];
        rb[c].is_null = &rnull[c];
        rb[c].error = &rerr[c];
    }
    if (mysql_stmt_bind_result(st, rb.data()) != 0) return fail(sql);
    if (out) out->columnCount = static_cast<int>(cols);
    if (out && shown) shown();
    for (;;) {
        const int rc = mysql_stmt_fetch(st);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) return fail(sql);
        if (!out) continue;
        for (unsigned int c = 0; c < cols; ++c) {
            if (rnull[c]) {
                out->addNull();
                continue;
            }
            if (rlen[c] > static_cast<unsigned long>(bufs[c].size())) {
                QByteArray big(static_cast<qsizetype>(rlen[c]), '\0');
                MYSQL_BIND one;
                std::memset(&one, 0, sizeof one);
                unsigned long l = 0;
                one.buffer_type = MYSQL_TYPE_STRING;
                one.buffer = big.data();
                one.buffer_length = rlen[c];
                one.length = &l;
                if (mysql_stmt_fetch_column(st, &one, c, 0) != 0) return fail(sql);
                out->addCell(big.constData(), static_cast<qsizetype>(rlen[c]));
            } else {
                out->addCell(bufs[c].constData(), static_cast<qsizetype>(rlen[c]));
            }
        }
        out->endRow();
    }
    lease.clean = true;
    return true;
}

bool MysqlConnection::executeWork(const QString& sql, const Params& params) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    return run(sql, params, nullptr);
}

Cursor MysqlConnection::query(const QString& sql, const Params& params) {
    // A locking read waits for the rows other desks hold.
    if (locksRows(sql)) {
        Cursor c;
        if (besideTheLoop([&] { c = query(sql, params); })) return c;
    }
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    if (refusedAsWrite(sql)) return {};
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    if (!run(sql, params, rs.get())) return {};
    return Cursor(std::move(rs));
}

Cursor MysqlConnection::queryReporting(const QString& sql, const Params& params, DbError& error,
                                       const Filling& filling) {
    if (locksRows(sql)) {
        Cursor c;
        if (besideTheLoop([&] { c = queryReporting(sql, params, error, filling); })) return c;
    }
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    std::function<void()> shown;
    if (filling) shown = [&] { filling(rs); };
    Cursor c;
    if (!refusedAsWrite(sql) && run(sql, params, rs.get(), shown)) c = Cursor(std::move(rs));
    error = lastError();
    return c;
}

namespace {
constexpr int kStatementTimeout = 1969;
}

QString MysqlConnection::limitedInTime(const QString& sql, int seconds) const {
    if (!d->boundsTime || seconds <= 0) return sql;
    return QStringLiteral("SET STATEMENT max_statement_time=%1 FOR ").arg(seconds) + sql;
}

bool MysqlConnection::isTimeLimit(const DbError& error) const {
    return error.code == kStatementTimeout;
}

// A statement stopped at its limit is a read the server ended: the open
// group stands and the session goes on.
std::optional<Cursor> MysqlConnection::queryBounded(const QString& sql, const Params& params, int steps,
                                                    DbError& error) {
    const std::unique_lock<std::recursive_mutex> hold(lock_, std::try_to_lock);
    if (!hold.owns_lock() || !d->m || !d->boundsTime) return std::nullopt;
    if (refusedAsWrite(sql)) {
        error = lastError();
        return Cursor();
    }
    const QString bounded = QStringLiteral("SET STATEMENT max_statement_time=%1 FOR ")
                                .arg(std::max(1, steps / 2) / 1e6, 0, 'f', 6) +
                            sql;
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    if (!run(bounded, params, rs.get())) {
        if (lastError().code == kStatementTimeout) {
            clearError();
            return std::nullopt;
        }
        error = lastError();
        return Cursor();
    }
    error = lastError();
    return Cursor(std::move(rs));
}

Cursor MysqlConnection::tableList() {
    return query(QStringLiteral("SHOW TABLES"));
}

bool MysqlConnection::commitWork() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    clearError();
    if (!d->m) return false;
    if (mysql_commit(d->m) != 0) {
        setError(static_cast<int>(mysql_errno(d->m)), fromCp1252(QByteArray(mysql_error(d->m))),
                 QStringLiteral("COMMIT"));
        return false;
    }
    // Under the lock: a read another thread begins next is noted after this.
    noteEnded();
    return true;
}

bool MysqlConnection::rollbackWork() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    clearError();
    if (!d->m) return false;
    if (mysql_rollback(d->m) != 0) {
        setError(static_cast<int>(mysql_errno(d->m)), fromCp1252(QByteArray(mysql_error(d->m))),
                 QStringLiteral("ROLLBACK"));
        return false;
    }
    // Under the lock: a read another thread begins next is noted after this.
    noteEnded();
    return true;
}

void MysqlConnection::close() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    if (d && d->m) {
        d->clearKept();
        mysql_close(d->m);
        d->m = nullptr;
    }
    open_ = false;
}

} // namespace trvdb
