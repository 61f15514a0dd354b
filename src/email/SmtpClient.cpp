#include "email/SmtpClient.h"

#include "core/Log.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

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

std::atomic<int> g_answerWaitDivisor{1};

// The program's bounds of one send, in milliseconds, as the divisor of the
// tests leaves them.
struct Bounds {
    qint64 connectMs, stallMs, lastAnswerMs;
    explicit Bounds(const Settings& s)
        : connectMs(divided(s.connectTimeoutSeconds)), stallMs(divided(s.stallSeconds)),
          lastAnswerMs(divided(s.lastAnswerSeconds)) {}
    static qint64 divided(long seconds) {
        return std::max<qint64>(1, qint64(seconds) * 1000 / std::max(1, g_answerWaitDivisor.load()));
    }
};

struct Transfer {
    const std::function<void()>* progress = nullptr;
    std::atomic<Phase>* phase = nullptr;
    qint64 stallMs = 60000;
    qint64 lastAnswerMs = 600000;
    curl_off_t moved = -1;
    QElapsedTimer sinceMoved;    // since a command or a byte last went, or an answer came
    QElapsedTimer sinceHandover; // since the whole message went out
    curl_socket_t socket = CURL_SOCKET_BAD;
    bool timedOut = false;
    QByteArray lastReply; // the last line the server sent
    QByteArray replyLines;
    QByteArray errorReply;    // the last reply with a 4xx or 5xx code, all its lines
    QByteArray lastVerb;      // of the last command sent; never more, as a login's carries secrets
    QByteArray lastRecipient; // the address of the last RCPT sent
    int recipientsSent = 0;   // RCPT commands sent
    bool smtpUtf8 = false;    // the server's EHLO offers SMTPUTF8
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // A wait for the server begins with each command or byte sent and each
    // line it answers.
    if (type == CURLINFO_HEADER_OUT || type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_OUT)
        t->sinceMoved.start();
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        const qsizetype blank = line.indexOf(' ');
        // The lines of an AUTH exchange after its first carry no verb of their own.
        const QByteArray verb = line.left(blank < 0 ? line.size() : blank).toUpper();
        if (verb == "QUIT") {
            // Its answer tells nothing of the message: the send ends here
            // rather than wait for a server that may never answer it.
            if (t->socket != CURL_SOCKET_BAD) ::shutdown(t->socket, SHUT_RDWR);
            return 0;
        }
        if (verb == "RCPT") {
            const qsizetype open = line.indexOf('<'), close = line.lastIndexOf('>');
            t->lastRecipient =
                open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
            ++t->recipientsSent;
            t->lastVerb = verb;
        } else if (verb == "EHLO" || verb == "HELO" || verb == "STARTTLS" || verb == "AUTH" ||
                   verb == "MAIL" || verb == "DATA") {
            // Each greeting lists the server's extensions anew (after STARTTLS too).
            if (verb == "EHLO" || verb == "HELO") t->smtpUtf8 = false;
            // QUIT after a refusal is left out: the refused command stays the last.
            t->lastVerb = verb;
        }
        return 0;
    }
    if (type != CURLINFO_HEADER_IN) return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (line.isEmpty()) return 0;
    // A reply of several lines ("250-..." then "250 ...") is kept whole.
    const bool continued = t->replyLines.size() && t->lastReply.size() > 3 && t->lastReply[3] == '-';
    t->replyLines = continued ? t->replyLines + "\n" + line : line;
    t->lastReply = line;
    if (line.startsWith('4') || line.startsWith('5')) t->errorReply = t->replyLines;
    if (t->lastVerb == "EHLO" && line.size() > 4 && line.startsWith("250") &&
        line.mid(4).trimmed().toUpper() == "SMTPUTF8")
        t->smtpUtf8 = true;
    return 0;
}

// An answer that has come and is not read yet: it is read as what it says,
// never given up on.
bool answerWaiting(const Transfer& t) {
    if (t.socket == CURL_SOCKET_BAD) return false;
    pollfd p{t.socket, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// Before the message is out, each answer of the server and each part of the
// message has the stall time, counted from when the wait began. After, a
// server may take its time to accept the message (RFC 5321 allows ten
// minutes): libcurl's bound for an answer, counted from the final ".", holds
// it; the bound here only ends what is left of the message, should that
// never go out.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    const Phase phase = t->phase->load();
    if (phase == Phase::Cancelled) return 1;
    if (dlnow + ulnow != t->moved || !t->sinceMoved.isValid()) {
        t->moved = dlnow + ulnow;
        t->sinceMoved.start();
    }
    bool over = false;
    if (phase == Phase::HandedOver) {
        if (!t->sinceHandover.isValid()) t->sinceHandover.start();
        over = t->sinceHandover.elapsed() > t->lastAnswerMs + t->stallMs;
    } else {
        over = t->sinceMoved.elapsed() > t->stallMs;
    }
    if (over && !answerWaiting(*t)) {
        t->timedOut = true;
        return 1;
    }
    if (t->progress && *t->progress) (*t->progress)();
    return 0;
}

int onSocket(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<Transfer*>(user)->socket = socket;
    return CURL_SOCKOPT_OK;
}

// One part of the message, read by libcurl once the server has said to send
// the message. The last part is given no size, so libcurl reads it once more
// at its end, whatever the parts hold: that read comes after the whole
// message and before the end of the message data, which only libcurl sends.
// It is the hand-over; a cancel that came before stops the send there, and
// a server that never got the end of the data keeps nothing.
struct PartReader {
    QByteArray data;
    QFile* file = nullptr; // the attachment, in place of data
    qsizetype pos = 0;
    bool last = false;
    bool failed = false; // the file could not be read
    std::atomic<Phase>* phase = nullptr;
};

size_t readPart(char* buffer, size_t size, size_t count, void* user) {
    auto* r = static_cast<PartReader*>(user);
    if (r->phase->load() == Phase::Cancelled) return CURL_READFUNC_ABORT;
    size_t n = 0;
    if (r->file) {
        const qint64 got = r->file->read(buffer, qint64(size * count));
        if (got < 0) {
            r->failed = true;
            return CURL_READFUNC_ABORT;
        }
        n = size_t(got);
    } else {
        n = std::min(size * count, size_t(r->data.size() - r->pos));
        std::memcpy(buffer, r->data.constData() + r->pos, n);
        r->pos += qsizetype(n);
    }
    if (n == 0 && r->last) {
        Phase expected = Phase::Talking;
        if (!r->phase->compare_exchange_strong(expected, Phase::HandedOver) && expected == Phase::Cancelled)
            return CURL_READFUNC_ABORT;
    }
    return n;
}

int seekPart(void* user, curl_off_t offset, int origin) {
    auto* r = static_cast<PartReader*>(user);
    if (origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
    if (r->file) return r->file->seek(qint64(offset)) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
    if (offset > r->data.size()) return CURL_SEEKFUNC_CANTSEEK;
    r->pos = qsizetype(offset);
    return CURL_SEEKFUNC_OK;
}

bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 126) return false;
    return true;
}

// The reply's text without its code: "550 5.1.1 no such user" -> "5.1.1 no such user".
QString replyText(const QByteArray& lines) {
    QStringList out;
    for (const QByteArray& l : lines.split('\n'))
        out << QString::fromUtf8(l.size() > 4 ? l.mid(4) : QByteArray()).trimmed();
    return out.join(QLatin1Char(' '));
}

} // namespace

namespace {

// atext of RFC 5322, with the characters outside ASCII that RFC 6532 adds.
bool isAtext(QChar c) {
    const char16_t u = c.unicode();
    if (u > 127) return true;
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
    return u && std::strchr("!#$%&'*+-/=?^_`{|}~", char(u));
}

bool isDotAtom(QStringView s) {
    bool atomStart = true;
    for (QChar c : s) {
        if (c == QLatin1Char('.')) {
            if (atomStart) return false;
            atomStart = true;
        } else if (isAtext(c)) {
            atomStart = false;
        } else {
            return false;
        }
    }
    return !atomStart;
}

bool isQuotedString(QStringView s) {
    if (s.size() < 2 || s.front() != QLatin1Char('"') || s.back() != QLatin1Char('"')) return false;
    for (qsizetype i = 1; i < s.size() - 1; ++i) {
        if (s[i] == QLatin1Char('\\'))
            ++i;
        else if (s[i] == QLatin1Char('"'))
            return false;
    }
    return true;
}

bool isDomainLiteral(QStringView s) {
    if (s.size() < 2 || s.front() != QLatin1Char('[') || s.back() != QLatin1Char(']')) return false;
    for (QChar c : s.mid(1, s.size() - 2))
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\\') || c.isSpace())
            return false;
    return true;
}

// local-part "@" domain; `tooLong` tells one that is well formed but longer
// than a server must take.
bool isAddrSpec(const QString& a, bool* tooLong = nullptr) {
    const qsizetype at = a.lastIndexOf(QLatin1Char('@'));
    if (at <= 0) return false;
    const QStringView local = QStringView(a).left(at);
    const QStringView domain = QStringView(a).mid(at + 1);
    if (!(isDotAtom(local) || isQuotedString(local)) || !(isDotAtom(domain) || isDomainLiteral(domain)))
        return false;
    // What a server must take at most, in bytes (RFC 5321 4.5.3.1): longer
    // ones no server need accept, so they never go out.
    if (local.toUtf8().size() > 64 || a.toUtf8().size() > 254) {
        if (tooLong) *tooLong = true;
        return false;
    }
    return true;
}

// A display name as read: quoted strings without their quotes and escapes,
// white space between the words as one blank.
QString phraseText(QStringView s) {
    QString out;
    bool quoted = false, blank = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quoted && c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty()) out += QLatin1Char(' ');
        blank = false;
        if (!quoted && c == QLatin1Char('"'))
            quoted = true;
        else if (quoted && c == QLatin1Char('"'))
            quoted = false;
        else if (quoted && c == QLatin1Char('\\') && i + 1 < s.size())
            out += s[++i];
        else
            out += c;
    }
    return out;
}

// One element of the list, its comments taken out.
struct Element {
    QString raw;                     // as typed, for the words about it
    QString clean;                   // comments replaced by a blank
    qsizetype open = -1, close = -1; // of its angle brackets in clean
    int angles = 0;
    bool bad = false;
};

std::optional<Recipient> readElement(const Element& e, bool* tooLong) {
    if (e.bad) return std::nullopt;
    if (e.angles == 0) {
        const QString address = e.clean.trimmed();
        if (!isAddrSpec(address, tooLong)) return std::nullopt;
        return Recipient{address, {}};
    }
    if (e.angles != 1 || e.close < e.open) return std::nullopt;
    if (!e.clean.mid(e.close + 1).trimmed().isEmpty()) return std::nullopt;
    const QString address = e.clean.mid(e.open + 1, e.close - e.open - 1).trimmed();
    if (!isAddrSpec(address, tooLong)) return std::nullopt;
    return Recipient{address, phraseText(QStringView(e.clean).left(e.open))};
}

} // namespace

RecipientList parseRecipients(const QString& typed) {
    const QString text = oneLine(typed);
    RecipientList out;
    Element e;
    bool quoted = false, escaped = false, inAngle = false, inLiteral = false, inGroup = false;
    int comment = 0;
    // An element ends: read it, or name it as the one that cannot be read.
    auto finish = [&]() -> bool {
        if (!e.clean.trimmed().isEmpty() || e.bad) {
            const std::optional<Recipient> r = readElement(e, &out.tooLong);
            if (!r) {
                out.unreadable = e.raw.trimmed();
                return false;
            }
            out.recipients << *r;
        }
        e = Element();
        return true;
    };
    for (QChar c : text) {
        if (quoted || comment > 0) {
            e.raw += c;
            if (quoted) e.clean += c;
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (quoted && c == QLatin1Char('"'))
                quoted = false;
            else if (comment > 0 && c == QLatin1Char('('))
                ++comment;
            else if (comment > 0 && c == QLatin1Char(')') && --comment == 0)
                e.clean += QLatin1Char(' ');
            continue;
        }
        if (!inAngle && !inLiteral && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            if (!finish()) return out;
            if (c == QLatin1Char(';')) inGroup = false;
            continue;
        }
        if (!inAngle && !inLiteral && c == QLatin1Char(':')) {
            // "Team: a@x.de, b@x.de;": the group's name is no recipient.
            const QString name = e.clean.trimmed();
            e.raw += c;
            if (inGroup || e.angles || name.isEmpty() || name.contains(QLatin1Char('@')))
                e.bad = true;
            else if (!e.bad)
                e = Element();
            inGroup = true;
            continue;
        }
        e.raw += c;
        if (c == QLatin1Char('(')) {
            comment = 1;
            continue;
        }
        e.clean += c;
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('<')) {
            if (inAngle) e.bad = true;
            inAngle = true;
            ++e.angles;
            e.open = e.clean.size() - 1;
        } else if (c == QLatin1Char('>')) {
            if (!inAngle) e.bad = true;
            inAngle = false;
            e.close = e.clean.size() - 1;
        } else if (c == QLatin1Char('[')) {
            inLiteral = true;
        } else if (c == QLatin1Char(']')) {
            inLiteral = false;
        }
    }
    // An open quote, comment or bracket at the end leaves the last element unread.
    if (quoted || comment > 0 || inAngle || inLiteral) e.bad = true;
    finish();
    return out;
}

namespace {

// A header line should stay within 78 characters and must within 998 (RFC
// 5322 2.1.1).
constexpr qsizetype FoldAt = 78;

// Encoded words of at most 45 bytes of text each, never splitting a
// character, one a line; the first one shorter where `used` stands before it.
QByteArray encodedWords(const QString& v, qsizetype used = 1) {
    QByteArrayList words;
    QByteArray chunk;
    // "=?UTF-8?B?" and "?=" around four characters for every three bytes.
    const qsizetype firstLine = std::clamp<qsizetype>((FoldAt - used - 12) / 4 * 3, 3, 45);
    for (int i = 0; i < v.size(); ++i) {
        QString ch = v[i];
        if (v[i].isHighSurrogate() && i + 1 < v.size()) ch += v[++i];
        const QByteArray bytes = ch.toUtf8();
        if (chunk.size() + bytes.size() > (words.isEmpty() ? firstLine : 45)) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join("\r\n ");
}

// Folds before a blank wherever the line would pass FoldAt; `used` is what
// stands on the first line before the text.
QByteArray foldAtBlanks(const QByteArray& text, qsizetype used) {
    QByteArray out;
    qsizetype line = used;
    qsizetype i = 0;
    while (i < text.size()) {
        // One word with the blanks before it.
        qsizetype j = i;
        while (j < text.size() && text[j] == ' ')
            ++j;
        while (j < text.size() && text[j] != ' ')
            ++j;
        const QByteArray word = text.mid(i, j - i);
        if (line + word.size() > FoldAt && line > used && word.startsWith(' ')) {
            out += "\r\n";
            line = 0;
        }
        out += word;
        line += word.size();
        i = j;
    }
    return out;
}

// The longest run of characters without a blank, or of blanks: a fold can
// split neither.
qsizetype longestWord(const QString& v) {
    qsizetype longest = 0, run = 0;
    bool blanks = false;
    for (QChar c : v) {
        const bool blank = c == QLatin1Char(' ');
        run = blank == blanks ? run + 1 : 1;
        blanks = blank;
        longest = std::max(longest, run);
    }
    return longest;
}

// The length of the last line of a folded text.
qsizetype lastLine(const QByteArray& folded, qsizetype used) {
    const qsizetype nl = folded.lastIndexOf('\n');
    return nl < 0 ? used + folded.size() : folded.size() - nl - 1;
}

} // namespace

QByteArray encodeHeader(const QString& value, qsizetype used) {
    const QString v = oneLine(value);
    // Plain text is folded at its blanks; a word too long for a line of its
    // own goes as encoded words, like text outside ASCII.
    if (isAscii(v) && longestWord(v) < FoldAt - 1) return foldAtBlanks(v.toLatin1(), used);
    return encodedWords(v, used);
}

QByteArray recipientHeader(const Recipient& r, qsizetype used) {
    const QByteArray address = "<" + r.address.toUtf8() + ">";
    if (r.name.isEmpty()) return r.address.toUtf8();
    QByteArray name;
    if (!isAscii(r.name) || longestWord(r.name) >= FoldAt - 3) {
        name = encodedWords(oneLine(r.name), used);
    } else {
        static const QRegularExpression special(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
        name = oneLine(r.name).toLatin1();
        if (r.name.contains(special)) {
            name.replace("\\", "\\\\").replace("\"", "\\\"");
            name = "\"" + name + "\"";
        }
        name = foldAtBlanks(name, used);
    }
    const bool ownLine = lastLine(name, used) + 1 + address.size() > FoldAt;
    return name + (ownLine ? "\r\n " : " ") + address;
}

QByteArray attachmentDisposition(const QString& fileName) {
    // What stands before the value: "Content-Disposition: ".
    constexpr qsizetype used = 21;
    const QString n = oneLine(fileName);
    QByteArray whole;
    if (isAscii(n)) {
        QByteArray quoted = n.toLatin1();
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        whole = "attachment; filename=\"" + quoted + "\"";
    } else {
        whole = "attachment; filename*=UTF-8''" + n.toUtf8().toPercentEncoding();
    }
    if (used + whole.size() <= FoldAt) return whole;
    // A name too long for one line goes in RFC 2231 continuations, one a
    // line, never splitting an escaped byte.
    const QByteArray encoded = n.toUtf8().toPercentEncoding();
    QByteArray out = "attachment";
    qsizetype pos = 0;
    for (int i = 0; pos < encoded.size(); ++i) {
        const QByteArray key = " filename*" + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "");
        qsizetype end = std::min(encoded.size(), pos + (FoldAt - key.size() - 1));
        if (end < encoded.size()) {
            const qsizetype percent = encoded.lastIndexOf('%', end - 1);
            if (percent >= pos && percent + 3 > end) end = percent;
        }
        out += ";\r\n" + key + encoded.mid(pos, end - pos);
        pos = end;
    }
    return out;
}

std::optional<Outcome> senderRefusal(const QString& from) {
    const RecipientList sender = parseRecipients(from);
    if (sender.unreadable.isEmpty() && sender.recipients.size() == 1) return std::nullopt;
    // A list or a bare name would go out raw in From and MAIL FROM.
    const bool tooLong = !sender.unreadable.isEmpty() && sender.tooLong;
    return Outcome{tooLong ? Outcome::SenderTooLong : Outcome::SenderNotOneAddress, 0,
                   tooLong ? QStringLiteral("the sender address is too long")
                           : QStringLiteral("the sender is not exactly one address"),
                   from};
}

QString shownInABox(const QString& typed) {
    const QString t = typed.trimmed();
    return t.size() > 80 ? t.left(80) + QStringLiteral("…") : t;
}

QString failureText(const Outcome& o, const Settings& s, bool de) {
    auto t = [de](const char* german, const char* english) {
        return QString::fromUtf8(de ? german : english);
    };
    const QString server = oneLine(s.server).trimmed();
    const QString port = QString::number(s.port);
    QString why;
    switch (o.kind) {
    case Outcome::Sent:
    case Outcome::Cancelled:
        return {};
    case Outcome::AddressNeedsUtf8:
        why = t("Der Mail-Server %1 nimmt keine Adresse mit Zeichen außerhalb von ASCII vor dem „@“ an: %2.",
                "The mail server %1 takes no address with characters outside ASCII before the \"@\": %2.")
                  .arg(server, oneLine(o.recipient));
        break;
    case Outcome::SenderNotOneAddress:
        return t("Der Absender „%1“ ist nicht genau eine E-Mail-Adresse. Bitte tragen Sie in den "
                 "Voreinstellungen unter „E-Mail“ als Benutzer eine Adresse ein und senden Sie dann "
                 "erneut; die Nachricht wurde nicht gesendet.",
                 "The sender \"%1\" is not exactly one e-mail address. Please enter one address as "
                 "the user in the Voreinstellungen under \"E-Mail\" and send again; the message was "
                 "not sent.")
            .arg(shownInABox(o.recipient));
    case Outcome::SenderTooLong:
        return t("Die Absenderadresse „%1“ ist zu lang: Ein Mail-Server muss vor dem „@“ nur 64 Bytes "
                 "annehmen und insgesamt 254. Bitte korrigieren Sie sie in den Voreinstellungen "
                 "unter „E-Mail“ und senden Sie dann erneut; die Nachricht wurde nicht gesendet.",
                 "The sender address \"%1\" is too long: a mail server need take only 64 bytes "
                 "before the \"@\" and 254 in all. Please correct it in the Voreinstellungen under "
                 "\"E-Mail\" and send again; the message was not sent.")
            .arg(shownInABox(o.recipient));
    case Outcome::MaybeSent:
        return t("Die Nachricht ist vollständig an den Mail-Server %1 gegangen, aber seine Antwort kam "
                 "nicht an. Sie ist vielleicht schon gesendet: Bitte prüfen Sie das, bevor Sie sie noch "
                 "einmal senden.",
                 "The whole message went to the mail server %1, but its answer did not arrive. It may have "
                 "been sent already: please check before you send it again.")
            .arg(server);
    case Outcome::NotEncrypted:
        return t(
            "Der Server bietet keine verschlüsselte Verbindung an. Mit einem Passwort sendet Tarvelo nur "
            "verschlüsselt; die Nachricht wurde nicht gesendet.",
            "The server offers no encrypted connection. With a password Tarvelo only sends encrypted; the "
            "message was not sent.");
    case Outcome::Refused:
        why =
            t("Der Mail-Server %1 nimmt am Port %2 keine Verbindung an. Bitte prüfen Sie Server und Port in "
              "den Voreinstellungen.",
              "The mail server %1 accepts no connection on port %2. Please check the server and the port in "
              "the Voreinstellungen.")
                .arg(server, port);
        break;
    case Outcome::TimedOut:
        why = t("Der Mail-Server %1 hat am Port %2 nicht rechtzeitig geantwortet.",
                "The mail server %1 did not answer on port %2 in time.")
                  .arg(server, port);
        break;
    case Outcome::NotFound:
        why = t("Der Mail-Server %1 wurde nicht gefunden. Bitte prüfen Sie den Servernamen in den "
                "Voreinstellungen.",
                "The mail server %1 was not found. Please check the server name in the Voreinstellungen.")
                  .arg(server);
        break;
    case Outcome::TlsFailed:
        why = t("Die verschlüsselte Verbindung zum Mail-Server %1 kam nicht zustande: sein Zertifikat ist "
                "nicht "
                "vertrauenswürdig, oder die Verschlüsselung schlug fehl.",
                "The encrypted connection to the mail server %1 could not be made: its certificate is not "
                "trusted, or the encryption failed.")
                  .arg(server);
        break;
    case Outcome::LoginRefused:
        why = t("Der Mail-Server hat die Anmeldung als %1 abgelehnt. Bitte prüfen Sie Benutzer und Passwort "
                "in den Voreinstellungen.",
                "The mail server refused the login as %1. Please check the user and the password in the "
                "Voreinstellungen.")
                  .arg(oneLine(s.user).trimmed());
        break;
    case Outcome::RecipientRefused:
        // "Too many recipients" (RFC 3463 4.5.3/5.5.3): the server's limit for
        // one message, not a fault of this address.
        if (o.recipientNumber > 1 &&
            (o.text.startsWith(QLatin1String("4.5.3")) || o.text.startsWith(QLatin1String("5.5.3")))) {
            why = t("Der Mail-Server nimmt so viele Empfänger für eine Nachricht nicht an: Er hat den %1. "
                    "Empfänger abgelehnt (%2 %3). Bitte senden Sie die Nachricht an höchstens %4 Empfänger "
                    "auf einmal und an die übrigen in einer weiteren Nachricht.",
                    "The mail server takes no more recipients for one message: it refused recipient number "
                    "%1 (%2 %3). Please send the message to at most %4 recipients at a time and to the "
                    "others in another message.")
                      .arg(QString::number(o.recipientNumber), QString::number(o.code), oneLine(o.text),
                           QString::number(o.recipientNumber - 1));
            break;
        }
        why =
            t("Der Mail-Server hat den Empfänger %1 abgelehnt.", "The mail server refused the recipient %1.")
                .arg(oneLine(o.recipient));
        break;
    case Outcome::ServerError:
        why = t("Der Mail-Server hat die Nachricht abgelehnt (%1 %2).",
                "The mail server refused the message (%1 %2).")
                  .arg(QString::number(o.code), oneLine(o.text));
        break;
    case Outcome::Failed:
        why = t("Die Verbindung zum Mail-Server %1 ist gescheitert (Fehler %2).",
                "The connection to the mail server %1 failed (error %2).")
                  .arg(server, QString::number(o.code));
        break;
    }
    return why + t(" Die Nachricht wurde nicht gesendet.", " The message was not sent.");
}

QString failureLogLine(const Outcome& o, const Settings& s) {
    // A message the server may hold is never logged as failed: the box says it may have gone.
    const QString line =
        o.kind == Outcome::MaybeSent
            ? QStringLiteral(
                  "SMTP send to %1:%2 may have gone: the server's answer did not arrive (%3%4): %5")
            : QStringLiteral("SMTP send to %1:%2 failed (%3%4): %5");
    return line.arg(oneLine(s.server).trimmed(), QString::number(s.port),
                    o.code ? QString::number(o.code) : QStringLiteral("-"),
                    o.recipient.isEmpty() ? QString()
                    : o.kind == Outcome::SenderNotOneAddress || o.kind == Outcome::SenderTooLong
                        ? QStringLiteral(", sender ") + oneLine(o.recipient)
                        : QStringLiteral(", recipient ") + oneLine(o.recipient),
                    oneLine(o.text));
}

namespace {

// The sender's address for MAIL FROM; the sender was found one address.
QString senderAddress(const QString& from) {
    return parseRecipients(from).recipients.value(0).address;
}

} // namespace

namespace {

// How a transfer ended, from libcurl's code and what the server said.
Outcome outcomeOf(CURLcode rc, long code, const Transfer& t, const char* errbuf) {
    Outcome out;
    const QString why = errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
    const bool replied = code >= 400 && t.errorReply.startsWith(QByteArray::number(code));
    switch (rc) {
    case CURLE_OK:
        out = {Outcome::Sent, int(code), {}, {}};
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        if (t.timedOut)
            out = {Outcome::TimedOut, int(CURLE_OPERATION_TIMEDOUT), QStringLiteral("no answer in time"), {}};
        else
            out = {Outcome::Cancelled, 0, {}, {}};
        break;
    case CURLE_USE_SSL_FAILED:
        out = {Outcome::NotEncrypted, 0, why, {}};
        break;
    case CURLE_COULDNT_CONNECT:
        out = {Outcome::Refused, int(rc), why, {}};
        break;
    case CURLE_OPERATION_TIMEDOUT:
        out = {Outcome::TimedOut, int(rc), why, {}};
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        out = {Outcome::NotFound, int(rc), why, {}};
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        out = {Outcome::TlsFailed, int(rc), why, {}};
        break;
    case CURLE_LOGIN_DENIED:
        out = {Outcome::LoginRefused, int(code), replied ? replyText(t.errorReply) : why, {}};
        break;
    default:
        if (replied && t.lastVerb == "RCPT")
            out = {Outcome::RecipientRefused, int(code), replyText(t.errorReply),
                   QString::fromUtf8(t.lastRecipient), t.recipientsSent};
        else if (replied && t.lastVerb == "AUTH")
            out = {Outcome::LoginRefused, int(code), replyText(t.errorReply), {}};
        else if (replied)
            out = {Outcome::ServerError, int(code), replyText(t.errorReply), {}};
        else
            out = {Outcome::Failed, int(rc), why, {}};
        break;
    }
    return out;
}

// libcurl's bound for every answer of the server, counted from its command
// or the final ".": the last answer's (its default of 120 s would cut that
// wait short). The answers before are held to the stall time here.
long libraryAnswerSeconds(const Bounds& b) {
    return std::max<long>(1, long((b.lastAnswerMs + 999) / 1000));
}

// The link to the server as every transfer of a send makes it.
struct Link {
    QByteArray url, user, password, caFile;
};

void setLink(CURL* curl, const Settings& s, Link& l, Transfer& t, char* errbuf) {
    l.url = QByteArray(s.implicitTls ? "smtps://" : "smtp://") + oneLine(s.server).trimmed().toUtf8() + ":" +
            QByteArray::number(s.port);
    l.user = s.user.toUtf8();
    l.password = s.password.toUtf8();
    l.caFile = QFile::encodeName(s.caFile);
    curl_easy_setopt(curl, CURLOPT_URL, l.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const Bounds bounds(s);
    t.stallMs = bounds.stallMs;
    t.lastAnswerMs = bounds.lastAnswerMs;
    // Up to the server's greeting.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(bounds.connectMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, libraryAnswerSeconds(bounds));
    // The link ends with the send, on this handle, where its QUIT is seen.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, onSocket);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &t);
    // A password never crosses an unencrypted link; without one, encryption
    // is used whenever the server offers it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     l.password.isEmpty() ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    if (!l.caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, l.caFile.constData());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
}

// Asks the server, before anything of the message goes, whether it takes
// addresses outside ASCII (SMTPUTF8): a NOOP after its greeting. Nothing
// when it answered; else how the question failed.
std::optional<Outcome> askForUtf8(const Settings& s, std::atomic<Phase>& phase, bool& offered) {
    CURL* curl = curl_easy_init();
    if (!curl) return Outcome{Outcome::Failed, 0, QStringLiteral("libcurl"), {}};
    Transfer t;
    t.phase = &phase;
    char errbuf[CURL_ERROR_SIZE] = {};
    Link l;
    setLink(curl, s, l, t, errbuf);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    offered = t.smtpUtf8;
    if (rc == CURLE_OK) return std::nullopt;
    return outcomeOf(rc, code, t, errbuf);
}

// The first address whose part before the "@" is not plain ASCII.
QString firstWideAddress(const QString& sender, const QList<Recipient>& to) {
    QStringList all{sender};
    for (const Recipient& r : to)
        all << r.address;
    for (const QString& a : all)
        if (!isAscii(a.left(a.lastIndexOf(QLatin1Char('@'))))) return a;
    return {};
}

} // namespace

Outcome send(const Settings& s, const Message& m, const std::function<void()>& progress,
             std::atomic<Phase>& phase) {
    if (std::optional<Outcome> refused = senderRefusal(m.from)) return *refused;
    globalInit();
    // Such an address goes only to a server that says it takes it; the
    // message is not begun otherwise.
    if (const QString wide = firstWideAddress(senderAddress(m.from), m.to); !wide.isEmpty()) {
        bool offered = false;
        if (const std::optional<Outcome> failed = askForUtf8(s, phase, offered)) return *failed;
        if (!offered)
            return {Outcome::AddressNeedsUtf8, 0, QStringLiteral("the server offers no SMTPUTF8"), wide};
    }
    CURL* curl = curl_easy_init();
    if (!curl) return {Outcome::Failed, 0, QStringLiteral("libcurl"), {}};
    Transfer t;
    t.progress = &progress;
    t.phase = &phase;
    char errbuf[CURL_ERROR_SIZE] = {};
    Link link;
    setLink(curl, s, link, t, errbuf);
    const QString fromAddress = senderAddress(m.from);
    const QByteArray from = angle(fromAddress);
    if (!link.password.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, link.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, link.password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    QByteArrayList toHeader;
    for (const Recipient& r : m.to) {
        rcpt = curl_slist_append(rcpt, angle(r.address).constData());
        toHeader << recipientHeader(r, toHeader.isEmpty() ? 4 : 1);
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);

    curl_slist* headers = nullptr;
    const QByteArray date = "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    const QByteArray hFrom = "From: " + recipientHeader(parseRecipients(m.from).recipients.value(0), 6);
    // One recipient a line: a header line must stay within 998 characters.
    const QByteArray hTo = "To: " + toHeader.join(",\r\n ");
    const QByteArray hSubject = "Subject: " + encodeHeader(m.subject, 9);
    const QString domain = fromAddress.section(QLatin1Char('@'), 1).trimmed();
    const QByteArray hId =
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
        (domain.isEmpty() || !isAscii(domain) ? QByteArray("tarvelo.invalid") : domain.toLatin1()) + ">";
    for (const QByteArray* h : {&date, &hFrom, &hTo, &hSubject, &hId})
        headers = curl_slist_append(headers, h->constData());
    headers = curl_slist_append(headers, "X-Mailer: Tarvelo3");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    QByteArray body = m.body.toUtf8();
    body.replace("\r\n", "\n");
    body.replace('\r', '\n');
    body.replace("\n", "\r\n");
    QFile attachment(m.attachmentPath);
    const bool attached = !m.attachmentPath.isEmpty();
    if (attached && !attachment.open(QIODevice::ReadOnly)) {
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
        return {Outcome::Failed, int(CURLE_READ_ERROR), attachment.errorString(), {}};
    }
    PartReader textReader{body, nullptr, 0, !attached, false, &phase};
    PartReader fileReader{{}, &attachment, 0, true, false, &phase};
    curl_mimepart* text = curl_mime_addpart(mime);
    curl_mime_data_cb(text, textReader.last ? curl_off_t(-1) : curl_off_t(body.size()), readPart, seekPart,
                      nullptr, &textReader);
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "base64");
    const QByteArray disposition =
        "Content-Disposition: " + attachmentDisposition(QFileInfo(m.attachmentPath).fileName());
    curl_slist* fileHeaders = nullptr;
    if (attached) {
        curl_mimepart* file = curl_mime_addpart(mime);
        curl_mime_data_cb(file, curl_off_t(-1), readPart, seekPart, nullptr, &fileReader);
        // The name stands in the header, RFC 2231-encoded where it needs to be.
        fileHeaders = curl_slist_append(fileHeaders, disposition.constData());
        curl_mime_headers(file, fileHeaders, 1);
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);

    const CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    Outcome out;
    if (rc == CURLE_ABORTED_BY_CALLBACK && !t.timedOut && fileReader.failed)
        out = {Outcome::Failed, int(CURLE_READ_ERROR), attachment.errorString(), {}};
    else
        out = outcomeOf(rc, code, t, errbuf);
    const bool replied = code >= 400 && t.errorReply.startsWith(QByteArray::number(code));
    // Once the whole message went out, only a reply of the server says it
    // was not taken: a lost link or a late answer leaves it open.
    if (out.kind != Outcome::Sent && !replied && phase.load() == Phase::HandedOver) {
        out.text = QStringLiteral("after the whole message: ") + out.text;
        out.kind = Outcome::MaybeSent;
    }
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return out;
}

void divideAnswerWaits(int divisor) {
    g_answerWaitDivisor = std::max(1, divisor);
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
    auto phase = client->phase_;
    auto abandoned = client->abandoned_;
    QPointer<SmtpClient> self(client);
    auto outcome = std::make_shared<smtp::Outcome>();
    // Progress reaches the window at most a few times a second.
    auto clock = std::make_shared<QElapsedTimer>();
    QThread* thread = QThread::create([=] {
        *outcome = smtp::send(
            settings, message,
            [=]() {
                if (abandoned->load()) return;
                if (!clock->isValid() || clock->elapsed() > 250) {
                    clock->start();
                    QMetaObject::invokeMethod(
                        client,
                        [self] {
                            if (self) emit self->SendProgress();
                        },
                        Qt::QueuedConnection);
                }
            },
            *phase);
    });
    connect(thread, &QThread::finished, client, [client, outcome, abandoned, settings, thread] {
        thread->deleteLater();
        client->deleteLater();
        if (abandoned->load()) {
            // No window waits for it: a message handed over ends in the log.
            if (outcome->kind == smtp::Outcome::Sent)
                logLine(
                    QStringLiteral("SMTP send to %1:%2 ended after its window closed: the server took the "
                                   "message")
                        .arg(settings.server.trimmed(), QString::number(settings.port)));
            else if (outcome->kind != smtp::Outcome::Cancelled)
                logLine(smtp::failureLogLine(*outcome, settings));
            return;
        }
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

bool SmtpClient::cancel() {
    smtp::Phase expected = smtp::Phase::Talking;
    return phase_->compare_exchange_strong(expected, smtp::Phase::Cancelled) ||
           expected == smtp::Phase::Cancelled;
}

void SmtpClient::abandon() {
    abandoned_->store(true);
    cancel();
    disconnect();
}
