#pragma once

#include "db/Connection.h"
#include "db/DbError.h"

#include <QString>
#include <memory>

namespace trvdb {
class MysqlConnection;
}

// The steps both programs take when they connect, on the connection
// settings of the core; each program keeps its own texts and what follows.
namespace connectsteps {

// The ODBC data source of the preferences, opened; null with *error set.
std::shared_ptr<trvdb::Connection> openOdbc(trvdb::DbError* error);
// The server of the preferences (host, port, database, user, password),
// set up but not yet connected.
std::shared_ptr<trvdb::MysqlConnection> mysqlFromPreferences();

// What the table list of a database says.
struct Tables {
    bool listed = false;       // the list could be read
    bool versionTable = false; // trv_version: a database of ours
    bool metasearch = false;   // the search index
};
Tables tablesOf(trvdb::Connection& c);

// The first field of a one-row query; a nil cursor raises the
// missing-object failure, a query without a row gives "".
QString firstField(trvdb::Connection& c, const QString& sql, const trvdb::Params& params = {});
// The same, a failing query told in error rather than raised: false then.
bool firstField(trvdb::Connection& c, const QString& sql, const trvdb::Params& params, QString* value,
                trvdb::DbError* error);

} // namespace connectsteps
