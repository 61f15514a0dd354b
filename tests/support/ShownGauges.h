#pragma once

#include "core/Core.h"
#include "transactions/ops/ShownGauge.h"

// The gauge as a window opened on it now would show it: its id with the ident
// stored under that id (none when there is no such gauge).
inline transactions::ShownGauge shownNow(int artikelId) {
    transactions::ShownGauge g;
    g.artikelId = artikelId;
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select ident_nr from artikel where artikel_id = ?"),
                                       core().netdb, {artikelId});
    if (!c.isNil() && !c.eof()) g.ident = c.text(1);
    c.close();
    return g;
}
