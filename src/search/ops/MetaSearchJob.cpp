/*
 * Runs the rebuild of the search index as a job and lets one be started at a time in this program.
 * A start first asks whether the remembered job still runs, then creates and remembers a new one,
 * whose run hands the work to CreateMetasearchData. When a database opens, the rebuild's record in
 * it decides whether the user is offered to finish a rebuild, which goes through the same start.
 */
#include "search/ops/MetaSearchJob.h"

#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "core/Core.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearch.h"

#include <QPointer>

namespace {
// The rows of two passes must not interleave.
QPointer<ClassCreateMetaSearchData> g_running;
} // namespace

void ClassCreateMetaSearchData::Event_Run() {
    const searchops::RunScope running(run_);
    run_.finish(CreateMetasearchData(finishing_));
}

bool metaSearchRebuildRunning() {
    // The QPointer turns null when the job object is destroyed, so a finished and deleted job
    // counts as not running.
    return g_running && g_running->isRunning();
}

bool startMetaSearchRebuild(bool finishing) {
    if (metaSearchRebuildRunning()) {
        controls::msgBox(core().sprachversion == 0
                             ? QString::fromUtf8("Der Suchindex wird bereits neu aufgebaut.")
                             : QStringLiteral("The search index is already being rebuilt."));
        return false;
    }
    g_running = new ClassCreateMetaSearchData(finishing);
    g_running->Run();
    // True tells of the start, not of the outcome: the pass shows its own failures later.
    return true;
}

void offerToFinishMetaSearchRebuild() {
    // Must come before the read: a running rebuild keeps its record until its end, so this
    // program's own pass would look like one left unfinished.
    if (metaSearchRebuildRunning()) return;
    bool unfinished = false;
    try {
        unfinished = metasearch::rebuildUnfinished();
    } catch (const trvdb::NilObjectException&) {
        // SQLSELEKT has logged it; the database opens as before.
        return;
    }
    if (!unfinished) return;
    const bool de = core().sprachversion == 0;
    const bool server = backend::server();
    QString explanation =
        de ? QString::fromUtf8(
                 "Prüfmittel, die er nicht mehr erreicht hat, behalten ihre bisherigen Suchindexzeilen: "
                 "Die Suche findet sie nach dem Stand vor dem Neuaufbau. Dies kann, "
                 "je nach Konfiguration und Prüfmittelzahl, längere Zeit in Anspruch nehmen.")
           : QStringLiteral("The gages it did not reach keep their earlier index rows: the search finds them "
                            "as they stood before the rebuild. This could take a few "
                            "minutes depending on your configuration and number of gages.");
    // The record looks the same whether a rebuild stopped or still runs at another desk, so on a
    // server the user has to judge.
    if (server)
        explanation += de ? QString::fromUtf8(" Läuft er an einem anderen Arbeitsplatz noch, wählen Sie "
                                              "„Später“.")
                          : QStringLiteral(" If it is still running at another desk, choose \"Later\".");
    const int answer = controls::askCautionTitled(
        de ? QStringLiteral("Suchindex") : QStringLiteral("Search index"),
        de ? QString::fromUtf8(
                 "Der Neuaufbau des Suchindex wurde nicht beendet. Möchten Sie ihn jetzt zu Ende "
                 "führen?")
           : QStringLiteral(
                 "The rebuild of the search index was not finished. Do you want to finish it now?"),
        explanation,
        {de ? QString::fromUtf8("Zu Ende führen") : QStringLiteral("Finish"),
         de ? QString::fromUtf8("Später") : QStringLiteral("Later")},
        0, 1);
    // With true the pass goes on after the recorded gauge: for gauges 5, 9, 12 and a record of 9
    // it starts at 12. False would replace the record and begin at 5. Another answer leaves the
    // record for the next offer.
    if (answer == 0) startMetaSearchRebuild(true);
}
