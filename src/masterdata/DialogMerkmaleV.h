#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QDialog>
#include <functional>

// "Verfügbare Merkmale": picks one characteristic that the selected gauge
// carries in neither list and adds it as a variable one. Modal; closing it
// discards the instance.
class DialogMerkmaleV : public QDialog {
    Q_OBJECT
  public:
    // Adds the chosen characteristic to the gauge (and shows it).
    using AddHandler =
        std::function<void(int artikelId, const QString& ident, int merkmalId, int typ, const QString& name)>;

    // The open dialog; a new one is built over parent.
    static DialogMerkmaleV* get(QWidget* parent = nullptr);

    AddHandler onAdd;

    // The gauge the dialog was opened for: the one it adds to, even when a
    // background list load selects another gauge meanwhile.
    int artikelId = 0;
    // The gauge's ident as the window showed it when the dialog opened.
    QString ident;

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
    explicit DialogMerkmaleV(QWidget* parent);
    void addSelected();
};

// The Properties tab's "Neu": the dialog over parent, adding through onAdd.
void showDialogMerkmaleV(QWidget* parent, DialogMerkmaleV::AddHandler onAdd);
