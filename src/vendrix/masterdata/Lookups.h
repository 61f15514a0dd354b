#pragma once

#include <QString>

// Master data found by name, for the loaders and the correction. Each runs
// on the open connection with the name as a bound parameter. No failure
// reaches the caller: a refused query or a missing connection is shown
// (":ReadBenennung", "DEBUG FindIntervall: ...") and reads as "not found".
namespace vendrix {

// The gauge type's artikelart_id, or 0.
int ReadBenennung(const QString& name);
// The gauge type's interval in months, or 0 (also for an empty interval).
int ReadIntervall(const QString& name);
// The external catalogue (intern 0) of the current import format, or 0.
int ReadKatalogname(const QString& name);
// The gauge type's interval, or 0; one query.
int FindIntervall(const QString& name);
// Whether a manufacturer of that name exists, as a text in the user's language.
QString findhersteller(const QString& name);

} // namespace vendrix
