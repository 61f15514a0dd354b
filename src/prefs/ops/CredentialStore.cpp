#include "prefs/ops/CredentialStore.h"

#include "controls/Job.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/Cursor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <qt6keychain/keychain.h>

#include <memory>

namespace prefs {

namespace {

const QString NA = QStringLiteral("NA");

QString& service() {
    static QString name = QStringLiteral("Tarvelo");
    return name;
}

bool& unreachable() {
    static bool on = false;
    return on;
}

std::function<void(bool)>& waitNote() {
    static std::function<void(bool)> note;
    return note;
}

// A store that has not answered a sign-of-life question within this time
// counts as unreachable; the start goes on to ask for the password.
constexpr int SilenceLimitMs = 3000;
// Waits shorter than this go without a note.
constexpr int NoteAfterMs = 300;

// Set while a sign-of-life question is still without an answer: until it has
// one, the store is not waited for again.
bool& probeOutstanding() {
    static bool outstanding = false;
    return outstanding;
}

// Shows the wait note once a wait has lasted a moment, and takes it away at the end.
class WaitNote {
  public:
    WaitNote() {
        if (!waitNote()) return;
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            shown_ = true;
            if (waitNote()) waitNote()(true);
        });
        timer_.start(NoteAfterMs);
    }
    ~WaitNote() {
        if (shown_ && waitNote()) waitNote()(false);
    }
    WaitNote(const WaitNote&) = delete;
    WaitNote& operator=(const WaitNote&) = delete;

  private:
    QTimer timer_;
    bool shown_ = false;
};

// Whether the store gives a sign of life in time. A store that is not
// running and cannot be started answers at once (the job then says why), as
// does a missing bus. A store that answers the question later is asked again
// from then on.
bool storeAnswers() {
    if (probeOutstanding()) {
        logLine(QStringLiteral("credential store: an earlier question is still without an answer"));
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return true;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.Secret.Service") << QStringLiteral("Collections");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    if (watcher->isFinished()) {
        delete watcher;
        return true;
    }
    auto answered = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    // The watcher outlives a wait that ended without its answer.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answered, waiting, watcher] {
        *answered = true;
        probeOutstanding() = false;
        watcher->deleteLater();
        if (waiting) waiting->quit();
    });
    bool silent = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&loop, &silent] {
        silent = true;
        loop.quit();
    });
    limit.start(SilenceLimitMs);
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, &loop, [&loop] {
        if (controls::endRequested()) loop.quit();
    });
    ending.start(50);
    controls::turnEventLoop(loop);
    if (*answered) return true;
    // A wait the program's end cut short says nothing about the store.
    if (!silent) return false;
    probeOutstanding() = true;
    logLine(QStringLiteral("credential store: no sign of life within %1 s").arg(SilenceLimitMs / 1000));
    return false;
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
// quitting), and the store must then not reach a job that is gone. A store
// that gives no sign of life is not given the job at all. Without an answer
// the store counts as unreachable.
Answer runToEnd(QKeychain::Job* job) {
    auto answer = std::make_shared<Answer>();
    // A program told to end does not wait for a store that may never answer.
    if (controls::endRequested()) {
        delete job;
        answer->errorString = QStringLiteral("the program is ending");
        return *answer;
    }
    const WaitNote note;
    if (!storeAnswers()) {
        delete job;
        answer->errorString = QStringLiteral("no answer from the store");
        return *answer;
    }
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
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, &loop, [&loop] {
        if (controls::endRequested()) loop.quit();
    });
    ending.start(50);
    job->start();
    if (!answer->done) controls::turnEventLoop(loop);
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

QString naToEmpty(const QString& v) {
    return v == NA ? QString() : v;
}

bool isPassword(const QString& text) {
    return !text.isEmpty() && text != NA;
}

// Beside the preferences file: one store key a line.
QString notKeptFile() {
    const QString folder = paths::preferencesFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Tarvelo.password-not-kept");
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

void setCredentialWaitNote(std::function<void(bool)> note) {
    waitNote() = std::move(note);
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

bool deleteCredential(const QString& entry) {
    if (unreachable()) {
        logLine(QStringLiteral("credential store: cannot remove %1: no store reachable").arg(entry));
        return false;
    }
    auto* job = new QKeychain::DeletePasswordJob(service());
    job->setInsecureFallback(false);
    job->setKey(entry);
    const Answer a = runToEnd(job);
    if (a.done && (a.error == QKeychain::NoError || a.error == QKeychain::EntryNotFound)) return true;
    logLine(QStringLiteral("credential store: cannot remove %1: %2").arg(entry, a.errorString));
    return false;
}

QString CredentialKey::storeKey() const {
    QStringList parts;
    for (const auto& [name, value] : opens)
        parts << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return parts.isEmpty() ? entry : entry + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

CredentialKey databasePasswordKey(int kind, const QString& host, const QString& port, const QString& database,
                                  const QString& user) {
    // The reader makes an empty user "admin", and the login uses that name.
    const QString account = naToEmpty(user).isEmpty() ? QStringLiteral("admin") : user;
    const QString name = naToEmpty(database);
    if (kind == 1)
        return {QString::fromLatin1(DbPasswordEntry),
                {{QStringLiteral("backend"), QStringLiteral("odbc")},
                 {QStringLiteral("database"), name},
                 {QStringLiteral("user"), account}}};
    if (kind != 2) return {};
    // As the connection goes there: no host is this computer, no port the default one.
    QString server = naToEmpty(host).trimmed().toLower();
    if (server.isEmpty()) server = QStringLiteral("localhost");
    const int number = trvdb::textToInt(naToEmpty(port));
    return {QString::fromLatin1(DbPasswordEntry),
            {{QStringLiteral("backend"), QStringLiteral("mysql")},
             {QStringLiteral("server"), server},
             {QStringLiteral("port"), QString::number(number > 0 ? number : 3306)},
             {QStringLiteral("database"), name},
             {QStringLiteral("user"), account}}};
}

CredentialKey smtpPasswordKey(const QString& host, const QString& user) {
    const QString server = naToEmpty(host).trimmed().toLower();
    if (server.isEmpty()) return {};
    return {QString::fromLatin1(SmtpPasswordEntry),
            {{QStringLiteral("server"), server}, {QStringLiteral("user"), naToEmpty(user)}}};
}

CredentialRead readPassword(const CredentialKey& key) {
    if (key.isNull()) return {CredentialStatus::NoEntry, {}};
    const CredentialRead own = readCredentialEntry(key.storeKey());
    if (own.status != CredentialStatus::NoEntry) return own;
    // An older version kept one entry under the bare name for every
    // installation; a placeholder there opens nothing.
    const CredentialRead old = readCredentialEntry(key.entry);
    if (old.status != CredentialStatus::Found) return old.status == CredentialStatus::NoEntry ? own : old;
    if (!isPassword(old.text)) return own;
    return {CredentialStatus::Found, old.text, true};
}

bool takeOverOlderPassword(const CredentialKey& key, const QString& password, const QString& olderEntry) {
    if (key.isNull() || !isPassword(password)) return false;
    const QString entry = olderEntry.isEmpty() ? key.entry : olderEntry;
    const CredentialRead old = readCredentialEntry(entry);
    if (old.status != CredentialStatus::Found || old.text != password) return false;
    if (!writeCredential(key.storeKey(), password)) {
        logLine(QStringLiteral("the accepted password of the entry %1 could not be kept as %2")
                    .arg(entry, key.storeKey()));
        return false;
    }
    deleteCredential(entry);
    logLine(QStringLiteral("credential store: the entry %1 is now kept as %2").arg(entry, key.storeKey()));
    return true;
}

DbPasswordChoice chooseDbPassword(const CredentialKey& key, const QString& inFile,
                                  const QStringList& olderEntries) {
    const auto fromFile = [&] { return DbPasswordChoice{DbPasswordFrom::File, inFile, {}}; };
    if (key.isNull()) return isPassword(inFile) ? fromFile() : DbPasswordChoice{};
    // The store's entry is older than the password last given.
    if (passwordNotKept(key))
        return isPassword(inFile) ? fromFile() : DbPasswordChoice{DbPasswordFrom::NotKept, {}, {}};
    const auto unreadable = [](CredentialStatus status) -> std::optional<DbPasswordChoice> {
        if (status == CredentialStatus::Locked) return DbPasswordChoice{DbPasswordFrom::StoreLocked, {}, {}};
        if (status == CredentialStatus::Unreachable)
            return DbPasswordChoice{DbPasswordFrom::StoreUnreachable, {}, {}};
        return std::nullopt;
    };
    const CredentialRead own = readCredentialEntry(key.storeKey());
    // A placeholder kept there opens nothing a clear password could.
    if (own.status == CredentialStatus::Found && (isPassword(own.text) || !isPassword(inFile)))
        return {DbPasswordFrom::Store, naToEmpty(own.text), {}};
    if (isPassword(inFile)) return fromFile();
    if (auto none = unreadable(own.status)) return *none;
    for (const QString& older : olderEntries) {
        const CredentialRead r = readCredentialEntry(older);
        if (auto none = unreadable(r.status)) return *none;
        if (r.status == CredentialStatus::Found && isPassword(r.text))
            return {DbPasswordFrom::OlderEntry, r.text, older};
    }
    return {};
}

bool storePassword(const CredentialKey& key, const QString& password) {
    if (key.isNull() || !isPassword(password)) return true;
    return writeCredential(key.storeKey(), password);
}

bool forgetPassword(const CredentialKey& key) {
    if (key.isNull()) return true;
    return deleteCredential(key.storeKey());
}

namespace {

// The keys noted as not kept. An older version noted its one database
// password in an empty file.
struct NotKept {
    bool exists = false;
    QStringList keys;
};

NotKept readNotKept() {
    NotKept n;
    QFile f(notKeptFile());
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return n;
    n.exists = true;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) n.keys << QString::fromUtf8(line.trimmed());
    return n;
}

} // namespace

bool passwordNotKept(const CredentialKey& key) {
    if (key.isNull()) return false;
    const NotKept n = readNotKept();
    if (n.exists && n.keys.isEmpty()) return key.entry == QLatin1String(DbPasswordEntry);
    return n.keys.contains(key.storeKey());
}

void notePasswordNotKept(const CredentialKey& key, bool notKept) {
    const QString file = notKeptFile();
    if (key.isNull() || file.isEmpty()) return;
    NotKept n = readNotKept();
    const bool olderForm = n.exists && n.keys.isEmpty();
    const QString line = key.storeKey();
    if (notKept) {
        if (n.keys.contains(line)) return;
        n.keys << line;
    } else {
        // The older form stood for the one database password, which is kept now.
        if (!n.keys.removeAll(line) && !(olderForm && key.entry == QLatin1String(DbPasswordEntry))) return;
    }
    if (n.keys.isEmpty()) {
        QFile::remove(file);
        return;
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(n.keys.join(QLatin1Char('\n')).toUtf8() + '\n') < 0 ||
        !f.commit()) {
        logLine(QStringLiteral("preferences: cannot write %1").arg(file));
        return;
    }
    paths::forUserAlone(file);
}

} // namespace prefs
