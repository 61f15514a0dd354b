// Writes the empty database file that comes with the program, or creates the
// tables and starting rows of a new database on a MariaDB/MySQL server or an
// ODBC data source.
#include "core/Schema.h"
#include "db/MysqlConnection.h"
#include "db/OdbcConnection.h"
#include "db/SqliteConnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Used both for the lookup and in the help text, so the two can't drift apart.
const char* const PasswordVariable = "TARVELO_DB_PASSWORD";

// The database is built under a temporary name beside the target, so a failure while creating it
// leaves an existing output file as it was. Returns the exit code of the program: 0 on success, 1
// on failure.
int writeFile(const QString& out) {
    const QString tmp = out + QStringLiteral(".tmp");
    // A leftover from an interrupted run would already hold tables, and creating them again would
    // fail.
    QFile::remove(tmp);
    QString error;
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(tmp);
        if (!c.connect(true)) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(tmp),
                         qPrintable(c.lastError().message));
            return 1;
        }
        if (!schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // The connection is closed and its scope left before the file is renamed.
        c.close();
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote the empty database file %s\n", qPrintable(out));
    return 0;
}

// The password never comes from the command line, where other users of the
// machine can read it: from the environment, else typed without echo.
QString password() {
    // A variable that is set but empty counts as an empty password; nothing is asked then.
    if (qEnvironmentVariableIsSet(PasswordVariable)) return qEnvironmentVariable(PasswordVariable);
    // Piped input has no terminal settings to change, so the line is simply read, without a
    // prompt.
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        // The prompt goes to stderr and keeps stdout for the result messages.
        std::fprintf(stderr, "Password: ");
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Only echo is switched off; line editing such as backspace still works. The saved
        // settings are put back after the read.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed either, so the line break is written here.
        std::fprintf(stderr, "\n");
    }
    return QString::fromLocal8Bit(line.c_str());
}

// Only an empty database is filled: tables that are there already would
// refuse their statements half way, and the server commits each one on its own.
int fillServerDatabase(trvdb::Connection& c, const QString& target) {
    const trvdb::Cursor existing = c.tableList();
    // Nil means the listing failed, whereas a cursor at its end means there are no tables. The two
    // must be told apart, or an unreadable database would pass for an empty one.
    if (existing.isNil()) {
        std::fprintf(stderr, "cannot read the tables of %s: %s\n", qPrintable(target),
                     qPrintable(c.lastError().message));
        return 1;
    }
    if (!existing.eof()) {
        std::fprintf(stderr, "%s already holds tables; give an empty database\n", qPrintable(target));
        return 1;
    }
    QString error;
    // ODBC sources are filled with the MariaDB dialect too, since both server paths end here.
    if (!schema::createEmptyDatabase(c, schema::Dialect::MariaDB, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    int tables = 0;
    // The tables are counted by a fresh listing; if that fails, only the printed number is
    // affected, not the exit code.
    for (trvdb::Cursor made = c.tableList(); !made.isNil() && !made.eof(); made.moveNext())
        ++tables;
    std::printf("created %d tables with their starting rows in %s\n", tables, qPrintable(target));
    return 0;
}

} // namespace

// Picks one of three targets: --mysql is looked at first, then --odbc, and without either the file
// is written. Wrong usage ends with 2, a failed operation with 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Writes the empty database file OUTPUT, or with --mysql or --odbc creates the tables of "
            "a new database on a server. The password is read from %1 or asked for.")
            .arg(QLatin1String(PasswordVariable)));
    parser.addHelpOption();
    const QCommandLineOption mysql(QStringLiteral("mysql"),
                                   QStringLiteral("A MariaDB/MySQL server database."));
    const QCommandLineOption odbc(QStringLiteral("odbc"), QStringLiteral("The ODBC data source DSN."),
                                  QStringLiteral("DSN"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host (localhost)."),
                                  QStringLiteral("HOST"), QStringLiteral("localhost"));
    // The default lets value() deliver 3306 when the option is absent, while isSet() stays false.
    // The code below relies on that difference to choose TCP.
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Server port (3306). When given, the server is reached over TCP, also on localhost."),
        QStringLiteral("PORT"), QStringLiteral("3306"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."),
                                  QStringLiteral("USER"));
    parser.addOptions({mysql, odbc, host, port, database, user});
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The database file to write."));
    // Ends the program itself on --help or an unknown option.
    parser.process(app);

    if (parser.isSet(mysql)) {
        // A server run writes no file, so an OUTPUT argument is refused as well.
        if (!parser.isSet(database) || !parser.isSet(user) || !parser.positionalArguments().isEmpty()) {
            std::fprintf(stderr, "--mysql needs --database and --user\n");
            return 2;
        }
        bool portOk = false;
        const int portNumber = parser.value(port).toInt(&portOk);
        // "33x6" fails the conversion, while "70000" converts but lies outside the range of ports.
        if (!portOk || portNumber <= 0 || portNumber > 65535) {
            std::fprintf(stderr, "bad port %s\n", qPrintable(parser.value(port)));
            return 2;
        }
        trvdb::MysqlConnection c;
        c.setHost(parser.value(host));
        c.setPort(portNumber);
        // A port given means that server, also on "localhost".
        c.setTcp(parser.isSet(port));
        c.setDatabaseName(parser.value(database));
        c.setUserName(parser.value(user));
        // Asked for only after the arguments have passed their checks, so a usage error never
        // prompts.
        c.setPassword(password());
        if (!c.connect()) {
            std::fprintf(stderr, "cannot connect: %s\n", qPrintable(c.lastError().message));
            return 1;
        }
        // The target text is for messages only: "lab on localhost:3307" with --port 3307, "lab on
        // localhost" without it.
        return fillServerDatabase(
            c, QStringLiteral("%1 on %2%3")
                   .arg(parser.value(database), parser.value(host),
                        parser.isSet(port) ? QLatin1Char(':') + parser.value(port) : QString()));
    }
    if (parser.isSet(odbc)) {
        if (!parser.isSet(user) || !parser.positionalArguments().isEmpty()) {
            std::fprintf(stderr, "--odbc needs --user\n");
            return 2;
        }
        trvdb::DbError error;
        // Only the data source name, user and password are passed on; --host, --port and
        // --database have no effect here.
        auto c = trvdb::OdbcConnection::open(
            trvdb::OdbcConnection::connectionString(parser.value(odbc), parser.value(user), password()),
            &error);
        if (!c) {
            std::fprintf(stderr, "cannot connect: %s\n", qPrintable(error.message));
            return 1;
        }
        return fillServerDatabase(*c, QStringLiteral("the data source %1").arg(parser.value(odbc)));
    }
    // Exactly one output path is accepted; with none or several the help goes to stderr.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    return writeFile(parser.positionalArguments().constFirst());
}
