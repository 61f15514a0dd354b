#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The main window. So far it holds the controls that opening a database puts
// into their working state; its pages, lists and handlers come with their own
// subsystems.
class Window1 : public QMainWindow {
    Q_OBJECT
  public:
    // The open main window, created on first use.
    static Window1* get();
    // Whether the window exists (tests and shutdown).
    static bool exists();
    ~Window1() override;

    // List tab ("Listenansicht").
    QPushButton* ButtonBearbeiten = nullptr;
    QTreeWidget* ListeListBox1 = nullptr;
    // Navigation tree.
    QTreeWidget* ListBox1 = nullptr;
    // Edit tab ("Editieren").
    QPushButton* PushButtonModify = nullptr;
    QPushButton* PushButtonDelete = nullptr;
    QPushButton* PushButtonDuplicate = nullptr;
    QPushButton* PushButtonAdd = nullptr;
    // Standard-values tab ("Vorgabewerte").
    QPushButton* VorgabePushButton1 = nullptr;
    QLineEdit* VorgabeEditField1 = nullptr;
    QLineEdit* VorgabeEditField2 = nullptr;
    QLineEdit* VorgabeEditField3 = nullptr;
    QComboBox* EinheitPopupMenu1 = nullptr;
    // History tab ("Historie").
    QLabel* StaticText32 = nullptr;
    // Tool items of the toolbar.
    QAction* TBOptions = nullptr;
    QAction* TBLists = nullptr;
    // Gauge menu ("Prüfmittel"): rating mode.
    QAction* menupruefmittelbewertungLinear = nullptr;
    QAction* menupruefmittelbewertungprogressivx2 = nullptr;
    QAction* menupruefmittelbewertungprogressivx4 = nullptr;
    // View menu ("Anzeige"), "Sortieren nach".
    QAction* sortierennachidentnr = nullptr;
    QAction* sortierennachpmtyp = nullptr;
    QAction* sortierennachsortbyhersteller = nullptr;
    QAction* sortbysortbykst = nullptr;
    QAction* sortbysortbyrating = nullptr;
    // View menu: the pages.
    QAction* menuviewmenulistview = nullptr;
    QAction* menuviewmenueditview = nullptr;
    QAction* menuviewmenuhistoryview = nullptr;
    QAction* menuviewmenuvaluesview = nullptr;
    QAction* menuviewmenuexpensesview = nullptr;
    QAction* menuviewmenupropertyview = nullptr;

    // Selects row 0 of the navigation tree, which starts the first list load.
    void selectFirstNavigationRow();
    // Sorts the gauge list once by its "Ident-Nr." column, keeping the direction.
    void sortGaugeListByIdent();

  private:
    Window1();
    void CreateControls();
};
