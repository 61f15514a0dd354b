#pragma once

#include <QString>

// A calibration's date after today: the check windows refuse it, and so does
// the companion's transfer of a lab's check, in these words.
inline constexpr const char* FutureDateDe = "Datum darf nicht in der Zukunft liegen.";
inline constexpr const char* FutureDateEn = "Date can not be in the future.";

// The due date of the next calibration: the start date moved on by whole
// months, the day cut to the target month's length (February always ends on
// the 28th). Returns the date text, or the empty text for a year before
// firstYear (after a stop box when box is true).
QString CalcNextCal(int day, int month, int year, int months, int firstYear = 1960, bool box = true);
