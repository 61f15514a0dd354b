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

constexpr int kCharacteristics = 30;

// Adds to a generated file 30 characteristics, three of them assigned to each
// gauge type, and every gauge's rows: its type's three as fixed ones with
// values and one variable one of its own.
void addCharacteristics(const QString& file);

// Opens the file as the program's single-user database (App.db, netdb 0).
void useAsDatabase(const QString& file);

} // namespace benchinventory
