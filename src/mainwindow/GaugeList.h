#pragma once

#include "measurement/ops/NumberText.h"

#include <QString>

// The row layout of the gauge list ListeListBox1, one for every loader (the
// list loads and the global searches alike), so that the painter and the
// selection read the same cells whoever filled the list.
namespace gaugelist {

enum Column {
    Id = 0,           // artikel_id, not shown
    Ident = 1,        // ident_nr
    Type = 2,         // gauge type name
    CostCentre = 3,   // cost centre name
    Manufacturer = 4, // manufacturer name
    Rating = 5,       // three digits, leading zeros; not shown
    Empty = 6,
    NextCal = 7,  // nextkal, year-month-day
    Interval = 8, // intervall in months
    // A global search puts the gauge's remaining fields from here on, in the
    // order benennung1, benennung2, artikelart_id, kostenstelle_id,
    // hersteller_id, datum_erstellt, notes, vorgang_id, pruefkatalog_id,
    // datum_geaendert, status_id, state name, intervall, nextkal, betrag,
    // waehrung, kalib_schein, intern, kalib_vorgangid, mastergage.
    SearchFields = 9,
};

// The rating cell: three digits with leading zeros, so that a text sort orders by value.
QString ratingText(int rating);

// The sort key of an id column (history, costs): wide enough for any id, so
// that a text sort orders by value.
QString idSortKey(qint64 id);

} // namespace gaugelist
