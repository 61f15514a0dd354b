#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The rows of the undo and archive lists, read for the windows that show
// them. A query that gives no cursor throws trvdb::NilObjectException.
namespace listrows {

// This installation's journal rows, newest first, sixteen cells a row:
// ident, kind name, gauge, the old and new transaction, kind and state, undo
// id, old due date, certificate, calibration transaction, cost centre, score
// and the new score. stationkey is compared as it is: "_" or "%" in it must
// not pick other installations' rows.
std::vector<QStringList> undoJournal(const QString& stationkey);

// The scrapped gauges: id, ident, type name, state name.
std::vector<QStringList> archivedGauges();

} // namespace listrows
