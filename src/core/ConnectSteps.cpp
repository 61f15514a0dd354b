/*
 * Makes connections from the core's preferences and reads the first facts from an open one. The
 * ODBC road opens its connection at once, while the server road only fills in the settings, so the
 * caller must connect before asking for tables or fields. Cursor columns count from 1 here.
 */
#include "core/ConnectSteps.h"

#include "core/Core.h"
#include "db/MysqlConnection.h"
#include "db/OdbcConnection.h"

namespace connectsteps {

std::shared_ptr<trvdb::Connection> openOdbc(trvdb::DbError* error) {
    return trvdb::OdbcConnection::open(trvdb::OdbcConnection::connectionString(core().pref_databasename,
                                                                               core().pref_databaseuser,
                                                                               core().pref_databasepasswd),
                                       error);
}

std::shared_ptr<trvdb::MysqlConnection> mysqlFromPreferences() {
    auto conn = std::make_shared<trvdb::MysqlConnection>();
    conn->setHost(core().pref_hostip);
    // The preference is text; mysqlConnectFailure converts it the same way for its message.
    conn->setPort(trvdb::textToInt(core().pref_portnumber));
    conn->setDatabaseName(core().pref_databasename);
    conn->setUserName(core().pref_databaseuser);
    conn->setPassword(core().pref_databasepasswd);
    return conn;
}

Tables tablesOf(trvdb::Connection& c) {
    Tables t;
    trvdb::Cursor list = c.tableList();
    // All flags are still false here, so a caller must look at listed before it takes a missing
    // versionTable for a foreign database.
    if (list.isNil()) return t;
    t.listed = true;
    for (; !list.eof(); list.moveNext()) {
        const QString name = list.text(1);
        // Compared without regard to case, so "TRV_VERSION" counts too.
        if (name.compare(QLatin1String("trv_version"), Qt::CaseInsensitive) == 0) t.versionTable = true;
        if (name.compare(QLatin1String("metasearch"), Qt::CaseInsensitive) == 0) t.metasearch = true;
    }
    return t;
}

QString firstField(trvdb::Connection& c, const QString& sql, const trvdb::Params& params) {
    return c.query(sql, params).text(1);
}

bool firstField(trvdb::Connection& c, const QString& sql, const trvdb::Params& params, QString* value,
                trvdb::DbError* error) {
    // Kept locally because the query needs a place for its failure even when the caller passes no
    // error.
    trvdb::DbError failed;
    trvdb::Cursor cur = c.queryReporting(sql, params, failed);
    if (cur.isNil()) {
        if (error) *error = failed;
        // *value keeps what it held before; it is written only when the query ran.
        return false;
    }
    *value = cur.eof() ? QString() : cur.text(1);
    cur.close();
    return true;
}

} // namespace connectsteps
