// Setting up a server database with the schema command, and the character
// set check of an ODBC data source.
#include "app/Application.h"
#include "app/Schema.h"
#include "controls/TestResponder.h"
#include "startup/CharsetCheck.h"
#include "startup/Connect.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using trvdb::BackendKind;

namespace {

// A data source for the database. odbcDsnFor copies the test source from the
// file ODBCINI names, so each call starts again from the test script's file.
QString dsnFor(const QString& database) {
    static const QByteArray original = qgetenv("ODBCINI");
    qputenv("ODBCINI", original);
    return testenv::odbcDsnFor(database);
}

struct CommandRun {
    int exitCode = -1;
    QString errors;
};

// Runs the schema command against a back-end's database; the password comes
// from the environment, or from standard input when stdinPassword is set.
CommandRun runSchemaCommand(const testenv::Backend& b, const QString& dsn, const QString& stdinPassword = {}) {
    const auto s = testenv::server();
    QStringList args;
    if (b.kind() == BackendKind::Mysql)
        args << "--mysql" << "--host" << s.host << "--port" << QString::number(s.port) << "--database" << b.name();
    else
        args << "--odbc" << dsn;
    args << "--user" << s.user;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (stdinPassword.isEmpty())
        env.insert("TARVELO_DB_PASSWORD", s.password);
    else
        env.remove("TARVELO_DB_PASSWORD");
    p.setProcessEnvironment(env);
    p.start(TARVELO_MKDB, args);
    if (!stdinPassword.isEmpty()) p.write(stdinPassword.toUtf8() + '\n');
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Opens the database the way the program does, with the settings of the first start.
int openAsTheProgram(const testenv::Backend& b, const QString& dsn) {
    const auto s = testenv::server();
    App.reset();
    App.applyStartValues();
    App.netdb = b.kind() == BackendKind::Mysql ? 2 : 1;
    App.pref_databasename = b.kind() == BackendKind::Mysql ? b.name() : dsn;
    App.pref_databaseuser = s.user;
    App.pref_databasepasswd = s.password;
    App.pref_hostip = s.host;
    App.pref_portnumber = QString::number(s.port);
    return DoOpenExistingDBTW();
}

class SchemaCommand : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        backend = std::make_unique<testenv::Backend>(GetParam(), QStringLiteral("mkdb"));
        if (GetParam() == BackendKind::Odbc) dsn = dsnFor(backend->name());
    }
    void TearDown() override {
        CloseDB();
        App.reset();
    }
    std::unique_ptr<testenv::Backend> backend;
    QString dsn;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_P(SchemaCommand, EmptyServerDatabaseBecomesOneTheProgramOpens) {
    // Before: the program refuses the empty database.
    EXPECT_NE(openAsTheProgram(*backend, dsn), 0);
    CloseDB();
    responder.shown.clear();

    const CommandRun run = runSchemaCommand(*backend, dsn);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(openAsTheProgram(*backend, dsn), 0);
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
    auto c = backend->connect();
    const trvdb::Cursor cur = c->query("select benennung1 from vorgangart where vorgangart_id = 2");
    ASSERT_FALSE(cur.isNil());
    EXPECT_EQ(cur.text(1), QString::fromUtf8("Löschung"));
}

TEST_P(SchemaCommand, DatabaseWithTablesIsLeftAlone) {
    auto c = backend->connect();
    ASSERT_TRUE(c->execute("create table artikel (artikel_id int)"));
    c->commit();
    const CommandRun run = runSchemaCommand(*backend, dsn);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("already holds tables")) << run.errors.toStdString();
    const trvdb::Cursor cur = c->query("select count(*) from trv_version");
    EXPECT_TRUE(cur.isNil()); // nothing was added
}

TEST_P(SchemaCommand, PasswordIsAskedForWhenTheEnvironmentHasNone) {
    const CommandRun wrong = runSchemaCommand(*backend, dsn, "not-the-password");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.errors.contains("cannot connect")) << wrong.errors.toStdString();
    const CommandRun right = runSchemaCommand(*backend, dsn, testenv::server().password);
    EXPECT_EQ(right.exitCode, 0) << right.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, SchemaCommand, ::testing::Values(BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

// A data source like the test one, without its character-set line.
QString dsnWithoutCharset(const QString& database) {
    const QString dsn = dsnFor(database);
    QFile f(qEnvironmentVariable("ODBCINI"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList kept;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (!line.trimmed().startsWith("CHARSET", Qt::CaseInsensitive)) kept << line;
    f.close();
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kept.join('\n').toUtf8());
    return dsn;
}

TEST(OdbcCharset, ADataSourceWithoutLatin1IsReportedAndStillOpens) {
    testenv::Backend backend(BackendKind::Odbc, QStringLiteral("charset"));
    {
        auto c = backend.connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
    }
    const struct {
        bool latin1;
        size_t notes;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases) {
        const QString dsn = c.latin1 ? dsnFor(backend.name()) : dsnWithoutCharset(backend.name());
        controls::RecordingResponder responder;
        controls::ScopedResponder scope(&responder);
        EXPECT_EQ(openAsTheProgram(backend, dsn), 0) << c.latin1;
        ASSERT_EQ(responder.shown.size(), c.notes) << c.latin1;
        if (c.notes) {
            EXPECT_EQ(responder.shown[0].title, "Verbindung - ODBC");
            EXPECT_TRUE(responder.shown[0].text.contains("CHARSET = latin1"));
        }
        EXPECT_EQ(umlautRoundTripHolds(*App.db1), c.latin1);
        CloseDB();
        App.reset();
    }
}

} // namespace
