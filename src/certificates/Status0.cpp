#include "certificates/Status0.h"

#include "certificates/StatusLayout.h"

// Not modal: the list loads start at every click in the tree and every key in
// the search field, and a modal window would take those keys away.
Status0::Status0()
    : StatusWindow("Status0", QStringLiteral("Die Daten werden angefordert. Bitte warten...")) {
    placeStatusControls(this, QStringLiteral("Status"), QRect(20, 14, 340, 20), QPoint(20, 39), true, false);
}
