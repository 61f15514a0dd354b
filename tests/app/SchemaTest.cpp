/*
 * Checks the tables and starting rows a database gets from CreateTables, from RepairDatabase, from
 * the empty file the build writes and from schema::createEmptyDatabase. Small helpers turn what a
 * connection holds into lists and strings, so that one set of expected rows serves the shipped
 * file and the servers alike. Where a result must be permanent, the test looks at it through a
 * second connection, which sees only what was committed. The tests on a file work through the
 * global App, so their fixture resets it before and after.
 */
#include "core/Schema.h"
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "db/NilObject.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Lower case and sorted, so that comparisons depend neither on the back-end's spelling nor on its
// order.
QStringList tableNames(trvdb::Connection& c) {
    QStringList names;
    for (auto cur = c.tableList(); !cur.eof(); cur.moveNext())
        names << cur.text(1).toLower();
    names.sort();
    return names;
}

// Column names of a table, in order.
QStringList columnsOf(trvdb::Connection& c, const QString& table) {
    QStringList cols;
    // The order by matters, as callers compare whole lists and ask for the first and last column.
    // An unknown table gives an empty list, not an error.
    if (c.kind() == trvdb::BackendKind::SqliteFile) {
        for (auto cur =
                 c.query(QStringLiteral("select name from pragma_table_info(?) order by cid"), {table});
             !cur.eof(); cur.moveNext())
            cols << cur.text(1);
    } else {
        // Limited to the current database: a table of the same name in another one on that server
        // would otherwise add its columns.
        for (auto cur = c.query(
                 QStringLiteral("select column_name from information_schema.columns where "
                                "table_schema = database() and table_name = ? order by ordinal_position"),
                 {table});
             !cur.eof(); cur.moveNext())
            cols << cur.text(1);
    }
    return cols;
}

// Fields are joined with '|' and rows with a newline, without one at the end, so two rows read
// "1|mm\n2|ym". No rows give an empty string.
QString rowsOf(trvdb::Connection& c, const QString& sql) {
    QStringList rows;
    auto cur = c.query(sql);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The test therefore goes on after a failed query, and the loop has to ask isNil again.
    EXPECT_FALSE(cur.isNil()) << sql.toStdString() << ": " << c.lastError().message.toStdString();
    for (; !cur.isNil() && !cur.eof(); cur.moveNext()) {
        QStringList fields;
        for (int i = 1; i <= cur.fieldCount(); ++i)
            fields << cur.text(i);
        rows << fields.join('|');
    }
    return rows.join('\n');
}

// What every new database holds, checked on the shipped file and on the servers.
void expectEmptyDatabaseContent(trvdb::Connection& c) {
    // Queries that give several rows need a complete order. In befund_extern two texts of import
    // type 2 share xlation 3, so benennung1 decides between them.
    const struct {
        const char* sql;
        const char* rows;
    } cases[] = {
        {"select id, benennung1 from trv_version order by id", "1|300\n2|Deutsch\n3|390\n5|0"},
        {"select status_id, benennung1, notes from status order by status_id",
         "1|Im Gebrauch|\n2|Gesperrt|\n3|Verschrottet|\n4|Ausgegeben|\n5|Extern|\n6|Ausgelagert|\n7|Mobil|\n"
         "8|Mobil Sync|"},
        {"select vorgangart_id, benennung1 from vorgangart order by vorgangart_id",
         "1|Ausgabe\n2|Löschung\n3|Reparatur\n4|Rücknahme\n5|Sperrung\n6|Kostenstellenwechsel\n7|"
         "Entsperrung\n"
         "8|Intervallprüfung\n9|Prüfung\n10|Erstellung\n11|Auslagerung\n12|Einlagerung\n13|"
         "Prüfzeitraumverlängerung"},
        {"select befund_id, benennung1, notes from befund order by befund_id",
         "1|Einsatzfähig|\n2|Bedingt einsatzfähig|\n3|Nicht einsatzfähig|"},
        {"select einheiten_id, benennung1 from einheiten order by einheiten_id",
         "0|\n1|mm\n2|ym\n3|Inch\n4|Grad\n5|Min\n6|Sek"},
        {"select kostenstelle_id, benennung1, benennung2, notes, status_id from kostenstelle",
         "1|PMA|Prüfmittelausgabe||1"},
        {"select user_id, status_id, name1, notes from user", "0|1||Do not delete"},
        {"select pruefer_id, status_id, name1, notes, intern from pruefer", "0|1||Do not delete|1"},
        // The labs' verdict texts, per import type (1 Decabase, 2 Prokal), under vendor 94.
        {"select benennung1, imptype_id, vendor_id, xlation from befund_extern order by imptype_id, xlation, "
         "benennung1",
         "i.O.|1|94|1\nbedingt i.O.|1|94|2\nn.i.O.|1|94|3\ni.O.|2|94|1\nbedingt i.O.|2|94|2\n"
         "außer Toleranz|2|94|3\nn.i.O.|2|94|3"},
        // No id of these tables was deleted yet.
        {"select lastid_id, tabelle, last_id from trv_lastid order by lastid_id",
         "1|artikel|0\n2|vorgang|0\n3|kosten|0\n4|user|0\n5|hersteller|0\n6|kostenstelle|0\n7|artikelart|0\n"
         "8|pruefer|0\n9|pruefpos|0\n10|merkmale|0\n11|pruefkatalog|0\n12|customfind|0"},
    };
    // Decoded from UTF-8, so umlauts are compared as characters, whatever bytes the back-end
    // stores them in.
    for (const auto& tc : cases)
        EXPECT_EQ(rowsOf(c, tc.sql), QString::fromUtf8(tc.rows)) << tc.sql;

    // No other rows anywhere.
    for (const schema::Table& t : schema::tables()) {
        const QString name = QLatin1String(t.name);
        // These are exactly the tables queried above. A table that gains starting rows needs an
        // entry in both places; left out here, it fails the count of 0 below.
        static const QStringList withRows = {"trv_version",   "status",       "vorgangart", "befund",
                                             "einheiten",     "kostenstelle", "user",       "pruefer",
                                             "befund_extern", "trv_lastid"};
        if (withRows.contains(name)) continue;
        // The name is joined into the statement because SQL cannot bind a table name as a value.
        EXPECT_EQ(c.query("select count(*) from " + name).integer(1), 0) << t.name;
    }
}

// Starts from a new database file without tables, connected as App.db. The responder records boxes
// instead of showing them; scope is declared after it because it holds its address and must be
// destroyed first.
class SchemaOnFile : public ::testing::Test {
  protected:
    void SetUp() override {
        App.reset();
        file = testenv::freshDir("schema") + "/tarvelo30.rsd";
        App.db = testenv::sqliteAt(file, true);
    }
    void TearDown() override { App.reset(); }
    QString file;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_F(SchemaOnFile, CreateTablesMakesTheThirtyTablesWithTheirCreatedColumns) {
    CreateTables();
    const QStringList names = tableNames(*App.db);
    EXPECT_EQ(names.size(), 30) << names.join(',').toStdString();
    EXPECT_FALSE(names.contains("vorgangundo"));
    EXPECT_EQ(columnsOf(*App.db, "metasearch"), QStringList({"artikel_id", "metadata_id", "metadata"}));
    EXPECT_EQ(columnsOf(*App.db, "vendrix_xlations"),
              QStringList({"pruefkatalog_id", "pruefkatalogtext", "ex_code", "in_code"}));
    const QStringList artikel = columnsOf(*App.db, "artikel");
    // Fewer than the 33 columns the server test expects of the full schema: CreateTables makes an
    // earlier level, and later steps add to it.
    EXPECT_EQ(artikel.size(), 26);
    EXPECT_EQ(artikel.first(), "artikel_id");
    EXPECT_EQ(artikel.last(), "used_limit");
    EXPECT_FALSE(artikel.contains("score")); // added by the level-350 step

    // Committed: a fresh connection sees them.
    App.db.reset();
    // The first connection is closed by now, so tables left uncommitted would be missing here.
    auto again = testenv::sqliteAt(file, false);
    EXPECT_EQ(tableNames(*again).size(), 30);
}

TEST_F(SchemaOnFile, CreateTablesTwiceChangesAndReportsNothing) {
    CreateTables();
    // The row tells the two cases apart: tables dropped and made anew would still number 30, but
    // the row would be gone.
    ASSERT_TRUE(trvdb::executeAlone(*App.db, "insert into artikel (artikel_id, ident_nr) values (1, 'A-1')"));
    CreateTables();
    EXPECT_EQ(tableNames(*App.db).size(), 30);
    EXPECT_EQ(App.db->query("select count(*) from artikel").integer(1), 1);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(SchemaOnFile, RowIdsAreKeysSoASecondDeskCannotReuseOne) {
    CreateTables();
    ASSERT_TRUE(trvdb::executeAlone(*App.db, "insert into vorgang (vorgang_id, artikel_id) values (5, 1)"));
    // Only the id repeats, the artikel_id differs, so it is the key on vorgang_id that refuses the
    // row.
    EXPECT_FALSE(trvdb::executeAlone(*App.db, "insert into vorgang (vorgang_id, artikel_id) values (5, 2)"));
    // Tables without a row id of their own take duplicates as before.
    ASSERT_TRUE(
        trvdb::executeAlone(*App.db, "insert into vorgangpos (vorgang_id, pruefpos_id) values (5, 1)"));
    EXPECT_TRUE(
        trvdb::executeAlone(*App.db, "insert into vorgangpos (vorgang_id, pruefpos_id) values (5, 1)"));
}

TEST_F(SchemaOnFile, RepairPutsBackEveryMissingCodeRowOnceAndCommits) {
    CreateTables();
    {
        trvdb::TransactionGuard g(*App.db);
        // Leaves gaps at the start, middle and end: 4 of 13 rows are here, so the repair has to
        // add 9 without doubling these. STATUS likewise gets 1 of its 8.
        for (int id : {1, 3, 5, 12})
            ASSERT_TRUE(g.execute("insert into vorgangart (vorgangart_id, benennung1) values (?, ?)",
                                  {id, schema::vorgangartName(id)}));
        ASSERT_TRUE(g.execute("insert into status (status_id, benennung1) values (4, 'Ausgegeben')"));
        ASSERT_TRUE(g.commit());
    }

    RepairDatabase();

    // One box for a table, not one for a row, and VORGANGART comes before STATUS.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text,
              QString::fromUtf8("Repariere Datenbankdatei: Füge wichtige Daten in Tabelle VORGANGART ein"));
    EXPECT_EQ(responder.shown[1].text,
              QString::fromUtf8("Repariere Datenbankdatei: Füge wichtige Daten in Tabelle STATUS ein"));

    // Permanent without any further commit: reopen the file.
    App.db.reset();
    auto c = testenv::sqliteAt(file, false);
    // As many distinct ids as rows means no duplicates; 13 distinct ids from 1 to 13 also means no
    // gaps.
    EXPECT_EQ(rowsOf(*c,
                     "select count(*), count(distinct vorgangart_id), min(vorgangart_id), max(vorgangart_id) "
                     "from vorgangart"),
              "13|13|1|13");
    EXPECT_EQ(rowsOf(*c, "select count(*), count(distinct status_id) from status"), "8|8");
    // Neither id was put in above, so both names must come from the repair.
    EXPECT_EQ(rowsOf(*c, "select benennung1 from vorgangart where vorgangart_id in (2, 13) order by 1"),
              QString::fromUtf8("Löschung\nPrüfzeitraumverlängerung"));
    EXPECT_EQ(rowsOf(*c, "select benennung1 from status where status_id = 8"), "Mobil Sync");
}

TEST_F(SchemaOnFile, RepairWithoutConnectionShowsFirstBoxThenRaisesMissingObject) {
    App.db.reset();
    EXPECT_THROW(RepairDatabase(), trvdb::NilObjectException);
    // The first box comes before the connection is used, so it is already recorded when the
    // exception ends the repair.
    EXPECT_EQ(responder.shown.size(), 1u);
}

TEST(EmptyDatabaseFile, HoldsEveryTableColumnAndStartingRow) {
    ASSERT_TRUE(QFile::exists(TARVELO_EMPTY_DB)) << "the build writes " TARVELO_EMPTY_DB;
    const QString copy = testenv::freshDir("shipped") + "/tarvelo30.rsd";
    // Works on a copy, so the file the build wrote stays as it was.
    ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, copy));
    auto c = testenv::sqliteAt(copy, false);

    QStringList expected;
    for (const schema::Table& t : schema::tables())
        expected << QLatin1String(t.name);
    expected.sort();
    EXPECT_EQ(tableNames(*c), expected);
    // Named one by one because the expected list itself comes from schema::tables(): a table lost
    // there would be missing on both sides and the comparison would still hold.
    for (const char* t :
         {"merkmale", "artikelartmm", "artikelmerkmale", "vorgangundo", "befund_extern", "temp_kslist",
          "trv_prefs", "vendrix", "vendrixdaten", "vendrixdatenpos", "vendrixvorgang", "vendrix_stammdaten"})
        EXPECT_TRUE(expected.contains(t)) << t;
    for (const schema::Table& t : schema::tables()) {
        QStringList cols;
        for (const auto& col : t.columns)
            cols << QLatin1String(col.name);
        // Compares the order of the columns too, not just their names.
        EXPECT_EQ(columnsOf(*c, t.name), cols) << t.name;
    }
    expectEmptyDatabaseContent(*c);
    // Texts in the file are UTF-8.
    EXPECT_EQ(rowsOf(*c, "select hex(benennung2) from kostenstelle"), "5072C3BC666D697474656C61757367616265");
}

class SchemaOnServer : public ::testing::TestWithParam<trvdb::BackendKind> {};

TEST_P(SchemaOnServer, SameSchemaAndRowsInWindows1252) {
    // Declared before the connections, so it is destroyed after them.
    testenv::Backend backend(GetParam(), QStringLiteral("schema"));
    auto c = backend.connect();
    QString error;
    ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
    // A second connection, so the checks below see only what createEmptyDatabase committed.
    auto fresh = backend.connect();
    EXPECT_EQ(tableNames(*fresh).size(), static_cast<qsizetype>(schema::tables().size()));
    EXPECT_EQ(columnsOf(*fresh, "artikel").size(), 33);
    expectEmptyDatabaseContent(*fresh);
    // The ü is the single byte FC here, where the file holds C3BC.
    EXPECT_EQ(rowsOf(*fresh, "select hex(benennung2) from kostenstelle"),
              "5072FC666D697474656C61757367616265");
    // User 0 is one of the starting rows, so the key on user_id has to refuse another.
    EXPECT_FALSE(trvdb::executeAlone(*fresh, "insert into user (user_id, name1) values (0, 'again')"));
}

// Servers only; the same rows are checked for SQLite on the shipped file.
INSTANTIATE_TEST_SUITE_P(Servers, SchemaOnServer,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

TEST(EmptyDatabase, RejectedStatementCommitsNothing) {
    const QString file = testenv::freshDir("half") + "/half.rsd";
    auto c = testenv::sqliteAt(file, true);
    ASSERT_TRUE(trvdb::executeAlone(*c, "create table status (x integer)")); // clashes with the schema
    QString error;
    EXPECT_FALSE(schema::createEmptyDatabase(*c, schema::Dialect::Sqlite, &error));
    EXPECT_TRUE(error.contains("status")) << error.toStdString();
    // Only the table made by the test is left: whatever was created before the clash has been
    // rolled back.
    EXPECT_EQ(tableNames(*c), QStringList({"status"}));
}

} // namespace
