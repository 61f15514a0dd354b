#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>

// The rating history of the selected gauge as a line chart, drawn at every
// paint from the main window's history list and the totals App.rating and
// App.ratingcount of its last load.
class WindowDiagram1 : public QDialog {
    Q_OBJECT
  public:
    static WindowDiagram1* get();
    static bool exists();
    ~WindowDiagram1() override;

    // The main window's history list the chart is drawn from; the main
    // window names it when it is built.
    static QPointer<controls::ListBox>& history();

    QFrame* Rectangle1 = nullptr;
    controls::Canvas* Canvas1 = nullptr;
    controls::PushButton* PushButton1 = nullptr;

    void Canvas1_Paint(QPainter& g);
    void PushButton1_Action();
    void Event_Open();

  private:
    WindowDiagram1();
};

// The results of one test step of one gauge over its transactions: a list
// filled once on opening (App.winmesswertepruefpos, App.index) and a chart of
// the measured values drawn from it.
class WindowDiagram2 : public QDialog {
    Q_OBJECT
  public:
    static WindowDiagram2* get();
    static bool exists();
    ~WindowDiagram2() override;

    QFrame* Rectangle1 = nullptr;
    controls::Canvas* Canvas1 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    controls::PopupMenu* PopupMenu1 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::ListBox* ListBox1 = nullptr;

    void Canvas1_Paint(QPainter& g);
    void PopupMenu1_Change();
    void PushButton1_Action();
    void Event_Open();

  private:
    WindowDiagram2();
};

namespace diagram {
// A real coordinate as a whole pixel, to the nearest (halves up); far
// values are held at a million pixels.
int pixel(double y);
} // namespace diagram
