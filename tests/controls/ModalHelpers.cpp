/*
 * Drives modal windows from a test: a timer, fired by the event loop that a blocking exec() runs,
 * finds the window and hands it to the test's action.
 */
#include "ModalHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace ctltest {

ModalWatch::ModalWatch(std::function<void(QWidget*)> action) : poll_(std::make_unique<QTimer>()) {
    QTimer* poll = poll_.get();
    poll->setInterval(5);
    // Captures the timer, not this, so the connection stays valid when the watch is moved.
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped first: an action that turns the event loop would otherwise be called again.
        poll->stop();
        action(modal);
    });
    poll->start();
}

// Defaulted here because unique_ptr's deleter needs the complete QTimer, which the header only
// declares.
ModalWatch::ModalWatch(ModalWatch&&) noexcept = default;
ModalWatch::~ModalWatch() = default;

ModalWatch whenModalShown(std::function<void(QWidget*)> action) {
    return ModalWatch(std::move(action));
}

void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool processUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Checked after done(), so a condition already true succeeds even with timeout 0.
        if (clock.hasExpired(timeoutMs)) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace ctltest
