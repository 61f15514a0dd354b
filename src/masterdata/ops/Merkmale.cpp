/*
 * Keeps the characteristics of gauge types (artikelartmm) and of single gauges (artikelmerkmale)
 * and reads them for lists. A gauge's row has status 0 when its type brings the characteristic and
 * status 1 when only the gauge itself has it. Assigning to a type touches no gauge; a gauge
 * follows its type only when alignMerkmale runs for it. The edits a user makes re-read their rows
 * under lock, collect their statements in one StatementGroup and run it last, so a refusal on the
 * way leaves nothing written. alignMerkmale has no such group and writes statement by statement.
 */
#include "masterdata/ops/Merkmale.h"

#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "masterdata/ops/LoaderSupport.h"

#include <map>
#include <set>

namespace masterdata {

namespace {

// For a "select count(*)", which yields one row even when nothing matches; only the first column
// of that row is read.
int countOf(const char* sql, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(sql), core().netdb, params);
    const int n = c.integer(1);
    c.close();
    return n;
}

// Reads all ids and closes the cursor before returning, so a caller can change the same table
// while it walks through the result.
std::vector<int> idsOf(const char* sql, const trvdb::Params& params) {
    std::vector<int> ids;
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(sql), core().netdb, params);
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    return ids;
}

} // namespace

// read is the assignment as the window loaded it, assigned the one the user left. Only the
// difference is written, so what another desk assigned in between stays. gone becomes true when
// the type or a newly added characteristic no longer exists; any other failure returns false with
// gone left false.
bool assignMerkmale(int artikelartId, const QString& typeName, const std::vector<int>& read,
                    const std::vector<std::pair<int, QString>>& assigned, bool* gone) {
    if (gone) *gone = false;
    // With read {1, 2, 3} and assigned {2, 3, 5}, added becomes {5} and removed {1}; 2 and 3 are
    // not touched.
    const std::set<int> before(read.begin(), read.end());
    std::set<int> now;
    std::vector<std::pair<int, QString>> added;
    for (const auto& [id, name] : assigned) {
        now.insert(id);
        if (!before.count(id)) added.emplace_back(id, name);
    }
    std::vector<int> removed;
    for (int id : before)
        if (!now.count(id)) removed.push_back(id);
    // An unchanged assignment counts as success and ends before any lock is taken.
    if (added.empty() && removed.empty()) return true;
    const bool german = core().sprachversion == 0;
    const QString title = german ? QStringLiteral("Merkmale") : QStringLiteral("Properties");
    // Everything read from the database is read inside the lambda, so a repeated run starts from
    // fresh rows; added and removed hold the user's intent and stay the same.
    return newids::retryClashes(newids::Title(title, QStringLiteral("Properties")), [&] {
        if (!otherdesk::lockedRow(
                QStringLiteral("select artikelart_id from artikelart where artikelart_id = ?"),
                {artikelartId})) {
            if (gone) *gone = true;
            otherdesk::refuseDeleted(title, QString::fromUtf8("Der Prüfmitteltyp %1").arg(typeName),
                                     QStringLiteral("The gage type %1").arg(typeName));
            return false;
        }
        // The assignment as it stands now, which may differ from read. It decides which inserts
        // and deletes are still needed.
        std::set<int> stored;
        for (const QStringList& row : otherdesk::lockedRows(
                 QStringLiteral("select merkmal_id from artikelartmm where artikelart_id = ?"),
                 {artikelartId}))
            stored.insert(intOf(row.value(0)));
        StatementGroup group(core().netdb);
        for (const auto& [id, name] : added) {
            if (!otherdesk::lockedRow(QStringLiteral("select merkmal_id from merkmale where merkmal_id = ?"),
                                      {id})) {
                if (gone) *gone = true;
                otherdesk::refuseDeleted(title, QStringLiteral("Das Merkmal %1").arg(name),
                                         QStringLiteral("The property %1").arg(name));
                return false;
            }
            // Another desk may have given the type the same one meanwhile.
            if (!stored.count(id))
                group.add(
                    QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (?, ?)"),
                    {artikelartId, id});
        }
        // A row another desk has already removed needs no delete.
        for (int id : removed)
            if (stored.count(id))
                group.add(
                    QStringLiteral("delete from artikelartmm where artikelart_id = ? and merkmal_id = ?"),
                    {artikelartId, id});
        // Rows naming a characteristic that is gone, which no list shows, go too.
        for (int id : idsOf("select merkmal_id from artikelartmm where artikelart_id = ? and not exists"
                            " (select 1 from merkmale where merkmale.merkmal_id = artikelartmm.merkmal_id)",
                            {artikelartId}))
            group.add(QStringLiteral("delete from artikelartmm where artikelart_id = ? and merkmal_id = ?"),
                      {artikelartId, id});
        // Happens when another desk has already made the same changes. No group runs here to end
        // the locks taken by the reads above, so they are released by hand.
        if (group.empty()) {
            otherdesk::releaseLocks();
            return true;
        }
        return group.run();
    });
}

// Brings one gauge in line with its type in two steps: first it adds what the type has and the
// gauge lacks, then it corrects the status of the rows. No row is deleted, so a value already
// entered survives a change of the type.
void alignMerkmale(int artikelId, int artikelartId) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select artikelartmm.merkmal_id, merkmale.art from artikelartmm, merkmale"
                       " where artikelartmm.merkmal_id = merkmale.merkmal_id"
                       " and artikelartmm.artikelart_id = ?"),
        core().netdb, {artikelartId});
    for (; !c.eof(); c.moveNext()) {
        const int merkmalId = c.integer(1);
        // A row of either status counts. A characteristic the gauge already has on its own gets no
        // second row here; the loop below turns its status to 0.
        if (countOf("select count(*) from artikelmerkmale where artikel_id = ? and merkmal_id = ?",
                    {artikelId, merkmalId}) == 0)
            core().SQLEXE(core().netdb,
                          QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status)"
                                         " values (?, ?, ?, 0)"),
                          1, {artikelId, merkmalId, c.integer(2)});
        giveWay();
    }
    c.close();

    const auto typeHas = [&](int merkmalId) {
        return countOf("select count(*) from artikelartmm where artikelart_id = ? and merkmal_id = ?",
                       {artikelartId, merkmalId}) > 0;
    };
    // Status 0 turns to 1 when the type no longer has the characteristic, and 1 turns to 0 when it
    // now has it. If the type has {4, 5} and the gauge has 4 with status 1 and 6 with status 0,
    // then 6 becomes 1 and 4 becomes 0. In the second pass 6 is read again, now with status 1, but
    // stays so because the type lacks it.
    for (const int from : {0, 1}) {
        for (int merkmalId :
             idsOf("select merkmal_id from artikelmerkmale where artikel_id = ? and status = ?",
                   {artikelId, from})) {
            if (typeHas(merkmalId) == (from == 1))
                core().SQLEXE(core().netdb,
                              QStringLiteral("update artikelmerkmale set status = ?"
                                             " where artikel_id = ? and merkmal_id = ? and status = ?"),
                              1, {1 - from, artikelId, merkmalId, from});
            giveWay();
        }
    }
}

// Saves all changed values or none: one missing row or one conflict refuses the whole save. An
// unchanged list gets a message and still returns true.
bool saveMerkmalValues(int artikelId, const QString& ident, const std::vector<MerkmalValue>& values) {
    const bool german = core().sprachversion == 0;
    const QString title = german ? QStringLiteral("Merkmale") : QStringLiteral("Properties");
    const QString wert = QStringLiteral("wert");
    // Each row is a reading of its own: the value as the list read and showed
    // it, and its cell as the user left it.
    std::vector<std::pair<const MerkmalValue*, std::vector<otherdesk::Field>>> changed;
    // changed keeps pointers into values, which is valid because the caller's vector outlives the
    // call.
    for (const MerkmalValue& v : values) {
        std::vector<otherdesk::Field> fields = otherdesk::fieldsOf(
            otherdesk::Reading::asShown({{wert, v.read}}),
            {{.column = wert, .text = v.typed, .value = v.typed, .editable = true, .watched = false}});
        if (!otherdesk::changesNothing(fields)) changed.emplace_back(&v, std::move(fields));
    }
    if (changed.empty()) {
        otherdesk::tellNothingToSave(title);
        return true;
    }
    const auto subject = [&](const MerkmalValue& v, bool de) {
        return de ? QStringLiteral("Das Merkmal %1 des Prüfmittels %2").arg(v.name, ident)
                  : QStringLiteral("The property %1 of the gage %2").arg(v.name, ident);
    };
    // The gauge is checked by id and ident together, then its values are read under lock, so the
    // comparison below works on what is stored now and not on what the list showed.
    return newids::retryClashes(newids::Title(title, QStringLiteral("Properties")), [&] {
        if (!otherdesk::gaugeAsShown(artikelId, ident)) {
            otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(ident),
                                     otherdesk::gaugeSubjectEn(ident));
            return false;
        }
        std::map<int, QString> stored;
        for (const QStringList& row : otherdesk::lockedRows(
                 QStringLiteral("select merkmal_id, wert from artikelmerkmale where artikel_id = ?"),
                 {artikelId}))
            stored.emplace(intOf(row.value(0)), row.value(1));
        StatementGroup group(core().netdb);
        for (const auto& [v, fields] : changed) {
            // No row means the characteristic was taken off the gauge since the list was read. An
            // update would match nothing and the typed value would be lost silently, so the save
            // is refused.
            const auto it = stored.find(v->merkmalId);
            if (it == stored.end()) {
                otherdesk::refuseDeleted(title, subject(*v, true), subject(*v, false));
                return false;
            }
            // Compares three values: as read, as typed and as stored now. With "5" read and "7"
            // typed, a stored "5" is overwritten, a stored "7" needs no write, and a stored "6"
            // refuses the save.
            const otherdesk::Plan plan =
                otherdesk::planSave(fields, [&](const QString&) { return QVariant(it->second); });
            if (plan.changedElsewhere) {
                otherdesk::refuseChanged(title, subject(*v, true), subject(*v, false));
                return false;
            }
            // Another desk stored the same value: it stands as typed.
            if (plan.writesNothing()) continue;
            group.add(
                QStringLiteral("update artikelmerkmale set wert = ? where merkmal_id = ? and artikel_id = ?"),
                {v->typed, v->merkmalId, artikelId});
        }
        // Every typed value was already stored by another desk, so only the locks remain to be
        // released.
        if (group.empty()) {
            otherdesk::releaseLocks();
            return true;
        }
        return group.run();
    });
}

namespace {

// One change of the gauge's variable characteristics, in a group whose
// locked re-read finds the gauge the tab showed (by its ident); else nothing
// is written and the stop box says the gauge is gone.
bool onShownGauge(int artikelId, const QString& ident, const std::function<bool(StatementGroup&)>& build) {
    const QString title =
        core().sprachversion == 0 ? QStringLiteral("Merkmale") : QStringLiteral("Properties");
    return newids::retryClashes(newids::Title(title, QStringLiteral("Properties")), [&] {
        if (!otherdesk::gaugeAsShown(artikelId, ident)) {
            otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(ident),
                                     otherdesk::gaugeSubjectEn(ident));
            return false;
        }
        StatementGroup group(core().netdb);
        // When build returns false the group is dropped without running. build has to tell the
        // user the reason itself, as nothing is said here.
        if (!build(group)) return false;
        return group.run();
    });
}

} // namespace

// Gives the gauge a characteristic of its own, with status 1.
bool insertMerkmalV(int artikelId, const QString& ident, int merkmalId, int typ, const QString& name) {
    return onShownGauge(artikelId, ident, [&](StatementGroup& group) {
        // The characteristic the dialog offered, kept until the commit.
        const std::vector<QStringList> merkmal = otherdesk::sharedRows(
            QStringLiteral("select benennung1 from merkmale where merkmal_id = ?"), {merkmalId});
        // A characteristic renamed since the dialog listed it is refused like a deleted one, since
        // the user chose it by its old name. An empty name skips this comparison and checks only
        // that the id exists.
        if (merkmal.empty() || (!name.isEmpty() && merkmal.front().value(0) != name)) {
            const QString title =
                core().sprachversion == 0 ? QStringLiteral("Merkmale") : QStringLiteral("Properties");
            otherdesk::refuseDeleted(title, QStringLiteral("Das Merkmal %1").arg(name),
                                     QStringLiteral("The property %1").arg(name));
            return false;
        }
        group.add(
            QStringLiteral(
                "insert into artikelmerkmale (artikel_id, merkmal_id, typ, status) values (?, ?, ?, 1)"),
            {artikelId, merkmalId, typ});
        return true;
    });
}

// The status condition protects what the type brings: if alignMerkmale has set the row to 0
// meanwhile, the delete matches nothing and the row stays.
bool deleteMerkmalV(int artikelId, const QString& ident, int merkmalId) {
    return onShownGauge(artikelId, ident, [&](StatementGroup& group) {
        group.add(QStringLiteral(
                      "delete from artikelmerkmale where merkmal_id = ? and artikel_id = ? and status = 1"),
                  {merkmalId, artikelId});
        return true;
    });
}

ListRows merkmalRows() {
    return listRows("select merkmal_id, benennung1, art, notes from merkmale order by benennung1");
}

// Sorts every characteristic into assigned or available for one type, both ordered by name. Here
// the name comes first and the id second, the reverse of merkmalRows, so the rows of the two are
// not interchangeable.
MerkmalSplit merkmalSplit(int artikelartId) {
    MerkmalSplit split;
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select benennung1, merkmal_id, art, notes from merkmale order by benennung1"),
        core().netdb);
    for (; !c.eof(); c.moveNext()) {
        trvdb::Cursor l = core().SQLSELEKT(QStringLiteral("select artikelart_id, merkmal_id from artikelartmm"
                                                          " where artikelart_id = ? and merkmal_id = ?"),
                                           core().netdb, {artikelartId, c.integer(2)});
        // A row that was found carries the type's id in column 1, so empty text means that the
        // type lacks this characteristic.
        const bool isAssigned = !l.text(1).isEmpty();
        l.close();
        (isAssigned ? split.assigned : split.available)
            .push_back({c.text(1), c.text(2), c.text(3), c.text(4)});
        giveWay();
    }
    c.close();
    return split;
}

// Leaves out what the gauge has with either status. Each row holds id, name and art, the last
// being what alignMerkmale stores as typ.
ListRows merkmaleNotOnGauge(int artikelId) {
    ListRows rows;
    // One query for the whole list, not one more per characteristic.
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select merkmal_id, benennung1, art from merkmale where not exists"
            " (select 1 from artikelmerkmale where artikelmerkmale.merkmal_id = merkmale.merkmal_id"
            " and artikelmerkmale.artikel_id = ?) order by benennung1"),
        core().netdb, {artikelId});
    for (; !c.eof(); c.moveNext()) {
        rows.push_back({c.text(1), c.text(2), c.text(3)});
        giveWay();
    }
    c.close();
    return rows;
}

// Hands id, name and value of each row with the given status to the callback, which ends the
// reading by returning false. The cursor stays open while the callback runs and is closed after an
// early end too. The query sets no order, so callers can't rely on one.
void gaugeMerkmale(int artikelId, int status, const std::function<bool(const QStringList&)>& row) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select merkmale.merkmal_id, merkmale.benennung1, artikelmerkmale.wert"
            " from artikelmerkmale, merkmale where artikelmerkmale.merkmal_id = merkmale.merkmal_id"
            " and artikelmerkmale.artikel_id = ? and artikelmerkmale.status = ?"),
        core().netdb, {artikelId, status});
    for (; !c.eof(); c.moveNext()) {
        if (!row({c.text(1), c.text(2), c.text(3)})) break;
        giveWay();
    }
    c.close();
}

} // namespace masterdata
