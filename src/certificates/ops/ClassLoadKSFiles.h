#pragma once

#include "controls/Job.h"

// The background scan of the certificate folder into temp_kslist. Not built
// yet: its run only logs.
class ClassLoadKSFiles : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassLoadKSFiles(QObject* parent = nullptr) : controls::Job(parent) {}

    // Jobs run cooperatively; the priority is kept for the record.
    int Priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }

    void Event_Run() override;

    // Asks a running scan to stop at its next turn without writing further.
    // The quit calls it before it closes the database under the scan.
    static void abandon();
    static bool abandoned();

  private:
    int priority_ = 5;
};
