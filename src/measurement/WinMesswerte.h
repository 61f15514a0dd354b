#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "measurement/GraphCanvas.h"

#include <QDialog>

// What the two measured-value windows share: the list of one transaction's
// test-step results, the eight read-only value fields below it and the
// tolerance graph of the selected step. A list row holds the stored values in
// hidden cells; the fields and the graph read only those cells.
class MesswerteWindow : public QDialog {
    Q_OBJECT
  public:
    // The frame, the hidden cells of the graph and the bounds (left, top,
    // width, height) of ListBox1, PushButton1, MesswerteEditField1 to 8,
    // StaticText1 to 6, 8, 9, 10 and GraphCanvas1, in this order.
    struct Design {
        const char* title;
        int height;
        int muColumn;     // the hidden cell with the uncertainty
        int markerColumn; // the hidden cell with the tolerance marker
        int bounds[20][4];
    };

    controls::ListBox* ListBox1 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    controls::EditField* MesswerteEditField1 = nullptr;
    controls::EditField* MesswerteEditField2 = nullptr;
    controls::EditField* MesswerteEditField3 = nullptr;
    controls::EditField* MesswerteEditField4 = nullptr;
    controls::EditField* MesswerteEditField5 = nullptr;
    controls::EditField* MesswerteEditField6 = nullptr;
    controls::EditField* MesswerteEditField7 = nullptr;
    controls::EditField* MesswerteEditField8 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    GraphCanvas* GraphCanvas1 = nullptr;

    // While true the five numeric fields stay empty; while false a whole
    // number written into one of them is shown in the list's mask.
    bool mark = true;

    bool ListBox1_CellTextPaint(QPainter& g, int row, int column, int x, int y);
    void PushButton1_Action();
    void GraphCanvas1_Paint(QPainter& g);
    void MesswerteEditField2_TextChange() { convertField(MesswerteEditField2); }
    void MesswerteEditField3_TextChange() { convertField(MesswerteEditField3); }
    void MesswerteEditField4_TextChange() { convertField(MesswerteEditField4); }
    void MesswerteEditField5_TextChange() { convertField(MesswerteEditField5); }
    void MesswerteEditField6_TextChange() { convertField(MesswerteEditField6); }

    // The eight value fields, in the order the handlers walk them.
    QList<controls::EditField*> valueFields() const;

  protected:
    explicit MesswerteWindow(const Design& design);

    // Empties and disables the eight fields; the numeric ones stay empty.
    void emptyFields();
    // Shows a measured step of row r in the fields (mark false).
    void showMeasuredStep(int r);

  private:
    void convertField(controls::EditField* field);
    void setNumber(controls::EditField* field, const QString& raw);

    const Design design_;
    bool converting_ = false;
};

// "Prüfergebnisse (Details)": the results of one check or interval check
// (App.vorgangid of the gauge App.index), with the choice which results count
// for the gauge's rating.
class WinMesswerte : public MesswerteWindow {
    Q_OBJECT
  public:
    // The open window, or a new one filled for App.index and App.vorgangid.
    static WinMesswerte* get();
    static bool exists();
    ~WinMesswerte() override;

    controls::CheckBox* CheckBox1 = nullptr;
    controls::PushButton* PushButtonSave = nullptr;
    controls::PushButton* PushButtonReset = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;

    void ListBox1_Change();
    void PushButtonSave_Action();
    void PushButtonReset_Action();
    void BevelButton1_Action();
    void Event_Open();

    int selectedVorgangId() const { return vorgangid; }
    int selectedPruefposId() const { return pruefposid; }

  protected:
    int vorgangid = 0;
    int pruefposid = 0;

  private:
    WinMesswerte();
    void reload();

    // The check the window was opened for: the main window changes App's
    // selection while this window stays open, and the buttons act on what
    // the list shows.
    int shownGauge_ = 0;
    QString shownIdent_;
    int shownCheck_ = 0;
};

// "Prüfergebnisse der letzten Kalibrierung": the results of the selected
// gauge's latest check or interval check, for viewing only.
class WinMesswerte2 : public MesswerteWindow {
    Q_OBJECT
  public:
    static WinMesswerte2* get();
    static bool exists();
    ~WinMesswerte2() override;

    void ListBox1_Change();
    void Event_Open();

  private:
    WinMesswerte2();
};
