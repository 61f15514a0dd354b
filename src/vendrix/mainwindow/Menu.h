#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

namespace vendrix {

// The main window's menu bar: "Ablage", "Bearbeiten", "Extras", "Hilfe".
// "Transferdatei öffnen" holds an opener per transfer-file format.
class Menu : public QMenuBar {
    Q_OBJECT
  public:
    explicit Menu(QWidget* parent = nullptr);

    QMenu* UntitledMenu5 = nullptr; // Ablage
    QMenu* DateiOeffnen = nullptr;
    QAction* OpenDecabaseDAT = nullptr;
    QAction* OpenTRVXML = nullptr;
    QAction* OpenProkalPMV = nullptr;
    QAction* DateiKalibrierscheinoeffnen = nullptr;
    QAction* menu_ablageExportnachTRVXML = nullptr;
    QAction* FileQuit = nullptr;
    QMenu* UntitledMenu2 = nullptr; // Bearbeiten
    QAction* EditUndo = nullptr;
    QAction* EditCut = nullptr;
    QAction* EditCopy = nullptr;
    QAction* EditPaste = nullptr;
    QAction* EditClear = nullptr;
    QAction* BearbeitenVoreinstellungen = nullptr;
    QMenu* UntitledMenu1 = nullptr; // Extras
    QAction* ExtrasPruefen = nullptr;
    QMenu* UntitledMenu0 = nullptr; // Hilfe
    QAction* HelpTarveloVendrixHilfe = nullptr;
    QAction* AppleUeberTarveloVendrix = nullptr;

  signals:
    // A menu is about to be shown: its entries are brought up to date.
    void enableMenuItems();
};

} // namespace vendrix
