#pragma once

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/ListboxPrinter.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QPainter;
class QPrinter;
class QToolButton;

// The list window: one of eight fixed lists, shown, printed, saved as a
// spreadsheet file or handed to the e-mail window.
class Listenausgabe : public QDialog {
    Q_OBJECT
  public:
    // The open window; a new one, filled with the due list of today, when none is open.
    static Listenausgabe* get();
    // The open window or none.
    static Listenausgabe* current();

    // Today, for every date the window passes on (tests set a fixed day).
    static inline std::function<QDate()> clock;
    // Prepares the print job before its dialogs (tests direct it into a PDF file).
    static inline std::function<void(QPrinter&)> prepareJob;
    // Opens the e-mail window once the attachment is written (tests record it).
    static inline std::function<void()> openEmail;

    controls::ListboxPrinter* LBPrinter = nullptr;
    controls::PushButton* PushButton1 = nullptr; // "Drucken"
    controls::PopupMenu* PopupMenu1 = nullptr;
    controls::EditField* EditField2 = nullptr;   // month
    controls::PushButton* PushButton2 = nullptr; // "Schliessen"
    controls::PushButton* PushButton3 = nullptr; // "Zeigen"
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditField3 = nullptr; // cost centre
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField4 = nullptr; // year
    controls::StaticText* StaticText3 = nullptr;
    LittleArrows* LittleArrows1 = nullptr;
    QToolButton* ArrowUp = nullptr;
    QToolButton* ArrowDown = nullptr;
    controls::PushButton* PushButton4 = nullptr; // "E-Mail"
    controls::ListBox* ListBox1 = nullptr;
    controls::PushButton* PushButton5 = nullptr; // "Export in xls"

    int LBPrinter_DrawHeader(QPainter& g);
    void PushButton1_Action();
    void PopupMenu1_Change();
    void PushButton2_Action();
    void PushButton3_Action();
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    void PushButton4_Action();
    void PushButton5_Action();
    void Event_Open();

    // The spreadsheet file chosen in the last save dialog; empty after a cancel.
    QString emailfitem;

    // The list the window shows: its index, and for a month list its month and year.
    int listedIndex = -1;
    QString listedMonth, listedYear;

    // The fills of the list: each newer fill, and the window's closing, stops
    // those before it; a window closed meanwhile goes once they have ended.
    quint64 enterFill();
    bool isNewestFill(quint64 ticket) const { return ticket == newestFill_; }
    void leaveFill();

  protected:
    // Each returns whether the file was written.
    bool exportasxls();
    bool exportasxmlemail();
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    Listenausgabe();
    void Layout();
    void CreateControls();
    void stepYear(int by);
    bool saveList();
    void going();

    quint64 newestFill_ = 0;
    int fills_ = 0;
    bool goWhenFilled_ = false;
};

// Fills the list window's list with the list report of the index (0-7) for
// the year, month (two digits) and day texts and the cost-centre text.
void PrintListe(const QString& year, const QString& month, const QString& day, const QString& costCentre,
                int index);

// The rows of the list window's list as fixed-width text, under the headings
// of the list index.
QString ListToText(int index);

// Extras > "Listen" and the toolbar's "Listen".
void showListenausgabe();

// Ablage > "Export in .xls": the gauge list's columns 1 to 4 as a spreadsheet file.
void exportasxls(const controls::ListBox& gaugeList);
