#pragma once

#include "db/Cursor.h"
#include "search/ops/RatedChecks.h"

#include <QString>
#include <map>
#include <vector>

// The row texts of the search index, shared by every writer of it: the
// rewrite of one gauge, the one-row refresh and the rating job's pass.
namespace metasearch {

// The checks (transactions of kinds 8 and 9) of one gauge.
struct CheckSummary {
    int latestId = 0; // the largest vorgang_id, 0 without a check
    int latestBefund = 0;
    int checks = 0; // every check, rated or not
    // The rated checks: the gauge's rating and mean.
    ratedchecks::Ratings ratings;
    void add(int vorgangId, int vorgangartId, const QString& rating, int befund);
};

// The gauges with their type, cost centre and manufacturer rows, in the
// order of their identity numbers; a gauge without one of those rows is left
// out. byRange: artikel_id between ?1 and ?2, else artikel_id = ?1. The
// columns are those that rowText() reads.
QString gaugeRangeQuery(bool byRange);

// The checks of the gauges, as (artikel_id, vorgang_id, rating, befund_id,
// vorgangart_id); byRange as above.
QString checksQuery(bool byRange);
// The same for the gauges a condition that follows names (" and ...").
QString checksQuery(const QString& narrower);

// Reads a cursor of checksQuery() into one summary per gauge.
std::map<int, CheckSummary> summarizeChecks(trvdb::Cursor& checks);

// The text of row kind 1 to 16 for the gauge row the cursor stands on.
// Rows 15 and 16 are empty for a gauge without a rated check.
QString rowText(int kind, const trvdb::Cursor& gauge, const CheckSummary& checks);

// Rewrites row kind k of the gauges whose ids lie in [firstId, lastId] and
// commits them as one group (an update only: a missing row stays missing).
// A kind outside 1 to 16 writes nothing. Kind 16 writes the gauge's mean
// (artikel.ratingavg, none without a rated check) in the same group, from
// the same reading of its checks and rounded as its row is, so that after a
// rating the two agree (the rating roads are its only callers). A failed query throws
// trvdb::NilObjectException before anything is written. Returns the number
// of gauges met. On a server its reads lock the range's gauges and checks up
// to the commit. With beside, the reads and the group go beside the window's
// loop as searchops::stepBesideTheLoop sends them.
int rewriteRows(int kind, int firstId, int lastId, bool beside = false);
// The same for several kinds at once: the gauges and their checks read once,
// every kind's rows in the one group.
int rewriteRows(const std::vector<int>& kinds, int firstId, int lastId, bool beside = false);

} // namespace metasearch

// Rewrites row kind k of one gauge. A failed query shows
// "Keine Daten gefunden:Thread:UpdateMetaSearchData"; the caller is not told.
void UpdateMetaSearchDataItem(int artikelId, int kind);
