#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkAccessManager;

// The version check: fetch the version page, find this program's entry,
// compare its version with ours.
namespace htvcp {

// Where a page is asked for.
struct Target {
    bool https = false;
    QString host;
    int port = 0; // 0: the scheme's own
    QString path = QStringLiteral("/");
    QUrl url() const;
};

// A page address: "http://h[:p]/path", "https://h[:p]/path", "/path" (on the
// current server) or "h[:p]/path". Empty gives none. From an HTTPS page the
// next one is asked over HTTPS as well.
std::optional<Target> resolveAddress(const QString& address, const Target& current);
// A redirect value "server[:port]\address[\...]"; none ends the check.
std::optional<Target> resolveRedirect(const QString& value, const Target& current);

// The page text of a reply body: up to its first empty line.
QString pageText(const QByteArray& body);

struct ParseResult {
    enum Kind { Unbalanced, Redirect, Found, NoneFound };
    Kind kind = NoneFound;
    QString value; // the redirect value, or "version\rlink\rchange text"
};
ParseResult parsePage(const QString& page, const QString& object, const QString& author);

// "+" as blank, no double quotes; with entities, "&name;" undone.
QString decodeString(const QString& value, bool entities);
// "00310.017805" -> "3.10.1a5".
QString convertVersion(const QString& fixed);
// Both read as decimal numbers ("3.9.4" as 3.9; no number as 0): a < b.
bool versionLess(const QString& a, const QString& b);

struct Entry {
    QString version;
    QString link;
    QString changes;
};
Entry splitEntry(const QString& entry);
// The result text of a newer version: "1", display version, link, changes,
// separated by CR; trailing empty parts left out.
QString newerResult(const Entry& e);

// The error codes the outcome messages know.
enum Code {
    DriverError = 100,
    ConnectionLost = 102,
    NameNotResolved = 103,
    ConnectionFailed = 104,
    InvalidState = 106,
    InvalidPort = 107,
    OutOfMemory = 108,
    TimedOut = 109,
    TooManyRedirects = 110,
    UnbalancedPage = 111,
    SecureConnectionFailed = 112,
    PageTooLarge = 113,
};
// A failure of the HTTP client as one of those codes; 0 for an answer whose
// page is read all the same (an error page of the server).
int errorCodeFor(QNetworkReply::NetworkError error);

// The message and explanation the failure dialog shows for a code.
struct FailureText {
    QString message;
    QString explanation;
};
FailureText failureText(int code);

inline constexpr int MaxRedirects = 5;    // HTTP and page redirects, each
inline constexpr int TimeLimitMs = 15000; // without a byte of progress
inline constexpr qint64 MaxPageBytes = 1 << 20;

} // namespace htvcp

// One check at a time per object; its outcome comes as one of the signals.
class HTVCPSocket : public QObject {
    Q_OBJECT
  public:
    explicit HTVCPSocket(QObject* parent = nullptr);
    ~HTVCPSocket() override;

    QString htvcpObject;
    QString htvcpAuthor;
    QString htvcpCurrentVersion;
    QString htvcpPathname;
    int sprachversion = 0; // the language of the "no new version" box
    int timeLimitMs = htvcp::TimeLimitMs;

    // Starts a check and returns at once; an empty address starts nothing.
    void checkVersion(const QString& object, const QString& author, const QString& currentVersion,
                      const QString& address);
    void abortCheck();
    int lastErrorCode() const { return lastError_; }
    bool running() const { return reply_ != nullptr; }

  signals:
    void CheckComplete(const QString& result);
    void CheckError(const QString& text);
    void Error();

  protected:
    void fail(int code);

  private:
    void fetch(const htvcp::Target& target);
    void finished();
    void reportFound(const QString& entry);

    QNetworkAccessManager* net_ = nullptr;
    QPointer<QNetworkReply> reply_;
    htvcp::Target target_;
    int redirects_ = 0;
    int lastError_ = 0;
    bool tooLarge_ = false;
};
