#pragma once

#include <QColor>
#include <QMainWindow>
#include <QPointer>

class LittleArrows;
class QDragEnterEvent;
class QDropEvent;

namespace controls {
class BevelButton;
class CheckBox;
class EditField;
class ListBox;
class PopupMenu;
class ProgressBar;
class PushButton;
class StaticText;
class TabPanel;
class ToolItem;
} // namespace controls

namespace vendrix {

class Menu;
class Toolbar1;

// TarveloVendrix's main window: the order header of the loaded transfer
// file, the transfer list with its correction controls, the detail lists,
// the certificate-file field, the toolbar and the menus. Opening it runs
// the program's start-up; closing it its end.
class Fenster1 : public QMainWindow {
    Q_OBJECT
  public:
    // The open window; the first call creates it and runs Event_Open.
    static Fenster1* get();
    static bool isOpen() { return !instance_.isNull(); }

    // Properties
    int itemselected = 0;
    bool ResetStatusExtern = false;
    int menge = 0;
    int menge1 = 0;
    QString auftrag;
    QString KSFilename;
    QString ksfilenameandpath;
    bool eingelesen = false;
    bool selected = false;
    int cellselected = 0;
    int connected = 0;
    int ratingtype = 0;
    QString pmidentselected;

    // Controls
    Menu* menu = nullptr;
    Toolbar1* Toolbar11 = nullptr;
    controls::TabPanel* TabPanel1 = nullptr;
    controls::EditField* EditAuftragNr = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditKundeNr = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::ListBox* ListBox1 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditDatum = nullptr;
    controls::ListBox* ListBox2 = nullptr;
    controls::EditField* EditBearbeiter = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::EditField* EditStueckzahl = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::PushButton* PushButtonTransfer = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::PopupMenu* popupMenuKST = nullptr;
    controls::PopupMenu* popupmenupruefkatalog = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::PopupMenu* popupMenuArtikelart = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::PushButton* PushButtonPruefen = nullptr;
    controls::StaticText* StaticTextKST = nullptr;
    controls::StaticText* StaticTextKAT = nullptr;
    controls::StaticText* StaticTextID = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::ListBox* ListBox3 = nullptr;
    controls::StaticText* StaticText20 = nullptr;
    controls::StaticText* StaticText21 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::CheckBox* CheckBox2 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    controls::StaticText* StaticTextPMT = nullptr;
    controls::ListBox* ListBox4 = nullptr;
    controls::PushButton* PushButtonKorr = nullptr;
    controls::StaticText* StaticText22 = nullptr;
    LittleArrows* LittleArrows1 = nullptr;
    controls::ProgressBar* ProgressBar1 = nullptr;
    controls::ProgressBar* ProgressBar2 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::StaticText* StaticText19 = nullptr;

    // Events of the window
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();
    void guielementstatus(int state);

    // Control events
    void Toolbar11_Action(controls::ToolItem* item);
    void ListBox1_DoubleClick();
    bool ListBox1_CellClick(int row, int column, int x, int y);
    void ListBox1_Change();
    void PushButtonTransfer_Action();
    void CheckBox1_Action();
    void PushButtonPruefen_Action();
    void CheckBox2_Action();
    void BevelButton1_Action();
    // A file dropped on the certificate field.
    void EditField2_DropObject(const QStringList& files);

    // Menu handlers; each returns false, as the toolkit's handlers do.
    bool _DateiOeffnen_Action();
    bool _OpenDecabaseDAT_Action();
    bool _OpenTRVXML_Action();
    bool _OpenProkalPMV_Action();
    bool _DateiKalibrierscheinoeffnen_Action();
    bool _menu_ablageExportnachTRVXML_Action();
    bool _EditClear_Action();
    bool _BearbeitenVoreinstellungen_Action();
    bool _ExtrasPruefen_Action();
    bool _HelpTarveloVendrixHilfe_Action();
    bool _AppleUeberTarveloVendrix_Action();
    bool _ExtrasDelpm_Action();

    // Opens a transfer file dropped on the window by its type: ".dat",
    // ".pmv", ".xml"/".trvxml". False when it is not one of them, when no
    // database is open or while a job runs.
    bool openDroppedFile(const QString& file);

    // The status text and colour of a staged row's code, and which of the
    // five correction controls it enables (-1 leaves one as it is).
    struct RowStatusView {
        QString text;
        QColor colour;
        bool changesText = false;
        int editField3 = -1, arrows = -1, kst = -1, katalog = -1, artikelart = -1;
    };
    static RowStatusView rowStatusView(int code, bool expert, bool trvxml);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Fenster1();
    void CreateControls();
    template <class T> T* make(const char* name, int page, int x, int y, int w, int h, int textSize = 0);
    void showPage(int page);
    void resetCorrections();
    void attachCertificate(const QString& file);
    void moveSelection(int step);
    QWidget* content_ = nullptr;
    bool closed_ = false;
    static inline QPointer<Fenster1> instance_;
};

} // namespace vendrix
