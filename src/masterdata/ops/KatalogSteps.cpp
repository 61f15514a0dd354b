/*
 * Adds, edits and deletes the steps of a test catalogue and looks up a step's kind. Edit and
 * delete share one path: a body run through newids::retryClashes reads the position again with
 * lockedStep, compares it with what the window showed and only then writes, so a position that now
 * holds another step is refused. Add works differently: it tests for a duplicate and inserts at
 * the next counter value. Nothing is remembered here between calls; the position counter belongs
 * to the caller.
 */
#include "masterdata/ops/KatalogSteps.h"

#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/StatementGroup.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MaintenanceSupport.h"

namespace masterdata {

namespace {

const Text2 kAddStepTitle{"Prüfschritt hinzufügen", "Add calibration step"};

// The position as it stands, read with a locking read in the group that
// writes it: its hint, its reference, its step and its catalogue's name.
std::optional<QStringList> lockedStep(int katalogId, int pos) {
    // The callers read the result by index, so the column order is fixed: 0 hint, 1 reference, 2
    // step id, 3 catalogue name. The inner join also means that a position whose catalogue row is
    // gone gives no row and counts as deleted.
    return otherdesk::lockedRow(
        QStringLiteral("select p.hinweistext, p.pmtypref, p.pruefpos_id, k.benennung1 from pruefkatalogpos p"
                       " join pruefkatalog k on k.pruefkatalog_id = p.pruefkatalog_id"
                       " where p.pruefkatalog_id = ? and p.pos = ?"),
        {katalogId, pos});
}

// The position holds the step the window showed, in the catalogue it showed.
bool sameStep(const QStringList& row, int stepId, const QString& katalogName) {
    // Both halves are needed: the step id catches a position reused for another step, the name
    // catches a catalogue id reused for another catalogue.
    return intOf(row.value(2)) == stepId && row.value(3) == katalogName;
}

} // namespace

bool addKatalogPos(int katalogId, std::optional<int> stepId, const KatalogStep& step, int& posCounter) {
    bool added = false;
    runLoader("AddKatalogPos", [&] {
        if (!stepId) {
            stopBox(kAddStepTitle,
                    {"Bitte wählen Sie einen Prüfschritt aus.", "Please choose a calibration step."});
            return;
        }
        // Any text at all means that the pair of catalogue and step exists. The test goes by the
        // step's id, so two steps that share a name do not block each other.
        if (!queryText(
                 "select pruefkatalog_id from pruefkatalogpos where pruefkatalog_id = ? and pruefpos_id = ?",
                 {katalogId, *stepId})
                 .isEmpty()) {
            stopBox(kAddStepTitle, {"Kalibrierschritt mit diesem Namen existiert bereits",
                                    "Calibration step with this name already exists"});
            return;
        }
        // Raised only after both refusals, so a refused add uses up no position. With the counter
        // at 4 the new step gets position 5, and the caller's counter stays at 5 for the next add.
        ++posCounter;
        core().SQLEXE(core().netdb,
                      QStringLiteral("insert into pruefkatalogpos (pos, pruefkatalog_id, pruefpos_id, mark,"
                                     " hinweistext, intern, pmtypref) values (?, ?, ?, ?, ?, 1, ?)"),
                      1, {posCounter, katalogId, *stepId, step.mark, step.hint, step.reference});
        added = true;
    });
    return added;
}

bool editKatalogPos(int katalogId, int pos, int stepId, const KatalogStep& read, const KatalogStep& step,
                    const QString& stepName, const QString& katalogName) {
    // The chosen list row is the window's reading: its fields show it when
    // the row is chosen, and every save loads the list again.
    const QString hint = QStringLiteral("hinweistext"), reference = QStringLiteral("pmtypref");
    // Pairs what the list read with what the user typed, column by column. Neither field is
    // watched; whether the position is still the one shown is decided by sameStep on the locked
    // row.
    const std::vector<otherdesk::Field> fields = otherdesk::fieldsOf(
        otherdesk::Reading::asShown({{hint, read.hint}, {reference, read.reference}}),
        {{.column = hint, .text = step.hint, .value = step.hint, .editable = true, .watched = false},
         {.column = reference,
          .text = step.reference,
          .value = step.reference,
          .editable = true,
          .watched = false}});
    const Text2 title{"Prüfschritt ändern", "Modify calibration step"};
    const QString de = QString::fromUtf8("Der Prüfschritt %1 des Prüfkatalogs %2").arg(stepName, katalogName);
    const QString en =
        QStringLiteral("The calibration step %1 of the calibration catalog %2").arg(stepName, katalogName);
    // Answered before any locking read, so a save without changes takes no lock on the row.
    if (otherdesk::changesNothing(fields)) {
        otherdesk::tellNothingToSave(title.pick());
        return false;
    }
    return newids::retryClashes({title.german, title.english}, [&] {
        // The read belongs inside the repeated body: after a clash the next run must judge the row
        // as it stands then, not the one read before the clash.
        const std::optional<QStringList> row = lockedStep(katalogId, pos);
        if (!row) {
            otherdesk::refuseDeleted(title.pick(), de, en);
            return false;
        }
        // Under the same position another step, or another catalogue under the same id.
        if (!sameStep(*row, stepId, katalogName)) {
            otherdesk::refuseChanged(title.pick(), de, en);
            return false;
        }
        // Hands planSave the stored value of a column: index 0 is the hint and 1 the reference, as
        // lockedStep selects them. A third editable field would need its own index here, since
        // every other column name maps to 1.
        const otherdesk::Plan plan = otherdesk::planSave(fields, [&](const QString& column) {
            return row->value(column == QLatin1String("hinweistext") ? 0 : 1);
        });
        if (plan.changedElsewhere) {
            otherdesk::refuseChanged(title.pick(), de, en);
            return false;
        }
        // Another desk stored what this desk writes: it stands as typed.
        if (plan.writesNothing()) {
            // No statement group runs on this path to end what the locking read began, so the
            // locks are given back here. The answer is still true, because the row holds what the
            // user typed.
            otherdesk::releaseLocks();
            return true;
        }
        trvdb::Params values;
        const QString sets = otherdesk::assignments(plan, values);
        // The column names are the two fixed ones above.
        StatementGroup group(core().netdb);
        // Each statement gets its own copy of the values, because the ids that follow them differ.
        // If only the hint changed, to "A", for catalogue 7, position 3 and step 12, this one is
        // given A, 7, 3 and the next one A, 7, 12.
        group.add(
            QStringLiteral("update pruefkatalogpos set %1 where pruefkatalog_id = ? and pos = ?").arg(sets),
            trvdb::Params(values) << katalogId << pos);
        // The default values are keyed by step, not by position. The same assignments serve both
        // tables, so a column added to the fields must exist under the same name in vorgabewerte
        // as well.
        group.add(QStringLiteral("update vorgabewerte set %1 where pruefkatalog_id = ? and pruefpos_id = ?")
                      .arg(sets),
                  trvdb::Params(values) << katalogId << stepId);
        return group.run();
    });
}

bool deleteKatalogPos(int katalogId, int pos, int stepId, const KatalogStep& read, const QString& stepName,
                      const QString& katalogName) {
    const Text2 title{"Löschen", "Delete"};
    bool deleted = false;
    runLoader("DeleteKatalogPos", [&] {
        deleted = newids::retryClashes({title.german, title.english}, [&] {
            const std::optional<QStringList> row = lockedStep(katalogId, pos);
            // Stricter than the edit: hint and reference must equal the window's reading exactly,
            // even in letter case, since a delete would also discard another desk's change. The
            // test for a missing row has to come first, as the others dereference it.
            if (!row || !sameStep(*row, stepId, katalogName) || row->value(0) != read.hint ||
                row->value(1) != read.reference) {
                // Released before the box is shown, so that other desks do not wait for the row
                // while the user reads the message.
                otherdesk::releaseLocks();
                stopBox(title,
                        QString::fromUtf8("Der Prüfschritt %1 des Prüfkatalogs %2 wurde inzwischen an einem "
                                          "anderen Arbeitsplatz gelöscht oder geändert. Der Eintrag wurde "
                                          "nicht gelöscht.")
                            .arg(stepName, katalogName),
                        QStringLiteral("The calibration step %1 of the calibration catalog %2 has meanwhile "
                                       "been deleted or changed at another workstation. The entry was not "
                                       "deleted.")
                            .arg(stepName, katalogName));
                return false;
            }
            // Only the catalogue's position goes; the default values that an edit also writes are
            // left alone.
            return core().SQLEXE(
                core().netdb,
                QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = ? and pos = ?"), 1,
                {katalogId, pos});
        });
    });
    return deleted;
}

std::optional<QString> testposKind(const QString& stepName, int stepId) {
    // The empty name wins even over a given id, and no query is run for it.
    if (stepName.isEmpty()) return QStringLiteral("-");
    std::optional<QString> kind;
    // A failure leaves the kind unset, while a query that finds no step gives an empty text.
    // Callers can therefore tell "failed" from "not found".
    runLoader("InsertTestposartInEditfield", [&] {
        // The popup offers the own steps only; an external step of the same
        // name must not lend its kind.
        kind = stepId > 0 ? queryText("select pruefposart from pruefpos where pruefpos_id = ?", {stepId})
                          : queryText("select pruefposart from pruefpos where benennung1 = ? and intern = 1",
                                      {stepName});
    });
    return kind;
}

} // namespace masterdata
