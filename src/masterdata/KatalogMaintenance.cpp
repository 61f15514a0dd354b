#include "masterdata/KatalogMaintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/Maintenance.h"
#include "masterdata/ops/MaintenanceSupport.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowKataloge.h"

using masterdata::AddStep;
using masterdata::chosenId;
using masterdata::decideAdd;
using masterdata::intOf;
using masterdata::queryInt;
using masterdata::queryText;
using masterdata::refuseEdit;
using masterdata::deleteUnlessInUse;
using masterdata::runLoader;
using masterdata::stopBox;
using masterdata::Text2;

namespace {

const Text2 kKatalogName{"Bitte geben Sie dem Katalog eine Bezeichnung",
                         "Please enter a name for the calibration catalog"};
const Text2 kAddStepTitle{"Prüfschritt hinzufügen", "Add calibration step"};

// A cell of the chosen row; a list without one is a missing object.
QString chosenCell(const controls::ListBox* list, int column) {
    const int row = list ? list->listIndex() : -1;
    if (row < 0) throw trvdb::NilObjectException(QStringLiteral("no chosen row"));
    return list->cell(row, column);
}

} // namespace

// ---- Catalogues ------------------------------------------------------------------

void AddKatalog() {
    runLoader("AddKatalog", [] {
        WindowKataloge* w = WindowKataloge::get();
        const QString name = w->EditField1Katalogname->text();
        const int count =
            queryInt("select count(*) from pruefkatalog where benennung1 = ? and intern = 1", {name});
        // Ids run over own and external catalogues alike.
        App.newmaxkatalog = queryInt("select max(pruefkatalog_id) from pruefkatalog");
        const AddStep step =
            decideAdd(count, name, {"Prüfkatalog hinzufügen", "Add Calibration Catalogs"}, kKatalogName,
                      QStringLiteral("Katalog <") + name + "> bereits vorhanden.",
                      QStringLiteral("Calibration catalog <") + name + ">already exists.");
        if (step == AddStep::Stop) return;
        if (step == AddStep::Insert &&
            !masterdata::insertNew(
                {"Prüfkatalog hinzufügen", "Add Calibration Catalogs"}, App.newmaxkatalog,
                "select max(pruefkatalog_id) from pruefkatalog", [&](int id) {
                    return App.SQLEXE(App.netdb,
                                      QStringLiteral("insert into pruefkatalog (benennung1, notes, intern,"
                                                     " pruefkatalog_id) values (?, ?, 1, ?)"),
                                      1, {name, w->EditField1KatalogNotes->text(), id});
                }))
            return;
        w->EditField1Katalogname->setText(QString());
        w->EditField1KatalogNotes->setText(QString());
        LoadKatalogListbox();
        masterdata::reloadMainPopup("LoadKatalogPopup");
    });
}

void EditKatalog() {
    runLoader("EditKatalog", [] {
        WindowKataloge* w = WindowKataloge::get();
        // The window's own catalogue: the main window's gauge display also
        // writes App.pruefkatalog_id, and a list job may do so while this
        // window is open.
        const QString name = w->EditField1Katalogname->text();
        if (refuseEdit("select benennung1 from pruefkatalog where benennung1 = ? and pruefkatalog_id <> ?"
                       " and intern = 1",
                       name, w->pruefkatalog_id,
                       {"Prüfkatalogdaten ändern", "Modify calibration catalog data"},
                       {"Prüfkatalog mit diesem Namen bereits vorhanden",
                        "Calibration catalog with that name already exists"},
                       kKatalogName))
            return;
        App.SQLEXE(
            App.netdb,
            QStringLiteral("update pruefkatalog set benennung1 = ?, notes = ? where pruefkatalog_id = ?"), 1,
            {name, w->EditField1KatalogNotes->text(), w->pruefkatalog_id});
        LoadKatalogListbox();
        masterdata::reloadMainPopup("LoadKatalogPopup");
    });
}

void DeleteKatalog() {
    runLoader("DeleteKatalog", [] {
        WindowKataloge* w = WindowKataloge::get();
        const int id = chosenId(w->ListBoxKatalog);
        // Catalogue and steps go together or not at all.
        if (!deleteUnlessInUse(InUsePruefkatalog(id),
                               {"delete from pruefkatalog where pruefkatalog_id = ?",
                                "delete from pruefkatalogpos where pruefkatalog_id = ?"},
                               id))
            return;
        LoadKatalogListbox();
        w->EditField1Katalogname->setText(QString());
        w->EditField1KatalogNotes->setText(QString());
        w->ListBoxKatalogpos->deleteAllRows();
        // The step group must not go on adding to a catalogue that is gone;
        // it waits for the next catalogue to be chosen.
        w->pruefkatalog_id = 0;
        w->PushAddKatalogpos->setEnabled(false);
        // Nor may a gauge be given it.
        masterdata::reloadMainPopup("LoadKatalogPopup");
    });
}

// ---- Steps -----------------------------------------------------------------------

void AddKatalogPos() {
    runLoader("AddKatalogPos", [] {
        WindowKataloge* w = WindowKataloge::get();
        // The chosen entry's tag is the step: names may be shared.
        const QVariant tag = w->PopupMenuPruefPos->rowTag(w->PopupMenuPruefPos->listIndex());
        if (!tag.isValid()) {
            stopBox(kAddStepTitle,
                    {"Bitte wählen Sie einen Prüfschritt aus.", "Please choose a calibration step."});
            return;
        }
        const int stepId = intOf(tag.toString());
        if (!queryText(
                 "select pruefkatalog_id from pruefkatalogpos where pruefkatalog_id = ? and pruefpos_id = ?",
                 {w->pruefkatalog_id, stepId})
                 .isEmpty()) {
            stopBox(kAddStepTitle, {"Kalibrierschritt mit diesem Namen existiert bereits",
                                    "Calibration step with this name already exists"});
            return;
        }
        ++App.newmaxkatalogpos;
        App.SQLEXE(App.netdb,
                   QStringLiteral("insert into pruefkatalogpos (pos, pruefkatalog_id, pruefpos_id, mark,"
                                  " hinweistext, intern, pmtypref) values (?, ?, ?, ?, ?, 1, ?)"),
                   1,
                   {App.newmaxkatalogpos, w->pruefkatalog_id, stepId, w->EditField3->text(),
                    w->EditFieldHints->text(), w->EditFieldref->text()});
        LoadKatalogPosListbox(w->pruefkatalog_id);
    });
}

void EditKatalogPos() {
    runLoader("EditKatalogPos", [] {
        WindowKataloge* w = WindowKataloge::get();
        // The chosen row's own step, whatever the popup shows by now.
        const int stepId = intOf(chosenCell(w->ListBoxKatalogpos, 3));
        const int pos = intOf(w->StaticKatalogPos->text());
        const QString hint = w->EditFieldHints->text();
        const QString reference = w->EditFieldref->text();
        App.SQLEXE(App.netdb,
                   QStringLiteral("update pruefkatalogpos set hinweistext = ?, pmtypref = ?"
                                  " where pruefkatalog_id = ? and pos = ?"),
                   1, {hint, reference, w->pruefkatalog_id, pos});
        App.SQLEXE(App.netdb,
                   QStringLiteral("update vorgabewerte set hinweistext = ?, pmtypref = ?"
                                  " where pruefkatalog_id = ? and pruefpos_id = ?"),
                   1, {hint, reference, w->pruefkatalog_id, stepId});
        LoadKatalogPosListbox(w->pruefkatalog_id);
    });
}

void DeleteKatalogPos() {
    runLoader("DeleteKatalogPos", [] {
        WindowKataloge* w = WindowKataloge::get();
        const int pos = intOf(chosenCell(w->ListBoxKatalogpos, 0));
        App.SQLEXE(App.netdb,
                   QStringLiteral("delete from pruefkatalogpos where pruefkatalog_id = ? and pos = ?"), 1,
                   {w->pruefkatalog_id, pos});
        LoadKatalogListbox();
        LoadKatalogPosListbox(w->pruefkatalog_id);
    });
}

void InsertTestposartInEditfield(const QString& stepName, int stepId) {
    runLoader("InsertTestposartInEditfield", [&stepName, stepId] {
        WindowKataloge* w = WindowKataloge::get();
        if (stepName.isEmpty()) {
            w->EditField3->setText(QStringLiteral("-"));
            return;
        }
        // The popup offers the own steps only; an external step of the same
        // name must not lend its kind.
        w->EditField3->setText(
            stepId > 0 ? queryText("select pruefposart from pruefpos where pruefpos_id = ?", {stepId})
                       : queryText("select pruefposart from pruefpos where benennung1 = ? and intern = 1",
                                   {stepName}));
    });
}
