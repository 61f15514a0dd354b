#pragma once

#include "db/Connection.h"
#include "vendrix/app/StagingInserts.h"
#include "vendrix/prokal/PmvFile.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// A read Prokal file into this installation's staged rows. No window.
namespace vendrix {

// The gauge's ident number, order number and verdict text as the file gives
// them: "PM_Ident" and "Komm_Nr" of "KALDATEN1", "Pruefstatus" of "PMSTAMMM".
QString pmvIdent(const PmvGauge& g);
QString pmvAuftrag(const PmvGauge& g);
QString pmvVerdict(const PmvGauge& g);

// The program's verdict id of every verdict text of the file, translated
// through befund_extern for the Prokal import type (0 when it has none);
// false when a translation could not be read.
bool translatePmvVerdicts(const PmvFile& file, QHash<QString, int>* verdicts);

// The statements that replace this installation's staged rows (all three
// tables) with the file's rows, several rows per insert, each with the
// number of the file's gauges written once it has run.
struct StagingStatement {
    QString sql;
    trvdb::Params params;
    int gaugesDone = 0;
    // It may take long (emptying a large earlier load).
    bool slow = false;
};
// Made one by one, so that none waits long; false when run stopped them.
bool forEachPmvStagingStatement(const PmvFile& file, const QHash<QString, int>& verdicts,
                                const std::function<bool(const StagingStatement&)>& run);
std::vector<StagingStatement> pmvStagingStatements(const PmvFile& file, const QHash<QString, int>& verdicts);

// Runs the same statements as one group on the current back-end:
// everything stands or nothing does (a refusal is reported and the old rows
// stay). progress(done, total) is called with the gauges written so far,
// between statements. The file comes as an outline (PmvReader::readOutline)
// and its bytes: the rows are read again from them as they are staged, so
// that no more than an insert's gauges are held whole.
// With refused given, a refusal is handed back there for the caller to tell.
// Given `checked` (one for each of the file's gauges, in file order), each
// row goes in with the columns the check left it, written once.
bool stagePmvFile(const PmvFile& outline, const QByteArray& bytes, const QHash<QString, int>& verdicts,
                  const std::function<void(int done, int total)>& progress = {},
                  trvdb::DbError* refused = nullptr, const std::vector<PlannedRow>* checked = nullptr);

} // namespace vendrix
