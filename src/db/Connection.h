#pragma once

#include "db/Cursor.h"
#include "db/DbError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace trvdb {

// Bound values travel beside the statement, one per '?' placeholder, in the
// same form on every back-end: QString for text, int/qlonglong for integers,
// double, bool (as 1/0) and a null QVariant for NULL.
using Params = QVariantList;

enum class BackendKind { SqliteFile = 0, Odbc = 1, Mysql = 2 };

// How a bound value is handed to a back-end.
enum class ParamKind { Null, Integer, Double, Text };
ParamKind paramKind(const QVariant& v);

// One open database. Autocommit is off everywhere: a statement is visible at
// once on this connection and becomes permanent with the next commit().
class Connection {
  public:
    virtual ~Connection();
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual BackendKind kind() const = 0;
    virtual bool isOpen() const = 0;

    // Runs a statement that returns no rows. False when the back-end rejected
    // it; lastError() then says why.
    virtual bool execute(const QString& sql, const Params& params = {}) = 0;

    // Runs a query; a nil cursor when the back-end rejected it.
    virtual Cursor query(const QString& sql, const Params& params = {}) = 0;

    // One row per table, the table's name in field 1; nil on failure.
    virtual Cursor tableList() = 0;

    // Whether query() may also be called from a thread other than the UI
    // thread: a server back-end whose calls block on the network serialises
    // every call, so the UI thread can wait for a long query without being held.
    virtual bool servesAnyThread() const { return false; }
    // Runs `work` with this connection kept to the calling thread: another
    // thread's calls wait until it returns, so a group written from a worker
    // is never split by someone else's statement.
    virtual void holdWhile(const std::function<void()>& work) { work(); }
    // The set a query fills, shown before its first row, so that another
    // thread can take the rows while they arrive. It is called while the
    // connection is held and its statement still delivers: it only hands the
    // set on, and must not use the connection itself.
    using Filling = std::function<void(std::shared_ptr<const ResultSet>)>;

    // query() for such a thread: the failure's message is taken under the
    // same lock, before another call can replace it. A back-end that fills
    // its rows one by one shows the set to `filling` first.
    virtual Cursor queryReporting(const QString& sql, const Params& params, DbError& error,
                                  const Filling& filling = {}) {
        (void)filling;
        Cursor c = query(sql, params);
        error = lastError();
        return c;
    }

    // A read-only query answered only while it stays small: once the
    // back-end has worked about `steps` steps on it, it gives up, leaving
    // nothing behind (the group in progress stands, no error is kept), so
    // that the window's thread can ask a look-up that is mostly quick and
    // hand only a long one to another thread. Nothing when given up, or when
    // the back-end cannot bound a query; a nil cursor when it was rejected.
    virtual std::optional<Cursor> queryBounded(const QString& sql, const Params& params, int steps,
                                               DbError& error) {
        (void)sql, (void)params, (void)steps, (void)error;
        return std::nullopt;
    }

    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    virtual void close() = 0;

    const DbError& lastError() const { return error_; }

    // Told the text of each statement the back-end is asked to prepare, not
    // of one the connection had kept: shows what its statement cache keeps.
    using PrepareHook = std::function<void(const QString& sql)>;
    void setPrepareHook(PrepareHook hook) { prepareHook_ = std::move(hook); }

  protected:
    void notePrepare(const QString& sql) const {
        if (prepareHook_) prepareHook_(sql);
    }
    void setError(int code, const QString& message, const QString& statement) {
        error_ = DbError{code == 0 ? -1 : code, message, statement};
    }
    void clearError() { error_.clear(); }

  private:
    friend class TransactionGuard;
    DbError error_;
    // The guards open on this connection, and whether their group failed.
    int openGroups_ = 0;
    bool groupFailed_ = false;
    PrepareHook prepareHook_;
};

// The one guard of statements that stand or fall together, in both
// programs. The connection runs with autocommit off, so the group begins
// with its first statement; commit() makes it permanent, and a guard left
// without its commit (an early return, a refused statement, an exception)
// rolls back everything since the last commit.
// A guard made while another is open on the same connection joins it: its
// statements belong to the outer group, its commit() only says its part
// stood, and its rollback ends the whole group, so the outer commit then
// fails instead of keeping half of it.
class TransactionGuard {
  public:
    explicit TransactionGuard(Connection& c) : c_(c), joined_(c.openGroups_ > 0) {
        if (!joined_) c_.groupFailed_ = false;
        ++c_.openGroups_;
    }
    ~TransactionGuard() {
        if (!done_) rollback();
        --c_.openGroups_;
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // Runs one statement of the group; a refused one rolls the group back,
    // and after that no statement of it runs.
    bool execute(const QString& sql, const Params& params = {}) {
        if (done_ || c_.groupFailed_) return false;
        if (c_.execute(sql, params)) return true;
        error_ = c_.lastError();
        rollback();
        return false;
    }

    // Ends the group: true when all of it stood and (for the outermost
    // guard) the commit went through; otherwise nothing of it stays.
    bool commit() {
        if (done_) return !c_.groupFailed_;
        done_ = true;
        if (c_.groupFailed_) {
            if (error_.message.isEmpty())
                error_ = DbError{-1, QStringLiteral("a part of the group was refused"), QString()};
            c_.rollback();
            return false;
        }
        if (joined_) return true;
        if (c_.commit()) return true;
        error_ = c_.lastError();
        c_.groupFailed_ = true;
        c_.rollback();
        return false;
    }

    // Ends the group now, without keeping anything of it.
    void rollback() {
        done_ = true;
        c_.groupFailed_ = true;
        c_.rollback();
    }

    bool joined() const { return joined_; }
    const DbError& error() const { return error_; }

  private:
    Connection& c_;
    bool joined_;
    bool done_ = false;
    DbError error_;
};

} // namespace trvdb
