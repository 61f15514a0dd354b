#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mailtest {

inline bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// A certificate for 127.0.0.1 made for this test run.
struct TestCertificate {
    QTemporaryDir dir;
    QString certFile() const { return dir.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return dir.filePath(QStringLiteral("key.pem")); }
    bool ok = false;

    TestCertificate() {
        QProcess p;
        p.start(QStringLiteral(OPENSSL_PROGRAM),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                 QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                 QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certFile()});
        ok = p.waitForFinished(30000) && p.exitCode() == 0;
    }
    static TestCertificate& get() {
        static TestCertificate c;
        return c;
    }
};

// One message as the server received it.
struct Received {
    QByteArray from;
    QList<QByteArray> rcpt;
    QByteArray data;
    bool loggedIn = false;
    bool loginEncrypted = false;
};

// An SMTP server on 127.0.0.1: plain, with STARTTLS, or TLS from the start.
class LocalSmtpServer : public QTcpServer {
  public:
    enum Tls { None, StartTls, Implicit };

    explicit LocalSmtpServer(Tls tls = None) : tls_(tls) { listen(QHostAddress::LocalHost, 0); }

    QList<Received> messages;
    QList<QByteArray> commands;
    int connections = 0;
    QByteArray rcptReply;     // e.g. "550 5.1.1 No such user here"; empty: accepted
    QByteArray authReply;     // e.g. "535 5.7.8 Authentication credentials invalid"; empty: accepted
    bool silent = false;      // takes connections but never greets
    int dataReplyDelayMs = 0; // the answer to the message comes this late, and the next ones after it
    QByteArray dataReply = "250 2.0.0 queued"; // the answer to the whole message
    bool silentAfterData = false;              // once the whole message is in, never a word more
    bool answersQuit = true;
    QByteArray silentAfter;     // a command ("RCPT") the server never answers, nor anything after it
    int replyDelayMs = 0;       // every answer before the message's comes this late
    bool dropAfterData = false; // the link goes once the whole message is in, without an answer
    bool smtpUtf8 = false;      // offers SMTPUTF8
    int recipientLimit = 0;     // past this many RCPT of one message: "452 4.5.3"; 0: none
    bool holdDataReply = false; // the answer to the message waits for releaseDataReplies()

    // The answers held back go out now.
    void releaseDataReplies() {
        holdDataReply = false;
        const auto held = std::move(held_);
        held_.clear();
        for (const auto& [socket, state] : held) {
            if (!socket) continue;
            socket->write(dataReply + "\r\n");
            state->held = false;
            read(socket, state);
        }
    }

  protected:
    void incomingConnection(qintptr handle) override {
        ++connections;
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(handle);
        if (tls_ != None) {
            s->setLocalCertificate(TestCertificate::get().certFile());
            s->setPrivateKey(TestCertificate::get().keyFile());
        }
        auto state = std::make_shared<Session>();
        connect(s, &QSslSocket::readyRead, this, [this, s, state] { read(s, state); });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        if (silent) return;
        if (tls_ == Implicit) {
            connect(s, &QSslSocket::encrypted, this, [s] { s->write("220 127.0.0.1 ESMTP test\r\n"); });
            s->startServerEncryption();
        } else {
            s->write("220 127.0.0.1 ESMTP test\r\n");
        }
    }

  private:
    struct Session {
        QByteArray buffer;
        Received current;
        bool inData = false;
        bool held = false; // an answer is still to come: the next commands wait for it
        bool mute = false; // the server says nothing more
        int authStep = 0;  // lines still to read for AUTH LOGIN / PLAIN
    };

    // Answers after a while, as one server that works through its commands
    // in order: what came meanwhile is read after the answer.
    void answerLater(QSslSocket* s, const std::shared_ptr<Session>& state, int ms,
                     const std::function<void()>& reply) {
        state->held = true;
        QTimer::singleShot(ms, s, [this, s, state, reply] {
            reply();
            state->held = false;
            read(s, state);
        });
    }

    void read(QSslSocket* s, const std::shared_ptr<Session>& state) {
        Session& st = *state;
        st.buffer += s->readAll();
        while (!st.held && !st.mute) {
            if (st.inData) {
                const int end = st.buffer.indexOf("\r\n.\r\n");
                if (end < 0) return;
                st.current.data = st.buffer.left(end + 2);
                st.buffer.remove(0, end + 5);
                st.inData = false;
                messages << st.current;
                st.current.rcpt.clear();
                if (dropAfterData) {
                    s->abort();
                    return;
                }
                if (silentAfterData) {
                    st.mute = true;
                    return;
                }
                if (holdDataReply) {
                    st.held = true;
                    held_.push_back({QPointer<QSslSocket>(s), state});
                    return;
                }
                const QByteArray reply = dataReply + "\r\n";
                if (dataReplyDelayMs > 0)
                    answerLater(s, state, dataReplyDelayMs, [s, reply] { s->write(reply); });
                else
                    s->write(reply);
                continue;
            }
            const int eol = st.buffer.indexOf("\r\n");
            if (eol < 0) return;
            const QByteArray line = st.buffer.left(eol);
            st.buffer.remove(0, eol + 2);
            commands << line;
            if (!silentAfter.isEmpty() && line.toUpper().startsWith(silentAfter)) {
                st.mute = true;
                return;
            }
            if (line.toUpper().startsWith("QUIT") && !answersQuit) {
                st.mute = true;
                return;
            }
            if (replyDelayMs > 0) {
                answerLater(s, state, replyDelayMs, [this, s, state, line] { answer(s, *state, line); });
                return;
            }
            answer(s, st, line);
        }
    }

    void answer(QSslSocket* s, Session& st, const QByteArray& line) {
        if (st.authStep > 0) {
            if (--st.authStep == 0)
                s->write(authDone());
            else
                s->write("334 UGFzc3dvcmQ6\r\n");
            return;
        }
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        if (verb == "EHLO" || verb == "HELO") {
            QByteArray r = "250-127.0.0.1\r\n";
            if (tls_ == StartTls && !s->isEncrypted()) r += "250-STARTTLS\r\n";
            if (smtpUtf8) r += "250-SMTPUTF8\r\n";
            r += "250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
            s->write(r);
        } else if (verb == "STARTTLS" && tls_ == StartTls) {
            s->write("220 2.0.0 Ready to start TLS\r\n");
            s->startServerEncryption();
        } else if (verb == "AUTH") {
            st.current.loggedIn = true;
            st.current.loginEncrypted = s->isEncrypted();
            const QList<QByteArray> parts = line.split(' ');
            if (parts.value(1).toUpper() == "LOGIN") {
                st.authStep = parts.size() > 2 ? 1 : 2;
                s->write(parts.size() > 2 ? "334 UGFzc3dvcmQ6\r\n" : "334 VXNlcm5hbWU6\r\n");
            } else if (parts.size() > 2) {
                s->write(authDone());
            } else {
                st.authStep = 1;
                s->write("334 \r\n");
            }
        } else if (verb == "MAIL") {
            st.current.from = line.mid(line.indexOf(':') + 1);
            s->write("250 2.1.0 OK\r\n");
        } else if (verb == "RCPT") {
            if (!rcptReply.isEmpty()) {
                s->write(rcptReply + "\r\n");
                return;
            }
            if (recipientLimit > 0 && st.current.rcpt.size() >= recipientLimit) {
                s->write("452 4.5.3 Too many recipients\r\n");
                return;
            }
            st.current.rcpt << line.mid(line.indexOf(':') + 1);
            s->write("250 2.1.5 OK\r\n");
        } else if (verb == "DATA") {
            st.inData = true;
            s->write("354 End data with <CR><LF>.<CR><LF>\r\n");
        } else if (verb == "QUIT") {
            s->write("221 2.0.0 Bye\r\n");
            s->disconnectFromHost();
        } else {
            s->write("250 2.0.0 OK\r\n");
        }
    }

    QByteArray authDone() const {
        return authReply.isEmpty() ? QByteArray("235 2.7.0 Authentication successful\r\n")
                                   : authReply + "\r\n";
    }

    Tls tls_;
    std::vector<std::pair<QPointer<QSslSocket>, std::shared_ptr<Session>>> held_;
};

// The parts of a received message: headers, and each MIME part's headers and
// decoded content.
struct MimePart {
    QByteArray headers;
    QByteArray content;
};
// A header's value, its folded lines joined again (RFC 5322 unfolding).
inline QByteArray header(const QByteArray& data, const QByteArray& name) {
    const QList<QByteArray> lines = data.left(data.indexOf("\r\n\r\n")).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].toLower().startsWith(name.toLower() + ":")) continue;
        QByteArray value = lines[i].mid(name.size() + 1);
        while (i + 1 < lines.size() && (lines[i + 1].startsWith(' ') || lines[i + 1].startsWith('\t'))) {
            value.chop(value.endsWith('\r') ? 1 : 0);
            value += lines[++i];
        }
        return value.trimmed();
    }
    return {};
}
// The longest line of a message's header, without its line end.
inline qsizetype longestHeaderLine(const QByteArray& data) {
    qsizetype longest = 0;
    for (const QByteArray& l : data.left(data.indexOf("\r\n\r\n")).split('\n'))
        longest = std::max(longest, l.endsWith('\r') ? l.size() - 1 : l.size());
    return longest;
}
// The longest line of one header, its folded lines each by itself.
inline qsizetype longestLineOf(const QByteArray& data, const QByteArray& name) {
    const QList<QByteArray> lines = data.left(data.indexOf("\r\n\r\n")).split('\n');
    qsizetype longest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].toLower().startsWith(name.toLower() + ":")) continue;
        do
            longest = std::max(longest, lines[i].size() - (lines[i].endsWith('\r') ? 1 : 0));
        while (++i < lines.size() && (lines[i].startsWith(' ') || lines[i].startsWith('\t')));
        break;
    }
    return longest;
}
inline QList<MimePart> mimeParts(const QByteArray& data) {
    QList<MimePart> parts;
    const QByteArray ct = header(data, "Content-Type");
    const int b = ct.indexOf("boundary=");
    if (b < 0) return parts;
    QByteArray boundary = ct.mid(b + 9);
    boundary.replace('"', "");
    QByteArray joined = data;
    const QByteArray sep = "--" + boundary;
    int pos = joined.indexOf(sep);
    while (pos >= 0) {
        const int start = pos + sep.size();
        if (joined.mid(start, 2) == "--") break;
        const int next = joined.indexOf(sep, start);
        if (next < 0) break;
        const QByteArray body = joined.mid(start + 2, next - start - 4);
        const int split = body.indexOf("\r\n\r\n");
        MimePart p{body.left(split), body.mid(split + 4)};
        if (p.headers.toLower().contains("base64")) p.content = QByteArray::fromBase64(p.content);
        parts << p;
        pos = next;
    }
    return parts;
}

} // namespace mailtest
