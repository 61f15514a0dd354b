#include "core/Boxes.h"

#include "core/Core.h"
#include "controls/MeldungBoxes.h"

void ShowMeldungNote() {
    controls::MeldungNote::get(core().titlenote, core().notemeldung)->showModal();
}

void ShowMeldungStop() {
    controls::MeldungStop::get(core().titlestop, core().stopmeldung)->showModal();
}

void showStop(const QString& title, const QString& text) {
    core().titlestop = title;
    core().stopmeldung = text;
    ShowMeldungStop();
}

void showNote(const QString& title, const QString& text) {
    core().titlenote = title;
    core().notemeldung = text;
    ShowMeldungNote();
}

QString deEn(const char* german, const char* english) {
    return QString::fromUtf8(core().sprachversion == 0 ? german : english);
}

void showDatabaseError(const QString& message) {
    const QString title =
        core().sprachversion == 1 ? QStringLiteral("Database error") : QStringLiteral("Datenbankfehler");
    controls::MeldungStop::get(title, message)->showModal();
}
