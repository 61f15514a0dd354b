#include "email/SmtpClient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <curl/curl.h>

#include <mutex>

namespace smtp {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Line ends and other control characters would let a value start a command
// or header of its own.
QString oneLine(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        r += (c.unicode() < 32 || c.unicode() == 127) ? QLatin1Char(' ') : c;
    return r;
}

QByteArray angle(const QString& address) {
    return "<" + oneLine(address).trimmed().toUtf8() + ">";
}

struct Transfer {
    const std::function<bool()>* progress = nullptr;
    QByteArray lastReply; // the last line the server sent
    QByteArray replyLines;
    QByteArray errorReply; // the last reply with a 4xx or 5xx code, all its lines
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* t = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (line.isEmpty()) return 0;
    // A reply of several lines ("250-..." then "250 ...") is kept whole.
    const bool continued = t->replyLines.size() && t->lastReply.size() > 3 && t->lastReply[3] == '-';
    t->replyLines = continued ? t->replyLines + "\n" + line : line;
    t->lastReply = line;
    if (line.startsWith('4') || line.startsWith('5')) t->errorReply = t->replyLines;
    return 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->progress && *t->progress && !(*t->progress)()) ? 1 : 0;
}

// The reply's text without its code: "550 5.1.1 no such user" -> "5.1.1 no such user".
QString replyText(const QByteArray& lines) {
    QStringList out;
    for (const QByteArray& l : lines.split('\n'))
        out << QString::fromUtf8(l.size() > 4 ? l.mid(4) : QByteArray()).trimmed();
    return out.join(QLatin1Char(' '));
}

} // namespace

QStringList splitRecipients(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString a = oneLine(part).trimmed();
        if (!a.isEmpty()) out << a;
    }
    return out;
}

QByteArray encodeHeader(const QString& value) {
    const QString v = oneLine(value);
    bool ascii = true;
    for (QChar c : v)
        if (c.unicode() > 126) ascii = false;
    if (ascii) return v.toLatin1();
    // Encoded words of at most 45 bytes of text each, never splitting a character.
    QByteArrayList words;
    QByteArray chunk;
    for (int i = 0; i < v.size(); ++i) {
        QString ch = v[i];
        if (v[i].isHighSurrogate() && i + 1 < v.size()) ch += v[++i];
        const QByteArray bytes = ch.toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join("\r\n ");
}

Outcome send(const Settings& s, const Message& m, const std::function<bool()>& progress) {
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) return {Outcome::Failed, 0, QStringLiteral("libcurl")};
    Transfer t;
    t.progress = &progress;
    char errbuf[CURL_ERROR_SIZE] = {};

    const QByteArray url = QByteArray(s.implicitTls ? "smtps://" : "smtp://") + oneLine(s.server).trimmed().toUtf8() +
                           ":" + QByteArray::number(s.port);
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const QByteArray from = angle(m.from);
    const QByteArray caFile = QFile::encodeName(s.caFile);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StallSeconds);
    // A password never crosses an unencrypted link; without one, encryption
    // is used whenever the server offers it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, password.isEmpty() ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (!password.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    QByteArrayList toHeader;
    for (const QString& a : m.to) {
        rcpt = curl_slist_append(rcpt, angle(a).constData());
        toHeader << oneLine(a).trimmed().toUtf8();
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);

    curl_slist* headers = nullptr;
    const QByteArray date = "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    const QByteArray hFrom = "From: " + oneLine(m.from).trimmed().toUtf8();
    const QByteArray hTo = "To: " + toHeader.join(", ");
    const QByteArray hSubject = "Subject: " + encodeHeader(m.subject);
    for (const QByteArray* h : {&date, &hFrom, &hTo, &hSubject})
        headers = curl_slist_append(headers, h->constData());
    headers = curl_slist_append(headers, "X-Mailer: Tarvelo3");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    QByteArray body = m.body.toUtf8();
    body.replace("\r\n", "\n");
    body.replace('\r', '\n');
    body.replace("\n", "\r\n");
    curl_mimepart* text = curl_mime_addpart(mime);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "base64");
    const QByteArray path = QFile::encodeName(m.attachmentPath);
    const QByteArray fileName = QFileInfo(m.attachmentPath).fileName().toUtf8();
    if (!path.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime);
        curl_mime_filedata(file, path.constData());
        curl_mime_filename(file, fileName.constData());
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);

    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    const CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    Outcome out;
    if (rc == CURLE_OK) {
        out = {Outcome::Sent, int(code), {}};
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        out = {Outcome::Cancelled, 0, {}};
    } else if (rc == CURLE_USE_SSL_FAILED) {
        out = {Outcome::NotEncrypted, 0, {}};
    } else if (code >= 400 && t.errorReply.startsWith(QByteArray::number(code))) {
        out = {Outcome::ServerError, int(code), replyText(t.errorReply)};
    } else {
        const QString why = errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
        out = {Outcome::Failed, 0, why};
    }
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return out;
}

} // namespace smtp

namespace {
QString g_caFile;
}

void SmtpClient::setTrustedCertificates(const QString& caFile) {
    g_caFile = caFile;
}

QString SmtpClient::trustedCertificates() {
    return g_caFile;
}

SmtpClient* SmtpClient::start(const smtp::Settings& settings, const smtp::Message& message) {
    auto* client = new SmtpClient();
    auto cancelled = client->cancelled_;
    QPointer<SmtpClient> self(client);
    auto outcome = std::make_shared<smtp::Outcome>();
    // Progress reaches the window at most a few times a second.
    auto clock = std::make_shared<QElapsedTimer>();
    QThread* thread = QThread::create([=] {
        *outcome = smtp::send(settings, message, [=]() {
            if (cancelled->load()) return false;
            if (!clock->isValid() || clock->elapsed() > 250) {
                clock->start();
                QMetaObject::invokeMethod(client, [self] {
                    if (self) emit self->SendProgress();
                }, Qt::QueuedConnection);
            }
            return true;
        });
    });
    connect(thread, &QThread::finished, client, [client, outcome, cancelled, thread] {
        thread->deleteLater();
        client->deleteLater();
        if (cancelled->load()) return;
        switch (outcome->kind) {
        case smtp::Outcome::Sent:
            emit client->MailSent();
            break;
        case smtp::Outcome::ServerError:
            emit client->ServerError(outcome->code, outcome->text);
            emit client->Failed(*outcome);
            break;
        default:
            emit client->Failed(*outcome);
            break;
        }
    });
    thread->start();
    return client;
}

void SmtpClient::abandon() {
    cancelled_->store(true);
    disconnect();
}
