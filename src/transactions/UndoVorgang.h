#pragma once

#include "controls/Buttons.h"
#include "controls/ListBox.h"

#include <QDialog>
#include <QGroupBox>

// The undo window: this installation's journal rows, newest first; the
// selected row's transaction is taken back after a confirmation.
class UndoVorgang : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one (its list loaded) when none is open.
    static UndoVorgang* get();

    QGroupBox* GroupBox1 = nullptr;
    // "Ident-Nr.", "Vorgangsart"; cells 2 to 15 carry the journal row, 16
    // the date of its transaction.
    controls::ListBox* ListBox1 = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Rückgängig"
    controls::PushButton* PushButton1 = nullptr; // "Schliessen"

    // The last selected row.
    QString pm_identnr;
    QString pm_benennung1;
    int pm_artikelid = 0;
    int pm_altvorgangid = 0;
    int pm_altvorgangartid = 0;
    int pm_altstatusid = 0;
    int pm_neuvorgangid = 0;
    int pm_neuvorgangartid = 0;
    int pm_neustatusid = 0;
    int pm_undoid = 0;
    QString pm_altnextkal;
    QString pm_altkalibschein;
    QString pm_altkalibvorgangid;
    int pm_altkostenstelleid = 0;
    int pm_altscore = 0;
    int pm_neuscore = 0;
    QString pm_neuvorgangdatum;

    void Event_Open();
    void ListBox1_Change();
    void PushButton1_Action();
    void PushButton2_Action();

  private:
    UndoVorgang();
};

// Fills the undo window's list with this installation's journal rows, newest
// first, and disables its "Rückgängig" button.
void LoadUndoVorgangListbox();
