#pragma once

// The staging tables vendrixdaten, vendrixdatenpos and vendrixvorgang, as far
// as this installation's rows go: another desk's staged rows are its own.
namespace vendrix {

// Empties this installation's rows of the three staging tables on the
// connection of core().netdb, each table committed on its own. Another back-end
// kind deletes nothing; a missing connection throws the missing-object failure.
void DeleteOldImportdata();

// This installation's staged gauge rows (vendrixdaten) on the current back-end;
// -1 when they cannot be counted.
int countOwnStagedRows();

} // namespace vendrix
