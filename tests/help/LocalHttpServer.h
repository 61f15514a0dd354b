/*
 * Runs a small HTTP server in the test's own thread and pumps the Qt event loop, so that the
 * server and the code under test can both make progress. A new connection gets a read handler that
 * gathers bytes up to the end of the header, records the request and its path, then acts as the
 * set behaviour says. A test therefore sets its replies first, starts a request and waits before
 * it reads the records.
 */
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace helptest {

// Turns the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() called outside a running exec() leaves objects given to deleteLater()
        // alive. A condition that waits for a QPointer to turn null needs this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// An HTTP server on 127.0.0.1 for one test: answers each path with the reply
// given for it, records every request it was sent.
class LocalHttpServer : public QObject {
  public:
    enum Behaviour { Answer, CloseAtOnce, StaySilent };

    LocalHttpServer() {
        // Port 0 lets the system pick a free port, so port() and url() are meaningful only after
        // this call.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    // A page with a status line and its length.
    static QByteArray page(const QByteArray& body, const QByteArray& status = "200 OK") {
        return "HTTP/1.0 " + status +
               "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    }
    void serve(const QString& path, const QByteArray& reply) { replies_[path] = reply; }
    void setBehaviour(Behaviour b) { behaviour_ = b; }

    QList<QByteArray> requests;
    QStringList paths;

  private:
    void read(QTcpSocket* s) {
        // A request can arrive in pieces, so the bytes are kept per socket until the empty line
        // has come.
        QByteArray& buf = buffers_[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray request = buf.left(end + 4);
        requests << request;
        // "GET /x HTTP/1.1" splits into three parts and value(1) is "/x"; a malformed line gives
        // an empty path instead of an assertion.
        const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(first.value(1));
        paths << path;
        if (behaviour_ == StaySilent) return;
        if (behaviour_ == Answer)
            s->write(replies_.value(path, page("<html>nothing here</html>", "404 Not Found")));
        // Bytes still waiting to be written are sent before the socket closes.
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, QByteArray> replies_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    Behaviour behaviour_ = Answer;
};

} // namespace helptest
