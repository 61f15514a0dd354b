#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"

#include <QDialog>
#include <QRect>
#include <vector>

// The external-data window: the lab-transfer orders, and the external
// catalogues installed for a lab format.
class DlgExtern : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one (both lists loaded) when none is open.
    static DlgExtern* get();

    controls::TabPanel* TabPanel1 = nullptr;
    // External catalogues: "Benennung", "Bemerkungen".
    controls::ListBox* ListBoxKataloge = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    // Lab-transfer orders: four shown columns; cells 4 (gauge id) and 5
    // (transaction id) are kept but not shown.
    controls::ListBox* ListBoxVendrix = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Löschen"
    controls::PopupMenu* PopupMenu1 = nullptr;   // lab format
    controls::PushButton* PushButton1 = nullptr; // "Schliessen"

    void ListBoxVendrix_Change();
    void PushButton2_Action();
    void PopupMenu1_Change();
    void PushButton1_Action();
    void Event_Open();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    DlgExtern();
    // Puts a control on a tab page at its place in the window.
    template <class W> W* onPage(int page, W* widget, int left, int top, int width, int height);
    void placeOnPages();

    struct Placement {
        QWidget* widget;
        int page;
        QRect inWindow;
    };
    std::vector<Placement> placements_;
};
