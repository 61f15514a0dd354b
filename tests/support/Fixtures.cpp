/*
 * Fills a test database with a fixed set of rows that refer to each other by hard-coded ids. Each
 * public function opens one transaction guard, sends its rows through insert() table by table, and
 * ends with commit(), so its rows arrive as one unit. addMasterData comes first, because the
 * gauges and the history added by the other two point at its types, manufacturers, cost centres,
 * catalogues and gauges. Those two don't depend on each other. An id changed here has to be
 * changed in the later tables that use it as well.
 */
#include "support/Fixtures.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>

namespace fixtures {

namespace {

// Stands for "no value", which the rows keep apart from an empty text: user 5 has the status "",
// user 6 has none.
const QVariant Null;

// The literals hold UTF-8, where "ü" is two bytes; reading them as Latin-1 would give two wrong
// characters.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Runs one statement once per row, with the row's values bound to the question marks in order, so
// each row needs as many values as there are marks. A rejected row is reported as a non-fatal
// failure and the loop goes on, so one run names every bad row. The statement text is read as
// Latin-1: umlauts belong in the bound values, not in the SQL.
void insert(trvdb::TransactionGuard& c, const char* statement, std::initializer_list<trvdb::Params> rows) {
    for (const trvdb::Params& row : rows)
        if (!c.executeTolerated(QString::fromLatin1(statement), row))
            ADD_FAILURE() << "fixture row rejected: " << c.error().message.toStdString() << " [" << statement
                          << "]";
}

// Has to be the last step of each function: a guard that goes out of scope without it drops its
// rows.
void commit(trvdb::TransactionGuard& c) {
    if (!c.commit()) ADD_FAILURE() << "fixture commit failed: " << c.error().message.toStdString();
}

} // namespace

void addMasterData(trvdb::Connection& db) {
    trvdb::TransactionGuard c(db);
    insert(c, "insert into user (user_id, name1, status_id, notes, emailaddress, score) values (?,?,?,?,?,?)",
           {{1, u("Müller"), u("1"), u("Werk 1"), u("mueller@example.com"), 5},
            {2, u("Anders"), u("2"), Null, Null, Null},
            {3, u("Zöllner"), u("3"), Null, u("zoellner@example.com"), 7},
            {4, u("Baum"), u("20"), Null, Null, Null},
            {5, u("Clausen"), u(""), Null, Null, Null},
            {6, u("Dietz"), Null, Null, Null, Null},
            {7, u("Anders"), u("1"), Null, Null, 2}});
    insert(c, "insert into pruefer (pruefer_id, name1, status_id, notes, intern) values (?,?,?,?,?)",
           {{1, u("Prüfer Weiß"), u("1"), u("Labor"), u("1")},
            {2, u("Extern GmbH"), u("1"), Null, u("0")},
            {3, u("Alt"), u("2"), Null, u("1")},
            {4, u("Bähr"), u("1"), Null, u("1")}});
    // M3 has a lower id than M2, so sorting by id (M1, M3, M2) and by name give different orders.
    insert(c, "insert into hersteller (hersteller_id, benennung1, notes, status_id) values (?,?,?,?)",
           {{3, u("M1"), Null, u("1")},
            {5, u("M3"), Null, u("2")},
            {7, u("M2"), Null, u("1")},
            {9, u("Größ AG"), u("Lieferant"), u("1")}});
    insert(c,
           "insert into kostenstelle (kostenstelle_id, benennung1, benennung2, notes, status_id, score)"
           " values (?,?,?,?,?,?)",
           {{2, u("Dreherei"), u("Halle 2"), Null, 1, 4},
            {3, u("Lager Süd"), Null, Null, 3, Null},
            {4, u("Alt-Werk"), Null, u("geschlossen"), 2, 9},
            {6, u("Qualitätssicherung"), Null, Null, 1, 6}});
    insert(c,
           "insert into artikelart (artikelart_id, benennung1, benennung2, intervall, intern) values "
           "(?,?,?,?,?)",
           {{1, u("Messschieber"), u("Caliper"), 12, u("1")},
            {2, u("Bügelmessschraube"), Null, 24, u("1")},
            {4, u("Lehrring"), Null, 6, u("0")}});
    insert(c, "insert into einheiten (einheiten_id, benennung1) values (?,?)", {{8, u("µm")}});
    insert(
        c,
        "insert into pruefpos (pruefpos_id, benennung1, pruefposart, intern, evaluation) values (?,?,?,?,?)",
        {{1, u("Zylinder"), u("-"), u("1"), 0},
         {2, u("Bohrung"), u("-"), u("1"), 1},
         {3, u("Sichtprüfung"), u("X"), u("1"), 2},
         {4, u("Ebenheit"), u("-"), u("1"), Null},
         {6, u("Rundlauf"), u("-"), u("1"), 3},
         {7, u("Extern Schritt"), u("-"), u("0"), 0}});
    // "Bügel" exists twice, as own catalogue 2 and external catalogue 5, so the name alone doesn't
    // identify a catalogue.
    insert(c,
           "insert into pruefkatalog (pruefkatalog_id, benennung1, notes, intern, status_id, imptype_id)"
           " values (?,?,?,?,?,?)",
           {{1, u("Katalog Ä"), u("eigener"), u("1"), u("1"), Null},
            {2, u("Bügel"), Null, u("1"), u("1"), Null},
            {3, u("Decabase Kat"), u("extern"), u("0"), u("1"), 1},
            {4, u("Prokal Kat"), Null, u("0"), u("2"), 2},
            {5, u("Bügel"), u("Bügel extern"), u("0"), u("1"), 1}});
    // Step 99 has no row in pruefpos; an inner join on the step loses position 12. Compared as
    // text, position 10 would come before 2.
    insert(c,
           "insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos, mark, hinweistext, pmtypref)"
           " values (?,?,?,?,?,?)",
           {{1, 1, 2, u("J"), u("Hinweis ä"), u("R1")},
            {1, 2, 10, u("N"), Null, Null},
            {1, 99, 12, u("J"), Null, Null}});
    // The intervals differ from those of the types: PM-ÄÖ has 3 where its type 2 has 24, so a
    // result shows which of the two was read.
    insert(c,
           "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id, "
           "kostenstelle_id,"
           " intervall, status_id) values (?,?,?,?,?,?,?,?)",
           {{1, u("PM-001"), u("Messschieber 150"), 1, 3, 2, 12, 1},
            {2, u("PM-002"), u("Lehrring 20"), 4, 7, 2, 0, 1},
            {3, u("PM-ÄÖ"), u("Bügel 25"), 2, 9, 6, 3, 1}});
    // By date the orders run 101, 102, 100, not in id order. Order 102 names gauge 99, which
    // doesn't exist.
    insert(c,
           "insert into vendrix (auftrag_id, artikel_id, vendrix_id, vorgang_id, notes, datum) values "
           "(?,?,?,?,?,?)",
           {{100, 1, 1, 11, u("Vorgang war erfolgreich"), u("2024-03-05")},
            {101, 2, 2, 12, u("Vorgang war erfolgreich"), u("2024-01-10")},
            {102, 99, 3, 13, u("Vorgang war erfolgreich"), u("2024-02-01")}});
    commit(c);
}

// Its ids start at 10, clear of the gauges 1 to 3 of addMasterData.
void addListGauges(trvdb::Connection& db) {
    trvdb::TransactionGuard c(db);
    // Must come before the gauges, as gauge 19 is of this type. The type's interval is 0 while the
    // gauge's own is 12.
    insert(c, "insert into artikelart (artikelart_id, benennung1, intervall) values (?,?,?)",
           {{5, u("Endmaß"), 0}});
    // Several values sit on an edge. 2024-03-31 and 2024-04-01 lie on either side of a month's
    // end, and rating 0 differs from no rating. As text, rating 100 would sort before 42 and 7.
    // The quote in O'Brien.pdf breaks SQL that is pasted together instead of bound. The underscore
    // in KS_201.pdf is a wildcard in LIKE, so an unescaped "KS_" also finds KS-100.pdf.
    insert(c,
           "insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id, "
           "intervall, status_id, nextkal, rating, kalib_schein, kalib_vorgangid) values "
           "(?,?,?,?,?,?,?,?,?,?,?)",
           {{10, u("A-100"), 1, 3, 2, 12, 1, u("2024-03-05"), 7, u("KS-100.pdf"), u("5")},
            {11, u("A-101"), 1, 7, 2, 12, 2, u("2024-03-05"), 42, u("KS-101.pdf"), u("0")},
            {12, u("A-102"), 2, 9, 1, 24, 4, u("2024-03-06"), 100, u(""), u("7")},
            {13, u("A-103"), 4, 3, 6, 6, 4, u("2024-03-08"), Null, u("O'Brien.pdf"), u("0")},
            {14, u("B-200"), 1, 3, 3, 12, 3, u("2024-03-05"), Null, u("KS-200.pdf"), Null},
            {15, u("B-201"), 2, 7, 4, 24, 5, u("2024-03-12"), Null, u("KS_201.pdf"), Null},
            {16, u("B-202"), 4, 9, 2, 6, 6, u("2024-04-15"), Null, u("KS-202.pdf"), Null},
            {17, u("B-203"), 1, 3, 2, 12, 7, u("2024-03-05"), Null, Null, Null},
            {18, u("B-204"), 1, 3, 2, 12, 8, u("2024-03-05"), Null, Null, Null},
            {19, u("C-300"), 5, 3, 2, 12, 1, u("2024-03-05"), Null, Null, Null},
            {20, u("C-301"), 1, 3, 2, 0, 1, u("2024-03-05"), Null, Null, Null},
            {21, u("C-302"), 1, 3, 6, 12, 1, u(""), Null, Null, Null},
            {22, u("C-303"), 1, 3, 6, 12, 1, u("2024-03-31"), 1234, Null, Null},
            {23, u("C-304"), 1, 3, 2, 12, 1, u("2024-04-01"), 0, Null, Null},
            {24, u("D-400"), 1, 3, 99, 12, 1, u("2024-03-05"), Null, Null, Null},
            {25, u("C-305"), 2, 9, 1, 24, 1, u("2024-03-02"), Null, Null, Null},
            {26, u("C-306"), 1, 3, 2, 12, 1, u("2024-03-16"), Null, Null, Null}});
    commit(c);
}

void addGaugeHistory(trvdb::Connection& db) {
    trvdb::TransactionGuard c(db);
    insert(c, "insert into merkmale (merkmal_id, benennung1, art) values (?,?,?)",
           {{1, u("Länge"), 1}, {2, u("Werkstoff"), 2}});
    insert(c, "insert into artikelartmm (artikelart_id, merkmal_id) values (?,?)", {{1, 1}, {1, 2}});
    // Step 7 is in pruefpos too, with evaluation 0 instead of 2, so the value tells which table
    // was read.
    insert(c,
           "insert into pruefpos_extern (pruefpos_id, benennung1, evaluation, imptype_id) values (?,?,?,?)",
           {{7, u("Extern Schritt"), 2, 1}});
    // The second row has import type 2, but step 7 is in pruefpos_extern for type 1 alone; a join
    // on both id and type finds nothing for it.
    insert(c,
           "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, hinweistext, imptype_id,"
           " pmtypref) values (?,?,?,?,?,?)",
           {{3, 7, 1, u("extern 1"), 1, u("E1")},
            {3, 7, 2, u("extern 2"), 2, u("E2")},
            {5, 7, 1, u("Bügel extern"), 1, Null}});
    // insert() takes any statement with bound values. The three ones are catalogue 1, intern 1 and
    // gauge 1, in the order of the marks.
    insert(c, "update artikel set pruefkatalog_id = ?, intern = ? where artikel_id = ?", {{1, 1, 1}});
    // Step 1 has the pmtypref "R'1" here and "R1" in the catalogue, which tells a gauge's own
    // value from the catalogue's.
    insert(
        c,
        "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id, sollwert, ot, ut,"
        " hinweistext, evaluation, mu, ezone, pmtypref) values (?,?,?,?,?,?,?,?,?,?,?,?)",
        {{1, 1, 1, 1, 500, 20, -20, u("Hinweis ä"), 0, 3, 1, u("R'1")},
         {1, 1, 2, 0, 0, 0, 0, Null, 1, Null, Null, Null}});
    // Ids don't follow the dates: for gauge 1 the order in time is 1, 3, 2, 4, so the highest id
    // among 2 and 3 is the older one.
    insert(c,
           "insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, befund_id, rating)"
           " values (?,?,?,?,?,?)",
           {{1, u("2023-01-10"), 10, 1, Null, Null},
            {2, u("2024-02-01  10:00"), 9, 1, 1, 10},
            {3, u("2023-06-01  09:00"), 8, 1, 2, 25},
            {4, u("2024-03-01  08:00"), 1, 1, Null, Null},
            {5, u("2023-05-05"), 10, 2, Null, Null}});
    // Costs reach a gauge only through vorgang: gauge 1 adds up to 1000 + 500 = 1500, gauge 2 to
    // 250.
    insert(c, "insert into kosten (kosten_id, vorgang_id, betrag, status) values (?,?,?,?)",
           {{1, 1, 1000, 0}, {2, 2, 500, 0}, {3, 5, 250, 0}});
    insert(c, "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id) values (?,?,?)",
           {{2, 1, 1}, {3, 2, 1}});
    insert(c, "insert into vorgangundo (undo_id, artikel_id) values (?,?)", {{1, 1}});
    // Gauge 2 is of type 4, which has no rows in artikelartmm, so this characteristic doesn't come
    // from its type.
    insert(c, "insert into artikelmerkmale (artikel_id, merkmal_id, typ, status) values (?,?,?,?)",
           {{2, 1, 1, 0}});
    insert(c, "insert into metasearch (artikel_id, metadata_id, metadata) values (?,?,?)",
           {{2, u("1"), u("alt")}});
    commit(c);
}

} // namespace fixtures
