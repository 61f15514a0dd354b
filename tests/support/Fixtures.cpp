#include "support/Fixtures.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>

namespace fixtures {

namespace {

const QVariant Null;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

void insert(trvdb::Connection& c, const char* statement, std::initializer_list<trvdb::Params> rows) {
    for (const trvdb::Params& row : rows)
        if (!c.execute(QString::fromLatin1(statement), row))
            ADD_FAILURE() << "fixture row rejected: " << c.lastError().message.toStdString() << " ["
                          << statement << "]";
}

} // namespace

void addMasterData(trvdb::Connection& c) {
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
    insert(c,
           "insert into pruefkatalog (pruefkatalog_id, benennung1, notes, intern, status_id, imptype_id)"
           " values (?,?,?,?,?,?)",
           {{1, u("Katalog Ä"), u("eigener"), u("1"), u("1"), Null},
            {2, u("Bügel"), Null, u("1"), u("1"), Null},
            {3, u("Decabase Kat"), u("extern"), u("0"), u("1"), 1},
            {4, u("Prokal Kat"), Null, u("0"), u("2"), 2},
            {5, u("Bügel"), u("Bügel extern"), u("0"), u("1"), 1}});
    insert(c,
           "insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos, mark, hinweistext, pmtypref)"
           " values (?,?,?,?,?,?)",
           {{1, 1, 2, u("J"), u("Hinweis ä"), u("R1")},
            {1, 2, 10, u("N"), Null, Null},
            {1, 99, 12, u("J"), Null, Null}});
    insert(c,
           "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id, "
           "kostenstelle_id,"
           " intervall, status_id) values (?,?,?,?,?,?,?,?)",
           {{1, u("PM-001"), u("Messschieber 150"), 1, 3, 2, 12, 1},
            {2, u("PM-002"), u("Lehrring 20"), 4, 7, 2, 0, 1},
            {3, u("PM-ÄÖ"), u("Bügel 25"), 2, 9, 6, 3, 1}});
    insert(c,
           "insert into vendrix (auftrag_id, artikel_id, vendrix_id, vorgang_id, notes, datum) values "
           "(?,?,?,?,?,?)",
           {{100, 1, 1, 11, u("Vorgang war erfolgreich"), u("2024-03-05")},
            {101, 2, 2, 12, u("Vorgang war erfolgreich"), u("2024-01-10")},
            {102, 99, 3, 13, u("Vorgang war erfolgreich"), u("2024-02-01")}});
    if (!c.commit()) ADD_FAILURE() << "fixture commit failed: " << c.lastError().message.toStdString();
}

} // namespace fixtures
