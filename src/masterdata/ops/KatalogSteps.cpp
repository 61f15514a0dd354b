#include "masterdata/ops/KatalogSteps.h"

#include "core/Core.h"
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

void editKatalogPos(int katalogId, int pos, int stepId, const KatalogStep& step) {
    core().SQLEXE(core().netdb,
                  QStringLiteral("update pruefkatalogpos set hinweistext = ?, pmtypref = ?"
                                 " where pruefkatalog_id = ? and pos = ?"),
                  1, {step.hint, step.reference, katalogId, pos});
    core().SQLEXE(core().netdb,
                  QStringLiteral("update vorgabewerte set hinweistext = ?, pmtypref = ?"
                                 " where pruefkatalog_id = ? and pruefpos_id = ?"),
                  1, {step.hint, step.reference, katalogId, stepId});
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
