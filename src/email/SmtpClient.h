#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Sending one message over SMTP with libcurl.
namespace smtp {

inline constexpr long ConnectTimeoutSeconds = 20;

struct Settings {
    QString server;
    int port = 25;
    QString user;
    QString password;         // with one, the login only goes over an encrypted link
    bool implicitTls = false; // TLS from the first byte (port 465); else STARTTLS
    QString caFile;           // certificates to trust; empty: the system's
    long connectTimeoutSeconds = ConnectTimeoutSeconds; // the link set up: greeting, EHLO, STARTTLS, login
    long stallSeconds = 60;       // before the message is out, an answer or a part of it this late: given up
    long lastAnswerSeconds = 600; // after the final ".", the wait for the server's answer
};

// One recipient: the address the server gets, and the name the To header
// writes beside it.
struct Recipient {
    QString address;
    QString name; // empty: none
};

struct Message {
    QString from;
    QList<Recipient> to;
    QString subject;
    QString body;           // plain text
    QString attachmentPath; // empty: none
};

// How a send ended.
struct Outcome {
    enum Kind {
        Sent,
        ServerError, // a reply of the server that none of the kinds below explains
        NotEncrypted,
        Failed, // any other cause; `code` is libcurl's
        Cancelled,
        Refused, // nothing takes connections at the server's port
        TimedOut,
        NotFound, // the server's name does not resolve
        TlsFailed,
        LoginRefused,
        RecipientRefused,
        // The whole message went out and the server's answer did not come:
        // it may have been delivered.
        MaybeSent,
        // An address outside ASCII before its "@" (`recipient`), and the
        // server does not offer SMTPUTF8: nothing was sent.
        AddressNeedsUtf8,
        // The sender (`recipient`, as given) is not exactly one address, or
        // that address is longer than a server must take: nothing was sent,
        // no server was reached.
        SenderNotOneAddress,
        SenderTooLong,
    };
    Kind kind = Failed;
    int code = 0;            // the server's reply code, or libcurl's code for Failed
    QString text;            // the server's reply text, or libcurl's description (for the log)
    QString recipient;       // the refused recipient, or the refused sender
    int recipientNumber = 0; // its place among the recipients, from 1
};

// What the user reads about a send that did not go out, in our own words.
QString failureText(const Outcome& outcome, const Settings& settings, bool german);
// The log's line about it, with the server's or libcurl's own text.
QString failureLogLine(const Outcome& outcome, const Settings& settings);

// The recipients of an address list as mail programs write it: "a@x.de",
// "Name <a@x.de>", "\"Muster, Max\" <a@x.de>", groups "Team: a@x.de, b@x.de;",
// separated by "," or ";"; empty elements are left out.
struct RecipientList {
    QList<Recipient> recipients; // up to the first element that is no address
    QString unreadable;          // that element as typed; empty: every one was read
    bool tooLong = false;        // it is an address, longer than a server must take
};
RecipientList parseRecipients(const QString& text);
// The one rule for a sender: exactly one address, read by the recipients'
// rules. The refusal when it is not; every send checks it before it connects.
std::optional<Outcome> senderRefusal(const QString& from);
// A typed or pasted text as a box names it: a list of thousands of
// characters would make a box many screens high.
QString shownInABox(const QString& typed);
// The recipient as the To header writes it, folded to short lines; `used`
// is what stands on its first line before it.
QByteArray recipientHeader(const Recipient& r, qsizetype used = 0);
// The Content-Disposition of an attachment; a name outside ASCII as RFC 2231.
QByteArray attachmentDisposition(const QString& fileName);
// A header value folded to short lines: as RFC 2047 encoded words when it is
// not plain ASCII or holds a word too long for a line.
QByteArray encodeHeader(const QString& value, qsizetype used = 0);
// The SMTP port that speaks TLS from the start.
inline constexpr int ImplicitTlsPort = 465;

// Tests shorten every bound of a send by one divisor: the connection's, the
// stall's, the last answer's, and libcurl's for every answer.
void divideAnswerWaits(int divisor);

// Where a send stands, as the sending thread and a cancel agree on it.
enum class Phase { Talking, HandedOver, Cancelled };

// Sends and waits for the end. `progress` runs on the sending thread. Once
// the whole message has been handed to libcurl, just before the end of the
// message data goes to the server, `phase` turns to HandedOver and a cancel
// no longer stops it: the server may take the message at any moment from then.
// Before, a cancel stops the send and the server keeps nothing.
Outcome send(const Settings& settings, const Message& message, const std::function<void()>& progress,
             std::atomic<Phase>& phase);

} // namespace smtp

// One send beside the event loop: the signals come on the event loop. An
// abandoned client stops a send that has not handed its message over yet;
// one that has goes on to the server's answer, which only the log gets.
class SmtpClient : public QObject {
    Q_OBJECT
  public:
    // Starts the send; returns at once.
    static SmtpClient* start(const smtp::Settings& settings, const smtp::Message& message);
    // The owner goes: no more signals, the send stops if it still can.
    void abandon();
    // Stops the send unless the message has been handed over; true: it is
    // stopped and the server got no message.
    bool cancel();
    // The whole message has gone out: the server may have it.
    bool handedOver() const { return phase_->load() == smtp::Phase::HandedOver; }

    // Tests trust their own certificate; empty: the system's.
    static void setTrustedCertificates(const QString& caFile);
    static QString trustedCertificates();

  signals:
    void SendProgress();
    void ServerError(int code, const QString& text);
    void MailSent();
    void Failed(const smtp::Outcome& outcome);

  private:
    SmtpClient() = default;
    std::shared_ptr<std::atomic<smtp::Phase>> phase_ =
        std::make_shared<std::atomic<smtp::Phase>>(smtp::Phase::Talking);
    std::shared_ptr<std::atomic<bool>> abandoned_ = std::make_shared<std::atomic<bool>>(false);
};
