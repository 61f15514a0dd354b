#pragma once

// Undoes the transaction of one undo-journal row (vorgangundo.undo_id).
// False when nothing was undone; the user has been told why.
bool RunUndoVorgang(int undoId);
