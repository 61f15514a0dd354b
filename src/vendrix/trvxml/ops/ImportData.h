#pragma once

// The staging tables vendrixdaten, vendrixdatenpos and vendrixvorgang, as far
// as this installation's rows go: another desk's staged rows are its own.
namespace vendrix {

// Empties this installation's rows of the three staging tables on the
// connection of core().netdb, all three in one group. Another back-end kind
// deletes nothing; a missing connection throws the missing-object failure.
// Whether the group stood.
bool DeleteOldImportdata();

// Whether any of the three staging tables holds rows of this installation
// (also when one of them cannot be counted).
bool anyOwnStagedRows();

// This installation's staged gauge rows (vendrixdaten) on the current back-end;
// -1 when they cannot be counted.
int countOwnStagedRows();

} // namespace vendrix
