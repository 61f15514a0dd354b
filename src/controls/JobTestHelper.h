#pragma once

#include "controls/Job.h"

#include <functional>

namespace controls {

// Runs the event loop until no job is queued or running, then deletes the
// finished jobs. Returns false if jobs are still running after timeoutMs.
bool waitForAllJobs(int timeoutMs = 30000);

// A job whose run is the body given: what a background job does while
// something else gives way.
class FunctionJob : public Job {
  public:
    explicit FunctionJob(std::function<void()> body) : body_(std::move(body)) {}
    void Event_Run() override { body_(); }

  private:
    std::function<void()> body_;
};

} // namespace controls
