#include "search/CustomFind.h"

#include "app/Application.h"
#include "core/Boxes.h"
#include "core/NewIds.h"
#include "masterdata/ops/LoaderSupport.h"
#include "search/DialogCustomFind.h"

#include <algorithm>

namespace {

void nilCursor(const char* operation) {
    showStop(QStringLiteral("Error NIL Cursor"),
         QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(operation)));
}

// The dialog after a set was created or refused.
void resetDialog(DialogCustomFind* d) {
    for (controls::EditField* f : {d->EditField5, d->EditField1, d->EditField2, d->EditField3, d->EditField4})
        f->clear();
    for (controls::PopupMenu* p : {d->PopupMenu1, d->PopupMenu2, d->PopupMenu3, d->PopupMenu4, d->PopupMenu5,
                                   d->PopupMenu6, d->PopupMenu7, d->PopupMenu8})
        if (p->listCount() > 0) p->setListIndex(0);
    for (QWidget* c : std::initializer_list<QWidget*>{
             d->EditField2, d->EditField3, d->EditField4, d->PopupMenu2, d->PopupMenu3, d->PopupMenu4,
             d->PopupMenu6, d->PopupMenu7, d->PopupMenu8, d->PopupMenu10})
        c->setEnabled(false);
    for (controls::CheckBox* b : {d->CheckBox2, d->CheckBox3, d->CheckBox4, d->CheckBox1})
        b->setValue(false);
}

} // namespace

bool DCFAddCustomFindItems(int due) {
    DialogCustomFind* d = DialogCustomFind::get();
    const QString name = d->EditField5->text();
    // The maximum runs over the sets of all installations, since they share the ids of one table;
    // the name check below is limited to this installation.
    trvdb::Cursor largest =
        App.SQLSELEKT(QStringLiteral("select max(customfind_id) from customfind"), App.netdb);
    if (largest.isNil()) {
        nilCursor("DCFAddCustomFindItems");
        return false;
    }
    const int id = largest.integer(1) + 1;
    largest.close();
    trvdb::Cursor same = App.SQLSELEKT(
        QStringLiteral("select count(*) from customfind where benennung1 = ? and stationkey = ?"), App.netdb,
        {name, App.stationkey});
    if (same.isNil()) {
        nilCursor("DCFAddCustomFindItems");
        return false;
    }
    bool created = false;
    // A refused name still runs on to the reset and reload below and returns false; the failed
    // queries above return before them.
    if (same.integer(1) != 0) {
        if (App.sprachversion == 0)
            showStop(QStringLiteral("Benutzerdefinierte Suche"),
                 QStringLiteral("Set ") + name + QStringLiteral(" bereits vorhanden."));
        else
            showStop(QStringLiteral("Custom findset"),
                 QStringLiteral("Set ") + name + QStringLiteral(" already exists."));
    } else {
        // The id read at the insert: another desk may have added a set since.
        created = newids::retryClashes(
            App.sprachversion == 0 ? QStringLiteral("Benutzerdefinierte Suche")
                                   : QStringLiteral("Custom findset"),
            [&] {
                // Never below the id computed earlier: with 7 as the largest then, id is 8; if
                // another desk has stored 8 meanwhile, the fresh read gives 9 and 9 is used.
                const int fresh =
                    std::max(id, newids::largestPlusOne("select max(customfind_id) from customfind"));
                return App.SQLEXE(
                    App.netdb,
                    QStringLiteral("insert into customfind (customfind_id, stationkey, code, code10, code20, "
                                   "code30, code40,"
                                   " status_id, benennung1, due_id) values (?,?,?,?,?,?,?,?,?,?)"),
                    1,
                    {fresh, App.stationkey, QStringLiteral("1000"), QStringLiteral("00"),
                     QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), 1, name, due});
            });
        // A rejected insert keeps what the user typed.
        if (!created) return false;
    }
    resetDialog(d);
    DCFLoadCustomFindListbox();
    return created;
}

// The values are bound by position, so their order must follow the question marks: the eleven set
// columns first, then App.stationkey before customfindId.
bool DCFAddFindItems(const QString& code, const QString& code10, const QString& code11, const QString& code20,
                     const QString& code21, const QString& code30, const QString& code31,
                     const QString& code40, const QString& code41, const QString& status, int customfindId,
                     int due) {
    return App.SQLEXE(
        App.netdb,
        QStringLiteral("update customfind set code = ?, code10 = ?, code11 = ?, code20 = ?, code21 = ?,"
                       " code30 = ?, code31 = ?, code40 = ?, code41 = ?, status_id = ?, due_id = ?"
                       " where stationkey = ? and customfind_id = ?"),
        1,
        {code, code10, code11, code20, code21, code30, code31, code40, code41, trvdb::textToInt(status), due,
         App.stationkey, customfindId});
}

int DCFCountCustomFindItems() {
    trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select count(*) from customfind where stationkey = ?"),
                                    App.netdb, {App.stationkey});
    if (c.isNil()) {
        nilCursor("DCFCountCustomFindItems");
        return 0;
    }
    return c.integer(1);
}

bool DCFDeleteCustomFindItems(int customfindId) {
    const bool deleted = App.SQLEXE(
        App.netdb, QStringLiteral("delete from customfind where customfind_id = ? and stationkey = ?"), 1,
        {customfindId, App.stationkey});
    // Runs whether or not the delete succeeded, so the list is read from the table again either
    // way.
    DCFLoadCustomFindListbox();
    DialogCustomFind* d = DialogCustomFind::get();
    d->PushButton5->setEnabled(false);
    for (controls::EditField* f : {d->EditField5, d->EditField1, d->EditField2, d->EditField3, d->EditField4})
        f->clear();
    for (controls::CheckBox* b : {d->CheckBox2, d->CheckBox3, d->CheckBox4})
        b->setValue(false);
    return deleted;
}

void DCFLoadStatusPopup() {
    controls::PopupMenu* popup = DialogCustomFind::get()->PopupMenu9;
    popup->deleteAllRows();
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select status_id, benennung1 from status order by status_id"), App.netdb);
    if (c.isNil()) {
        nilCursor("LoadBefundPopup");
        return;
    }
    for (; !c.eof(); c.moveNext()) {
        // The id goes into the row's tag, from which a chosen state is saved; the name is what the
        // user sees.
        popup->addRow(c.text(2), c.integer(1));
        masterdata::giveWay();
    }
}

int DCFReadStatusPopup(const QString& name) {
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral("select status_id, benennung1 from status where benennung1 = ?"), App.netdb, {name});
    if (c.isNil()) {
        nilCursor("DCFReadStatusPopup");
        return 0;
    }
    return c.integer(1);
}

void DCFLoadCustomFindListbox() {
    DialogCustomFind* d = DialogCustomFind::get();
    d->PopupMenu1->setEnabled(false);
    d->PopupMenu5->setEnabled(false);
    d->EditField1->setEnabled(false);
    // Emptied before the query, so a nil cursor leaves an empty list rather than old rows.
    d->ListBox1->deleteAllRows();
    d->PushButton3->setEnabled(true);
    d->PushButton2->setEnabled(false);
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral(
            "select benennung1, code, code10, code11, code20, code21, code30, code31, code40, code41,"
            " status_id, customfind_id, due_id from customfind where stationkey = ?"),
        App.netdb, {App.stationkey});
    if (c.isNil()) {
        showStop(QStringLiteral("Error NIL Cursor"), QStringLiteral("Error DCFLoadCustomFindItems: Nil cursor"));
        return;
    }
    for (; !c.eof(); c.moveNext()) {
        // Column k goes into cell k - 1, from the name in cell 0 to due_id in cell 12. The dialog
        // reads the cells by these numbers, so a change to the select's column order must be made
        // there too.
        QStringList cells;
        for (int k = 1; k <= 13; ++k)
            cells << c.text(k);
        d->ListBox1->addRow(cells);
        masterdata::giveWay();
    }
}
