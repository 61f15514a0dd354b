// Users, manufacturers, cost centres and gauge types of the "Optionen" window.
#include "masterdata/Maintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowPref.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MasterData.h"

using masterdata::AddStep;
using masterdata::addEntry;
using masterdata::chosenRowId;
using masterdata::deleteEntry;
using masterdata::editEntry;
using masterdata::Entry;
using masterdata::Kind;
using masterdata::reloadMainPopup;
using masterdata::runLoader;

namespace {

int hiddenStatus(const controls::CheckBox* box) {
    return box->value() ? 2 : 1;
}

Entry userEntry(const WindowPref* w) {
    return {.name = w->EditField1User->text(),
            .second = w->EditField2User->text(),
            .third = w->EditField3user->text(),
            .status = hiddenStatus(w->CheckBoxUser),
            .number = w->Slider1->value()};
}

Entry makerEntry(const WindowPref* w) {
    return {.name = w->EditField1Hersteller->text(),
            .second = w->EditField2Hersteller->text(),
            .status = hiddenStatus(w->CheckBoxHersteller)};
}

Entry kstEntry(const WindowPref* w) {
    return {.name = w->EditField1KST->text(),
            .second = w->EditField2Kst->text(),
            .third = w->EditField3Kst->text(),
            .status = w->PopupMenuKST->listIndex(),
            .number = w->Slider2->value()};
}

Entry typeEntry(const WindowPref* w, bool noInterval) {
    return {.name = w->EditField1PMTyp->text(),
            .second = w->EditField2PMTyp->text(),
            .third = w->EditField3PMTyp->text(),
            .noInterval = noInterval};
}

} // namespace

// ---- Users -----------------------------------------------------------------------

void AddUser() {
    runLoader("AddUser", [] {
        WindowPref* w = WindowPref::get();
        if (addEntry(Kind::User, userEntry(w), &App.newmaxuser) == AddStep::Stop) return;
        w->EditField1User->setText(QString());
        w->EditField2User->setText(QString());
        w->EditField3user->setText(QString());
        w->CheckBoxUser->setValue(false);
        w->Slider1->setValue(0);
        LoadUserListbox();
    });
}

void EditUser() {
    runLoader("EditUser", [] {
        WindowPref* w = WindowPref::get();
        if (!editEntry(Kind::User, userEntry(w), chosenRowId(w->UserListBox1))) return;
        LoadUserListbox();
        w->EditField1User->setText(QString());
        w->EditField2User->setText(QString());
        w->Slider1->setValue(0);
    });
}

void DeleteUser() {
    runLoader("DeleteUser", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteEntry(Kind::User, w->user_id)) return;
        LoadUserListbox();
        w->EditField1User->setText(QString());
        w->EditField2User->setText(QString());
    });
}

// ---- Manufacturers ---------------------------------------------------------------

void AddHersteller() {
    runLoader("AddHersteller", [] {
        WindowPref* w = WindowPref::get();
        if (addEntry(Kind::Hersteller, makerEntry(w), &App.newmaxhersteller) == AddStep::Stop) return;
        w->EditField1Hersteller->setText(QString());
        w->EditField2Hersteller->setText(QString());
        LoadHerstellerListbox();
        reloadMainPopup("LoadHerstellerPopup");
    });
}

void EditHersteller() {
    runLoader("EditHersteller", [] {
        WindowPref* w = WindowPref::get();
        if (!editEntry(Kind::Hersteller, makerEntry(w), chosenRowId(w->HerstellerListBox1))) return;
        LoadHerstellerListbox();
        reloadMainPopup("LoadHerstellerPopup");
        w->EditField1Hersteller->setText(QString());
        w->EditField2Hersteller->setText(QString());
    });
}

void DeleteHersteller() {
    runLoader("DeleteHersteller", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteEntry(Kind::Hersteller, w->hersteller_id)) return;
        LoadHerstellerListbox();
        w->EditField1Hersteller->setText(QString());
        w->EditField2Hersteller->setText(QString());
    });
}

// ---- Cost centres ----------------------------------------------------------------

void AddKST() {
    runLoader("AddKST", [] {
        WindowPref* w = WindowPref::get();
        if (addEntry(Kind::KST, kstEntry(w), &App.newmaxkst) == AddStep::Stop) return;
        w->EditField1KST->setText(QString());
        w->EditField2Kst->setText(QString());
        w->EditField3Kst->setText(QString());
        w->PopupMenuKST->setListIndex(1);
        w->Slider2->setValue(0);
        LoadKSTListbox();
        reloadMainPopup("LoadKSTPopup");
    });
}

void EditKST() {
    runLoader("EditKST", [] {
        WindowPref* w = WindowPref::get();
        if (!editEntry(Kind::KST, kstEntry(w), chosenRowId(w->KSTListBox1))) return;
        LoadKSTListbox();
        reloadMainPopup("LoadKSTPopup");
        w->EditField1KST->setText(QString());
        w->EditField2Kst->setText(QString());
        w->EditField3Kst->setText(QString());
        w->Slider2->setValue(0);
    });
}

void DeleteKST() {
    runLoader("DeleteKST", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteEntry(Kind::KST, w->kst_id)) return;
        LoadKSTListbox();
        w->EditField1KST->setText(QString());
        w->EditField2Kst->setText(QString());
        w->EditField3Kst->setText(QString());
    });
}

// ---- Gauge types -----------------------------------------------------------------

void AddPMTyp(int useinterval) {
    runLoader("AddPMTyp", [useinterval] {
        WindowPref* w = WindowPref::get();
        if (addEntry(Kind::PMTyp, typeEntry(w, useinterval != 1), &App.newmaxpmtyp) == AddStep::Stop) return;
        w->EditField1PMTyp->setText(QString());
        w->EditField2PMTyp->setText(QString());
        w->EditField3PMTyp->setText(QString());
        LoadPMTypListbox();
        reloadMainPopup("LoadPMTypPopup");
        reloadMainPopup("LoadListePopupMenu1");
    });
}

void EditPMTyp() {
    runLoader("EditPMTyp", [] {
        WindowPref* w = WindowPref::get();
        if (!editEntry(Kind::PMTyp, typeEntry(w, w->CheckBox1->value()), chosenRowId(w->PMTypListBox1)))
            return;
        LoadPMTypListbox();
        reloadMainPopup("LoadListePopupMenu1");
        reloadMainPopup("LoadPMTypPopup");
        w->EditField1PMTyp->setText(QString());
        w->EditField2PMTyp->setText(QString());
        w->EditField3PMTyp->setText(QString());
    });
}

void DeletePMTyp() {
    runLoader("DeletePMTyp", [] {
        WindowPref* w = WindowPref::get();
        if (!deleteEntry(Kind::PMTyp, w->artikelart_id)) return;
        LoadPMTypListbox();
        reloadMainPopup("LoadListePopupMenu1");
        w->EditField1PMTyp->setText(QString());
        w->EditField2PMTyp->setText(QString());
        w->EditField3PMTyp->setText(QString());
    });
}
