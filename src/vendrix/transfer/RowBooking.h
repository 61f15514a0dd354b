#pragma once

#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "transactions/ops/Journal.h"
#include "vendrix/transfer/Transfer.h"

#include <QString>
#include <optional>
#include <vector>

// The booking of one staged row: its reads, then its statement group.
namespace vendrix::transferdetail {

// What a staged result row holds.
struct StagedResult {
    int pruefkatalog_id = 0, pruefpos_id = 0, einheiten_id = 0;
    double sollwert = 0, istwert = 0, ot = 0, ut = 0, mu = 0;
    QString mark, notes, hint;
    // A step the builder could not form: it waits for a correction.
    bool flagged = false;
};

// Every statement the transfer of one row writes, with the values it needs.
class RowBooking {
  public:
    // genericPosition > 0: the row is booked on the generic catalogue's one position.
    // beside: the attempt runs on the thread that holds the server's connection for the whole row.
    RowBooking(const StagedRow& row, const TransferInput& input, int genericPosition,
               const ResultHeader& header, std::vector<StagedResult> results, bool beside);

    // One attempt: reads, then the group, all of it in the row's group
    // (`row`), which the attempt commits; false with why_ set when the row is
    // refused, and the row's guard then rolls back its reads' locks as well.
    bool attempt(trvdb::TransactionGuard& row);

    int gauge() const { return gauge_; }
    const QString& why() const { return why_; }
    const QString& boxTitle() const { return boxTitle_; }

  private:
    // The group, then the gauge's index rows (read with the group pending),
    // committed together. The commit waits for the disk (the file's or the
    // server's), at times for long: it runs beside the event loop, the
    // connection held by it meanwhile (on a server the whole row is there already).
    bool writeGroup(trvdb::TransactionGuard& guard);

    // A refused group: a clash runs the attempt again; anything else is told
    // in our words, naming the gauge (by the caller), the back-end's own
    // words in the log only, with the row's id rather than its values.
    bool refused(int kind, const trvdb::DbError& error);

    // The missing gauge: its row, creation transaction, cost row,
    // characteristics, default values and the staging links.
    int addGauge(int format);

    // The external calibration of the gauge: journal row, transaction and
    // positions, nominal values, cost row, the gauge and the order row.
    void book(journal::Entry before);

    StagedRow row_;
    const TransferInput& input_;
    bool generic_;
    int genericPosition_;
    ResultHeader h_;
    std::vector<StagedResult> results_;
    StatementGroup g_;
    bool beside_;
    int gauge_ = 0;
    int n_ = 0;       // the calibration's transaction id
    int k_ = 0;       // its cost row id
    int created_ = 0; // the creation transaction of a gauge made here
    int maker_ = 0;   // the manufacturer of a gauge made here
    QString why_;
    QString boxTitle_;
};

// The row's staged results and header, read before its booking: the
// booking made ready, or why the row is refused. genericPosition > 0: the
// row is booked on the generic catalogue's one position.
QString readRow(const StagedRow& row, const TransferInput& input, int genericPosition, bool beside,
                std::optional<RowBooking>& booking);

} // namespace vendrix::transferdetail
