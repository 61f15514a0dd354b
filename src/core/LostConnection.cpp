#include "core/LostConnection.h"

#include "controls/BoxGate.h"
#include "controls/Job.h"
#include "controls/MeldungBoxes.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace lostconn {

namespace {

std::atomic<bool> g_told{false};
bool g_showing = false;
Stands* g_stands = nullptr;

// Until the program is idle again: no job queued or running, and the loop
// back at its top (not inside a box's own loop).
void watchForIdle() {
    QTimer::singleShot(10, [] {
        if (controls::Job::runningCount() > 0 || g_stands || QThread::currentThread()->loopLevel() > 1) {
            watchForIdle();
            return;
        }
        g_told = false;
    });
}

// Installed with the program: a loss may first be met beside the window's loop.
[[maybe_unused]] const bool g_gate = [] {
    controls::setBoxGate([](const QString& title, const QString& text) {
        if (!g_told || g_showing) return false;
        logLine(QStringLiteral("box not shown after a lost connection: %1%2")
                    .arg(title.isEmpty() ? QString() : title + QStringLiteral(": "), text));
        return true;
    });
    return true;
}();

} // namespace

bool isLost(int kind, const trvdb::DbError& error) {
    if (kind == 2) return trvdb::sessionGoneCode(error.code);
    // The driver's own number where it is the server client's, else the state.
    if (kind == 1) return trvdb::sessionGoneCode(error.code) || trvdb::sessionGoneState(error.message);
    return false;
}

QString lostText() {
    return deEn("Die Verbindung zur Datenbank ist unterbrochen.", "The connection to the database was lost.");
}

bool told() {
    return g_told;
}

bool noteFailure(int kind, const trvdb::DbError& error) {
    if (!isLost(kind, error)) return false;
    logLine(QStringLiteral("connection lost: %1 (%2)").arg(error.message).arg(error.code));
    if (g_told.exchange(true)) return true;
    QString text = lostText() + QLatin1Char(' ');
    text += g_stands ? g_stands->what_() // what the caller's work left
                     : deEn("Was zuletzt begonnen wurde, ist nicht gespeichert; alles vorher Gespeicherte "
                            "bleibt erhalten.",
                            "What was begun last is not saved; everything saved before stays.");
    text += QLatin1Char(' ') +
            deEn("Bitte prüfen Sie die Verbindung zum Datenbankserver und starten Sie das Programm neu.",
                 "Please check the connection to the database server and start the program again.");
    const QString title = deEn("Datenbankfehler", "Database error");
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return true;
    const auto show = [title, text] {
        watchForIdle();
        showOnceTheGroupEnds([title, text] {
            g_showing = true;
            controls::MeldungStop::get(title, text)->showModal();
            g_showing = false;
        });
    };
    // A query beside the window's loop is told on the window's thread.
    if (QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    else
        show();
    return true;
}

Stands::Stands(std::function<QString()> what) : what_(std::move(what)), outer_(g_stands) {
    g_stands = this;
}

Stands::~Stands() {
    g_stands = outer_;
}

} // namespace lostconn
