#pragma once

#include "controls/Job.h"
#include "vendrix/transfer/Transfer.h"

#include <functional>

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
    void end(bool stood);
    // The booking and the ratings after it; JobStopped between rows for the program's end.
    TransferOutcome runAndRate(TransferRun& run, const std::function<void()>& way);
};

// What the transfer takes from the program and the open window now.
TransferInput transferInputNow();

// Starts the transfer job; done as for classTransferData.
void startClassTransferData(std::function<void(bool stood)> done = {});

} // namespace vendrix
