#pragma once

namespace controls {

// Runs the event loop until no job is queued or running, then deletes the
// finished jobs. Returns false if jobs are still running after timeoutMs.
bool waitForAllJobs(int timeoutMs = 30000);

} // namespace controls
