#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/CheckBox.h"
#include "controls/TabPanel.h"
#include "transactions/CheckWizardBase.h"
#include "transactions/WizardParts.h"

#include <QGroupBox>
#include <QRadioButton>

class GraphCanvas;
class QMenu;

// The interval-check wizard, second step: the measured and attributive test
// steps of one gauge, their rating, the results and costs; OK records the
// interval check (kind 8) for the gauge the window was opened for.
class wizzard11 : public CheckWizard {
    Q_OBJECT
  public:
    // The open window, or a new hidden one that has not been opened for a gauge.
    static wizzard11* get();
    // The open window unchanged, or a new hidden one opened for the gauge.
    static wizzard11* openFor(int artikelId, const QString& toolid);

    controls::TabPanel* TabPanel1 = nullptr;
    // Measured values.
    QGroupBox* GroupBox1 = nullptr;
    controls::EditField* EditField1 = nullptr; // step name
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField3 = nullptr; // nominal value
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText23 = nullptr;
    GraphCanvas* GraphCanvas1 = nullptr;
    controls::StaticText* StaticText22 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::EditField* EditField4 = nullptr; // actual value
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::BevelButton* BevelButton2 = nullptr; // reference gauge
    controls::PushButton* PushButton1 = nullptr;   // "Speichern"
    QGroupBox* GroupBox5 = nullptr;
    QWidget* Rectangle1 = nullptr;
    controls::Canvas* Canvas2 = nullptr;
    controls::TextArea* EditField7 = nullptr; // hint of the measured step
    // Attributive.
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QWidget* Rectangle2 = nullptr;
    controls::Canvas* Canvas10 = nullptr;
    controls::TextArea* EditField8 = nullptr; // hint of the attributive step
    // Results and costs.
    QGroupBox* GroupBox3 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::EditField* EditFieldKalibDatum = nullptr;
    controls::BevelButton* BevelButton1 = nullptr; // calendar
    controls::StaticText* StaticText10 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    QRadioButton* RBgesamtkosten = nullptr;
    QRadioButton* RBeinzelkosten = nullptr;
    controls::StaticText* StaticText14 = nullptr;
    controls::EditField* EditBetrag = nullptr;
    controls::StaticText* StaticText17 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::StaticText* StaticText15 = nullptr;
    controls::EditField* EditBetrag1 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::StaticText* StaticText16 = nullptr;
    controls::EditField* EditBetrag2 = nullptr;
    controls::StaticText* StaticText19 = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    // Below the tabs.
    controls::CheckBox* CheckBox2 = nullptr; // "Status EXTERN zurücksetzen"
    controls::StaticText* StaticTextKalibschein = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* statictoolid = nullptr;
    controls::StaticText* StaticText20 = nullptr; // rating
    controls::PushButton* ButtonZurueck = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* ButtonOK = nullptr;

    QString soll, ot, ut, ist;
    int mu = 0;
    int ezone = 0;
    int evaluation = 0;
    int listenbox1row = 0;
    int bewertungstart = 0;
    int bewertung = 0;

    void Event_Open(int artikelId, const QString& gaugeToolid);
    bool TestIntListBox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void TestIntListBox1_Change();
    void PushButton1_Action();
    void GraphCanvas1_Paint();
    bool TestIntListBox2_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void TestIntListBox2_Change();
    void TestIntListBox2_CellAction(int row, int column);
    bool TestIntListBox2_CellClick(int row, int column);
    void CheckBox2_Action();
    void BevelButton1_Action();
    void BevelButton2_Action();
    void EditFieldKalibschein_DropObject(const QString& path);
    void ButtonOK_Action();
    void PushButton2_Action();
    void ButtonZurueck_Action();

    // The rating of both lists, shown and kept in rating.
    void updateRating();
    wizardparts::Costs costs() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    wizzard11();
    void CreateControls();
    void buildMeasured(QWidget* page);
    void buildAttributive(QWidget* page);
    void buildResults(QWidget* page);
    void buildStrip();
    // Without one saved value the check is stored unmeasured only when the
    // user says so.
    bool confirmUnmeasured();

    bool opened_ = false;
};
