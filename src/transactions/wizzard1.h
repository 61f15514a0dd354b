#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/StaticText.h"

#include <QDialog>
#include <QRadioButton>
#include <QString>

// The first step of the wizard: the action choice for the gauge selected in
// the main window.
void showWizzard1();

// The action choice. It keeps the gauge, the enabling and the choice of its
// opening while the main list's selection moves.
class wizzard1 : public QDialog {
    Q_OBJECT
  public:
    // The open window, or a new one, built hidden with its open handlers run.
    static wizzard1* get();
    // The open window, if any.
    static wizzard1* current();

    int RadioClicked = 0; // 0 none, 1 interval check, 2 check, 3 repair, 4 extension
    // Why the extension is greyed, read from the gauge when the step opened.
    QString extensionGreyWhy;
    int index = 0; // artikel_id of the gauge
    QString toolid;

    controls::Canvas* Canvas1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticToolId = nullptr;
    QRadioButton* RadioTestInt = nullptr;
    QRadioButton* RadioTest = nullptr;
    QRadioButton* RadioRep = nullptr;
    QRadioButton* RadioKST = nullptr;
    controls::PushButton* ButtonAbbruch = nullptr;
    controls::PushButton* ButtonWeiter = nullptr;
    controls::StaticText* StaticText4 = nullptr;

    void Event_Open();
    void RadioTestInt_Open();
    void RadioTestInt_Action();
    void RadioTest_Action();
    void RadioRep_Action();
    void RadioKST_Action();
    void ButtonWeiter_Action();
    void ButtonAbbruch_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    wizzard1();
    void choose(int choice);
};
