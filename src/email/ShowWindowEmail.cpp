/*
 * Shows, fills and closes the e-mail window, which the functions here reach through
 * WindowEmail::instance() when one is open and through WindowEmail::get() otherwise. Text arrives
 * in two fields of App or as an argument and is written into the window's edit fields. Closing
 * returns a bool that tells the caller whether the program may go on ending.
 */
#include "email/ShowWindowEmail.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "email/WindowEmail.h"

#include <QTextCursor>

void showWindowEmail() {
    if (WindowEmail* open = WindowEmail::instance()) {
        // A list exported while the window was open reaches it as well.
        if (!App.listenselectedpopupitem.isEmpty()) open->EditField3->setText(App.listenselectedpopupitem);
        if (!App.emailanhangundpath.isEmpty()) open->EditField5->setText(App.emailanhangundpath);
        // Emptied once handed over, so a later call does not write the same values over what the
        // user has typed since.
        App.listenselectedpopupitem.clear();
        App.emailanhangundpath.clear();
        if (!open->hasUnsentDraft()) open->markUntouched();
        controls::bringUp(open);
        return;
    }
    controls::bringUpNear(WindowEmail::get());
}

void showWindowEmailWithMessage(const QString& message) {
    WindowEmail* w = WindowEmail::get();
    controls::bringUpNear(w);
    // Must be read before putMessage(), so that a preview put into an untouched window does not
    // count as the user's draft.
    const bool touched = w->hasUnsentDraft();
    if (w->messageChanged()) {
        const int answer = controls::askQuestion(
            w->windowTitle(),
            deEn("Die Nachricht enthält bereits Text. Möchten Sie die Vorschau anhängen oder den Text durch "
                 "sie ersetzen?",
                 "The message holds text already. Do you want to append the preview or replace the text "
                 "with it?"),
            {deEn("Anhängen", "Append"), deEn("Ersetzen", "Replace"), deEn("Abbrechen", "Cancel")}, 0, 2);
        if (answer == 2) return;
        if (answer == 0) {
            // A separate cursor appends at the document's end wherever the user's own cursor
            // stands.
            QTextCursor end(w->EditField4->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("\n\n") + message);
            return;
        }
    }
    w->putMessage(message);
    if (!touched) w->markUntouched();
}

bool closeWindowEmail() {
    // Taken before close(), whose question can add to the count: 0 then 1 returns true, while 1
    // then still 1 asks again below.
    const int leftBefore = WindowEmail::sendsLeftOpen();
    if (WindowEmail* w = WindowEmail::instance(); w && !w->close()) {
        controls::bringUp(w);
        return false;
    }
    // A send the window's own question just left open was told "vielleicht"
    // there; one left earlier would end unseen with the program.
    if (WindowEmail::sendsLeftOpen() == 0 || WindowEmail::sendsLeftOpen() > leftBefore) return true;
    return WindowEmail::quitWithSendsLeftOpen();
}
