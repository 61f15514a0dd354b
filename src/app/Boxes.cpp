/*
 * Shows note and stop boxes modally, with title and text passed through App: showStop and showNote
 * fill its fields, then the ShowMeldung functions read them.
 */
#include "app/Boxes.h"

#include "app/Application.h"
#include "controls/MeldungBoxes.h"

void ShowMeldungNote() {
    controls::MeldungNote::get(App.titlenote, App.notemeldung)->showModal();
}

void ShowMeldungStop() {
    controls::MeldungStop::get(App.titlestop, App.stopmeldung)->showModal();
}

void showStop(const QString& title, const QString& text) {
    // Both texts stay in App afterwards, so a later bare ShowMeldungStop() shows them again.
    App.titlestop = title;
    App.stopmeldung = text;
    ShowMeldungStop();
}

void showNote(const QString& title, const QString& text) {
    App.titlenote = title;
    App.notemeldung = text;
    ShowMeldungNote();
}

// Any sprachversion but 0 gives the English text; both arguments are read as UTF-8.
QString deEn(const char* german, const char* english) {
    return QString::fromUtf8(App.sprachversion == 0 ? german : english);
}

void showDatabaseError(const QString& message) {
    const QString title =
        App.sprachversion == 1 ? QStringLiteral("Database error") : QStringLiteral("Datenbankfehler");
    controls::MeldungStop::get(title, message)->showModal();
}
