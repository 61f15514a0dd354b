#pragma once

#include "db/Connection.h"

// A small set of master data and gauges for tests, on top of the rows every
// new database starts with (units 0-6, findings 1-3, the issue point "PMA"
// as cost centre 1, the guard user 0 and the guard inspector 0). Names carry
// umlauts so that every back-end's text handling is exercised; ids have gaps.
//
//   user          1 Müller (status "1", mueller@example.com, score 5, notes "Werk 1")
//                 2 Anders ("2", inactive)     3 Zöllner ("3", score 7)
//                 4 Baum ("20")                5 Clausen ("")
//                 6 Dietz (no status)          7 Anders ("1", score 2)
//   pruefer       1 Prüfer Weiß (internal)     2 Extern GmbH (external)
//                 3 Alt (internal, "2")        4 Bähr (internal)
//   hersteller    3 M1   5 M3 (status "2")   7 M2   9 Größ AG (notes "Lieferant")
//   kostenstelle  2 Dreherei (1, "Halle 2", score 4)   3 Lager Süd (3)
//                 4 Alt-Werk (2, score 9)   6 Qualitätssicherung (1, score 6)
//   artikelart    1 Messschieber (12 months)   2 Bügelmessschraube (24)   4 Lehrring (6)
//   einheiten     8 µm (ids 7 missing)
//   pruefpos      1 Zylinder (evaluation 0)   2 Bohrung (1)   3 Sichtprüfung ("X", 2)
//                 4 Ebenheit (none)   6 Rundlauf (3)   7 Extern Schritt (external)
//   pruefkatalog  own: 1 Katalog Ä, 2 Bügel
//                 external: 3 Decabase Kat (type 1), 4 Prokal Kat (type 2), 5 Bügel (type 1)
//   pruefkatalogpos  catalogue 1: pos 2 Zylinder, pos 10 Bohrung, pos 12 a step that is gone
//   artikel       1 PM-001 (12 months)   2 PM-002 (0)   3 PM-ÄÖ (3)
//   vendrix       order 100 gauge 1, order 101 gauge 2, order 102 a gauge that is gone
namespace fixtures {

// Adds the rows above to a database made by the schema code and commits.
// A rejected statement fails the calling test.
void addMasterData(trvdb::Connection& c);

// On top of addMasterData: gauges for the main-list views, in every state,
// cost centre and due situation around Tuesday 2024-03-05 (ident, type,
// cost centre, interval, state, nextkal, rating, certificate, last calibration):
//   10 A-100  1 Dreherei 12  1 in use   2024-03-05  7     KS-100.pdf  "5"
//   11 A-101  1 Dreherei 12  2 locked   2024-03-05  42    KS-101.pdf  "0"
//   12 A-102  2 PMA      24  4 issued   2024-03-06  100   ""          "7"
//   13 A-103  4 QS       6   4 issued   2024-03-08  -     O'Brien.pdf "0"
//   14 B-200  1 Lager    12  3 scrapped 2024-03-05        KS-200.pdf
//   15 B-201  2 Alt-Werk 24  5 external 2024-03-12        KS_201.pdf
//   16 B-202  4 Dreherei 6   6 stored   2024-04-15        KS-202.pdf
//   17 B-203, 18 B-204: states 7 and 8 (mobile), due today
//   19 C-300  type 5 "Endmaß" without interval, due today
//   20 C-301  interval 0, due today
//   21 C-302  nextkal empty text      22 C-303  2024-03-31, rating 1234
//   23 C-304  2024-04-01, rating 0    24 D-400  a cost centre that is gone
//   25 C-305  PMA, in use, 2024-03-02 26 C-306  2024-03-16
// Manufacturers: M1 (3) except A-101/B-201 M2 (7), A-102/B-202/C-305 Größ AG (9).
void addListGauges(trvdb::Connection& c);

// On top of addMasterData: the history of the gauge records.
//   merkmale      1 Länge (art 1), 2 Werkstoff (art 2); Messschieber carries both
//   pruefpos_extern 7 Extern Schritt (evaluation 2, type 1)
//   pruefkatalogpos_extern  Decabase Kat (3): step 7 of import type 1 (pos 1),
//                 step 7 of type 2 (pos 2); external Bügel (5): step 7 of type 1
//   artikel 1     catalogue Katalog Ä, internal; default values of steps 1 and 2
//                 (step 1: sollwert 500, mu 3, ezone 1, pmtypref "R'1")
//   vorgang       1 PM-001 creation (10)   2 PM-001 check (9, rating 10, finding 1)
//                 3 PM-001 interval check (8, rating 25, finding 2)   4 PM-001 issue (1)
//                 5 PM-002 creation (10)
//   kosten        1 on 1 (1000)   2 on 2 (500)   3 on 5 (250)
//   vorgangpos    on 2 and 3;  vorgangundo  PM-001 one row
//   artikelmerkmale  PM-002 characteristic 1;  metasearch  PM-002 kind 1 "alt"
void addGaugeHistory(trvdb::Connection& c);

} // namespace fixtures
