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

} // namespace

bool addKatalogPos(int katalogId, std::optional<int> stepId, const KatalogStep& step, int& posCounter) {
    bool added = false;
    runLoader("AddKatalogPos", [&] {
        if (!stepId) {
            stopBox(kAddStepTitle,
                    {"Bitte wählen Sie einen Prüfschritt aus.", "Please choose a calibration step."});
            return;
        }
        if (!queryText(
                 "select pruefkatalog_id from pruefkatalogpos where pruefkatalog_id = ? and pruefpos_id = ?",
                 {katalogId, *stepId})
                 .isEmpty()) {
            stopBox(kAddStepTitle, {"Kalibrierschritt mit diesem Namen existiert bereits",
                                    "Calibration step with this name already exists"});
            return;
        }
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
    if (otherdesk::changesNothing(fields)) {
        otherdesk::tellNothingToSave(title.pick());
        return false;
    }
    return newids::retryClashes(title.pick(), [&] {
        const std::optional<QStringList> row = otherdesk::lockedRow(
            QStringLiteral(
                "select hinweistext, pmtypref from pruefkatalogpos where pruefkatalog_id = ? and pos = ?"),
            {katalogId, pos});
        if (!row) {
            otherdesk::refuseDeleted(title.pick(), de, en);
            return false;
        }
        const otherdesk::Plan plan = otherdesk::planSave(fields, [&](const QString& column) {
            return row->value(column == QLatin1String("hinweistext") ? 0 : 1);
        });
        if (plan.changedElsewhere) {
            otherdesk::refuseChanged(title.pick(), de, en);
            return false;
        }
        // Another desk stored what this desk writes: it stands as typed.
        if (plan.writesNothing()) {
            otherdesk::releaseLocks();
            return true;
        }
        trvdb::Params values;
        const QString sets = otherdesk::assignments(plan, values);
        // The column names are the two fixed ones above.
        StatementGroup group(core().netdb);
        group.add(
            QStringLiteral("update pruefkatalogpos set %1 where pruefkatalog_id = ? and pos = ?").arg(sets),
            trvdb::Params(values) << katalogId << pos);
        group.add(QStringLiteral("update vorgabewerte set %1 where pruefkatalog_id = ? and pruefpos_id = ?")
                      .arg(sets),
                  trvdb::Params(values) << katalogId << stepId);
        return group.run();
    });
}

void deleteKatalogPos(int katalogId, int pos) {
    core().SQLEXE(core().netdb,
                  QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = ? and pos = ?"), 1,
                  {katalogId, pos});
}

std::optional<QString> testposKind(const QString& stepName, int stepId) {
    if (stepName.isEmpty()) return QStringLiteral("-");
    std::optional<QString> kind;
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
