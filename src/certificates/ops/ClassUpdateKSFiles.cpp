/*
 * Appends one row to temp_kslist under an id read just before the insert, or puts the whole run
 * off until a running scan has finished.
 */
#include "certificates/ops/ClassUpdateKSFiles.h"

#include "certificates/ops/ClassLoadKSFiles.h"
#include "certificates/ops/SameDatabase.h"
#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/StatementGroup.h"

void ClassUpdateKSFiles::Event_Run() {
    if (ClassLoadKSFiles* scan = ClassLoadKSFiles::running()) {
        // Runs again once the scan has replaced the list.
        setAutoDelete(false);
        // The rerun starts from the top, so if another scan is running by then it waits again.
        connect(scan, &controls::Job::finished, this, [this] {
            setAutoDelete(true);
            Run();
        });
        return;
    }
    if (!SameDatabase().holds()) return;
    const int kind = core().netdb;
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select max(kslist_id) from temp_kslist"), kind);
    if (c.isNil()) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:ClassUpdateKSFiles"));
        return;
    }
    // Taken from the largest id, not the row count, as the scan can leave gaps: with ids 1, 2 and
    // 4 the next is 5, while count + 1 would give 4 again.
    const int next = c.integer(1) + 1;
    c.close();
    StatementGroup group(kind);
    // Status 1 matches the scan's value for an in-use file of the main folder; archived ones get 2
    // or 3.
    group.add(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (?, ?, 1)"),
              {next, file_});
    group.run();
}
