/*
 * Turns a database number into a back-end and its rules, on which the server and file tests build;
 * the forms without a number read core().netdb at each call.
 */
#include "core/Backend.h"

#include "core/Core.h"

namespace backend {

std::optional<trvdb::BackendKind> of(int kind) {
    switch (kind) {
    case 0:
    case 3:
        return trvdb::BackendKind::SqliteFile;
    case 1:
        return trvdb::BackendKind::Odbc;
    case 2:
        return trvdb::BackendKind::Mysql;
    default:
        return std::nullopt;
    }
}

const trvdb::BackendRules& rules(int kind) {
    if (const trvdb::Connection* c = core().connectionFor(kind)) return c->rules();
    return trvdb::rulesOf(of(kind).value_or(trvdb::BackendKind::SqliteFile));
}

const trvdb::BackendRules& rules() {
    return rules(core().netdb);
}

bool server(int kind) {
    return of(kind) && rules(kind).server;
}

bool server() {
    return server(core().netdb);
}

bool file(int kind) {
    // Without of(kind), an unknown kind such as 7 with no connection would get the file's rules
    // and count as a file.
    return of(kind) && !rules(kind).server;
}

bool file() {
    return file(core().netdb);
}

} // namespace backend
