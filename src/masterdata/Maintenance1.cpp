// Inspectors and test steps of "Erweiterte Optionen", characteristic
// definitions of the "Merkmale" tab of "Optionen".
#include "masterdata/Maintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MasterData.h"

using masterdata::AddStep;
using masterdata::addEntry;
using masterdata::chosenRowId;
using masterdata::deleteEntry;
using masterdata::editEntry;
using masterdata::Entry;
using masterdata::Kind;
using masterdata::require;
using masterdata::runLoader;

namespace {

void resetTestposFields(WindowPref1* w) {
    w->TestposEditField1->setText(QString());
    w->TestposEditField2->setText(QStringLiteral("-"));
    w->PopupMenu1->setListIndex(0);
}

Entry inspectorEntry(const WindowPref1* w) {
    return {.name = w->EditField1Pruefer->text(),
            .second = w->EditField2Pruefer->text(),
            .status = w->CheckBoxPruefer->value() ? 2 : 1};
}

Entry stepEntry(const WindowPref1* w) {
    return {.name = w->TestposEditField1->text(),
            .second = w->TestposEditField2->text(),
            .number = w->PopupMenu1->listIndex()};
}

Entry propertyEntry(const WindowPref* w) {
    return {.name = w->EditField1Merkmale->text(),
            .second = w->EditField2Merkmale->text(),
            .number = w->PopupMenuMerkmale->listIndex()};
}

} // namespace

// ---- Inspectors ------------------------------------------------------------------

void AddPruefer() {
    runLoader("AddPruefer", [] {
        WindowPref1* w = WindowPref1::get();
        if (addEntry(Kind::Pruefer, inspectorEntry(w), &App.newmaxpruefer) == AddStep::Stop) return;
        w->EditField1Pruefer->setText(QString());
        w->EditField2Pruefer->setText(QString());
        w->CheckBoxPruefer->setValue(false);
        LoadPrueferListbox();
    });
}

void EditPruefer() {
    runLoader("EditPruefer", [] {
        WindowPref1* w = WindowPref1::get();
        if (!editEntry(Kind::Pruefer, inspectorEntry(w), chosenRowId(w->PrueferListBox1))) return;
        LoadPrueferListbox();
        w->EditField1Pruefer->setText(QString());
        w->EditField2Pruefer->setText(QString());
    });
}

void DeletePruefer() {
    runLoader("DeletePruefer", [] {
        WindowPref1* w = WindowPref1::get();
        if (!deleteEntry(Kind::Pruefer, w->pruefer_id)) return;
        LoadPrueferListbox();
        w->EditField1Pruefer->setText(QString());
        w->EditField2Pruefer->setText(QString());
    });
}

// ---- Test steps ------------------------------------------------------------------

void AddTestpos() {
    runLoader("AddTestPos", [] {
        WindowPref1* w = WindowPref1::get();
        if (addEntry(Kind::Testpos, stepEntry(w), &App.newmaxtestpos) == AddStep::Stop) return;
        resetTestposFields(w);
        LoadTestposListbox();
    });
}

void EditTestpos() {
    runLoader("EditTestpos", [] {
        WindowPref1* w = WindowPref1::get();
        if (!editEntry(Kind::Testpos, stepEntry(w), chosenRowId(w->TestposListBox1))) return;
        LoadTestposListbox();
        resetTestposFields(w);
    });
}

void DeleteTestpos() {
    runLoader("DeleteTestpos", [] {
        WindowPref1* w = WindowPref1::get();
        if (!deleteEntry(Kind::Testpos, w->testpos_id)) return;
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
        if (addEntry(Kind::Merkmal, propertyEntry(WindowPref::get()), nullptr) == AddStep::Stop) return;
        LoadMerkmaleListbox();
    });
}

void EditMerkmal() {
    runLoader("EditMerkmal", [] {
        WindowPref* w = WindowPref::get();
        if (!editEntry(Kind::Merkmal, propertyEntry(w), chosenRowId(w->MerkmaleListBox1))) return;
        LoadMerkmaleListbox();
    });
}

void DeleteMerkmal() {
    runLoader("DeleteMerkmal", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteEntry(Kind::Merkmal, masterdata::chosenId(w->MerkmaleListBox1))) return;
        LoadMerkmaleListbox();
    });
}
