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
        const masterdata::MerkmalSplit split = masterdata::merkmalSplit(WindowPref::get()->artikelart_id);
        for (const QStringList& row : split.available)
            available->addRow(row);
        for (const QStringList& row : split.assigned)
            assigned->addRow(row);
        available->setSortedColumn(0);
        available->sort();
    });
}

bool AddMerkmaleToPmtyp(int artikelartId) {
    try {
        const controls::ListBox* assigned =
            masterdata::require(WindowMerkmale::get()->ListBox2, "AddMerkmaletoPMtyp");
        std::vector<int> ids;
        for (int r = 0; r < assigned->listCount(); ++r)
            ids.push_back(trvdb::textToInt(assigned->cell(r, 1)));
        return masterdata::assignMerkmale(artikelartId, ids);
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
        std::vector<controls::ListBox::NewRow> rows;
        for (QStringList& row : masterdata::merkmaleNotOnGauge(artikelId))
            rows.push_back({std::move(row)});
        list->addRows(std::move(rows));
        list->setSortedColumn(1);
        list->sort();
    });
}
