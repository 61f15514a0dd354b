#include "masterdata/PopupFill.h"

#include "app/Application.h"
#include "controls/PopupMenu.h"
#include "masterdata/LoaderSupport.h"

namespace masterdata {

trvdb::Cursor startPopup(controls::PopupMenu* target, const PopupQuery& q, const trvdb::Params& params) {
    require(target, q.messageName)->deleteAllRows();
    return App.SQLSELEKT(QString::fromLatin1(q.statement), App.netdb, params);
}

void addPopupRows(controls::PopupMenu* target, trvdb::Cursor& c, bool tagged) {
    while (!c.eof()) {
        if (tagged)
            target->addRow(c.text(1), numberOf(c.text(2)));
        else
            target->addRow(c.text(1));
        c.moveNext();
        giveWay();
    }
    c.close();
}

void fillPopup(controls::PopupMenu* target, const PopupQuery& q, const std::optional<QString>& firstRow,
               const trvdb::Params& params) {
    trvdb::Cursor c = startPopup(target, q, params);
    if (firstRow) target->addRow(*firstRow);
    addPopupRows(target, c, q.tagged);
}

} // namespace masterdata
