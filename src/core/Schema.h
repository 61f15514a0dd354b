#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

enum class ColType { Integer, Varchar, Float };
// Where a column comes from: the table-creation statements, the upgrade to
// level 350, or present in every current database (and the transfer tables).
enum class Origin { Created, Level350, Current };

struct Column {
    const char* name;
    ColType type;
    Origin origin = Origin::Created;
    // external_unit started as text and became an integer at level 350.
    ColType createdType = type;
};

struct Table {
    const char* name;
    const char* key; // row-id column, nullptr when the table has none
    bool created;    // one of the tables that CreateTables makes
    std::vector<Column> columns;
};

enum class Dialect { Sqlite, MariaDB };

// What a text column holds: 65,535 bytes on the server, one byte a character
// in Windows-1252. The file keeps the same limit, so that its data still fits
// when it moves to a server.
inline constexpr int TextColumnChars = 65535;

// Every table of a current (level 390) database; the CreateTables ones
// first, in their order.
const std::vector<Table>& tables();
const Table* findTable(const QString& name);

// "create table name (col type, ...)"; createdOnly keeps the columns and
// types of the table-creation statements.
QString createStatement(const Table& t, Dialect d, bool createdOnly);

// Beside artikel's row-id key: no ident is stored twice, even when two desks
// save the same one at the same moment.
// Idents follow the server's collation on every back-end: letter case and
// trailing blanks do not count ("P-ABC" is "p-abc ", leading blanks do
// count). On the file SQLite folds the case of A-Z only.
inline constexpr const char* IdentIndexName = "artikel_ident_nr";
QString identIndexStatement(Dialect d);
// The condition "ident_nr is the bound ident" under that rule, for a back-end kind.
QString identEquals(int kind);
// The same rule between two texts, for a back-end kind: whether the unique
// key (and identEquals) takes them as one ident. Every compare of an ident a
// window showed or a lab file names with the stored one goes through here.
bool sameIdent(int kind, const QString& a, const QString& b);
// The key under that rule: two idents are one exactly when their keys are
// equal (for maps of idents; never shown, never stored).
QString identKey(int kind, const QString& ident);

// One row of the empty database: table, columns and values.
struct Row {
    const char* table;
    std::vector<const char*> columns;
    trvdb::Params values;
};
// The rows a new database starts with: version rows, code rows, the issue
// point "PMA" and the guard rows.
std::vector<Row> emptyDatabaseRows(const QString& language = QStringLiteral("Deutsch"));
// The verdict translations a new database brings along (befund_extern): the
// texts the labs' files write, per import type (1 Decabase, 2 Prokal), under
// the vendor 94 that the transfer looks them up by.
std::vector<Row> verdictTranslationRows();
// One row of trv_lastid for each table whose deleted ids are kept.
std::vector<Row> idMarkRows();
// "insert into table (columns) values (?, ...)" for a row.
QString insertStatement(const Row& r);

// Creates every table with every column and the rows above (the verdict
// translations included), then commits.
// False with a message when a statement is rejected (nothing is committed).
bool createEmptyDatabase(trvdb::Connection& c, Dialect d, QString* error,
                         const QString& language = QStringLiteral("Deutsch"));

// The names of the transaction kinds and gauge states.
QString vorgangartName(int id);
QString statusName(int id);

} // namespace schema

// Creates the tables of a new, empty single-user database on core().db.
void CreateTables();

// Puts back the missing rows of vorgangart and status on core().db.
void RepairDatabase();
