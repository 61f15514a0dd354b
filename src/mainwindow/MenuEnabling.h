#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Window1;

// Which of the main window's menu items can be chosen, decided afresh each
// time the menus are about to be used (a menu opens or a shortcut is typed).
namespace menuenabling {

// What the decision reads.
struct Inputs {
    int connected = -1; // 0 while the database is open
    int tab = 0;        // the main window's tab: 0 List ... 5 Expenses
    bool metasearchtab = false;
    QString searchText; // the search field's text
    int statuspm = 0;   // state of the selected gauge, 0 for none
    bool inwa = false;  // the gauge stands at the issue point
    QString nextkal;    // its next calibration date
    QString smtpServer = QStringLiteral("NA");
    QString smtpUser = QStringLiteral("NA");
    int smtpPort = 0;
};

// The items decided here; every other item keeps the state the menu bar or
// the focused control gives it.
const QStringList& decidedItems();
// The decided items that are enabled for these inputs.
QSet<QString> enabledItems(const Inputs& in);
// The inputs as the application object and the main window hold them now.
Inputs currentInputs(const Window1& w);

// Runs the window's enabling before a typed shortcut is matched, so the
// shortcut of an item that is disabled now does nothing and that of one
// enabled now works.
void enableBeforeShortcuts(Window1* w);

} // namespace menuenabling
