#include "startup/StoreWaitNote.h"

#include "app/Application.h"
#include "prefs/CredentialStore.h"

namespace {

QString noteText() {
    return App.sprachversion == 0
               ? QString::fromUtf8("Der Kennwortspeicher des Systems wird abgefragt. Bitte warten...")
               : QStringLiteral("Asking the system's password store. Please wait...");
}

} // namespace

StoreWaitNote::StoreWaitNote() : StatusWindow("StoreWaitNote", noteText()) {
    // As wide as its text needs in either language: cut, the note would not say to wait.
    setFixedSize(sizeHint().expandedTo(size()));
}

void installStoreWaitNote() {
    prefs::setCredentialWaitNote([](bool waiting) {
        if (waiting)
            StoreWaitNote::showIt();
        else
            StoreWaitNote::closeIt();
    });
}
