/*
 * Fetches a version page over the network and decides whether it offers a newer version than the
 * running one. checkVersion resolves the address and calls fetch; finished reads the reply, and
 * parsePage yields an entry, a redirect that leads back into fetch, or an error. A found entry
 * passes through splitEntry and versionLess, and outcomes are reported by the signals Error,
 * CheckError and CheckComplete. The functions in htvcp keep no state; the socket holds the current
 * target, the one open reply and the redirect count.
 */
#include "help/VersionCheck.h"

#include "controls/Dialogs.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace htvcp {

namespace {

// The leading digits of a text as a number (0 when there are none).
int leadingNumber(const QString& s) {
    int n = 0;
    for (QChar c : s) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
        // Stops well below the limit of int: n is at most 1000000 before a step, so it cannot
        // exceed 10000009.
        if (n > 1000000) break;
    }
    return n;
}

// The host part of an address split into host and port.
void takeHostPart(const QString& hostPart, Target& t, bool keepPortWithoutOne) {
    // A host without a port gets port 0, which stands for the scheme's default, unless the caller
    // wants the current port kept. "server:81" gives host "server" and port 81.
    const int colon = hostPart.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        t.host = hostPart;
        if (!keepPortWithoutOne) t.port = 0;
        return;
    }
    t.host = hostPart.left(colon);
    t.port = leadingNumber(hostPart.mid(colon + 1));
}

// Integer and fraction digits of a decimal number at the text's start.
struct Decimal {
    // Both parts stay text, so no numeric type limits their length or rounds them.
    QString whole;
    QString fraction;
};
Decimal readDecimal(const QString& s) {
    Decimal d;
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    while (i < s.size() && s[i].isDigit())
        d.whole += s[i++];
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit())
            d.fraction += s[i++];
    }
    // One zero stays: "00309" becomes "309" and "000" becomes "0". versionLess relies on this when
    // it compares lengths.
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    if (d.whole.isEmpty()) d.whole = QStringLiteral("0");
    // Trailing zeros go so that .5 and .50 count as equal.
    while (d.fraction.endsWith(QLatin1Char('0')))
        d.fraction.chop(1);
    return d;
}

// Takes the name between '&' and ';'. "br" gives a carriage return, the line mark of the change
// text, and an unknown name gives "?".
QString entity(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("gt")) return QStringLiteral(">");
    if (n == QLatin1String("lt")) return QStringLiteral("<");
    if (n == QLatin1String("br")) return QStringLiteral("\r");
    if (n == QLatin1String("amp")) return QStringLiteral("&");
    if (n == QLatin1String("semi")) return QStringLiteral(";");
    if (n == QLatin1String("plus")) return QStringLiteral("+");
    if (n == QLatin1String("quot")) return QStringLiteral("\"");
    if (n.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const QString digits = n.mid(1);
        // toInt alone would also accept a sign or blanks. With the range test below, "#65" gives
        // "A", while "#0" and "#200" give "?".
        const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        const int code = allDigits ? digits.toInt(&ok) : 0;
        if (ok && code >= 1 && code <= 127) return QString(QChar(code));
    }
    return QStringLiteral("?");
}

} // namespace

QUrl Target::url() const {
    QUrl u;
    u.setScheme(https ? QStringLiteral("https") : QStringLiteral("http"));
    u.setHost(host);
    // Port 0 is left out, so the scheme's default applies.
    if (port > 0) u.setPort(port);
    u.setPath(path, QUrl::TolerantMode);
    return u;
}

// Fills in from the current target what the address leaves out. With server:81 as current,
// "/new.html" changes just the path, "other/new.html" changes the host and keeps port 81, and a
// full http address without a port goes back to the default port. An empty address or an empty
// host gives no target.
std::optional<Target> resolveAddress(const QString& address, const Target& current) {
    if (address.isEmpty()) return std::nullopt;
    Target t = current;
    const bool http = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    const bool https = address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (http || https) {
        const QString rest = address.mid(http ? 7 : 8);
        const int slash = rest.indexOf(QLatin1Char('/'));
        takeHostPart(slash < 0 ? rest : rest.left(slash), t, false);
        t.path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
        // Once the current target uses https, an http address does not lead back to plain http.
        t.https = https || current.https;
    } else if (address.startsWith(QLatin1Char('/'))) {
        t.path = address;
    } else {
        const int slash = address.indexOf(QLatin1Char('/'));
        takeHostPart(slash < 0 ? address : address.left(slash), t, true);
        t.path = slash < 0 ? QStringLiteral("/") : address.mid(slash);
    }
    if (t.host.isEmpty()) return std::nullopt;
    return t;
}

// The value has the form server\address, and anything after a second backslash is ignored.
// "server:81\/new.html" gives host server, port 81 and path /new.html on the current scheme.
// Without a backslash the address is empty and no target results.
std::optional<Target> resolveRedirect(const QString& value, const Target& current) {
    QString v = value;
    v.remove(QLatin1Char('"'));
    const int first = v.indexOf(QLatin1Char('\\'));
    const QString server = first < 0 ? v : v.left(first);
    QString address;
    if (first >= 0) {
        const int second = v.indexOf(QLatin1Char('\\'), first + 1);
        address = second < 0 ? v.mid(first + 1) : v.mid(first + 1, second - first - 1);
    }
    Target t = current;
    const int colon = server.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        if (!server.isEmpty()) {
            t.host = server;
            t.port = 0;
        }
    } else {
        const int port = leadingNumber(server.mid(colon + 1));
        const QString host = server.left(colon);
        // If the port is 0 or the host empty, the current server stays in force and just the
        // address is applied.
        if (port >= 1 && !host.isEmpty()) {
            t.host = host;
            t.port = port;
        }
    }
    return resolveAddress(address, t);
}

// Text after the first empty line is cut off. Latin-1 maps each byte to one character, so decoding
// cannot fail.
QString pageText(const QByteArray& body) {
    const int end = body.indexOf("\r\n\r\n");
    return QString::fromLatin1(end < 0 ? body : body.left(end));
}

// Looks for the tag whose object and author both match, ignoring case. Version, link and changes
// are packed with carriage returns between them, which splitEntry takes apart again.
ParseResult parsePage(const QString& page, const QString& object, const QString& author) {
    if (page.count(QLatin1Char('<')) != page.count(QLatin1Char('>')))
        return {ParseResult::Unbalanced, QStringLiteral("The '<'s in the file don't match the '>'s.")};
    bool redirectFound = false;
    QString redirect;
    bool entryFound = false;
    QString entry;
    // After the split at '>', the text behind the last '<' of a piece is the inside of a tag.
    for (const QString& cut : page.split(QLatin1Char('>'))) {
        const int lt = cut.lastIndexOf(QLatin1Char('<'));
        const QString tag = lt < 0 ? cut : cut.mid(lt + 1);
        QString tagObject, tagAuthor, version, link, changed;
        // Blanks separate the attributes, so a blank inside a value has to be written as '+',
        // which decodeString turns back.
        for (const QString& word : tag.split(QLatin1Char(' '))) {
            const int eq = word.indexOf(QLatin1Char('='));
            const QString name = (eq < 0 ? word : word.left(eq)).toUpper();
            QString raw;
            if (eq >= 0) {
                const int eq2 = word.indexOf(QLatin1Char('='), eq + 1);
                raw = eq2 < 0 ? word.mid(eq + 1) : word.mid(eq + 1, eq2 - eq - 1);
            }
            if (name == QLatin1String("X-HTVCP-OBJECT"))
                tagObject = decodeString(raw, false);
            else if (name == QLatin1String("X-HTVCP-AUTHOR"))
                tagAuthor = decodeString(raw, false);
            else if (name == QLatin1String("X-HTVCP-VERSION"))
                version = decodeString(raw, false);
            else if (name == QLatin1String("X-HTVCP-LINK"))
                link = QString(raw).remove(QLatin1Char('"'));
            else if (name == QLatin1String("X-HTVCP-CHANGED"))
                changed = decodeString(raw, true);
            else if (name == QLatin1String("X-HTVCP-REDIRECT")) {
                // Kept undecoded, as resolveRedirect strips the quotes itself. A later redirect
                // replaces an earlier one.
                redirectFound = true;
                redirect = raw;
            }
        }
        if (tagObject.compare(object, Qt::CaseInsensitive) == 0 &&
            tagAuthor.compare(author, Qt::CaseInsensitive) == 0) {
            // The last matching tag decides, also when it has no version.
            entryFound = !version.isEmpty();
            entry = version + QLatin1Char('\r') + link + QLatin1Char('\r') + changed;
        }
    }
    // A redirect anywhere on the page outranks an entry for the program.
    if (redirectFound) return {ParseResult::Redirect, redirect};
    if (entryFound) return {ParseResult::Found, entry};
    return {ParseResult::NoneFound, {}};
}

// '+' and quotes are dealt with before the entities, so a plus sign or quote written as "&plus;"
// or "&quot;" survives.
QString decodeString(const QString& value, bool entities) {
    QString s = value;
    s.replace(QLatin1Char('+'), QLatin1Char(' '));
    s.remove(QLatin1Char('"'));
    if (!entities) return s;
    int amp = s.indexOf(QLatin1Char('&'));
    int semi = amp < 0 ? -1 : s.indexOf(QLatin1Char(';'), amp + 1);
    while (amp >= 0 && semi >= 0) {
        const QString ch = entity(s.mid(amp + 1, semi - amp - 1));
        s.replace(amp, semi - amp + 1, ch);
        // The search goes on behind the inserted character, so nothing is decoded twice:
        // "&amp;lt;" becomes "&lt;" and stays so.
        amp = s.indexOf(QLatin1Char('&'), amp + ch.size());
        semi = amp < 0 ? -1 : s.indexOf(QLatin1Char(';'), amp + 1);
    }
    return s;
}

// Reads the fixed-width form by position: "00310.008002" gives 3, 10 and 0, and the stage digit 8
// at index 8 adds "b" and the last two digits as a number, so "3.10.0b2". Stage 9, a release, adds
// nothing.
QString convertVersion(const QString& fixed) {
    QString r = QStringLiteral("%1.%2.%3")
                    .arg(leadingNumber(fixed.mid(0, 3)))
                    .arg(leadingNumber(fixed.mid(3, 2)))
                    .arg(leadingNumber(fixed.mid(6, 2)));
    const QChar stage = fixed.size() > 8 ? fixed[8] : QChar();
    const int build = leadingNumber(fixed.right(2));
    if (stage == QLatin1Char('6')) r += QLatin1Char('d') + QString::number(build);
    if (stage == QLatin1Char('7')) r += QLatin1Char('a') + QString::number(build);
    if (stage == QLatin1Char('8')) r += QLatin1Char('b') + QString::number(build);
    return r;
}

// "00309.039012" is less than "00310.009001" because 309 < 310. With equal whole parts the
// fractions decide, so "00310.008002" (stage 8) comes before "00310.009001" (a release).
bool versionLess(const QString& a, const QString& b) {
    const Decimal x = readDecimal(a);
    const Decimal y = readDecimal(b);
    // Without leading zeros the longer whole part is the larger number, and at equal length text
    // order is numeric order.
    if (x.whole.size() != y.whole.size()) return x.whole.size() < y.whole.size();
    if (x.whole != y.whole) return x.whole < y.whole;
    return x.fraction < y.fraction; // both without trailing zeros: digit by digit
}

// Splits at the first two carriage returns; further ones belong to the changes. Parts that are
// missing stay empty.
Entry splitEntry(const QString& entry) {
    Entry e;
    const int first = entry.indexOf(QLatin1Char('\r'));
    if (first < 0) {
        e.version = entry;
        return e;
    }
    e.version = entry.left(first);
    const int second = entry.indexOf(QLatin1Char('\r'), first + 1);
    if (second < 0) {
        e.link = entry.mid(first + 1);
        return e;
    }
    e.link = entry.mid(first + 1, second - first - 1);
    e.changes = entry.mid(second + 1);
    return e;
}

// Starts with the flag "1" and leaves out empty parts at the end. An empty link before changes is
// kept as an empty part, so that the changes stay in fourth place.
QString newerResult(const Entry& e) {
    QString r = QStringLiteral("1\r") + convertVersion(e.version);
    if (e.link.isEmpty() && e.changes.isEmpty()) return r;
    r += QLatin1Char('\r') + e.link;
    if (e.changes.isEmpty()) return r;
    return r + QLatin1Char('\r') + e.changes;
}

int errorCodeFor(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return 0;
    case E::ConnectionRefusedError:
        return ConnectionFailed;
    case E::RemoteHostClosedError:
        return ConnectionLost;
    case E::HostNotFoundError:
        return NameNotResolved;
    case E::TimeoutError:
    case E::OperationCanceledError:
        return TimedOut;
    case E::SslHandshakeFailedError:
        return SecureConnectionFailed;
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return DriverError;
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        return TooManyRedirects;
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
        return InvalidState;
    default:
        break;
    }
    // These are Qt's ranges for content and server errors. A page that does not exist is
    // ContentNotFoundError, 203, so it returns 0 and its text goes to parsePage.
    const int e = int(error);
    // The server answered with an error page: it is read like any other page.
    if ((e >= 201 && e <= 299) || (e >= 401 && e <= 499)) return 0;
    return ConnectionFailed;
}

FailureText failureText(int code) {
    const QString support =
        QStringLiteral("Bitte benachrichtigen Sie den Support mit Angabe der Fehlernummer. ");
    auto named = [](const char* name, int c) {
        return QStringLiteral("Ein %1 (Fehler %2) ist aufgetreten.").arg(QLatin1String(name)).arg(c);
    };
    switch (code) {
    case DriverError:
        return {QStringLiteral("Der OpenDriverError (Fehler 100) ist aufgetreten."),
                QStringLiteral("Die Initialisierung des Treibers schlug fehl. ")};
    case NameNotResolved:
        return {named("NameResolutionError", 103),
                QStringLiteral("Die Adresse des Servers konnte nicht gefunden werden. ")};
    case 105:
        return {named("AddressInUseError", 105), support};
    case InvalidState:
        return {named("InvalidStateError", 106), support};
    case InvalidPort:
        return {named("InvalidPortError", 107), support};
    case OutOfMemory:
        return {named("OutOfMemoryError", 108), support};
    case ConnectionLost:
        return {named("LostConnectionError", 102),
                QStringLiteral("Der Server hat die Verbindung vor dem Ende der Antwort beendet. ")};
    case ConnectionFailed:
        return {named("ConnectionError", 104), QStringLiteral("Der Server war nicht erreichbar. ")};
    case TimedOut:
        return {named("TimeoutError", 109), QStringLiteral("Der Server hat nicht rechtzeitig geantwortet. ")};
    case TooManyRedirects:
        return {named("RedirectError", 110),
                QStringLiteral("Die Versionsseite leitet zu oft oder auf eine unsichere Adresse weiter. ")};
    case UnbalancedPage:
        return {
            named("PageFormatError", 111),
            QStringLiteral("Die Versionsseite ist fehlerhaft: die spitzen Klammern passen nicht zusammen. ")};
    case SecureConnectionFailed:
        return {named("SecureConnectionError", 112),
                QStringLiteral("Die sichere Verbindung zum Server kam nicht zustande. ")};
    case PageTooLarge:
        return {named("PageSizeError", 113), QStringLiteral("Die Versionsseite ist zu groß. ")};
    // A code without a case of its own still gives a text with its number.
    default:
        return {QStringLiteral("Ein Fehler (Fehler %1) ist aufgetreten.").arg(code), support};
    }
}

} // namespace htvcp

HTVCPSocket::HTVCPSocket(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {}

HTVCPSocket::~HTVCPSocket() {
    abortCheck();
}

void HTVCPSocket::checkVersion(const QString& object, const QString& author, const QString& currentVersion,
                               const QString& address) {
    htvcpObject = object;
    htvcpAuthor = author;
    htvcpCurrentVersion = currentVersion;
    // Parts the address leaves out come from target_, which the last fetch or reply has set.
    const std::optional<htvcp::Target> t = htvcp::resolveAddress(address, target_);
    if (!t) return;
    // There is one reply at a time: an earlier check is dropped without a signal.
    abortCheck();
    redirects_ = 0;
    fetch(*t);
}

void HTVCPSocket::abortCheck() {
    if (!reply_) return;
    QNetworkReply* r = reply_;
    // The pointer is cleared and the reply disconnected before abort(), because abort() makes the
    // reply emit finished, which would be taken for a timeout.
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void HTVCPSocket::fetch(const htvcp::Target& target) {
    target_ = target;
    htvcpPathname = target.path;
    tooLarge_ = false;
    QNetworkRequest req(target.url());
    // Qt follows HTTP redirects itself, but not from https to http. Redirects written in the page
    // are handled in finished().
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(htvcp::MaxRedirects);
    req.setTransferTimeout(timeLimitMs);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tarvelo"));
    reply_ = net_->get(req);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received <= htvcp::MaxPageBytes || !reply_) return;
        // Has to be set before abort(), which leads into finished(), where the flag is read and
        // reply_ is cleared.
        tooLarge_ = true;
        reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, &HTVCPSocket::finished);
}

void HTVCPSocket::fail(int code) {
    // Stored before the signal, so that a slot can already read it.
    lastError_ = code;
    emit Error();
}

void HTVCPSocket::finished() {
    QNetworkReply* r = reply_;
    if (!r || sender() != r) return;
    // Cleared before anything is reported, so a slot may start a new check; deleteLater keeps r
    // alive for the reading below.
    reply_ = nullptr;
    r->deleteLater();
    // Comes before the error test, as the abort for size would otherwise count as a timeout.
    if (tooLarge_) return fail(htvcp::PageTooLarge);
    if (const int code = htvcp::errorCodeFor(r->error())) return fail(code);
    // Page redirects name their server relative to the page that was read last.
    const QUrl at = r->url();
    // The reply's URL differs from the requested one after an HTTP redirect. port(0) gives 0 when
    // it names no port.
    target_.https = at.scheme() == QLatin1String("https");
    target_.host = at.host();
    target_.port = at.port(0);
    const htvcp::ParseResult p = htvcp::parsePage(htvcp::pageText(r->readAll()), htvcpObject, htvcpAuthor);
    switch (p.kind) {
    case htvcp::ParseResult::Unbalanced:
        return fail(htvcp::UnbalancedPage);
    case htvcp::ParseResult::Redirect: {
        // Counts page redirects over the whole check, so two pages that point at each other end in
        // an error instead of an endless loop.
        if (++redirects_ > htvcp::MaxRedirects) return fail(htvcp::TooManyRedirects);
        const std::optional<htvcp::Target> next = htvcp::resolveRedirect(p.value, target_);
        if (!next) return; // a redirect to nowhere ends the check
        const int count = redirects_;
        fetch(*next);
        redirects_ = count;
        return;
    }
    case htvcp::ParseResult::Found:
        return reportFound(p.value);
    case htvcp::ParseResult::NoneFound:
        emit CheckError(QStringLiteral("Error: Program not found"));
        return;
    }
}

void HTVCPSocket::reportFound(const QString& entry) {
    const htvcp::Entry e = htvcp::splitEntry(entry);
    // An equal version is not newer, so it leads to the message below.
    if (htvcp::versionLess(htvcpCurrentVersion, e.version)) {
        emit CheckComplete(htvcp::newerResult(e));
        return;
    }
    controls::msgBox(
        sprachversion == 0
            ? QStringLiteral("Keine neue Version verfügbar. Die Software ist auf dem aktuellen Stand.")
            : QStringLiteral("No new version available. Your Software is up-to-date."));
    // Sent here too, so that a listener learns the check is over and can release the socket; "0"
    // opens no window.
    emit CheckComplete(QStringLiteral("0"));
}
