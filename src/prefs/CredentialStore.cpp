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
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString credentialService() {
    return service();
}

void setCredentialService(const QString& name) {
    service() = name;
}

std::optional<QString> readCredential(const QString& entry) {
    QKeychain::ReadPasswordJob job(service());
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(entry);
    runToEnd(job);
    if (job.error() == QKeychain::NoError) return job.textData();
    if (job.error() != QKeychain::EntryNotFound)
        logLine(QStringLiteral("credential store: cannot read %1: %2").arg(entry, job.errorString()));
    return std::nullopt;
}

bool writeCredential(const QString& entry, const QString& text) {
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
