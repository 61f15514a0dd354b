#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QDialog>

// "Verfügbare Merkmale": picks one characteristic that the selected gauge
// carries in neither list and adds it as a variable one. Modal; closing it
// discards the instance.
class DialogMerkmaleV : public QDialog {
    Q_OBJECT
  public:
    static DialogMerkmaleV* get();

    // The gauge the dialog was opened for: the one it adds to, even when a
    // background list load selects another gauge meanwhile.
    int artikelId = 0;

    controls::ListBox* ListBox1 = nullptr; // cells: id (hidden), name, kind (kept)
    controls::PushButton* PushButton2 = nullptr;
    controls::PushButton* PushButton1 = nullptr;

    void ListBox1_DoubleClick();
    void ListBox1_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DialogMerkmaleV();
    void addSelected();
};

// The Properties tab's "Neu".
void showDialogMerkmaleV();
