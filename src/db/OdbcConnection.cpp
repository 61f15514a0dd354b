/*
 * Runs SQL against an ODBC data source through the driver manager's ANSI calls and hands results
 * back as rows held wholly in memory. A connection is built by trying one or two byte forms of its
 * connection string, and is then switched to manual commit. From there writes and reads take the
 * same path: lock, statement handle, optional binding, execution, then fetching where rows are
 * wanted. The recursive lock keeps calls one at a time on the single connection handle, and a null
 * handle marks the connection as closed. Transactions end only through the commit and rollback
 * calls, which share one helper.
 */
#include "db/OdbcConnection.h"

#include "db/Encoding.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace trvdb {

// Both handles start null, and close() sets them back to null, so each can be tested before it is
// used or freed. The connection handle is allocated from the environment and must be freed before
// it.
struct OdbcConnection::Impl {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

namespace {

// Collects the handle's diagnostic records as lines of the form "28000: text", joined by line
// feeds; open() searches for exactly this layout. nativeOut gets the code of the first record and
// is left untouched when there is none, so callers preset it.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle, int* nativeOut = nullptr) {
    QStringList parts;
    SQLCHAR state[6];
    SQLCHAR text[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // Diagnostic records are numbered from 1, and the first number without a record ends the loop.
    for (SQLSMALLINT i = 1;; ++i) {
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len);
        if (!SQL_SUCCEEDED(rc)) break;
        if (nativeOut && i == 1) *nativeOut = native;
        // The reported length is that of the full message even when the buffer cut it short. A
        // message of 3000 bytes is therefore read as the 1023 bytes that fit before the
        // terminator.
        const qsizetype n = qMin<qsizetype>(len, static_cast<qsizetype>(sizeof text) - 1);
        parts << fromCp1252(reinterpret_cast<const char*>(state), 5) + QLatin1String(": ") +
                     fromCp1252(reinterpret_cast<const char*>(text), n);
    }
    return parts.isEmpty() ? QStringLiteral("ODBC error") : parts.join(QLatin1Char('\n'));
}

// Frees the statement on every way out of a method, early error returns included. Diagnostics must
// be read while this object still lives.
struct StmtHandle {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~StmtHandle() {
        if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// Makes a value fit for a connection string. Plain values, the empty one included, stay as they
// are; for example a}b becomes {a}}b}, where the doubled brace stands for one brace of the value.
QString braced(const QString& v) {
    const bool special = v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) ||
                         v.contains(QLatin1Char('}')) || v.contains(QLatin1Char('=')) ||
                         (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    if (!special) return v;
    QString s = v;
    s.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + s + QLatin1Char('}');
}

// Both spellings of the password attribute count, in either case and with blanks around the key,
// because open() also takes connection strings that connectionString() did not build.
bool isPasswordKey(QStringView key) {
    const QStringView k = key.trimmed();
    return k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           k.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}

// The connection string's bytes for each try: Windows-1252 as every other
// text crosses, the password's value first in UTF-8 (as the server's own
// clients send it; the driver passes the bytes on as they come), then, where
// that differs, in Windows-1252 as earlier versions sent it.
QList<QByteArray> connectionBytes(const QString& cs) {
    QByteArray utf8;
    qsizetype at = 0;
    while (at < cs.size()) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), at);
        const qsizetype semi = cs.indexOf(QLatin1Char(';'), at);
        // This branch also copies the separator after each value: the loop resumes on the
        // semicolon itself, finds it before the next equals sign and copies that one character.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An attribute without a value, up to the next one.
            const qsizetype end = semi < 0 ? cs.size() : semi + 1;
            utf8 += toCp1252(cs.mid(at, end - at));
            at = end;
            continue;
        }
        utf8 += toCp1252(cs.mid(at, eq + 1 - at));
        qsizetype end = eq + 1;
        // Inside braces a semicolon belongs to the value, so the search for the separator may only
        // start after the closing brace. In {a;b}}c};X=1 the doubled brace is stepped over and the
        // value ends after c}.
        if (end < cs.size() && cs.at(end) == QLatin1Char('{')) {
            // A braced value ends at a brace not doubled.
            ++end;
            while (end < cs.size()) {
                if (cs.at(end) == QLatin1Char('}')) {
                    if (end + 1 < cs.size() && cs.at(end + 1) == QLatin1Char('}')) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        }
        const qsizetype next = cs.indexOf(QLatin1Char(';'), end);
        end = next < 0 ? cs.size() : next;
        // The value keeps its braces and doubled braces as written; only its encoding depends on
        // the key.
        const QString value = cs.mid(eq + 1, end - eq - 1);
        utf8 += isPasswordKey(QStringView(cs).mid(at, eq - at)) ? value.toUtf8() : toCp1252(value);
        at = end;
    }
    QList<QByteArray> forms{utf8};
    const QByteArray older = toCp1252(cs);
    // A password in plain ASCII gives the same bytes both ways and so a single try. One holding ü
    // is C3 BC in the first form and FC in the second, which makes two.
    if (older != utf8) forms << older;
    return forms;
}

// Reads every row of an executed statement into memory.
bool fetchAll(SQLHSTMT st, ResultSet* out, QString* error) {
    SQLSMALLINT cols = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st, &cols))) {
        *error = diagnostics(SQL_HANDLE_STMT, st);
        return false;
    }
    // A statement without a result set, such as an update, has no columns and succeeds with no
    // rows. Fetching from it would be an error.
    out->columnCount = cols;
    if (cols == 0) return true;
    std::vector<char> buf(4096);
    for (;;) {
        SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            *error = diagnostics(SQL_HANDLE_STMT, st);
            return false;
        }
        // Columns are read in rising order, which is all that ODBC requires every driver to
        // support for SQLGetData.
        for (SQLSMALLINT c = 1; c <= cols; ++c) {
            QByteArray value;
            bool isNull = false;
            // Long values arrive in pieces; each piece but the last fills the buffer.
            for (;;) {
                SQLLEN ind = 0;
                rc = SQLGetData(st, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buf.data(),
                                static_cast<SQLLEN>(buf.size()), &ind);
                if (rc == SQL_NO_DATA) break;
                if (!SQL_SUCCEEDED(rc)) {
                    *error = diagnostics(SQL_HANDLE_STMT, st);
                    return false;
                }
                if (ind == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                // The indicator tells how many bytes were left before this call, or that the
                // driver does not know. A value of 5000 bytes first reports 5000 and yields 4095,
                // as the last byte of the buffer is a terminator; the next call reports 905 and
                // ends the value.
                if (rc == SQL_SUCCESS_WITH_INFO &&
                    (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(buf.size()))) {
                    value.append(buf.data(), static_cast<qsizetype>(buf.size()) - 1);
                    continue;
                }
                value.append(buf.data(), static_cast<qsizetype>(ind));
                break;
            }
            if (isNull)
                out->addNull();
            else
                out->addCell(value.constData(), value.size());
        }
        out->endRow();
    }
    return true;
}

} // namespace

OdbcConnection::OdbcConnection() : d(std::make_unique<Impl>()) {}

// Also runs when open() gives up halfway, and then frees whichever handles had been made by that
// point.
OdbcConnection::~OdbcConnection() {
    close();
}

QString OdbcConnection::connectionString(const QString& dsn, const QString& user, const QString& password) {
    return QLatin1String("DSN=") + braced(dsn) + QLatin1String(";UID=") + braced(user) +
           QLatin1String(";PWD=") + braced(password);
}

// Errors from here carry the code -1; the driver's own code only serves to recognise a refused
// login.
std::unique_ptr<OdbcConnection> OdbcConnection::open(const QString& connectionString, DbError* error) {
    std::unique_ptr<OdbcConnection> c(new OdbcConnection());
    auto fail = [&](const QString& msg) {
        if (error) *error = DbError{-1, msg, QString()};
        return nullptr;
    };
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &c->d->env)))
        return fail(QStringLiteral("cannot allocate ODBC environment"));
    // The version must be set before a connection handle can be allocated from the environment.
    SQLSetEnvAttr(c->d->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // The password in each of its forms, till one is not refused.
    const QList<QByteArray> attempts = connectionBytes(connectionString);
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        // Each try gets a fresh connection handle, and the login timeout of 10 seconds has to be
        // set on it before connecting.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, c->d->env, &c->d->dbc)))
            return fail(diagnostics(SQL_HANDLE_ENV, c->d->env));
        SQLSetConnectAttr(c->d->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
        QByteArray cs = attempts[i];
        SQLCHAR outStr[1024];
        SQLSMALLINT outLen = 0;
        // The driver may not open a dialog to ask for what is missing; an incomplete string fails
        // instead.
        const SQLRETURN rc = SQLDriverConnect(c->d->dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()),
                                              static_cast<SQLSMALLINT>(cs.size()), outStr, sizeof outStr,
                                              &outLen, SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(rc)) break;
        int native = 0;
        const QString msg = diagnostics(SQL_HANDLE_DBC, c->d->dbc, &native);
        SQLFreeHandle(SQL_HANDLE_DBC, c->d->dbc);
        c->d->dbc = SQL_NULL_HDBC;
        // Only a refused login is worth the other password form; an unreachable server, say, ends
        // the loop at once. SQLSTATE 28000 is looked for at the start of every line because it
        // need not be in the first record. The last form's refusal is the one reported.
        const bool refused = native == 1045 || msg.startsWith(QLatin1String("28000:")) ||
                             msg.contains(QLatin1String("\n28000:"));
        if (!refused || i + 1 == attempts.size()) return fail(msg);
    }
    // Each statement sees what other desks have committed (no stale snapshot).
    SQLSetConnectAttr(c->d->dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_COMMITTED),
                      0);
    // Without manual commit, each statement would be final at once and rollbackWork() could undo
    // nothing, so a driver that refuses this gives no connection.
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(c->d->dbc, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        return fail(diagnostics(SQL_HANDLE_DBC, c->d->dbc));
    return c;
}

// The handle alone decides, without asking the server: a session the server has dropped still
// counts as open until close().
bool OdbcConnection::isOpen() const {
    return d->dbc != SQL_NULL_HDBC;
}

// The caller must hold lock_. With out null any rows are left unread and go with the statement
// handle; on failure out may hold part of the rows, and query() drops it.
bool OdbcConnection::run(const QString& sql, const Params& params, ResultSet* out) {
    clearError();
    if (d->dbc == SQL_NULL_HDBC) {
        setError(-1, QStringLiteral("database not open"), sql);
        return false;
    }
    // With autocommit off, any statement begins a transaction on the server.
    noteRead();
    StmtHandle st;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d->dbc, &st.h))) {
        setError(-1, diagnostics(SQL_HANDLE_DBC, d->dbc), sql);
        return false;
    }
    auto fail = [&]() {
        int native = 0;
        const QString msg = diagnostics(SQL_HANDLE_STMT, st.h, &native);
        setError(native, msg, sql);
        return false;
    };
    QByteArray text = toCp1252(sql);
    SQLRETURN rc;
    const int n = static_cast<int>(params.size());
    // Without values the text runs directly, with no prepare step and no check of the number of
    // markers.
    if (n == 0) {
        rc = SQLExecDirect(st.h, reinterpret_cast<SQLCHAR*>(text.data()),
                           static_cast<SQLINTEGER>(text.size()));
    } else {
        notePrepare(sql);
        if (!SQL_SUCCEEDED(SQLPrepare(st.h, reinterpret_cast<SQLCHAR*>(text.data()),
                                      static_cast<SQLINTEGER>(text.size()))))
            return fail();
        SQLSMALLINT expected = 0;
        // A driver that cannot count the markers skips this check, and a mismatch then shows up
        // when the statement runs.
        if (SQL_SUCCEEDED(SQLNumParams(st.h, &expected)) && expected != n) {
            setError(-1, QStringLiteral("wrong number of bound values"), sql);
            return false;
        }
        // The buffers must live until the statement has run.
        std::vector<QByteArray> texts(n);
        std::vector<SQLBIGINT> ints(n);
        std::vector<double> doubles(n);
        std::vector<SQLLEN> ind(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = params[i];
            const auto pos = static_cast<SQLUSMALLINT>(i + 1);
            // Starts as an error, so a value that no case binds fails the call instead of leaving
            // a marker unbound.
            SQLRETURN brc = SQL_ERROR;
            switch (paramKind(v)) {
            case ParamKind::Null:
                // The indicator alone marks the NULL, which is why no data pointer is needed.
                ind[i] = SQL_NULL_DATA;
                brc = SQLBindParameter(st.h, pos, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                       &ind[i]);
                break;
            case ParamKind::Integer:
                ints[i] = v.toLongLong();
                ind[i] = 0;
                brc = SQLBindParameter(st.h, pos, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &ints[i],
                                       0, &ind[i]);
                break;
            case ParamKind::Double:
                doubles[i] = v.toDouble();
                ind[i] = 0;
                brc = SQLBindParameter(st.h, pos, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                       &doubles[i], 0, &ind[i]);
                break;
            case ParamKind::Text:
                texts[i] = toCp1252(v.toString());
                // The indicator gives the length in bytes, and the declared column size is at
                // least 1, since drivers may refuse a size of 0. An empty text thus has size 1 and
                // indicator 0 and arrives as empty, not as NULL.
                ind[i] = static_cast<SQLLEN>(texts[i].size());
                brc = SQLBindParameter(st.h, pos, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                       static_cast<SQLULEN>(qMax<qsizetype>(texts[i].size(), 1)), 0,
                                       texts[i].data(), ind[i], &ind[i]);
                break;
            }
            if (!SQL_SUCCEEDED(brc)) return fail();
        }
        rc = SQLExecute(st.h);
    }
    // An update or delete that touched no row answers SQL_NO_DATA: not a failure.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) return fail();
    if (out) {
        QString err;
        if (!fetchAll(st.h, out, &err)) {
            setError(-1, err, sql);
            return false;
        }
    }
    return true;
}

bool OdbcConnection::executeWork(const QString& sql, const Params& params) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    return run(sql, params, nullptr);
}

Cursor OdbcConnection::query(const QString& sql, const Params& params) {
    // A locking read waits for the rows other desks hold.
    if (locksRows(sql)) {
        // Done before lock_ is taken, because the nested call may run on another thread and would
        // wait for a lock held here. On true, c holds what that call returned; on false the read
        // goes on below.
        Cursor c;
        if (besideTheLoop([&] { c = query(sql, params); })) return c;
    }
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    // Checked before anything reaches the driver, so a refused statement has no effect on the
    // server.
    if (refusedAsWrite(sql)) return {};
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    if (!run(sql, params, rs.get())) return {};
    return Cursor(std::move(rs));
}

Cursor OdbcConnection::tableList() {
    const std::unique_lock<std::recursive_mutex> hold = lockForCall(lock_);
    clearError();
    if (d->dbc == SQL_NULL_HDBC) return {};
    // The driver asks the server, which begins a transaction as any read does.
    noteRead();
    StmtHandle st;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, d->dbc, &st.h))) return {};
    SQLCHAR type[] = "TABLE";
    // Without a catalog the driver lists the tables of every database on the server.
    SQLCHAR catalog[256] = {0};
    SQLINTEGER catalogLen = 0;
    const bool haveCatalog = SQL_SUCCEEDED(
        SQLGetConnectAttr(d->dbc, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog - 1, &catalogLen));
    if (!SQL_SUCCEEDED(SQLTables(st.h, haveCatalog ? catalog : nullptr, haveCatalog ? SQL_NTS : 0, nullptr, 0,
                                 nullptr, 0, type, SQL_NTS))) {
        setError(-1, diagnostics(SQL_HANDLE_STMT, st.h), QStringLiteral("SQLTables"));
        return {};
    }
    ResultSet all(ResultSet::Encoding::Cp1252);
    QString err;
    if (!fetchAll(st.h, &all, &err)) {
        setError(-1, err, QStringLiteral("SQLTables"));
        return {};
    }
    // The driver's third column is the table name; callers read it as field 1.
    auto rs = std::make_shared<ResultSet>(ResultSet::Encoding::Cp1252);
    rs->columnCount = 1;
    // Result columns count from 0 here, so index 2 is the third one. A result with fewer columns
    // gives an empty list, not an error.
    if (all.columnCount >= 3) {
        for (std::size_t r = 0; r < all.rowCount(); ++r) {
            if (all.isNull(r, 2)) {
                rs->addNull();
            } else {
                const QByteArrayView name = all.bytes(r, 2);
                rs->addCell(name.data(), name.size());
            }
            rs->endRow();
        }
    }
    return Cursor(std::move(rs));
}

// The end is noted only once the driver confirms it; after a failed commit the transaction still
// counts as open and can be rolled back.
bool OdbcConnection::endTransaction(bool commit) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    clearError();
    if (d->dbc == SQL_NULL_HDBC) return false;
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, d->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK))) {
        setError(-1, diagnostics(SQL_HANDLE_DBC, d->dbc),
                 commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return false;
    }
    noteEnded();
    return true;
}

bool OdbcConnection::commitWork() {
    return endTransaction(true);
}
bool OdbcConnection::rollbackWork() {
    return endTransaction(false);
}

// May be called again at no cost, as the destructor does after an explicit close. The order is
// fixed: disconnect, free the connection, then the environment, which ODBC will not free while a
// connection handle remains.
void OdbcConnection::close() {
    if (!d) return;
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    if (d->dbc != SQL_NULL_HDBC) {
        SQLDisconnect(d->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, d->dbc);
        d->dbc = SQL_NULL_HDBC;
    }
    if (d->env != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, d->env);
        d->env = SQL_NULL_HENV;
    }
}

} // namespace trvdb
