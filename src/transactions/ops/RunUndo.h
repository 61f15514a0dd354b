#pragma once

#include <QString>
#include <optional>

#include "transactions/ops/ShownGauge.h"

namespace transactions {
// The journalled transaction as the undo window showed it. A desk of an
// older version gives the largest id + 1, so an id undone elsewhere may now
// name that desk's new transaction: its kind and date tell them apart.
struct ShownTransaction {
    int vorgangId = 0;
    int kind = 0; // the journal row's neu_vorgangart_id
    QString date; // the transaction's vorgangdatum as the list read it; empty for none
};
} // namespace transactions

// Undoes the transaction of one undo-journal row (vorgangundo.undo_id) of the
// gauge the window showed (its id with its ident; another gauge under that
// id is the journalled one gone). False when nothing was undone; the user has
// been told why.
// shown: the journalled transaction the window showed; the journal row must
// still name it, and the transaction under its id must be that one.
bool RunUndoVorgang(int undoId, const transactions::ShownGauge& gauge,
                    std::optional<transactions::ShownTransaction> shown = {});
