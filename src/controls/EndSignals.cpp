#include "controls/EndSignals.h"

#include "controls/Job.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace controls {

namespace {

int g_pipe[2] = {-1, -1};
QSocketNotifier* g_notifier = nullptr;
std::function<void()>& stopWork() {
    static std::function<void()> work;
    return work;
}
std::function<void()>& endWork() {
    static std::function<void()> work;
    return work;
}
// How long the end waits for modal windows and jobs to go: 20 ms a round.
constexpr int WaitRounds = 1000;

// Only what a signal handler may do: one write, errno kept.
volatile std::sig_atomic_t g_caught = 0;

void onSignal(int) {
    g_caught = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// The modal windows from the top down, each as Escape cancels it.
void cancelModals() {
    for (int i = 0; i < 32; ++i) {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
        if (QApplication::activeModalWidget() == m) m->hide();
    }
}

// The end runs once no modal window and no job is left: a caller that
// answers its cancelled dialog with another box gets that one cancelled too,
// and a job that the end would pull its window from under finishes first.
// A start still on its way is waited for however long it takes: ended under
// it, it would go on with windows that are gone.
void finish(int round) {
    const bool modal = QApplication::activeModalWidget() != nullptr;
    const bool held = EndHold::count() > 0;
    if (held || ((modal || Job::runningCount() > 0) && round < WaitRounds)) {
        if (modal) cancelModals();
        QTimer::singleShot(20, qApp, [round] { finish(round + 1); });
        return;
    }
    if (endWork()) endWork()();
}

void requested() {
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (endRequested()) return;
    setEndRequested(true);
    // The program's own leaving first (a dialog's "Beenden"), then what is left.
    if (stopWork()) stopWork()();
    cancelModals();
    // Queued, so the cancelled windows' loops have returned to their callers.
    QTimer::singleShot(0, qApp, [] { finish(0); });
}

} // namespace

bool endSignalCaught() {
    return g_caught != 0;
}

void catchEndSignals() {
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

void endOnSignals(std::function<void()> stop, std::function<void()> end) {
    stopWork() = std::move(stop);
    endWork() = std::move(end);
    setEndRequested(false);
    catchEndSignals();
    if (g_pipe[0] < 0 || g_notifier) return;
    // A signal caught before the loop existed waits in the pipe until the loop first turns.
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(g_notifier, &QSocketNotifier::activated, qApp, [] { requested(); });
}

} // namespace controls
