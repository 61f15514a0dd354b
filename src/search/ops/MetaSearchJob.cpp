#include "search/ops/MetaSearchJob.h"

#include "controls/Dialogs.h"
#include "core/Core.h"
#include "search/ops/MetaSearch.h"

#include <QPointer>

namespace {
// The rows of two passes must not interleave.
QPointer<ClassCreateMetaSearchData> g_running;
} // namespace

void ClassCreateMetaSearchData::Event_Run() {
    CreateMetasearchData();
}

bool metaSearchRebuildRunning() {
    return g_running && g_running->isRunning();
}

bool startMetaSearchRebuild() {
    if (metaSearchRebuildRunning()) {
        controls::msgBox(core().sprachversion == 0
                             ? QString::fromUtf8("Der Suchindex wird bereits neu aufgebaut.")
                             : QStringLiteral("The search index is already being rebuilt."));
        return false;
    }
    g_running = new ClassCreateMetaSearchData;
    g_running->Run();
    return true;
}
