#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QGroupBox;
class Menu;

namespace controls {
class BevelButton;
class Canvas;
class EditField;
class PopupMenu;
class PushButton;
class StaticText;
} // namespace controls

// "Erste Schritte": sets up a new installation. The user picks the back-end and
// the currency; OK creates or connects the database and saves the preferences.
class WindowFirstStart : public QDialog {
    Q_OBJECT
  public:
    // The open wizard, or a new one.
    static WindowFirstStart* get();
    static bool isOpen();

    QGroupBox* GroupBox1 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::PopupMenu* PopupMenu1 = nullptr; // back-end kind
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    controls::PopupMenu* PopupMenu2 = nullptr;   // currency
    controls::PushButton* PushButton1 = nullptr; // "OK"
    controls::PushButton* PushButton2 = nullptr; // "Beenden"
    controls::Canvas* Canvas2 = nullptr;
    Menu* menuBar = nullptr;

    void Layout();
    void CreateControls();
    void Event_Open();
    void PopupMenu1_Change();
    void BevelButton1_Action();
    void PushButton1_Action();
    void PushButton2_Action();

    // Shows the wizard without waiting for it.
    void showWindow();
    // "Beenden" was chosen: the program ends and nothing may be saved.
    static bool quitRequested();
    // Opens the database the wizard set up and readies the main window; the
    // start-up road installs it.
    static std::function<void()>& loginStep();

  protected:
    void reject() override {} // no close box, and Escape is no "Beenden"

  private:
    WindowFirstStart();
    void _CreateControls0();
    void openLoginDialog(int row);
    static bool quitRequested_;
    // The back-end kind whose typed login data the database refused, or -1.
    int refusedKind_ = -1;
};

// The login dialogs of a server database. OK copies the typed values into the
// application object; "Abbrechen" copies nothing.
class DlgFirstStartLogin : public QDialog {
    Q_OBJECT
  public:
    controls::StaticText* StaticText5 = nullptr;
    controls::EditField* EditField4 = nullptr; // database
    controls::StaticText* StaticText6 = nullptr;
    controls::EditField* EditField5 = nullptr; // user
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditField1 = nullptr; // password
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField2 = nullptr; // host (MySQL)
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::EditField* EditField3 = nullptr;   // port (MySQL)
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* PushButton1 = nullptr; // "OK"

    virtual void PushButton1_Action() = 0;
    void PushButton2_Action();

    // Shows the dialog modally over the wizard and ends it afterwards.
    void runModal();
    // Puts the login data the application object holds into the fields.
    void showTypedValues();

  protected:
    explicit DlgFirstStartLogin(bool mysql);
    void reject() override {} // Escape closes neither dialog
    void storeCommon(int kind);

  private:
    void _CreateControls0(bool mysql);
};

class DlgFirstStartODBC : public DlgFirstStartLogin {
    Q_OBJECT
  public:
    static DlgFirstStartODBC* get();
    void PushButton1_Action() override;

  private:
    DlgFirstStartODBC();
};

class DlgFirstStartMySQL : public DlgFirstStartLogin {
    Q_OBJECT
  public:
    static DlgFirstStartMySQL* get();
    void PushButton1_Action() override;

  private:
    DlgFirstStartMySQL();
};

// Finishes the first start of an installation: list colours, certificate
// folder, the first login, the preferences and the older rows' names.
void DBFirststart(int mode, int backendPosition, const QString& text1, const QString& text2,
                  const QString& text3, const QString& currency);
