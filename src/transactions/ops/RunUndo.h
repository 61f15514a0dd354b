#pragma once

#include <optional>

#include "transactions/ops/ShownGauge.h"

// Undoes the transaction of one undo-journal row (vorgangundo.undo_id) of the
// gauge the window showed (its id with its ident; another gauge under that
// id is the journalled one gone). False when nothing was undone; the user has
// been told why.
// vorgangShown: the journalled transaction the window showed (its
// neu_vorgang_id); the journal row must still name it.
bool RunUndoVorgang(int undoId, const transactions::ShownGauge& gauge, std::optional<int> vorgangShown = {});
