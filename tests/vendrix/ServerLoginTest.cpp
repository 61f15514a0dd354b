// A login to the server that fails is told in the same words Tarvelo uses
// on the same settings, never in the client library's.
#include "vendrix/VendrixTestSupport.h"

#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"

using vendrix::App;

namespace {

// A row gives only the settings that differ from the test server's, so a failure can be put down
// to them. The test fills in the rest from the running server.
struct Login {
    const char* name;
    const char* host; // nullptr: the test server's
    int port;         // 0: the test server's
    const char* user; // nullptr: the test server's
    // As with the user, nullptr stands for the test server's own password.
    const char* password;
    // The two login refusals use only %3 and the two connection failures only %1 and %2; a
    // placeholder that a text lacks is simply not replaced.
    const char* german; // %1 the host, %2 the port, %3 the user
    const char* english;
};

// A wrong password and an unknown user expect the same sentence, so the user is not told which of
// the two was wrong. Names under .invalid are reserved never to resolve, which makes the unknown
// host fail on any network.
const Login logins[] = {
    {"wrongPassword", nullptr, 0, nullptr, "not-the-password",
     "Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder Kennwort stimmen nicht "
     "(Benutzer „%3“).",
     "The database server refused the login: the user name or the password is wrong (user \"%3\")."},
    {"unknownUser", nullptr, 0, "nobody-here", "x",
     "Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder Kennwort stimmen nicht "
     "(Benutzer „%3“).",
     "The database server refused the login: the user name or the password is wrong (user \"%3\")."},
    {"unknownHost", "nicht-da.invalid", 0, nullptr, nullptr,
     "MYSQL Fehler 1: Kann keine Verbindung zur Datenbank aufbauen\nServer: %1, Port %2",
     "Error 1: Can not open database\nServer: %1, port %2"},
    {"noServerAtThePort", "127.0.0.1", 1, nullptr, nullptr,
     "MYSQL Fehler 1: Kann keine Verbindung zur Datenbank aufbauen\nServer: %1, Port %2",
     "Error 1: Can not open database\nServer: %1, port %2"},
};

TEST(VendrixServerLogin, AFailedLoginIsToldInTarvelosWords) {
    const testenv::Server server = testenv::server();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    for (const Login& l : logins) {
        // The flag is both the language set in App and the choice of the expected text: 0 is
        // German, 1 English.
        for (int flag : {0, 1}) {
            SCOPED_TRACE(std::string(l.name) + (flag ? " en" : " de"));
            // App is shared by all rounds, so it is reset before the settings go in; after them,
            // the reset would undo them.
            App.reset();
            App.netdb = 2;
            App.sprachversion = flag;
            App.pref_hostip = l.host ? QString::fromLatin1(l.host) : server.host;
            App.pref_portnumber = QString::number(l.port ? l.port : server.port);
            App.pref_databaseuser = l.user ? QString::fromLatin1(l.user) : server.user;
            App.pref_databasepasswd = l.password ? QString::fromLatin1(l.password) : server.password;
            App.pref_databasename = QStringLiteral("trvdb30");
            // Without this, the second round would also find the first one's box and the
            // comparison of the whole list would fail.
            responder.shown.clear();
            EXPECT_EQ(vendrix::ConnectToMySQL(), 1);
            const QString told = QString::fromUtf8(flag ? l.english : l.german)
                                     .replace(QLatin1String("%1"), App.pref_hostip)
                                     .replace(QLatin1String("%2"), App.pref_portnumber)
                                     .replace(QLatin1String("%3"), App.pref_databaseuser);
            // Comparing the list, not just its first text, also fails on a second box or on none.
            EXPECT_EQ(vtest::texts(responder), QStringList{told});
        }
    }
    // The last row's unusable settings must not reach a later test in this process.
    App.reset();
}

// Through an ODBC data source the same refusal is told in the same words,
// and a name no data source has says so.
TEST(VendrixServerLogin, AFailedLoginThroughOdbcIsToldInTarvelosWords) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    // Here %2 is the user, not the port as in the table above; a text copied between the tables
    // needs its placeholders renumbered.
    const struct {
        const char* name;
        const char* dsn; // nullptr: the test database's
        const char* user;
        const char* password;
        const char* german; // %1 the data source, %2 the user
        const char* english;
    } rows[] = {
        {"wrongPassword", nullptr, nullptr, "not-the-password",
         "Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder Kennwort stimmen nicht "
         "(Benutzer „%2“).",
         "The database server refused the login: the user name or the password is wrong (user \"%2\")."},
        {"unknownUser", nullptr, "nobody-here", "x",
         "Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder Kennwort stimmen nicht "
         "(Benutzer „%2“).",
         "The database server refused the login: the user name or the password is wrong (user \"%2\")."},
        {"noSuchSource", "nirgends-eingerichtet", nullptr, nullptr,
         "Fehler 1: Kann die Datenbank nicht öffnen\nDie ODBC-Datenquelle „%1“ ist nicht eingerichtet.",
         "Error 1: Can't connect to database\nThe ODBC data source \"%1\" is not set up."},
    };
    for (const auto& r : rows) {
        for (int flag : {0, 1}) {
            SCOPED_TRACE(std::string(r.name) + (flag ? " en" : " de"));
            // Made anew in each round and before the overrides, so a nullptr in the row leaves the
            // test database's setting in place and nothing carries over from the row before.
            vtest::Database db(trvdb::BackendKind::Odbc, false);
            App.sprachversion = flag;
            if (r.dsn) App.pref_databasename = QString::fromLatin1(r.dsn);
            if (r.user) App.pref_databaseuser = QString::fromLatin1(r.user);
            if (r.password) App.pref_databasepasswd = QString::fromLatin1(r.password);
            responder.shown.clear();
            EXPECT_EQ(vendrix::ConnectToODBC(), 1);
            // For noSuchSource, %1 becomes nirgends-eingerichtet, the name set above.
            const QString told = QString::fromUtf8(flag ? r.english : r.german)
                                     .replace(QLatin1String("%1"), App.pref_databasename)
                                     .replace(QLatin1String("%2"), App.pref_databaseuser);
            EXPECT_EQ(vtest::texts(responder), QStringList{told});
        }
    }
}

} // namespace
