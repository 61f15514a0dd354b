#pragma once

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QWidget>

// "Prüfkataloge verwalten": the own test catalogues and their positions.
// The rest of the window comes with its own subsystem; so far it holds the
// lists, buttons and fields that the master-data loaders fill.
class WindowKataloge : public QWidget {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static WindowKataloge* get();

    controls::ListBox* ListBoxKatalog = nullptr;    // id, name; notes and flag kept, not shown
    controls::ListBox* ListBoxKatalogpos = nullptr; // number, step, mark; step id, hint, reference kept
    controls::PushButton* PushAddKatalog = nullptr;
    controls::StaticText* StaticKatalogPos = nullptr;
    controls::TextArea* EditFieldHints = nullptr;
    controls::PopupMenu* PopupMenuPruefPos = nullptr;
    // The catalogue chosen in the catalogue list.
    int pruefkatalog_id = 0;

  private:
    WindowKataloge();
};

// Opens "Prüfkataloge verwalten".
void showWindowKataloge();
