// The list of characteristic definitions of the "Merkmale" tab of "Optionen".
#include "masterdata/Maintenance.h"

#include "app/Application.h"
#include "masterdata/WindowPref.h"
#include "masterdata/ops/LoaderSupport.h"

using masterdata::require;
using masterdata::runLoader;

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
