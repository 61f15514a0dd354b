// Inspectors and test steps of "Erweiterte Optionen", characteristic
// definitions of the "Merkmale" tab of "Optionen".
#include "masterdata/Maintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/LoaderSupport.h"
#include "masterdata/MaintenanceSupport.h"
#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"

using masterdata::AddStep;
using masterdata::chosenId;
using masterdata::decideAdd;
using masterdata::queryInt;
using masterdata::refuseEdit;
using masterdata::deleteUnlessInUse;
using masterdata::require;
using masterdata::runLoader;
using masterdata::stopBox;
using masterdata::Text2;
using masterdata::textsFit;

namespace {

const Text2 kInspectorName{"Bitte geben Sie einen Namen ein.", "Please enter a name."};
const Text2 kInspectorEditTitle{"Prüferdaten ändern", "Modify inspector data"};
const Text2 kStepName{"Bitte geben Sie eine Bezeichnung ein.", "Please give the calibration step a name."};
const Text2 kStepEditTitle{"Prüfposionsdaten ändern", "Modify calibration step data"};
const Text2 kPropertyName{"Bitte füllen Sie mindestens das Feld Name aus",
                          "Please insert data at least in field NAME"};
const Text2 kPropertyEditTitle{"Merkmale ändern", "Modify property name"};

void resetTestposFields(WindowPref1* w) {
    w->TestposEditField1->setText(QString());
    w->TestposEditField2->setText(QStringLiteral("-"));
    w->PopupMenu1->setListIndex(0);
}

} // namespace

// ---- Inspectors ------------------------------------------------------------------

void AddPruefer() {
    runLoader("AddPruefer", [] {
        WindowPref1* w = WindowPref1::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1Pruefer->text()},
                       {QStringLiteral("Notizen"), w->EditField2Pruefer->text()}}))
            return;
        const QString name = w->EditField1Pruefer->text();
        const int count = queryInt("select count(*) from pruefer where name1 = ?", {name});
        const AddStep step = decideAdd(count, name, {"Prüfer hinzufügen", "Add Inspector"}, kInspectorName,
                                       QString::fromUtf8("Prüfer ") + name + " bereits vorhanden.",
                                       QStringLiteral("Inspector ") + name + " already exists.");
        if (step == AddStep::Stop) return;
        if (step == AddStep::Insert &&
            !masterdata::insertNew(
                {"Prüfer hinzufügen", "Add Inspector"}, App.newmaxpruefer,
                "select max(pruefer_id) from pruefer", [&](int id) {
                    return App.SQLEXE(
                        App.netdb,
                        QStringLiteral("insert into pruefer (name1, notes, intern, status_id,"
                                       " pruefer_id) values (?, ?, 1, ?, ?)"),
                        1, {name, w->EditField2Pruefer->text(), w->CheckBoxPruefer->value() ? 2 : 1, id});
                }))
            return;
        w->EditField1Pruefer->setText(QString());
        w->EditField2Pruefer->setText(QString());
        w->CheckBoxPruefer->setValue(false);
        LoadPrueferListbox();
    });
}

void EditPruefer() {
    runLoader("EditPruefer", [] {
        WindowPref1* w = WindowPref1::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1Pruefer->text()},
                       {QStringLiteral("Notizen"), w->EditField2Pruefer->text()}}))
            return;
        const int id = chosenId(w->PrueferListBox1);
        const QString name = w->EditField1Pruefer->text();
        if (refuseEdit(
                "select name1 from pruefer where name1 = ? and pruefer_id <> ?", name, id,
                kInspectorEditTitle,
                {"Prüfer mit diesem Namen bereits vorhanden", "Inspector with that name already exists"},
                kInspectorName))
            return;
        App.SQLEXE(
            App.netdb,
            QStringLiteral("update pruefer set name1 = ?, notes = ?, status_id = ? where pruefer_id = ?"), 1,
            {name, w->EditField2Pruefer->text(), w->CheckBoxPruefer->value() ? 2 : 1, id});
        LoadPrueferListbox();
        w->EditField1Pruefer->setText(QString());
        w->EditField2Pruefer->setText(QString());
    });
}

void DeletePruefer() {
    runLoader("DeletePruefer", [] {
        WindowPref1* w = WindowPref1::get();
        if (!deleteUnlessInUse(InUsePruefer(w->pruefer_id), {"delete from pruefer where pruefer_id = ?"},
                               w->pruefer_id))
            return;
        LoadPrueferListbox();
        w->EditField1Pruefer->setText(QString());
        w->EditField2Pruefer->setText(QString());
    });
}

// ---- Test steps ------------------------------------------------------------------

void AddTestpos() {
    runLoader("AddTestPos", [] {
        WindowPref1* w = WindowPref1::get();
        if (!textsFit({{QStringLiteral("Beschreibung"), w->TestposEditField1->text()}})) return;
        const QString name = w->TestposEditField1->text();
        const int count =
            queryInt("select count(*) from pruefpos where benennung1 = ? and intern = 1", {name});
        App.newmaxtestpos = queryInt("select max(pruefpos_id) from pruefpos");
        const AddStep step = decideAdd(count, name, {"Prüfposition hinzufügen", "Add calibration step"},
                                       kStepName, QString::fromUtf8("Prüfposition bereits vorhanden."),
                                       QStringLiteral("Calibration step already exists."));
        if (step == AddStep::Stop) return;
        if (step == AddStep::Insert &&
            !masterdata::insertNew(
                {"Prüfposition hinzufügen", "Add calibration step"}, App.newmaxtestpos,
                "select max(pruefpos_id) from pruefpos", [&](int id) {
                    return App.SQLEXE(App.netdb,
                                      QStringLiteral("insert into pruefpos (intern, benennung1, pruefposart,"
                                                     " pruefpos_id, evaluation) values (1, ?, ?, ?, ?)"),
                                      1,
                                      {name, w->TestposEditField2->text(), id, w->PopupMenu1->listIndex()});
                }))
            return;
        resetTestposFields(w);
        LoadTestposListbox();
    });
}

void EditTestpos() {
    runLoader("EditTestpos", [] {
        WindowPref1* w = WindowPref1::get();
        if (!textsFit({{QStringLiteral("Beschreibung"), w->TestposEditField1->text()}})) return;
        const int id = chosenId(w->TestposListBox1);
        const QString name = w->TestposEditField1->text();
        if (refuseEdit("select benennung1 from pruefpos where benennung1 = ? and pruefpos_id <> ?", name, id,
                       kStepEditTitle,
                       {"Prüfposition mit dieser Bezeichnung bereits vorhanden",
                        "Calibration step with that name already exists"},
                       kStepName))
            return;
        // The kind of an existing step stays as stored.
        App.SQLEXE(App.netdb,
                   QStringLiteral("update pruefpos set benennung1 = ?, evaluation = ? where pruefpos_id = ?"),
                   1, {name, w->PopupMenu1->listIndex(), id});
        LoadTestposListbox();
        resetTestposFields(w);
    });
}

void DeleteTestpos() {
    runLoader("DeleteTestpos", [] {
        WindowPref1* w = WindowPref1::get();
        if (!deleteUnlessInUse(InUseTestpos(w->testpos_id), {"delete from pruefpos where pruefpos_id = ?"},
                               w->testpos_id))
            return;
        LoadTestposListbox();
        resetTestposFields(w);
    });
}

// ---- Characteristic definitions --------------------------------------------------

void LoadMerkmaleListbox() {
    runLoader("LoadMerkmaleListbox", [] {
        WindowPref* w = WindowPref::get();
        controls::ListBox* list = require(w->MerkmaleListBox1, "LoadMerkmaleListbox");
        list->deleteAllRows();
        require(w->PushAddMerkmale, "LoadMerkmaleListbox")->setEnabled(true);
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select merkmal_id, benennung1, art, notes from merkmale order by benennung1"),
            App.netdb);
        while (!c.eof()) {
            list->addRow(QStringList{c.text(1), c.text(2), c.text(3), c.text(4)});
            c.moveNext();
            masterdata::giveWay();
        }
        c.close();
        w->EditField1Merkmale->setText(QString());
        w->EditField2Merkmale->setText(QString());
        list->setSortedColumn(1);
        list->sort();
    });
}

void AddMerkmal() {
    runLoader("AddMerkmal", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1Merkmale->text()},
                       {QStringLiteral("Notizen"), w->EditField2Merkmale->text()}}))
            return;
        const QString name = w->EditField1Merkmale->text();
        const int count = queryInt("select count(*) from merkmale where benennung1 = ?", {name});
        const Text2 title{"Merkmale hinzufügen", "Merkmale hinzufügen"};
        if (count != 0) {
            stopBox(title,
                    {"Merkmal mit diesem Namen bereits vorhanden", "Property with that name already exists"});
        } else if (name.isEmpty()) {
            stopBox(title, kPropertyName);
        } else {
            // The largest id + 1 as the table holds it at the insert (1 for an empty table).
            int largest = 0;
            if (!masterdata::insertNew(title, largest, "select max(merkmal_id) from merkmale", [&](int id) {
                    return App.SQLEXE(
                        App.netdb,
                        QStringLiteral("insert into merkmale (merkmal_id, benennung1, art, notes)"
                                       " values (?, ?, ?, ?)"),
                        1, {id, name, w->PopupMenuMerkmale->listIndex(), w->EditField2Merkmale->text()});
                }))
                return;
        }
        LoadMerkmaleListbox();
    });
}

void EditMerkmal() {
    runLoader("EditMerkmal", [] {
        WindowPref* w = WindowPref::get();
        if (!textsFit({{QStringLiteral("Name"), w->EditField1Merkmale->text()},
                       {QStringLiteral("Notizen"), w->EditField2Merkmale->text()}}))
            return;
        const int id = chosenId(w->MerkmaleListBox1);
        const QString name = w->EditField1Merkmale->text();
        if (refuseEdit("select benennung1 from merkmale where benennung1 = ? and merkmal_id <> ?", name, id,
                       kPropertyEditTitle,
                       {"Merkmal mit dieser Bezeichnung bereits vorhanden", "Property name already exists"},
                       kPropertyName))
            return;
        App.SQLEXE(
            App.netdb,
            QStringLiteral("update merkmale set benennung1 = ?, notes = ?, art = ? where merkmal_id = ?"), 1,
            {name, w->EditField2Merkmale->text(), w->PopupMenuMerkmale->listIndex(), id});
        LoadMerkmaleListbox();
    });
}

void DeleteMerkmal() {
    runLoader("DeleteMerkmal", [] {
        WindowPref* w = WindowPref::get();
        const int id = chosenId(w->MerkmaleListBox1);
        // Its assignments to gauge types go with it: a later characteristic
        // of the same id must not inherit them.
        if (!deleteUnlessInUse(InUseMerkmale(id),
                               {"delete from artikelartmm where merkmal_id = ?",
                                "delete from merkmale where merkmal_id = ?"},
                               id))
            return;
        LoadMerkmaleListbox();
    });
}
