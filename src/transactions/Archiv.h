#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <functional>

// The archive: the scrapped gauges; one whose archive period has passed can
// be deleted for good.
class Archiv : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one (its list loaded) when none is open.
    static Archiv* get();

    int archivartikelid = 0;
    QString archivident; // the selected row's ident as listed

    // "-" (the gauge id, not shown), "Ident-Nr.", "Prüfmitteltyp", "Status".
    controls::ListBox* ListBox1 = nullptr;
    controls::PushButton* PushDeleteArchiv = nullptr; // "Löschen"
    QGroupBox* GroupBox1 = nullptr;
    controls::PushButton* PushButton1 = nullptr; // "Schliessen"

    void ListBox1_Change();
    void PushDeleteArchiv_Action();
    void PushButton1_Action();
    void Event_Open();

  private:
    Archiv();
};

// Fills the archive's list with the gauges in state 3.
void LoadArchivListbox();
