#include "masterdata/Merkmale.h"

#include "app/Application.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "gauges/ops/Vorgabewerte.h"
#include "mainwindow/Window1.h"
#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/LoaderSupport.h"
#include "masterdata/WindowMerkmale.h"
#include "masterdata/WindowPref.h"

#include <utility>
#include <vector>

namespace {

// A missing object (no cursor, no window) ends the operation with its
// message; every other failure goes on to the caller.
template <class Body> void noDataOn(const char* messageName, Body body) {
    try {
        body();
    } catch (const trvdb::NilObjectException&) {
        masterdata::showNoData(messageName);
    }
}

int countOf(const char* sql, const trvdb::Params& params) {
    trvdb::Cursor c = App.SQLSELEKT(QString::fromLatin1(sql), App.netdb, params);
    const int n = c.integer(1);
    c.close();
    return n;
}

// Each list of the Properties tab may be loaded again, or emptied, while a
// load of it gives way (a background list load selecting its first gauge, or
// finding none). The older load then leaves the list to the newer state.
class LoadTurn {
  public:
    explicit LoadTurn(quint64& counter) : counter_(counter), mine_(++counter) {}
    // Lets the other jobs run; false once a newer load of the list has started
    // or the list no longer holds just the rows this load added.
    bool giveWay(const controls::ListBox* list, int added) {
        masterdata::giveWay();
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
    trvdb::Cursor c = App.SQLSELEKT(
        QStringLiteral(
            "select merkmale.merkmal_id, merkmale.benennung1, artikelmerkmale.wert"
            " from artikelmerkmale, merkmale where artikelmerkmale.merkmal_id = merkmale.merkmal_id"
            " and artikelmerkmale.artikel_id = ? and artikelmerkmale.status = ?"),
        App.netdb, {artikelId, status});
    int added = 0;
    for (; !c.eof(); c.moveNext()) {
        list->addRow(QStringList{c.text(1), c.text(2), c.text(3)});
        if (!turn.giveWay(list, ++added)) return;
    }
    c.close();
    list->setSortedColumn(1);
    list->sort();
}

// Writes column 2 of every row as the value of the characteristic in column 0.
// The rows are taken first, so a list reloaded while the loop gives way does
// not change what is written.
void saveValues(const controls::ListBox* list, int artikelId) {
    std::vector<std::pair<int, QString>> values;
    for (int r = 0; r < list->listCount(); ++r)
        values.emplace_back(trvdb::textToInt(list->cell(r, 0)), list->cell(r, 2));
    for (const auto& [merkmalId, wert] : values) {
        App.SQLEXE(
            App.netdb,
            QStringLiteral("update artikelmerkmale set wert = ? where merkmal_id = ? and artikel_id = ?"), 1,
            {wert, merkmalId, artikelId});
        masterdata::giveWay();
    }
}

std::vector<int> idsOf(const char* sql, const trvdb::Params& params) {
    std::vector<int> ids;
    trvdb::Cursor c = App.SQLSELEKT(QString::fromLatin1(sql), App.netdb, params);
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    return ids;
}

} // namespace

// ---- Gauge types ----------------------------------------------------------------

void LoadMerkmaleListbox1() {
    noDataOn("LoadMerkmaleListbox1", [] {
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
        StatementGroup group(App.netdb);
        group.add(QStringLiteral("delete from artikelartmm where artikelart_id = ?"), {artikelartId});
        for (int r = 0; r < assigned->listCount(); ++r)
            group.add(QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (?, ?)"),
                      {artikelartId, trvdb::textToInt(assigned->cell(r, 1))});
        return group.run();
    } catch (const trvdb::NilObjectException&) {
        masterdata::showNoData("AddMerkmaletoPMtyp");
        return false;
    }
}

// ---- Fixed characteristics of a gauge ---------------------------------------------

void LoadArtikelMerkmaleF(int artikelId) {
    noDataOn("LoadArtikelMerkmaleF", [&] {
        Window1* w = Window1::get();
        LoadTurn turn(g_fixedLoads);
        w->ListBoxprop1->deleteAllRows();
        w->pushsaveMerkmale->setEnabled(true);
        w->PushButton8->setEnabled(!checkpmproperties(App.index, App.artikelartpm));
        fillProperties(w->ListBoxprop1, artikelId, 0, turn);
    });
}

void UpdateArtikelMerkmaleF(int artikelId) {
    noDataOn("LoadMerkmaleListboxF", [&] {
        const int type = App.artikelartpm;
        // What the type has and the gauge carries in neither list.
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select artikelartmm.merkmal_id, merkmale.art from artikelartmm, merkmale"
                           " where artikelartmm.merkmal_id = merkmale.merkmal_id"
                           " and artikelartmm.artikelart_id = ?"),
            App.netdb, {type});
        for (; !c.eof(); c.moveNext()) {
            const int merkmalId = c.integer(1);
            if (countOf("select count(*) from artikelmerkmale where artikel_id = ? and merkmal_id = ?",
                        {artikelId, merkmalId}) == 0)
                App.SQLEXE(App.netdb,
                           QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status)"
                                          " values (?, ?, ?, 0)"),
                           1, {artikelId, merkmalId, c.integer(2)});
            masterdata::giveWay();
        }
        c.close();

        // Fixed rows the type lost become variable, variable rows it gained
        // become fixed; values stay with their rows.
        const auto typeHas = [&](int merkmalId) {
            return countOf("select count(*) from artikelartmm where artikelart_id = ? and merkmal_id = ?",
                           {type, merkmalId}) > 0;
        };
        for (const int from : {0, 1}) {
            for (int merkmalId :
                 idsOf("select merkmal_id from artikelmerkmale where artikel_id = ? and status = ?",
                       {artikelId, from})) {
                if (typeHas(merkmalId) == (from == 1))
                    App.SQLEXE(App.netdb,
                               QStringLiteral("update artikelmerkmale set status = ?"
                                              " where artikel_id = ? and merkmal_id = ? and status = ?"),
                               1, {1 - from, artikelId, merkmalId, from});
                masterdata::giveWay();
            }
        }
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
    noDataOn("LoadArtikelMerkmaleV", [&] {
        Window1* w = Window1::get();
        LoadTurn turn(g_variableLoads);
        w->ListBoxprop2->deleteAllRows();
        w->PushSaveMerkmale1->setEnabled(true);
        fillProperties(w->ListBoxprop2, artikelId, 1, turn);
    });
}

void LoadMerkmaleDialogV(int artikelId) {
    noDataOn("LoadMerkmaleListbox1", [&] {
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

void addMerkmalV(int artikelId, int merkmalId, int typ) {
    App.SQLEXE(App.netdb,
               QStringLiteral(
                   "insert into artikelmerkmale (artikel_id, merkmal_id, typ, status) values (?, ?, ?, 1)"),
               1, {artikelId, merkmalId, typ});
    // The list shows the selected gauge.
    LoadArtikelMerkmaleV(App.index);
}

void DeleteMerkmalV(int artikelId, int merkmalId) {
    App.SQLEXE(
        App.netdb,
        QStringLiteral("delete from artikelmerkmale where merkmal_id = ? and artikel_id = ? and status = 1"),
        1, {merkmalId, artikelId});
    LoadArtikelMerkmaleV(artikelId);
}

void EditPMMerkmaleV(int artikelId) {
    saveValues(Window1::get()->ListBoxprop2, artikelId);
    LoadArtikelMerkmaleV(artikelId);
}
