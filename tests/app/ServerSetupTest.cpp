// Setting up a server database with the schema command, and the character
// set check of an ODBC data source.
#include "../controls/Screenshots.h"
#include "app/Application.h"
#include "controls/MeldungBoxes.h"
#include "controls/TestResponder.h"
#include "core/Schema.h"
#include "masterdata/WindowPref.h"
#include "startup/CharsetCheck.h"
#include "startup/Connect.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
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
    QString output;
};

// Runs the schema command against a back-end's database; the password comes
// from the environment, or from standard input when stdinPassword is set.
CommandRun runSchemaCommand(const testenv::Backend& b, const QString& dsn, const QString& stdinPassword = {},
                            const QString& host = {}) {
    const auto s = testenv::server();
    QStringList args;
    if (b.kind() == BackendKind::Mysql)
        args << "--mysql"
             << "--host" << (host.isEmpty() ? s.host : host) << "--port" << QString::number(s.port)
             << "--database" << b.name();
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
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()),
            QString::fromLocal8Bit(p.readAllStandardOutput())};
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
    // It says what it made, naming the database.
    EXPECT_TRUE(run.output.startsWith("created ")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(GetParam() == BackendKind::Mysql ? backend->name() : dsn))
        << run.output.toStdString();
    EXPECT_EQ(openAsTheProgram(*backend, dsn), 0);
    EXPECT_TRUE(responder.shown.empty()) << responder.shown.front().text.toStdString();
    auto c = backend->connect();
    const trvdb::Cursor cur = c->query("select benennung1 from vorgangart where vorgangart_id = 2");
    ASSERT_FALSE(cur.isNil());
    EXPECT_EQ(cur.text(1), QString::fromUtf8("Löschung"));
}

TEST_P(SchemaCommand, DatabaseWithTablesIsLeftAlone) {
    auto c = backend->connect();
    ASSERT_TRUE(trvdb::executeAlone(*c, "create table artikel (artikel_id int)"));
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

// "localhost" with a port is that port's server, not the one behind the
// client library's default socket (the test server has no such socket).
TEST(SchemaCommandMysql, LocalhostWithAPortGoesToThatPort) {
    testenv::Backend backend(BackendKind::Mysql, QStringLiteral("mkdbport"));
    const CommandRun run = runSchemaCommand(backend, QString(), QString(), QStringLiteral("localhost"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("localhost:%1").arg(testenv::server().port)))
        << run.output.toStdString();
    auto c = backend.connect();
    EXPECT_FALSE(c->query("select count(*) from trv_version").isNil());
}

TEST(SchemaCommandFile, WritesTheFileAndSaysSo) {
    const QString file = testenv::freshDir("mkdbfile") + "/new.rsd";
    QProcess p;
    p.start(TARVELO_MKDB, {file});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
              "wrote the empty database file " + file);
}

INSTANTIATE_TEST_SUITE_P(Servers, SchemaCommand, ::testing::Values(BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

// A data source like the test one, without its character-set line.
QString dsnWithoutCharset(const QString& database) {
    const QString dsn = dsnFor(database);
    QFile f(qEnvironmentVariable("ODBCINI"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Only in its own section: the file keeps the other tests' sources as they were.
    QStringList kept;
    bool own = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.trimmed().startsWith('[')) own = line.trimmed() == '[' + dsn + ']';
        if (!own || !line.trimmed().startsWith("CHARSET", Qt::CaseInsensitive)) kept << line;
    }
    f.close();
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kept.join('\n').toUtf8());
    return dsn;
}

// Records boxes; for a stop box, also whether its label shows the whole text.
class FitRecorder : public controls::RecordingResponder {
  public:
    bool stopTextFits = false;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Stop) {
            const QLabel* label = controls::MeldungStop::get(QString(), QString())->StaticText1;
            stopTextFits = label->heightForWidth(label->width()) <= label->height();
            ctltest::saveShot(label->window()->grab(),
                              QStringLiteral("odbc-umlaut-refused-%1.png").arg(App.sprachversion));
        }
        return RecordingResponder::respond(r);
    }
};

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
        SCOPED_TRACE(c.latin1);
        const QString dsn = c.latin1 ? dsnFor(backend.name()) : dsnWithoutCharset(backend.name());
        controls::RecordingResponder responder;
        controls::ScopedResponder scope(&responder);
        EXPECT_EQ(openAsTheProgram(backend, dsn), 0);
        ASSERT_EQ(responder.shown.size(), c.notes);
        EXPECT_EQ(umlautRoundTripHolds(*App.db1), c.latin1);
        if (c.notes) {
            App.sprachversion = 1;
            warnWhenUmlautsChange(*App.db1);
            ASSERT_EQ(responder.shown.size(), 2u);
            const struct {
                const char* title;
                const char* firstWords;
            } languages[] = {
                {"Verbindung - ODBC", "Die ODBC-Datenquelle gibt Umlaute verändert zurück: "},
                {"Connect - ODBC.. ", "The ODBC data source returns accented letters changed: "}};
            for (int i = 0; i < 2; ++i) {
                // A box that wraps whatever the length: nothing of it is cut off.
                const controls::DialogRequest& box = responder.shown[static_cast<size_t>(i)];
                EXPECT_EQ(box.kind, controls::DialogKind::Question);
                EXPECT_TRUE(box.caution);
                EXPECT_EQ(box.buttons, QStringList{"OK"});
                EXPECT_EQ(box.title, languages[i].title);
                EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(languages[i].firstWords)))
                    << box.text.toStdString();
                EXPECT_TRUE(box.explanation.endsWith("CHARSET = latin1).")) << box.explanation.toStdString();
            }
            if (qEnvironmentVariableIsSet("TARVELO_SHOTS")) {
                // The real box, for a person to look at.
                controls::ScopedResponder none(nullptr);
                QObject thisShot;
                QTimer::singleShot(300, &thisShot, [] {
                    if (QWidget* box = QApplication::activeModalWidget()) {
                        ctltest::saveShot(box->grab(), QStringLiteral("odbc-charset-warning.png"));
                        box->close();
                    }
                });
                warnWhenUmlautsChange(*App.db1);
            }
        }
        CloseDB();
        App.reset();
    }
}

// A name with an umlaut typed into the manufacturers' tab and added: the
// driver refuses it, and the user reads the cause in the program's words.
TEST(OdbcCharset, ASaveRefusedForAnUmlautSaysWhy) {
    testenv::Backend backend(BackendKind::Odbc, QStringLiteral("charsave"));
    {
        auto c = backend.connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
    }
    const QString dsn = dsnWithoutCharset(backend.name());
    const struct {
        int language;
        const char* text;
    } cases[] = {{0, "Die ODBC-Datenquelle kann Umlaute nicht übertragen; der Text wurde nicht verarbeitet. "
                     "Bitte stellen Sie ihren Zeichensatz auf Latin-1 (CHARSET = latin1)."},
                 {1, "The ODBC data source cannot carry accented letters; the text was not processed. Please "
                     "set its character set to Latin-1 (CHARSET = latin1)."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        FitRecorder responder;
        controls::ScopedResponder scope(&responder);
        ASSERT_EQ(openAsTheProgram(backend, dsn), 0);
        App.sprachversion = c.language;
        responder.shown.clear();
        WindowPref* w = WindowPref::get();
        // Typed key by key; the test library spells only ASCII keys itself.
        for (const QChar ch : QString::fromUtf8("Müller"))
            QTest::sendKeyEvent(QTest::Click, w->EditField1Hersteller, Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        ASSERT_EQ(w->EditField1Hersteller->text(), QString::fromUtf8("Müller"));
        w->PushAddHersteller->click();
        // The cause first; the window's own report of the failed step may follow.
        ASSERT_FALSE(responder.shown.empty());
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_TRUE(responder.stopTextFits);
        auto check = backend.connect();
        EXPECT_EQ(check->query("select count(*) from hersteller where benennung1 like 'M%ller'").integer(1),
                  0);
        delete w;
        CloseDB();
        App.reset();
    }
}

} // namespace
