#include "vendrix/list/Lists.h"

#include "controls/Dialogs.h"
#include "controls/PopupMenu.h"
#include "core/Core.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/ListFill.h"
#include "vendrix/masterdata/MasterData.h"

#include <QStringList>

namespace vendrix {

namespace {

struct PopupSource {
    const char* cursorLabel;
    const char* nilLabel;
    controls::PopupMenu* Fenster1Face::*popup;
    const char* sql;
};

// A blank entry (tag 0), then the names in name order tagged with their ids.
void loadPopup(const PopupSource& source, const trvdb::Params& params = {}) {
    guardedFill(source.nilLabel, [&] {
        Fenster1Face* w = fenster1();
        if (!w || !(w->*source.popup)) throw trvdb::NilObjectException(QStringLiteral("no popup"));
        controls::PopupMenu* popup = w->*source.popup;
        ControlFill fill(popup);
        popup->deleteAllRows();
        trvdb::Cursor c = core().SQLSELEKT(QLatin1String(source.sql), core().netdb, params);
        if (c.isNil()) {
            nilCursor(source.cursorLabel);
            return;
        }
        popup->addRow(QString(), 0);
        for (; !c.eof(); c.moveNext()) {
            popup->addRow(c.text(1), trvdb::textToInt(c.text(2)));
            if (fill.turnDue() && !fill.giveWay()) return;
        }
    });
}

void display(controls::PopupMenu* Fenster1Face::*popup, int position) {
    Fenster1Face* w = fenster1();
    if (!w || !(w->*popup)) throw trvdb::NilObjectException(QStringLiteral("no popup"));
    (w->*popup)->setListIndex(position);
}

} // namespace

void LoadKSTPopup() {
    loadPopup(
        {"LoadKSTPopupCH", "LoadKSTPopup", &Fenster1Face::popupMenuKST,
         "select benennung1, kostenstelle_id from kostenstelle where status_id <> 2 order by benennung1"});
}

void LoadKatalogePopup(int importType) {
    // A lab's file can always be booked on the generic catalogue, also where
    // no catalogue of the lab's own format is set up (as on a new database).
    static const QByteArray withGeneric =
        QByteArrayLiteral("select benennung1, pruefkatalog_id from pruefkatalog where intern = 0 and "
                          "(imptype_id = ? or (") +
        GenericCondition + QByteArrayLiteral(")) order by benennung1");
    loadPopup(
        {"LoadKatalogPopup", "LoadkatalogPopup", &Fenster1Face::popupmenupruefkatalog,
         importType == 1 || importType == 2
             ? withGeneric.constData()
             : "select benennung1, pruefkatalog_id from pruefkatalog where intern = 0 and imptype_id = ? "
               "order by benennung1"},
        {importType});
}

void LoadPMTypPopup() {
    loadPopup({"LoadPMTypPopup", "LoadPMTypPopup", &Fenster1Face::popupMenuArtikelart,
               "select benennung1, artikelart_id from artikelart order by benennung1"});
}

void DisplayArtikelartPopup(int position) {
    display(&Fenster1Face::popupMenuArtikelart, position);
}

void DisplayKatalogePopup(int position) {
    display(&Fenster1Face::popupmenupruefkatalog, position);
}

void DisplayKSTPopup(int position) {
    display(&Fenster1Face::popupMenuKST, position);
}

} // namespace vendrix
