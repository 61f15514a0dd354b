#include "masterdata/Merkmale.h"

#include "app/Application.h"
#include "db/Cursor.h"
#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/WindowMerkmale.h"
#include "masterdata/WindowPref.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Merkmale.h"

#include <vector>

namespace {

int countOf(const char* sql, const trvdb::Params& params) {
    trvdb::Cursor c = App.SQLSELEKT(QString::fromLatin1(sql), App.netdb, params);
    const int n = c.integer(1);
    c.close();
    return n;
}

} // namespace

// ---- Gauge types ----------------------------------------------------------------

void LoadMerkmaleListbox1() {
    masterdata::noDataOn("LoadMerkmaleListbox1", [] {
        WindowMerkmale* w = WindowMerkmale::get();
        controls::ListBox* available = masterdata::require(w->ListBox1, "LoadMerkmaleListbox1");
        controls::ListBox* assigned = masterdata::require(w->ListBox2, "LoadMerkmaleListbox1");
        available->deleteAllRows();
        const int type = WindowPref::get()->artikelart_id;
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select benennung1, merkmal_id, art, notes from merkmale order by benennung1"),
            App.netdb);
        for (; !c.eof(); c.moveNext()) {
            trvdb::Cursor l =
                App.SQLSELEKT(QStringLiteral("select artikelart_id, merkmal_id from artikelartmm"
                                             " where artikelart_id = ? and merkmal_id = ?"),
                              App.netdb, {type, c.integer(2)});
            const bool isAssigned = !l.text(1).isEmpty();
            l.close();
            (isAssigned ? assigned : available)
                ->addRow(QStringList{c.text(1), c.text(2), c.text(3), c.text(4)});
            masterdata::giveWay();
        }
        c.close();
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
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select merkmal_id, benennung1, art from merkmale order by benennung1"),
            App.netdb);
        for (; !c.eof(); c.moveNext()) {
            if (countOf("select count(*) from artikelmerkmale where merkmal_id = ? and artikel_id = ?",
                        {c.integer(1), artikelId}) == 0)
                list->addRow(QStringList{c.text(1), c.text(2), c.text(3)});
            masterdata::giveWay();
        }
        c.close();
        list->setSortedColumn(1);
        list->sort();
    });
}
