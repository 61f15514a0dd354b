/*
 * Sets up a modal window with the wheel, as placeStatusControls keeps its defaults for bar and
 * modal.
 */
#include "certificates/Status1.h"

#include "certificates/StatusLayout.h"

Status1::Status1()
    : StatusWindow("Status1", QStringLiteral("Die Metadaten werden erstellt. Bitte warten...")) {
    placeStatusControls(this, QStringLiteral("Die Metadaten werden erstellt. Bitte warten..."),
                        QRect(43, 14, 275, 20), QPoint(20, 18));
}
