#include "transactions/UndoVorgang.h"

#include "app/Application.h"
#include "masterdata/LoaderSupport.h"

#include <QPointer>

namespace {
QPointer<UndoVorgang> g_instance;
constexpr const char* kLoader = "LoadUndoVorgangListbox";
} // namespace

UndoVorgang* UndoVorgang::get() {
    if (!g_instance) g_instance = new UndoVorgang();
    return g_instance;
}

UndoVorgang::UndoVorgang() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Vorgänge rückgängig machen"));
    ListBox1 = new controls::ListBox(this);
    ListBox1->setColumnCount(2);
    ListBox1->setHasHeading(true);
    ListBox1->setHeading(0, QStringLiteral("Ident-Nr."));
    ListBox1->setHeading(1, QStringLiteral("Vorgangsart"));
    PushButton2 = new controls::PushButton(QString::fromUtf8("Rückgängig"), this);
}

void LoadUndoVorgangListbox() {
    masterdata::runLoader(kLoader, [] {
        UndoVorgang* w = UndoVorgang::get();
        controls::ListBox* list = masterdata::require(w->ListBox1, kLoader);
        list->deleteAllRows();
        masterdata::require(w->PushButton2, kLoader)->setEnabled(false);
        // The key is compared as it is: "_" or "%" in it must not pick other
        // installations' rows.
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral(
                "select artikel.ident_nr, vorgangart.benennung1, vorgangundo.artikel_id, alt_vorgang_id,"
                " alt_vorgangart_id, alt_status_id, neu_vorgang_id, neu_vorgangart_id, neu_status_id,"
                " undo_id, alt_nextkal, alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id,"
                " alt_score, neu_score"
                " from vorgangundo"
                " inner join artikel on vorgangundo.artikel_id = artikel.artikel_id"
                " inner join vorgangart on vorgangundo.neu_vorgangart_id = vorgangart.vorgangart_id"
                " where vorgangundo.stationkey = ? order by undo_id desc"),
            App.netdb, {App.stationkey});
        for (; !c.eof(); c.moveNext()) {
            QStringList cells;
            for (int f = 1; f <= 16; ++f)
                cells << c.text(f);
            list->addRow(cells);
            masterdata::giveWay();
        }
        c.close();
    });
}
