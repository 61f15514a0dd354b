/*
 * Turns the error of a failed connection into the text the user reads. The server road judges by
 * the error code, the ODBC road by the SQLSTATE inside the message, and both share one text for a
 * refused login. User, database and address are taken from the core's preferences at the time of
 * the call, so these must still be the ones the attempt used.
 */
#include "core/ConnectFailure.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "db/DbError.h"
#include "db/MysqlConnection.h"

namespace connectsteps {

bool mysqlLoginRefused(const trvdb::MysqlConnection& c) {
    const int code = c.lastError().code;
    // MySQL and MariaDB deny a login with either code; 1044 is left out because there the login
    // held and only the database was denied.
    return code == 1045 || code == 1698;
}

bool odbcLoginRefused(const trvdb::DbError& error) {
    // Each diagnostic record is a line of its own, its state first.
    for (const QString& record : error.message.split(QLatin1Char('\n')))
        if (record.startsWith(QLatin1String("28000:"))) return true;
    return false;
}

QString refusedLoginFailure() {
    return deEn("Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder Kennwort "
                "stimmen nicht (Benutzer „%1“).",
                "The database server refused the login: the user name or the password is wrong "
                "(user \"%1\").")
        .arg(core().pref_databaseuser);
}

QString odbcConnectFailure(const trvdb::DbError& error) {
    // Asked first, so a refused login is told alone, without the general line.
    if (odbcLoginRefused(error)) return refusedLoginFailure();
    QString text = deEn("Fehler 1: Kann die Datenbank nicht öffnen", "Error 1: Can't connect to database");
    // The driver manager's state for a name that no data source has.
    if (error.message.contains(QLatin1String("IM002:")))
        text += QLatin1Char('\n') + deEn("Die ODBC-Datenquelle „%1“ ist nicht eingerichtet.",
                                         "The ODBC data source \"%1\" is not set up.")
                                        .arg(core().pref_databasename);
    return text;
}

QString mysqlConnectFailure(const trvdb::MysqlConnection& c) {
    const Core& a = core();
    // The server answered and refused the login: its place is not the cause.
    const int code = c.lastError().code;
    if (mysqlLoginRefused(c)) return refusedLoginFailure();
    // Both names go in with one arg call, so a "%2" inside the user name stays as it is.
    if (code == 1044)
        return deEn("Der Datenbank-Server hat dem Benutzer „%1“ den Zugriff auf die Datenbank „%2“ "
                    "verweigert.",
                    "The database server refused the user \"%1\" access to the database \"%2\".")
            .arg(a.pref_databaseuser, a.pref_databasename);
    // Where it tried: the server's address, or the local socket.
    const QString where =
        c.viaSocket()
            ? deEn("Socket: %1", "Socket: %1").arg(trvdb::MysqlConnection::defaultSocket())
            : deEn("Server: %1, Port %2", "Server: %1, port %2")
                  .arg(a.pref_hostip.isEmpty() ? QStringLiteral("localhost") : a.pref_hostip)
                  .arg(trvdb::textToInt(a.pref_portnumber) > 0 ? trvdb::textToInt(a.pref_portnumber) : 3306);
    // Every other code ends here, with the place tried on a second line: an empty host and a port
    // that gives no number above 0 read as localhost and 3306.
    return deEn("MYSQL Fehler 1: Kann keine Verbindung zur Datenbank aufbauen",
                "Error 1: Can not open database") +
           QLatin1Char('\n') + where;
}

} // namespace connectsteps
