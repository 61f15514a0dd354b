#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "transactions/CheckWizardBase.h"
#include "transactions/WizardParts.h"

#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>

class GraphCanvas;
class QMimeData;

// The check wizard, second step: one check of the gauge it was opened for,
// rated step by step and recorded on "OK".
class wizzard12 : public CheckWizard {
    Q_OBJECT
  public:
    // The open window, or a new one bound to the main window's selection.
    static wizzard12* get();
    // The open window, or a new one bound to that gauge (the action choice's).
    static wizzard12* openFor(int artikelId, const QString& toolid);
    // The open window, if any.
    static wizzard12* current();

    // The check under way.
    QString soll, ot, ut, ist;
    int evaluation = 0;
    int mu = 0;
    int ezone = 0;
    int bewertungstart = 0;
    int bewertung = 0;
    int Listenboxrow = 0;

    // Below the tabs.
    controls::TabPanel* TabPanel1 = nullptr;
    controls::StaticText* StaticText20 = nullptr;
    controls::CheckBox* CheckBox2 = nullptr;
    controls::StaticText* StaticTextKalibschein = nullptr;
    controls::PushButton* ButtonZurueck = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::PushButton* ButtonOK = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* statictoolid = nullptr;

    // "Messwerte".
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText23 = nullptr;
    GraphCanvas* GraphCanvas1 = nullptr;
    controls::StaticText* StaticText22 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::BevelButton* BevelButton2 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    QFrame* Rectangle1 = nullptr;
    controls::Canvas* Canvas10 = nullptr;
    controls::TextArea* EditField7 = nullptr;

    // "Attributiv".
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QFrame* Rectangle2 = nullptr;
    controls::Canvas* Canvas2 = nullptr;
    controls::TextArea* EditField8 = nullptr;

    // "Kosten und Ergebnisse".
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::EditField* EditFieldKalibDatum = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    QRadioButton* RBgesamtkosten = nullptr;
    controls::StaticText* StaticText14 = nullptr;
    controls::EditField* EditBetrag = nullptr;
    controls::StaticText* StaticText17 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    QRadioButton* RBeinzelkosten = nullptr;
    controls::StaticText* StaticText15 = nullptr;
    controls::EditField* EditBetrag1 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::StaticText* StaticText16 = nullptr;
    controls::EditField* EditBetrag2 = nullptr;
    controls::StaticText* StaticText19 = nullptr;
    controls::StaticText* StaticText13 = nullptr;

    // Handlers.
    void Event_Open();
    bool TestIntListBox1_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void TestIntListBox1_Change();
    void GraphCanvas1_Paint(QPainter& g);
    void PushButton1_Action();
    bool TestIntListBox2_CellBackgroundPaint(QPainter& g, int row, int column, const QSize& cell);
    void TestIntListBox2_Change();
    void TestIntListBox2_CellAction(int row, int column);
    bool TestIntListBox2_CellClick(int row, int column, int x, int y);
    void BevelButton1_Action();
    void BevelButton2_Action();
    void CheckBox2_Action();
    void EditFieldKalibschein_DropObject(const QMimeData* item);
    void EditFieldKalibschein_DropObject(const QString& path);
    void ButtonZurueck_Action();
    void PushButton2_Action();
    void ButtonOK_Action();

    // Sums the kept points of both lists into bewertung and shows rating.
    void computeScore();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    wizzard12();
    void buildMeasuredTab(QWidget* page);
    void buildAttributiveTab(QWidget* page);
    void buildResultsTab(QWidget* page);
    void connectHandlers();
    // The cost panel's switch and radio buttons, handled as in the other wizards.
    wizardparts::Costs costs() const;
    void selectRow(int row);
    bool changing_ = false;
    // The gauge to bind to instead of the main window's selection.
    bool handedOver_ = false;
    int handedIndex_ = 0;
    QString handedToolid_;
};

// Turns a score sum or percentage into the whole number the wizard keeps:
// the nearest whole number, a half away from zero (12.5 % gives 13 %).
int scoreWhole(double value);
