#include "vendrix/app/StationClaim.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/Paths.h"
#include "core/StationKey.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utime.h>

namespace vendrix {

namespace {

// A word to the server is bounded: a long one means the session lives.
constexpr int kPingSteps = 2'000'000;

struct Claim {
    std::weak_ptr<trvdb::Connection> server;
    QString name;
    // The server session that held it last: this run's own, which a
    // reconnect may find still ending.
    QString session;
    // Beside the file's real path: it names the holder's computer and process.
    std::vector<std::unique_ptr<QLockFile>> files;
    // The system's lock on the file itself, which every name of the file
    // shares (a link from any folder, whatever the temporary folder), and
    // which ends with the holder's process.
    int onTheFile = -1;
    bool refused = false;
    bool lost = false;
    QPointer<QTimer> keepAlive;
    std::function<void()> givenUp;
    int timeout = 120;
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

// A named lock taken or given up changes the session, which a query may
// not: the call runs as a statement of its own, its answer kept in a
// session value and read from there. Nothing when it failed or gave NULL;
// `error` then says why.
std::optional<QString> lockCall(trvdb::Connection& c, const QString& call, const trvdb::Params& params,
                                trvdb::DbError& error) {
    if (!trvdb::executeAlone(c, QStringLiteral("set @tarvelo_station_lock = ") + call, params, &error))
        return std::nullopt;
    std::optional<QString> answer = single(c, QStringLiteral("select @tarvelo_station_lock"));
    if (!answer) error = c.lastError();
    return answer;
}

// A session as the server lists it: its client host without the port, and
// how long it has said nothing (0 while it works).
struct Session {
    QString host;
    std::optional<qint64> quiet;
};

Session sessionOf(trvdb::Connection& c, const QString& idExpression, const trvdb::Params& params) {
    Session s;
    trvdb::Cursor cur =
        c.query(QStringLiteral("select host, command, time from information_schema.processlist where id = %1")
                    .arg(idExpression),
                params);
    if (cur.isNil() || cur.eof()) return s;
    s.host = cur.isNull(1) ? QString() : cur.text(1);
    if (!cur.isNull(3))
        s.quiet = cur.text(2).compare(QLatin1String("Sleep"), Qt::CaseInsensitive) == 0
                      ? cur.text(3).toLongLong()
                      : 0;
    cur.close();
    const int colon = s.host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool port = false;
        s.host.mid(colon + 1).toInt(&port);
        if (port) s.host.truncate(colon);
    }
    return s;
}

// A holder that runs speaks every few seconds; one gone quiet is told to the second.
QString ago(qint64 seconds, bool exactly = false) {
    if (seconds < 10 && !exactly) return deEn("gerade eben", "just now");
    if (seconds <= 1) return deEn("vor 1 Sekunde", "1 second ago");
    if (seconds < 120) return deEn("vor %1 Sekunden", "%1 seconds ago").arg(seconds);
    if (seconds < 7200) return deEn("vor %1 Minuten", "%1 minutes ago").arg(seconds / 60);
    return deEn("vor %1 Stunden", "%1 hours ago").arg(seconds / 3600);
}

QString span(qint64 seconds) {
    if (seconds <= 1) return deEn("1 Sekunde", "1 second");
    if (seconds < 120) return deEn("%1 Sekunden", "%1 seconds").arg(seconds);
    return deEn("%1 Minuten", "%1 minutes").arg((seconds + 59) / 60);
}

QString onComputer(const QString& host) {
    return deEn("auf dem Rechner „%1“", "on the computer \"%1\"").arg(host);
}

void giveUp() {
    if (const std::function<void()> told = claim().givenUp) told();
}

// What to do when the holder runs there. On another computer it is a copied
// folder's or a cloned workstation's, as this installation's own run takes
// later starts: a key of its own mends it. On this computer it may be this
// installation's own run, gone without a word: a new key would leave the
// staged rows under the old one.
QString adviceForAHolderThatRuns(bool elsewhere) {
    if (!elsewhere)
        return deEn("Beenden Sie TarveloVendrix dort und starten Sie es hier erneut.",
                    "End TarveloVendrix there and start it here again.");
    const QString keyFile = QDir::toNativeSeparators(
        QDir(paths::preferencesFolder()).filePath(QLatin1String(station::KeyFileName)));
    return deEn("Wurde der Einstellungsordner dieser Installation von dort kopiert, löschen Sie hier die "
                "Datei "
                "„%1“: beim nächsten Start bekommt diese Installation einen eigenen Schlüssel. Sonst beenden "
                "Sie TarveloVendrix dort und starten es hier erneut.",
                "If this installation's preferences folder was copied from there, delete the file \"%1\" "
                "here: at the next start this installation gets a key of its own. Otherwise end "
                "TarveloVendrix there and start it here again.")
        .arg(keyFile);
}

// The holder is named in the user's words on the screen, in English in the log.
using Holder = std::function<QString()>;

Holder onComputerNamed(const QString& host) {
    return [host] { return onComputer(host); };
}

void refuse(const Holder& named, const QString& heard, const QString& advice) {
    const QString holder = named();
    claim().refused = true;
    const QString text =
        deEn("Der Arbeitsplatzschlüssel dieser Installation ist schon in Gebrauch: TarveloVendrix arbeitet "
             "mit "
             "ihm %1 (zuletzt von dort gehört: %2). Damit nicht zwei Programme dieselben Transferdaten "
             "bearbeiten, startet TarveloVendrix hier nicht. %3",
             "This installation's station key is in use already: TarveloVendrix works with it %1 (last "
             "heard from there: %2). So that no two programs work on the same transfer data, TarveloVendrix "
             "does not start here. %3")
            .arg(holder, heard, advice);
    logLine(QStringLiteral("TarveloVendrix: the station key is held %1; this start is refused")
                .arg(inEnglish(named)));
    // This run does not go on: a start meanwhile is not kept waiting for it.
    giveUp();
    controls::msgBox(text);
}

// A running holder speaks every quarter of the timeout: one quiet for
// longer, with a few seconds to spare, has gone without a word.
bool quieterThanARunningHolder(qint64 quiet) {
    const qint64 speaksEvery = std::max(1, claim().timeout / 4);
    return quiet > speaksEvery + std::min<qint64>(5, speaksEvery);
}

// A server holder: one quiet for longer than a running program ever is
// (it speaks every quarter of the timeout) has gone without a word, and the
// server ends its session in time. One heard from a while ago may be either:
// both are told, each with what to do.
void refuseForServer(const Holder& holder, bool elsewhere, std::optional<qint64> quiet) {
    const int timeout = claim().timeout;
    if (!quiet) {
        refuse(holder, deEn("unbekannt", "unknown"), adviceForAHolderThatRuns(elsewhere));
        return;
    }
    const QString when = *quiet < timeout
                             ? deEn("in spätestens %1", "within %1").arg(span(timeout - *quiet))
                             : deEn("sobald er seine Verbindung beendet", "once it ends its connection");
    const QString freed =
        deEn("Wurde TarveloVendrix dort beendet, ohne sich abzumelden (etwa weil der Rechner ausging), gibt "
             "der Server den Schlüssel %1 frei: starten Sie TarveloVendrix dann hier erneut.",
             "If TarveloVendrix ended there without signing off (for example because the computer went "
             "off), the server frees the key %1: then start TarveloVendrix here again.")
            .arg(when);
    if (quieterThanARunningHolder(*quiet)) {
        refuse(holder, ago(*quiet, true), freed);
        return;
    }
    // Heard from just now: it runs there.
    if (*quiet < 10) {
        refuse(holder, ago(*quiet), adviceForAHolderThatRuns(elsewhere));
        return;
    }
    refuse(holder, ago(*quiet), adviceForAHolderThatRuns(elsewhere) + QLatin1Char(' ') + freed);
}

// True unless the server said the session is gone. A word that would wait
// for another thread's work is not said: that work shows the session lives.
bool answers(trvdb::Connection& c) {
    if (!c.isOpen()) return false;
    trvdb::DbError error;
    trvdb::Cursor cur;
    if (c.servesAnyThread()) {
        std::optional<trvdb::Cursor> got = c.queryBounded(QStringLiteral("select 1"), {}, kPingSteps, error);
        if (!got) return true;
        cur = std::move(*got);
    } else {
        cur = c.query(QStringLiteral("select 1"));
        error = c.lastError();
    }
    if (cur.isNil()) return !lostconn::isLost(static_cast<int>(c.kind()), error);
    cur.close();
    c.endIdleReads();
    return true;
}

void lose() {
    Claim& held = claim();
    held.lost = true;
    held.server.reset();
    held.name.clear();
    if (held.keepAlive) held.keepAlive->stop();
    logLine(
        QStringLiteral("TarveloVendrix: the server session that held the station key is gone; this run no "
                       "longer takes later starts"));
    giveUp();
}

void touch(const QString& path) {
    (void)::utime(QFile::encodeName(path).constData(), nullptr);
}

void keepAlive() {
    Claim& held = claim();
    // A lock file's time says when its holder was last heard from.
    for (const auto& f : held.files)
        touch(f->fileName());
    if (const std::shared_ptr<trvdb::Connection> c = held.server.lock(); c && !answers(*c)) lose();
}

void keepAliveFromNowOn() {
    Claim& held = claim();
    if (!QCoreApplication::instance()) return;
    if (!held.keepAlive) {
        held.keepAlive = new QTimer(QCoreApplication::instance());
        QObject::connect(held.keepAlive, &QTimer::timeout, [] { keepAlive(); });
    }
    held.keepAlive->start(std::max(250, held.timeout * 1000 / 4));
}

// The session that holds the key ends soon after its program went without
// a word, where the program can speak on it without waiting for another
// thread's work; elsewhere the server's own timeout stays.
void shortenTheSession(trvdb::Connection& c) {
    trvdb::DbError error;
    if (c.servesAnyThread() && !c.queryBounded(QStringLiteral("select 1"), {}, kPingSteps, error)) {
        logLine(
            QStringLiteral("TarveloVendrix: the server bounds no statement; a holder of the station key that "
                           "went without a word keeps it until the server's wait_timeout"));
        return;
    }
    c.endIdleReads();
    if (!trvdb::executeAlone(c, QStringLiteral("set session wait_timeout = %1").arg(claim().timeout), {},
                             &error))
        logLine(
            QStringLiteral("TarveloVendrix: the station key's session keeps the server's wait_timeout: %1")
                .arg(error.message));
}

QString realPath(const QString& file) {
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.absoluteFilePath() : real;
}

// A holder of a lock file: named by its computer, heard from when it last
// touched the file; one on another computer is never taken over, as its
// process cannot be looked for from here.
void refuseForFile(QLockFile& lock) {
    qint64 pid = 0;
    QString host, program;
    lock.getLockInfo(&pid, &host, &program);
    const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
    const Holder holder = onComputerNamed(here ? QSysInfo::machineHostName() : host);
    // The lock is there for a process that runs on this computer now.
    if (here) {
        refuse(holder, ago(0), adviceForAHolderThatRuns(false));
        return;
    }
    const QDateTime touched = QFileInfo(lock.fileName()).lastModified();
    const qint64 quiet = std::max<qint64>(0, touched.secsTo(QDateTime::currentDateTime()));
    if (!quieterThanARunningHolder(quiet)) {
        refuse(holder, ago(quiet), adviceForAHolderThatRuns(true));
        return;
    }
    refuse(holder, ago(quiet, true),
           deEn("Läuft TarveloVendrix dort nicht mehr (etwa weil der Rechner ausging), löschen Sie die Datei "
                "„%1“ und starten Sie TarveloVendrix hier erneut.",
                "If TarveloVendrix no longer runs there (for example because the computer went off), delete "
                "the file \"%1\" and start TarveloVendrix here again.")
               .arg(QDir::toNativeSeparators(lock.fileName())));
}

// One byte of the file per key, far beyond the bytes SQLite locks (at 1 GiB):
// the claim never meets SQLite's own locks, and two keys never meet.
off_t keyByte(const QString& key) {
    return (off_t(1) << 40) + static_cast<off_t>(keyHash(key).left(8).toULongLong(nullptr, 16));
}

enum class OnTheFile { Taken, Held, NotKept };

// The lock a process holds on an open file of its own (not one of the
// process, which any close of the file by SQLite would end).
OnTheFile lockOnTheFile(const QString& databaseFile, const QString& key, int* fd) {
    const int f = ::open(QFile::encodeName(databaseFile).constData(), O_RDWR | O_CLOEXEC);
    if (f < 0) return OnTheFile::NotKept;
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = keyByte(key);
    byte.l_len = 1;
    if (::fcntl(f, F_OFD_SETLK, &byte) == 0) {
        *fd = f;
        return OnTheFile::Taken;
    }
    const int why = errno;
    ::close(f);
    return why == EAGAIN || why == EACCES ? OnTheFile::Held : OnTheFile::NotKept;
}

} // namespace

QString stationLockName(const QString& database, const QString& key) {
    // At most 64 characters, the server's limit.
    return QStringLiteral("TarveloVendrix.") +
           QString::fromLatin1(keyHash(database + QLatin1Char('/') + key).left(40));
}

QString stationLockFile(const QString& databaseFile, const QString& key) {
    // Not named as the programs' own locks beside the file, which tell
    // whether another program works on it. Beside the file a link leads
    // to, where every path to it that is a link meets it.
    return QFileInfo(realPath(databaseFile))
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
        trvdb::DbError error = conn.lastError();
        const std::optional<QString> got =
            database ? lockCall(conn, QStringLiteral("get_lock(?, 0)"), {name}, error) : std::nullopt;
        if (!got) {
            // A data source without the server's named locks: the failed read ends
            // here, so that nothing of it stays open for the connect's next steps.
            trvdb::TransactionGuard(conn).rollback();
            logLine(QStringLiteral("TarveloVendrix: the database keeps no named locks (%1); a second program "
                                   "with this station key is not refused")
                        .arg(error.message));
            return true;
        }
        const auto hold = [&] {
            claim().server = c;
            claim().name = name;
            claim().session = single(conn, QStringLiteral("select connection_id()")).value_or(QString());
            conn.endIdleReads();
            shortenTheSession(conn);
            keepAliveFromNowOn();
            return true;
        };
        if (got->toInt() == 1) return hold();
        const std::optional<QString> holder = single(conn, QStringLiteral("select is_used_lock(?)"), {name});
        // Let go since: the next attempt takes it.
        if (!holder) continue;
        // This run's own earlier session, cut off and not yet ended on the
        // server: it lets go within moments.
        if (*holder == claim().session &&
            lockCall(conn, QStringLiteral("get_lock(?, 10)"), {name}, error).value_or(QString()).toInt() == 1)
            return hold();
        const Session other = sessionOf(conn, QStringLiteral("?"), {holder->toLongLong()});
        conn.endIdleReads();
        if (other.host.isEmpty()) {
            // Not known to be another computer: no new key is advised.
            const QString connection = *holder;
            refuseForServer(
                [connection] {
                    return deEn("auf einem Rechner, den der Server nicht nennt (Verbindung %1)",
                                "on a computer the server does not name (connection %1)")
                        .arg(connection);
                },
                false, other.quiet);
            return false;
        }
        QString host = other.host;
        // The server sees both sessions come from one place: that is this computer.
        const bool here = host == sessionOf(conn, QStringLiteral("connection_id()"), {}).host;
        if (here) host = QSysInfo::machineHostName();
        conn.endIdleReads();
        refuseForServer(onComputerNamed(host), !here, other.quiet);
        return false;
    }
    conn.endIdleReads();
    logLine(QStringLiteral("TarveloVendrix: the station key's lock changed hands while it was claimed"));
    refuseForServer([] { return deEn("auf einem anderen Rechner", "on another computer"); }, true,
                    std::nullopt);
    return false;
}

bool claimStationKeyFile(const QString& databaseFile) {
    releaseStationKey();
    std::vector<std::unique_ptr<QLockFile>> taken;
    const QString path = stationLockFile(databaseFile, core().stationkey);
    auto lock = std::make_unique<QLockFile>(path);
    // Never taken over from a holder that runs, however long it has.
    lock->setStaleLockTime(0);
    // Taking it writes the file through to the disk, which on a busy disk
    // takes a good part of a second: the windows paint meanwhile.
    bool locked = false;
    controls::runBesideHoldingInput([&] {
        locked = lock->tryLock(0);
        if (locked) paths::forUserAlone(path);
    });
    if (locked) {
        taken.push_back(std::move(lock));
    } else if (lock->error() == QLockFile::LockFailedError) {
        refuseForFile(*lock);
        return false;
    } else {
        logLine(QStringLiteral("TarveloVendrix: the station key's lock %1 cannot be made").arg(path));
    }
    int fd = -1;
    switch (lockOnTheFile(databaseFile, core().stationkey, &fd)) {
    case OnTheFile::Taken:
        break;
    case OnTheFile::Held:
        // Another name of the file (a hard link in another folder): the
        // system keeps that lock for a process that runs now.
        taken.clear();
        refuse(onComputerNamed(QSysInfo::machineHostName()), ago(0), adviceForAHolderThatRuns(false));
        return false;
    case OnTheFile::NotKept:
        logLine(QStringLiteral("TarveloVendrix: the system keeps no lock on %1; a second program with this "
                               "key through another name of the file is not refused")
                    .arg(databaseFile));
        break;
    }
    claim().files = std::move(taken);
    claim().onTheFile = fd;
    keepAliveFromNowOn();
    return true;
}

void releaseStationKey() {
    Claim& held = claim();
    held.refused = false;
    held.lost = false;
    if (held.keepAlive) held.keepAlive->stop();
    if (const std::shared_ptr<trvdb::Connection> c = held.server.lock(); c && c->isOpen()) {
        trvdb::executeAlone(*c, QStringLiteral("do release_lock(?)"), {held.name});
        c->endIdleReads();
    }
    held.server.reset();
    held.name.clear();
    // held.session stays: a reconnect knows its own session by it.
    for (const auto& f : held.files)
        f->unlock();
    held.files.clear();
    if (held.onTheFile >= 0) ::close(held.onTheFile);
    held.onTheFile = -1;
}

bool stationKeyHeldElsewhere() {
    return claim().refused;
}

bool stationKeyLost() {
    Claim& held = claim();
    if (held.lost) return true;
    if (const std::shared_ptr<trvdb::Connection> c = held.server.lock(); c && !answers(*c)) lose();
    return held.lost;
}

void setStationKeyGivenUp(std::function<void()> told) {
    claim().givenUp = std::move(told);
}

int stationClaimTimeout() {
    return claim().timeout;
}

void setStationClaimTimeout(int seconds) {
    claim().timeout = std::max(1, seconds);
}

} // namespace vendrix
