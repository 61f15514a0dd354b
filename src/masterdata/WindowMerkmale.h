#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"

#include <QDialog>
#include <QString>
#include <vector>

// "Merkmale": which characteristics belong to the gauge type chosen in
// WindowPref (WindowPref.artikelart_id). Rows move between the available and
// the assigned list; "Speichern" stores the assigned list after a question.
// Movable modal; closing it discards the instance.
class WindowMerkmale : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one is built and runs its opening steps, which
    // already reach it through this accessor.
    static WindowMerkmale* get();

    // The cells of the row selected last.
    QString ben1;
    int merkm = 0;
    int art = 0;
    QString note;
    // The ids of the assigned list as it was read.
    std::vector<int> assignedRead;

    controls::StaticText* StaticText1 = nullptr;
    controls::ListBox* ListBox1 = nullptr; // cells: name, id, kind, notes
    controls::StaticText* StaticText2 = nullptr;
    controls::ListBox* ListBox2 = nullptr; // same cells
    controls::BevelButton* BevelButtonAdd = nullptr;
    controls::BevelButton* BevelButtonRemove = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::PushButton* PushButton1 = nullptr;

    void ListBox1_Change();
    void ListBox1_DoubleClick();
    void ListBox2_Change();
    void ListBox2_DoubleClick();
    void BevelButtonAdd_Action();
    void BevelButtonRemove_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    WindowMerkmale();
    void takeRow(const controls::ListBox* list);
};

// The gauge-types tab's "Merkmale" button.
void showWindowMerkmale();
