#pragma once

#include "controls/Job.h"

// Adds the certificate named in App.ksfileadded to temp_kslist in the
// background. Not built yet: its run only logs.
class ClassUpdateKSFiles : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassUpdateKSFiles(QObject* parent = nullptr) : controls::Job(parent) {}
    void Event_Run() override;
};
