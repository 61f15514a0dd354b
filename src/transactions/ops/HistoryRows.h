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

// The gauge's creation transaction (creation) or all its others by date,
// eleven cells a row as stored (the fifth is the id again, for the list's sort
// key). The ratings of the checks among them are summed.
struct History {
    std::vector<QStringList> rows;
    int ratingSum = 0;
    int ratingCount = 0;
};
History history(int artikelId, bool creation);

// The rating mode of the database (0 linear, 1 degressive x2, 2 x4).
int ratingMode();

// The gauge's cost entries by id: the cells of a row as stored (the amount
// in whole cents in its own field) and the total in whole cents.
struct CostRow {
    QStringList cells; // vorgang, date, kind, (amount), currency, cost centre, id, status, id
    qint64 cents = 0;
};
struct Costs {
    std::vector<CostRow> rows;
    qint64 total = 0;
};
Costs costs(int artikelId);

} // namespace historyrows
