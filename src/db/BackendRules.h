#pragma once

#include <QLatin1String>
#include <QString>

namespace trvdb {

enum class BackendKind;

// What a back-end answers alike for every connection to it, one answer each:
// every caller asks these (of its connection, Connection::rules(), or by the
// back-end's kind while none is open) rather than decide from a kind number.
struct BackendRules {
    // A server, whose rows are locked one by one and whose sessions wait for
    // each other's; not the single-user file.
    bool server;
    // The clause that makes a read lock what it reads until its group ends:
    // on a server the rows read; the file's connection takes it for the
    // group's write lock on the file (see withoutLockClause).
    QLatin1String lockClause;
    // The clause of a read that keeps what it read from changing until its
    // group ends without taking it to write: a shared row lock on a server;
    // the file has none of its own, its write lock holds the rows too.
    QLatin1String sharedLockClause;
    // The condition "the gauge's ident is the bound one" as the ident
    // column's own compare and its unique index take it.
    QLatin1String identEquals;
    // The key two idents share exactly where the back-end takes them as one.
    QString (*identKey)(const QString& ident);

    bool sameIdent(const QString& a, const QString& b) const { return a == b || identKey(a) == identKey(b); }
};

// The single-user file's and the servers' (MariaDB natively and through ODBC).
const BackendRules& fileRules();
const BackendRules& serverRules();

// The back-end's rules by its kind, for a caller without an open connection.
const BackendRules& rulesOf(BackendKind kind);

} // namespace trvdb
