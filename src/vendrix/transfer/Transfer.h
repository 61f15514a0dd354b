#pragma once

#include "controls/Job.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The transfer of the staged rows into the gauge database: each staged row
// of this installation becomes an external calibration (kind 8) of its gauge,
// the gauge created first where it is missing. Each row stands or falls in
// one statement group; the rows that fail are named at the end.
namespace vendrix {

// One staged row as the transfer reads it.
struct StagedRow {
    QString pmidentnr, kostenstelletext, pruefkatalogtext;
    int data_id = 0, pm_id = 0, pmtyp_id = 0, kst_id = 0, pruefkatalog_id = 0, intervall = 0;
    QString auftrag;
    int extern_ = 0, status_id = 0;
    QString kalib_schein, ksfilepfad;
};

// The lab's header of one staged row.
struct ResultHeader {
    QDate pruefdatum;
    QString kalnummer, seite, pruefentscheid, pruefer;
    int befund_id = 0;
};

// Reads a lab's test date: "15.10.2020", "15.10.20", "2020-10-15" (an
// invalid date when it is none of them).
QDate readTestDate(const QString& text);

// What became of one staged row.
struct RowOutcome {
    enum Kind { Booked, Created, Refused } kind = Refused;
    QString why; // German or English, for a refused row
};

class classTransferData : public controls::Job {
    Q_OBJECT
  public:
    // done(stood) runs when the job has ended: stood is true when it ran to
    // its end, transferred rows and every staged row among them.
    explicit classTransferData(std::function<void(bool stood)> done = {});
    ~classTransferData() override;

    void Event_Run() override;

    // The generic external catalogue, its one position and the link between
    // them, each made when missing; true when all three are there.
    bool CheckforGeneric();
    int CTDpkatid = 0;
    int CTDpposid = 0;
    int CTDppkatid = 0;

    // Transfers one staged row (the gauge made first where the row asks for
    // it); generic: booked on the generic catalogue.
    RowOutcome transferRow(const StagedRow& row, bool generic);

    // The rows not transferred in the last run, with their reasons.
    const QStringList& failures() const { return failures_; }

  private:
    std::function<void(bool)> done_;
    QStringList failures_;
    bool ended_ = false;
    void end(bool stood);
};

// The staged rows of this installation, in the order they were staged.
std::vector<StagedRow> readStagedRows();

// Starts the transfer job; done as for classTransferData.
void startClassTransferData(std::function<void(bool stood)> done = {});

} // namespace vendrix
