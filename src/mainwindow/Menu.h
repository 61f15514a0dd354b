#pragma once

#include <QMenuBar>

class QAction;

// The application menu bar: six menus built once from a fixed table. Items
// are found by name (their objectName); captions are German in every language.
class Menu : public QMenuBar {
    Q_OBJECT
  public:
    // The main window's menu bar, built on first use.
    static Menu* get();
    // Another window that shows the menu bar gets a bar of its own with the
    // same items (a menu-bar widget belongs to one window).
    explicit Menu(QWidget* parent);

    // The item of that name at any depth (a menu's own item included), or nullptr.
    QAction* item(const QString& name) const;
    // Every item's name, in building order.
    QStringList itemNames() const;
};
