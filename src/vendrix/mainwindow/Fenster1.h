#pragma once

#include "vendrix/face/Fenster1Face.h"
#include "vendrix/mainwindow/HandOver.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

class QLineEdit;

class QDragEnterEvent;
class QDropEvent;

namespace controls {
class ToolItem;
} // namespace controls

namespace vendrix {

// TarveloVendrix's main window: the order header of the loaded transfer
// file, the transfer list with its correction controls, the detail lists,
// the certificate-file field, the toolbar and the menus. Opening it runs
// the program's start-up; closing it its end.
class Fenster1 : public QMainWindow, public Fenster1Face {
    Q_OBJECT
  public:
    // The open window; the first call creates it and runs Event_Open.
    static Fenster1* get();
    static bool isOpen() { return !instance_.isNull(); }
    ~Fenster1() override;
    // The program's event loop; closing the window ends it.
    static int runEventLoop();

    // Events of the window
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();
    void guielementstatus(int state) override;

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
    // The file the desktop hands over at the start (its first one) opens as a
    // drop would; what became of it (where not opened, a box has said why).
    enum class Given { Opened, NotThere, Folder, NotOpened };
    Given openGivenFiles(const QStringList& files);
    // The files a later start handed over, waiting for the window to be idle.
    HandOver* const handedOver = new HandOver(this);

    // The status text and colour of a staged row's code, and which of the
    // five correction controls it enables (-1 leaves one as it is).
    struct RowStatusView {
        QString text;
        QColor colour;
        bool changesText = false;
        int editField3 = -1, arrows = -1, kst = -1, katalog = -1, artikelart = -1;
    };
    // generic: every row is booked on the generic external catalogue.
    static RowStatusView rowStatusView(int code, bool expert, bool trvxml, bool generic = false);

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
    // After a job: every control as the loaded rows and the selection call for.
    void settleControls();
    void attachCertificate(const QString& file);
    void moveSelection(int step);
    // The widget the user works in, also while the menu bar holds the focus.
    QWidget* workFocus() const;
    // The focused text field, when it has one.
    QLineEdit* focusedTextField() const;
    // Whether the field has a selection, also the one the menu bar's focus took away.
    bool hasSelection(const QLineEdit* field) const;
    void transferTip();
    // The tips of the main buttons say why a greyed one is grey.
    void explainGreyButtons();
    QPointer<QWidget> lastWorkFocus_;
    // A text field deselects when Alt with a letter opens a menu; its
    // selection is kept here and given back when the focus returns.
    struct KeptSelection {
        QPointer<QLineEdit> field;
        int start = 0, length = 0;
    } keptSelection_;
    QWidget* content_ = nullptr;
    bool closed_ = false;
    bool quitPending_ = false; // asked to close while a job runs
    // A transfer's rows go in: a quit stops it after the gauge at hand.
    bool transferRunning_ = false;
    static inline QPointer<Fenster1> instance_;
    static inline bool inEventLoop_ = false;

  public:
    // The correction group under the transfer list and the single-value
    // correction of the detail lists.
    void PushButton2_Action();
    void popupMenuArtikelart_Change();
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    void ListBox2_Change();
    void ListBox3_Change();
    void PushButtonKorr_Action();

  private:
    void stepInterval(int step);
};

} // namespace vendrix
