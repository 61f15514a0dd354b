#include "controls/Job.h"

#include "db/Connection.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace controls {

namespace {

// The window a wait is for: the dialog or box in front, else the active window.
QWidget* windowWaitedFor() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::Popup)) return w;
    return nullptr;
}

bool onTheLoopsThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

LoopWaits::LoopWaits(std::function<QString(const char*, const char*)> say) : say_(std::move(say)) {}

LoopWaits::~LoopWaits() {
    delete box_.data();
}

bool LoopWaits::waitBeside(const std::function<void()>& work) {
    if (!onTheLoopsThread()) return false;
    std::exception_ptr failure;
    QSemaphore finished;
    trvdb::CallChain* caller = trvdb::currentChain();
    startBeside([&] {
        try {
            const trvdb::WorkFor forCaller(caller);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished.release();
    });
    // Most statements end at once: the loop is not turned for them.
    if (!finished.tryAcquire(1, trvdb::groupOpenAround() ? bounds.hereInGroupMs : bounds.hereMs)) {
        const bool alone = actions_ == 0;
        if (alone) beginAction(QString());
        if (!waiting_.isValid()) waiting_.start();
        // A job's step waits by the job's patience: a cancelled wait would
        // only end one attempt and start the next.
        const bool mayCancel = !trvdb::callerState().inJobStep;
        // A job whose windows say what its step waits for needs no box over
        // them. A server gives no word of a lock wait, and a job's statements
        // often take long on their own: the step says it once an attempt has
        // met another desk, as it does beside the loop.
        const bool jobSays = static_cast<bool>(trvdb::callerState().jobSays);
        turnDroppingInput(
            [&] {
                if (!jobSays) showBoxWhenDue(mayCancel);
                return finished.tryAcquire(1, 3);
            },
            [this] { return box_.data(); });
        if (alone) endAction();
    }
    if (failure) std::rethrow_exception(failure);
    return true;
}

void LoopWaits::beginAction(const QString& waitsFor) {
    if (actions_++ > 0) return;
    cancelled_ = false;
    waitsFor_ = waitsFor;
    waiting_.invalidate();
}

void LoopWaits::endAction() {
    if (--actions_ > 0) return;
    actions_ = 0;
    delete box_.data();
    waiting_.invalidate();
    cancelled_ = false;
}

QDialog* LoopWaits::box() const {
    return box_.data();
}

bool LoopWaits::nameRecord(const QString& de, const QString& en) {
    if (!recordDe_.isEmpty() || de.isEmpty()) return false;
    recordDe_ = de;
    recordEn_ = en;
    return true;
}

void LoopWaits::forgetRecord() {
    recordDe_.clear();
    recordEn_.clear();
}

QString LoopWaits::waitingText() const {
    if (recordDe_.isEmpty())
        return say_("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …",
                    "Waiting for other desks working on the same data …");
    const QByteArray de =
        QString::fromUtf8("Warte auf andere Arbeitsplätze, die %1 bearbeiten …").arg(recordDe_).toUtf8();
    const QByteArray en = QStringLiteral("Waiting for other desks working on %1 …").arg(recordEn_).toUtf8();
    return say_(de.constData(), en.constData());
}

void LoopWaits::showBoxWhenDue(bool mayCancel) {
    if (box_ || !waiting_.isValid() || waiting_.elapsed() < bounds.boxAfterMs ||
        !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // In front of the window it waits for, which takes no click meanwhile.
    QWidget* parent = windowWaitedFor();
    auto* box = new QDialog(parent, Qt::Dialog);
    box->setObjectName(QStringLiteral("WaitForOthers"));
    box->setWindowTitle(say_("Bitte warten", "Please wait"));
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(box);
    auto* text = new QLabel(waitsFor_.isEmpty() ? waitingText() : waitsFor_, box);
    text->setObjectName(QStringLiteral("WaitForOthersText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    if (!mayCancel) {
        keepOnEscape(*box);
    } else {
        auto* cancel = new QPushButton(say_("Abbrechen", "Cancel"), box);
        cancel->setObjectName(QStringLiteral("WaitForOthersCancel"));
        layout->addWidget(cancel, 0, Qt::AlignRight);
        // The statement under way ends at its attempt's bound; nothing more is tried.
        const auto cancelIt = [this, cancel] {
            cancelled_ = true;
            cancel->setEnabled(false);
        };
        QObject::connect(cancel, &QPushButton::clicked, box, cancelIt);
        QObject::connect(box, &QDialog::rejected, box, cancelIt);
    }
    box_ = box;
    box->show();
    box->raise();
}

} // namespace controls
