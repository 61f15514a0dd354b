#pragma once

#include <QString>

// The queries of the undo and archive lists, for the windows that show them.
namespace listrows {

// This installation's journal rows, newest first, the station key its one
// value (compared as it is: "_" or "%" in it must not pick other
// installations' rows). Sixteen fields a row: ident, kind name, gauge, the
// old and new transaction, kind and state, undo id, old due date,
// certificate, calibration transaction, cost centre, score and the new score.
QString undoJournalQuery();

// The scrapped gauges: id, ident, type name, state name.
QString archivedGaugesQuery();

} // namespace listrows
