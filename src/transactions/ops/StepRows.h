#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The step table of a gauge's default values: pruefpos, or pruefpos_extern
// for a gauge on an external catalogue (its artikel.intern is 0).
QString StepTableOf(int artikelId);

// The rows of the check wizards' step lists for a gauge, in the order read.
// A query that gives no cursor throws trvdb::NilObjectException.
namespace steprows {

// Measured steps with a tolerance, 23 cells a row, the values in their masks.
std::vector<QStringList> measured(int artikelId);
// Attributive steps, 15 cells a row, unticked.
std::vector<QStringList> attributive(int artikelId);

} // namespace steprows
