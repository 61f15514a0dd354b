#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/Progress.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "controls/Toolbar1.h"
#include "gauges/ops/GaugeRecords.h"
#include "mainwindow/DWSearchField.h"
#include "mainwindow/NavigationTree.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

class GraphCanvas;
class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QPainter;

// The main window. Every control is a typed member named as the rest of the
// program addresses it; pages 1-6 are List, Edit, Properties, History, Standard
// values and Expenses, page 0 the frame. Positions are content-area coordinates
// of an 850 x 580 window, and each control keeps the distances its anchors say
// when the window grows.
class Window1 : public QMainWindow {
    Q_OBJECT
  public:
    // The one main window: created and shown on first use. Creating it does not
    // run the start-up sequence; open() does, once per run.
    static Window1* get();
    // Whether the window exists (tests and shutdown).
    static bool exists();
    // The program's start: gets the window and runs Event_Open the first time.
    static Window1* open();
    // The start-up road's own steps, which the road installs before the window
    // opens; the window itself knows nothing of the road above it.
    struct StartSteps {
        // The open event's work: preferences, first start or login.
        std::function<void(Window1&)> open;
        // Ends the work on the open database when the window closes.
        std::function<void()> closeDatabase;
        // The login window of the File menu.
        std::function<void()> showLogin;
    };
    static StartSteps& startSteps();
    ~Window1() override;

    // Anchored edges of a control.
    enum Anchor { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
    // Design size of the content area; also the smallest size.
    static constexpr int DesignWidth = 850;
    static constexpr int DesignHeight = 580;

    // ---- controls, in the order they are created ---------------------------
    DWSearchField* DWSearchField1 = nullptr;
    NavigationTree* ListBox1 = nullptr;
    controls::TabPanel* TabPanel1 = nullptr;
    controls::ListBox* ListeListBox1 = nullptr;
    controls::EditField* EditierenEditField1 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditierenEditField2 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditierenEditField3 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::TextArea* EditierenEditField4 = nullptr;
    controls::PushButton* PushButtonDelete = nullptr;
    controls::PushButton* PushButtonModify = nullptr;
    controls::PushButton* PushButtonAdd = nullptr;
    controls::PushButton* ButtonBearbeiten = nullptr;
    controls::ListBox* HistorieListBox1 = nullptr;
    controls::PopupMenu* ListePopupMenu1 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::PopupMenu* PopupMenuArtikelart = nullptr;
    controls::PopupMenu* PopupMenuHersteller = nullptr;
    controls::PopupMenu* PopupMenuKST = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::PushButton* PushButtonDuplicate = nullptr;
    controls::EditField* EditierenEditField5 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::PopupMenu* PopupMenuPruefkatalog = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::EditField* EditierenEditField6 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::TextArea* EditierenEditField7 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::ListBox* VorgabewerteListBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    controls::EditField* VorgabeEditField1 = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::EditField* VorgabeEditField2 = nullptr;
    controls::EditField* VorgabeEditField3 = nullptr;
    controls::PopupMenu* EinheitPopupMenu1 = nullptr;
    controls::PushButton* VorgabePushButton1 = nullptr;
    controls::StaticText* StaticText14 = nullptr;
    controls::StaticText* StaticText15 = nullptr;
    controls::StaticText* StaticText16 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::StaticText* StaticText17 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::EditField* EditierenEditField8 = nullptr;
    controls::StaticText* StaticText19 = nullptr;
    controls::StaticText* StaticText20 = nullptr;
    LittleArrows* LittleArrows1 = nullptr;
    controls::TextArea* EditierenEditField9 = nullptr;
    controls::StaticText* StaticText21 = nullptr;
    controls::StaticText* StaticText22 = nullptr;
    QFrame* Separator1 = nullptr;
    controls::StaticText* StatusText1 = nullptr;
    controls::ListBox* KostenListBox = nullptr;
    controls::StaticText* SummeKosten = nullptr;
    controls::EditField* EditFieldKosten = nullptr;
    controls::StaticText* StaticText23 = nullptr;
    controls::StaticText* StaticWaehrung = nullptr;
    controls::StaticText* StaticText24 = nullptr;
    controls::StaticText* StaticTextKSTName = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::PushButton* PushButton3 = nullptr;
    controls::EditField* EditFieldKalibschein = nullptr;
    controls::StaticText* StaticText26 = nullptr;
    controls::PushButton* PushButton4 = nullptr;
    controls::PushButton* PushButton5 = nullptr;
    controls::CheckBox* CheckBoxIntern = nullptr;
    controls::CheckBox* CheckBoxMasterGage = nullptr;
    controls::PushButton* PushButtonEditBetrag = nullptr;
    controls::EditField* EditFieldBetrag = nullptr;
    controls::StaticText* StaticText27 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::StaticText* StaticText28 = nullptr;
    controls::TextArea* EditField2 = nullptr;
    controls::StaticText* StaticText29 = nullptr;
    controls::ProgressBar* ProgressBar1 = nullptr;
    controls::StaticText* StaticText30 = nullptr;
    controls::StaticText* StaticText31 = nullptr;
    controls::StaticText* StaticText32 = nullptr;
    controls::BevelButton* BevelButtonDiagram = nullptr;
    controls::EditField* EditierenAddUser = nullptr;
    controls::EditField* EditierenEditUser = nullptr;
    controls::StaticText* StaticText34 = nullptr;
    controls::PopupMenu* EvaluationPopupMenu = nullptr;
    controls::PopupMenu* EZonePopupMenu = nullptr;
    controls::StaticText* StaticText35 = nullptr;
    controls::StaticText* StaticText36 = nullptr;
    controls::StaticText* StaticText37 = nullptr;
    controls::ListBox* ListBoxprop2 = nullptr;
    controls::PushButton* PushSaveMerkmale1 = nullptr;
    controls::PushButton* PushButton6 = nullptr;
    controls::PushButton* PushButton7 = nullptr;
    controls::ListBox* ListBoxprop1 = nullptr;
    controls::PushButton* pushsaveMerkmale = nullptr;
    controls::PushButton* PushButton8 = nullptr;
    controls::StaticText* StaticText38 = nullptr;
    controls::StaticText* StaticText39 = nullptr;
    controls::EditField* EditFieldMU = nullptr;
    controls::StaticText* StaticText40 = nullptr;
    controls::PushButton* VorgabePushButton11 = nullptr;
    controls::StaticText* SummeKosten1 = nullptr;
    controls::ProgressBar* ProgressBar2 = nullptr;
    controls::StaticText* StaticText41 = nullptr;
    controls::StaticText* StaticText42 = nullptr;
    controls::EditField* EditFieldKosten1 = nullptr;
    controls::StaticText* StaticWaehrung1 = nullptr;
    controls::ProgressBar* ProgressBar3 = nullptr;
    controls::StaticText* StaticText43 = nullptr;
    controls::StaticText* StaticText44 = nullptr;
    GraphCanvas* GraphCanvas1 = nullptr;
    controls::EditField* EditField11 = nullptr;
    controls::StaticText* StaticText45 = nullptr;
    controls::StaticText* StaticText46 = nullptr;
    controls::BevelButton* BevelButtonKS = nullptr;
    controls::StaticText* indextext = nullptr;
    QMenu* ContextualMenu1 = nullptr;
    controls::StaticText* StaticText33 = nullptr;
    controls::BevelButton* BevelButton3 = nullptr;
    controls::BevelButton* BevelButton4 = nullptr;
    controls::BevelButton* BevelButton5 = nullptr;
    controls::Toolbar1* Toolbar11 = nullptr;
    controls::ProgressWheel* ProgressWheel1 = nullptr;
    // Under the Edit tab's fields: which of them cut a typed or pasted text.
    controls::StaticText* EditierenCutNote = nullptr;

    // The Edit tab's fields whose typed or pasted text was cut at what the
    // column holds, by caption. A field stays marked until its text is
    // shortened or replaced, or the tab shows a gauge again.
    QStringList cutFields() const;
    void clearCutMarks();
    // A field showing the start of a stored text longer than it holds: the
    // field stays marked, whatever is typed, until the tab shows a gauge again.
    struct StoredCut {
        QString caption;
        QString stored; // the stored text, whole
        QString shown;  // what the field holds now
    };
    std::vector<StoredCut> storedCuts() const;
    // The interval field takes a typed whole number of months in this range.
    static constexpr int MaxIntervalMonths = 999;
    // Nothing when the interval field's text can be saved; else the words
    // that ask for a number in the range (the note under the field shows them).
    std::optional<QString> intervalRefusal() const;

    // The row of the gauge list after the last Up or Down of the toolbar.
    int liste1zeile = -1;

    // ---- menu items of the menu bar that the program refers to ---------------
    QAction* Help = nullptr;
    QAction* info = nullptr;
    QAction* MenuHelpcheckforupdates = nullptr;
    QAction* UntitledSeparator2 = nullptr;
    QAction* UntitledSeparator = nullptr;
    QAction* HelpHelp = nullptr;
    QAction* anzeigeMenu = nullptr;
    QAction* anzeigesortierennach = nullptr;
    QAction* sortbysortbyrating = nullptr;
    QAction* sortbysortbykst = nullptr;
    QAction* sortierennachsortbyhersteller = nullptr;
    QAction* sortierennachpmtyp = nullptr;
    QAction* sortierennachidentnr = nullptr;
    QAction* menuviewmenuexpensesview = nullptr;
    QAction* menuviewmenuvaluesview = nullptr;
    QAction* menuviewmenuhistoryview = nullptr;
    QAction* menuviewmenupropertyview = nullptr;
    QAction* menuviewmenueditview = nullptr;
    QAction* menuviewmenulistview = nullptr;
    QAction* Extras = nullptr;
    QAction* ExtrasNachrichtSenden = nullptr;
    QAction* UntitledMenu0 = nullptr;
    QAction* ExtrasKalibrierscheine = nullptr;
    QAction* ExtrasExtern = nullptr;
    QAction* UntitledMenu1 = nullptr;
    QAction* ExtrasVorgangsLogbuch = nullptr;
    QAction* ExtrasArchiv = nullptr;
    QAction* ExtrasListen = nullptr;
    QAction* ExtrasKataloge = nullptr;
    QAction* ExtrasVerwaltungX = nullptr;
    QAction* ExtrasVerwaltung = nullptr;
    QAction* UntitledMenu2 = nullptr;
    QAction* menu_pruefmittelKSListeaktualisieren = nullptr;
    QAction* UntitledSeparator1 = nullptr;
    QAction* menupruefmittelcreatemetadata = nullptr;
    QAction* UntitledMenu3 = nullptr;
    QAction* menupruefmittelresetratingchanges = nullptr;
    QAction* menupruefmittelBewertungen = nullptr;
    QAction* menupruefmittelbewertungprogressivx4 = nullptr;
    QAction* menupruefmittelbewertungprogressivx2 = nullptr;
    QAction* menupruefmittelbewertungLinear = nullptr;
    QAction* UntitledMenu4 = nullptr;
    QAction* PruefmittelVerschrotten = nullptr;
    QAction* UntitledSeparator0 = nullptr;
    QAction* PMauslagern = nullptr;
    QAction* PruefmittelExternePruefung = nullptr;
    QAction* PruefmittelKSTWechsel = nullptr;
    QAction* PruefmittelSperrung = nullptr;
    QAction* PruefmittelAusg = nullptr;
    QAction* PruefmittelBearbeiten = nullptr;
    QAction* UntitledMenu13 = nullptr;
    QAction* UntitledMenu6 = nullptr;
    QAction* BearbeitenVoreinstellungen = nullptr;
    QAction* UntitledMenu7 = nullptr;
    QAction* menuBearbeitenCFinden = nullptr;
    QAction* BearbeitenFinden = nullptr;
    QAction* UntitledMenu8 = nullptr;
    QAction* EditClear = nullptr;
    QAction* EditPaste = nullptr;
    QAction* EditCopy = nullptr;
    QAction* EditCut = nullptr;
    QAction* UntitledMenu9 = nullptr;
    QAction* EditUndo = nullptr;
    QAction* UntitledMenu10 = nullptr;
    QAction* FileQuit = nullptr;
    QAction* UntitledMenu11 = nullptr;
    QAction* DateiDrucken = nullptr;
    QAction* DateiPapierformat = nullptr;
    QAction* UntitledItem1 = nullptr;
    QAction* Menu_AblageExport = nullptr;
    QAction* UntitledMenu12 = nullptr;
    QAction* MenuAblagelogin = nullptr;

    // ---- control event handlers ----------------------------------------------
    void DWSearchField1_Action(const QString& text);
    bool DWSearchField1_BeginSearch(const QString& text);
    void DWSearchField1_BeginEmptySearch();
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void ListBox1_Change();
    void TabPanel1_Change();
    bool ListeListBox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void ListeListBox1_DoubleClick();
    void ListeListBox1_Change();
    bool ListeListBox1_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    bool ListeListBox1_MouseDown(int x, int y);
    void PushButtonDelete_Action();
    void PushButtonModify_Action();
    void PushButtonAdd_Action();
    void ButtonBearbeiten_Action();
    void HistorieListBox1_DoubleClick();
    bool HistorieListBox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void HistorieListBox1_Change();
    void ListePopupMenu1_Change();
    void PopupMenuArtikelart_Change();
    void PopupMenuKST_Change();
    void PushButtonDuplicate_Action();
    void PopupMenuPruefkatalog_Change();
    bool VorgabewerteListBox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void VorgabewerteListBox1_Change();
    void VorgabePushButton1_Action();
    void PushButton2_Action();
    void EditierenEditField8_TextChange();
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    bool KostenListBox_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void KostenListBox_Change();
    void EditFieldKosten_TextChange();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void CheckBoxIntern_Action();
    void PushButtonEditBetrag_Action();
    bool ProgressBar1_MouseDown(int x, int y);
    void BevelButtonDiagram_Action();
    bool ListBoxprop2_CellClick(int row, int column, int x, int y);
    bool ListBoxprop2_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void ListBoxprop2_Change();
    void PushSaveMerkmale1_Action();
    void PushButton6_Action();
    void PushButton7_Action();
    bool ListBoxprop1_CellClick(int row, int column, int x, int y);
    bool ListBoxprop1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void pushsaveMerkmale_Action();
    void PushButton8_Action();
    void VorgabePushButton11_Action();
    bool ProgressBar2_MouseDown(int x, int y);
    bool ProgressBar3_MouseDown(int x, int y);
    bool GraphCanvas1_MouseDown(int x, int y);
    void GraphCanvas1_Paint(QPainter& g);
    void BevelButtonKS_Action();
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(const QString& text);
    void BevelButton3_Action();
    void BevelButton4_Action();
    void Toolbar11_Action(controls::ToolItem* item);

    // ---- window events ---------------------------------------------------------
    void AddMenuHandlers();
    // The menu handlers by bound name; ten names have no item in the menu bar.
    const QHash<QString, std::function<bool()>>& menuHandlers() const { return menuHandlers_; }
    void Event_EnableMenuItems();
    void Event_Open();
    void Event_Close();
    // True refuses the close (the argument, quit or close alone, is not read).
    bool Event_CancelClose(bool appQuitting);
    // The end the system asked for (a TERM): as "Beenden", without the
    // question about a running scan.
    void endWithoutQuestion();
    // Stops the certificate-folder scan, which the next scan does again.
    void stopBackgroundJob();

    // ---- menu handlers (each returns false) ------------------------------------
    bool _FileNew_Action();
    bool _FileOpen_Action();
    bool _info_Action();
    bool _ExtrasVerwaltung_Action();
    bool _PruefmittelBearbeiten_Action();
    bool _PruefmittelAusg_Action();
    bool _HelpHelp_Action();
    bool _ExtrasArchiv_Action();
    bool _ExtrasKataloge_Action();
    bool _PruefmittelSperrung_Action();
    bool _PruefmittelEntsperrung_Action();
    bool _PruefmittelKSTWechsel_Action();
    bool _PruefmittelVerschrotten_Action();
    bool _DateiExport_Action();
    bool _DateiImport_Action();
    bool _ExtrasNeueTRVDBanlegen_Action();
    bool _ExtrasListen_Action();
    bool _DateiPapierformat_Action();
    bool _BearbeitenVoreinstellungen_Action();
    bool _PruefmittelExternePruefung_Action();
    bool _ExtrasExtern_Action();
    bool _EditUndo_Action();
    bool _DateiDrucken_Action();
    bool _PMauslagern_Action();
    bool _BearbeitenFinden_Action();
    bool _DebugMetaSearchData_Action();
    // Asks, then starts the background rating of every gauge in one mode.
    void startRatingInMode(int mode);
    // The check mark on the item of that rating mode alone.
    void checkRatingItem(int mode);
    bool _menupruefmittelbewertungLinear_Action();
    bool _menupruefmittelbewertungprogressivx2_Action();
    bool _menupruefmittelbewertungprogressivx4_Action();
    bool _menuviewmenuexpensesview_Action();
    bool _menuviewmenuvaluesview_Action();
    bool _menuviewmenuhistoryview_Action();
    bool _menuviewmenueditview_Action();
    bool _menuviewmenulistview_Action();
    bool _sortierennachidentnr_Action();
    bool _sortierennachpmtyp_Action();
    bool _sortierennachsortbyhersteller_Action();
    bool _sortbysortbykst_Action();
    bool _sortbysortbyrating_Action();
    bool _menupruefmittelcreatemetadata_Action();
    bool _menupruefmittelresetratingchanges_Action();
    bool _MenuHelpcheckforupdates_Action();
    bool _ExtrasKalibrierscheine_Action();
    bool _MenuAblagelogin_Action();
    bool _menuBearbeitenCFinden_Action();
    bool _ExtrasVerwaltungX_Action();
    bool _ExtrasNachrichtSenden_Action();
    bool _menuviewmenupropertyview_Action();
    bool _Menu_AblageExport_Action();
    bool _menugagemobilereset_Action();
    bool _pmmobilepm_Action();
    bool _pmmobilelist_Action();
    bool _ExtrasVorgangsLogbuch_Action();
    bool _menu_pruefmittelKSListeaktualisieren_Action();

    // ---- shared protocols of the gauge display ---------------------------------
    // Which load resets the gauge display: the main-list loader's views of all
    // active gauges, by ident number and by gauge type, its other views, the
    // stored-search loader and the global searches.
    enum class ResetKind { MainAllActive, MainByIdent, MainByType, MainOther, StoredSearch, GlobalSearch };
    // selectFirst false: the load selects its gauge itself afterwards
    // (selectAfterLoad), so the selection handler runs once per load.
    void listReset(ResetKind kind, bool selectFirst = true);
    // A gauge just saved or changed by a transaction: the next list load
    // selects its row, when the list has one, in place of the first row.
    int gaugeToSelectAfterLoad = 0;
    // Set beside it for a gauge just added: shown even where the view does
    // not list it, never the view's first row in its place.
    bool showGaugeUnlistedAfterLoad = false;
    // The selected gauge as the Edit tab read it, for its save to tell this
    // desk's changes from another desk's: taken by the tab's read alone, once
    // every field shows the gauge (the save reads the gauge again for it).
    const GaugeAsRead& editReading() const { return editAsRead_; }
    // The id of the gauge that reading is of; 0: none.
    int editReadingGauge() const { return editAsRead_.reading.known ? editReadingOf_ : 0; }
    // After a save or a refusal: the gauge as it stands now, selected in the
    // list where the list has it, shown all the same where it has not.
    void showGaugeAsItStands(int id);
    // The same after a refusal elsewhere, where the Edit tab still holds its
    // reading of that gauge and nothing the user typed (or a new gauge
    // pending): typed entries stay for its own save, which shows the gauge
    // as it stands when it is refused.
    void showStoredUnlessTyped(int id);
    // The purchase price as stored, shown on the Edit tab after a change of
    // its cost entry: no typing of the user's, as the tab's reading says.
    void showPriceAsStored(const QString& price);
    // The gauge is gone: the tab has no reading of it.
    void forgetEditReading() {
        editAsRead_ = GaugeAsRead{};
        editReadingOf_ = 0;
    }
    // After a list load: that gauge's row or the first, shown and its
    // commands decided; the wish is used up either way.
    void selectAfterLoad();
    // The display while no gauge of the list is selected.
    void emptyDisplay();
    // The selected gauge on every page, and the commands its state allows.
    void showSelectedGauge(int row);
    void showGauge(const QString& idText, const QString& ident);
    void enableToolbarForState();
    void enableEditForState();
    // The tips of the main buttons say why a greyed one is grey.
    void explainGreyButtons();
    // Puts a popup on the row of that id; a row the popup does not offer is
    // added as the gauge's own, marked inactive.
    void positionPopup(controls::PopupMenu* popup, int id, const QString& name);
    void removeInactiveEntries(controls::PopupMenu* popup);
    // The chosen entry's name, without the mark an inactive entry carries on
    // the screen: what reports print.
    static QString chosenName(const controls::PopupMenu& popup);
    // Ends a pending new gauge or copy, asking first when something was
    // entered; false when the user keeps it.
    bool endPendingNew();
    // Status line texts of a load.
    void statusLoading();
    void statusFetching();
    void statusFound(int count);
    // No database is open: the status line says so and how to connect.
    void statusNotConnected();

    // Selects row 0 of the navigation tree, which starts the first list load.
    void selectFirstNavigationRow();
    // Sorts the gauge list by its "Ident-Nr." column.
    void sortGaugeListByIdent();

    // The searches the search field and the gauge-type filter run: the index
    // search and the characteristic search. Empty means the program's own;
    // tests record the calls here.
    using SearchCall = std::function<void(const QString& text, int artikelartId, const QString& ids)>;
    SearchCall indexSearch;
    SearchCall characteristicSearch;
    // App.sortby := sortby, with the check mark on its item alone.
    void checkSortItem(int sortby);
    // The gauge type chosen in the filter popup by its row's tag; 0 for the
    // all-types row or no row.
    int chosenGaugeType() const;

    // A control by its name (nullptr when there is none).
    QWidget* control(const QString& name) const;
    // Design rectangle, page and anchors of a control, as laid out.
    struct Placement {
        QWidget* widget = nullptr;
        int page = 0;
        QRect design;
        int anchors = 0;
    };
    const std::vector<Placement>& placements() const { return placements_; }
    // The content area (window coordinates of every control).
    QWidget* contentArea() const { return content_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The journal's extent when the window was left (empty: not known);
    // coming back to a database another program booked on loads the list again.
    QString journalWhenLeft_;
    static QString journalExtent();
    GaugeAsRead editAsRead_;
    int editReadingOf_ = 0;
    Window1();
    void Layout();
    // Set by endWithoutQuestion: the close asks nothing.
    bool noQuestion_ = false;
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void _CreateControls3();
    void _CreateControls4();

    // Page builders (one table each).
    void createFrameTop();
    void createListPage();
    void createEditPage();
    void createPropertiesPage();
    void createHistoryPage();
    void createValuesPage();
    void createExpensesPage();
    void createFrameBottom();
    void bindMenuItems();
    // A field of a text column takes what the column holds; a cut is marked.
    void limitToTextColumn(controls::EditField* e, const char* caption);
    void markCut(controls::EditField* e, bool cut);
    // Shows a stored text; one longer than the field holds is marked so.
    void showStoredText(controls::EditField* e, const QString& stored);
    void showCutMarks();
    // The note under the interval field: its own text, or what the field did
    // not take.
    void showIntervalNote(bool snappedToZero);
    QString intervalNoteText_;
    bool intervalTyped_ = false;

    template <class T>
    T* make(const char* name, int page, int x, int y, int w, int h, int anchors, int textSize);
    void place(QWidget* w, const char* name, int page, int x, int y, int width, int height, int anchors,
               int textSize);
    void layoutControls();
    void showCurrentPage();
    // One of the stripe painters of the lists.
    bool paintStripe(QPainter& g, int row, const QSize& cell) const;
    // The History tab's detail panel: the gauge's average, or one row's details.
    void showHistoryAverage();
    void showHistoryRow(int row, int kind);
    // The History tab's rating caption, text and bar on the gauge's average.
    void showGaugeAverage();
    // The Standard-values tab's edit group: save, "+/-", and the value fields and popups.
    void enableStepEditor(bool save, bool plusMinus, bool values);
    // The View menu: shows a page and puts the check mark on its item alone.
    bool showViewPage(int page);
    void checkViewItem(int page);

    QWidget* content_ = nullptr;
    std::vector<Placement> placements_;
    QHash<QString, QWidget*> byName_;
    QHash<QString, std::function<bool()>> menuHandlers_;
    bool openRan_ = false;
    // A new gauge is being saved: the list reload it starts ends nothing.
    bool savingNew_ = false;
    // The selected gauge is being shown (its lists give way meanwhile), and
    // "Neu" was pressed during it: the empty form comes once it is shown.
    int showingGauge_ = 0;
    // The tree row a mouse press found chosen already (-1: none): its
    // release there loads the row's view again.
    int treePressOnChosen_ = -1;
    bool newAfterShow_ = false;
};

namespace preview {
struct Values;
}
// What the preview reads of the main window and the selected gauge, taken
// now (an empty set without a window).
preview::Values previewValues(const Window1* w);
