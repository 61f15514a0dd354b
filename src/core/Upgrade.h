#pragma once

#include "db/Connection.h"

// Data steps of the schema levels and the first-start completion.

// "3.0.0" to 350: external_unit becomes an integer column; the level-350
// columns and temp_kslist are added. True when every statement stood, so the
// level is written only after a complete step; it can be run again safely.
bool UpdateToVersion350();
// 380 to 390: copies each gauge's certificate name onto its last calibration.
bool UpdateToVersion390();
// Fills the creator and changer names older rows lack with the current user.
void UpdateToVersion3();

// The column type word for text on a back-end kind.
const char* textColumnType(int kind);

// Adds the unique index on artikel.ident_nr to an older database. Where
// idents are stored twice already, the index is not added: the data stays
// and the log names the idents. True when the index is there afterwards.
bool AddIdentIndex(trvdb::Connection& c, int kind);
