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

StoreWaitNote::StoreWaitNote() : StatusWindow("StoreWaitNote", noteText()) {}

void installStoreWaitNote() {
    prefs::setCredentialWaitNote([](bool waiting) {
        if (waiting)
            StoreWaitNote::showIt();
        else
            StoreWaitNote::closeIt();
    });
}
