#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QDialog>

class QGroupBox;

// "Prüfkataloge verwalten": the own test catalogues and their steps. The
// buttons call the catalogue operations (masterdata/KatalogMaintenance.h);
// the handlers keep selection and enabling.
class WindowKataloge : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one is built invisible and runs its opening
    // steps, whose loaders already reach it through this accessor.
    static WindowKataloge* get();

    // The catalogue whose steps the step group shows and changes; kept when
    // the catalogue list loses its selection, 0 after a catalogue delete.
    int pruefkatalog_id = 0;

    QWidget* Rectangle1 = nullptr;               // white ground of the hint icon
    controls::ListBox* ListBoxKatalog = nullptr; // id, name; notes and flag kept, not shown
    controls::PushButton* PushAddKatalog = nullptr;
    controls::PushButton* PushDeleteKatalog = nullptr;
    controls::PushButton* PushEditKatalog = nullptr;
    controls::ListBox* ListBoxKatalogpos = nullptr; // position, step, mark; step id, hint, reference kept
    controls::PushButton* PushAddKatalogpos = nullptr;
    controls::PushButton* PushDeleteKatalogpos = nullptr;
    controls::PushButton* PushEditKatalogpos = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    controls::EditField* EditField1Katalogname = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::TextArea* EditField1KatalogNotes = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    controls::EditField* EditField3 = nullptr; // kind of the step, "-" or "X"; read-only
    controls::PopupMenu* PopupMenuPruefPos = nullptr;
    controls::TextArea* EditFieldHints = nullptr;
    controls::Canvas* Canvas1 = nullptr;
    controls::StaticText* StaticKatalogPos = nullptr; // position of the chosen step; never shown
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditFieldref = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::PushButton* PushButton7 = nullptr; // "Schliessen"

    void Event_Open();
    void ListBoxKatalog_Change();
    void PushAddKatalog_Action();
    void PushDeleteKatalog_Action();
    void PushEditKatalog_Action();
    void ListBoxKatalogpos_Change();
    void PushAddKatalogpos_Action();
    void PushDeleteKatalogpos_Action();
    void PushEditKatalogpos_Action();
    bool EditField3_MouseDown();
    void PopupMenuPruefPos_Change();
    void PushButton7_Action();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    WindowKataloge();
    void createControls();
    void connectHandlers();
};

// Opens "Prüfkataloge verwalten".
void showWindowKataloge();
