/*
 * Refills the reference dialog's list with the idents that masterdata::referenceGauges finds for a
 * search text.
 */
#include "transactions/ReferenceList.h"

#include "controls/ListBox.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/Rows.h"
#include "transactions/referencedialog.h"

void LoadReferenceListbox(const QString& text) {
    masterdata::runLoader("LoadReferenceListbox", [&text] {
        controls::ListBox* list =
            masterdata::require(referencedialog::get()->ListBox1, "LoadReferenceListbox");
        // Emptied before the search, so a failing one leaves no old matches.
        list->deleteAllRows();
        for (const QString& ident : masterdata::referenceGauges(text))
            list->addRow(ident);
    });
}
