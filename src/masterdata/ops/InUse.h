#pragma once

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
