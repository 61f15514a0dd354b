#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QDialog>

// The undo window. The rest of the window comes with its own subsystem; so
// far it holds the journal list and the button the list loader sets.
class UndoVorgang : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static UndoVorgang* get();

    // "Ident-Nr.", "Vorgangsart"; cells 2 to 15 carry the journal row.
    controls::ListBox* ListBox1 = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Rückgängig"

  private:
    UndoVorgang();
};

// Fills the undo window's list with this installation's journal rows, newest
// first, and disables its "Rückgängig" button.
void LoadUndoVorgangListbox();
