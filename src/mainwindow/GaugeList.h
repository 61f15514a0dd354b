#pragma once

#include <QString>
#include <optional>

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

// Decimal texts as the windows take them: the whole text (blanks around it
// aside), an optional leading sign, a comma or a point as the decimal mark,
// thousands marked in either notation ("1.234,56", "1,234.56") or not.
namespace decimaltext {

// The value times 10^decimals, rounded half away from zero; computed on the
// digits, so 0.29 at five places is 29000 exactly. Nothing for a text that is
// not a number or too large.
std::optional<qint64> scaled(const QString& text, int decimals);

// An amount in whole cents ("12,345" gives 1235).
inline std::optional<qint64> wholeCents(const QString& text) {
    return scaled(text, 2);
}

// A measured value in 1/100000 of its unit.
inline std::optional<qint64> fixedPoint5(const QString& text) {
    return scaled(text, 5);
}

} // namespace decimaltext
