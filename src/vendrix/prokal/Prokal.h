#pragma once

#include "controls/Job.h"
#include "vendrix/check/Checks.h"

#include <QString>

// Prokal ".pmv" export files into the staging tables.
namespace vendrix {

// The menu's opener: asks for the file. A file that is not a Prokal file,
// or another customer's, is refused with a message before anything changes.
void OpenProkalPMV();
// The opener of a dropped file; true when its load was started.
bool OpenProkalPMVDrop(const QString& file);

// The load of one file: read and tested whole first; only then are this
// installation's staged rows replaced, in one group, and the file's rows
// identified, checked, built and counted.
class ClassPMVLoadXferdata : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassPMVLoadXferdata(const QString& file);
    ~ClassPMVLoadXferdata() override;
    void Event_Run() override;

  private:
    void run();
    void complete();

    QString file_;
    // Counted as a running job from the open on, so that a second open
    // before this one starts is refused.
    bool counted_ = true;
    bool staged_ = false; // the file's rows have replaced the last load's
    // The check's work on the rows before they were staged.
    CheckOutcome checked_;
};

} // namespace vendrix
