#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The login window: takes the database user and password, then logs in.
class Window3 : public QDialog {
    Q_OBJECT
  public:
    // The open window, or a freshly built one.
    static Window3* get();

    QLineEdit* EditField1 = nullptr; // user
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField2 = nullptr;    // password
    QLabel* StaticText3 = nullptr;      // database line
    QPushButton* PushButton1 = nullptr; // "Log in"
    QPushButton* PushButton2 = nullptr; // "Abbrechen"
    QWidget* Canvas1 = nullptr;
    QLabel* StaticText4 = nullptr;

    void Layout();
    void CreateControls();
    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();

    // Shows the window without waiting for it (window-modal for the program).
    void showWindow();

  private:
    Window3();
    void _CreateControls0();
};
