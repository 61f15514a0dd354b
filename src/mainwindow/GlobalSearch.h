#pragma once

#include "search/ops/GlobalSearchQueries.h"

#include <QString>

// The global searches: they fill the main gauge list with the gauges whose
// search-index texts (DCFMetaSearchGlobal) or characteristic values
// (DCFMetaSearchGlobalPref, the search field's "@" search) contain a text,
// with an interval, in the states of the current view (App.findtype) and,
// for an artikelartId above 0, of that gauge type, by ident number. They end
// with the count in the status line and no gauge selected. A list load
// started later takes the list over; the search then stops writing.

// fields: metadata_id values separated by commas, empty for all; kinds 15
// and 16 (the ratings) are never searched.
void DCFMetaSearchGlobal(const QString& text, int artikelartId, const QString& fields);

// The same from the search window (MetaSearch): the tree then has no row
// chosen, and the status line names the search.
void DCFMetaSearchFromWindow(const QString& text, const QString& fields);
// merkmale: merkmal_id values separated by commas, empty for all.
void DCFMetaSearchGlobalPref(const QString& text, int artikelartId, const QString& merkmale);

// The longest a search may run on a server that bounds a statement's time,
// in seconds; a search stopped there says so. A test sets a short one.
int& searchTimeLimit();
