#pragma once

#include "controls/Job.h"
#include "search/ops/LongJob.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/transfer/Transfer.h"

#include <functional>
#include <optional>

// The transfer as the window starts it: the header's fields and the chosen
// certificate read once, the booking run on them, its outcome shown.
namespace vendrix {

class classTransferData : public controls::Job {
    Q_OBJECT
  public:
    // done(stood) runs when the job has ended: stood is true when it ran to
    // its end, transferred rows and every staged row among them.
    explicit classTransferData(std::function<void(bool stood)> done = {});
    ~classTransferData() override;

    void Event_Run() override;

    // The rows not transferred in the last run, with their reasons.
    const QStringList& failures() const { return failures_; }

  private:
    std::function<void(bool)> done_;
    QStringList failures_;
    bool ended_ = false;
    // The rows the run walks, known from its first row on.
    int total_ = 0;
    // Whether the rating after the rows stood.
    bool rated_ = true;
    // The run's connection, patience and commit rule: its windows follow
    // its progress and what it waits for; the program's end cancels it.
    searchops::LongJob run_;
    void end(bool stood);
    // The booking and the ratings after it; JobStopped between rows for the program's end.
    TransferOutcome runAndRate(TransferRun& run, const std::function<void()>& way);
};

// A transfer the program's end stopped between two rows: which file, how
// many of its rows it booked and how many it was to book, and the rows not
// to be booked with their causes. Kept in the companion's preferences
// folder until the next start has told the user.
struct InterruptedTransfer {
    QString file;
    int booked = 0;
    int total = 0;
    std::vector<RowNote> notToBook;
};
QString interruptedTransferPath();
void keepInterruptedTransfer(const InterruptedTransfer& run);
// The record left by the last run, removed as it is read.
std::optional<InterruptedTransfer> takeInterruptedTransfer();
// What the next start tells of it.
QString interruptedTransferText(const InterruptedTransfer& run);

// Starts the transfer job; done as for classTransferData.
void startClassTransferData(std::function<void(bool stood)> done = {});

} // namespace vendrix
