#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/EditField.h"
#include "controls/StaticText.h"
#include "transactions/ShowsGauge.h"
#include "transactions/ops/ShownGauge.h"

#include <QDialog>
#include <functional>

// The one-step transaction dialogs: a question naming the gauge selected when
// the dialog opened, remarks (all but DialogNachExtern and DialogVonExtern),
// "Abbrechen" as the default button and an OK button that records the
// transaction for that gauge.
class OneStepDialog : public QDialog, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    // What tells the six apart.
    struct Kind {
        const char* title;
        const char* okCaption;
        const char* dePrefix;
        const char* deSuffix;
        const char* enPrefix;
        const char* enSuffix;
        bool remarks;  // has TextArea1
        bool closeBox; // close box, and Escape cancels
        int height, canvasX, canvasY, textX, textY, textWidth, buttonY, cancelX, okX, okWidth;
        // The transaction on the gauge with the remarks; true closes the dialog.
        std::function<bool(const transactions::ShownGauge& gauge, const QString& remarks)> operation;
        bool buttonsOnly = false;   // only its buttons close it, and get() asks anew once it closes
        bool gaugeAtAction = false; // acts on the gauge selected when OK is pressed
        bool blackText = false;     // the question in black whatever the palette
    };

    controls::Canvas* Canvas1 = nullptr;
    controls::StaticText* StaticText2 = nullptr; // the question
    controls::TextArea* TextArea1 = nullptr;     // remarks; none in DialogNachExtern, DialogVonExtern
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* PushButton1 = nullptr; // OK

    // The gauge the dialog was opened for.
    int artikelId = 0;
    QString ident; // as the question names it

    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    // Its question was asked of the gauge as it stood: it closes.
    void closeAsStored() override;

  protected:
    explicit OneStepDialog(const Kind& kind);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Shown again, it asks afresh about the gauge as it stands.
    void showEvent(QShowEvent* event) override;
    // Closed by a button where only buttons close it: the window is going.
    bool closedForGood() const { return kind_.buttonsOnly && closing_; }

  private:
    const Kind& kind_;
    bool closing_ = false;
};

// Each class has one open window at a time: get() returns it, or builds a
// hidden one for the gauge selected now.
#define TARVELO_ONE_STEP_DIALOG(Name)                                                                        \
    class Name : public OneStepDialog {                                                                      \
      public:                                                                                                \
        static Name* get();                                                                                  \
                                                                                                             \
      private:                                                                                               \
        Name();                                                                                              \
    };
TARVELO_ONE_STEP_DIALOG(DialogNachExtern)
TARVELO_ONE_STEP_DIALOG(DialogSperren)
TARVELO_ONE_STEP_DIALOG(DialogEntsperren)
TARVELO_ONE_STEP_DIALOG(DialogEinlagern)
TARVELO_ONE_STEP_DIALOG(DialogAuslagern)
TARVELO_ONE_STEP_DIALOG(DialogVonExtern)
#undef TARVELO_ONE_STEP_DIALOG
