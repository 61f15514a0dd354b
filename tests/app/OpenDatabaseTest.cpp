// Opening a database: the checks and schema levels on every back-end, the
// backup copy of the single-user file, the login and its window.
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Backup.h"
#include "core/Indexes.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "core/Upgrade.h"
#include "db/MysqlConnection.h"
#include "db/NilObject.h"
#include "mainwindow/Window1.h"
#include "startup/Connect.h"
#include "startup/Login.h"
#include "startup/Window3.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <gtest/gtest.h>

using trvdb::BackendKind;

namespace {

// Gives a path in the preferences folder. Without an argument it is the single-user database file;
// with paths::BackupFileName it is the copy kept beside it.
QString prefsFile(const char* name = paths::DatabaseFileName) {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(name));
}

// Reads a single value: column 1 of the row the fresh cursor stands on, as columns count from 1
// here. A nil cursor is recorded as a failure with the statement and the connection's error, and
// "<nil>" is returned so that the caller's comparison fails too and no nil cursor is read.
QString one(trvdb::Connection& c, const QString& sql, const trvdb::Params& p = {}) {
    auto cur = c.query(sql, p);
    EXPECT_FALSE(cur.isNil()) << sql << ": " << c.lastError().message;
    return cur.isNil() ? QStringLiteral("<nil>") : cur.text(1);
}

// Runs one statement and reports its error text. ASSERT_TRUE leaves only the function it stands
// in, which must return void: after a failure here the calling test still goes on with its next
// line.
void exec(trvdb::Connection& c, const QString& sql, const trvdb::Params& p = {}) {
    trvdb::DbError error;
    ASSERT_TRUE(trvdb::executeAlone(c, sql, p, &error)) << sql << ": " << error.message;
}

// A database as a given schema level left it.
void makeAtLevel(trvdb::Connection& c, bool server, const QString& level) {
    // Works backwards: it builds the complete empty schema first, then writes the wanted level
    // into it and undoes what the step from that level is to bring. For "310", "350", "390" and
    // "400" only the level changes and the tables stay as created. A test for a new step needs its
    // own branch here if the step alters tables or rows.
    QString error;
    ASSERT_TRUE(
        schema::createEmptyDatabase(c, server ? schema::Dialect::MariaDB : schema::Dialect::Sqlite, &error))
        << error;
    // Row 3 of trv_version carries the schema level; it is the row the tests read back after a
    // connect.
    exec(c, "update trv_version set benennung1 = ? where id = 3", {level});
    exec(c, "update trv_version set benennung1 = ? where id = 5", {QStringLiteral("2")});
    if (level == "3.0.0") {
        // Each entry is "table.column" and is cut at the dot: "artikel.score" gives tc[0]
        // "artikel" and tc[1] "score", hence "alter table artikel drop column score".
        for (const char* col :
             {"artikel.score", "artikel.nextkal_score", "kostenstelle.score", "user.score",
              "pruefkatalogpos_extern.mu", "vorgangundo.alt_score", "vorgangundo.neu_score"}) {
            const QStringList tc = QString::fromLatin1(col).split('.');
            exec(c, QStringLiteral("alter table %1 drop column %2").arg(tc[0], tc[1]));
        }
        exec(c, "drop table temp_kslist");
        // The column is dropped and added again as text, so that the step has a real change of
        // type to make and not just a column to add.
        exec(c, "alter table pruefkatalogpos_extern drop column external_unit");
        exec(c, QStringLiteral("alter table pruefkatalogpos_extern add external_unit %1")
                    .arg(server ? "text" : "varchar"));
        // Two rows for the conversion of external_unit: the text '12' is a number and must come
        // out as 12, while 'mm' in the next row is none and must come out as 0.
        exec(c, "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, external_unit) "
                "values (1, 1, 1, '12')");
        exec(c, "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, external_unit) "
                "values (1, 2, 2, 'mm')");
        // Takes away the one status row the step has to put back; with it the table counts 8 rows
        // again.
        exec(c, "delete from status where status_id = 8");
    }
    if (level == "360") {
        // Row 1 has no user_erstellt and row 2 has 'anna'. The step to 380 must fill the first
        // with "admin" and leave the second as it is.
        exec(c, "insert into vorgang (vorgang_id, artikel_id) values (1, 1)");
        exec(c, "insert into vorgang (vorgang_id, artikel_id, user_erstellt) values (2, 1, 'anna')");
    }
    if (level == "380") {
        // Article A names a certificate and vorgang 7, article B has an empty certificate and
        // vorgang 8. The step to 390 has to carry 'ks1.pdf' over to vorgang 7 and leave the field
        // of vorgang 8 null, so both vorgang rows must exist beforehand.
        exec(c, "insert into artikel (artikel_id, ident_nr, kalib_schein, kalib_vorgangid) values (1, 'A', "
                "'ks1.pdf', '7')");
        exec(c, "insert into artikel (artikel_id, ident_nr, kalib_schein, kalib_vorgangid) values (2, 'B', "
                "'', '8')");
        exec(c, "insert into vorgang (vorgang_id, artikel_id) values (7, 1)");
        exec(c, "insert into vorgang (vorgang_id, artikel_id) values (8, 2)");
    }
}

// Settings and a database of one back-end kind, reached the way the program reaches it.
class OpenFixture {
  public:
    // Start values come first and the settings of the back-end kind go over them. The file kind is
    // finished after deleting its two files, as it needs no server settings; the other kinds go on
    // to a server database that outlives this fixture.
    explicit OpenFixture(BackendKind kind) : kind_(kind) {
        App.reset();
        App.applyStartValues();
        App.pref_databaseuser = QStringLiteral("tester");
        if (kind == BackendKind::SqliteFile) {
            QFile::remove(prefsFile());
            QFile::remove(prefsFile(paths::BackupFileName));
            App.netdb = 0;
            App.singleuser = true;
            return;
        }
        // One database per back-end kind and process, emptied for each
        // fixture: the ODBC driver manager keeps the data sources it has read.
        // Each kind has its own, with its own data source, whichever kind a
        // shuffled run opens first.
        struct Shared {
            std::unique_ptr<testenv::Backend> backend;
            QString dsn;
        };
        // The enum value is the index, so the kinds must stay within 0 to 2. Slot 0 is never
        // filled, since the file kind has returned above.
        static Shared perKind[3];
        Shared& shared = perKind[static_cast<int>(kind)];
        // The first fixture of a kind creates the database and, for ODBC, its data source. Later
        // ones only recreate the database under the same name, so the stored data source still
        // points to it.
        if (!shared.backend) {
            shared.backend = std::make_unique<testenv::Backend>(kind, QStringLiteral("open"));
            if (kind == BackendKind::Odbc) shared.dsn = testenv::odbcDsnFor(shared.backend->name());
        } else {
            testenv::recreateServerDatabase(shared.backend->name());
        }
        // A borrowed pointer: the static slot owns the back-end, so the fixture must not delete
        // it.
        backend_ = shared.backend.get();
        const auto s = testenv::server();
        // App.netdb uses the same numbers as the enum: 0 for the file, 1 for ODBC, 2 for MySQL.
        App.netdb = static_cast<int>(kind);
        App.pref_databaseuser = s.user;
        App.pref_databasepasswd = s.password;
        App.pref_hostip = s.host;
        App.pref_portnumber = QString::number(s.port);
        // For ODBC this setting holds the data source name, not the name of the database. Tests
        // that look for App.pref_databasename in a message therefore expect the data source there.
        App.pref_databasename = kind == BackendKind::Odbc ? shared.dsn : backend_->name();
    }
    // App and the program folder are global to the process, so they are put back here; otherwise
    // the settings of one back-end would reach the next test.
    ~OpenFixture() {
        App.reset();
        paths::setProgramFolder(QString());
    }
    // Opens a connection of the test's own, apart from the one the program holds in App. Tests use
    // it to prepare the database before connect() and to look at the stored result afterwards.
    std::unique_ptr<trvdb::Connection> direct() {
        return backend_ ? backend_->connect()
                        : std::unique_ptr<trvdb::Connection>(testenv::sqliteAt(prefsFile(), true));
    }
    bool server() const { return kind_ != BackendKind::SqliteFile; }
    // Calls the program's own entry point for the kind and passes its result on unchanged. 0 means
    // opened, but the codes for a refusal differ between the kinds: a wrong language gives 4 on
    // MySQL and 1 on the other two.
    int connect() {
        switch (kind_) {
        case BackendKind::SqliteFile:
            return ConnectToFileDB();
        case BackendKind::Odbc:
            return ConnectToODBC();
        case BackendKind::Mysql:
            return ConnectToMYSQL();
        }
        return -1;
    }

  private:
    BackendKind kind_;
    testenv::Backend* backend_ = nullptr;
};

// Runs each test once per back-end kind and records the message boxes in responder.shown. The
// scope takes the responder's address, so it must be declared after it: members are destroyed in
// reverse order, and the scope has to end while the responder still exists.
class SchemaLevels : public ::testing::TestWithParam<BackendKind> {
  protected:
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_P(SchemaLevels, EachConnectMovesOneLevelUp) {
    const bool server = GetParam() != BackendKind::SqliteFile;
    // One row per starting level, with the level expected after a single connect. From "310" a
    // server goes straight to "360" but the file only to "350". "390" is the last level and must
    // stay as it is.
    const struct {
        const char* from;
        const char* to;
    } steps[] = {{"3.0.0", "350"}, {"310", server ? "360" : "350"},
                 {"350", "360"},   {"360", "380"},
                 {"380", "390"},   {"390", "390"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.from);
        // A fresh fixture for each row empties the database, so no row builds on what the step
        // before it left.
        OpenFixture f(GetParam());
        {
            // The inner block closes the preparing connection before the program opens the same
            // database.
            auto c = f.direct();
            makeAtLevel(*c, server, step.from);
        }
        EXPECT_EQ(f.connect(), 0);
        EXPECT_EQ(App.ratingtype, 2);
        EXPECT_TRUE(App.metasearchtab);
        auto c = f.direct();
        EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 3"), step.to);
        EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 1"), "300");
        // step.from is a plain char pointer; wrapping it in QLatin1String makes this a comparison
        // of text and not of addresses.
        if (QLatin1String(step.from) == "3.0.0") {
            EXPECT_EQ(one(*c, "select benennung1 from status where status_id = 8"), "Mobil Sync");
            EXPECT_EQ(one(*c, "select count(*) from status"), "8");
            EXPECT_EQ(one(*c, "select external_unit from pruefkatalogpos_extern where pos = 1"), "12");
            EXPECT_EQ(one(*c, "select external_unit from pruefkatalogpos_extern where pos = 2"), "0");
            EXPECT_EQ(one(*c, "select count(*) from temp_kslist"), "0");
            EXPECT_EQ(one(*c, "select count(score) from artikel"), "0"); // the column is back
            // A nil cursor is the expected result here: the helper column of the type change must
            // be gone, so a query that names it has to fail.
            EXPECT_TRUE(c->query("select external_unit_temp from pruefkatalogpos_extern").isNil());
        }
        if (QLatin1String(step.from) == "360") {
            EXPECT_EQ(one(*c, "select user_erstellt from vorgang where vorgang_id = 1"), "admin");
            EXPECT_EQ(one(*c, "select user_erstellt from vorgang where vorgang_id = 2"), "anna");
        }
        if (QLatin1String(step.from) == "380") {
            EXPECT_EQ(one(*c, "select kalib_schein from vorgang where vorgang_id = 7"), "ks1.pdf");
            // count(column) skips nulls, so 0 shows that the field is null; an empty string
            // carried over from article B would count as 1.
            EXPECT_EQ(one(*c, "select count(kalib_schein) from vorgang where vorgang_id = 8"), "0");
        }
        EXPECT_TRUE(responder.shown.empty());
    }
}

// An older database without the lookup indexes gets them when it is opened; its rows stay.
TEST_P(SchemaLevels, ConnectAddsMissingIndexesAndKeepsTheRows) {
    OpenFixture f(GetParam());
    {
        auto c = f.direct();
        // "390" is the last level, so no upgrade step is due and the indexes must come from the
        // connect itself.
        makeAtLevel(*c, f.server(), "390");
        // MariaDB wants the table named when an index is dropped, while SQLite takes the index
        // name alone.
        for (const schema::Index& i : schema::secondaryIndexes())
            exec(*c, f.server() ? QStringLiteral("drop index %1 on %2").arg(i.name, i.table)
                                : QStringLiteral("drop index %1").arg(i.name));
        exec(*c, "insert into vorgang (vorgang_id, artikel_id) values (5, 9)");
    }
    EXPECT_EQ(f.connect(), 0);
    auto c = f.direct();
    EXPECT_EQ(schema::addMissingIndexes(*c), 0);
    EXPECT_EQ(one(*c, "select artikel_id from vorgang where vorgang_id = 5"), "9");
    EXPECT_TRUE(responder.shown.empty());
}

// A newer program's level: refused, saying which database and what to do.
TEST_P(SchemaLevels, UnknownLevelIsRefusedAndExplained) {
    OpenFixture f(GetParam());
    {
        auto c = f.direct();
        makeAtLevel(*c, f.server(), "400");
    }
    // A marker value that no database here supplies: a refused open must not have written to it,
    // which is checked below.
    App.ratingtype = 9;
    EXPECT_EQ(f.connect(), 5);
    // The count is asserted, not just expected, because shown[0] is read next and would be out of
    // range if no message had come.
    ASSERT_EQ(responder.shown.size(), 1u);
    const QString text = responder.shown[0].text;
    EXPECT_TRUE(
        text.contains(QString::fromUtf8("hat den Stand „400“, den erst eine neuere Tarvelo-Version kennt")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(f.server() ? App.pref_databasename : prefsFile())) << text.toStdString();
    EXPECT_EQ(App.ratingtype, 9);
    auto c = f.direct();
    EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 3"), "400");
}

TEST_P(SchemaLevels, OtherLanguageIsRefused) {
    OpenFixture f(GetParam());
    {
        auto c = f.direct();
        // Level "350" has a step waiting, the one to "360". Only so does an unchanged level at the
        // end prove that the language is checked before any step runs.
        makeAtLevel(*c, f.server(), "350");
        exec(*c, "update trv_version set benennung1 = 'English' where id = 2");
    }
    // ConnectToMYSQL hands out the number of the error itself, the other two a plain 1; the
    // message is "Fehler 4" on all three.
    EXPECT_EQ(f.connect(), GetParam() == BackendKind::Mysql ? 4 : 1);
    ASSERT_EQ(responder.shown.size(), 1u);
    // The message, then the database it is about.
    EXPECT_TRUE(responder.shown[0].text.startsWith(
        QString::fromUtf8("Fehler 4: Ungültige Datenabanksprache. Bitte kontaktieren Sie den Support..\n"
                          "Datenbank: ")))
        << responder.shown[0].text.toStdString();
    // In the order of the BackendKind values, which index the array: 0 file, 1 ODBC, 2 MySQL.
    const char* titles[] = {"Verbindung - Einzelbenutzer", "Verbindung - ODBC", "Verbindung zu MySQL"};
    EXPECT_EQ(App.titlestop, titles[static_cast<int>(GetParam())]);
    auto c = f.direct();
    EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 3"), "350"); // no step ran
}

TEST_P(SchemaLevels, DatabaseWithoutVersionTableIsRefused) {
    OpenFixture f(GetParam());
    {
        auto c = f.direct();
        // The table also makes SQLite write a real database file. Without a statement that writes,
        // there would be at most an empty one, which is a different case.
        exec(*c, "create table something (a integer)");
    }
    EXPECT_EQ(f.connect(), 1);
    ASSERT_EQ(responder.shown.size(), 1u);
    // The file is read whole before it is opened: without its version rows it
    // is no Tarvelo database, told by name with what to do.
    if (f.server())
        EXPECT_TRUE(responder.shown[0].text.startsWith("Fehler 2: ")) << responder.shown[0].text;
    else
        EXPECT_TRUE(responder.shown[0].text.startsWith(
            QString::fromUtf8(
                "Die Datenbankdatei %1 enthält keine Tarvelo-Datenbank. Tarvelo hat nichts an ihr "
                "geändert.")
                .arg(prefsFile())))
            << responder.shown[0].text;
}

// Without vorgangundo the step from "3.0.0" cannot add its score columns. The connect still
// returns 0, but the level must not move, because the stored level is what decides whether the
// step runs at the next start. The second half puts the table back and checks that the step copes
// with what its first, broken run left behind.
TEST_P(SchemaLevels, FailedStepKeepsItsLevelAndRunsAgain) {
    OpenFixture f(GetParam());
    {
        auto c = f.direct();
        makeAtLevel(*c, f.server(), "3.0.0");
        exec(*c, "drop table vorgangundo");
    }
    EXPECT_EQ(f.connect(), 0);
    ASSERT_FALSE(responder.shown.empty()); // the rejected statement was reported
    {
        auto c = f.direct();
        EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 3"), "3.0.0");
        // Just enough of the table for the step: alt_score and neu_score are left out, since the
        // step is to add them.
        exec(*c, QStringLiteral("create table vorgangundo (undo_id integer, stationkey %1)")
                     .arg(f.server() ? "text" : "varchar"));
    }
    EXPECT_EQ(f.connect(), 0); // the next start runs the step again
    auto c = f.direct();
    EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 3"), "350");
    // The converted unit must still be 12 after two runs; a second conversion that started from an
    // emptied column would have lost it.
    EXPECT_EQ(one(*c, "select external_unit from pruefkatalogpos_extern where pos = 1"), "12");
    EXPECT_EQ(one(*c, "select count(neu_score) from vorgangundo"), "0");
}

TEST_P(SchemaLevels, FailedCertificateStepStaysAt380) {
    OpenFixture f(GetParam());
    {
        auto c = f.direct();
        makeAtLevel(*c, f.server(), "380");
        // Takes away the column the step to 390 reads the certificates from. The failure is told
        // in one message, the database opens all the same, and the level stays so that the step is
        // tried again.
        exec(*c, "alter table artikel drop column kalib_schein");
    }
    EXPECT_EQ(f.connect(), 0);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, "Keine Daten gefunden:UpdateToVersion390");
    auto c = f.direct();
    EXPECT_EQ(one(*c, "select benennung1 from trv_version where id = 3"), "380");
}

// The name function makes the test names end in the back-end kind instead of a number. GoogleTest
// accepts only letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(AllBackends, SchemaLevels,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

TEST(ServerConnect, UnreachableServerGivesBothMessages) {
    App.reset();
    App.applyStartValues();
    App.netdb = 2;
    App.pref_hostip = QStringLiteral("127.0.0.1");
    App.pref_portnumber = QStringLiteral("1"); // nothing listens there
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    // Two boxes come from two places: ConnectToMYSQL reports the failed connection, as it does
    // when called alone in the next test, and DoOpenExistingDBTW adds its own general message and
    // sets App.connected to 1.
    EXPECT_EQ(DoOpenExistingDBTW(), 1);
    EXPECT_EQ(App.connected, 1);
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text,
              "MYSQL Fehler 1: Kann keine Verbindung zur Datenbank aufbauen\nServer: 127.0.0.1, Port 1");
    EXPECT_EQ(responder.shown[1].text, "Es konnte keine Verbindung zur MySQL Datenbank hergestellt werden");
    EXPECT_NE(App.db2, nullptr); // the unconnected object stays
}

// "localhost" is what the first-start dialog offers; with the server's own
// port the login reaches that server, as tarvelo-mkdb does.
TEST(ServerConnect, LocalhostWithAPortGoesToThatServer) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    // A database of its own: the fixture above keeps one per process for its kind.
    testenv::Backend backend(BackendKind::Mysql, QStringLiteral("localhost"));
    {
        auto c = backend.connect();
        makeAtLevel(*c, true, "390");
    }
    App.reset();
    App.applyStartValues();
    const auto server = testenv::server();
    App.netdb = 2;
    App.pref_databaseuser = server.user;
    App.pref_databasepasswd = server.password;
    App.pref_databasename = backend.name();
    App.pref_hostip = QStringLiteral("localhost");
    App.pref_portnumber = QString::number(server.port);
    EXPECT_EQ(ConnectToMYSQL(), 0);
    // No message is expected; each one that came is put out as a failure with its text, so the log
    // shows the cause and not just a count.
    for (const auto& r : responder.shown)
        ADD_FAILURE() << r.text.toStdString();
    ASSERT_NE(App.db2, nullptr);
    EXPECT_EQ(one(*App.db2, "select benennung1 from trv_version where id = 3"), "390");
    App.db2->close();

    // A port where nothing listens: the message says where the login went.
    const int unused = 1; // as above: nothing listens there
    App.pref_portnumber = QString::number(unused);
    // 0 is German and 1 is English. The language is read when the message is made, so one setup
    // serves both passes.
    for (int lang : {0, 1}) {
        App.sprachversion = lang;
        // Cleared before each login, so that the count of 1 below speaks of this login alone.
        responder.shown.clear();
        EXPECT_EQ(ConnectToMYSQL(), 1);
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(
            responder.shown[0].text,
            lang == 0
                ? QStringLiteral("MYSQL Fehler 1: Kann keine Verbindung zur Datenbank aufbauen\n"
                                 "Server: localhost, Port %1")
                      .arg(unused)
                : QStringLiteral("Error 1: Can not open database\nServer: localhost, port %1").arg(unused));
    }

    // The server is reached and refuses the user or the password: the
    // message says so, not where the login went.
    App.pref_portnumber = QString::number(server.port);
    // A null user stands for the server's real user. The three rows are a wrong password, an empty
    // password and an unknown user; with two languages that makes six refused logins, all with the
    // same wording.
    const struct {
        const char* user;
        const char* password;
    } refused[] = {{nullptr, "not-the-password"}, {nullptr, ""}, {"nobody-here", "x"}};
    for (const auto& r : refused) {
        App.pref_databaseuser = r.user ? QString::fromLatin1(r.user) : server.user;
        App.pref_databasepasswd = QString::fromLatin1(r.password);
        for (int lang : {0, 1}) {
            App.sprachversion = lang;
            responder.shown.clear();
            EXPECT_EQ(ConnectToMYSQL(), 1);
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_EQ(responder.shown[0].text,
                      lang == 0
                          ? QString::fromUtf8("Der Datenbank-Server hat die Anmeldung abgelehnt: "
                                              "Benutzername oder Kennwort stimmen nicht (Benutzer „%1“).")
                                .arg(App.pref_databaseuser)
                          : QStringLiteral("The database server refused the login: the user name or the "
                                           "password is wrong (user \"%1\").")
                                .arg(App.pref_databaseuser))
                << r.password;
        }
    }
    App.reset();
}

// Only "localhost" (or no host) on the default port keeps the local socket.
TEST(ServerConnect, TheSocketOnlyForLocalhostOnTheDefaultPort) {
    const struct {
        const char* host;
        int port;
        bool tcp;
        bool socket;
    } cases[] = {
        {"localhost", 3306, false, true},
        {"localhost", 0, false, true},
        {"", 3306, false, true},
        {"localhost", 3307, false, false},
        {"", 33312, false, false},
        {"127.0.0.1", 3306, false, false},
        {"db.firma.test", 3306, false, false},
        {"localhost", 3306, true, false},
    };
    for (const auto& c : cases) {
        trvdb::MysqlConnection m;
        m.setHost(QString::fromLatin1(c.host));
        m.setPort(c.port);
        m.setTcp(c.tcp);
        EXPECT_EQ(m.viaSocket(), c.socket) << c.host << ":" << c.port << (c.tcp ? " tcp" : "");
    }
    EXPECT_TRUE(trvdb::MysqlConnection::defaultSocket().startsWith(QLatin1Char('/')));
}

TEST(ServerConnect, UndefinedKindLeavesConnectedAlone) {
    App.reset();
    App.applyStartValues();
    App.netdb = 7;
    App.sprachversion = 1;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    EXPECT_EQ(DoOpenExistingDBTW(), 1);
    // -1 is the value from before any login. An unknown kind returns 1 like a failed connect but
    // leaves this value, whereas an unreachable server sets it to 1.
    EXPECT_EQ(App.connected, -1);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, "Connect Error: Please contact the developer");
    EXPECT_EQ(App.titlestop, "Error");
}

// The single-user road of the login, with the empty database file beside a
// private program folder.
class SingleUserLogin : public ::testing::Test {
  protected:
    // Prepares a first start: no database, no copy, and a program folder holding nothing but the
    // template. If copying the template fails, the fatal assertion keeps the test body from
    // running.
    void SetUp() override {
        App.reset();
        App.applyStartValues();
        App.netdb = 0;
        App.singleuser = true;
        // Every test starts from an empty preferences folder.
        QDir prefs(paths::preferencesFolder());
        for (const QString& f : prefs.entryList(QDir::Files))
            prefs.remove(f);
        // A private folder lets tests delete the template or have files made beside it without
        // touching the real one.
        program = testenv::freshDir("program");
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, program + "/tarvelo30.rsd"));
        paths::setProgramFolder(program);
    }
    void TearDown() override {
        // The list load a login started runs here, not in the next test's loop.
        controls::waitForAllJobs();
        // The order matters: jobs have ended by now, so nothing reads the database while it
        // closes. The window goes next, and App is reset only after both, as the window and
        // CloseDB work with its state.
        CloseDB();
        if (Window1::exists()) delete Window1::get();
        App.reset();
        DatabaseLock::release();
        paths::setProgramFolder(QString());
    }
    // Reads a whole file for comparison. A file that cannot be opened gives an empty array, the
    // same as an empty file, so compare only where the file is known to exist.
    QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString program;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_F(SingleUserLogin, FirstStartCopiesTheTemplateAndEndsInOrder) {
    // With no stored user the login is expected to fill in "admin".
    App.pref_databaseuser.clear();
    App.prefcreated = true; // the first start made the preferences file in this run
    Login();
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(QFile::exists(prefsFile()));
    // While the database is open its copy lies beside it; CloseDB below must remove it, because a
    // copy found at the next start counts as a sign of a crash. The argument 0 means the user's
    // own file, 1 the companion's.
    EXPECT_TRUE(CheckForBackupFile(0));
    EXPECT_EQ(App.pref_databaseuser, "admin");
    Window1* w = Window1::get();
    EXPECT_TRUE(w->PushButtonModify->isEnabled());
    EXPECT_FALSE(w->PushButtonAdd->isEnabled());
    EXPECT_TRUE(w->Toolbar11->TBOptions->isEnabled());
    EXPECT_EQ(w->StaticText32->text(), "Bewertung: Linear");
    EXPECT_TRUE(w->menupruefmittelbewertungLinear->isChecked());
    EXPECT_TRUE(w->sortierennachidentnr->isChecked());
    EXPECT_TRUE(w->menuviewmenulistview->isChecked());
    EXPECT_TRUE(responder.shown.empty());
    CloseDB();
    EXPECT_FALSE(CheckForBackupFile(0));
}

// A later start finds no file (it was moved or deleted): the new, empty one
// is made as at the first start, and the user is told, the file named.
TEST_F(SingleUserLogin, AFileGoneSinceTheLastStartIsMadeAnewAndSaidSo) {
    // Differs from the first start only in that App.prefcreated is not set: the preferences are
    // older than this run, so a missing database file is worth a message.
    Login();
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(QFile::exists(prefsFile()));
    // Compares the full list, so a second message would fail as well. The path stands in the text
    // twice, and the single arg() call replaces both places marked %1.
    EXPECT_EQ(
        responder.texts(),
        QStringList{QString::fromUtf8("Die Datenbankdatei %1 wurde nicht gefunden. Tarvelo hat sie als neue, "
                                      "leere Datenbank angelegt. Haben Sie schon mit Tarvelo gearbeitet, "
                                      "wurde die Datei verschoben, umbenannt oder gelöscht: beenden Sie "
                                      "Tarvelo, legen Sie die Datei oder eine Sicherung von ihr unter %1 ab "
                                      "und starten Sie Tarvelo erneut.")
                        .arg(QDir::toNativeSeparators(prefsFile()))});
}

TEST_F(SingleUserLogin, LeftoverCopyQuitKeepsEverything) {
    ASSERT_TRUE(QFile::copy(program + "/tarvelo30.rsd", prefsFile()));
    {
        // The identity the file's first start gave it, before the copy of a run later killed.
        auto c = testenv::sqliteAt(prefsFile(), false);
        ASSERT_TRUE(trvdb::executeAlone(*c, "insert into trv_version (id, benennung1) values (6, 'own')"));
    }
    // Copied after the row was added, so file and copy carry the same identity and differ in
    // nothing.
    ASSERT_TRUE(QFile::copy(prefsFile(), prefsFile(paths::BackupFileName)));
    // The answer is the index of a button and must be queued before Login(), which shows the box
    // and waits for the answer inside the call.
    responder.queueAnswer(0); // "Beenden"
    Login();
    ASSERT_EQ(responder.shown.size(), 1u);
    // The file is sound, so keeping it is offered as well.
    EXPECT_EQ(responder.shown[0].buttons,
              QStringList({"Beenden", QString::fromUtf8("Zurücksetzen"), "Aktuelle Datei behalten"}));
    EXPECT_EQ(responder.shown[0].defaultButton, 0);
    EXPECT_EQ(responder.shown[0].cancelButton, -1);
    EXPECT_TRUE(responder.shown[0].text.startsWith(
        QString::fromUtf8("Das Programm wurde bei der letzten Nutzung nicht ordnungsgemäß geschlossen.")));
    // Quitting leaves everything for the next start: no connection was tried, and the copy stays
    // in place, so the question can be asked again.
    EXPECT_TRUE(App.appCrash);
    EXPECT_EQ(App.connected, -1);
    EXPECT_TRUE(CheckForBackupFile(0));
}

// A login to a server database after the file's crash question earlier in
// this run: the file is not what this login opens, so no reset of it is
// offered, the words say how to reset it, and nothing of either file changes.
TEST_F(SingleUserLogin, AServerLoginAfterTheFilesCrashOffersNoResetOfTheFile) {
    ASSERT_TRUE(QFile::copy(program + "/tarvelo30.rsd", prefsFile()));
    {
        auto c = testenv::sqliteAt(prefsFile(), false);
        ASSERT_TRUE(trvdb::executeAlone(*c, "insert into trv_version (id, benennung1) values (6, 'own')"));
    }
    ASSERT_TRUE(QFile::copy(prefsFile(), prefsFile(paths::BackupFileName)));
    const QByteArray file = bytes(prefsFile());
    const QByteArray copy = bytes(prefsFile(paths::BackupFileName));
    // Stands for the crash question asked earlier in this run. No server settings are needed,
    // because "Beenden" ends the login before it gets to a connection.
    App.appCrash = true;
    App.netdb = 2;
    responder.queueAnswer(0); // "Beenden"
    Login();
    ASSERT_EQ(responder.shown.size(), 1u);
    // With the reset left out, index 1 is now "Aktuelle Datei behalten"; in the file's own
    // question index 1 is the reset.
    EXPECT_EQ(responder.shown[0].buttons, QStringList({"Beenden", "Aktuelle Datei behalten"}));
    EXPECT_FALSE(responder.shown[0].text.contains(QString::fromUtf8("Zurücksetzen")))
        << responder.shown[0].text.toStdString();
    EXPECT_TRUE(responder.shown[0].explanation.contains(
        QString::fromUtf8(
            "Zurücksetzen wird hier nicht angeboten: diese Anmeldung öffnet eine Server-Datenbank, "
            "nicht die Datenbankdatei. Um die Datenbankdatei auf die Sicherung %1 zurückzusetzen, "
            "beenden Sie Tarvelo und starten Sie es mit der Datenbankdatei erneut.")
            .arg(QDir::toNativeSeparators(prefsFile(paths::BackupFileName)))))
        << responder.shown[0].explanation.toStdString();
    EXPECT_TRUE(App.quitRequested);
    EXPECT_EQ(bytes(prefsFile()), file);
    EXPECT_EQ(bytes(prefsFile(paths::BackupFileName)), copy);
}

TEST_F(SingleUserLogin, LeftoverCopyResetRestoresTheCopy) {
    ASSERT_TRUE(QFile::copy(program + "/tarvelo30.rsd", prefsFile(paths::BackupFileName)));
    {
        // Seven bytes are no database, so keeping the current file must not be offered and only
        // "Quit" and "Reset" remain.
        QFile damaged(prefsFile());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("damaged");
    }
    // Read before the login, since the reset uses the copy up and there would be nothing left to
    // compare with.
    const QByteArray copy = bytes(prefsFile(paths::BackupFileName));
    App.sprachversion = 1;
    responder.queueAnswer(1); // "Reset"
    Login();
    EXPECT_EQ(responder.shown.at(0).buttons, QStringList({"Quit", "Reset"}));
    EXPECT_EQ(bytes(prefsFile()), copy);
    EXPECT_FALSE(CheckForBackupFile(0));
    // After a reset the login stops without opening the restored file.
    EXPECT_EQ(App.connected, -1);
}

TEST_F(SingleUserLogin, CopyOfARunningCompanionIsNoCrash) {
    ASSERT_TRUE(QFile::copy(program + "/tarvelo30.rsd", prefsFile()));
    ASSERT_TRUE(QFile::copy(program + "/tarvelo30.rsd", prefsFile(paths::BackupFileName)));
    // A held lock with this name beside the database file tells that another running program owns
    // the copy. tryLock(0) does not wait, and the lock must stay held until CloseDB has run, or
    // the copy would be taken for a leftover.
    QLockFile companion(prefsFile() + ".TarveloVendrix.lock");
    ASSERT_TRUE(companion.tryLock(0));
    Login();
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_FALSE(App.appCrash);
    EXPECT_EQ(App.connected, 0);
    CloseDB();
    EXPECT_TRUE(CheckForBackupFile(0)); // still the companion's
    companion.unlock();
}

TEST_F(SingleUserLogin, FailedOpenLeavesNoCopyBehind) {
    {
        QFile garbage(prefsFile());
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        // 2048 bytes of 'x' are longer than the 100-byte header of an SQLite file but lack its
        // signature, so the refusal is about the content and not about the length.
        garbage.write(QByteArray(2048, 'x'));
    }
    Login();
    EXPECT_EQ(App.connected, 1);
    // The refusal told the cause: no second box, and the program ends.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].text.startsWith(
        QString::fromUtf8("Fehler 1: Kann die Datenbankdatei nicht öffnen\n")));
    EXPECT_TRUE(
        responder.shown[0].text.contains(prefsFile() + QString::fromUtf8(" ist keine Tarvelo-Datenbank")));
    EXPECT_TRUE(App.quitRequested);
    // A copy left after a refused open would bring up the crash question at the next start.
    EXPECT_FALSE(CheckForBackupFile(0));
    // The log has the refusal in English, whatever the user reads.
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("Error 1: Can't open database file\nThe file %1 is no Tarvelo "
                                               "database, or its beginning is damaged.")
                                    .arg(prefsFile())))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QString::fromUtf8("Kann die Datenbankdatei nicht öffnen")))
        << logged.toStdString();
}

TEST_F(SingleUserLogin, MissingTemplateAndFileReportTheBackup) {
    // Now neither the database nor the template to make it from exists. The login must fail
    // without leaving an empty file under the database's name.
    QFile::remove(program + "/tarvelo30.rsd");
    Login();
    EXPECT_EQ(App.connected, 1);
    ASSERT_FALSE(responder.shown.empty());
    // Said as what it is: the template is missing.
    EXPECT_TRUE(responder.shown[0].text.contains(QString::fromUtf8("fehlt, und die leere Datenbank")));
    EXPECT_FALSE(QFile::exists(prefsFile()));
}

TEST_F(SingleUserLogin, ResetWithoutCopyChangesNothing) {
    ASSERT_TRUE(QFile::copy(program + "/tarvelo30.rsd", prefsFile()));
    const QByteArray before = bytes(prefsFile());
    // With no copy to go back to, the reset must leave the current file alone; removing it first
    // and looking for the copy afterwards would lose the data.
    ResetFileDB(0);
    EXPECT_EQ(bytes(prefsFile()), before);
}

TEST_F(SingleUserLogin, CompanionFileInTheProgramFolder) {
    // Kind 3 is the companion's file. Its copy is the one asked for with 1, and the user's own
    // file must not even be created.
    App.netdb = 3;
    Login();
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(CheckForBackupFile(1));
    EXPECT_FALSE(QFile::exists(prefsFile())); // the user's file is not involved
    // Statements on kind 3 reach the companion's file as UTF-8.
    EXPECT_TRUE(
        App.SQLEXE(3, QString::fromUtf8("update kostenstelle set notes = 'ü' where kostenstelle_id = 1"), 1));
    // hex() shows the stored bytes whatever the connection makes of the text: 'ü' is C3 BC in
    // UTF-8 and would be FC in Latin-1.
    EXPECT_EQ(App.SQLSELEKT("select hex(notes) from kostenstelle where kostenstelle_id = 1", 3).text(1),
              "C3BC");
    CloseDB();
    EXPECT_FALSE(CheckForBackupFile(1));
}

TEST_F(SingleUserLogin, CreateDefaultsAddsOnlyWhatIsMissing) {
    Login();
    ASSERT_EQ(App.connected, 0);
    // Three cases at once: a row the defaults do not know, one missing row in a filled table, and
    // an empty table. The defaults must leave Meier alone, put back unit 3 by itself, and write
    // all 13 rows of vorgangart. A check for empty tables alone would miss unit 3.
    exec(*App.db, "insert into user (user_id, status_id, name1) values (5, '1', 'Meier')");
    exec(*App.db, "delete from einheiten where einheiten_id = 3");
    exec(*App.db, "delete from vorgangart");
    CreateDefaults();
    EXPECT_EQ(one(*App.db, "select name1 from user where user_id = 5"), "Meier");
    EXPECT_EQ(one(*App.db, "select count(*) from user"), "2");
    EXPECT_EQ(one(*App.db, "select benennung1 from einheiten where einheiten_id = 3"), "Inch");
    EXPECT_EQ(one(*App.db, "select count(*) from vorgangart"), "13");
    EXPECT_EQ(one(*App.db, "select benennung1 from trv_version where id = 3"), "390");
}

TEST_F(SingleUserLogin, LoginWindowHandsOverUserAndPassword) {
    // These settings are made before Window3::get(), as the window is expected to come up with
    // them already in its fields. With showusername 1 the stored user is filled in; with 2, as in
    // the next test, the field is empty.
    App.pref_databasename = QStringLiteral("tarvelo30.rsd");
    App.pref_databaseuser = QStringLiteral("stored");
    App.showusername = 1;
    Window3* w = Window3::get();
    EXPECT_EQ(w->StaticText3->text(), "tarvelo30.rsd (Einzelplatz)");
    EXPECT_EQ(w->EditField1->text(), "stored");
    EXPECT_EQ(w->EditField2->echoMode(), QLineEdit::Password);
    // The default button is PushButton2, the one that cancels; PushButton1 starts the login.
    EXPECT_TRUE(w->PushButton2->isDefault());
    EXPECT_FALSE(w->PushButton1->isDefault());
    EXPECT_EQ(w->size(), QSize(360, 155));
    // Three blanks show that the name is neither trimmed nor replaced by "admin", as an empty one
    // is, and that the single-user file opens with it all the same.
    w->EditField1->setText(QStringLiteral("   "));
    w->EditField2->setText(QStringLiteral("geheim"));
    w->PushButton1->click();
    EXPECT_EQ(App.pref_databaseuser, "   "); // as typed
    EXPECT_EQ(App.pref_databasepasswd, "geheim");
    EXPECT_EQ(App.connected, 0);
}

TEST_F(SingleUserLogin, LoginWindowCancelRunsNoLogin) {
    App.showusername = 2;
    App.pref_databaseuser = QStringLiteral("stored");
    Window3* w = Window3::get();
    EXPECT_EQ(w->EditField1->text(), "");
    w->PushButton2->click();
    EXPECT_EQ(App.connected, -1);
    // The user field was empty when the window was cancelled; the stored name must not be
    // overwritten with that.
    EXPECT_EQ(App.pref_databaseuser, "stored");
}

} // namespace
