// The update check end to end against an HTTP server of the test on 127.0.0.1,
// from the update dialog's button to the box or window the user sees.
#include "LocalHttpServer.h"

#include "../controls/Screenshots.h"

#include "app/Application.h"
#include "controls/TestResponder.h"
#include "help/Contact.h"
#include "help/HelpWindows.h"
#include "help/UpdateWindows.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using helptest::LocalHttpServer;
using helptest::waitFor;

namespace {

// The expected texts contain umlauts, so the literals must be decoded as UTF-8.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// What a new-version window showed when it was opened.
struct Shown {
    QString title, heading, caption, version, changes, note;
    bool download = false;
};

// Records every box; takes a picture of each new-version window and answers
// it with the queued button ("Download" or not).
class Responder : public controls::RecordingResponder {
  public:
    std::vector<Shown> windows;
    bool pressDownload = false;

    // Runs while the program is asking its question, so a new-version window is found among the
    // top-level widgets and read while it is still open. The texts are copied, because the window
    // may be gone by the time the test compares them.
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<VersionWindow*>(w); v && !v->property("seen").toBool()) {
                    // Marks the window before its button is pressed. Without the mark, a window
                    // still open at the next Custom request, such as that of a second check, would
                    // be recorded twice.
                    v->setProperty("seen", true);
                    windows.push_back({v->windowTitle(), v->StaticText1->text(), v->StaticText3->text(),
                                       v->VersionText->text(), v->NewField->toPlainText(),
                                       v->ErrorText->text(), v->DownloadButton->isEnabled()});
                    ctltest::saveShot(v->grab(), QStringLiteral("versionwindow.png"));
                    // click() does nothing on a disabled button, so a link the window refuses
                    // raises no request to open it.
                    if (pressDownload) v->DownloadButton->click();
                }
        }
        // The base class is called last, so a window is already in the list when its request is
        // passed on.
        return RecordingResponder::respond(r);
    }
    // Keeps the order of the requests, so a test can compare the whole list and notice an extra
    // box as well as a missing one.
    QStringList texts(controls::DialogKind kind) const {
        QStringList out;
        for (const controls::DialogRequest& r : shown)
            if (r.kind == kind) out << r.text;
        return out;
    }
};

// Builds a page with one tag for this program. An empty link or change text leaves its field out
// altogether: entry("00309.039000") has object, author and version only.
QByteArray entry(const char* version, const char* link = "", const char* changed = "") {
    QByteArray tag =
        "<meta X-HTVCP-OBJECT=Tarvelo X-HTVCP-AUTHOR=Orvane X-HTVCP-VERSION=" + QByteArray(version);
    if (*link) tag += " X-HTVCP-LINK=" + QByteArray(link);
    if (*changed) tag += " X-HTVCP-CHANGED=" + QByteArray(changed);
    return "<html><head>" + tag + "></head><body>Tarvelo</body></html>";
}

class UpdateCheckTest : public ::testing::Test {
  protected:
    // App is shared by the tests and some of them set sprachversion, so each test starts from a
    // reset state. The server is a member and already listens here, which is why its port can go
    // into the address.
    void SetUp() override {
        App.reset();
        contact::setVersionPageAddress(server.url(u("/tarvelo/htvcp.html")));
    }
    // Runs while the responder is still installed. The windows must be closed and their deferred
    // deletions carried out here, or the next test would find them among the top-level widgets.
    void TearDown() override {
        contact::setVersionPageAddress(QString());
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The user's road: Help > "Nach Updates suchen...", then the dialog's button.
    VersionSocket* startCheck() {
        showUpdateDialog();
        UpdateDialog* d = UpdateDialog::get();
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible()) << "the dialog closes at once";
        return d->vs();
    }
    // Runs the check to its end: the first box or window it shows.
    void finish(int boxes = 1) {
        EXPECT_TRUE(waitFor([&] { return int(responder.shown.size()) >= boxes; }))
            << "the check reported nothing";
        // Gives events queued behind the last box a turn, so that a surplus box has a chance to
        // show up before the test counts.
        QCoreApplication::processEvents();
    }

    LocalHttpServer server;
    Responder responder;
    // Declared after the responder, so it is destroyed first, while the object it points to still
    // exists.
    controls::ScopedResponder scope{&responder};
};

} // namespace

// The version offered has the whole part 310, shown as 3.10, against 309, shown as 3.9. It counts
// as newer because 310 is greater than 309.
TEST_F(UpdateCheckTest, ANewerVersionOpensTheNewVersionWindow) {
    server.serve(
        u("/tarvelo/htvcp.html"),
        LocalHttpServer::page(entry("00310.017805", "https://dl.example/t.zip", "Neu&br;Schneller")));
    // A raw pointer would dangle once the check has deleted itself; the QPointer turns null and
    // can be waited for.
    QPointer<VersionSocket> check = startCheck();
    finish();
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    EXPECT_TRUE(request.startsWith("GET /tarvelo/htvcp.html HTTP/1.1\r\n")) << request.constData();
    // The port belongs in the Host header because it is not the default one for HTTP.
    EXPECT_TRUE(request.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"));
    ASSERT_EQ(responder.windows.size(), 1u);
    const Shown& w = responder.windows.front();
    EXPECT_EQ(w.title, u("Updateprüfung"));
    EXPECT_EQ(w.heading, u("Es gibt eine neue Version von Tarvelo."));
    EXPECT_EQ(w.version, u("3.10.1a5"));
    // The page's &br; is decoded to a carriage return, which the text field gives back as a
    // newline.
    EXPECT_EQ(w.changes, u("Neu\nSchneller")) << "carriage returns are the lines";
    EXPECT_EQ(w.note, u("https://dl.example/t.zip"));
    EXPECT_TRUE(w.download);
    EXPECT_TRUE(waitFor([&] { return check.isNull(); })) << "the check ends itself after reporting";
}

// An error page ends like a page without an entry: a 404 is not mapped to a failure code, so its
// body is searched like any other and nothing is found.
TEST_F(UpdateCheckTest, OutcomesOtherThanNewer) {
    struct Case {
        const char* name;
        QByteArray reply;
        const char* box;
    } cases[] = {
        {"the same version", LocalHttpServer::page(entry("00309.039000")),
         "Keine neue Version verfügbar. Die Software ist auf dem aktuellen Stand."},
        {"no entry",
         LocalHttpServer::page("<html><meta X-HTVCP-OBJECT=Other X-HTVCP-AUTHOR=Orvane "
                               "X-HTVCP-VERSION=9></html>"),
         "Versionsinformationen konnten nicht gefunden werden. Bitte kontaktieren Sie den Support unter "
         "support@orvane.example"},
        {"an error page", LocalHttpServer::page("<html>gone</html>", "404 Not Found"),
         "Versionsinformationen konnten nicht gefunden werden. Bitte kontaktieren Sie den Support unter "
         "support@orvane.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // finish() waits for a total, so a box left from the case before would end the wait at
        // once.
        responder.shown.clear();
        server.serve(u("/tarvelo/htvcp.html"), c.reply);
        startCheck();
        finish();
        EXPECT_EQ(responder.texts(controls::DialogKind::Message), QStringList{u(c.box)});
        EXPECT_TRUE(responder.windows.empty());
    }
}

// The language must be set before the check reports, as the text of the box depends on it.
TEST_F(UpdateCheckTest, TheNoNewVersionBoxFollowsTheLanguage) {
    App.sprachversion = 1;
    server.serve(u("/tarvelo/htvcp.html"), LocalHttpServer::page(entry("00309.039000")));
    startCheck();
    finish();
    EXPECT_EQ(responder.texts(controls::DialogKind::Message),
              QStringList{u("No new version available. Your Software is up-to-date.")});
}

// The first page holds only a redirect, and the paths show that both pages were fetched in order.
// The backslash in the value separates the server from the address on it. The second entry has
// neither link nor changes, so the window shows its substitute texts and the download button stays
// disabled.
TEST_F(UpdateCheckTest, APageRedirectIsFollowed) {
    server.serve(u("/tarvelo/htvcp.html"),
                 LocalHttpServer::page("<meta X-HTVCP-REDIRECT=127.0.0.1:" +
                                       QByteArray::number(server.port()) + "\\/moved/v.html>"));
    server.serve(u("/moved/v.html"), LocalHttpServer::page(entry("00400.008012")));
    startCheck();
    finish();
    EXPECT_EQ(server.paths, (QStringList{u("/tarvelo/htvcp.html"), u("/moved/v.html")}));
    ASSERT_EQ(responder.windows.size(), 1u);
    EXPECT_EQ(responder.windows.front().version, u("4.0.0b12"));
    EXPECT_EQ(responder.windows.front().note, u("Download link nicht verfügbar"));
    EXPECT_FALSE(responder.windows.front().download);
    EXPECT_EQ(responder.windows.front().changes, u("Versionsänderungen nicht verfügbar"));
}

// Covers failures found in the page, in the redirects and in the connection. The unbalanced page
// has three '<' but only two '>'. Both loops lead back to the same address, one through a tag in
// the page and one through an HTTP status, and must end in the same error.
TEST_F(UpdateCheckTest, EveryFailureEndsInOneMessageAfterABeep) {
    const QByteArray self =
        "<meta X-HTVCP-REDIRECT=127.0.0.1:" + QByteArray::number(server.port()) + "\\/tarvelo/htvcp.html>";
    const QByteArray httpLoop =
        "HTTP/1.0 302 Found\r\nLocation: /tarvelo/htvcp.html\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* name;
        QByteArray reply;
        LocalHttpServer::Behaviour behaviour;
        const char* message;
    } cases[] = {
        {"unbalanced page", LocalHttpServer::page("<html><meta X-HTVCP-OBJECT=Tarvelo </html>"),
         LocalHttpServer::Answer, "Ein PageFormatError (Fehler 111) ist aufgetreten."},
        {"page redirects to itself", LocalHttpServer::page(self), LocalHttpServer::Answer,
         "Ein RedirectError (Fehler 110) ist aufgetreten."},
        {"HTTP redirects to itself", httpLoop, LocalHttpServer::Answer,
         "Ein RedirectError (Fehler 110) ist aufgetreten."},
        {"connection closed without reply",
         {},
         LocalHttpServer::CloseAtOnce,
         "Ein LostConnectionError (Fehler 102) ist aufgetreten."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        // The bound on requests below applies to one check, so the count starts anew.
        server.requests.clear();
        server.serve(u("/tarvelo/htvcp.html"), c.reply);
        // The behaviour stays set until it is changed, so each case states its own.
        server.setBehaviour(c.behaviour);
        startCheck();
        finish();
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Question);
        EXPECT_TRUE(responder.shown[0].caution);
        EXPECT_EQ(responder.shown[0].text, u(c.message));
        EXPECT_EQ(responder.shown[0].buttons.value(0), u("OK"));
        // One first request plus the redirects allowed; a loop that was not cut off would go
        // beyond this.
        EXPECT_LE(server.requests.size(), 1 + htvcp::MaxRedirects);
    }
}

// Uses the socket class directly, without dialog or box, so that the time limit can be set and the
// bare error code read.
TEST_F(UpdateCheckTest, ASilentServerOrAClosedPortEndsInAFailure) {
    server.setBehaviour(LocalHttpServer::StaySilent);
    HTVCPSocket check;
    // Must stay well below the 5000 ms of waitFor(), or the wait would give up before the check
    // does.
    check.timeLimitMs = 300;
    int error = 0;
    QObject::connect(&check, &HTVCPSocket::Error, [&] { error = check.lastErrorCode(); });
    check.checkVersion(u("Tarvelo"), u("Orvane"), u("00309.039000"), server.url(u("/tarvelo/htvcp.html")));
    EXPECT_TRUE(waitFor([&] { return error != 0; }));
    EXPECT_EQ(error, htvcp::TimedOut);

    // A port nobody listens on.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    // Listening first and closing again yields a port number that was free a moment ago, so the
    // connection is refused.
    closed.close();
    // Without the reset the next wait would end at once with the code of the timeout. The same
    // object then runs its second check.
    error = 0;
    check.checkVersion(u("Tarvelo"), u("Orvane"), u("00309.039000"),
                       QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    EXPECT_TRUE(waitFor([&] { return error != 0; }));
    EXPECT_EQ(error, htvcp::ConnectionFailed);
}

// A check must not depend on the dialog that started it, nor replace one still under way. Two
// requests and two windows show that neither was lost or merged.
TEST_F(UpdateCheckTest, TheCheckOutlivesTheDialogAndTwoChecksReportEachOnTheirOwn) {
    server.serve(u("/tarvelo/htvcp.html"),
                 LocalHttpServer::page(entry("00310.017805", "http://dl.example/a")));
    startCheck();
    // Carries out deletions left by closing the dialog before the second check starts. A check
    // deleted along with the dialog would report nothing, and finish(2) would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(UpdateDialog::get()->isVisible());
    startCheck();
    finish(2);
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(responder.windows.size(), 2u);
}

// The language is set to 1 here, yet the dialog's texts stay German, unlike the result box.
TEST_F(UpdateCheckTest, TheUpdateDialogAsksInGermanAndReturnCancels) {
    App.sprachversion = 1;
    showUpdateDialog();
    UpdateDialog* d = UpdateDialog::get();
    EXPECT_EQ(d->windowTitle(), u("Nach Updates suchen..."));
    EXPECT_EQ(d->StaticText2->text(), u("Möchten Sie nach verfügbaren Updates suchen?"));
    EXPECT_EQ(d->size(), QSize(480, 120));
    ctltest::saveShot(d->grab(), u("updatedialog.png"));
    QTest::keyClick(d, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    // Return has closed the dialog without creating a check, so it must not act as the button that
    // starts one.
    EXPECT_EQ(d->vs(), nullptr);

    showUpdateDialog();
    UpdateDialog::get()->close(); // the close box
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests.isEmpty()) << "neither started a check";
}

// Only http and https links enable the button. For the others the click is still tried, and the
// empty list of OpenDocument requests shows that nothing was opened.
TEST_F(UpdateCheckTest, DownloadOpensOnlyWebLinks) {
    responder.pressDownload = true;
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://dl.example/t.zip", true}, {"http://dl.example/t.zip", true},
        {"file:///usr/bin/xterm", false},   {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Both lists are cleared, since finish() counts the boxes and the test expects exactly one
        // window per case.
        responder.shown.clear();
        responder.windows.clear();
        server.serve(u("/tarvelo/htvcp.html"), LocalHttpServer::page(entry("00310.017805", c.link)));
        startCheck();
        finish();
        ASSERT_EQ(responder.windows.size(), 1u);
        EXPECT_EQ(responder.windows.front().download, c.opens);
        EXPECT_EQ(responder.texts(controls::DialogKind::OpenDocument),
                  c.opens ? QStringList{u(c.link)} : QStringList{});
    }
}

// Creates the window without a check, so only its fixed texts and layout matter. The cancel button
// keeps its German label in English too.
TEST_F(UpdateCheckTest, TheNewVersionWindowInEnglish) {
    App.sprachversion = 1;
    VersionWindow w;
    EXPECT_EQ(w.windowTitle(), u("Checking for Updates"));
    EXPECT_EQ(w.StaticText1->text(), u("A new Version of Tarvelo is avaliable."));
    EXPECT_EQ(w.StaticText3->text(), u("New features and corrections:"));
    EXPECT_EQ(w.StaticText2->text(), u("Version:"));
    EXPECT_EQ(w.CancelButton->text(), u("Abbrechen"));
    EXPECT_EQ(w.DownloadButton->text(), u("Download"));
    EXPECT_EQ(w.size(), QSize(389, 273));
    EXPECT_TRUE(w.CancelButton->isDefault());
    // The window lives on the stack, so closing it must not make Qt delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
}

namespace {
// Raises a failure as the HTTP client's mapping would.
class FailingCheck : public VersionSocket {
  public:
    using HTVCPSocket::fail;
};
} // namespace

// Calls fail() directly with the code mapped from Qt's error, so the result does not depend on a
// name lookup in the network.
TEST_F(UpdateCheckTest, AnUnresolvedNameShowsItsGermanFailureDialog) {
    // German in both languages, the buttons too.
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        App.sprachversion = lang;
        responder.shown.clear();
        FailingCheck check;
        // The box is raised inside this call; no event loop runs before the test counts it.
        check.fail(htvcp::errorCodeFor(QNetworkReply::HostNotFoundError));
        ASSERT_EQ(responder.shown.size(), 1u);
        const controls::DialogRequest& r = responder.shown[0];
        EXPECT_TRUE(r.caution);
        EXPECT_EQ(r.text, u("Ein NameResolutionError (Fehler 103) ist aufgetreten."));
        EXPECT_EQ(r.explanation, u("Die Adresse des Servers konnte nicht gefunden werden. "));
        EXPECT_EQ(r.buttons, (QStringList{u("OK"), u("Abbrechen")}));
        EXPECT_EQ(r.defaultButton, 0);
        EXPECT_EQ(r.cancelButton, 1);
    }
}
