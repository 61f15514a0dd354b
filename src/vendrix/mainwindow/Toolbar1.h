#pragma once

#include "controls/Toolbar1.h"

#include <QToolBar>

namespace vendrix {

// The main window's toolbar: up, down, open a Decabase file, a certificate
// file, help; the window tells the items apart by name.
class Toolbar1 : public QToolBar {
    Q_OBJECT
  public:
    explicit Toolbar1(QWidget* parent = nullptr);

    controls::ToolItem* TBup = nullptr;
    controls::ToolItem* TBdown = nullptr;
    controls::ToolItem* ToolItem5 = nullptr;
    controls::ToolItem* TBOpenDAT = nullptr;
    controls::ToolItem* ToolItem4 = nullptr;
    controls::ToolItem* TBOpenKS = nullptr;
    controls::ToolItem* ToolItem2 = nullptr;
    controls::ToolItem* TBHelp = nullptr;

    QList<controls::ToolItem*> items() const;

  signals:
    void action(controls::ToolItem* item);
};

} // namespace vendrix
