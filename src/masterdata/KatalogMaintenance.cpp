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

// The name of the catalogue whose steps the window shows, as its list read
// it (a reload of the list may have left no row chosen).
QString chosenKatalogName(const WindowKataloge* w) {
    const controls::ListBox* list = w->ListBoxKatalog;
    for (int r = 0; r < list->listCount(); ++r)
        if (intOf(list->cell(r, 0)) == w->pruefkatalog_id) return list->cell(r, 1);
    return QString();
}

void choosePos(WindowKataloge* w, int pos) {
    for (int r = 0; r < w->ListBoxKatalogpos->listCount(); ++r)
        if (intOf(w->ListBoxKatalogpos->cell(r, 0)) == pos) w->ListBoxKatalogpos->setListIndex(r);
}

// The catalogue is gone: the step group must not go on adding to it; it
// waits for the next catalogue to be chosen.
void forgetKatalog(WindowKataloge* w) {
    clearKatalogFields(w);
    w->ListBoxKatalogpos->deleteAllRows();
    w->pruefkatalog_id = 0;
    w->PushAddKatalogpos->setEnabled(false);
}

} // namespace

void ForgetKatalog() {
    forgetKatalog(WindowKataloge::get());
}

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
        // The catalogue as the list read it when it was chosen.
        const controls::ListBox* list = w->ListBoxKatalog;
        const int row = list->listIndex();
        if (row < 0 || intOf(list->cell(row, 0)) != w->pruefkatalog_id)
            throw trvdb::NilObjectException(QStringLiteral("no chosen row"));
        const Entry read{.name = list->cell(row, 1), .second = list->cell(row, 2)};
        const masterdata::EditStep step =
            masterdata::editEntry(Kind::Katalog, read, katalogEntry(w), w->pruefkatalog_id);
        if (step == masterdata::EditStep::Stop) return;
        const int id = w->pruefkatalog_id;
        LoadKatalogListbox();
        masterdata::reloadMainPopup("LoadKatalogPopup");
        // Saved or overtaken by another desk: the catalogue as it stands
        // (another desk's notes beside this desk's name), if it still is.
        masterdata::chooseRowWithId(w->ListBoxKatalog, id);
        if (w->ListBoxKatalog->listIndex() < 0) forgetKatalog(w);
    });
}

void DeleteKatalog() {
    runLoader("DeleteKatalog", [] {
        WindowKataloge* w = WindowKataloge::get();
        const controls::ListBox* list = w->ListBoxKatalog;
        const int id = masterdata::chosenId(list);
        const int row = list->listIndex();
        if (!masterdata::deleteEntry(Kind::Katalog, id,
                                     {.name = list->cell(row, 1), .second = list->cell(row, 2)})) {
            // Another desk deleted or changed it: the catalogue as it stands, if it still is.
            LoadKatalogListbox();
            masterdata::chooseRowWithId(w->ListBoxKatalog, id);
            if (w->ListBoxKatalog->listIndex() < 0) forgetKatalog(w);
            return;
        }
        LoadKatalogListbox();
        forgetKatalog(w);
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
        const controls::ListBox* list = w->ListBoxKatalogpos;
        const int stepId = intOf(chosenCell(list, 3));
        const int pos = intOf(w->StaticKatalogPos->text());
        // The step as the list read it.
        const KatalogStep read{chosenCell(list, 2), chosenCell(list, 4), chosenCell(list, 5)};
        const bool stood = masterdata::editKatalogPos(w->pruefkatalog_id, pos, stepId, read, stepFields(w),
                                                      chosenCell(list, 1), chosenKatalogName(w));
        LoadKatalogPosListbox(w->pruefkatalog_id);
        // Overtaken by another desk: the step as it stands, if it still is.
        if (!stood) choosePos(w, pos);
    });
}

void DeleteKatalogPos() {
    runLoader("DeleteKatalogPos", [] {
        WindowKataloge* w = WindowKataloge::get();
        const controls::ListBox* list = w->ListBoxKatalogpos;
        const int pos = intOf(chosenCell(list, 0));
        const KatalogStep read{chosenCell(list, 2), chosenCell(list, 4), chosenCell(list, 5)};
        const bool deleted = masterdata::deleteKatalogPos(w->pruefkatalog_id, pos, intOf(chosenCell(list, 3)),
                                                          read, chosenCell(list, 1), chosenKatalogName(w));
        LoadKatalogListbox();
        LoadKatalogPosListbox(w->pruefkatalog_id);
        // Refused: the step as it stands, if it still is.
        if (!deleted) choosePos(w, pos);
    });
}

void InsertTestposartInEditfield(const QString& stepName, int stepId) {
    runLoader("InsertTestposartInEditfield", [&stepName, stepId] {
        WindowKataloge* w = WindowKataloge::get();
        if (const std::optional<QString> kind = masterdata::testposKind(stepName, stepId))
            w->EditField3->setText(*kind);
    });
}
