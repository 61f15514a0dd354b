#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace vendrix {

// A load's staged rows go in inserts of many rows beside the loop, where no
// window waits for one: this many rows at most, well below every back-end's
// limit of bound values, and fewer when their texts pass this many
// characters, well within a server's packet.
inline constexpr int StagingRowsPerInsert = 500;
inline constexpr qsizetype StagingCharsPerInsert = 1000000;

// A load's staged row before it is written: the columns the check sets, as
// the load stages them (null where it stages none), then as the check
// leaves them, so that the row is written once.
struct PlannedRow {
    int dataId = 0;
    QString pmidentnr;
    QVariant pm_id, kst_id, kostenstelletext, pmtyp_id, intervall, status_id, extern_, pruefkatalog_id,
        pruefkatalogtext;
};

} // namespace vendrix
