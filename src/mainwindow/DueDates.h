#pragma once

#include <QDate>
#include <QString>

// Date texts of the due periods, in the stored layout year-month-day.

// Mode 1: the day before the given date; 2: the Sunday that begins its week;
// 3: the Sunday a week before that; 5: the month before, as "year-month-".
// Mode 10: the day after the given date. Mode 11: the first and last day
// (Sunday to Saturday) of the given date's week, joined by "' and '"; mode 12
// the same for the following week. dayOfWeek counts 1 Sunday to 7 Saturday.
// Days are counted on the calendar from the given date, never from the
// clock, so a load that took its date once works on that one date. A year of
// 1960 or earlier is refused with a message box and gives empty text, as
// does any other mode.
QString calcdate(int day, int month, int year, int dayOfWeek, int dayOfYear, int mode);

// n in decimal, with a leading "0" when that is one character long.
QString correctdate(int n);

// 1 Sunday to 7 Saturday.
int sundayFirstDayOfWeek(const QDate& date);
