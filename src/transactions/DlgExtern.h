#pragma once

#include "controls/ListBox.h"

#include <QDialog>

// The external-data window. The rest of the window comes with its own
// subsystem; so far it holds the two lists the master-data loaders fill.
class DlgExtern : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static DlgExtern* get();

    // External catalogues: "Benennung", "Bemerkungen".
    controls::ListBox* ListBoxKataloge = nullptr;
    // Lab-transfer orders: four shown columns; cells 4 (gauge id) and 5
    // (transaction id) are kept but not shown.
    controls::ListBox* ListBoxVendrix = nullptr;

  private:
    DlgExtern();
};
