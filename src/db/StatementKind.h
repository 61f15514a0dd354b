#pragma once

#include <QString>

namespace trvdb {

// A query was refused: its statement may write, which only a guard's group
// may do (Connection::query() reads).
constexpr int kNotARead = -7002;

// Whether a statement for a server only reads, known from its first word
// after blanks and comments: a select (a locking one included), show,
// describe, explain, a `with` whose statement is a select, a select in
// parentheses, or such a read under `set statement … for`. Anything else,
// a select into variables or a file, a value assigned on the way, a call of
// anything but the server's own functions that change nothing (a stored
// function, a sequence, a named lock taken or given up), and a second
// statement after a `;` count as writing. The server's executable comments (`/*! … */`) run, and
// are not skipped as comments.
bool readsOnly(const QString& sql);

// Whether a file database's pragma sets a value or acts on the file (one
// that only tells calls itself read-only either way).
bool setsPragma(const QString& sql);

// Whether a statement begins, ends or marks a transaction, or attaches a
// database: a file database calls those read-only though they touch a group.
bool controlsTransaction(const QString& sql);

// A locking read is a select with the lock clause " for update" at its end,
// on every back-end: a server locks the rows it reads, the file takes its
// write lock for the reader's group. The statement without the clause when
// sql is one; empty otherwise.
QString withoutLockClause(const QString& sql);

} // namespace trvdb
