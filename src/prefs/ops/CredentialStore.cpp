#include "prefs/ops/CredentialStore.h"

#include "controls/Job.h"
#include "core/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace prefs {

namespace {

QString& service() {
    static QString name = QStringLiteral("Tarvelo");
    return name;
}

bool& unreachable() {
    static bool on = false;
    return on;
}

// What a job answered, kept apart from the job: a store may answer after the
// one who asked has stopped waiting.
struct Answer {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// Runs a keychain job to its end. User input waits meanwhile, so no handler
// runs half-way through a save. The job lives on the heap and deletes itself
// once it has answered: the wait can end without an answer (the program is
// quitting, or the store is slow), and the store must then not reach a job
// that is gone. Without an answer the store counts as unreachable.
Answer runToEnd(QKeychain::Job* job) {
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [answer, waiting](QKeychain::Job* j) {
        answer->done = true;
        answer->error = j->error();
        answer->errorString = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) answer->text = read->textData();
        if (waiting) waiting->quit();
    });
    // A program told to end does not wait for a store that may never answer.
    if (controls::endRequested()) {
        delete job;
        answer->errorString = QStringLiteral("the program is ending");
        return *answer;
    }
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, &loop, [&loop] {
        if (controls::endRequested()) loop.quit();
    });
    ending.start(50);
    job->start();
    if (!answer->done) controls::turnEventLoop(loop, controls::Input::Held);
    if (!answer->done) answer->errorString = QStringLiteral("no answer from the store");
    return *answer;
}

// Whether the desktop's secret store keeps its default collection locked.
// Only a store that runs is asked: a call to its name would have the bus
// start one.
bool defaultCollectionLocked() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("org.freedesktop.secrets");
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(name).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace

QString credentialService() {
    return service();
}

void setCredentialService(const QString& name) {
    service() = name;
}

void setCredentialStoreUnreachable(bool on) {
    unreachable() = on;
}

CredentialRead readCredentialEntry(const QString& entry) {
    if (unreachable()) {
        logLine(QStringLiteral("credential store: cannot read %1: no store reachable").arg(entry));
        return {CredentialStatus::Unreachable, {}};
    }
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setInsecureFallback(false);
    job->setKey(entry);
    Answer a = runToEnd(job);
    if (a.done && a.error == QKeychain::NoError) return {CredentialStatus::Found, std::move(a.text)};
    if (a.done && a.error == QKeychain::EntryNotFound) {
        if (!defaultCollectionLocked()) return {CredentialStatus::NoEntry, {}};
        logLine(QStringLiteral("credential store: cannot read %1: the collection is locked").arg(entry));
        return {CredentialStatus::Locked, {}};
    }
    logLine(QStringLiteral("credential store: cannot read %1: %2").arg(entry, a.errorString));
    return {CredentialStatus::Unreachable, {}};
}

std::optional<QString> readCredential(const QString& entry) {
    CredentialRead r = readCredentialEntry(entry);
    if (r.status != CredentialStatus::Found) return std::nullopt;
    return std::move(r.text);
}

bool writeCredential(const QString& entry, const QString& text) {
    if (unreachable()) {
        logLine(QStringLiteral("credential store: cannot store %1: no store reachable").arg(entry));
        return false;
    }
    auto* job = new QKeychain::WritePasswordJob(service());
    job->setInsecureFallback(false);
    job->setKey(entry);
    job->setTextData(text);
    const Answer a = runToEnd(job);
    if (a.done && a.error == QKeychain::NoError) return true;
    logLine(QStringLiteral("credential store: cannot store %1: %2").arg(entry, a.errorString));
    return false;
}

} // namespace prefs
