#pragma once

#include <QString>

#include <vector>

// In-use tests: true when a row of another table refers to the id. A test
// whose query fails shows its message and answers true, so a row is never
// deleted, hidden or deactivated on a guess.
bool InUseArtikelart(int id);
bool InUseBefund(int id);
bool InUseHersteller(int id);
bool InUseKST(int id);
bool InUsePruefer(int id);
bool InUsePruefkatalog(int id);
bool InUseStatus(int id);
bool InUseTestpos(int id);
bool InUseUser(int id);
bool InUseVorgangart(int id);
bool InUseMerkmale(int id);

// A table and column whose rows refer to an id.
struct InUseReference {
    const char* table;
    const char* column;
};

// What one of the tests above asks, in order.
const std::vector<InUseReference>& inUseReferences(bool (*test)(int));

// The statement that asks whether a row of the table refers to the id (one
// bound value): it gives 1 or 0.
QString inUseStatement(const char* table, const char* column);
