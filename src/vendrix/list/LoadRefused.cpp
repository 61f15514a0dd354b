/*
 * Turns a database error from staging a lab file into a log line and a box. The error is sorted
 * into one of three kinds: a text misfit, a refusal worded by the staging itself, or a back-end
 * error. That kind decides the log text, the box title and whether the lost-connection handling is
 * asked first.
 */
#include "vendrix/list/LoadRefused.h"

#include "controls/MeldungBoxes.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/TextFit.h"
#include "db/DbError.h"

namespace vendrix {

namespace {

// The staging's own words (the file read twice differently) carry no
// statement of the back-end's.
bool ourOwnWords(const trvdb::DbError& error) {
    // All three must hold: code -1 with a statement attached still counts as a back-end error and
    // is worded by refusalCause.
    return error.code == -1 && error.statement.isEmpty() && !error.message.isEmpty();
}

} // namespace

QString stagingRefusedText(const trvdb::DbError& error) {
    const QString cause = ourOwnWords(error) ? error.message : refusalCause(error);
    return deEn("Die Transferdatei wurde nicht eingelesen; die zuvor eingelesenen Daten bleiben unverändert.",
                "The transfer file was not read; the data read before are unchanged.") +
           QLatin1Char('\n') + cause;
}

void sayStagingRefused(const trvdb::DbError& error) {
    const bool misfit = textfit::isRefusal(error);
    logLine(misfit ? textfit::logText(error)
                   : QStringLiteral("staging refused: %1 [%2]").arg(error.message, error.statement));
    // Asked only for back-end errors, since the first two tests short-circuit. The log line above
    // is already written when this returns.
    if (!misfit && !ourOwnWords(error) && lostconn::noteFailure(core().netdb, error)) return;
    const QString title =
        misfit ? deEn("Eingabefehler", "Input Error") : deEn("Datenbankfehler", "Database error");
    const QString text = stagingRefusedText(error);
    // Captured by value: the box may open after this function has returned, when the error
    // reference is no longer usable.
    showOnceTheGroupEnds([title, text] { controls::MeldungStop::get(title, text)->showModal(); });
}

} // namespace vendrix
