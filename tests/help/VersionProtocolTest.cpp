// The version page's rules as pure functions: addresses, parsing, decoding,
// comparing and the error codes.
#include "help/Contact.h"
#include "help/ProgramVersion.h"
#include "help/VersionCheck.h"

#include <gtest/gtest.h>

using namespace htvcp;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Turns a target into one string, so that a case compares scheme, host, port and path at once and
// a mismatch is readable. A missing target becomes "none", and a port of 0 is printed as it is.
std::string show(const std::optional<Target>& t) {
    if (!t) return "none";
    return QStringLiteral("%1://%2:%3%4")
        .arg(t->https ? "https" : "http", t->host)
        .arg(t->port)
        .arg(t->path)
        .toStdString();
}

} // namespace

// What the address leaves out comes from the current target. With old.host:8081 set, "h/p.html"
// changes the host and keeps 8081, while "/only/path" keeps both and needs a known server. A
// missing path becomes "/". HTTPS once set stays, even when the new address says http.
TEST(VersionAddress, FormsOfThePageAddress) {
    const Target none;
    Target set;
    set.host = u("old.host");
    set.port = 8081;
    Target secure;
    secure.https = true;
    secure.host = u("s.host");
    struct Case {
        const char* address;
        const Target* current;
        const char* expect;
    } cases[] = {
        {"http://h/tarvelo/htvcp.html", &none, "http://h:0/tarvelo/htvcp.html"},
        {"HTTP://h:8080/x", &none, "http://h:8080/x"},
        {"http://h", &none, "http://h:0/"},
        {"https://h/v.html", &none, "https://h:0/v.html"},
        {"h/p.html", &none, "http://h:0/p.html"},
        {"h/p.html", &set, "http://h:8081/p.html"}, // no port given: the one set stays
        {"h:99/p.html", &set, "http://h:99/p.html"},
        {"h", &set, "http://h:8081/"},
        {"/only/path", &set, "http://old.host:8081/only/path"},
        {"/only/path", &none, "none"}, // no server known
        {"", &set, "none"},
        {"http://h/x", &secure, "https://h:0/x"}, // never down from HTTPS
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(show(resolveAddress(u(c.address), *c.current)), c.expect);
    }
}

// The target passed in is empty, so HTTPS can come only from the address itself.
TEST(VersionAddress, TheProgramsPageIsAskedOverHttps) {
    const std::optional<Target> t = resolveAddress(contact::versionPageAddress(), Target());
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(t->https);
    EXPECT_EQ(t->path, u("/tarvelo/htvcp.html"));
}

// The value is cut at backslashes: the first piece is the server, the second the address, and the
// rest is ignored. "h:8080\/a\ignored" therefore gives h:8080 and "/a". A server with an empty
// name or port 0 is dropped as a whole, so host and port both stay as they were. Without a second
// piece there is no target.
TEST(VersionAddress, RedirectTargets) {
    Target current;
    current.host = u("a.host");
    current.port = 81;
    struct Case {
        const char* value;
        const char* expect;
    } cases[] = {
        {"h:8080\\/x/v.html", "http://h:8080/x/v.html"},
        {"\"h:8080\\/x/v.html\"", "http://h:8080/x/v.html"},
        {"h\\/v.html", "http://h:0/v.html"},
        {"h:0\\/v.html", "http://a.host:81/v.html"}, // an unusable port keeps the address and port
        {":80\\/v.html", "http://a.host:81/v.html"},
        {"\\/v.html", "http://a.host:81/v.html"},
        {"h:8080\\/a\\ignored", "http://h:8080/a"},
        {"h:8080", "none"}, // no address: the check ends
        {"h:8080\\", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(show(resolveRedirect(u(c.value), current)), c.expect);
    }
}

// Object, author and version must stand in the same tag, and a field counts only after a space,
// not after a line end. The last tag naming this program decides, even if it lacks a version and
// so undoes an earlier match. A redirect takes precedence over an entry. A found value is version,
// link and changes joined by carriage returns, with empty parts kept: version 1 alone gives
// "1\r\r". The '+' becomes a space in the author's name but stays in the link.
TEST(VersionPage, TheEntryOfThisProgram) {
    const QString obj = u("Tarvelo");
    const QString author = u("Orvane Team");
    struct Case {
        const char* name;
        const char* page;
        ParseResult::Kind kind;
        const char* value;
    } cases[] = {
        {"one entry",
         "<html><meta X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=00310.017805 "
         "X-HTVCP-LINK=http://x/a+b.zip X-HTVCP-CHANGED=Neu></html>",
         ParseResult::Found, "00310.017805\rhttp://x/a+b.zip\rNeu"},
        {"names in any case", "<meta x-htvcp-object=TARVELO x-htvcp-author=orvane+team x-htvcp-version=1>",
         ParseResult::Found, "1\r\r"},
        {"the later tag counts",
         "<a X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=2>"
         "<b X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=3>",
         ParseResult::Found, "3\r\r"},
        {"a later tag without version",
         "<a X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=2>"
         "<b X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team>",
         ParseResult::NoneFound, ""},
        {"fields split over tags",
         "<a X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team><b X-HTVCP-VERSION=3>", ParseResult::NoneFound,
         ""},
        {"another program", "<a X-HTVCP-OBJECT=Other X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=3>",
         ParseResult::NoneFound, ""},
        {"a line end before a field",
         "<a X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team\r\nX-HTVCP-VERSION=3>", ParseResult::NoneFound,
         ""},
        {"a link ends at '='",
         "<a X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=3 "
         "X-HTVCP-LINK=\"http://x/get?a=b\">",
         ParseResult::Found, "3\rhttp://x/get?a\r"},
        {"a redirect wins",
         "<a X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane+Team X-HTVCP-VERSION=3>"
         "<b X-HTVCP-REDIRECT=h:8080\\/v.html>",
         ParseResult::Redirect, "h:8080\\/v.html"},
        {"unbalanced", "<a X-HTVCP-OBJECT=Tarvelo <b>", ParseResult::Unbalanced,
         "The '<'s in the file don't match the '>'s."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult r = parsePage(u(c.page), obj, author);
        EXPECT_EQ(r.kind, c.kind);
        // For NoneFound the kind alone matters, so the value is not compared.
        if (c.kind != ParseResult::NoneFound) {
            EXPECT_EQ(r.value, u(c.value));
        }
    }
}

// The second tag would win by the rule of the later tag and give version 2. Getting version 1
// proves that the text was cut at the empty line. A body without one is kept whole.
TEST(VersionPage, ThePageEndsAtTheFirstEmptyLine) {
    const QByteArray body = "<a X-HTVCP-OBJECT=T X-HTVCP-AUTHOR=A X-HTVCP-VERSION=1>\r\n\r\n"
                            "<b X-HTVCP-OBJECT=T X-HTVCP-AUTHOR=A X-HTVCP-VERSION=2>";
    EXPECT_EQ(parsePage(pageText(body), u("T"), u("A")).value, u("1\r\r"));
    EXPECT_EQ(pageText("no empty line"), u("no empty line"));
}

// Quotes are removed and '+' becomes a space in either mode; entities are decoded only when asked
// for. Numeric ones work within a limit: &#65; gives "A", but &#200;, the hexadecimal form and
// unknown names give "?". Decoding is a single pass, so &plus; yields a real '+' that is not
// turned into a space.
TEST(VersionPage, DecodingValues) {
    struct Case {
        const char* value;
        bool entities;
        const char* expect;
    } cases[] = {
        {"Orvane+Team", false, "Orvane Team"},
        {"\"quoted\"", false, "quoted"},
        {"a&gt;b", false, "a&gt;b"},
        {"Zeile&br;zwei", true, "Zeile\rzwei"},
        {"&#65;", true, "A"},
        {"&#200;|&#x41;|&foo;", true, "?|?|?"},
        {"&amp;lt;", true, "&lt;"}, // a produced character is never decoded again
        {"&LT;&Gt;&semi;&plus;&quot;", true, "<>;+\""},
        {"a & b", true, "a & b"}, // no ";": nothing to undo
        {"1+1", true, "1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(decodeString(u(c.value), c.entities), u(c.expect));
    }
}

TEST(VersionCompare, DisplayFormAndOrder) {
    // The whole part holds the first two numbers: 309 is shown as 3.9, 310 as 3.10 and 400 as 4.0.
    // The third number and any letter suffix come from the digits after the point.
    const std::pair<const char*, const char*> forms[] = {
        {"00309.039000", "3.9.3"},
        {"00310.017805", "3.10.1a5"},
        {"00400.008012", "4.0.0b12"},
        {"00400.006001", "4.0.0d1"},
    };
    for (const auto& [fixed, display] : forms)
        EXPECT_EQ(convertVersion(u(fixed)), u(display)) << fixed;

    // Compares the whole parts by value first, then the fractions as decimals. "00309.1" is not
    // less than "309.09", since .1 is more than .09, although 1 is less than 9. "3.9.4" is in
    // display form, so its whole part is 3 and it loses to 309. Text without a number ranks below
    // "0.1".
    struct Less {
        const char* a;
        const char* b;
        bool less;
    } order[] = {
        {"00309.039000", "00309.039000", false},
        {"00309.039000", "00309.039001", true},
        {"00309.039000", "3.9.4", false}, // 3.9 is older
        {"00309.039000", "00310.017805", true},
        {"00309.039000", "abc", false},
        {"abc", "0.1", true},
        {"00309.1", "309.09", false},
        {"309.09", "00309.1", true},
        {"99", "100", true}, // by value, not as text
        {"100", "99", false},
        {"00099.9", "00100.0", true},
    };
    for (const Less& c : order)
        EXPECT_EQ(versionLess(u(c.a), u(c.b)), c.less) << c.a << " < " << c.b;
}

// Twelve characters are five digits, the point and six digits, as in "00309.039000". The short
// form must equal the converted fixed form, so a change of the program's version has to keep the
// two in step.
TEST(VersionCompare, TheProgramsOwnVersion) {
    EXPECT_EQ(progversion::fixedWidth().size(), 12);
    EXPECT_EQ(convertVersion(progversion::fixedWidth()), progversion::shortVersion());
    EXPECT_EQ(progversion::versionLine(u("3.9.0"), 12), u("Version 3.9.0 (Build 12) "));
    EXPECT_EQ(progversion::versionLine(u("3.9.3"), 0), u("Version 3.9.3 (Build 0) "));
}

// The result begins with "1", followed by the display version, the link and the changes. Empty
// parts at the end are dropped together with their separators, but an empty link keeps its place
// when changes follow, or these would be read as the link. Carriage returns within the changes are
// kept as line breaks.
TEST(VersionCompare, ResultTextOfANewerVersion) {
    struct Case {
        const char* entry;
        const char* result;
    } cases[] = {
        {"00310.017805\rhttp://x\rA\rB", "1\r3.10.1a5\rhttp://x\rA\rB"},
        {"00310.017805\r\rA", "1\r3.10.1a5\r\rA"},
        {"00310.017805\rhttp://x\r", "1\r3.10.1a5\rhttp://x"},
        {"00310.017805\r\r", "1\r3.10.1a5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newerResult(splitEntry(u(c.entry))), u(c.result));
}

// Code 0 means no failure of the connection: with a 404 or a 500 the server did answer, so the
// page can still be parsed. Canceled shares code 109 with the timeout because Qt reports an
// expired transfer timeout as a canceled operation.
TEST(VersionErrors, ClientFailuresAsCodesAndTexts) {
    using E = QNetworkReply::NetworkError;
    const std::pair<E, int> codes[] = {
        {E::HostNotFoundError, 103},
        {E::RemoteHostClosedError, 102},
        {E::ConnectionRefusedError, 104},
        {E::TimeoutError, 109},
        {E::OperationCanceledError, 109},
        {E::TooManyRedirectsError, 110},
        {E::InsecureRedirectError, 110},
        {E::SslHandshakeFailedError, 112},
        {E::ContentNotFoundError, 0},
        {E::InternalServerError, 0},
        {E::NoError, 0},
    };
    for (const auto& [error, code] : codes)
        EXPECT_EQ(errorCodeFor(error), code) << int(error);

    EXPECT_EQ(failureText(100).message, u("Der OpenDriverError (Fehler 100) ist aufgetreten."));
    EXPECT_EQ(failureText(103).message, u("Ein NameResolutionError (Fehler 103) ist aufgetreten."));
    EXPECT_EQ(failureText(103).explanation, u("Die Adresse des Servers konnte nicht gefunden werden. "));
    EXPECT_EQ(failureText(107).message, u("Ein InvalidPortError (Fehler 107) ist aufgetreten."));
    // An unknown number still gives a message with that number in it, and its explanation asks the
    // user to pass the number on.
    EXPECT_EQ(failureText(999).message, u("Ein Fehler (Fehler 999) ist aufgetreten."));
    EXPECT_EQ(failureText(999).explanation,
              u("Bitte benachrichtigen Sie den Support mit Angabe der Fehlernummer. "));
    // Checks only that the number appears in each message, since the wording differs from code to
    // code.
    for (int code : {102, 104, 109, 110, 111, 112, 113})
        EXPECT_TRUE(failureText(code).message.contains(QStringLiteral("(Fehler %1)").arg(code))) << code;
}
