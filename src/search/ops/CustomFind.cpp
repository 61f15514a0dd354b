/*
 * Reads and writes the table customfind through the core's SQL calls on the netdb connection, and
 * looks up states in the table status. Statements that list, count, change or delete sets carry
 * the stationkey in their where clause, so one installation does not touch another's sets. A
 * failed select shows a stop box and comes back as 0, nullopt or Failed, while update and delete
 * pass on the result of SQLEXE.
 */
#include "search/ops/CustomFind.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "core/NewIds.h"

#include <algorithm>

namespace {

// Only shows the box; the caller still has to return its own failure value.
void nilCursor(const char* operation) {
    showStop(QStringLiteral("Error NIL Cursor"),
             QStringLiteral("Error %1: Nil cursor").arg(QLatin1String(operation)));
}

} // namespace

// Works in three steps: a first candidate id, the check that the name is free, then the insert,
// which may be tried several times. The first two steps return early, so nothing has been written
// when they fail.
CustomFindAdded customfind::add(const QString& name, int due) {
    Core& c = core();
    trvdb::Cursor largest = c.SQLSELEKT(QStringLiteral("select max(customfind_id) from customfind"), c.netdb);
    if (largest.isNil()) {
        nilCursor("DCFAddCustomFindItems");
        return CustomFindAdded::Failed;
    }
    // The maximum is taken over all installations, because ids are shared across the table: a
    // largest id of 41 gives 42.
    const int id = largest.integer(1) + 1;
    largest.close();
    trvdb::Cursor same =
        c.SQLSELEKT(QStringLiteral("select count(*) from customfind where benennung1 = ? and stationkey = ?"),
                    c.netdb, {name, c.stationkey});
    if (same.isNil()) {
        nilCursor("DCFAddCustomFindItems");
        return CustomFindAdded::Failed;
    }
    // Names only have to differ within one stationkey; another installation may use the same one.
    if (same.integer(1) != 0) {
        if (c.sprachversion == 0)
            showStop(QStringLiteral("Benutzerdefinierte Suche"),
                     QStringLiteral("Set ") + name + QStringLiteral(" bereits vorhanden."));
        else
            showStop(QStringLiteral("Custom findset"),
                     QStringLiteral("Set ") + name + QStringLiteral(" already exists."));
        return CustomFindAdded::NameInUse;
    }
    // The id read at the insert: another desk may have added a set since.
    const bool created = newids::retryClashes(
        newids::Title(c.sprachversion == 0 ? QStringLiteral("Benutzerdefinierte Suche")
                                           : QStringLiteral("Custom findset"),
                      QStringLiteral("Custom findset")),
        [&] {
            // Evaluated anew on each attempt, so a retry after a clash does not reuse the taken
            // id. With id 42 and another desk's sets 42 and 43 stored meanwhile, fresh becomes 44.
            const int fresh =
                std::max(id, newids::largestPlusOne("select max(customfind_id) from customfind"));
            // Values are bound by position to the ten columns. code11, code21, code31 and code41
            // are not named here and stay at whatever the table gives them until DCFAddFindItems
            // fills them.
            return c.SQLEXE(
                c.netdb,
                QStringLiteral("insert into customfind (customfind_id, stationkey, code, code10, code20, "
                               "code30, code40,"
                               " status_id, benennung1, due_id) values (?,?,?,?,?,?,?,?,?,?)"),
                1,
                {fresh, c.stationkey, QStringLiteral("1000"), QStringLiteral("00"), QStringLiteral("00"),
                 QStringLiteral("00"), QStringLiteral("00"), 1, name, due});
        });
    return created ? CustomFindAdded::Created : CustomFindAdded::Failed;
}

// Updates an existing set and leaves its name alone. The 13 values must keep the order of the
// placeholders: nine codes, status, due, then the two keys of the where clause. The status arrives
// as text and is converted to a number for status_id.
bool DCFAddFindItems(const QString& code, const QString& code10, const QString& code11, const QString& code20,
                     const QString& code21, const QString& code30, const QString& code31,
                     const QString& code40, const QString& code41, const QString& status, int customfindId,
                     int due) {
    return core().SQLEXE(
        core().netdb,
        QStringLiteral("update customfind set code = ?, code10 = ?, code11 = ?, code20 = ?, code21 = ?,"
                       " code30 = ?, code31 = ?, code40 = ?, code41 = ?, status_id = ?, due_id = ?"
                       " where stationkey = ? and customfind_id = ?"),
        1,
        {code, code10, code11, code20, code21, code30, code31, code40, code41, trvdb::textToInt(status), due,
         core().stationkey, customfindId});
}

// A result of 0 can mean no sets or a failed query; only the stop box tells them apart.
int DCFCountCustomFindItems() {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select count(*) from customfind where stationkey = ?"),
                                       core().netdb, {core().stationkey});
    if (c.isNil()) {
        nilCursor("DCFCountCustomFindItems");
        return 0;
    }
    return c.integer(1);
}

// The stationkey in the condition means that an id belonging to another installation matches no
// row.
bool customfind::remove(int customfindId) {
    return core().SQLEXE(core().netdb,
                         QStringLiteral("delete from customfind where customfind_id = ? and stationkey = ?"),
                         1, {customfindId, core().stationkey});
}

// An empty list means the table has no states; nullopt means the query failed, so callers must
// test for it before using the list.
std::optional<QList<std::pair<int, QString>>> DCFStatusRows() {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select status_id, benennung1 from status order by status_id"), core().netdb);
    if (c.isNil()) {
        nilCursor("LoadBefundPopup");
        return std::nullopt;
    }
    QList<std::pair<int, QString>> rows;
    for (; !c.eof(); c.moveNext())
        rows.append({c.integer(1), c.text(2)});
    return rows;
}

// Reads just the first row, and the select has no order, so state names should be unique for a
// definite answer. A failed query also gives 0, after a stop box.
int DCFReadStatusPopup(const QString& name) {
    trvdb::Cursor c =
        core().SQLSELEKT(QStringLiteral("select status_id, benennung1 from status where benennung1 = ?"),
                         core().netdb, {name});
    if (c.isNil()) {
        nilCursor("DCFReadStatusPopup");
        return 0;
    }
    return c.integer(1);
}

std::optional<QList<QStringList>> DCFCustomFindRows() {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select benennung1, code, code10, code11, code20, code21, code30, code31, code40, code41,"
            " status_id, customfind_id, due_id from customfind where stationkey = ?"),
        core().netdb, {core().stationkey});
    if (c.isNil()) {
        showStop(QStringLiteral("Error NIL Cursor"),
                 QStringLiteral("Error DCFLoadCustomFindItems: Nil cursor"));
        return std::nullopt;
    }
    QList<QStringList> rows;
    for (; !c.eof(); c.moveNext()) {
        QStringList cells;
        // Cursor columns count from 1, list cells from 0: customfind_id is column 12 and lands in
        // cells[11]. A change to the select list has to change the 13 here and the indexes callers
        // use.
        for (int k = 1; k <= 13; ++k)
            cells << c.text(k);
        rows.append(cells);
    }
    return rows;
}

// Neither this select nor the one in DCFCustomFindRows sorts, so do not pair a name here with a
// row there by position.
std::optional<QStringList> DCFCustomFindNames() {
    trvdb::Cursor c =
        core().SQLSELEKT(QStringLiteral("select benennung1 from customfind where stationkey = ?"),
                         core().netdb, {core().stationkey});
    if (c.isNil()) {
        showStop(QStringLiteral("Error NIL Cursor"),
                 QStringLiteral("Error DCFAddCustomMenuItems: Nil cursor"));
        return std::nullopt;
    }
    QStringList names;
    for (; !c.eof(); c.moveNext())
        names << c.text(1);
    return names;
}
