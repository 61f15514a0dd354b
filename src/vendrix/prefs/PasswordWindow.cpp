#include "vendrix/prefs/PasswordWindow.h"

#include "controls/Buttons.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Layout.h"
#include "controls/StaticText.h"
#include "vendrix/app/Application.h"

#include <QKeyEvent>

#include <memory>

namespace vendrix {

using controls::place;

QPointer<PasswordWindow> PasswordWindow::instance_;

PasswordWindow::PasswordWindow(PasswordAsk why) {
    controls::frameDialog(
        this, QStringLiteral("Login"),
        {360, 200, true, true, false, controls::FrameFont::Pixels, 12, controls::FrameCentring::HalfSize});
    // The window lives as long as its question; the asker deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const Application& a = App;
    StaticText4 = place(this, new controls::StaticText(QStringLiteral("Datenbank:")), 20, 14, 81, 20);
    const QString kind = a.netdb == 1 ? QStringLiteral(" (ODBC)") : QStringLiteral(" (MySQL)");
    StaticText3 = place(this, new controls::StaticText(a.pref_databasename + kind), 105, 14, 250, 20);
    StaticText1 = place(this, new controls::StaticText(QStringLiteral("Benutzer:")), 20, 42, 81, 20);
    EditField1 = place(this, new controls::EditField, 105, 41, 160, 22);
    // The login is Tarvelo's: its user, as its settings name it.
    EditField1->setText(a.pref_databaseuser);
    EditField1->setReadOnly(true);
    EditField1->setFocusPolicy(Qt::NoFocus);
    StaticText2 = place(this, new controls::StaticText(QStringLiteral("Kennwort:")), 20, 69, 81, 20);
    EditField2 = place(this, new controls::EditField, 105, 68, 160, 22);
    EditField2->setPassword(true);
    StaticTextNote = place(this, new controls::StaticText(passwordAskNote(why)), 20, 100, 320, 54);
    StaticTextNote->setWordWrap(true);
    PushButton2 = place(this, new controls::PushButton(QStringLiteral("Abbrechen")), 168, 164, 80, 20);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Log in")), 260, 164, 80, 20);
    PushButton1->setDefault(true);
    setTabOrder(EditField2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    EditField2->setFocus();
    connect(PushButton1, &controls::PushButton::action, this, [this] {
        loggedIn_ = true;
        done(QDialog::Accepted);
    });
    connect(PushButton2, &controls::PushButton::action, this, [this] { done(QDialog::Rejected); });
}

void PasswordWindow::keyPressEvent(QKeyEvent* event) {
    // Only the buttons and the close box end the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) return;
    QDialog::keyPressEvent(event);
}

std::optional<QString> PasswordWindow::ask(PasswordAsk why) {
    std::unique_ptr<PasswordWindow> w(new PasswordWindow(why));
    instance_ = w.get();
    controls::DialogRequest request;
    request.kind = controls::DialogKind::Custom;
    request.title = QStringLiteral("Login");
    controls::runModal(w.get(), request);
    instance_.clear();
    if (!w->loggedIn_) return std::nullopt;
    return w->EditField2->text();
}

} // namespace vendrix
