#pragma once

#include <QString>

// The large inventory of the benchmarks, written straight into a new
// single-user database file.
namespace benchinventory {

constexpr int kGauges = 50000;
constexpr int kTransactions = 500000;

// 50,000 gauges of 20 types, 30 manufacturers and 40 cost centres in every
// state, due dates spread over three years, and 500,000 transactions, in
// dir/inventory.rsd; returns the file. No search-index rows.
QString generate(const QString& dir);

} // namespace benchinventory
