/*
 * Fills the three correction popups from their master tables and selects entries in them by
 * position. Each loader describes its popup and query in a PopupSource and leaves the work to
 * loadPopup, which reads all rows, sorts them and only then adds them. Because the order is made
 * here and not by the database, a position is meaningful only for the list as last filled.
 */
#include "vendrix/list/Lists.h"

#include "controls/Dialogs.h"
#include "controls/PopupMenu.h"
#include "core/Core.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/ListFill.h"
#include "vendrix/masterdata/MasterData.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace vendrix {

namespace {

// What differs between the popups. The control is a pointer to member, so it is looked up in the
// window that exists when the fill runs. The statement must select the name first and the id
// second.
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
        // Cleared before the query, so a nil cursor leaves the popup without even the blank entry.
        popup->deleteAllRows();
        trvdb::Cursor c = core().SQLSELEKT(QLatin1String(source.sql), core().netdb, params);
        if (c.isNil()) {
            nilCursor(source.cursorLabel);
            return;
        }
        // Rows are gathered before any is added: a fill that has to stop at giveWay returns
        // without having written a partial list.
        std::vector<std::pair<QString, int>> rows;
        for (; !c.eof(); c.moveNext()) {
            rows.emplace_back(c.text(1), trvdb::textToInt(c.text(2)));
            if (fill.turnDue() && !fill.giveWay()) return;
        }
        // Names in the order of the user's language, the same on every back-end
        // (the single-user file would put "Ölprüfer" after "Zange").
        QCollator collator(QLocale(core().sprachversion == 1 ? QLocale::English : QLocale::German));
        // Stable, so names that compare equal keep the order the query gave them; each stays an
        // entry of its own with its own id.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return collator.compare(a.first, b.first) < 0;
        });
        // Added after the sort, which keeps it first whatever the names are; the first master row
        // therefore follows in second place.
        popup->addRow(QString(), 0);
        for (const auto& [name, id] : rows)
            popup->addRow(name, id);
    });
}

// Runs outside guardedFill, so a missing window or popup reaches the caller as an exception.
void display(controls::PopupMenu* Fenster1Face::*popup, int position) {
    Fenster1Face* w = fenster1();
    if (!w || !(w->*popup)) throw trvdb::NilObjectException(QStringLiteral("no popup"));
    (w->*popup)->setListIndex(position);
}

} // namespace

// A cost centre whose status_id is null is left out too, since null <> 2 is not true in SQL.
void LoadKSTPopup() {
    loadPopup(
        {"LoadKSTPopupCH", "LoadKSTPopup", &Fenster1Face::popupMenuKST,
         "select benennung1, kostenstelle_id from kostenstelle where status_id <> 2 order by benennung1"});
}

// Import types 1 to 3 also list the generic catalogue: type 2 gives the rows with imptype_id 2
// plus those matching GenericCondition, while type 4 gives only those with imptype_id 4.
void LoadKatalogePopup(int importType) {
    // A lab's file can always be booked on the generic catalogue, also where
    // no catalogue of the lab's own format is set up (as on a new database).
    static const QByteArray withGeneric =
        QByteArrayLiteral("select benennung1, pruefkatalog_id from pruefkatalog where intern = 0 and "
                          "(imptype_id = ? or (") +
        GenericCondition + QByteArrayLiteral(")) order by benennung1");
    // PopupSource holds a bare pointer to the statement; withGeneric is static, so its bytes
    // outlive the call. One parameter is bound in both cases, so GenericCondition must not bring a
    // placeholder of its own.
    loadPopup(
        {"LoadKatalogPopup", "LoadkatalogPopup", &Fenster1Face::popupmenupruefkatalog,
         importType >= 1 && importType <= 3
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
