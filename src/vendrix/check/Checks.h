#pragma once

#include <QHash>
#include <QString>

#include "vendrix/app/StagingInserts.h"

#include <functional>
#include <vector>

// The staged-row checks: one engine, one row of differences per variant.
namespace vendrix {

// Which check runs: "Prüfen", "Status Prüfen", the one at the end of a
// Decabase load, the one at the end of a Prokal load.
enum class CheckVariant { Pruefen, StatusPruefen, Decabase, Prokal };

// How a row's ident shows in the transfer list after a check.
struct ListMarks {
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool operator==(const ListMarks&) const = default;
};

// The marks of a row by what is stored for it: gauge id, state, external
// flag, catalogue and gauge type.
ListMarks storedRowMarks(int pmId, int statusId, int externFlag, int katalogId, int typeId);

struct CheckOutcome {
    bool completed = false; // ran every pass to its end
    QString message;        // why it stopped, when it did
    // The marks of the rows checked, by data_id: set again on the list
    // after it has been reloaded (markTransferList).
    QHash<int, ListMarks> marks;
    // What this check gave a row that nothing named (an interval of 12
    // months), by data_id: said in the report, as the transfer's notices.
    QHash<int, QString> notices;
};
// The passes of one variant over this installation's staged rows of a
// file of `importType` (1 Decabase, 2 Prokal, 3 TRVXML), the variant's count
// passes included; the list's marks come back in the outcome. Called inside a
// job's Event_Run: giveWay runs once per row.
CheckOutcome runCheckPasses(CheckVariant variant, int importType, const std::function<void()>& giveWay = {});

// The first staged value of each row (by data_id) of that section and name,
// as the back-end compares them: what a read of the staged values would give.
using StagedValuesOf = std::function<QHash<int, QString>(const QString& section, const QString& name)>;
// The passes of a load's check (Decabase, Prokal) over its rows before they
// are staged, the gauges and master data read as the check reads them: each
// row comes back as it will stand after the check, so that the load writes
// it once. The outcome is the check's.
CheckOutcome planCheckPasses(CheckVariant variant, int importType, std::vector<PlannedRow>& rows,
                             const StagedValuesOf& values, const std::function<void()>& giveWay = {});

// The six outcome counts of this installation's staged rows into
// App.countpm0..5 (the readable ones, countpm3, without the rows of an ident
// the file names twice, which no transfer books); false (counters
// untouched) when a count failed. Given
// giveWay (inside a job's Event_Run), each count is asked beside the window.
bool GenerateStatus(CheckVariant variant, const std::function<void()>& giveWay = {});

// The interval a staged row is given: the gauge's own positive interval;
// without one a positive listed interval stays, else the type's, the one of
// the type found by name, the lab's value, 12 months.
int settledInterval(int gauge, int listed, int type, int typeByName, int staged);

} // namespace vendrix
