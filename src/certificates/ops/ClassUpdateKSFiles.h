#pragma once

#include "controls/Job.h"

#include <QString>

// Adds one certificate file to temp_kslist in the background. Not built yet:
// its run only logs.
class ClassUpdateKSFiles : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassUpdateKSFiles(const QString& file, QObject* parent = nullptr)
        : controls::Job(parent), file_(file) {}
    void Event_Run() override;

  private:
    QString file_;
};
