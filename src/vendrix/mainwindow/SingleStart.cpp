#include "vendrix/mainwindow/SingleStart.h"

#include "controls/EndSignals.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/FileErrors.h"
#include "core/Log.h"
#include "core/Paths.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace vendrix {

namespace {

// The key is the user's own; its hash names the socket and the lock without
// showing it to other users of the machine. The socket's name is one of the
// system's own, in no folder: every start of the installation meets it,
// whatever temporary folder its session gives it.
QString keyHash(const QString& stationKey, const QString& database) {
    QByteArray seed = stationKey.toUtf8() + '/' + QByteArray::number(static_cast<qint64>(::getuid()));
    // One key copied to two databases is two programs: a file goes to the one on its database.
    if (!database.isEmpty()) seed += '/' + database.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(20));
}

// The running program's replies, and the later start's word that it heard
// "taken": only then are its files opened, so that a start that gave up
// waiting (and told its user so) never has them opened later.
constexpr char kTaken = 'k';
constexpr char kRefused = 'n';
constexpr char kHeard = 'a';

// Whether the program at the other end of the socket is this user's: a
// name in no folder is open to every user of the machine.
bool sameUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const qintptr fd = socket.socketDescriptor();
    return fd >= 0 && ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

// Says a later start what became of its files; the last word ends the visit.
// Gone with its socket when the start has left.
SingleStart::Tell fateTeller(QLocalSocket* socket, std::function<void()> told) {
    return [socket = QPointer<QLocalSocket>(socket), told = std::move(told)](SingleStart::Fate fate,
                                                                             const QString& detail) {
        if (!socket || socket->state() != QLocalSocket::ConnectedState) return;
        QByteArray message;
        {
            QDataStream out(&message, QIODevice::WriteOnly);
            out << static_cast<quint8>(fate) << detail;
        }
        socket->write(message);
        socket->flush();
        if (fate == SingleStart::Fate::Waits) return;
        told();
        socket->disconnectFromServer();
    };
}

} // namespace

SingleStart::SingleStart(const QString& stationKey, std::function<Answer(const QStringList&)> answer,
                         std::function<void(const QStringList&, const Tell&)> opened, const QString& database)
    : name_(QStringLiteral("tarvelo-vendrix-") + keyHash(stationKey, database)),
      lock_(std::make_unique<QLockFile>(
          QDir(paths::preferencesFolder())
              .filePath(QStringLiteral("TarveloVendrix-%1.start.lock").arg(keyHash(stationKey, database))))),
      answer_(std::move(answer)), opened_(std::move(opened)) {
    // The lock lives as long as the program: never taken over while it runs.
    lock_->setStaleLockTime(0);
}

SingleStart::~SingleStart() {
    if (server_) server_->close();
    if (lock_->isLocked()) lock_->unlock();
}

SingleStart::Outcome SingleStart::claimOrHandOver(const QStringList& files,
                                                  const std::function<void(const QString&)>& meanwhile) {
    // The lock decides which start is the first, also when two start at once;
    // a lock left by a program that died is taken over.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (lock_->tryLock(0)) {
            paths::forUserAlone(lock_->fileName());
            listen();
            return Outcome::First;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            // No lock can be made (a read-only folder): the start goes on as before.
            logLine(QStringLiteral("TarveloVendrix: the start lock cannot be made (%1); no check for a "
                                   "second start")
                        .arg(lock_->fileName()));
            return Outcome::First;
        }
        switch (handOver(files, meanwhile)) {
        case Reply::Taken:
            return files.isEmpty() || fate_ == Fate::Opened ? Outcome::HandedOver : Outcome::NotOpened;
        case Reply::Refused:
            return Outcome::Refused;
        case Reply::None:
            break;
        }
        QThread::msleep(100);
    }
    logLine(
        QStringLiteral("TarveloVendrix: another start holds this workstation's lock but does not answer"));
    return Outcome::NoAnswer;
}

QString SingleStart::told(Outcome outcome, bool withFile) const {
    switch (outcome) {
    case Outcome::First:
        break;
    case Outcome::HandedOver:
        // A start without a file only brings the running program forward.
        return withFile
                   ? deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon und öffnet die Datei dort.",
                          "TarveloVendrix is already running on this workstation and opens the file there.")
                   : deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon; sein Fenster wird nach vorn "
                          "geholt.",
                          "TarveloVendrix is already running on this workstation; its window is brought to "
                          "the front.");
    case Outcome::Refused:
        return withFile ? deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon, ist aber mit keiner "
                               "Datenbank verbunden; die Datei wurde nicht geöffnet.",
                               "TarveloVendrix is already running on this workstation but is not connected "
                               "to a database; the file was not opened.")
                        : deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon, ist aber mit keiner "
                               "Datenbank verbunden.",
                               "TarveloVendrix is already running on this workstation but is not connected "
                               "to a database.");
    case Outcome::NoAnswer:
        return deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon, antwortet aber nicht.",
                    "TarveloVendrix is already running on this workstation but does not answer.");
    case Outcome::NotOpened:
        return toldOfFate(fate_, fateDetail_);
    }
    return QString();
}

QString SingleStart::toldOfFate(Fate fate, const QString& detail) const {
    const QString there = QDir::toNativeSeparators(detail);
    switch (fate) {
    case Fate::Opened:
        return told(Outcome::HandedOver);
    case Fate::Waits:
        return deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wartet dort, bis die "
                    "offenen Fenster und Arbeiten beendet sind.",
                    "TarveloVendrix is already running on this workstation; the file waits there until its "
                    "open windows and work have ended.");
    case Fate::NoDatabase:
        return told(Outcome::Refused);
    case Fate::Dropped:
        return deEn(
                   "TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wurde dort nicht geöffnet, "
                   "weil ihm danach die Datei %1 übergeben wurde.",
                   "TarveloVendrix is already running on this workstation; the file was not opened there, "
                   "because the file %1 was handed over to it afterwards.")
            .arg(there);
    case Fate::Kept:
        return deEn(
            "TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wurde dort nicht geöffnet: "
            "die eingelesenen Daten wurden behalten.",
            "TarveloVendrix is already running on this workstation; the file was not opened there: "
            "the data read were kept.");
    case Fate::NotThere:
        return deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei %1 wurde nicht gefunden.",
                    "TarveloVendrix is already running on this workstation; the file %1 was not found.")
            .arg(there);
    case Fate::Folder:
        return deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon, kann %1 aber nicht öffnen: %2.",
                    "TarveloVendrix is already running on this workstation but cannot open %1: %2.")
            .arg(there, fileerrors::words(fileerrors::Cause::IsFolder, core().sprachversion));
    case Fate::NotOpened:
        return deEn("TarveloVendrix läuft auf diesem Arbeitsplatz schon, hat die Datei aber nicht geöffnet; "
                    "sein Fenster sagt, warum.",
                    "TarveloVendrix is already running on this workstation but did not open the file; its "
                    "window says why.");
    case Fate::Ended:
        return deEn("TarveloVendrix auf diesem Arbeitsplatz wurde beendet, bevor es die Datei öffnen konnte.",
                    "TarveloVendrix on this workstation ended before it could open the file.");
    }
    return QString();
}

SingleStart::Reply SingleStart::handOver(const QStringList& files,
                                         const std::function<void(const QString&)>& meanwhile) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name_);
    if (!socket.waitForConnected(1000)) return Reply::None;
    if (!sameUser(socket)) {
        logLine(QStringLiteral("TarveloVendrix: another user's program listens under this start's name; "
                               "no file is handed to it"));
        return Reply::None;
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << files;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(5000)) return Reply::None;
    // The running program answers once it has the files, whatever it is doing.
    QDeadlineTimer answer(30000);
    while (socket.bytesAvailable() < 1 && !answer.hasExpired())
        if (!socket.waitForReadyRead(static_cast<int>(std::min<qint64>(answer.remainingTime(), 1000))) &&
            socket.state() != QLocalSocket::ConnectedState)
            break;
    char reply = 0;
    if (socket.bytesAvailable() < 1 || !socket.getChar(&reply)) return Reply::None;
    if (reply == kRefused) {
        logLine(QStringLiteral("TarveloVendrix: the running program is not connected and refused %1 file(s)")
                    .arg(files.size()));
        return Reply::Refused;
    }
    if (reply != kTaken) return Reply::None;
    // Unheard, the files stay unopened there: this start does not say they open.
    socket.putChar(kHeard);
    if (!socket.waitForBytesWritten(5000)) return Reply::None;
    // A file waits there for the window; this start says what became of it.
    if (!files.isEmpty()) awaitFate(socket, meanwhile);
    socket.disconnectFromServer();
    logLine(
        QStringLiteral("TarveloVendrix: a second start handed %1 file(s) to the running program and ended")
            .arg(files.size()));
    return Reply::Taken;
}

void SingleStart::awaitFate(QLocalSocket& socket, const std::function<void(const QString&)>& meanwhile) {
    // The wait is the user's in the running program (a box, a report left
    // open): no time limit; the running program's end ends it, and so does
    // this start's own end asked by the system.
    QDataStream in(&socket);
    bool waited = false;
    for (;;) {
        in.startTransaction();
        quint8 fate = 0;
        QString detail;
        in >> fate >> detail;
        if (!in.commitTransaction()) {
            if (socket.state() != QLocalSocket::ConnectedState) break;
            // Asked to end while the file waits there: it stays with the
            // running program, which opens it once its windows let it.
            if (waited && controls::endSignalCaught()) {
                fate_ = Fate::Waits;
                fateDetail_.clear();
                return;
            }
            socket.waitForReadyRead(250);
            continue;
        }
        if (fate > static_cast<quint8>(Fate::Ended)) break;
        if (static_cast<Fate>(fate) == Fate::Waits) {
            waited = true;
            if (meanwhile) meanwhile(toldOfFate(Fate::Waits, detail));
            continue;
        }
        fate_ = static_cast<Fate>(fate);
        fateDetail_ = detail;
        return;
    }
    fate_ = Fate::Ended;
    fateDetail_.clear();
}

void SingleStart::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    // The name goes with the program that listened on it; one that a
    // program still listens on (a copied preferences folder, whose station
    // key another run holds) stays that program's.
    {
        QLocalSocket probe;
        probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
            probe.abort();
            logLine(QStringLiteral("TarveloVendrix: another program listens for this station key's later "
                                   "starts; this one does not"));
            return;
        }
    }
    if (!server_->listen(name_)) {
        logLine(
            QStringLiteral("TarveloVendrix: cannot listen for later starts: %1").arg(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        if (holds_ && !holds_()) {
            giveUp();
            return;
        }
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            if (!sameUser(*socket)) {
                logLine(QStringLiteral("TarveloVendrix: a program of another user called; not heard"));
                socket->abort();
                socket->deleteLater();
                continue;
            }
            serve(socket);
        }
    });
}

void SingleStart::giveUp() {
    // The later start that calls meanwhile finds no one and the lock free.
    if (server_) {
        // Its socket goes with it; one another program listens on stays.
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    if (lock_->isLocked()) {
        lock_->unlock();
        logLine(
            QStringLiteral("TarveloVendrix: this run gave up the station key; later starts start on their "
                           "own"));
    }
}

void SingleStart::serve(QLocalSocket* socket) {
    enum class Step { Reading, Asking, Taken, Waiting, Done };
    struct Visit {
        Step step = Step::Reading;
        QStringList files;
    };
    auto visit = std::make_shared<Visit>();
    QPointer<SingleStart> self(this);
    // Asked again while the program cannot tell yet; the later start's own
    // wait bounds it, its leaving ends it (the timer goes with the socket).
    auto decide = std::make_shared<std::function<void()>>();
    *decide = [self, socket, visit, again = std::weak_ptr<std::function<void()>>(decide)] {
        if (!self || visit->step != Step::Asking) return;
        if (socket->state() != QLocalSocket::ConnectedState) return;
        switch (self->answer_ ? self->answer_(visit->files) : Answer::Take) {
        case Answer::Later:
            QTimer::singleShot(100, socket, [again] {
                if (const auto d = again.lock()) (*d)();
            });
            return;
        case Answer::Refuse:
            visit->step = Step::Done;
            socket->putChar(kRefused);
            socket->flush();
            socket->disconnectFromServer();
            return;
        case Answer::Take:
            visit->step = Step::Taken;
            socket->putChar(kTaken);
            socket->flush();
            return;
        }
    };
    auto progress = [self, socket, visit, decide] {
        if (!self) return;
        if (visit->step == Step::Reading) {
            QDataStream in(socket);
            in.startTransaction();
            QStringList files;
            in >> files;
            if (!in.commitTransaction()) return;
            visit->files = files;
            visit->step = Step::Asking;
            (*decide)();
            return;
        }
        if (visit->step != Step::Taken || socket->bytesAvailable() < 1) return;
        char heard = 0;
        if (!socket->getChar(&heard) || heard != kHeard) return;
        // A start without files waits to hear nothing more.
        if (visit->files.isEmpty()) {
            visit->step = Step::Done;
            socket->disconnectFromServer();
            if (self->opened_) self->opened_(visit->files, [](Fate, const QString&) {});
            return;
        }
        visit->step = Step::Waiting;
        if (self->opened_)
            self->opened_(visit->files, fateTeller(socket, [visit] { visit->step = Step::Done; }));
    };
    connect(socket, &QLocalSocket::readyRead, socket, progress);
    connect(socket, &QLocalSocket::disconnected, socket, [visit, progress] {
        // What came before the end is still read: the word "heard" may be the last.
        progress();
        if (visit->step == Step::Asking || visit->step == Step::Taken)
            logLine(QStringLiteral("TarveloVendrix: a later start gave up before it heard that its %1 "
                                   "file(s) were taken; they are not opened")
                        .arg(visit->files.size()));
        if (visit->step == Step::Waiting)
            logLine(QStringLiteral("TarveloVendrix: a later start ended while its %1 file(s) waited here; "
                                   "they are still opened")
                        .arg(visit->files.size()));
        visit->step = Step::Done;
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0) progress();
}

} // namespace vendrix
