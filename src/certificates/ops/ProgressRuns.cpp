#include "certificates/ops/ProgressRuns.h"

namespace {
// The newest fill of the gauge list started (a load or a search); older ones
// compare against it.
quint64 g_latestGeneration = 0;
// Fills between the start and the end of their run.
int g_activeRuns = 0;
} // namespace

namespace listload {

quint64 claimGaugeList() {
    return ++g_latestGeneration;
}

bool ownsGaugeList(quint64 ticket) {
    return ticket == g_latestGeneration;
}

void enterProgressRun() {
    ++g_activeRuns;
}

bool leaveProgressRun(quint64 ticket) {
    --g_activeRuns;
    return ownsGaugeList(ticket) || g_activeRuns == 0;
}

} // namespace listload
