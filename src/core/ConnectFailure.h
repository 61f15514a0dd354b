#pragma once

#include <QString>

namespace trvdb {
class MysqlConnection;
struct DbError;
} // namespace trvdb

// Both programs tell a failed login to the server of the preferences in the
// same words, never in the client library's.
namespace connectsteps {

// Why the connection could not be made: the server refused the login, or
// the user's access to the database, or nothing answered where it was tried
// (the server's host and port, or the local socket).
QString mysqlConnectFailure(const trvdb::MysqlConnection& c);

// Whether the server refused the login itself (user name or password), on
// the server road or through an ODBC data source (SQLSTATE 28000, which the
// driver gives for the server's access-denied codes).
bool mysqlLoginRefused(const trvdb::MysqlConnection& c);
bool odbcLoginRefused(const trvdb::DbError& error);

// The words of such a refusal, the same on every road.
QString refusedLoginFailure();

// Why an ODBC data source could not be opened: the refusal of the server
// behind it (in the words above), a name no data source has, or the plain
// failure.
QString odbcConnectFailure(const trvdb::DbError& error);

} // namespace connectsteps
