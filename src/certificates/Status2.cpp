/*
 * Sets up three modal progress windows that differ in text and position and share one layout
 * function, and links the last of them to the core. All three show the wheel, since none asks for
 * the bar.
 */
#include "certificates/Status2.h"

#include "certificates/StatusLayout.h"
#include "core/Core.h"

Status2::Status2()
    : StatusWindow("Status2", QString::fromUtf8("Bewertung der Prüfmittel läuft. Bitte warten...")) {
    placeStatusControls(this, QString::fromUtf8("Bewertung der Prüfmittel läuft. Bitte warten..."),
                        QRect(43, 14, 275, 20), QPoint(20, 18));
}

Status4::Status4()
    : StatusWindow("Status4", QString::fromUtf8("Aktualisiere die Metadaten. Bitte warten...")) {
    placeStatusControls(this, QString::fromUtf8("Aktualisiere die Metadaten. Bitte warten..."),
                        QRect(64, 24, 275, 20), QPoint(41, 28));
}

// "Lste" is the window's own spelling.
Status5::Status5()
    : StatusWindow("Status5",
                   QStringLiteral("Setze die aktuelle Lste auf den Status Mobil. Bitte warten...")) {
    placeStatusControls(this, QStringLiteral("Liste auf den Status mobil setzen..."), QRect(48, 24, 312, 20),
                        QPoint(23, 26));
}

// The hook takes true to show Status5 and false to close it, so the core can drive the window
// without knowing its class.
void installStatusWindowHooks() {
    core().hooks.mobileProgress = [](bool open) { open ? Status5::showIt() : Status5::closeIt(); };
}
