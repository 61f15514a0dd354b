#pragma once

#include "vendrix/app/ServerLogin.h"

#include <QDialog>
#include <QPointer>

#include <optional>

namespace controls {
class EditField;
class PushButton;
class StaticText;
} // namespace controls

namespace vendrix {

// The companion's login window "Login": the database, the user and the
// password, with the line that says why the password is asked for. "Log in"
// hands the password to the login, which tries it; "Abbrechen" and the
// close box give up.
class PasswordWindow : public QDialog {
    Q_OBJECT
  public:
    // Asks for the password in a window of its own; nothing when the user gave up.
    static std::optional<QString> ask(PasswordAsk why);
    // The window while it asks (tests); null otherwise.
    static PasswordWindow* current() { return instance_; }

    controls::StaticText* StaticText4 = nullptr; // "Datenbank:"
    controls::StaticText* StaticText3 = nullptr; // the database and its kind
    controls::StaticText* StaticText1 = nullptr; // "Benutzer:"
    controls::EditField* EditField1 = nullptr;   // the user, as Tarvelo's settings name it
    controls::StaticText* StaticText2 = nullptr; // "Kennwort:"
    controls::EditField* EditField2 = nullptr;   // the password
    controls::StaticText* StaticTextNote = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* PushButton1 = nullptr; // "Log in"

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    explicit PasswordWindow(PasswordAsk why);
    bool loggedIn_ = false;
    static QPointer<PasswordWindow> instance_;
};

} // namespace vendrix
