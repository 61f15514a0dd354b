#pragma once

#include "vendrix/decabase/DecabaseFile.h"

#include "db/DbError.h"
#include "vendrix/app/StagingInserts.h"

#include <QString>

#include <functional>
#include <vector>

// A Decabase file's blocks as this installation's staged rows: the columns
// taken from the blocks' values and the master data, and the one group that
// replaces the staged rows of the last load.
namespace vendrix {

// One vendrixdaten row as the load leaves it, before the check.
struct DecabaseRow {
    int dataId = 0;
    QString pmidentnr;        // "Identnr" of the master data
    int pmtyp_id = 0;         // gauge type named by "Benennung"
    int pruefkatalog_id = 0;  // external catalogue of that name (import type 1)
    QString pruefkatalogtext; // the "Benennung" value itself
    int intervall = 0;        // the gauge type's interval
    QString pruefertext;      // "Prüfer" of the measurement data
    int befund_id = 0;        // "Prüfentscheid" translated by befund_extern
    QString auftrag;          // the order number
};

// One row per block, in two steps, so that a load keeps a row instead of
// its block: the texts of a block's row as it is read, with its verdict
// text, and, once the whole file has been read, the look-ups (each distinct
// name once) and the order number. Missing values give "" and 0. giveWay
// runs between rows.
DecabaseRow rowTextsOf(const DecabaseBlock& block, QString* verdict);
void completeDecabaseLookups(std::vector<DecabaseRow>& rows, const std::vector<QString>& verdicts,
                             const QString& auftrag, const std::function<void()>& giveWay = {});

// The verdict id for a lab's verdict text (0 when none is known).
int translateVerdict(const QString& text);

// Replaces this installation's staged rows (vendrixdaten, vendrixdatenpos,
// vendrixvorgang) with the blocks in one group on the current back-end:
// all of it stands or none of it. False with the back-end's error when it
// was refused (rolled back, the old rows stay). A missing connection throws
// the missing-object failure. Where the connection serves any thread the
// group is written beside the event loop, holding the connection; otherwise
// giveWay runs between statements. progress(blocks written, blocks) runs on
// this thread as the values go in.
//
// The blocks are walked once, in file order, for their values, so that a
// load need not hold them all: the walk hands each block to its argument and
// stops when that answers false; it answers whether every block was handed.
using DecabaseBlockWalk = std::function<bool(const std::function<bool(const DecabaseBlock&)>&)>;
// Given `checked` (one for each row, in their order), each row goes in with
// the columns the check left it, written once.
bool stageDecabaseRows(const DecabaseBlockWalk& blocks, const std::vector<DecabaseRow>& rows,
                       trvdb::DbError* error, const std::function<void()>& giveWay = {},
                       const std::function<void(int done, int total)>& progress = {},
                       const std::vector<PlannedRow>* checked = nullptr);

// The walk that reads the file's blocks again from its first one.
DecabaseBlockWalk walkOf(DecabaseFile& file);

} // namespace vendrix
