#include "search/ops/GiveWay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void searchops::giveWay() {
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 5) return;
    // Jobs are queued as posted events and timers; deliver them first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since.start();
}
