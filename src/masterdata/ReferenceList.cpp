/*
 * Fills the reference dialog's list with the ident numbers of master gauges in status 1 that
 * contain the given text, reading them row by row from a cursor.
 */
#include "masterdata/ReferenceList.h"

#include "app/Application.h"
#include "db/Like.h"
#include "masterdata/LoaderSupport.h"
#include "transactions/referencedialog.h"

void LoadReferenceListbox(const QString& text) {
    masterdata::runLoader("LoadReferenceListbox", [&text] {
        controls::ListBox* list =
            masterdata::require(referencedialog::get()->ListBox1, "LoadReferenceListbox");
        list->deleteAllRows();
        // The text is bound as a parameter with a wildcard on both sides: "12" is sent as "%12%"
        // and finds "A-123" too.
        trvdb::Cursor c =
            App.SQLSELEKT(QStringLiteral("select ident_nr from artikel where mastergage = 1"
                                         " and status_id = 1 and ident_nr like ?") +
                              QLatin1String(trvdb::kLikeEscape) + QStringLiteral(" order by ident_nr"),
                          App.netdb, {QStringLiteral("%") + trvdb::likeText(text) + QStringLiteral("%")});
        while (!c.eof()) {
            list->addRow(c.text(1));
            c.moveNext();
            // Other work gets its turn after each row, once the cursor has moved on.
            masterdata::giveWay();
        }
        c.close();
    });
}
