#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

// The rows of a gauge's History and Expenses lists, read for the window that
// shows them. A failed query throws trvdb::NilObjectException.
namespace historyrows {

// The highest transaction id of the whole table; nothing without a cursor.
std::optional<int> highestVorgangId();

// The query of a gauge's creation transaction (creation) or of all its others
// by date, the gauge its one value: eleven fields a row as stored (the fifth
// is the id again, for the list's sort key).
QString historyQuery(bool creation);

// The rows of historyQuery, with the ratings of the checks among them summed
// (a check without a rating as 0) and counted.
struct History {
    std::vector<QStringList> rows;
    int ratingSum = 0;
    int ratingCount = 0;
};
History history(int artikelId, bool creation);

// The rating mode of the database (0 linear, 1 degressive x2, 2 x4).
int ratingMode();

// The query of a gauge's cost entries by id, the gauge its one value:
// vorgang, date, kind, amount, currency, cost centre, id, status, id.
QString costsQuery();

// A stored amount in whole cents.
qint64 centsOf(const QString& amount);
qint64 centsOf(double amount);

} // namespace historyrows
