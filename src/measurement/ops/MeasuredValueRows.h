#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rows of the measured-value windows' lists, read with bound values. A
// failed query throws trvdb::NilObjectException to the caller.

// One list row: its cells, and whether the result lies outside its tolerance
// (its cells 0 to italicLast are then shown in italics).
struct MeasuredValueRow {
    QStringList cells;
    bool outside = false;
    int italicLast = -1;
};

// The results of one transaction of one gauge, 18 cells a row (rating flag
// in 12, step id in 13, tolerance marker in 17). Nothing when the transaction
// is of neither catalogue kind.
std::optional<std::vector<MeasuredValueRow>> messwerteRows(int artikelId, int vorgangId);

// The latest check or interval check (kind 8 or 9) of the gauge; nothing
// when it has none.
std::optional<int> latestCheck(int artikelId);
// The results of that check of artikelId, 16 cells a row (tolerance marker
// in 15). Nothing when the check is of neither catalogue kind.
std::optional<std::vector<MeasuredValueRow>> checkRows(int artikelId, int vorgangId);

// Every result of one test step of one gauge, in the order of the
// transactions' dates, from the transactions of the same catalogue kind as
// the transaction kindOf (own or external step table): 6 cells a row.
std::vector<QStringList> stepHistoryRows(int pruefposId, int artikelId, int kindOf);

namespace measuredvalues {

// The number a text begins with (0 when it begins with none).
double leadingNumber(const QString& text);
// The same as a 32-bit whole number (its fraction dropped, held in range).
int leadingInt(const QString& text);
// A value in the general decimal form of the history list and its chart
// (150000 stored shows as 1.5).
QString generalForm(double value);

} // namespace measuredvalues
