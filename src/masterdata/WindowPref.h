#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QWidget>

// "Optionen": users, manufacturers, cost centres, gauge types.
// The rest of the window comes with its own subsystem; so far it holds the
// lists, buttons and fields that the master-data loaders fill.
class WindowPref : public QWidget {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static WindowPref* get();

    controls::ListBox* UserListBox1 = nullptr;       // cells 2-5 kept, not shown
    controls::ListBox* HerstellerListBox1 = nullptr; // cells 2-3 kept, not shown
    controls::ListBox* KSTListBox1 = nullptr;        // cells 3-5 kept, not shown
    controls::ListBox* PMTypListBox1 = nullptr;      // cell 3 kept, not shown
    controls::PushButton* PushAddUser = nullptr;
    controls::PushButton* PushAddHersteller = nullptr;
    controls::PushButton* PushAddKst = nullptr;
    controls::PushButton* PushAddPMTyp = nullptr;

  private:
    WindowPref();
};
