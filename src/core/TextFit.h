#pragma once

// Texts that the database would change: longer than a text column holds, or,
// on the server back-ends, with a character that Windows-1252 cannot hold
// (the server would store '?' or drop it). Such a text is refused whole,
// naming the field, rather than stored changed.

#include "db/Connection.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace textfit {

struct Misfit {
    QString field;          // the caption (or, for a column, its name)
    qsizetype length = 0;   // set when the text is too long
    char32_t character = 0; // set when a character cannot be stored
};

// The first of the texts that does not fit; serverCharset tests the
// characters as well.
std::optional<Misfit> firstMisfit(const std::vector<std::pair<QString, QString>>& fields, bool serverCharset);

// The first text bound to a column that a statement ("insert into t (..)
// values (..)", "update t set c = ?, .." or a keyed update's "c = case k
// when ? then ? .. end") writes and that does not fit; the
// field is the column's caption (its name where it has none).
std::optional<Misfit> firstMisfitWritten(const QString& statement, const trvdb::Params& params,
                                         bool serverCharset);

// The stop box's text for a misfit, in the program's language.
QString refusalText(const Misfit& m);

// The one check every statement that writes passes first (SQLEXE and a
// statement group alike): the refusal, in our words, of the first text bound
// to a written column that the back-end of that kind would cut or change;
// nothing when every text fits. It shows no box, so a group run beside the
// event loop can use it; code is RefusedCode.
inline constexpr int RefusedCode = -4711;
std::optional<trvdb::DbError> refusal(int kind, const QString& statement, const trvdb::Params& params);
inline bool isRefusal(const trvdb::DbError& e) {
    return e.code == RefusedCode;
}
// What the log keeps of a refusal: the field, not the text.
QString logText(const trvdb::DbError& e);

// Shows the stop box for the first text that does not fit the database in
// use and answers false; true when all fit. Each pair is caption and text.
bool fieldsFit(const QString& title, const std::vector<std::pair<QString, QString>>& fields);

} // namespace textfit
