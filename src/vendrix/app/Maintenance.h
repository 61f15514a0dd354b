#pragma once

// Maintenance operations of the companion's object; no menu calls them.
namespace vendrix {

// Empties the database of what users and transfers entered and writes back
// user 0, inspector 0 and the cost centre 1 "PMA". The staging tables, the
// code tables, trv_prefs and the other version rows stay.
void deletealldata();

// Deletes the interval checks with their positions and the log of
// transferred lab orders, as one group.
void DeleteVorgaenge();

// Reads the lab format's default-definition file (App.xfername + ".defnt"
// beside the program, Windows-1252) into vendrix_defaults.
void LoadDefaults();

} // namespace vendrix
