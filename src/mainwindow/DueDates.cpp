/*
 * Shifts a given date with QDate arithmetic and returns the result as text, so month ends and leap
 * days come out right. The weekday is taken as passed, not checked against the date;
 * sundayFirstDayOfWeek gives it in the numbering calcdate counts with.
 */
#include "mainwindow/DueDates.h"

#include "controls/Dialogs.h"

namespace {
QString stored(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

QString calcdate(int day, int month, int year, int dayOfWeek, int, int mode) {
    if (year <= 1960) {
        controls::msgBox(QStringLiteral("Error CalcDate:Dates before January 1. 1960 are not supported"));
        return QString();
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return QString();
    switch (mode) {
    case 1:
        return stored(date.addDays(-1));
    case 2:
        return stored(date.addDays(-(dayOfWeek - 1)));
    case 3:
        return stored(date.addDays(-(dayOfWeek - 1) - 7));
    case 5: {
        // A day the earlier month lacks is cut to its last, so 31 March still gives February;
        // January gives December of the year before.
        const QDate before = date.addMonths(-1);
        return QString::number(before.year()) + QLatin1Char('-') + correctdate(before.month()) +
               QLatin1Char('-');
    }
    case 10:
        return stored(date.addDays(1));
    case 11:
        // Wednesday the 15th has dayOfWeek 4: back 3 to Sunday the 12th, on 3 to Saturday the
        // 18th.
        return stored(date.addDays(-(dayOfWeek - 1))) + QStringLiteral("' and '") +
               stored(date.addDays(7 - dayOfWeek));
    case 12:
        return stored(date.addDays(8 - dayOfWeek)) + QStringLiteral("' and '") +
               stored(date.addDays(14 - dayOfWeek));
    default:
        return QString();
    }
}

QString correctdate(int n) {
    const QString s = QString::number(n);
    return s.size() == 1 ? QStringLiteral("0") + s : s;
}

int sundayFirstDayOfWeek(const QDate& date) {
    return date.dayOfWeek() % 7 + 1; // Qt: 1 Monday .. 7 Sunday
}
