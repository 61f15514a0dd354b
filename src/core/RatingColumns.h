#pragma once

#include "db/Connection.h"

namespace schema {

// Lets the rating columns (artikel.rating, artikel.ratingavg, vorgang.rating)
// of an older database hold no value: a gauge or check that was never rated
// has none, which a 0, the worst rating, would not say. A column made NOT
// NULL loses only that constraint (and its default); its values stay as
// they are. A column of a type other than a number is left alone and logged.
// True when every column allows no value afterwards.
bool allowUnratedRows(trvdb::Connection& c);

} // namespace schema
