#include "controls/JobTestHelper.h"

#include "controls/Job.h"

#include <QElapsedTimer>
#include <QTimer>

namespace controls {

bool waitForAllJobs(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Wakes the waiting event loop so the timeout is noticed when nothing else happens.
    QTimer tick;
    tick.start(5);
    bool late = false;
    // The test stands for the program's own loop.
    runTheProgramLoopUntil([&] {
        late = clock.hasExpired(timeoutMs);
        return late || Job::runningCount() == 0;
    });
    if (late && Job::runningCount() > 0) return false;
    runDeferredDeletes();
    return true;
}

} // namespace controls
