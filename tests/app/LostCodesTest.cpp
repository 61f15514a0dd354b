// Which back-end errors mean the session with the database is gone. A code
// left out of the list shows each later failure as a box of its own, in the
// server's words; an ordinary refusal told lost hides the real cause.
#include "core/LostConnection.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kFile = static_cast<int>(trvdb::BackendKind::SqliteFile);
constexpr int kOdbc = static_cast<int>(trvdb::BackendKind::Odbc);
constexpr int kServer = static_cast<int>(trvdb::BackendKind::Mysql);

struct LostCase {
    const char* name;
    int kind;
    int code;
    const char* message;
    bool lost;
};

// The driver's message starts with the state, as the ODBC connection keeps it.
const LostCase kCases[] = {
    // The server client's codes of a session that ended.
    {"server shutting down", kServer, 1053, "Server shutdown in progress", true},
    {"session killed", kServer, 1927, "Connection was killed", true},
    {"server gone away", kServer, 2006, "MySQL server has gone away", true},
    {"lost during a query", kServer, 2013, "Lost connection to server during query", true},
    {"lost reading or writing", kServer, 2055, "Lost connection to server at 'reading initial packet'", true},
    {"ended for being idle", kServer, 4031, "The client was disconnected by the server because of inactivity",
     true},
    // The same codes as the ODBC driver's own numbers.
    {"odbc: server shutting down", kOdbc, 1053, "HY000: [ma-3.1][10.11]Server shutdown in progress", true},
    {"odbc: session killed", kOdbc, 1927, "70100: [ma-3.1][10.11]Connection was killed", true},
    {"odbc: server gone away", kOdbc, 2006, "HY000: [ma-3.1]MySQL server has gone away", true},
    {"odbc: lost during a query", kOdbc, 2013, "HY000: [ma-3.1]Lost connection to server during query", true},
    {"odbc: lost reading or writing", kOdbc, 2055, "HY000: [ma-3.1]Lost connection to server", true},
    {"odbc: ended for being idle", kOdbc, 4031, "HY000: [ma-3.1]The client was disconnected", true},
    // The ODBC states of a link that is gone, with no number of the server's.
    {"odbc: communication link failure", kOdbc, 0, "08S01: [ma-3.1]Communication link failure", true},
    {"odbc: connection not open", kOdbc, -1, "08003: [unixODBC]Connection not open", true},
    {"odbc: failure during transaction", kOdbc, 0,
     "HY000: [ma-3.1]General error\n08007: [ma-3.1]Connection failure during transaction", true},

    // A refusal of the statement itself: the session goes on.
    {"duplicate key", kServer, 1062, "Duplicate entry '7' for key 'PRIMARY'", false},
    {"syntax error", kServer, 1064, "You have an error in your SQL syntax", false},
    {"deadlock", kServer, 1213, "Deadlock found when trying to get lock", false},
    {"no such table", kServer, 1146, "Table 'x.nowhere' doesn't exist", false},
    {"odbc: duplicate key", kOdbc, 1062, "23000: [ma-3.1]Duplicate entry '7' for key 'PRIMARY'", false},
    {"odbc: syntax error", kOdbc, 1064, "42000: [ma-3.1]You have an error in your SQL syntax", false},
    {"odbc: lock wait", kOdbc, 1205, "HY000: [ma-3.1]Lock wait timeout exceeded", false},
    // The file has no session: its numbers are its library's own.
    {"file: a server's number", kFile, 2013, "disk I/O error", false},
    {"file: busy", kFile, 5, "database is locked", false},
};

class LostCodes : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostCodes, AreToldLostExactlyWhenTheSessionIsGone) {
    const LostCase& c = GetParam();
    const trvdb::DbError error{c.code, QString::fromUtf8(c.message), QStringLiteral("select 1")};
    EXPECT_EQ(lostconn::isLost(c.kind, error), c.lost) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Codes, LostCodes, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

} // namespace
