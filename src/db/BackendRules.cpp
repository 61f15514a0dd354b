#include "db/BackendRules.h"

#include "db/Connection.h"

namespace trvdb {

namespace {

// The server's latin1_swedish_ci from 0xC0 on: the weight each letter
// compares by (accents and case folded, Ä with Æ, Ö with Ø's neighbour ']').
constexpr unsigned char kServerWeightFromC0[64] = {
    0x41, 0x41, 0x41, 0x41, 0x5C, 0x5B, 0x5C, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x5D, 0xD7, 0xD8, 0x55, 0x55, 0x55, 0x59, 0x59, 0xDE, 0xDF,
    0x41, 0x41, 0x41, 0x41, 0x5C, 0x5B, 0x5C, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x5D, 0xF7, 0xD8, 0x55, 0x55, 0x55, 0x59, 0x59, 0xDE, 0xFF,
};

// What one character compares by. On the file only A-Z fold (SQLite's
// nocase); on a server the collation's weights, where the Windows-1252
// signs of 0x80-0x9F and anything beyond Latin-1 each stand for themselves
// (no weight below 0x100 is one of theirs).
char16_t identWeight(bool server, char16_t u) {
    if (u >= 'a' && u <= 'z') return char16_t(u - 'a' + 'A');
    if (!server || u < 0xC0 || u >= 0x100) return u;
    return kServerWeightFromC0[u - 0xC0];
}

template <bool Server> QString identKeyOf(const QString& ident) {
    // Both back-ends leave trailing blanks out (the server pads, the file
    // compares rtrim's); leading blanks count.
    qsizetype n = ident.size();
    while (n > 0 && ident.at(n - 1) == QLatin1Char(' '))
        --n;
    QString key(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        key[i] = QChar(identWeight(Server, ident.at(i).unicode()));
    return key;
}

} // namespace

const BackendRules& fileRules() {
    static const BackendRules rules{false, QLatin1String(" for update"), QLatin1String(" for update"),
                                    QLatin1String("rtrim(ident_nr) = rtrim(?) collate nocase"),
                                    &identKeyOf<false>};
    return rules;
}

const BackendRules& serverRules() {
    static const BackendRules rules{true, QLatin1String(" for update"), QLatin1String(" lock in share mode"),
                                    QLatin1String("ident_nr = ?"), &identKeyOf<true>};
    return rules;
}

const BackendRules& rulesOf(BackendKind kind) {
    return kind == BackendKind::SqliteFile ? fileRules() : serverRules();
}

} // namespace trvdb
