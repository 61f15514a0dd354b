#include "mainwindow/PropertiesTab.h"

#include "app/Application.h"
#include "gauges/ops/Vorgabewerte.h"
#include "mainwindow/Window1.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Merkmale.h"

#include <utility>
#include <vector>

namespace {

// Each list of the Properties tab may be loaded again, or emptied, while a
// load of it gives way (a background list load selecting its first gauge, or
// finding none). The older load then leaves the list to the newer state.
class LoadTurn {
  public:
    explicit LoadTurn(quint64& counter) : counter_(counter), mine_(++counter) {}
    // False once a newer load of the list has started or the list no longer
    // holds just the rows this load added.
    bool stillMine(const controls::ListBox* list, int added) const {
        return counter_ == mine_ && list->listCount() == added;
    }

  private:
    quint64& counter_;
    quint64 mine_;
};

quint64 g_fixedLoads = 0;
quint64 g_variableLoads = 0;

// The gauge's characteristics of one status, by name.
void fillProperties(controls::ListBox* list, int artikelId, int status, LoadTurn& turn) {
    int added = 0;
    bool mine = true;
    masterdata::gaugeMerkmale(artikelId, status, [&](const QStringList& row) {
        mine = turn.stillMine(list, added);
        if (!mine) return false;
        list->addRow(row);
        // The value as read, beside the cell the user edits.
        list->setCellTag(list->lastIndex(), 2, row.value(2));
        ++added;
        return true;
    });
    if (!mine || !turn.stillMine(list, added)) return;
    list->setSortedColumn(1);
    list->sort();
}

// Writes column 2 of every row the user changed as the value of the
// characteristic in column 0, onto the values as they stand. The rows are
// taken first, so a list reloaded meanwhile does not change what is written.
void saveValues(const controls::ListBox* list, int artikelId) {
    std::vector<masterdata::MerkmalValue> values;
    for (int r = 0; r < list->listCount(); ++r)
        values.push_back({trvdb::textToInt(list->cell(r, 0)), list->cell(r, 1),
                          list->cellTag(r, 2).toString(), list->cell(r, 2)});
    masterdata::saveMerkmalValues(artikelId, App.toolid, values);
}

} // namespace

// ---- Fixed characteristics of a gauge ---------------------------------------------

std::optional<bool> LoadArtikelMerkmaleF(int artikelId) {
    std::optional<bool> complete;
    masterdata::noDataOn("LoadArtikelMerkmaleF", [&] {
        Window1* w = Window1::get();
        LoadTurn turn(g_fixedLoads);
        w->ListBoxprop1->deleteAllRows();
        w->pushsaveMerkmale->setEnabled(true);
        complete = checkpmproperties(App.index, App.artikelartpm);
        w->PushButton8->setEnabled(!*complete);
        fillProperties(w->ListBoxprop1, artikelId, 0, turn);
    });
    return complete;
}

void UpdateArtikelMerkmaleF(int artikelId) {
    masterdata::noDataOn("LoadMerkmaleListboxF", [&] {
        masterdata::alignMerkmale(artikelId, App.artikelartpm);
        LoadArtikelMerkmaleF(artikelId);
        LoadArtikelMerkmaleV(artikelId);
    });
}

void EditPMMerkmale(int artikelId) {
    saveValues(Window1::get()->ListBoxprop1, artikelId);
    LoadArtikelMerkmaleF(artikelId);
}

// ---- Variable characteristics of a gauge ------------------------------------------

void LoadArtikelMerkmaleV(int artikelId) {
    masterdata::noDataOn("LoadArtikelMerkmaleV", [&] {
        Window1* w = Window1::get();
        LoadTurn turn(g_variableLoads);
        w->ListBoxprop2->deleteAllRows();
        w->PushSaveMerkmale1->setEnabled(true);
        fillProperties(w->ListBoxprop2, artikelId, 1, turn);
    });
}

void addMerkmalV(int artikelId, const QString& ident, int merkmalId, int typ, const QString& name) {
    masterdata::insertMerkmalV(artikelId, ident, merkmalId, typ, name);
    // The list shows the selected gauge.
    LoadArtikelMerkmaleV(App.index);
}

void DeleteMerkmalV(int artikelId, int merkmalId) {
    masterdata::deleteMerkmalV(artikelId, App.toolid, merkmalId);
    LoadArtikelMerkmaleV(artikelId);
}

void EditPMMerkmaleV(int artikelId) {
    saveValues(Window1::get()->ListBoxprop2, artikelId);
    LoadArtikelMerkmaleV(artikelId);
}
