#include "app/Boxes.h"

#include "app/Application.h"
#include "controls/MeldungBoxes.h"

void ShowMeldungNote() {
    controls::MeldungNote::get(App.titlenote, App.notemeldung)->showModal();
}

void ShowMeldungStop() {
    controls::MeldungStop::get(App.titlestop, App.stopmeldung)->showModal();
}

void showDatabaseError(const QString& message) {
    const QString title =
        App.sprachversion == 1 ? QStringLiteral("Database error") : QStringLiteral("Datenbankfehler");
    controls::MeldungStop::get(title, message)->showModal();
}
