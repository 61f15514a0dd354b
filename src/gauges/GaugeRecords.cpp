/*
 * Writes a log line and leaves database and window alone, whatever the arguments.
 */
#include "gauges/GaugeRecords.h"

#include "app/Log.h"

void EditBetrag(const QString&, int, int, int) {
    logLine(QStringLiteral("EditBetrag is not built yet; nothing was stored"));
}
