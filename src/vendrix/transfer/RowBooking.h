#pragma once

#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "transactions/ops/Journal.h"
#include "vendrix/transfer/Transfer.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The booking of one staged row: its reads, then its statement group.
namespace vendrix::transferdetail {

// What a staged result row holds.
struct StagedResult {
    int pruefkatalog_id = 0, pruefpos_id = 0, einheiten_id = 0;
    double sollwert = 0, istwert = 0, ot = 0, ut = 0, mu = 0;
    bool muGiven = false; // a staged uncertainty of none is booked as none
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
    // The header it books, as read before the booking.
    const ResultHeader& header() const { return h_; }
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

// A lab's "no value" (trvdb::labPlaceholder): no inspector, certificate or order.
bool placeholder(const QString& text);
// Whether a row of a file of `format` is booked without a verdict because
// its file gives none (a verdict the lab wrote that has no translation is
// the row's refusal instead).
bool givesNoVerdict(const ResultHeader& h, int format);
// On a server the gauge rows a booking reads stay locked until its group
// ends, so a second desk books a gauge only after this one, and then finds it booked.
QString lockRow();
QString todayText();
// The database user of a server connection; none on the file.
QString databaseUser();
// Stored measured values are whole units; halves go away from zero on every back-end.
qint64 whole(double v);

// A staged result from its columns (pruefkatalog_id, pruefpos_id,
// einheiten_id, sollwert, istwert, ot, ut, mark, mu, notes, hinweistext),
// the first of them at `first`.
StagedResult resultAt(const trvdb::Cursor& c, int first);

// The header values of a Decabase (1) or Prokal (2) row: each a name and the section it stands in.
enum class HeaderField { Date, Number, Page, Verdict, Inspector };
using HeaderFields = std::array<std::pair<const char*, const char*>, 5>;
HeaderFields headerFields(int format);
// The header from its values, the verdict's id by verdictOf.
ResultHeader labHeader(const std::function<QString(HeaderField)>& value,
                       const std::function<int(const QString&)>& verdictOf);

// The calibration's note: the verdict, the kind, the certificate's number where there is a folder.
QString checkNotes(const ResultHeader& h, bool folder);
// The gauge's next due date after the calibration.
QString nextCalibration(const ResultHeader& h, int interval);

// What a booking's locked read found under the gauge id a staged row names.
struct GaugeFound {
    bool there = false;
    // Its ident is the staged row's, by the rule the check matched them.
    bool sameIdent = false;
    int state = 0;
    QString ident; // as stored, for the words
};
// Why a booking refuses the row for the gauge found under its id: gone,
// another gauge under that id (deleted and replaced, or renamed), no longer
// external; empty when it books the row. A range and a row alone decide by it.
QString gaugeRefusal(const GaugeFound& found);

// Commits a booking's group. The commit waits for the disk (the file's or
// the server's), at times for long: it runs beside the event loop, the
// connection held by it meanwhile, unless the whole booking runs beside it
// already (`beside`).
bool commitGroup(trvdb::TransactionGuard& guard, bool beside);

// The name of an external test step, for a cause that names it (its id where it has none).
QString stepName(int pruefposId);

// Whether the database holds a master-data row of that id (table and column fixed texts).
using Known = std::function<bool(const char* table, const char* idColumn, int id)>;
// Why the row cannot be booked from these results and header (every cause,
// joined); empty for a row to book. stepOf names a step for a cause.
QString rowCauses(const StagedRow& row, const TransferInput& input, bool generic,
                  const std::vector<StagedResult>& results, const ResultHeader& header, const Known& known,
                  const std::function<QString(int pruefposId)>& stepOf);

// Why the row is not booked for the steps of its catalogue that the file
// does not give (a TRVXML file stages only the steps it names): one cause
// per step, empty when it gives every step.
QStringList stepsLeftOut(const StagedRow& row, int format, const std::vector<StagedResult>& results,
                         const std::function<QString(int pruefposId)>& stepOf);

// The row's staged results and header, read before its booking: the
// booking made ready, or why the row is refused. genericPosition > 0: the
// row is booked on the generic catalogue's one position.
QString readRow(const StagedRow& row, const TransferInput& input, int genericPosition, bool beside,
                std::optional<RowBooking>& booking);

} // namespace vendrix::transferdetail
