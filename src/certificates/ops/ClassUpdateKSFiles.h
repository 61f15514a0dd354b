#pragma once

#include "controls/Job.h"

#include <QString>

// Adds the certificate file of a check just recorded to temp_kslist (largest
// id + 1, in use), also when the name is listed already. While a scan runs it
// waits for the scan's end, so the two never hand out the same id.
class ClassUpdateKSFiles : public controls::Job {
    Q_OBJECT
  public:
    explicit ClassUpdateKSFiles(const QString& file, QObject* parent = nullptr)
        : controls::Job(parent), file_(file) {}
    void Event_Run() override;

  private:
    QString file_;
};
