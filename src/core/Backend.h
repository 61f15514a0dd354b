#pragma once

#include "db/BackendRules.h"
#include "db/Connection.h"

#include <optional>

// The back-end's answers for a database kind as the program numbers them
// (0 the single-user file, 1 ODBC, 2 MySQL, 3 the file at the other
// location): asked of the kind's connection, or of the back-end by its kind
// while none is open.
namespace backend {

// The back-end of a kind; none for a kind the program does not know.
std::optional<trvdb::BackendKind> of(int kind);

// The rules of the kind's back-end (the file's for a kind the program does
// not know).
const trvdb::BackendRules& rules(int kind);
// Those of the program's database now (core().netdb).
const trvdb::BackendRules& rules();

// Whether the kind is a server's; false for a kind the program does not know.
bool server(int kind);
bool server();
// Whether the kind is the single-user file (at either location); false for
// a kind the program does not know.
bool file(int kind);
bool file();

} // namespace backend
