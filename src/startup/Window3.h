#pragma once

#include <QDialog>

class QKeyEvent;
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
    QLabel* StaticTextStore = nullptr; // why the password is asked for, when the store failed

    void Layout();
    void CreateControls();
    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();

    // Shows the window without waiting for it (window-modal for the program).
    void showWindow();

    // Set while the server has refused the password the start took from the
    // credential store: the window says so, and a password that logs in
    // through it replaces that one in the store.
    static bool& storedPasswordRefused();

  protected:
    // Escape has no binding here: only the buttons and the close box end the window.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Window3();
    void _CreateControls0();
};
