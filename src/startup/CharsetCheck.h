#pragma once

namespace trvdb {
class Connection;
}

// Whether "ü" survives a trip into a table of the server database and back
// unchanged. An ODBC data source whose driver speaks another character set
// than Latin-1 garbles every accented letter it reads or writes.
bool umlautRoundTripHolds(trvdb::Connection& c);

// Warns the user (a note box) when the round trip above fails; the
// connection stays in use.
void warnWhenUmlautsChange(trvdb::Connection& c);
