// The buttons of the master-data tabs of "Optionen" and "Erweiterte
// Optionen": each tab hands its fields to the one operation of all kinds and
// then empties its fields and reloads its list in its own way.
#include "masterdata/Maintenance.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"
#include "masterdata/ops/LoaderSupport.h"

using masterdata::AddStep;
using masterdata::Entry;
using masterdata::Kind;
using masterdata::reloadMainPopup;

namespace {

WindowPref* pref() {
    return WindowPref::get();
}
WindowPref1* pref1() {
    return WindowPref1::get();
}

// The counterpart of shownStatus: both use 2 for hidden and 1 for shown, so the fields and the
// chosen row can be compared.
int hiddenStatus(const controls::CheckBox* box) {
    return box->value() ? 2 : 1;
}

// One tab's side of the operations.
struct Tab {
    Kind kind;
    const char* addName; // follows "Keine Daten gefunden:"
    const char* editName;
    const char* deleteName;
    // The fields as typed now; edit() passes this beside readRow, which gives what the row held
    // when it was loaded.
    Entry (*read)();
    // The chosen row as the window read it, in the fields' terms.
    Entry (*readRow)(const controls::ListBox* list, int row);
    // The fields a person can change now: a greyed or hidden one is kept.
    masterdata::Editable (*editable)();
    int* counter;                 // the id counter; nullptr: none
    // A function and not a pointer to the control: the Tab constants are built at static
    // initialisation, while the window is looked up only when a button is pressed.
    controls::ListBox* (*list)(); // the chosen row is the one Edit writes
    // The id the window keeps for its tab; remove() checks it against the chosen row before
    // anything is deleted.
    int (*deleteId)();
    void (*afterAdd)();
    // Also run when a delete was refused, so it has to reload the list and not merely clear the
    // fields.
    void (*afterEdit)();
    void (*afterDelete)();
    // The main window's popup that offers the kind's rows (its loader); a
    // deleted row leaves it, so no gauge can be given it. nullptr: none.
    const char* mainPopup;
};

// The entry is passed in and not read here, because AddPMTyp builds its own from an argument.
void add(const Tab& t, const Entry& entry) {
    masterdata::runLoader(t.addName, [&] {
        if (masterdata::addEntry(t.kind, entry, t.counter) != AddStep::Stop) t.afterAdd();
    });
}

void edit(const Tab& t) {
    masterdata::runLoader(t.editName, [&] {
        controls::ListBox* list = t.list();
        // The id is taken before the operation, as afterEdit rebuilds the list and the chosen row
        // may be lost by then.
        const std::optional<int> id = masterdata::chosenRowId(list);
        // Without a chosen row, editEntry gets an empty entry and no id, and it decides what
        // happens. The Reload branch below reads *id, so that result may only come back when an id
        // was passed.
        const Entry read = id ? t.readRow(list, list->listIndex()) : Entry{};
        const masterdata::EditStep step = masterdata::editEntry(t.kind, read, t.read(), id, t.editable());
        // Stop leaves the typed fields and the list as they are, so the input is not lost.
        if (step == masterdata::EditStep::Stop) return;
        // Must come before the row is chosen again: it loads the list anew and clears the fields,
        // which would undo that choice.
        t.afterEdit();
        // Overtaken by another desk: the row as it stands, if it still is.
        if (step == masterdata::EditStep::Reload) masterdata::chooseRowWithId(t.list(), *id);
    });
}

QString cell(const controls::ListBox* list, int row, int column) {
    return list->cell(row, column);
}

// A hidden flag shows as status 2, any other status as shown.
int shownStatus(const QString& stored) {
    return masterdata::intOf(stored) == 2 ? 2 : 1;
}

void remove(const Tab& t) {
    masterdata::runLoader(t.deleteName, [&] {
        const int id = t.deleteId();
        // The entry as the chosen row shows it; without one there is
        // nothing this desk could have been shown.
        controls::ListBox* list = t.list();
        // An empty optional differs from every int, so this stops both when no row is chosen and
        // when the window's id and the chosen row have drifted apart. With id 8 kept by the window
        // and row 9 chosen, neither is deleted.
        if (masterdata::chosenRowId(list) != id)
            throw trvdb::NilObjectException(QStringLiteral("no chosen row"));
        // The row's content goes along with the id, so the delete can be refused when the stored
        // entry no longer matches what this desk was shown.
        if (!masterdata::deleteEntry(t.kind, id, t.readRow(list, list->listIndex()))) {
            // Another desk deleted or changed it: the row as it stands, if it still is.
            t.afterEdit();
            // Searches by id, since the entry may stand at another index after the reload, or be
            // missing.
            masterdata::chooseRowWithId(t.list(), id);
            return;
        }
        t.afterDelete();
        // Reached only after a successful delete, so a refused one leaves the main window's popup
        // as it was.
        if (t.mainPopup) masterdata::dropFromMainPopup(t.mainPopup, id);
    });
}

// ---- Users -----------------------------------------------------------------------

void clearUser(bool all) {
    WindowPref* w = pref();
    w->EditField1User->setText(QString());
    w->EditField2User->setText(QString());
    // Only an add empties the third field and the check box; after an edit or a delete they keep
    // their values.
    if (all) {
        w->EditField3user->setText(QString());
        w->CheckBoxUser->setValue(false);
    }
}

// For users, third is the e-mail address and number is the score set by the slider.
const Tab kUser{Kind::User,
                "AddUser",
                "EditUser",
                "DeleteUser",
                [] {
                    const WindowPref* w = pref();
                    return Entry{.name = w->EditField1User->text(),
                                 .second = w->EditField2User->text(),
                                 .third = w->EditField3user->text(),
                                 .status = hiddenStatus(w->CheckBoxUser),
                                 .number = w->Slider1->value()};
                },
                [](const controls::ListBox* l, int r) {
                    // The cells follow the select in LoadUserListbox: name 1, notes 2, status 3,
                    // e-mail address 4, score 5. Third therefore comes from cell 4 and not from
                    // cell 3.
                    return Entry{.name = cell(l, r, 1),
                                 .second = cell(l, r, 2),
                                 .third = cell(l, r, 4),
                                 .status = shownStatus(cell(l, r, 3)),
                                 .number = masterdata::intOf(cell(l, r, 5))};
                },
                [] {
                    const WindowPref* w = pref();
                    // The slider counts as changeable while it is not hidden, the check box while
                    // it is enabled. Otherwise the value in the control is not this person's
                    // input, and the stored one has to be kept.
                    return masterdata::Editable{.status = w->CheckBoxUser->isEnabled(),
                                                .number = !w->Slider1->isHidden()};
                },
                &App.newmaxuser,
                [] { return pref()->UserListBox1; },
                [] { return pref()->user_id; },
                [] {
                    clearUser(true);
                    pref()->Slider1->setValue(0);
                    LoadUserListbox();
                },
                [] {
                    LoadUserListbox();
                    clearUser(false);
                    pref()->Slider1->setValue(0);
                },
                [] {
                    LoadUserListbox();
                    clearUser(false);
                },
                nullptr};

// ---- Manufacturers ---------------------------------------------------------------

void clearMaker() {
    // The check box for the hidden flag is not reset, so it carries over to the next manufacturer
    // entered.
    pref()->EditField1Hersteller->setText(QString());
    pref()->EditField2Hersteller->setText(QString());
}

const Tab kMaker{
    Kind::Hersteller,
    "AddHersteller",
    "EditHersteller",
    "DeleteHersteller",
    [] {
        const WindowPref* w = pref();
        return Entry{.name = w->EditField1Hersteller->text(),
                     .second = w->EditField2Hersteller->text(),
                     .status = hiddenStatus(w->CheckBoxHersteller)};
    },
    [](const controls::ListBox* l, int r) {
        return Entry{.name = cell(l, r, 1), .second = cell(l, r, 2), .status = shownStatus(cell(l, r, 3))};
    },
    [] { return masterdata::Editable{.status = pref()->CheckBoxHersteller->isEnabled()}; },
    &App.newmaxhersteller,
    [] { return pref()->HerstellerListBox1; },
    [] { return pref()->hersteller_id; },
    [] {
        // The fields are emptied before the reload, after they were read into the entry by the
        // caller.
        clearMaker();
        LoadHerstellerListbox();
        reloadMainPopup("LoadHerstellerPopup");
    },
    [] {
        LoadHerstellerListbox();
        reloadMainPopup("LoadHerstellerPopup");
        clearMaker();
    },
    [] {
        // Does not reload the main window's popup: after a successful delete, remove() takes the
        // row out of it by its id.
        LoadHerstellerListbox();
        clearMaker();
    },
    "LoadHerstellerPopup"};

// ---- Cost centres ----------------------------------------------------------------

// The status popup's entry a stored status shows as; -1: none.
int kstEntryOf(const QString& stored, int id) {
    // Gives the popup's index and not the stored status, because that is what read() supplies for
    // a cost centre. Stored "1" gives 0 for id 5 but 2 for id 1; "2" gives 1, "3" gives 2, and an
    // empty text gives -1.
    switch (masterdata::intOf(stored)) {
    case 1:
        // The cost centre with id 1 is the default issue point.
        return id == 1 ? 2 : 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return -1;
    }
}

// Empties the text fields only; the status popup and the slider are set by the callers, which
// differ in this.
void clearKst() {
    pref()->EditField1KST->setText(QString());
    pref()->EditField2Kst->setText(QString());
    pref()->EditField3Kst->setText(QString());
}

const Tab kKst{Kind::KST,
               "AddKST",
               "EditKST",
               "DeleteKST",
               [] {
                   const WindowPref* w = pref();
                   // Here status is the index of the popup's entry, unlike the 1 or 2 that the
                   // tabs with a check box use.
                   return Entry{.name = w->EditField1KST->text(),
                                .second = w->EditField2Kst->text(),
                                .third = w->EditField3Kst->text(),
                                .status = w->PopupMenuKST->listIndex(),
                                .number = w->Slider2->value()};
               },
               [](const controls::ListBox* l, int r) {
                   // The cells follow LoadKSTListbox, with the status in 4 and the score in 5. The
                   // id from cell 0 is needed too, since kstEntryOf treats cost centre 1
                   // differently.
                   return Entry{.name = cell(l, r, 1),
                                .second = cell(l, r, 2),
                                .third = cell(l, r, 3),
                                .status = kstEntryOf(cell(l, r, 4), masterdata::intOf(cell(l, r, 0))),
                                .number = masterdata::intOf(cell(l, r, 5))};
               },
               [] {
                   const WindowPref* w = pref();
                   return masterdata::Editable{.status = w->PopupMenuKST->isEnabled(),
                                               .number = !w->Slider2->isHidden()};
               },
               &App.newmaxkst,
               [] { return pref()->KSTListBox1; },
               [] { return pref()->kst_id; },
               [] {
                   clearKst();
                   // Entry 1 is the one that kstEntryOf gives for stored status 2. An edit or a
                   // delete leaves the popup where it is.
                   pref()->PopupMenuKST->setListIndex(1);
                   pref()->Slider2->setValue(0);
                   LoadKSTListbox();
                   reloadMainPopup("LoadKSTPopup");
               },
               [] {
                   LoadKSTListbox();
                   reloadMainPopup("LoadKSTPopup");
                   clearKst();
                   pref()->Slider2->setValue(0);
               },
               [] {
                   LoadKSTListbox();
                   clearKst();
               },
               "LoadKSTPopup"};

// ---- Gauge types -----------------------------------------------------------------

void clearType() {
    pref()->EditField1PMTyp->setText(QString());
    pref()->EditField2PMTyp->setText(QString());
    pref()->EditField3PMTyp->setText(QString());
}

// The flag is a parameter because its source differs: an edit takes it from the check box, an add
// from the argument of AddPMTyp. The interval itself stays the text as typed.
Entry typeEntry(bool noInterval) {
    const WindowPref* w = pref();
    return {.name = w->EditField1PMTyp->text(),
            .second = w->EditField2PMTyp->text(),
            .third = w->EditField3PMTyp->text(),
            .noInterval = noInterval};
}

const Tab kType{Kind::PMTyp,
                "AddPMTyp",
                "EditPMTyp",
                "DeletePMTyp",
                [] { return typeEntry(pref()->CheckBox1->value()); },
                [](const controls::ListBox* l, int r) {
                    // Only the exact text "0" in the interval cell means no interval; an empty
                    // cell does not set the flag, and third still carries the cell's text either
                    // way.
                    return Entry{.name = cell(l, r, 1),
                                 .second = cell(l, r, 2),
                                 .third = cell(l, r, 3),
                                 .noInterval = cell(l, r, 3) == QLatin1String("0")};
                },
                [] { return masterdata::Editable{}; },
                &App.newmaxpmtyp,
                [] { return pref()->PMTypListBox1; },
                [] { return pref()->artikelart_id; },
                [] {
                    clearType();
                    LoadPMTypListbox();
                    // Two popups of the main window offer gauge types, so both are loaded again
                    // after an add or an edit.
                    reloadMainPopup("LoadPMTypPopup");
                    reloadMainPopup("LoadListePopupMenu1");
                },
                [] {
                    LoadPMTypListbox();
                    reloadMainPopup("LoadListePopupMenu1");
                    reloadMainPopup("LoadPMTypPopup");
                    clearType();
                },
                [] {
                    LoadPMTypListbox();
                    // Only this popup is reloaded here; the other one, named as mainPopup at the
                    // end, loses the row through remove().
                    reloadMainPopup("LoadListePopupMenu1");
                    clearType();
                },
                "LoadPMTypPopup"};

// ---- Inspectors ------------------------------------------------------------------

void clearInspector() {
    pref1()->EditField1Pruefer->setText(QString());
    pref1()->EditField2Pruefer->setText(QString());
}

// Serves as both afterEdit and afterDelete. The check box keeps its value here, while an add sets
// it back to off.
void reloadInspectors() {
    LoadPrueferListbox();
    clearInspector();
}

const Tab kInspector{
    Kind::Pruefer,
    "AddPruefer",
    "EditPruefer",
    "DeletePruefer",
    [] {
        const WindowPref1* w = pref1();
        return Entry{.name = w->EditField1Pruefer->text(),
                     .second = w->EditField2Pruefer->text(),
                     .status = w->CheckBoxPruefer->value() ? 2 : 1};
    },
    [](const controls::ListBox* l, int r) {
        return Entry{.name = cell(l, r, 1), .second = cell(l, r, 2), .status = shownStatus(cell(l, r, 3))};
    },
    [] { return masterdata::Editable{.status = pref1()->CheckBoxPruefer->isEnabled()}; },
    &App.newmaxpruefer,
    [] { return pref1()->PrueferListBox1; },
    [] { return pref1()->pruefer_id; },
    [] {
        clearInspector();
        pref1()->CheckBoxPruefer->setValue(false);
        LoadPrueferListbox();
    },
    reloadInspectors,
    reloadInspectors,
    nullptr};

// ---- Test steps ------------------------------------------------------------------

void resetTestposFields() {
    WindowPref1* w = pref1();
    w->TestposEditField1->setText(QString());
    // "-" is one of the two kinds a step can have, so the field starts with a valid value and not
    // with an empty one.
    w->TestposEditField2->setText(QStringLiteral("-"));
    w->PopupMenu1->setListIndex(0);
}

void reloadSteps() {
    LoadTestposListbox();
    resetTestposFields();
}

// Number is the index in the evaluation popup, which runs like the stored codes: 0 for "S", 1 for
// "NF", 2 for "PF".
const Tab kStep{Kind::Testpos, "AddTestPos", "EditTestpos", "DeleteTestpos",
                [] {
                    const WindowPref1* w = pref1();
                    return Entry{.name = w->TestposEditField1->text(),
                                 .second = w->TestposEditField2->text(),
                                 .number = w->PopupMenu1->listIndex()};
                },
                // The evaluation as its popup showed it: a stored one the
                // popup lacks showed as its first entry.
                [](const controls::ListBox* l, int r) {
                    // Taken from cell 4, as cell 3 holds only the label. For a stored 7,
                    // testposRowCells leaves cell 4 empty and intOf turns that into 0, the popup's
                    // first entry.
                    return Entry{.name = cell(l, r, 1),
                                 .second = cell(l, r, 2),
                                 .number = masterdata::intOf(cell(l, r, 4))};
                },
                [] { return masterdata::Editable{}; }, &App.newmaxtestpos,
                [] { return pref1()->TestposListBox1; }, [] { return pref1()->testpos_id; },
                [] {
                    // Resets the fields first and then loads; reloadSteps, used after an edit or a
                    // delete, does it the other way round.
                    resetTestposFields();
                    LoadTestposListbox();
                },
                reloadSteps, reloadSteps, nullptr};

// ---- Characteristic definitions --------------------------------------------------

// The property's id is its chosen row's: the tab keeps no id of its own.
const Tab kProperty{Kind::Merkmal,
                    "AddMerkmal",
                    "EditMerkmal",
                    "DeleteMerkmal",
                    [] {
                        // Number is the index of the chosen entry in the popup and is compared
                        // with the stored art of the row.
                        const WindowPref* w = pref();
                        return Entry{.name = w->EditField1Merkmale->text(),
                                     .second = w->EditField2Merkmale->text(),
                                     .number = w->PopupMenuMerkmale->listIndex()};
                    },
                    [](const controls::ListBox* l, int r) {
                        // The order differs from the other tabs: the select puts art in cell 2 and
                        // the notes in cell 3, so second comes from 3 and number from 2.
                        return Entry{.name = cell(l, r, 1),
                                     .second = cell(l, r, 3),
                                     .number = masterdata::intOf(cell(l, r, 2))};
                    },
                    [] { return masterdata::Editable{}; },
                    nullptr,
                    [] { return pref()->MerkmaleListBox1; },
                    [] { return masterdata::chosenId(pref()->MerkmaleListBox1); },
                    LoadMerkmaleListbox,
                    LoadMerkmaleListbox,
                    LoadMerkmaleListbox,
                    nullptr};

} // namespace

void AddUser() {
    // The fields are read before add() starts, so the entry is fixed by the time afterAdd empties
    // them.
    add(kUser, kUser.read());
}
void EditUser() {
    edit(kUser);
}
void DeleteUser() {
    remove(kUser);
}

void AddHersteller() {
    add(kMaker, kMaker.read());
}
void EditHersteller() {
    edit(kMaker);
}
void DeleteHersteller() {
    remove(kMaker);
}

void AddKST() {
    add(kKst, kKst.read());
}
void EditKST() {
    edit(kKst);
}
void DeleteKST() {
    remove(kKst);
}

void AddPMTyp(int useinterval) {
    // Only 1 means that the type has an interval; 0 or any other value sets noInterval. The tab's
    // check box is not asked here, though EditPMTyp does read it.
    add(kType, typeEntry(useinterval != 1));
}
void EditPMTyp() {
    edit(kType);
}
void DeletePMTyp() {
    remove(kType);
}

void AddPruefer() {
    add(kInspector, kInspector.read());
}
void EditPruefer() {
    edit(kInspector);
}
void DeletePruefer() {
    remove(kInspector);
}

void AddTestpos() {
    add(kStep, kStep.read());
}
void EditTestpos() {
    edit(kStep);
}
void DeleteTestpos() {
    remove(kStep);
}

void AddMerkmal() {
    add(kProperty, kProperty.read());
}
void EditMerkmal() {
    edit(kProperty);
}
void DeleteMerkmal() {
    remove(kProperty);
}
