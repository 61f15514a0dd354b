#pragma once

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>

class GraphCanvas;

// The limits of the test step selected on the main window's standard-values
// tab: the user types an upper and a lower limit, and "Ändern" turns them into
// the tab's tolerance fields. It stores nothing; the tab's own save does.
class DialogVorgabewert : public QDialog {
    Q_OBJECT
  public:
    static DialogVorgabewert* get();
    static bool exists();
    ~DialogVorgabewert() override;

    // The standard-values tab's fields the dialog reads and writes, and the
    // graph it leaves with the plain scale; the main window names them when
    // it is built.
    struct TabFields {
        QPointer<controls::PopupMenu> unit;
        QPointer<controls::EditField> sollwert;
        QPointer<controls::EditField> ot;
        QPointer<controls::EditField> ut;
        QPointer<GraphCanvas> graph;
    };
    static TabFields& tab();

    QFrame* Rectangle1 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::StaticText* StaticText12 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DialogVorgabewert();
    void showOuterLimits(double upper, double lower);
};

namespace vorgabewert {
// A typed limit: the whole text (a point or a comma as the decimal mark) as a
// number; false for an empty text or one that is no number.
bool readLimit(const QString& text, double& value);
} // namespace vorgabewert
