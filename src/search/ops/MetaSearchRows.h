#pragma once

#include "db/Cursor.h"

#include <QString>
#include <map>

// The row texts of the search index, shared by every writer of it: the
// rewrite of one gauge, the one-row refresh and the rating job's pass.
namespace metasearch {

// The checks (transactions of kinds 8 and 9) of one gauge.
struct CheckSummary {
    int latestId = 0; // the largest vorgang_id, 0 without a check
    int latestBefund = 0;
    int latestRating = 0; // an empty rating reads as 0
    // Whether the latest check has a rating (a verdict-only booking has none).
    bool latestRated = false;
    // The mean's sum and count: the rated checks only, as a check without a
    // rating was never rated, not rated 0.
    qint64 ratingSum = 0;
    int count = 0;
    int checks = 0; // every check, rated or not
    void add(int vorgangId, int rating, int befund, bool rated = true);
};

// The gauges with their type, cost centre and manufacturer rows, in the
// order of their identity numbers; a gauge without one of those rows is left
// out. byRange: artikel_id between ?1 and ?2, else artikel_id = ?1. The
// columns are those that rowText() reads.
QString gaugeRangeQuery(bool byRange);

// The checks of the gauges, as (artikel_id, vorgang_id, rating, befund_id);
// byRange as above.
QString checksQuery(bool byRange);

// Reads a cursor of checksQuery() into one summary per gauge.
std::map<int, CheckSummary> summarizeChecks(trvdb::Cursor& checks);

// The text of row kind 1 to 16 for the gauge row the cursor stands on.
// Row 16 is empty only for a gauge without a rated check.
QString rowText(int kind, const trvdb::Cursor& gauge, const CheckSummary& checks);

// Rewrites row kind k of the gauges whose ids lie in [firstId, lastId] and
// commits them as one group (an update only: a missing row stays missing).
// A kind outside 1 to 16 writes nothing. A failed query throws
// trvdb::NilObjectException before anything is written. Returns the number
// of gauges met. With beside, the reads and the group go beside the window's
// loop as searchops::stepBesideTheLoop sends them.
int rewriteRows(int kind, int firstId, int lastId, bool beside = false);

} // namespace metasearch

// Rewrites row kind k of one gauge. A failed query shows
// "Keine Daten gefunden:Thread:UpdateMetaSearchData"; the caller is not told.
void UpdateMetaSearchDataItem(int artikelId, int kind);
