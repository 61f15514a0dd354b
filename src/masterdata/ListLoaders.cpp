/*
 * Fills list boxes from the database and reads a single chosen row again. The plain loaders hand a
 * constant description (statement, id counter, closing sort) to loadList, which empties the list,
 * enables the add button and lets addRows turn the result into cells. ReadChosenEntry takes a
 * one-row statement from chosenQueryOf instead and overwrites the cells of the chosen row. Both
 * ways share one cell layout with the id in cell 0, so a column added to a loader's select has to
 * be added to its one-row counterpart at the same place.
 */
#include "masterdata/ListLoaders.h"

#include "app/Application.h"
#include "controls/Buttons.h"
#include "controls/ListBox.h"
#include "masterdata/Maintenance.h"
#include "masterdata/PopupFill.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MaintenanceSupport.h"
#include "masterdata/ops/MasterData.h"

#include <functional>

using masterdata::giveWay;
using masterdata::require;

namespace {

// How a list ends after its rows are in.
enum class Finish {
    None,
    SortByName,          // sort column 1
    PressIdThenSortName, // press heading 0 as a click would, then sort column 1
};

// The loaders keep these as static constants, so the counter is held as a pointer: each load
// raises the live value in App, not a copy from the first call.
struct ListQuery {
    const char* messageName;
    const char* statement;
    int* counter; // raised from column 1 of each row; nullptr when none
    Finish finish;
};

// Sets the cells of the list's rows from the loaded rows; the default copies
// column k+1 into cell k.
using RowCells = std::function<void(controls::ListBox*, const masterdata::ListRows&)>;

// Loads the rows and adds them; the caller has emptied the list and set up
// the window's other controls.
void addRows(controls::ListBox* list, const ListQuery& q, const trvdb::Params& params = {},
             const RowCells& cells = masterdata::addListRows) {
    // The rows are fetched in full before the first cell is set. If the query throws, the list
    // stays empty, as the caller left it.
    cells(list, masterdata::listRows(q.statement, params, q.counter));
    switch (q.finish) {
    case Finish::None:
        break;
    case Finish::PressIdThenSortName:
        // Runs on into the sort below, so the list ends up ordered by name, not by id.
        list->pressHeader(0);
        [[fallthrough]];
    case Finish::SortByName:
        // The sort is needed even where the statement has its own order by: LoadPrueferListbox has
        // none and gets its name order only from here.
        list->setSortedColumn(1);
        list->sort();
        break;
    }
}

// The common load of a master-data list: empty it, enable its add button,
// add the rows.
void loadList(const ListQuery& q, const std::function<controls::ListBox*()>& list,
              const std::function<controls::PushButton*()>& addButton,
              const RowCells& cells = masterdata::addListRows) {
    // The list and the button come as functions so that the window is looked up inside the
    // loader's body, where a missing control is reported under the message name.
    masterdata::runLoader(q.messageName, [&] {
        require(list(), q.messageName)->deleteAllRows();
        require(addButton(), q.messageName)->setEnabled(true);
        addRows(list(), q, {}, cells);
    });
}

// Test steps: the stored evaluation 0, 1, 2 shows as "S", "NF", "PF", and
// only then is the stored text kept in cell 4.
void testposRowCells(controls::ListBox* list, int row, const QStringList& r) {
    // Cell 0 is left alone because it holds the id already, whether the row was just added or is
    // being read again. value() gives an empty text for a column the row lacks.
    list->setCell(row, 1, r.value(1));
    list->setCell(row, 2, r.value(2));
    // Cells 3 and 4 are emptied first: when a row is read again and its new evaluation matches no
    // code, the old label must not stay behind.
    list->setCell(row, 3, QString());
    list->setCell(row, 4, QString());
    const QString evaluation = r.value(3);
    static const char* const codes[] = {"S", "NF", "PF"};
    // Compared as a number, not as text: "2" and "2.0" both give "PF", "1.5" matches nothing and
    // leaves both cells empty, and an empty text reads as 0 and gives "S".
    const double code = masterdata::numberOf(evaluation);
    for (int i = 0; i < 3; ++i) {
        if (code == i) {
            list->setCell(row, 3, QString::fromLatin1(codes[i]));
            list->setCell(row, 4, evaluation);
        }
    }
}

void testposCells(controls::ListBox* list, const masterdata::ListRows& rows) {
    for (const QStringList& r : rows) {
        // The row starts with its id only; testposRowCells then fills the rest through
        // lastIndex(), so both steps must stay together for each row.
        list->addRow(QStringList{r.value(0)});
        testposRowCells(list, list->lastIndex(), r);
    }
}

// Cell k holds column k+1, as addListRows fills a new row.
void plainRowCells(controls::ListBox* list, int row, const QStringList& r) {
    // Starts at 1 because cell 0 is the id by which the row was found, and that does not change.
    for (int k = 1; k < r.size(); ++k)
        list->setCell(row, k, r[k]);
}

// A list's one entry read again: its columns as its loader reads them.
struct ChosenQuery {
    const char* messageName;
    const char* statement; // the entry of the id
    controls::ListBox* (*list)();
    void (*cells)(controls::ListBox*, int row, const QStringList&);
    // The full loader of the same list, run when the entry turns out to be gone.
    void (*reload)();
};

// Each statement repeats its loader's columns in the same order, since the cells are filled by
// position. It repeats the loader's filter too, so an entry that no longer belongs in the list,
// such as a test step whose intern is no longer 1, reads as gone.
ChosenQuery chosenQueryOf(masterdata::Kind kind) {
    using masterdata::Kind;
    switch (kind) {
    case Kind::User:
        return {"LoadUserListbox",
                "select user_id, name1, notes, status_id, emailaddress, score from user"
                " where user_id = ? and user_id <> 0",
                [] { return WindowPref::get()->UserListBox1; }, plainRowCells, LoadUserListbox};
    case Kind::Hersteller:
        return {"LoadHerstellerListbox",
                "select hersteller_id, benennung1, notes, status_id from hersteller where hersteller_id = ?",
                [] { return WindowPref::get()->HerstellerListBox1; }, plainRowCells, LoadHerstellerListbox};
    case Kind::KST:
        return {"LoadKSTListbox",
                "select kostenstelle_id, benennung1, benennung2, notes, status_id, score from kostenstelle"
                " where kostenstelle_id = ?",
                [] { return WindowPref::get()->KSTListBox1; }, plainRowCells, LoadKSTListbox};
    case Kind::PMTyp:
        return {
            "LoadPMListbox",
            "select artikelart_id, benennung1, benennung2, intervall from artikelart where artikelart_id = ?",
            [] { return WindowPref::get()->PMTypListBox1; }, plainRowCells, LoadPMTypListbox};
    case Kind::Pruefer:
        return {"LoadPrueferListbox",
                "select pruefer_id, name1, notes, status_id, intern from pruefer"
                " where pruefer_id = ? and pruefer_id > 0",
                [] { return WindowPref1::get()->PrueferListBox1; }, plainRowCells, LoadPrueferListbox};
    case Kind::Testpos:
        // The one kind with its own cell function: its evaluation column feeds two cells, the
        // label in 3 and the stored text in 4.
        return {"LoadTestposListbox",
                "select pruefpos_id, benennung1, pruefposart, evaluation from pruefpos"
                " where pruefpos_id = ? and intern = 1",
                [] { return WindowPref1::get()->TestposListBox1; }, testposRowCells, LoadTestposListbox};
    case Kind::Merkmal:
        return {"LoadMerkmaleListbox",
                "select merkmal_id, benennung1, art, notes from merkmale where merkmal_id = ?",
                [] { return WindowPref::get()->MerkmaleListBox1; }, plainRowCells, LoadMerkmaleListbox};
    case Kind::Katalog:
        break;
    }
    // The catalogue is answered after the switch, which gives the function a return value on every
    // path. A new kind needs its own case, or it would be treated as a catalogue.
    return {"LoadKatalogListbox",
            "select pruefkatalog_id, benennung1, notes, intern from pruefkatalog"
            " where pruefkatalog_id = ? and intern = 1",
            [] { return WindowKataloge::get()->ListBoxKatalog; }, plainRowCells, LoadKatalogListbox};
}

} // namespace

void LoadUserListbox() {
    static const ListQuery q{"LoadUserListbox",
                             "select user_id, name1, notes, status_id, emailaddress, score from user"
                             " where user_id <> 0 order by name1",
                             &App.newmaxuser, Finish::SortByName};
    loadList(
        q, [] { return WindowPref::get()->UserListBox1; }, [] { return WindowPref::get()->PushAddUser; });
}

void LoadHerstellerListbox() {
    static const ListQuery q{
        "LoadHerstellerListbox",
        "select hersteller_id, benennung1, notes, status_id from hersteller order by benennung1",
        &App.newmaxhersteller, Finish::PressIdThenSortName};
    loadList(
        q, [] { return WindowPref::get()->HerstellerListBox1; },
        [] { return WindowPref::get()->PushAddHersteller; });
}

void LoadKSTListbox() {
    static const ListQuery q{"LoadKSTListbox",
                             "select kostenstelle_id, benennung1, benennung2, notes, status_id, score"
                             " from kostenstelle order by benennung1",
                             &App.newmaxkst, Finish::PressIdThenSortName};
    loadList(
        q, [] { return WindowPref::get()->KSTListBox1; }, [] { return WindowPref::get()->PushAddKst; });
}

void LoadPMTypListbox() {
    // A failure is reported as LoadPMListbox, which is not the function's name; chosenQueryOf uses
    // the same text for this list.
    static const ListQuery q{"LoadPMListbox",
                             "select artikelart_id, benennung1, benennung2, intervall from artikelart"
                             " order by benennung1",
                             &App.newmaxpmtyp, Finish::SortByName};
    loadList(
        q, [] { return WindowPref::get()->PMTypListBox1; }, [] { return WindowPref::get()->PushAddPMTyp; });
}

void LoadPrueferListbox() {
    static const ListQuery q{
        "LoadPrueferListbox",
        "select pruefer_id, name1, notes, status_id, intern from pruefer where pruefer_id > 0",
        &App.newmaxpruefer, Finish::SortByName};
    loadList(
        q, [] { return WindowPref1::get()->PrueferListBox1; },
        [] { return WindowPref1::get()->PushAddPruefer; });
}

void LoadListboxPrefPruefer() {
    static const ListQuery q{"LoadListboxPrefPruefer", "select pruefer_id, name1 from pruefer",
                             &App.newmaxpruefer, Finish::None};
    masterdata::runLoader(q.messageName, [] {
        controls::ListBox* list = require(WindowPref1::get()->PrueferListBox1, q.messageName);
        list->deleteAllRows();
        require(WindowPref1::get()->PushAddPruefer, q.messageName)->setEnabled(true);
        addRows(list, q);
        list->setHeading(1, App.sprachversion == 0 ? QStringLiteral("Benennung") : QStringLiteral("Name"));
    });
}

void LoadTestposListbox() {
    static const ListQuery q{"LoadTestposListbox",
                             "select pruefpos_id, benennung1, pruefposart, evaluation from pruefpos"
                             " where intern = 1 order by benennung1",
                             &App.newmaxtestpos, Finish::SortByName};
    loadList(
        q, [] { return WindowPref1::get()->TestposListBox1; },
        [] { return WindowPref1::get()->PushAddTestpos; }, testposCells);
}

void LoadKatalogListbox() {
    static const ListQuery q{"LoadKatalogListbox",
                             "select pruefkatalog_id, benennung1, notes, intern from pruefkatalog"
                             " where intern = 1 order by benennung1",
                             &App.newmaxkatalog, Finish::PressIdThenSortName};
    loadList(
        q, [] { return WindowKataloge::get()->ListBoxKatalog; },
        [] { return WindowKataloge::get()->PushAddKatalog; });
}

// Does not go through loadList, because the step fields must be reset with the list and the
// statement takes the catalogue's id.
void LoadKatalogPosListbox(int pruefkatalogId) {
    static const ListQuery q{
        "LoadKatalogposListbox",
        "select pruefkatalogpos.pos, pruefpos.benennung1, pruefkatalogpos.mark, pruefkatalogpos.pruefpos_id,"
        " pruefkatalogpos.hinweistext, pruefkatalogpos.pmtypref from pruefkatalogpos, pruefpos"
        " where pruefkatalogpos.pruefkatalog_id = ? and pruefkatalogpos.pruefpos_id = pruefpos.pruefpos_id"
        " order by pruefkatalogpos.pos",
        &App.newmaxkatalogpos, Finish::PressIdThenSortName};
    masterdata::runLoader(q.messageName, [pruefkatalogId] {
        WindowKataloge* w = WindowKataloge::get();
        controls::ListBox* list = require(w->ListBoxKatalogpos, q.messageName);
        list->deleteAllRows();
        require(w->StaticKatalogPos, q.messageName)->setText(QString());
        require(w->EditFieldHints, q.messageName)->setPlainText(QString());
        // A reference typed for the last step must not ride along on the next.
        require(w->EditFieldref, q.messageName)->setText(QString());
        // AddKatalogPos takes its step from this popup, so after a reload the next add uses entry
        // 0 until another one is chosen.
        require(w->PopupMenuPruefPos, q.messageName)->setListIndex(0);
        // This raises the counter from the listed positions only. With positions 1, 2 and 5, where
        // the step of 5 is gone, it reaches 2 here and 5 through the maximum below, so the next
        // number is 6. The counter is not reset here per catalogue: if it stood at 12 before, it
        // stays at 12.
        addRows(list, q, {pruefkatalogId});
        // The list leaves out positions whose test step is gone, but their
        // numbers are taken all the same: the next number must be above them.
        masterdata::raiseCounter(
            App.newmaxkatalogpos,
            masterdata::queryText("select max(pos) from pruefkatalogpos where pruefkatalog_id = ?",
                                  {pruefkatalogId}));
    });
}

bool ReadChosenEntry(masterdata::Kind kind) {
    const ChosenQuery q = chosenQueryOf(kind);
    // Stays true when no row is chosen, as nothing was found to be gone or changed.
    bool stands = true;
    masterdata::runLoader(q.messageName, [&] {
        controls::ListBox* list = require(q.list(), q.messageName);
        const int row = list->listIndex();
        if (row < 0) return;
        // The id and the name are copied before the query runs, because the list may hold other
        // rows afterwards and the message for a vanished entry still needs the name.
        const int id = masterdata::intOf(list->cell(row, 0));
        const QString shownName = list->cell(row, 1);
        const masterdata::ListRows rows = masterdata::listRows(q.statement, {id});
        // The read gives way to the loop: a reload meanwhile chose anew, and
        // that change shows its own entry.
        list = require(q.list(), q.messageName);
        // Both must still match. If row 3 held id 17 and a reload put id 22 there, writing would
        // place the fields of 17 under the id of 22. The index is compared first, so the cell is
        // read only while that row is still the chosen one.
        if (list->listIndex() != row || masterdata::intOf(list->cell(row, 0)) != id) {
            stands = false;
            return;
        }
        if (rows.empty()) {
            stands = false;
            masterdata::tellEntryGone(kind, shownName);
            // Comes after the message, and the function returns at once: the row index no longer
            // stands for anything once the list is loaded anew.
            q.reload();
            return;
        }
        // No sort follows, so the row keeps its place and its choice even if another desk changed
        // the name.
        q.cells(list, row, rows.front());
    });
    return stands;
}
