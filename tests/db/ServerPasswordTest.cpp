// Passwords with letters beyond ASCII, set by the server's administrator with
// the server's own command-line client: from a UTF-8 terminal (as clients do
// today) and from a Latin-1 one (as earlier versions of this program sent it).
// Both log in, on MariaDB and through ODBC; a wrong password is refused.
#include "db/MysqlConnection.h"
#include "db/OdbcConnection.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringEncoder>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A server account made by the administrator with the mariadb client, the
// statement typed in the client's character set; dropped at the end.
class ClientAccount {
  public:
    ClientAccount(const QString& password, const char* clientCharset)
        : name_(QStringLiteral("trvpw_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(8))) {
        QString sql;
        for (const char* host : {"127.0.0.1", "localhost"})
            sql += QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3';")
                       .arg(name_, QLatin1String(host), password);
        const QByteArray bytes = QByteArrayView(clientCharset) == "latin1"
                                     ? QStringEncoder(QStringEncoder::Latin1).encode(sql)
                                     : sql.toUtf8();
        ok_ = client(clientCharset, bytes);
    }
    ~ClientAccount() {
        client("utf8mb4",
               QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1', '%1'@'localhost';").arg(name_).toUtf8());
    }
    bool made() const { return ok_; }
    QString name() const { return name_; }
    const QString& error() const { return error_; }

  private:
    bool client(const char* charset, const QByteArray& statements) {
        const auto s = testenv::server();
        QProcess p;
        p.start(QStringLiteral("mariadb"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
                 s.host, QStringLiteral("-P"), QString::number(s.port), QStringLiteral("-u"), s.user,
                 QStringLiteral("-p") + s.password,
                 QStringLiteral("--default-character-set=") + QLatin1String(charset)});
        if (!p.waitForStarted(30000)) {
            error_ = p.errorString();
            return false;
        }
        p.write(statements);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            error_ = QStringLiteral("the client did not end");
            return false;
        }
        error_ = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString name_;
    QString error_;
    bool ok_ = false;
};

enum class Road { Mysql, Odbc };

// Logs in as the account with the password; empty when it logged in,
// otherwise the refusal's text. `refused` tells whether the server said the
// user name or password is wrong (MySQL's code, ODBC's state).
QString logIn(Road road, const QString& user, const QString& password, bool* refused) {
    const auto s = testenv::server();
    *refused = false;
    if (road == Road::Mysql) {
        trvdb::MysqlConnection c;
        c.setHost(s.host);
        c.setPort(s.port);
        c.setUserName(user);
        c.setPassword(password);
        if (c.connect()) return {};
        *refused = c.lastError().code == 1045;
        return c.lastError().message.isEmpty() ? QStringLiteral("(no message)") : c.lastError().message;
    }
    trvdb::DbError error;
    const auto c = trvdb::OdbcConnection::open(
        trvdb::OdbcConnection::connectionString(s.odbcDsn, user, password), &error);
    if (c) return {};
    *refused = error.message.startsWith(QLatin1String("28000:"));
    return error.message.isEmpty() ? QStringLiteral("(no message)") : error.message;
}

class ServerPassword : public ::testing::TestWithParam<Road> {};

TEST_P(ServerPassword, APasswordSetFromEitherClientLogsInAndAWrongOneIsRefused) {
    const struct {
        const char* state;
        const char* clientCharset;
        QString set, typed;
        bool logsIn;
    } cases[] = {
        {"set from a UTF-8 client", "utf8mb4", u("Kennwört"), u("Kennwört"), true},
        {"set from a Latin-1 client", "latin1", u("Kennwört"), u("Kennwört"), true},
        {"the euro sign, set from a UTF-8 client", "utf8mb4", u("Preis€Straße"), u("Preis€Straße"), true},
        {"a plain one", "utf8mb4", u("Kennwort"), u("Kennwort"), true},
        {"braced in the connection string", "utf8mb4", u("Grün;{Blau}=x"), u("Grün;{Blau}=x"), true},
        {"wrong, set from a UTF-8 client", "utf8mb4", u("Kennwört"), u("Kennwort"), false},
        {"wrong with a letter beyond ASCII", "utf8mb4", u("Kennwört"), u("Kennwörter"), false},
        {"wrong, set from a Latin-1 client", "latin1", u("Kennwört"), u("Kennwärt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const ClientAccount account(c.set, c.clientCharset);
        ASSERT_TRUE(account.made()) << account.error().toStdString();
        bool refused = false;
        const QString failure = logIn(GetParam(), account.name(), c.typed, &refused);
        if (c.logsIn) {
            EXPECT_EQ(failure, QString()) << failure.toStdString();
        } else {
            EXPECT_NE(failure, QString());
            EXPECT_TRUE(refused) << failure.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerPassword, ::testing::Values(Road::Mysql, Road::Odbc),
                         [](const auto& info) { return info.param == Road::Mysql ? "Mysql" : "Odbc"; });

} // namespace
