/*
 * Defines the program's one App object, installs it as the core, and holds the stop flag that jobs
 * poll through stopIfAsked().
 */
#include "vendrix/app/Application.h"

#include <atomic>

namespace vendrix {

Application App;

namespace {
// The companion's object is the core its operations use.
const bool appInstalled = (Core::install(App), true);
std::atomic<bool> g_stopAsked{false};
} // namespace

void Application::reset() {
    // Assigning a fresh object would drop the hooks, so they are moved out first; the stop flag
    // lies outside the object and is lowered separately.
    CoreHooks kept = std::move(hooks);
    *this = Application{};
    hooks = std::move(kept);
    askJobsToStop(false);
}

void askJobsToStop(bool on) {
    g_stopAsked.store(on);
}

bool jobsAskedToStop() {
    return g_stopAsked.load();
}

JobStopped::JobStopped() : std::runtime_error("stopped for the program's end") {}

void stopIfAsked() {
    if (jobsAskedToStop()) throw JobStopped();
}

QString stoppedLine(const QString& job) {
    return QStringLiteral("%1: stopped for the program's end at a safe point; what it wrote stands whole")
        .arg(job);
}

} // namespace vendrix
