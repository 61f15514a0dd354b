/*
 * Tests whether a gauge's rows match its master data and brings its default values into line with
 * its catalogue. The two check functions hand table conditions to matchesOneToOne, which compares
 * by counting and writes nothing. AlignVorgabewerte works inside a retried block: it locks and
 * rereads the gauge, compares it with what the window showed, gathers inserts and deletes in one
 * StatementGroup and runs them together. The locking reads come first, because the statements are
 * chosen from what they return.
 */
#include "gauges/ops/Vorgabewerte.h"

#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/StatementGroup.h"

#include <QSet>

namespace {

int countOf(const QString& sql, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, params);
    const int n = c.integer(1); // a missing cursor is the missing-object failure
    c.close();
    return n;
}

// Both tests: the same number of rows on both sides, and every required id
// found exactly once on the gauge's side.
bool matchesOneToOne(const QString& idColumn, const QString& required, const trvdb::Params& requiredParams,
                     const QString& held, const trvdb::Params& heldParams, const QString& heldOne) {
    const int n = countOf(QStringLiteral("select count(*) from ") + required, requiredParams);
    // Different totals settle the answer before any id is looked up.
    if (n != countOf(QStringLiteral("select count(*) from ") + held, heldParams)) return false;
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select %1 from %2").arg(idColumn, required),
                                       core().netdb, requiredParams);
    int matched = 0;
    // The ids are collected and the cursor is closed before the counting starts, so the loop below
    // does not run its queries inside an open cursor.
    std::vector<int> ids;
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    // Equal totals are not enough. With steps 4 and 5 required and step 4 held twice, both totals
    // are 2, but step 4 is found twice and step 5 not at all, so matched stays 0. The id is
    // appended to a fresh copy of heldParams each time, so its placeholder must be the last one in
    // heldOne.
    for (int id : ids)
        if (countOf(QStringLiteral("select count(*) from ") + heldOne, trvdb::Params(heldParams) << id) == 1)
            ++matched;
    // With no rows on either side this is 0 == 0, which counts as a match.
    return matched == n;
}

} // namespace

// The gauge's rows are filtered by catalogue as well, so default values it holds for another
// catalogue do not spoil the match.
bool checkpmckatalog(int artikelId, int pruefkatalogId) {
    return matchesOneToOne(QStringLiteral("pruefpos_id"),
                           QStringLiteral("pruefkatalogpos where pruefkatalog_id = ?"), {pruefkatalogId},
                           QStringLiteral("vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"),
                           {artikelId, pruefkatalogId},
                           QStringLiteral("vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"
                                          " and pruefpos_id = ?"));
}

// Characteristics with a status other than 0 are left out of both the total and the single counts,
// so they neither help nor hinder the match.
bool checkpmproperties(int artikelId, int artikelartId) {
    return matchesOneToOne(
        QStringLiteral("merkmal_id"), QStringLiteral("artikelartmm where artikelart_id = ?"), {artikelartId},
        QStringLiteral("artikelmerkmale where artikel_id = ? and status = 0"), {artikelId},
        QStringLiteral("artikelmerkmale where artikel_id = ? and status = 0 and merkmal_id = ?"));
}

std::optional<bool> AlignVorgabewerte(int artikelId, int katalogRead, bool internRead, const QString& ident) {
    const QString title = core().sprachversion == 0 ? QString::fromUtf8("Prüfpositionen aktualisieren")
                                                    : QStringLiteral("Update calibriation steps");
    // The retried block can return only a bool, but the caller needs three answers: empty for no
    // update applicable, true for up to date, false for refused or failed. The third state travels
    // through this variable.
    std::optional<bool> outcome;
    const bool stood =
        newids::retryClashes(newids::Title(title, QStringLiteral("Update calibriation steps")), [&] {
            // The block may run again after a clash, and an answer from the earlier attempt must
            // not survive into this one.
            outcome.reset();
            const std::optional<QStringList> g = otherdesk::lockedRow(
                QStringLiteral("select intern, pruefkatalog_id, ident_nr from artikel where artikel_id = ?"),
                {artikelId});
            // Under another ident the id is another desk's new gauge.
            if (!g || g->value(2) != ident) {
                otherdesk::refuseDeleted(title, otherdesk::gaugeSubjectDe(ident),
                                         otherdesk::gaugeSubjectEn(ident));
                outcome = false;
                return false;
            }
            const bool intern = g->value(0).trimmed() == QLatin1String("1");
            const int katalog = g->value(1).trimmed().toInt();
            // The update is decided on the catalogue the tab showed.
            if (intern != internRead || katalog != katalogRead) {
                otherdesk::refuseChanged(title, otherdesk::gaugeSubjectDe(ident),
                                         otherdesk::gaugeSubjectEn(ident));
                outcome = false;
                return false;
            }
            // External catalogues are aligned elsewhere; the tab offers no update for them.
            if (!intern || katalog <= 0) {
                // Nothing will be written, so no commit follows that would free the rows. outcome
                // stays empty, which tells the caller that no update applies.
                otherdesk::releaseLocks();
                return true;
            }

            // Statements are only gathered here; the database is unchanged until run() at the end.
            StatementGroup group(core().netdb);
            // A gauge without any default value gets every position too, so that the
            // update makes its catalogue current.
            QSet<int> added;
            QSet<int> listed;
            // The join passes over positions whose test step no longer exists, so no default value
            // is created for them.
            const std::vector<QStringList> positions = otherdesk::lockedRows(
                QStringLiteral(
                    "select pruefkatalogpos.pruefpos_id, pruefkatalogpos.hinweistext, pruefpos.evaluation"
                    " from pruefkatalogpos, pruefpos where pruefkatalogpos.pruefpos_id = pruefpos.pruefpos_id"
                    " and pruefkatalogpos.pruefkatalog_id = ?"),
                {katalog});
            // Rows of all the gauge's catalogues are read, not just the current one, because the
            // delete pass below looks at every row.
            const std::vector<QStringList> held = otherdesk::lockedRows(
                QStringLiteral("select pruefpos_id, pruefkatalog_id from vorgabewerte where artikel_id = ?"),
                {artikelId});
            // Only steps held under the current catalogue count as present; the same step under
            // another catalogue does not stop the insert.
            QSet<int> heldSteps;
            for (const QStringList& h : held)
                if (h.value(1).trimmed().toInt() == katalog) heldSteps.insert(h.value(0).trimmed().toInt());
            for (const QStringList& p : positions) {
                const int step = p.value(0).trimmed().toInt();
                // A step is inserted once even if the catalogue lists it twice: positions 4, 5, 5
                // with step 4 already held give a single insert for 5.
                if (added.contains(step) || heldSteps.contains(step)) continue;
                added.insert(step);
                // The new row takes its hint text and evaluation from the catalogue and the step;
                // target value, limits and unit start at 0.
                group.add(
                    QStringLiteral(
                        "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot,"
                        " ut, hinweistext, evaluation, einheiten_id) values (?,?,?,0,0,0,?,?,0)"),
                    {artikelId, katalog, step, p.value(1), p.value(2).trimmed().toInt()});
            }

            QSet<QPair<int, int>> dropped;
            // Each row is judged by its own catalogue, not the gauge's current one. A row for step
            // 9 of catalogue 3 stays as long as catalogue 3 lists step 9, even when the gauge now
            // uses catalogue 5.
            for (const QStringList& h : held) {
                // The key holds the step first and the catalogue second; the count query below
                // takes them the other way round.
                const QPair<int, int> key{h.value(0).trimmed().toInt(), h.value(1).trimmed().toInt()};
                // One delete removes all the gauge's rows with this pair, so a duplicate row needs
                // no second statement.
                if (dropped.contains(key)) continue;
                if (countOf(QStringLiteral("select count(*) from pruefkatalogpos where pruefkatalog_id = ? "
                                           "and pruefpos_id = ?"),
                            {key.second, key.first}) != 0)
                    continue;
                dropped.insert(key);
                group.add(
                    QStringLiteral("delete from vorgabewerte where pruefpos_id = ? and pruefkatalog_id = ?"
                                   " and artikel_id = ?"),
                    {key.first, key.second, artikelId});
            }
            // No statement means the default values are already current, which counts as success.
            // The locks are released by hand because no group runs.
            if (group.empty()) {
                otherdesk::releaseLocks();
                outcome = true;
                return true;
            }
            outcome = group.run();
            return *outcome;
        });
    (void)stood;
    return outcome;
}
