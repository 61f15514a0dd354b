/*
 * Keeps text entries in the system's keychain through QtKeychain, all under one service name. Each
 * job runs in a local event loop, so callers get their answer as a plain return value. The service
 * name and the unreachable switch are function-local statics shared by all calls; while the switch
 * is on, reads and writes fail before any job is made.
 */
#include "prefs/CredentialStore.h"

#include "app/Log.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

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

// Runs a keychain job to its end. User input waits meanwhile, so no handler
// runs half-way through a save.
void runToEnd(QKeychain::Job& job) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    // A job may finish inside start(); quit() would then come before exec() and have no effect,
    // and the loop would wait forever. The flag prevents that.
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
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
    QKeychain::ReadPasswordJob job(service());
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    // Without a keychain the job has to fail rather than fall back to storing the text
    // unencrypted.
    job.setInsecureFallback(false);
    job.setKey(entry);
    runToEnd(job);
    if (job.error() == QKeychain::NoError) return {CredentialStatus::Found, job.textData()};
    // A missing entry is an ordinary answer, so it is not logged and stays distinct from a store
    // that cannot be reached.
    if (job.error() == QKeychain::EntryNotFound) return {CredentialStatus::NoEntry, {}};
    logLine(QStringLiteral("credential store: cannot read %1: %2").arg(entry, job.errorString()));
    return {CredentialStatus::Unreachable, {}};
}

std::optional<QString> readCredential(const QString& entry) {
    CredentialRead r = readCredentialEntry(entry);
    // Merges "no entry" and "unreachable" into one empty result; a caller that must tell them
    // apart uses readCredentialEntry.
    if (r.status != CredentialStatus::Found) return std::nullopt;
    return std::move(r.text);
}

bool writeCredential(const QString& entry, const QString& text) {
    if (unreachable()) {
        logLine(QStringLiteral("credential store: cannot store %1: no store reachable").arg(entry));
        return false;
    }
    QKeychain::WritePasswordJob job(service());
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(entry);
    job.setTextData(text);
    runToEnd(job);
    if (job.error() == QKeychain::NoError) return true;
    logLine(QStringLiteral("credential store: cannot store %1: %2").arg(entry, job.errorString()));
    return false;
}

} // namespace prefs
