#pragma once

#include <QString>

namespace bench {

constexpr int kGauges = 50000;
constexpr int kTransactions = 500000;

// Writes a single-user database into dir: 50,000 gauges of 20 types, 30
// manufacturers and 40 cost centres in every state, due dates spread over
// three years, and 500,000 transactions. Returns the file's path.
QString generateInventory(const QString& dir);

} // namespace bench
