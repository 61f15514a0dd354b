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

} // namespace fixtures
