#include "transactions/ops/ListRows.h"

namespace listrows {

QString undoJournalQuery() {
    return QStringLiteral(
        "select artikel.ident_nr, vorgangart.benennung1, vorgangundo.artikel_id, alt_vorgang_id,"
        " alt_vorgangart_id, alt_status_id, neu_vorgang_id, neu_vorgangart_id, neu_status_id,"
        " undo_id, alt_nextkal, alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id,"
        " alt_score, neu_score, vorgang.vorgangdatum"
        " from vorgangundo"
        " inner join artikel on vorgangundo.artikel_id = artikel.artikel_id"
        " inner join vorgangart on vorgangundo.neu_vorgangart_id = vorgangart.vorgangart_id"
        " left join vorgang on vorgang.vorgang_id = vorgangundo.neu_vorgang_id"
        " where vorgangundo.stationkey = ? order by undo_id desc");
}

QString archivedGaugesQuery() {
    return QStringLiteral("select artikel.artikel_id, artikel.ident_nr,"
                          " artikelart.benennung1, status.benennung1"
                          " from artikel, status, artikelart"
                          " where artikel.status_id = status.status_id"
                          " and artikel.artikelart_id = artikelart.artikelart_id"
                          " and artikel.status_id = 3");
}

} // namespace listrows
