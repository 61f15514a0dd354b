#include "transactions/ops/ListRows.h"

#include "core/Core.h"
#include "masterdata/ops/LoaderSupport.h"

namespace listrows {

std::vector<QStringList> undoJournal(const QString& stationkey) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select artikel.ident_nr, vorgangart.benennung1, vorgangundo.artikel_id, alt_vorgang_id,"
            " alt_vorgangart_id, alt_status_id, neu_vorgang_id, neu_vorgangart_id, neu_status_id,"
            " undo_id, alt_nextkal, alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id,"
            " alt_score, neu_score"
            " from vorgangundo"
            " inner join artikel on vorgangundo.artikel_id = artikel.artikel_id"
            " inner join vorgangart on vorgangundo.neu_vorgangart_id = vorgangart.vorgangart_id"
            " where vorgangundo.stationkey = ? order by undo_id desc"),
        core().netdb, {stationkey});
    std::vector<QStringList> rows;
    for (; !c.eof(); c.moveNext()) {
        QStringList cells;
        for (int f = 1; f <= 16; ++f)
            cells << c.text(f);
        rows.push_back(cells);
        masterdata::giveWay();
    }
    c.close();
    return rows;
}

std::vector<QStringList> archivedGauges() {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select artikel.artikel_id, artikel.ident_nr,"
                                                      " artikelart.benennung1, status.benennung1"
                                                      " from artikel, status, artikelart"
                                                      " where artikel.status_id = status.status_id"
                                                      " and artikel.artikelart_id = artikelart.artikelart_id"
                                                      " and artikel.status_id = 3"),
                                       core().netdb);
    std::vector<QStringList> rows;
    for (; !c.eof(); c.moveNext()) {
        rows.push_back({c.text(1), c.text(2), c.text(3), c.text(4)});
        masterdata::giveWay();
    }
    c.close();
    return rows;
}

} // namespace listrows
