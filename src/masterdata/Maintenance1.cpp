// The list of characteristic definitions of the "Merkmale" tab of "Optionen".
#include "masterdata/Maintenance.h"

#include "masterdata/WindowPref.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Merkmale.h"

using masterdata::require;
using masterdata::runLoader;

// ---- Characteristic definitions --------------------------------------------------

void LoadMerkmaleListbox() {
    // The list is emptied before the rows are read, so a reload replaces the old ones, and a read
    // that throws leaves the list empty.
    runLoader("LoadMerkmaleListbox", [] {
        WindowPref* w = WindowPref::get();
        controls::ListBox* list = require(w->MerkmaleListBox1, "LoadMerkmaleListbox");
        list->deleteAllRows();
        require(w->PushAddMerkmale, "LoadMerkmaleListbox")->setEnabled(true);
        for (const QStringList& row : masterdata::merkmalRows())
            list->addRow(row);
        // Both fields are cleared after the refill, so that no text from a row chosen earlier
        // stays beside the new rows.
        w->EditField1Merkmale->setText(QString());
        w->EditField2Merkmale->setText(QString());
        list->setSortedColumn(1);
        list->sort();
    });
}
