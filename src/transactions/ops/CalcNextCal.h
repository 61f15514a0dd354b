#pragma once

#include <QString>

// The due date of the next calibration: the start date moved on by whole
// months, the day cut to the target month's length (February always ends on
// the 28th). Returns the date text, or the empty text for a year before
// firstYear (after a stop box when box is true).
QString CalcNextCal(int day, int month, int year, int months, int firstYear = 1960, bool box = true);
