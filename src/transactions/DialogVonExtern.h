#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/StaticText.h"

#include <QDialog>

// Takes the gauge selected in the main window back from external
// calibration into use, after the user has confirmed it.
class DialogVonExtern : public QDialog {
    Q_OBJECT
  public:
    // The open dialog, or a new one asking about the gauge selected now.
    static DialogVonExtern* get();

    controls::Canvas* Canvas1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* PushButton1 = nullptr; // "Zurücksetzen"

    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    DialogVonExtern();
    bool closing_ = false;
};
