#pragma once

#include "db/Cursor.h"
#include "db/DbError.h"
#include "search/ops/MetaSearchRows.h"

#include <QString>
#include <QStringList>
#include <vector>

// The search index (table metasearch): sixteen rows of searchable text per
// gauge, kinds 1 to 16.

// Rewrites the index rows of one gauge from its current data, as one group
// that commits only when every row stands. A gauge that is not found (or
// whose type, cost centre or manufacturer row is missing) keeps its rows. A
// failed query shows "Keine Daten gefunden:CreateMetaSearchDataItem".
void CreateMetasearchDataItem(int artikelId);

// Rebuilds the index rows of every gauge behind the rebuild's progress window (a hook of the core).
// Each gauge's rows stand or fall together; a failure stops the pass with
// "Keine Daten gefunden:CreateMetaSearchData" and the window closes on every
// road. With no gauge at all the index is emptied. The pass keeps where it
// stands in the database (metasearch::rebuildUnfinished); with finishing it
// goes on after the last gauge a rebuild stopped midway left standing.
// True when the index stands rebuilt (or another desk finished it).
bool CreateMetasearchData(bool finishing = false);

// Rewrites the text of one kind for every gauge that has a row of it (kinds
// outside 1 to 16 write nothing). A failure stops the run with
// "Keine Daten gefunden:CreateMetaSearchData".
void UpdateMetasearchdata(int kind);

// The one road from a gauge's data to its index texts, for every writer of
// the index.
namespace metasearch {

// The row of trv_version where a rebuild of the whole index keeps where it
// stands, so every desk and the next start see a rebuild stopped midway: there
// from the rebuild's start to its end, holding the id of the last gauge
// whose rows its committed groups wrote (empty before its first group).
inline constexpr int RebuildRow = 7;

// Whether a rebuild was begun and has not ended (stopped midway, or still
// running at another desk). Throws trvdb::NilObjectException when the read fails.
bool rebuildUnfinished();

// The gauge query: columns 1 to 14 are artikel_id, ident_nr, the type,
// cost-centre and manufacturer names, benennung1, benennung2,
// datum_erstellt, notes, datum_geaendert, status_id, intervall, nextkal,
// kalib_schein. With oneGauge it takes the artikel_id as its one value,
// otherwise it returns every gauge by ident_nr.
QString gaugeQuery(bool oneGauge);

// What the index keeps of a gauge's checks (transactions of kind 8 and 9):
// the finding of the latest one (the highest vorgang_id) and the ratings of
// the rated ones.
using Checks = CheckSummary;

// The checks of one gauge, read from the database. A failed query throws
// trvdb::NilObjectException.
Checks readChecks(int artikelId);

// The text of one kind (1 to 16) for the gauge row the cursor stands on (the
// gauge query's columns) and its checks; empty for any other kind.
QString kindText(const trvdb::Cursor& gauge, const Checks& checks, int kind);

// The sixteen texts, kinds 1 to 16 in order.
QStringList rowTexts(const trvdb::Cursor& gauge, const Checks& checks);

} // namespace metasearch

class StatementGroup;

// Adds the rewrite of one gauge's index rows to a group, reading the gauge on
// the group's connection (so rows of a group run before without its commit
// are seen). False when the gauge or one of its master-data rows is not
// found. A failed query throws trvdb::NilObjectException.
bool addMetasearchRows(StatementGroup& group, int artikelId);

// The same for many gauges, read in two queries for every few hundred of
// them; a gauge that is not found keeps its rows.
void addMetasearchRowsOf(StatementGroup& group, const std::vector<int>& artikelIds);

// Runs a group that changes a gauge together with the rewrite of the gauge's
// index rows (when the database keeps them), read from the group's rows still
// pending: both stand or neither does. error gets the back-end's message.
bool runWithIndexRows(StatementGroup& group, int artikelId, trvdb::DbError* error);
