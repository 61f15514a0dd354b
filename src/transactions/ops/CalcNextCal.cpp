/*
 * Plain calendar arithmetic on year, month and day numbers, with a single stop box for years too
 * early.
 */
#include "transactions/ops/CalcNextCal.h"

#include "transactions/ops/Recorder.h"

QString CalcNextCal(int day, int month, int year, int months, int firstYear, bool box) {
    if (year < firstYear) {
        if (box)
            transactions::showStop(
                QStringLiteral("Error CalcNextCal"),
                transactions::deEn("Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht",
                                   "Dates before January 1. 1960 are not supported"));
        return QString();
    }
    int y = year + months / 12;
    int m = month + months % 12;
    // The remainder adds at most 11 months, so one wrap is enough: 2023-11-30 plus 15 months gives
    // month 14 of 2024, then 2025-02-28.
    if (m > 12) {
        m -= 12;
        ++y;
    }
    int d = day;
    if (m == 2)
        d = qMin(d, 28);
    else if (m == 4 || m == 6 || m == 9 || m == 11)
        d = qMin(d, 30);
    // Zero padding keeps the yyyy-MM-dd form that isDateText demands.
    return QStringLiteral("%1-%2-%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}
