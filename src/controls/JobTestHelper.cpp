#include "controls/JobTestHelper.h"

#include "controls/Job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace controls {

bool waitForAllJobs(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Wakes the waiting event loop so the timeout is noticed when nothing else happens.
    QTimer tick;
    tick.start(5);
    while (Job::runningCount() > 0) {
        if (clock.hasExpired(timeoutMs)) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace controls
