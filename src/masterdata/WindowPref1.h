#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QWidget>

// "Erweiterte Optionen": inspectors and test steps.
// The rest of the window comes with its own subsystem; so far it holds the
// lists, buttons and fields that the master-data loaders fill.
class WindowPref1 : public QWidget {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static WindowPref1* get();

    controls::ListBox* PrueferListBox1 = nullptr; // cells 2-4 kept, not shown
    controls::ListBox* TestposListBox1 = nullptr; // cell 4 kept, not shown
    controls::PushButton* PushAddPruefer = nullptr;
    controls::PushButton* PushAddTestpos = nullptr;

  private:
    WindowPref1();
};
