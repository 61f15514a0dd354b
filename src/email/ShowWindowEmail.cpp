#include "email/ShowWindowEmail.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "email/WindowEmail.h"

void showWindowEmail() {
    if (WindowEmail* open = WindowEmail::instance()) {
        // A list exported while the window was open reaches it as well.
        if (!App.listenselectedpopupitem.isEmpty()) open->EditField3->setText(App.listenselectedpopupitem);
        if (!App.emailanhangundpath.isEmpty()) open->EditField5->setText(App.emailanhangundpath);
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
    const bool touched = w->hasUnsentDraft();
    w->EditField4->setPlainText(message);
    if (!touched) w->markUntouched();
}
