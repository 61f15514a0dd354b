#include "masterdata/KatalogMaintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/ops/KatalogSteps.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MasterData.h"

using masterdata::AddStep;
using masterdata::Entry;
using masterdata::intOf;
using masterdata::KatalogStep;
using masterdata::Kind;
using masterdata::runLoader;

namespace {

// A cell of the chosen row; a list without one is a missing object.
QString chosenCell(const controls::ListBox* list, int column) {
    const int row = list ? list->listIndex() : -1;
    if (row < 0) throw trvdb::NilObjectException(QStringLiteral("no chosen row"));
    return list->cell(row, column);
}

Entry katalogEntry(const WindowKataloge* w) {
    return {.name = w->EditField1Katalogname->text(), .second = w->EditField1KatalogNotes->text()};
}

KatalogStep stepFields(const WindowKataloge* w) {
    return {w->EditField3->text(), w->EditFieldHints->text(), w->EditFieldref->text()};
}

void clearKatalogFields(WindowKataloge* w) {
    w->EditField1Katalogname->setText(QString());
    w->EditField1KatalogNotes->setText(QString());
}

} // namespace

// ---- Catalogues ------------------------------------------------------------------

void AddKatalog() {
    runLoader("AddKatalog", [] {
        WindowKataloge* w = WindowKataloge::get();
        if (masterdata::addEntry(Kind::Katalog, katalogEntry(w), &App.newmaxkatalog) == AddStep::Stop) return;
        clearKatalogFields(w);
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
        if (!masterdata::editEntry(Kind::Katalog, katalogEntry(w), w->pruefkatalog_id)) return;
        LoadKatalogListbox();
        masterdata::reloadMainPopup("LoadKatalogPopup");
    });
}

void DeleteKatalog() {
    runLoader("DeleteKatalog", [] {
        WindowKataloge* w = WindowKataloge::get();
        if (!masterdata::deleteEntry(Kind::Katalog, masterdata::chosenId(w->ListBoxKatalog))) return;
        LoadKatalogListbox();
        clearKatalogFields(w);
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
        const std::optional<int> stepId =
            tag.isValid() ? std::optional<int>(intOf(tag.toString())) : std::nullopt;
        if (!masterdata::addKatalogPos(w->pruefkatalog_id, stepId, stepFields(w), App.newmaxkatalogpos))
            return;
        LoadKatalogPosListbox(w->pruefkatalog_id);
    });
}

void EditKatalogPos() {
    runLoader("EditKatalogPos", [] {
        WindowKataloge* w = WindowKataloge::get();
        // The chosen row's own step, whatever the popup shows by now.
        const int stepId = intOf(chosenCell(w->ListBoxKatalogpos, 3));
        masterdata::editKatalogPos(w->pruefkatalog_id, intOf(w->StaticKatalogPos->text()), stepId,
                                   stepFields(w));
        LoadKatalogPosListbox(w->pruefkatalog_id);
    });
}

void DeleteKatalogPos() {
    runLoader("DeleteKatalogPos", [] {
        WindowKataloge* w = WindowKataloge::get();
        masterdata::deleteKatalogPos(w->pruefkatalog_id, intOf(chosenCell(w->ListBoxKatalogpos, 0)));
        LoadKatalogListbox();
        LoadKatalogPosListbox(w->pruefkatalog_id);
    });
}

void InsertTestposartInEditfield(const QString& stepName, int stepId) {
    runLoader("InsertTestposartInEditfield", [&stepName, stepId] {
        WindowKataloge* w = WindowKataloge::get();
        if (const std::optional<QString> kind = masterdata::testposKind(stepName, stepId))
            w->EditField3->setText(*kind);
    });
}
