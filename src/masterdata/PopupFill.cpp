/*
 * Puts rows that were already read into popups and lists, and finds or sets a list's chosen row by
 * the id in cell 0. A popup fill reads first and empties afterwards, and a failure ends in an
 * exception for the calling loader to handle. Requests to the main window go through optional
 * hooks in core().
 */
#include "masterdata/PopupFill.h"

#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "core/Core.h"
#include "masterdata/ops/LoaderSupport.h"

namespace masterdata {

void addPopupRows(controls::PopupMenu* target, const PopupRows& rows) {
    for (const PopupRow& r : rows) {
        // The test is for a tag being there, not for its value, so a tag of 0 is still attached.
        if (r.tag)
            target->addRow(r.name, *r.tag);
        else
            target->addRow(r.name);
    }
}

std::optional<PopupRows> rowsEmptyingOnFailure(const QPointer<controls::PopupMenu>& popup,
                                               const PopupQuery& q, const trvdb::Params& params) {
    try {
        return popupRowsOrNone(q, params);
    } catch (...) {
        // No rows to show: none of the last fill's stay either.
        if (popup) popup->deleteAllRows();
        throw;
    }
}

void fillPopup(controls::PopupMenu* target, const PopupQuery& q, const std::optional<QString>& firstRow,
               const trvdb::Params& params) {
    // The pointer is guarded because the popup can be destroyed while the read turns the loop; it
    // is then null and the second require stops the fill before target is used.
    const QPointer<controls::PopupMenu> popup = require(target, q.messageName);
    // Emptied once the rows are read: the read turns the loop, and a fill of
    // the same popup that ran meanwhile would stay beside this one's rows.
    const std::optional<PopupRows> rows = rowsEmptyingOnFailure(popup, q, params);
    require(popup.data(), q.messageName)->deleteAllRows();
    if (firstRow) target->addRow(*firstRow);
    // Thrown only now, so that a failed query still leaves the popup with its fixed first row.
    if (!rows) throw trvdb::NilObjectException(QString::fromLatin1(q.messageName));
    addPopupRows(target, *rows);
}

void addListRows(controls::ListBox* list, const ListRows& rows) {
    for (const QStringList& row : rows) {
        // The row starts with its first column and the rest go in cell by cell: "7", "A", "B" adds
        // "7", then sets cells 1 and 2. An empty source row still adds a blank one.
        list->addRow(QStringList{row.value(0)});
        const int at = list->lastIndex();
        for (int k = 1; k < row.size(); ++k)
            list->setCell(at, k, row[k]);
    }
}

std::optional<int> chosenRowId(const controls::ListBox* list) {
    // A null list counts as having no choice, the same as index -1.
    const int row = list ? list->listIndex() : -1;
    if (row < 0) return std::nullopt;
    return intOf(list->cell(row, 0));
}

int chosenId(const controls::ListBox* list) {
    const std::optional<int> id = chosenRowId(list);
    if (!id) throw trvdb::NilObjectException(QStringLiteral("no chosen row"));
    return *id;
}

void chooseRowWithId(controls::ListBox* list, int id) {
    if (!list) return;
    for (int r = 0; r < list->listCount(); ++r) {
        if (intOf(list->cell(r, 0)) == id) {
            list->setListIndex(r);
            return;
        }
    }
}

void reloadMainPopup(const char* loader) {
    if (core().hooks.reloadPopup) core().hooks.reloadPopup(loader);
}

void dropFromMainPopup(const char* loader, int id) {
    if (core().hooks.popupRowGone) core().hooks.popupRowGone(loader, id);
}

} // namespace masterdata
