#include "vendrix/mainwindow/SingleStart.h"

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

#include <unistd.h>

namespace vendrix {

namespace {

// The key is the user's own; its hash names the socket and the lock without
// showing it to other users of the machine.
QString keyHash(const QString& stationKey) {
    const QByteArray seed = stationKey.toUtf8() + '/' + QByteArray::number(static_cast<qint64>(::getuid()));
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(20));
}

constexpr char kTaken = 'k';

} // namespace

SingleStart::SingleStart(const QString& stationKey, std::function<void(const QStringList&)> opened)
    : name_(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvelo-vendrix-") + keyHash(stationKey))),
      lock_(std::make_unique<QLockFile>(
          QDir(paths::preferencesFolder())
              .filePath(QStringLiteral("TarveloVendrix-%1.start.lock").arg(keyHash(stationKey))))),
      opened_(std::move(opened)) {
    // The lock lives as long as the program: never taken over while it runs.
    lock_->setStaleLockTime(0);
}

SingleStart::~SingleStart() {
    if (server_) server_->close();
    if (lock_->isLocked()) lock_->unlock();
}

SingleStart::Outcome SingleStart::claimOrHandOver(const QStringList& files) {
    // The lock decides which start is the first, also when two start at once;
    // a lock left by a program that died is taken over.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (lock_->tryLock(0)) {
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
        if (handOver(files)) return Outcome::HandedOver;
        QThread::msleep(100);
    }
    logLine(
        QStringLiteral("TarveloVendrix: another start holds this workstation's lock but does not answer"));
    return Outcome::NoAnswer;
}

bool SingleStart::handOver(const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(1000)) return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << files;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(5000)) return false;
    // The running program answers once it has the files, whatever it is doing.
    QDeadlineTimer answer(30000);
    while (socket.bytesAvailable() < 1 && !answer.hasExpired())
        if (!socket.waitForReadyRead(static_cast<int>(std::min<qint64>(answer.remainingTime(), 1000))) &&
            socket.state() != QLocalSocket::ConnectedState)
            break;
    char reply = 0;
    if (socket.bytesAvailable() < 1 || !socket.getChar(&reply) || reply != kTaken) return false;
    logLine(
        QStringLiteral("TarveloVendrix: a second start handed %1 file(s) to the running program and ended")
            .arg(files.size()));
    return true;
}

void SingleStart::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a program that died (the lock is ours now) goes.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) {
        logLine(
            QStringLiteral("TarveloVendrix: cannot listen for later starts: %1").arg(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto read = [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                QStringList files;
                in >> files;
                if (!in.commitTransaction()) return;
                socket->putChar(kTaken);
                socket->flush();
                socket->disconnectFromServer();
                // Opened once the answer is out, on the window's loop.
                QPointer<SingleStart> self(this);
                QTimer::singleShot(0, this, [self, files] {
                    if (self && self->opened_) self->opened_(files);
                });
            };
            connect(socket, &QLocalSocket::readyRead, socket, read);
            if (socket->bytesAvailable() > 0) read();
        }
    });
}

} // namespace vendrix
