#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/StaticText.h"

#include <QDialog>

// "MetaSearch": a search term and the index fields it is limited to, handed
// once to the global search over the search index.
class Window2 : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static Window2* get();
    static bool exists();

    controls::StaticText* StaticText2 = nullptr; // description
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditField1 = nullptr; // the search term
    controls::StaticText* StaticText3 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;     // ident number, id 1
    controls::CheckBox* CheckBox2 = nullptr;     // designation 1, id 5
    controls::CheckBox* CheckBox3 = nullptr;     // notes, id 8
    controls::CheckBox* CheckBox4 = nullptr;     // manufacturer, id 4
    controls::CheckBox* CheckBox5 = nullptr;     // designation 2, id 6
    controls::PushButton* PushButton1 = nullptr; // "Finden"
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen", the default button

    // The index ids of the ticked boxes in the order 1, 5, 8, 4, 6.
    QString idList() const;

    void PushButton1_Action();
    void PushButton2_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Window2();
    void Event_Open();
};

// Shows the window, opening it when it is not open.
void showWindow2();
