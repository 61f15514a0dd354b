#pragma once

// The search index (table metasearch): sixteen rows of searchable text per
// gauge, kinds 1 to 16.

// Rewrites the index rows of one gauge from its current data, as one group
// that commits only when every row stands. A gauge that is not found (or
// whose type, cost centre or manufacturer row is missing) keeps its rows. A
// failed query shows "Keine Daten gefunden:CreateMetaSearchDataItem".
void CreateMetasearchDataItem(int artikelId);

class StatementGroup;

// Adds the rewrite of one gauge's index rows to a group, reading the gauge on
// the group's connection (so rows of a group run before without its commit
// are seen). False when the gauge or one of its master-data rows is not
// found. A failed query throws trvdb::NilObjectException.
bool addMetasearchRows(StatementGroup& group, int artikelId);
