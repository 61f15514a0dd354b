#pragma once

// What a due list asks of a gauge's next calibration date. The date is
// year-month-day text, so text order is date order. A gauge without one has
// NULL there, or the empty text an older version stored: that text sorts
// before every date, so every test of a date "up to" one goes with this one,
// and both mean no due date on every back-end.
namespace duedate {

inline constexpr const char* kHasDueDate = " and artikel.nextkal <> ''";

} // namespace duedate
