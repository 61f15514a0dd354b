/*
 * Fills the window that assigns characteristics to a gauge type, saves what was moved there, and
 * fills the picker for a single gauge. The load leaves the assigned ids in the window's
 * assignedRead; the save hands over that snapshot together with the list as it now stands, so a
 * load has to come before a save. Both work on the gauge type chosen in WindowPref.
 */
#include "masterdata/Merkmale.h"

#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/WindowMerkmale.h"
#include "masterdata/WindowPref.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Merkmale.h"

#include <vector>

// ---- Gauge types ----------------------------------------------------------------

void LoadMerkmaleListbox1() {
    masterdata::noDataOn("LoadMerkmaleListbox1", [] {
        WindowMerkmale* w = WindowMerkmale::get();
        controls::ListBox* available = masterdata::require(w->ListBox1, "LoadMerkmaleListbox1");
        controls::ListBox* assigned = masterdata::require(w->ListBox2, "LoadMerkmaleListbox1");
        available->deleteAllRows();
        assigned->deleteAllRows();
        w->assignedRead.clear();
        const masterdata::MerkmalSplit split = masterdata::merkmalSplit(WindowPref::get()->artikelart_id);
        for (const QStringList& row : split.available)
            available->addRow(row);
        for (const QStringList& row : split.assigned) {
            assigned->addRow(row);
            // Cell 1 is the id. The snapshot is cleared and rebuilt with the list, so the two
            // agree until the user moves a row.
            w->assignedRead.push_back(trvdb::textToInt(row.value(1)));
        }
        available->setSortedColumn(0);
        available->sort();
    });
}

bool AddMerkmaleToPmtyp(int artikelartId) {
    try {
        WindowMerkmale* w = WindowMerkmale::get();
        const controls::ListBox* assigned = masterdata::require(w->ListBox2, "AddMerkmaletoPMtyp");
        // Rows hold the name in cell 0 and the id in cell 1, and the pair turns them round: a row
        // "Gewicht", "7" becomes (7, "Gewicht").
        std::vector<std::pair<int, QString>> ids;
        for (int r = 0; r < assigned->listCount(); ++r)
            ids.emplace_back(trvdb::textToInt(assigned->cell(r, 1)), assigned->cell(r, 0));
        // The type's name as its list shows it.
        QString typeName;
        const controls::ListBox* types = WindowPref::get()->PMTypListBox1;
        // The name stays empty when no row of the type list carries the id.
        for (int r = 0; r < types->listCount(); ++r)
            if (masterdata::intOf(types->cell(r, 0)) == artikelartId) typeName = types->cell(r, 1);
        bool gone = false;
        // A refusal that leaves gone false keeps the lists untouched, so the user's moves are
        // still there; only gone brings a reload, which drops them and takes a new snapshot.
        if (masterdata::assignMerkmale(artikelartId, typeName, w->assignedRead, ids, &gone)) return true;
        // Overtaken by another desk: the lists as they stand.
        if (gone) LoadMerkmaleListbox1();
        return false;
    } catch (const trvdb::NilObjectException&) {
        masterdata::showNoData("AddMerkmaletoPMtyp");
        return false;
    }
}

// ---- The picker of variable characteristics ---------------------------------------

void LoadMerkmaleDialogV(int artikelId) {
    masterdata::noDataOn("LoadMerkmaleListbox1", [&] {
        controls::ListBox* list =
            masterdata::require(DialogMerkmaleV::get()->ListBox1, "LoadMerkmaleListbox1");
        list->deleteAllRows();
        // The rows are collected first and handed over in one call; each is moved out of the
        // loader's result, which lives until the loop ends.
        std::vector<controls::ListBox::NewRow> rows;
        for (QStringList& row : masterdata::merkmaleNotOnGauge(artikelId))
            rows.push_back({std::move(row)});
        list->addRows(std::move(rows));
        list->setSortedColumn(1);
        list->sort();
    });
}
