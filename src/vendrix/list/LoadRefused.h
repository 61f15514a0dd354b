#pragma once

#include <QString>

namespace trvdb {
struct DbError;
}

// What a lab file's load tells when the database refused its staging: the
// file was not read in, the rows staged before stand, and why.
namespace vendrix {

// The box's text: that sentence, then the cause on a line of its own, as
// the program words a refused statement (the back-end's own words go to
// the log).
QString stagingRefusedText(const trvdb::DbError& error);

// Logs the refusal and shows the box once the caller's group has ended;
// nothing on screen where the lost connection's own road tells of it.
void sayStagingRefused(const trvdb::DbError& error);

} // namespace vendrix
