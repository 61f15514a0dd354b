#include "vendrix/app/StationClaim.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/StationKey.h"
#include "db/Connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <optional>

namespace vendrix {

namespace {

struct Claim {
    std::weak_ptr<trvdb::Connection> server;
    QString name;
    // The server session that held it last: this run's own, which a
    // reconnect may find still ending.
    QString session;
    std::unique_ptr<QLockFile> file;
    bool refused = false;
};

Claim& claim() {
    static Claim c;
    return c;
}

// The key is the installation's token: a hash of it names the lock.
QByteArray keyHash(const QString& seed) {
    return QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// The first field of a one-row query; nothing when it failed or gave NULL.
std::optional<QString> single(trvdb::Connection& c, const QString& sql, const trvdb::Params& params = {}) {
    trvdb::Cursor cur = c.query(sql, params);
    if (cur.isNil() || cur.eof() || cur.isNull(1)) return std::nullopt;
    QString value = cur.text(1);
    cur.close();
    return value;
}

// A session's client host as the server names it, without the port.
QString hostOf(trvdb::Connection& c, const QString& idExpression, const trvdb::Params& params) {
    QString host =
        single(
            c,
            QStringLiteral("select host from information_schema.processlist where id = %1").arg(idExpression),
            params)
            .value_or(QString());
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool port = false;
        host.mid(colon + 1).toInt(&port);
        if (port) host.truncate(colon);
    }
    return host;
}

void refuse(const QString& holder) {
    claim().refused = true;
    const QString keyFile = QDir::toNativeSeparators(
        QDir(paths::preferencesFolder()).filePath(QLatin1String(station::KeyFileName)));
    const QString text =
        deEn("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix "
             "arbeitet mit ihm %1. Damit nicht zwei Programme dieselben Transferdaten bearbeiten, "
             "startet TarveloVendrix hier nicht. Wurde der Einstellungsordner dieser Installation von "
             "dort kopiert, löschen Sie hier die Datei „%2“: beim nächsten Start bekommt diese "
             "Installation einen eigenen Schlüssel.",
             "This installation's station key is in use already: TarveloVendrix works with it %1. So "
             "that no two programs work on the same transfer data, TarveloVendrix does not start here. "
             "If this installation's preferences folder was copied from there, delete the file \"%2\" "
             "here: at the next start this installation gets a key of its own.")
            .arg(holder, keyFile);
    logLine(QStringLiteral("TarveloVendrix: the station key is held %1; this start is refused").arg(holder));
    controls::msgBox(text);
}

QString onComputer(const QString& host) {
    return deEn("auf dem Rechner „%1“", "on the computer \"%1\"").arg(host);
}

} // namespace

QString stationLockName(const QString& database, const QString& key) {
    // At most 64 characters, the server's limit.
    return QStringLiteral("TarveloVendrix.") +
           QString::fromLatin1(keyHash(database + QLatin1Char('/') + key).left(40));
}

QString stationLockFile(const QString& databaseFile, const QString& key) {
    // Not named as the programs' own locks beside the file, which tell
    // whether another program works on it.
    return QFileInfo(databaseFile)
        .dir()
        .filePath(QLatin1String(paths::DatabaseFileName) + QStringLiteral("-station-") +
                  QString::fromLatin1(keyHash(key).left(20)) + QStringLiteral(".lock"));
}

bool claimStationKey(const std::shared_ptr<trvdb::Connection>& c) {
    releaseStationKey();
    trvdb::Connection& conn = *c;
    const std::optional<QString> database = single(conn, QStringLiteral("select database()"));
    const QString name = stationLockName(database.value_or(QString()), core().stationkey);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<QString> got =
            database ? single(conn, QStringLiteral("select get_lock(?, 0)"), {name}) : std::nullopt;
        if (!got) {
            // A data source without the server's named locks: the failed read ends
            // here, so that nothing of it stays open for the connect's next steps.
            trvdb::TransactionGuard(conn).rollback();
            logLine(QStringLiteral("TarveloVendrix: the database keeps no named locks (%1); a second program "
                                   "with this station key is not refused")
                        .arg(conn.lastError().message));
            return true;
        }
        const auto hold = [&] {
            claim().server = c;
            claim().name = name;
            claim().session = single(conn, QStringLiteral("select connection_id()")).value_or(QString());
            conn.endIdleReads();
            return true;
        };
        if (got->toInt() == 1) return hold();
        const std::optional<QString> holder = single(conn, QStringLiteral("select is_used_lock(?)"), {name});
        // Let go since: the next attempt takes it.
        if (!holder) continue;
        // This run's own earlier session, cut off and not yet ended on the
        // server: it lets go within moments.
        if (*holder == claim().session &&
            single(conn, QStringLiteral("select get_lock(?, 10)"), {name}).value_or(QString()).toInt() == 1)
            return hold();
        QString host = hostOf(conn, QStringLiteral("?"), {holder->toLongLong()});
        conn.endIdleReads();
        if (host.isEmpty()) {
            refuse(deEn("auf einem Rechner, den der Server nicht nennt (Verbindung %1)",
                        "on a computer the server does not name (connection %1)")
                       .arg(*holder));
            return false;
        }
        // The server sees both sessions come from one place: that is this computer.
        if (host == hostOf(conn, QStringLiteral("connection_id()"), {})) host = QSysInfo::machineHostName();
        conn.endIdleReads();
        refuse(onComputer(host));
        return false;
    }
    conn.endIdleReads();
    logLine(QStringLiteral("TarveloVendrix: the station key's lock changed hands while it was claimed"));
    refuse(deEn("auf einem anderen Rechner", "on another computer"));
    return false;
}

bool claimStationKeyFile(const QString& databaseFile) {
    releaseStationKey();
    const QString path = stationLockFile(databaseFile, core().stationkey);
    auto lock = std::make_unique<QLockFile>(path);
    // Never taken over from a holder that runs, however long it has.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        paths::forUserAlone(path);
        claim().file = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        logLine(QStringLiteral("TarveloVendrix: the station key's lock %1 cannot be made; a second program "
                               "with this key is not refused")
                    .arg(path));
        return true;
    }
    qint64 pid = 0;
    QString host, program;
    lock->getLockInfo(&pid, &host, &program);
    refuse(onComputer(host.isEmpty() ? QSysInfo::machineHostName() : host));
    return false;
}

void releaseStationKey() {
    Claim& held = claim();
    held.refused = false;
    if (const std::shared_ptr<trvdb::Connection> c = held.server.lock(); c && c->isOpen()) {
        c->query(QStringLiteral("select release_lock(?)"), {held.name}).close();
        c->endIdleReads();
    }
    held.server.reset();
    held.name.clear();
    // held.session stays: a reconnect knows its own session by it.
    if (held.file) held.file->unlock();
    held.file.reset();
}

bool stationKeyHeldElsewhere() {
    return claim().refused;
}

} // namespace vendrix
