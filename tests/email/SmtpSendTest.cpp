// Sending through the e-mail window to SMTP servers of the test on 127.0.0.1.
#include "LocalSmtpServer.h"

#include "../controls/Screenshots.h"

#include "app/Application.h"
#include "controls/TestResponder.h"
#include "core/Log.h"
#include "email/ShowWindowEmail.h"
#include "email/SmtpClient.h"
#include "email/WindowEmail.h"
#include "output/ListOutput.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesFormat.h"
#include "prefs/PreferencesIO.h"
#include "prefs/PreferencesWindow.h"
#include "prefs/ops/Folders.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

using namespace mailtest;

namespace {

// Drives the e-mail window and the SMTP client against servers in the same process and checks both
// ends of a send: what the server received and what the user is told. The usual path is a
// LocalSmtpServer set to behave in one way, open() to point the preferences at its port, send() to
// press the button and run the event loop to the end, then a look at server.messages, the recorded
// boxes and the log. Other tests start SmtpClient directly and check its Outcome. App and the
// window are global, so tests close the window and flush deferred deletes before the next begins.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Decodes each word that is a whole Base64 encoded word and joins all words without the blanks
// between them. That is right for encoded words, where such blanks only separate, so a folded
// subject comes out whole. Blanks between plain words are lost as well: "=?UTF-8?B?w7w=?= a" gives
// "üa". A plain text of several words must therefore be compared without this function.
QByteArray decodedSubject(const QByteArray& value) {
    QByteArray out;
    for (QByteArray word : value.split(' ')) {
        // A fold is CR LF and a blank, so a word taken straight from encodeHeader can still end in
        // CR LF. Without the trim its "?=" would not be seen at the end and the word would pass
        // undecoded.
        word = word.trimmed();
        if (word.startsWith("=?UTF-8?B?") && word.endsWith("?="))
            out += QByteArray::fromBase64(word.mid(10, word.size() - 12));
        else
            out += word;
    }
    return out;
}

// Address lists as mail programs write them; each recipient as "name|address".
TEST(Recipients, AnAddressListIsReadAsMailProgramsWriteIt) {
    struct Case {
        const char* text;
        QStringList expect;
        const char* unreadable;
    } cases[] = {
        {"a@x.de, b@y.de", {u("|a@x.de"), u("|b@y.de")}, ""},
        {"a@x.de; b@y.de", {u("|a@x.de"), u("|b@y.de")}, ""},
        {",a@x.de,,b@y.de,", {u("|a@x.de"), u("|b@y.de")}, ""},
        {"   ", {}, ""},
        {" , ,;", {}, ""},
        {"\"Muster, Max\" <max@x.de>", {u("Muster, Max|max@x.de")}, ""},
        {"\"Kurz; Karl\" <k@x.de>;Jörg  Müller <j@x.de>",
         {u("Kurz; Karl|k@x.de"), u("Jörg Müller|j@x.de")},
         ""},
        {"\"Dr. \\\"K\\\" Kurz\" <k@x.de>", {u("Dr. \"K\" Kurz|k@x.de")}, ""},
        {"Dr. Kurz <k@x.de>, max@x.de (Büro)", {u("Dr. Kurz|k@x.de"), u("|max@x.de")}, ""},
        {"\"john doe\"@x.de, a@[127.0.0.1]", {u("|\"john doe\"@x.de"), u("|a@[127.0.0.1]")}, ""},
        {"Team: a@x.de, b@y.de;, c@z.de", {u("|a@x.de"), u("|b@y.de"), u("|c@z.de")}, ""},
        {"undisclosed-recipients:;", {}, ""},
        {"müller@beispiel.de", {u("|müller@beispiel.de")}, ""},
        // Read up to the first element that is no address.
        {"a@x.de, Muster, Max <max@x.de>", {u("|a@x.de")}, "Muster"},
        {"a@x.de b@y.de", {}, "a@x.de b@y.de"},
        {"<>", {}, "<>"},
        {"max@", {}, "max@"},
        {"@x.de", {}, "@x.de"},
        {"a..b@x.de", {}, "a..b@x.de"},
        {"Max Muster", {}, "Max Muster"},
        {"\"Muster <max@x.de>", {}, "\"Muster <max@x.de>"},
        {"Max <max@x.de", {}, "Max <max@x.de"},
        {"<a@x.de> b", {}, "<a@x.de> b"},
        {"A: B: c@x.de;", {}, "B: c@x.de"},
        {"a@x.de\r\nRCPT TO:<c@z.de>", {}, "a@x.de  RCPT TO:<c@z.de>"}, // no second command
        // What every server must take at most: 64 bytes before the "@", 254 in all.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@x.de",
         {u("|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@x.de")},
         ""},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@x.de",
         {},
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@x.de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const smtp::RecipientList list = smtp::parseRecipients(u(c.text));
        QStringList got;
        for (const smtp::Recipient& r : list.recipients)
            got << r.name + u("|") + r.address;
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(list.unreadable, u(c.unreadable));
    }
}

TEST(Recipients, HeadersAreEncodedWordsOutsideAscii) {
    EXPECT_EQ(smtp::encodeHeader(u("Liste")), QByteArray("Liste"));
    EXPECT_EQ(decodedSubject(smtp::encodeHeader(u("Prüfmittelliste Größe"))),
              u("Prüfmittelliste Größe").toUtf8());
    // A hundred of these are 200 bytes in UTF-8, more than one encoded word can carry, so the
    // result has to be folded over several lines.
    const QString longText = QString(u("ä")).repeated(100);
    QByteArray encoded = smtp::encodeHeader(longText);
    // Splitting at the line feed leaves the CR on each line but the last, and it is counted, so
    // folded lines are held to one character less than the number says.
    for (const QByteArray& line : encoded.split('\n'))
        EXPECT_LE(line.size(), 76);
    // replace() changes `encoded` itself, so this has to follow the check of the line lengths. It
    // takes out the line ends only; the blank that begins each folded line stays and is what
    // decodedSubject splits at.
    EXPECT_EQ(decodedSubject(encoded.replace("\r\n", "")), longText.toUtf8());
    // A line break kept from the subject would begin a header line of its own, here a Bcc the user
    // never entered. The text is too short to need a fold, so no line feed at all may be in the
    // result.
    EXPECT_FALSE(smtp::encodeHeader(u("a\r\nBcc: x@y")).contains('\n'));
}

// Base of the window tests: it gives App a sender and a server name, and records boxes instead of
// showing them. It opens no database and sets neither port nor password; a test that wants a login
// sets App.pref_emailpasswd itself.
class SendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come first, since it would wipe the values set below. The port is left to open(),
        // because a server has one only once it is built and listening.
        App.reset();
        App.pref_emailuser = u("sender@tarvelo.test");
        App.pref_emailsmtpserver = u("127.0.0.1");
        // Makes the client trust the certificate the test servers show, without which STARTTLS to
        // them could not succeed. The first call of get() in the process runs the openssl program;
        // later calls use the same files.
        SmtpClient::setTrustedCertificates(TestCertificate::get().certFile());
    }
    void TearDown() override {
        SmtpClient::setTrustedCertificates(QString());
        // A window with a changed draft asks before it closes. Marked untouched, it goes without a
        // question that nobody here would answer.
        if (WindowEmail* w = WindowEmail::instance()) w->markUntouched();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // A deferred delete waits for an event loop. Sent here, it removes the window before the
        // next test, which would otherwise meet the old one with its old fields.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The server must be listening already, as its port is read here. What was recorded up to the
    // end of the opening is dropped, so texts() then holds only what the test itself causes. A
    // test that puts another responder in place has to clear that one itself.
    WindowEmail* open(const LocalSmtpServer& server) {
        App.pref_emailsmtpserverport = server.serverPort();
        showWindowEmail();
        WindowEmail* w = WindowEmail::get();
        responder.shown.clear(); // the recipient list needs a database these tests have not got
        return w;
    }
    // Presses "Senden" and waits for the send's end.
    void send(WindowEmail* w) {
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        // A press refused at once leaves sending() false, so the wait ends at its first look; that
        // is why send() serves for refusals too. A send that never ends is given up after 10 s and
        // noted, but the test goes on to its next line.
        EXPECT_TRUE(waitFor([w] { return !w->sending(); }));
    }
    // Reads the log anew at each call; a file that cannot be opened gives an empty text. The
    // fixture does not empty the log, so lines of earlier tests may stand in it. A check that
    // something is absent should therefore search for words that belong to this send, such as its
    // port.
    static QByteArray logText() {
        QFile f(logFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Texts alone, in the order the boxes came. Titles and buttons have to be read from
    // responder.shown.
    QStringList texts() const {
        QStringList out;
        for (const auto& r : responder.shown)
            out << r.text;
        return out;
    }
    controls::RecordingResponder responder;
    // Declared after `responder`, to which it points: members are destroyed in reverse order, so
    // the scope ends while the responder still exists.
    controls::ScopedResponder scope{&responder};
};

} // namespace

TEST_F(SendTest, AMessageWithAnAttachmentGoesOut) {
    LocalSmtpServer server;
    QTemporaryDir dir;
    const QString path = dir.filePath(u("Prüfliste.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Holds a zero byte and bytes above 0x7f, so an attachment handled as a C string or as text
    // would come out shorter or changed.
    static const char raw[] = "PK\x03\x04\x00\x01\xff\xfe binary";
    // sizeof counts the literal's closing zero, which the 1 takes off; strlen would stop at the
    // zero in the middle.
    const QByteArray bytes(raw, sizeof raw - 1);
    f.write(bytes);
    // Closed before the send so that no bytes are still in the buffer when the client reads the
    // file from disk.
    f.close();

    WindowEmail* w = open(server);
    w->EditField2->setText(u("a@x.de, b@y.de"));
    w->EditField3->setText(u("Prüfmittel fällig"));
    w->EditField4->setPlainText(u("Grüße\nZeile zwei"));
    // The bold button works on the selection, so the whole text is selected before it is pressed.
    // The message must still arrive as plain text, which the first part's headers show below.
    QTextCursor c(w->EditField4->document());
    c.select(QTextCursor::Document);
    w->EditField4->setTextCursor(c);
    w->BevelButton1->click(); // bold stays in the window
    w->EditField5->setText(path);
    send(w);

    // Ends the test here if nothing came, since the next line takes the first element of the list.
    ASSERT_EQ(server.messages.size(), 1);
    const Received& m = server.messages.first();
    // The server keeps all that follows the colon of MAIL FROM and RCPT TO, so the angle brackets
    // belong to the expected values.
    EXPECT_EQ(m.from, QByteArray("<sender@tarvelo.test>"));
    EXPECT_EQ(m.rcpt, (QList<QByteArray>{"<a@x.de>", "<b@y.de>"}));
    EXPECT_FALSE(m.loggedIn) << "no password: no login";
    EXPECT_EQ(header(m.data, "X-Mailer"), QByteArray("Tarvelo3"));
    EXPECT_EQ(decodedSubject(header(m.data, "Subject")), u("Prüfmittel fällig").toUtf8());
    EXPECT_EQ(header(m.data, "To"), QByteArray("a@x.de, b@y.de"));
    const QList<MimePart> parts = mimeParts(m.data);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].headers.contains("text/plain; charset=utf-8"));
    // The window's single line feed has become CR LF on the way, as mail requires. mimeParts has
    // already cut off the CR LF that belongs to the next boundary.
    EXPECT_EQ(parts[0].content, QByteArray("Grüße\r\nZeile zwei"));
    EXPECT_EQ(parts[1].content, bytes);
    // The name outside ASCII as RFC 2231 says, not as raw bytes in the header.
    EXPECT_TRUE(parts[1].headers.contains("attachment; filename*=UTF-8''Pr%C3%BCfliste.xlsx"))
        << parts[1].headers.constData();
    EXPECT_FALSE(parts[1].headers.contains(u("ü").toUtf8())) << parts[1].headers.constData();
    const QByteArray id = header(m.data, "Message-ID");
    EXPECT_TRUE(
        QRegularExpression(u("^<[0-9a-f-]{36}@tarvelo\\.test>$")).match(QString::fromLatin1(id)).hasMatch())
        << id.constData();

    // The end is reported, and the window is ready again.
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
    EXPECT_EQ(responder.shown.back().title, u("E-Mail Versandstatus"));
    EXPECT_TRUE(w->PushButton1->isEnabled());
    // The window itself says that it went.
    EXPECT_TRUE(w->StaticText4->isVisible());
    EXPECT_EQ(w->StaticText4->text(), u("Die Nachricht wurde gesendet."));
    // sizeHint() is the width the label needs for its text. Were it more than the label has, the
    // end of the sentence would be cut off.
    EXPECT_LE(w->StaticText4->sizeHint().width(), w->StaticText4->width()) << "whole in its place";
    // An ordinary bar again. While a send runs the maximum is 0, which Qt draws as a bar without
    // an end.
    EXPECT_EQ(w->ProgressBar1->maximum(), 100);
    // After a success the recipients are gone from the field; after a failure they come back, as
    // the test of the refused recipient checks.
    EXPECT_TRUE(w->EditField2->text().isEmpty());
}

// The attachment's name, however long, stands in header lines within 78
// characters and reads back whole by RFC 2231, continued where it must be.
TEST_F(SendTest, AnAttachmentsNameOfAnyLengthIsFoldedAndReadsBackWhole) {
    // The file name as a reader takes it from the part's Content-Disposition.
    auto nameOf = [](const QByteArray& partHeaders) {
        // mimeParts cuts the blank line off a part's headers, but header() looks for it to find
        // where they end, so it is put back.
        const QByteArray value = header(partHeaders + "\r\n\r\n", "Content-Disposition");
        QMap<int, QByteArray> pieces;
        QByteArray plain;
        // Splitting at each ";" without regard to quotes is enough here, because no file name in
        // the rows holds one.
        for (QByteArray param : value.split(';')) {
            param = param.trimmed();
            const qsizetype eq = param.indexOf('=');
            if (eq < 0) continue;
            const QByteArray key = param.left(eq), text = param.mid(eq + 1);
            if (key == "filename") {
                plain = text.mid(1, text.size() - 2).replace("\\\"", "\"").replace("\\\\", "\\");
            } else if (key == "filename*") {
                // The value is charset'language'text with the language left empty, so the text
                // begins two characters after the start of the two quotes.
                plain = QByteArray::fromPercentEncoding(text.mid(text.indexOf("''") + 2));
            } else if (key.startsWith("filename*")) {
                // A long name comes in numbered pieces: "filename*0*", "filename*1*", or
                // "filename*2" where that piece is not percent-encoded. Cutting 9 characters
                // leaves "0*", "1*" or "2". A closing star marks the piece as encoded, and only
                // piece 0 carries the charset in front, so only there is it cut off.
                const QByteArray n = key.mid(9);
                const bool extended = n.endsWith('*');
                QByteArray piece = text;
                if (extended && n.chopped(1) == "0") piece = piece.mid(piece.indexOf("''") + 2);
                // Keyed by the piece's number as an integer, so that piece 10 follows 9 and not 1,
                // and the order of the parameters in the header does not matter.
                pieces[(extended ? n.chopped(1) : n).toInt()] =
                    extended ? QByteArray::fromPercentEncoding(piece) : piece;
            }
        }
        // Joined as bytes and read as UTF-8 only after the last piece: a break may fall between
        // the two bytes of an umlaut, and each half by itself would be unreadable.
        for (const QByteArray& p : pieces)
            plain += p;
        return QString::fromUtf8(plain);
    };
    // The last name is 120 umlauts and ".xlsx". That is 245 bytes on disk, just within the 255
    // that common file systems allow, and 725 characters once each umlaut has become "%C3%BC", so
    // it needs many header lines.
    const struct {
        const char* name;
        QString file;
    } rows[] = {
        {"a short plain name", u("Liste.xlsx")},
        {"a short name outside ASCII", u("Prüfliste.xlsx")},
        {"a long name of words",
         u("Prüfmittelliste Kalibrierung fällig bis Ende Dezember 2026 Übersicht.xlsx")},
        {"a long plain name", u("Kalibrierliste_").repeated(8) + u(".xlsx")},
        {"a name of 240 letters outside ASCII", QString(120, QChar(0x00FC)) + u(".xlsx")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(row.file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
        f.write("Inhalt");
        f.close();
        LocalSmtpServer server;
        WindowEmail* w = open(server);
        w->EditField2->setText(u("a@x.de"));
        w->EditField5->setText(path);
        send(w);
        ASSERT_EQ(server.messages.size(), 1);
        const QList<MimePart> parts = mimeParts(server.messages[0].data);
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[1].content, QByteArray("Inhalt"));
        EXPECT_LE(longestHeaderLine(parts[1].headers + "\r\n\r\n"), 78) << parts[1].headers.constData();
        EXPECT_EQ(nameOf(parts[1].headers), row.file) << parts[1].headers.constData();
        EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
        // The rows share the fixture's responder and the one window. Both are cleared away here,
        // so the next row starts with no recorded box and a new window.
        responder.shown.clear();
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A recipient written "Name <address>": the server gets the address, the To
// header the name beside it.
TEST_F(SendTest, ARecipientWithANameGoesToItsAddress) {
    LocalSmtpServer server;
    WindowEmail* w = open(server);
    w->EditField2->setText(u("a@x.de, Max Muster <max@x.de>, Jörg Müller <j@x.de>,\"Dr. Kurz\" <k@x.de>"));
    send(w);
    ASSERT_EQ(server.messages.size(), 1);
    const Received& m = server.messages.first();
    EXPECT_EQ(m.rcpt, (QList<QByteArray>{"<a@x.de>", "<max@x.de>", "<j@x.de>", "<k@x.de>"}));
    const QByteArray to = header(m.data, "To");
    // The name outside ASCII may be encoded in more than one way, so the header is compared as
    // text only before and after it, and the name itself is decoded apart. "Dr. Kurz" keeps its
    // quotes because of the dot, and a blank follows its comma though none was typed.
    EXPECT_TRUE(to.startsWith("a@x.de, Max Muster <max@x.de>, =?UTF-8?B?")) << to.constData();
    EXPECT_TRUE(to.endsWith("<j@x.de>, \"Dr. Kurz\" <k@x.de>")) << to.constData();
    EXPECT_TRUE(decodedSubject(to).contains(u("Jörg Müller").toUtf8())) << to.constData();
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
}

// An address list copied from another mail program: a quoted name with a
// comma in it, and ";" between the addresses.
TEST_F(SendTest, AnAddressListAsMailProgramsWriteIt) {
    LocalSmtpServer server;
    WindowEmail* w = open(server);
    w->EditField2->setText(u("\"Muster, Max\" <max@x.de>; b@y.de;\"Kurz; Karl\" <k@x.de>"));
    send(w);
    ASSERT_EQ(server.messages.size(), 1);
    const Received& m = server.messages.first();
    EXPECT_EQ(m.rcpt, (QList<QByteArray>{"<max@x.de>", "<b@y.de>", "<k@x.de>"}));
    // A To header separates addresses by commas only, so the typed semicolons become commas. The
    // quotes stay, or the comma and the semicolon inside the names would be taken for separators.
    EXPECT_EQ(header(m.data, "To"),
              QByteArray("\"Muster, Max\" <max@x.de>, b@y.de, \"Kurz; Karl\" <k@x.de>"));
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
}

// Addresses a server cannot take: a local part past 64 bytes or an address
// past 254 is refused before anything goes, as is an address outside ASCII
// before its "@" to a server that does not offer SMTPUTF8.
TEST_F(SendTest, AnAddressNoServerCanTakeIsRefusedBeforeAnythingGoes) {
    // One byte past the 64 allowed before the "@", while the whole address is only 70 characters
    // long.
    const QString local65 = QString(65, QLatin1Char('a')) + u("@x.de");
    // 2 + 242 + 11 makes 255 bytes, one past the limit for the whole address. Its part before the
    // "@" is a single letter, so nothing but the total can be the reason for the refusal.
    const QString long255 = u("a@") + QString(242, QLatin1Char('b')) + u(".example.de");
    // 40 characters, 80 bytes before the "@".
    const QString umlauts = QString(u("ü")).repeated(40) + u("@x.de");
    // As the box names it: a longer one by its first 80 characters, so the
    // box shows it whole.
    const QString long255Named = u("a@") + QString(78, QLatin1Char('b')) + u("…");
    for (const auto& [address, named] :
         {std::pair{local65, local65}, std::pair{long255, long255Named}, std::pair{umlauts, umlauts}}) {
        SCOPED_TRACE(address.size());
        LocalSmtpServer server;
        // With SMTPUTF8 on offer the umlaut address can only be refused for its length. Counted in
        // characters it would pass: 40 before the "@", but 80 bytes.
        server.smtpUtf8 = true;
        WindowEmail* w = open(server);
        w->EditField2->setText(address);
        // Pressed without send(), because the refusal has to come within the click itself: no
        // event loop is run before the box is checked.
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_EQ(texts(),
                  QStringList{u("Die Empfängeradresse „%1“ ist zu lang: Ein Mail-Server muss vor dem "
                                "„@“ nur 64 Bytes annehmen und insgesamt 254. Bitte korrigieren Sie "
                                "sie; die Nachricht wurde nicht gesendet.")
                                  .arg(named)});
        EXPECT_EQ(w->EditField2->text(), address) << "the draft stays whole";
        EXPECT_EQ(server.connections, 0);
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        LocalSmtpServer server;
        server.smtpUtf8 = offered;
        WindowEmail* w = open(server);
        w->EditField2->setText(u("jörg@x.de"));
        send(w);
        if (offered) {
            ASSERT_EQ(server.messages.size(), 1);
            EXPECT_EQ(server.messages[0].rcpt, QList<QByteArray>{u("<jörg@x.de>").toUtf8()});
            EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
        } else {
            EXPECT_TRUE(server.messages.isEmpty());
            // What the server offers is known only from its answer to EHLO, so the client has to
            // connect and the list of commands need not be empty. It must stop before the first
            // command that names an address.
            for (const QByteArray& c : server.commands)
                EXPECT_FALSE(c.startsWith("MAIL") || c.startsWith("RCPT")) << c.constData();
            EXPECT_EQ(texts(),
                      QStringList{u("Der Mail-Server 127.0.0.1 nimmt keine Adresse mit Zeichen außerhalb von "
                                    "ASCII vor dem „@“ an: jörg@x.de. Die Nachricht wurde nicht gesendet.")});
        }
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        responder.shown.clear();
    }
}

// Five hundred named recipients: each goes to the server, and the To header
// is folded so that no line passes 998 characters.
TEST_F(SendTest, AManyRecipientsHeaderIsFolded) {
    LocalSmtpServer server;
    WindowEmail* w = open(server);
    QStringList typed;
    QList<QByteArray> expected;
    for (int i = 0; i < 500; ++i) {
        // arg() replaces both places of %1, so name and address carry the same number. The server
        // is then expected to get the addresses in the order typed.
        typed << u("Prüfer Nummer %1 <pruefer%1@labor.example.de>").arg(i);
        expected << QStringLiteral("<pruefer%1@labor.example.de>").arg(i).toUtf8();
    }
    w->EditField2->setText(typed.join(u(", ")));
    send(w);
    ASSERT_EQ(server.messages.size(), 1);
    EXPECT_EQ(server.messages[0].rcpt, expected);
    EXPECT_LE(longestHeaderLine(server.messages[0].data), 998);
    // Folded where a line should end, not only where it must.
    EXPECT_LE(longestLineOf(server.messages[0].data, "To"), 78);
    // The last recipient stands at the end of the unfolded header, so the folding dropped nothing
    // behind the last fold.
    EXPECT_TRUE(header(server.messages[0].data, "To").endsWith("<pruefer499@labor.example.de>"));
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
}

// A long display name or subject, plain or one long word: every header line
// the server gets stays within 998 bytes, and the text reads back whole.
TEST_F(SendTest, EveryHeaderLineStaysWithinItsLimit) {
    // 80 times 15 characters less the final blank. The blank is trimmed because header() trims a
    // value, and a plain text ending in one would not compare equal.
    const QString words = QStringLiteral("Kalibrierlabor ").repeated(80).trimmed(); // 1,199 characters
    // A word without a blank offers no place to fold, so it cannot go out as plain text within the
    // limits. The client has to break it in another way, and readBack below takes either form.
    const QString word = QString(1200, QLatin1Char('x'));
    const QString subjectWords = QStringLiteral("Kalibrierung ").repeated(154).trimmed(); // 2,001
    const QString subjectWord = QString(2000, QLatin1Char('k'));
    // An empty recipient name stands for the bare address. The subject outside ASCII keeps its
    // final blank, unlike the plain ones: it travels inside encoded words, where the trim in
    // header() does not reach it.
    const struct {
        const char* name;
        QString recipientName;
        QString subject;
    } rows[] = {
        {"a name of many words", words, u("Test")},
        {"a name of one long word", word, u("Test")},
        {"a subject of many words", {}, subjectWords},
        {"a subject of one long word", {}, subjectWord},
        {"a long subject outside ASCII", {}, QString(u("Prüfmittel ")).repeated(200)},
        {"a subject with a long run of blanks",
         {},
         u("Kalibrierung") + QString(1000, QLatin1Char(' ')) + u("Ende")},
    };
    // Encoded words decoded; plain text as it stands once unfolded.
    auto readBack = [](const QByteArray& value) {
        // A plain value must not pass through decodedSubject, which would drop the blanks between
        // its words.
        return value.contains("=?UTF-8?B?") ? decodedSubject(value) : value;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        WindowEmail* w = open(server);
        w->EditField2->setText(row.recipientName.isEmpty() ? u("a@x.de")
                                                           : row.recipientName + u(" <a@x.de>"));
        w->EditField3->setText(row.subject);
        send(w);
        ASSERT_EQ(server.messages.size(), 1);
        const QByteArray& data = server.messages[0].data;
        EXPECT_LE(longestHeaderLine(data), 998);
        // Folded where a line should end, not only where it must.
        for (const QByteArray name : {"From", "To", "Subject", "Message-ID"})
            EXPECT_LE(longestLineOf(data, name), 78) << name.constData();
        const QByteArray to = header(data, "To");
        if (row.recipientName.isEmpty())
            EXPECT_EQ(to, QByteArray("a@x.de"));
        else if (to.contains("=?UTF-8?B?"))
            EXPECT_EQ(readBack(to), row.recipientName.toUtf8() + "<a@x.de>");
        else
            EXPECT_EQ(to, row.recipientName.toUtf8() + " <a@x.de>");
        EXPECT_EQ(readBack(header(data, "Subject")), row.subject.toUtf8());
        EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
        responder.shown.clear();
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SendTest, ARefusedRecipientIsNamedAndTheWindowIsReadyAgain) {
    LocalSmtpServer server;
    server.rcptReply = "550 5.1.1 No such user here";
    WindowEmail* w = open(server);
    // 0 gives German boxes and 1 English ones. It is set because the box is compared word for
    // word.
    App.sprachversion = 0;
    w->EditField2->setText(u("nobody@x.de"));
    send(w);
    EXPECT_TRUE(server.messages.isEmpty());
    EXPECT_EQ(
        texts(),
        QStringList{u(
            "Der Mail-Server hat den Empfänger nobody@x.de abgelehnt. Die Nachricht wurde nicht gesendet.")});
    EXPECT_TRUE(w->PushButton1->isEnabled());
    EXPECT_EQ(w->EditField2->text(), u("nobody@x.de")) << "the recipients come back for another try";
    // The box names only the address; the server's reason is left to the log, where its text
    // follows without the leading 550.
    EXPECT_TRUE(logText().contains("recipient nobody@x.de): 5.1.1 No such user here"))
        << logText().constData();
}

TEST_F(SendTest, ARefusedLoginSaysSo) {
    // Without the certificate STARTTLS could not be set up at all. Stopping here names that cause,
    // instead of leaving a failed send to be explained.
    ASSERT_TRUE(TestCertificate::get().ok);
    LocalSmtpServer server(LocalSmtpServer::StartTls);
    server.authReply = "535 5.7.8 Authentication credentials invalid";
    App.pref_emailpasswd = u("falsch");
    WindowEmail* w = open(server);
    w->EditField2->setText(u("a@x.de"));
    send(w);
    EXPECT_TRUE(server.messages.isEmpty());
    EXPECT_EQ(texts(),
              QStringList{u("Der Mail-Server hat die Anmeldung als sender@tarvelo.test abgelehnt. Bitte "
                            "prüfen Sie Benutzer und Passwort in den Voreinstellungen. Die Nachricht wurde "
                            "nicht gesendet.")});
    // The refusal is of use in the log, the password is not to be there. As the whole file is
    // read, a line written at any step of the send would be found.
    EXPECT_FALSE(logText().contains("falsch"));
}

// Preferences as a user leaves them without an SMTP password: the file's
// "NA" and nothing in the credential store. The message goes out, without a
// login, over a plain link and over STARTTLS alike.
TEST_F(SendTest, WithoutAPasswordInThePreferencesTheMessageGoesOutWithoutALogin) {
    ASSERT_TRUE(TestCertificate::get().ok);
    for (LocalSmtpServer::Tls tls : {LocalSmtpServer::None, LocalSmtpServer::StartTls}) {
        SCOPED_TRACE(int(tls));
        LocalSmtpServer server(tls);
        prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("Tarvelo-test")));
        // The folder goes with all its contents and is made again, so the preferences loaded below
        // are those written here and none left by another test.
        QDir(prefs::preferencesFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(prefs::preferencesFolder()));
        prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
        // Server, port and user are filled in as a user would do it. The password's "NA" is only
        // checked, not set: the test is about what the default document holds.
        for (prefs::Setting& setting : d.userpref) {
            if (setting.key == u"EMAILSMTPSERVER") setting.value = u("127.0.0.1");
            if (setting.key == u"EMAILSMTPPORT") setting.value = QString::number(server.serverPort());
            if (setting.key == u"EMAILSMTPUSER") setting.value = u("sender@tarvelo.test");
            if (setting.key == u"EMAILSMTPPASSWD") {
                ASSERT_EQ(setting.value, u("NA"));
            }
        }
        QFile f(prefs::preferencesFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.render());
        f.close();
        // Drops what SetUp put into App, so that the send can only use what comes from the file.
        // The order matters: empty, then start values, then the file over them.
        App.reset();
        App.applyStartValues();
        LoadPreferences(0);
        // The system picks the server's port, so finding it in App shows that the written file was
        // really read.
        ASSERT_EQ(App.pref_emailsmtpserverport, server.serverPort());
        responder.shown.clear();

        // open() is not used, since it would set the port in App itself and the port has to come
        // from the file here.
        showWindowEmail();
        WindowEmail* w = WindowEmail::get();
        responder.shown.clear();
        w->EditField2->setText(u("a@x.de"));
        send(w);
        ASSERT_EQ(server.messages.size(), 1);
        // The test server offers AUTH on plain and encrypted links alike, so it is the missing
        // password that keeps the client from a login, not a missing offer.
        EXPECT_FALSE(server.messages[0].loggedIn);
        for (const QByteArray& cmd : server.commands)
            EXPECT_FALSE(cmd.toUpper().startsWith("AUTH")) << cmd.constData();
        EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SendTest, NothingIsSentWithoutAReadableRecipientOrWithAMissingAttachment) {
    LocalSmtpServer server;
    // An empty title means that the title is not checked. " , ," holds separators and no address,
    // and is told like an empty field; "<>" is an element that cannot be read, and is named.
    struct Case {
        int lang;
        const char* recipients;
        const char* attachment;
        const char* title;
        const char* text;
    } cases[] = {
        {0, "", "", "E-Mail Nachricht verfassen", "Bitte geben Sie die E-Mail Adresse des Empfängers ein."},
        {1, "", "", "Compose E-Mail Message", "Please enter the receivers e-mail address."},
        {0, " , ,", "", "E-Mail Nachricht verfassen",
         "Bitte geben Sie die E-Mail Adresse des Empfängers ein."},
        {0, "a@x.de", "/no/such/file.xlsx", "",
         "Der Anhang „/no/such/file.xlsx“ wurde nicht gefunden. Bitte prüfen Sie den Pfad; die Nachricht "
         "wurde nicht gesendet."},
        {1, "a@x.de", "/no/such/file.xlsx", "",
         "The attachment \"/no/such/file.xlsx\" was not found. Please check the path; the message was not "
         "sent."},
        // A name with a comma but without quotes: "Muster" is no address.
        {0, "Muster, Max <max@x.de>", "", "",
         "Die Empfängeradresse „Muster“ kann nicht gelesen werden. Bitte korrigieren Sie sie; die Nachricht "
         "wurde nicht gesendet."},
        {1, "a@x.de b@y.de", "", "",
         "The recipient address \"a@x.de b@y.de\" cannot be read. Please correct it; the message was not "
         "sent."},
        {0, "a@x.de, <>", "", "",
         "Die Empfängeradresse „<>“ kann nicht gelesen werden. Bitte korrigieren Sie sie; die Nachricht "
         "wurde "
         "nicht gesendet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        App.sprachversion = c.lang;
        WindowEmail* w = open(server);
        w->EditField2->setText(u(c.recipients));
        w->EditField5->setText(u(c.attachment));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_FALSE(w->sending());
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].text, u(c.text));
        if (*c.title) {
            EXPECT_EQ(responder.shown[0].title, u(c.title));
        }
        // A refused press must leave the recipients as typed, so that the user can correct them.
        EXPECT_EQ(w->EditField2->text(), u(c.recipients));
        EXPECT_TRUE(w->PushButton1->isEnabled());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The server counts a connection only when the event loop runs. Without this turn, zero would
    // be found even if the client had begun to connect.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections, 0);
}

// A pasted list that cannot be read is named in a box that fits the screen,
// by its beginning: the whole of it made a box many screens high, its
// button out of reach.
TEST_F(SendTest, AnUnreadablePastedListIsNamedInABoxThatFitsTheScreen) {
    // 560 addresses joined by blanks hold no comma or semicolon, so the whole list is one
    // unreadable element of many thousand characters.
    QStringList addresses;
    for (int i = 0; i < 560; ++i)
        addresses << u("pruefer%1@labor-messtechnik.example").arg(i);
    const QString recipient = u("Die Empfängeradresse „%1…“ kann nicht gelesen werden. Bitte korrigieren Sie "
                                "sie; die Nachricht wurde nicht gesendet.");
    const QString attachment = u("Der Anhang „%1…“ wurde nicht gefunden. Bitte prüfen Sie den Pfad; die "
                                 "Nachricht wurde nicht gesendet.");
    const struct {
        const char* name;
        QString typed;
        bool asAttachment;
        QString words;
    } rows[] = {
        {"560 addresses between blanks", addresses.join(u(" ")), false, recipient},
        {"one word of 3,000 letters", QString(3000, QLatin1Char('x')), false, recipient},
        {"an attachment of 3,000 letters", u("/tmp/") + QString(3000, QLatin1Char('x')), true, attachment},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        App.sprachversion = 0;
        WindowEmail* w = open(server);
        w->EditField2->setText(row.asAttachment ? u("a@x.de") : row.typed);
        if (row.asAttachment) w->EditField5->setText(row.typed);
        // With no responder the real message box comes up, which is what has to be measured. It is
        // set only after open(), so that boxes raised while the window opens are still recorded
        // and do not wait for a click.
        controls::ScopedResponder onScreen{nullptr};
        QRect box;
        QString shown;
        // The click below does not return while the modal box stands, so the look at the box and
        // its closing have to be scheduled before. If no message box is up when the timer fires,
        // `box` and `shown` stay empty and the checks after the click fail.
        QTimer::singleShot(300, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) return;
            box = b->frameGeometry();
            shown = b->text();
            b->close();
        });
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box)) << box.width() << "x" << box.height();
        // The template has the "…" already, so it is filled with just the first 80 characters of
        // what was typed.
        EXPECT_EQ(shown, row.words.arg(row.typed.left(80)));
        EXPECT_EQ((row.asAttachment ? w->EditField5 : w->EditField2)->text(), row.typed)
            << "the draft stays whole";
        EXPECT_EQ(server.connections, 0);
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SendTest, APasswordNeverCrossesAnUnencryptedLink) {
    LocalSmtpServer server; // offers no STARTTLS
    App.pref_emailpasswd = u("geheim");
    WindowEmail* w = open(server);
    w->EditField2->setText(u("a@x.de"));
    send(w);
    EXPECT_TRUE(server.messages.isEmpty());
    for (const QByteArray& cmd : server.commands) {
        EXPECT_FALSE(cmd.toUpper().startsWith("AUTH")) << cmd.constData();
        // AUTH LOGIN sends the password in this form on a line of its own. AUTH PLAIN packs it
        // together with the user before encoding, so this search would not find it; the check for
        // AUTH above covers that case.
        EXPECT_FALSE(cmd.contains(QByteArray("geheim").toBase64())) << cmd.constData();
    }
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(
        responder.shown[0].text.startsWith(u("Der Server bietet keine verschlüsselte Verbindung an.")));
    EXPECT_FALSE(responder.shown[0].text.contains(u("geheim")));
    EXPECT_TRUE(w->PushButton1->isEnabled());
}

TEST_F(SendTest, WithStartTlsTheLoginAndMessageGoEncrypted) {
    ASSERT_TRUE(TestCertificate::get().ok);
    LocalSmtpServer server(LocalSmtpServer::StartTls);
    App.pref_emailpasswd = u("geheim");
    WindowEmail* w = open(server);
    w->EditField2->setText(u("a@x.de"));
    send(w);
    ASSERT_EQ(server.messages.size(), 1);
    EXPECT_TRUE(server.messages[0].loggedIn);
    // The server notes the state of the link at the moment AUTH arrives, so true means that the
    // encryption stood before the login began.
    EXPECT_TRUE(server.messages[0].loginEncrypted);
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
}

TEST_F(SendTest, TlsFromTheStartAndAnUntrustedCertificate) {
    ASSERT_TRUE(TestCertificate::get().ok);
    LocalSmtpServer server(LocalSmtpServer::Implicit);
    // The fifth value asks for TLS from the first byte instead of STARTTLS, the sixth is the file
    // of certificates to trust, and the last is the bound for the connection in seconds.
    smtp::Settings s{u("127.0.0.1"),
                     server.serverPort(),
                     u("me"),
                     u("geheim"),
                     true,
                     TestCertificate::get().certFile(),
                     smtp::ConnectTimeoutSeconds};
    smtp::Message m{u("me@x.de"), {{u("a@x.de"), {}}}, u("Test"), u("Text"), {}};
    // Empty until one of the two signals comes, whichever it is, so has_value() is the end of the
    // send.
    std::optional<smtp::Outcome> out;
    // The signals are connected only after start() has returned. That holds as long as start()
    // reports from the event loop and not within the call; otherwise the outcome would be missed
    // and the wait run out.
    SmtpClient* c = SmtpClient::start(s, m);
    QObject::connect(c, &SmtpClient::MailSent, [&] { out = smtp::Outcome{smtp::Outcome::Sent, 0, {}, {}}; });
    QObject::connect(c, &SmtpClient::Failed, [&](const smtp::Outcome& o) { out = o; });
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    EXPECT_EQ(out->kind, smtp::Outcome::Sent) << out->text.toStdString();
    ASSERT_EQ(server.messages.size(), 1);
    EXPECT_TRUE(server.messages[0].loginEncrypted);

    // The system's certificates do not know the test's: refused, nothing sent.
    s.caFile.clear();
    // Without this the second wait would end at once on the first send's outcome.
    out.reset();
    c = SmtpClient::start(s, m);
    QObject::connect(c, &SmtpClient::MailSent, [&] { out = smtp::Outcome{smtp::Outcome::Sent, 0, {}, {}}; });
    QObject::connect(c, &SmtpClient::Failed, [&](const smtp::Outcome& o) { out = o; });
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    EXPECT_EQ(out->kind, smtp::Outcome::TlsFailed) << out->text.toStdString();
    // Still the one message of the first send: the client gave up before it handed anything over.
    EXPECT_EQ(server.messages.size(), 1);
}

TEST_F(SendTest, AConnectionFailureIsReportedInOurWords) {
    // Gets a free port from the system and gives it back at once, so that nothing listens there
    // and a connection is refused straight away instead of timing out.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    App.pref_emailsmtpserverport = port;
    showWindowEmail();
    WindowEmail* w = WindowEmail::get();
    responder.shown.clear();
    w->EditField2->setText(u("a@x.de"));
    send(w);
    EXPECT_EQ(
        texts(),
        QStringList{u("Der Mail-Server 127.0.0.1 nimmt am Port %1 keine Verbindung an. Bitte prüfen "
                      "Sie Server und Port in den Voreinstellungen. Die Nachricht wurde nicht gesendet.")
                        .arg(port)});
    EXPECT_TRUE(w->PushButton1->isEnabled());
    // The line that shows a running or finished send is hidden again after a failure; the box
    // alone tells it.
    EXPECT_FALSE(w->StaticText4->isVisible());
    // libcurl's own words go to the log.
    EXPECT_TRUE(
        logText().contains(QStringLiteral("SMTP send to 127.0.0.1:%1 failed (7): ").arg(port).toUtf8()))
        << logText().constData();
}

TEST_F(SendTest, AServerThatNeverGreetsTimesOut) {
    LocalSmtpServer server;
    server.silent = true;
    // The last value bounds the connection to 1 s. The silent server does take the TCP connection,
    // so what has to end here is the wait for its greeting, not the connecting itself.
    smtp::Settings s{u("127.0.0.1"), server.serverPort(), u("me"), {}, false, {}, 1};
    smtp::Message m{u("me@x.de"), {{u("a@x.de"), {}}}, u("Test"), u("Text"), {}};
    std::optional<smtp::Outcome> out;
    SmtpClient* c = SmtpClient::start(s, m);
    QObject::connect(c, &SmtpClient::MailSent, [&] { out = smtp::Outcome{smtp::Outcome::Sent, 0, {}, {}}; });
    QObject::connect(c, &SmtpClient::Failed, [&](const smtp::Outcome& o) { out = o; });
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }, 15000));
    EXPECT_EQ(out->kind, smtp::Outcome::TimedOut) << out->text.toStdString();
    // The settings give the words their server and port, and `true` asks for German.
    EXPECT_EQ(
        smtp::failureText(*out, s, true),
        u("Der Mail-Server 127.0.0.1 hat am Port %1 nicht rechtzeitig geantwortet. Die Nachricht wurde nicht "
          "gesendet.")
            .arg(server.serverPort()));
}

// Once the whole message went out, a late answer or a lost link never makes
// it "not sent": a slow server that answers within the bound for the last
// answer has sent it, also after libcurl's own default wait, and one that
// does not may have. The waits run 120 times faster here: libcurl's default
// of 120 s is 1 s, the bound of 600 s is 5 s.
TEST_F(SendTest, AMessageTheServerGotIsNeverCalledUnsent) {
    smtp::divideAnswerWaits(120);
    // The divisor holds for the whole process. A failed ASSERT leaves the function at once, so it
    // is put back by a destructor and not by a last line; otherwise later tests would run with
    // shortened waits.
    struct Undivide {
        ~Undivide() { smtp::divideAnswerWaits(1); }
    } undivide;
    // The delays are real milliseconds: 2,500 times 120 are 300 s, and 5,500 times 120 are 660 s,
    // on either side of the bound of 600 s.
    const struct {
        const char* name;
        int replyDelayMs;
        smtp::Outcome::Kind expected;
    } cases[] = {
        {"answer after 300 s, past libcurl's default, within the bound", 2500, smtp::Outcome::Sent},
        {"answer after 660 s, past the bound", 5500, smtp::Outcome::MaybeSent},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        LocalSmtpServer server;
        server.dataReplyDelayMs = tc.replyDelayMs;
        // The link's bound is not what this row holds: 60 s, 500 ms here,
        // so that a busy machine's slow start is not taken for it.
        smtp::Settings s{u("127.0.0.1"), server.serverPort(), u("me"), {}, false, {}, 60};
        smtp::Message m{u("me@x.de"), {{u("a@x.de"), {}}}, u("Test"), u("Text"), {}};
        std::optional<smtp::Outcome> out;
        QElapsedTimer clock;
        clock.start();
        SmtpClient* c = SmtpClient::start(s, m);
        QObject::connect(c, &SmtpClient::MailSent, [&] {
            out = smtp::Outcome{smtp::Outcome::Sent, 0, {}, {}};
        });
        QObject::connect(c, &SmtpClient::Failed, [&](const smtp::Outcome& o) { out = o; });
        ASSERT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        EXPECT_EQ(out->kind, tc.expected) << out->text.toStdString();
        // One in both rows: the server stores the message when the final dot arrives, before it
        // delays its answer. That is why the late row may not be called unsent.
        EXPECT_EQ(server.messages.size(), 1);
        // Given up at the program's bound, not before.
        if (tc.expected == smtp::Outcome::MaybeSent) {
            // The clock starts before the connection is made, so the time measured can only be
            // longer than the wait itself; a shorter one means that another bound ended it.
            EXPECT_GE(clock.elapsed(), 5000);
        }
    }

    // Through the window: the link goes after the final ".", or the answer
    // comes past libcurl's default. What may have gone is never called unsent
    // afterwards, neither by "Abbrechen" nor by Ctrl+Q's road.
    const QString maybe = u("Die Nachricht ist vollständig an den Mail-Server 127.0.0.1 gegangen, aber seine "
                            "Antwort kam nicht an. Sie ist vielleicht schon gesendet: Bitte prüfen Sie das, "
                            "bevor Sie sie noch einmal senden.");
    const QString maybeDraft =
        u("Die Nachricht ist vielleicht schon gesendet: Bitte prüfen Sie das, bevor Sie "
          "sie noch einmal senden. Möchten Sie den Entwurf verwerfen?");
    // `told` is the box at the end of the send. `onClose` lists the questions of two attempts to
    // close, first by "Abbrechen" and then by closeWindowEmail(); it is empty where the message
    // went and nothing is left to ask.
    const struct {
        const char* name;
        bool drop;
        int replyDelayMs;
        QString told;
        QStringList onClose;
    } rows[] = {
        {"the link goes after the final dot", true, 0, maybe, {maybeDraft, maybeDraft}},
        {"the answer comes after 300 s",
         false,
         2500,
         u("Ihre E-Mail Nachricht wurde erfolgreich versandt"),
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        server.dropAfterData = row.drop;
        server.dataReplyDelayMs = row.replyDelayMs;
        responder.shown.clear();
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        w->EditField2->setText(u("a@x.de"));
        w->EditField4->setPlainText(u("Bitte kalibrieren."));
        // Not through send(), whose wait ends at 10 s; 20 s leave room for a slow machine.
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_TRUE(waitFor([w] { return !w->sending(); }, 20000));
        EXPECT_EQ(server.messages.size(), 1);
        EXPECT_EQ(texts(), QStringList{row.told});
        EXPECT_TRUE(w->PushButton1->isEnabled());
        // The log says what the box says: never "failed" of a message the server may hold.
        const QByteArray at = QStringLiteral("SMTP send to 127.0.0.1:%1 ").arg(server.serverPort()).toUtf8();
        // The port ties the search to this row's server, as the log may also hold failed sends of
        // other tests.
        EXPECT_FALSE(logText().contains(at + "failed")) << logText().constData();
        // The line must be there when the link was dropped, and must be missing when the answer
        // came late but did come.
        EXPECT_EQ(logText().contains(at + "may have gone: the server's answer did not arrive"), row.drop)
            << logText().constData();
        responder.shown.clear();
        // Becomes null when the window is deleted, so it tells whether the window still exists
        // without touching `w`.
        QPointer<WindowEmail> alive(w);
        if (!row.onClose.isEmpty()) {
            responder.queueAnswer(1);                          // "Weiter bearbeiten"
            QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
            ASSERT_FALSE(alive.isNull());
            responder.queueAnswer(1);
            EXPECT_FALSE(closeWindowEmail()); // Ctrl+Q's road
            ASSERT_FALSE(alive.isNull());
        }
        EXPECT_EQ(texts(), row.onClose);
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
}

// Every wait of a send ends at the program's own bound for it, counted from
// when that wait began, and not at another: the waits run 120 times faster
// here, libcurl's included. A row's end lies past its bound and well before
// the next bound that could have ended it.
TEST_F(SendTest, EveryWaitEndsAtItsOwnBound) {
    smtp::divideAnswerWaits(120);
    struct Undivide {
        ~Undivide() { smtp::divideAnswerWaits(1); }
    } undivide;
    using O = smtp::Outcome;
    // The edges are real time: a bound divided by 120 is the earliest end, and the latest lies
    // before the next bound. Without a greeting the connection's 240 s are 2,000 ms, and an end
    // before 3,500 ms cannot come from the 600 s of the stall, which would be 5,000 ms.
    const struct Row {
        const char* name;
        std::function<void(LocalSmtpServer&)> server;
        // The bounds in seconds, as a user's send has them; a link's bound
        // of 60 s (500 ms here) where the row holds another.
        long connect, stall, lastAnswer;
        O::Kind expected;
        qint64 fromMs, beforeMs; // where the end lies
    } rows[] = {
        // 240 s: 2 s here; the stall's 600 s would be 5 s.
        {"no greeting: the bound of the connection", [](LocalSmtpServer& s) { s.silent = true; }, 240, 600,
         600, O::TimedOut, 2000, 3500},
        // The answer to RCPT never comes: the stall's 240 s, counted from the
        // command; libcurl's bound for an answer lies at 600 s.
        {"no answer to a command: the stall's bound", [](LocalSmtpServer& s) { s.silentAfter = "RCPT"; }, 60,
         240, 600, O::TimedOut, 2000, 3500},
        // Each answer takes 60 s; the talk before the message lasts longer
        // than the stall's 120 s, and each wait is within it; the link is set
        // up within its 240 s.
        {"slow answers, each within the stall's bound", [](LocalSmtpServer& s) { s.replyDelayMs = 500; }, 240,
         120, 600, O::Sent, 2500, 5000},
        // Nothing after the final ".": the last answer's 600 s; what is left
        // of the program's own bounds lies at 1,200 s.
        {"no answer after the final dot", [](LocalSmtpServer& s) { s.silentAfterData = true; }, 60, 600, 600,
         O::MaybeSent, 5000, 7500},
        // The answer comes at 960 s, and the server would answer nothing
        // after it meanwhile: given up at 600 s, not when it arrives.
        {"the answer after the bound", [](LocalSmtpServer& s) { s.dataReplyDelayMs = 8000; }, 60, 600, 600,
         O::MaybeSent, 5000, 7500},
        // Past libcurl's default of 120 s (1 s here), within the program's.
        {"the answer at 300 s", [](LocalSmtpServer& s) { s.dataReplyDelayMs = 2500; }, 60, 600, 600, O::Sent,
         2000, 4500},
        // The message is taken; the answer to QUIT tells nothing of it.
        {"no answer to QUIT", [](LocalSmtpServer& s) { s.answersQuit = false; }, 60, 600, 600, O::Sent, 0,
         2500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        // Sets the row's one odd behaviour before the client starts, so that it already holds for
        // the greeting.
        row.server(server);
        smtp::Settings s{u("127.0.0.1"), server.serverPort(), u("me"), {}, false, {}, row.connect};
        s.stallSeconds = row.stall;
        s.lastAnswerSeconds = row.lastAnswer;
        // Three recipients make the talk long enough for the row of slow answers: EHLO, MAIL,
        // three RCPT and DATA are six answers of 500 ms, 3 s in all. That is past the stall's
        // bound of 120 s, 1 s here, though no single wait reaches it.
        smtp::Message m{u("me@x.de"),
                        {{u("a@x.de"), {}}, {u("b@x.de"), {}}, {u("c@x.de"), {}}},
                        u("Test"),
                        u("Text"),
                        {}};
        std::optional<smtp::Outcome> out;
        QElapsedTimer clock;
        clock.start();
        SmtpClient* c = SmtpClient::start(s, m);
        QObject::connect(c, &SmtpClient::MailSent, [&] { out = smtp::Outcome{O::Sent, 0, {}, {}}; });
        QObject::connect(c, &SmtpClient::Failed, [&](const smtp::Outcome& o) { out = o; });
        ASSERT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        const qint64 ended = clock.elapsed();
        EXPECT_EQ(out->kind, row.expected) << out->text.toStdString();
        EXPECT_GE(ended, row.fromMs);
        EXPECT_LT(ended, row.beforeMs);
        // The rows that time out stop before the message is handed over, so the server has
        // nothing. In the others it holds the message, whether the client learned so or not.
        EXPECT_EQ(server.messages.size(), row.expected == O::TimedOut ? 0 : 1);
    }
}

// What a user reads for each way a send can fail, in both languages; the
// server's or libcurl's own text never stands in a box but that of a reply
// no known cause explains.
TEST(SmtpFailureText, OurWordsForEachCause) {
    // No server runs here: the outcomes are built by hand, and the settings only lend the words
    // their server, port and user.
    const smtp::Settings s{u("mail.firma.test"),       587, u("ich@firma.test"), u("x"), false, {},
                           smtp::ConnectTimeoutSeconds};
    using O = smtp::Outcome;
    // An outcome is its kind, a number, the cause's own text and the recipient concerned. The
    // number is libcurl's code for a failed link, such as 7 or 28, and the server's reply code for
    // a refusal, such as 535 or 550. In these rows only ServerError puts the cause's text into the
    // box, while Failed shows just the number.
    const struct {
        O outcome;
        const char* de;
        const char* en;
    } cases[] = {
        {{O::Refused, 7, u("Failed to connect to mail.firma.test port 587: Couldn't connect to server"), {}},
         "Der Mail-Server mail.firma.test nimmt am Port 587 keine Verbindung an. Bitte prüfen Sie Server und "
         "Port "
         "in den Voreinstellungen. Die Nachricht wurde nicht gesendet.",
         "The mail server mail.firma.test accepts no connection on port 587. Please check the server and the "
         "port "
         "in the Voreinstellungen. The message was not sent."},
        {{O::TimedOut, 28, u("Operation timed out after 20001 milliseconds with 0 bytes received"), {}},
         "Der Mail-Server mail.firma.test hat am Port 587 nicht rechtzeitig geantwortet. Die Nachricht wurde "
         "nicht "
         "gesendet.",
         "The mail server mail.firma.test did not answer on port 587 in time. The message was not sent."},
        {{O::MaybeSent, 56, u("after the whole message: Connection died"), {}},
         "Die Nachricht ist vollständig an den Mail-Server mail.firma.test gegangen, aber seine Antwort kam "
         "nicht an. Sie ist vielleicht schon gesendet: Bitte prüfen Sie das, bevor Sie sie noch einmal "
         "senden.",
         "The whole message went to the mail server mail.firma.test, but its answer did not arrive. It may "
         "have been sent already: please check before you send it again."},
        {{O::NotFound, 6, u("Could not resolve host: mail.firma.test"), {}},
         "Der Mail-Server mail.firma.test wurde nicht gefunden. Bitte prüfen Sie den Servernamen in den "
         "Voreinstellungen. Die Nachricht wurde nicht gesendet.",
         "The mail server mail.firma.test was not found. Please check the server name in the "
         "Voreinstellungen. "
         "The "
         "message was not sent."},
        {{O::TlsFailed, 60, u("SSL certificate problem: self-signed certificate"), {}},
         "Die verschlüsselte Verbindung zum Mail-Server mail.firma.test kam nicht zustande: sein Zertifikat "
         "ist "
         "nicht vertrauenswürdig, oder die Verschlüsselung schlug fehl. Die Nachricht wurde nicht gesendet.",
         "The encrypted connection to the mail server mail.firma.test could not be made: its certificate is "
         "not "
         "trusted, or the encryption failed. The message was not sent."},
        {{O::LoginRefused, 535, u("5.7.8 Authentication credentials invalid"), {}},
         "Der Mail-Server hat die Anmeldung als ich@firma.test abgelehnt. Bitte prüfen Sie Benutzer und "
         "Passwort "
         "in den Voreinstellungen. Die Nachricht wurde nicht gesendet.",
         "The mail server refused the login as ich@firma.test. Please check the user and the password in the "
         "Voreinstellungen. The message was not sent."},
        {{O::RecipientRefused, 550, u("5.1.1 No such user here"), u("wer@x.de")},
         "Der Mail-Server hat den Empfänger wer@x.de abgelehnt. Die Nachricht wurde nicht gesendet.",
         "The mail server refused the recipient wer@x.de. The message was not sent."},
        {{O::ServerError, 554, u("5.3.4 Message too big"), {}},
         "Der Mail-Server hat die Nachricht abgelehnt (554 5.3.4 Message too big). Die Nachricht wurde nicht "
         "gesendet.",
         "The mail server refused the message (554 5.3.4 Message too big). The message was not sent."},
        {{O::Failed, 56, u("Failure when receiving data from the peer"), {}},
         "Die Verbindung zum Mail-Server mail.firma.test ist gescheitert (Fehler 56). Die Nachricht wurde "
         "nicht "
         "gesendet.",
         "The connection to the mail server mail.firma.test failed (error 56). The message was not sent."},
        {{O::NotEncrypted, 0, {}, {}},
         "Der Server bietet keine verschlüsselte Verbindung an. Mit einem Passwort sendet Tarvelo nur "
         "verschlüsselt; die Nachricht wurde nicht gesendet.",
         "The server offers no encrypted connection. With a password Tarvelo only sends encrypted; the "
         "message "
         "was not sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.de);
        EXPECT_EQ(smtp::failureText(c.outcome, s, true), u(c.de));
        EXPECT_EQ(smtp::failureText(c.outcome, s, false), u(c.en));
        // The log keeps the cause's own text.
        EXPECT_TRUE(smtp::failureLogLine(c.outcome, s).endsWith(c.outcome.text));
    }
}

TEST_F(SendTest, TheWindowStaysUsableWhileASendRuns) {
    LocalSmtpServer server;
    // Holds the send open for 1.5 s after the message is over, so that the checks below fall into
    // a running send.
    server.dataReplyDelayMs = 1500;
    WindowEmail* w = open(server);
    App.sprachversion = 0;
    w->EditField2->setText(u("a@x.de"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // Looked at straight after the click, without running the event loop: the press itself has to
    // empty the recipients and lock the button, or a second press could start the same send again.
    EXPECT_TRUE(w->sending());
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_FALSE(w->PushButton1->isEnabled());
    // Unlike the button's state, the status line is waited for, as it may appear only once the
    // event loop runs.
    EXPECT_TRUE(waitFor([w] { return w->StaticText4->isVisible(); }));
    EXPECT_EQ(w->StaticText4->text(), u("Versende Nachricht..."));
    EXPECT_EQ(w->ProgressBar1->maximum(), 0) << "the bar runs";
    ctltest::saveShot(w->grab(), u("email-sending.png"));
    // The window answers meanwhile.
    w->activateWindow();
    w->EditField3->setFocus();
    QTest::keyClicks(w->EditField3, u("noch"));
    EXPECT_EQ(w->EditField3->text(), u("noch"));
    // Typing in another field must not end the send or wait for it.
    EXPECT_TRUE(w->sending());
    EXPECT_TRUE(waitFor([w] { return !w->sending(); }));
    EXPECT_EQ(server.messages.size(), 1);
}

TEST_F(SendTest, ClosingDuringASendEndsItQuietly) {
    LocalSmtpServer server;
    server.dataReplyDelayMs = 1000;
    WindowEmail* w = open(server);
    w->EditField2->setText(u("a@x.de"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    QPointer<WindowEmail> gone(w);
    // Queued before the click, because the question is asked and answered within it. "Abbrechen"
    // follows "Senden" without a wait between, so the message has not reached the server and the
    // question may plainly say "not sent".
    responder.queueAnswer(0);                          // "Verwerfen": the message is not out yet
    QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // The condition is never true, so this just runs the event loop for 1.5 s. That is longer than
    // the server's delay of 1 s, so a late box or a message still going out would show in the
    // checks below.
    waitFor([] { return false; }, 1500);
    ASSERT_EQ(texts(),
              QStringList{u("Die Nachricht wurde nicht gesendet. Möchten Sie den Entwurf verwerfen?")});
    EXPECT_TRUE(server.messages.isEmpty()) << "told \"not sent\": the server has nothing";
}

// The server has the whole message and holds back its answer: closing the
// window then says what is known and never "not sent". "Warten" keeps the
// window to the server's answer; "Schließen" lets the send end on its own.
TEST_F(SendTest, ClosingWhileTheMessageIsHandedOverSaysWhatIsKnown) {
    const QString question = u("Die Nachricht wird gerade an den Mail-Server übergeben und ist vielleicht "
                               "schon gesendet. Möchten Sie auf die Antwort des Servers warten?");
    // 0 is "Warten" and 1 is "Schließen", the order of the buttons checked below.
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        LocalSmtpServer server;
        server.dataReplyDelayMs = 3000;
        responder.shown.clear();
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        w->EditField2->setText(u("a@x.de"));
        w->EditField4->setPlainText(u("Bitte kalibrieren."));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        // The server stores the message at the final dot and answers 3 s later. From here until
        // then the client cannot know whether it was taken, which is the state the question is
        // about.
        ASSERT_TRUE(waitFor([&] { return server.messages.size() == 1; }));
        QPointer<WindowEmail> alive(w);
        responder.queueAnswer(answer);
        QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
        // Run for both answers: after "Warten" the window must survive it, after "Schließen" it
        // must be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(texts(), QStringList{question});
        EXPECT_EQ(responder.shown[0].buttons, (QStringList{u("Warten"), u("Schließen")}));
        if (answer == 0) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_TRUE(waitFor([w] { return !w->sending(); }));
            EXPECT_EQ(texts(),
                      (QStringList{question, u("Ihre E-Mail Nachricht wurde erfolgreich versandt")}));
            // Sent: closing now asks nothing.
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(alive.isNull());
            EXPECT_EQ(texts().size(), 2);
        } else {
            // The window is gone; the outcome is told when it comes.
            EXPECT_TRUE(alive.isNull());
            // The box is recorded by the fixture's responder, which outlives the window, so the
            // outcome can still be seen after the window has been deleted.
            EXPECT_TRUE(waitFor([this] { return texts().size() == 2; }));
            EXPECT_EQ(texts(),
                      (QStringList{question, u("Ihre E-Mail Nachricht wurde erfolgreich versandt")}));
            EXPECT_EQ(responder.shown.back().title, u("E-Mail Versandstatus"));
            EXPECT_TRUE(logText().contains("the server took the message"));
        }
        ASSERT_EQ(server.messages.size(), 1);
        // value(0) gives an empty part if there is none, where an index would reach past the end
        // of the list.
        EXPECT_EQ(mimeParts(server.messages[0].data).value(0).content, QByteArray("Bitte kalibrieren."));
    }
}

// The outcome of a send the user left with "Schließen" is told when it comes,
// and after a "vielleicht" every later failure still says the first try may
// have gone.
TEST_F(SendTest, AnOutcomeAfterTheWindowClosedIsTold) {
    const QString question = u("Die Nachricht wird gerade an den Mail-Server übergeben und ist vielleicht "
                               "schon gesendet. Möchten Sie auf die Antwort des Servers warten?");
    const QString maybe = u("Die Nachricht ist vollständig an den Mail-Server 127.0.0.1 gegangen, aber seine "
                            "Antwort kam nicht an. Sie ist vielleicht schon gesendet: Bitte prüfen Sie das, "
                            "bevor Sie sie noch einmal senden.");
    const QString earlier = u(" Ein früherer Versuch ist vielleicht schon gesendet: Bitte prüfen Sie das, "
                              "bevor Sie sie noch einmal senden.");
    // Subject and name have defaults, so only the long subject gives its own. Its name is cut at
    // 80 characters: six times "Kalibrierung " are 78, "Ka" makes 80, and "…" follows.
    const struct {
        const char* name;
        bool firstMaybe; // a first try ends in "vielleicht", the window stays
        QByteArray reply;
        QString told;
        QString subject = u("Kalibrierung KN-7");
        QString named = u("Kalibrierung KN-7"); // as the box names the message
    } rows[] = {
        {"taken", false, "250 2.0.0 queued", u("Ihre E-Mail Nachricht wurde erfolgreich versandt")},
        // A box many screens high would hide its button.
        {"taken, a subject of 2,600 characters", false, "250 2.0.0 queued",
         u("Ihre E-Mail Nachricht wurde erfolgreich versandt"), u("Kalibrierung ").repeated(200),
         u("Kalibrierung Kalibrierung Kalibrierung Kalibrierung Kalibrierung Kalibrierung Ka…")},
        {"refused", false, "554 5.7.1 Message rejected",
         u("Der Mail-Server hat die Nachricht abgelehnt (554 5.7.1 Message rejected). Die Nachricht wurde "
           "nicht gesendet.")},
        {"refused on a retry after a maybe", true, "554 5.7.1 Message rejected",
         u("Der Mail-Server hat die Nachricht abgelehnt (554 5.7.1 Message rejected). Die Nachricht wurde "
           "bei diesem Versuch nicht gesendet.") +
             earlier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        responder.shown.clear();
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        w->EditField2->setText(u("a@x.de"));
        w->EditField3->setText(row.subject);
        // Holds the boxes of the first try, if there was one. Its size, 0 or 1, is also the number
        // of messages the server has by then, so the counts below work for both kinds of row.
        QStringList before;
        if (row.firstMaybe) {
            // Dropping the link after the final dot makes the first try end as a "vielleicht". The
            // switch is taken back before the second try, which has to get an answer.
            server.dropAfterData = true;
            send(w);
            ASSERT_EQ(texts(), QStringList{maybe});
            before << maybe;
            server.dropAfterData = false;
        }
        server.dataReply = row.reply;
        server.dataReplyDelayMs = 1500;
        // Needs no new typing after a first try, as the recipients have come back to the field.
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return server.messages.size() == before.size() + 1; }));
        QPointer<WindowEmail> alive(w);
        responder.queueAnswer(1);                          // "Schließen"
        QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(alive.isNull());
        EXPECT_EQ(texts(), before + QStringList{question});
        ASSERT_TRUE(waitFor([&] { return texts().size() == before.size() + 2; }, 10000));
        // The window that showed the message is gone, so the box names it by its subject. In the
        // last row the text also keeps the note about the earlier try, which must outlive the
        // window.
        EXPECT_EQ(texts().back(), row.told + u("\nBetreff: ") + row.named);
        waitFor([] { return false; }, 300);
        EXPECT_EQ(texts().size(), before.size() + 2) << "told once";
    }
}

// A quit while a send whose window was closed is still open asks first, as
// the window did: its outcome would otherwise end unseen with the program.
// Where the quit itself raised the window's question, that question told it.
TEST_F(SendTest, AQuitWhileASendLeftOpenRunsAsksFirst) {
    const QString windowAsks = u("Die Nachricht wird gerade an den Mail-Server übergeben und ist vielleicht "
                                 "schon gesendet. Möchten Sie auf die Antwort des Servers warten?");
    const QString quitAsks = u(
        "Eine Nachricht, deren Fenster Sie geschlossen haben, wird noch an den Mail-Server übergeben und ist "
        "vielleicht schon gesendet. Möchten Sie auf die Antwort des Servers warten? Wenn Sie jetzt beenden, "
        "prüfen Sie bitte, ob sie angekommen ist, bevor Sie sie noch einmal senden.");
    const QString sent = u("Ihre E-Mail Nachricht wurde erfolgreich versandt\nBetreff: KN-7");
    LocalSmtpServer server;
    server.dataReplyDelayMs = 2000;
    // Brings a message to the server and leaves its window while the answer is still out; the
    // server's delay of 2 s is the time the caller then has. With `byTheQuit` the window's
    // question is raised by closeWindowEmail(), whose result is returned. Otherwise "Abbrechen"
    // raises it, and the returned true says nothing.
    const auto startAndLeave = [&](bool byTheQuit) {
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        w->EditField2->setText(u("a@x.de"));
        w->EditField3->setText(u("KN-7"));
        // One server takes the messages of all three rounds, so the new one is counted from here.
        const qsizetype before = server.messages.size();
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return server.messages.size() == before + 1; }));
        responder.shown.clear();
        responder.queueAnswer(1); // "Schließen"
        if (byTheQuit) return closeWindowEmail();
        QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    };

    // Left by "Abbrechen", then the quit: "Warten" keeps the program, and
    // the outcome comes; the next quit asks nothing.
    startAndLeave(false);
    EXPECT_EQ(texts(), QStringList{windowAsks});
    responder.shown.clear();
    responder.queueAnswer(0); // "Warten"
    // False holds the quit back, since the user chose to wait.
    EXPECT_FALSE(closeWindowEmail());
    EXPECT_EQ(texts(), QStringList{quitAsks});
    ASSERT_TRUE(waitFor([&] { return texts().size() == 2; }, 10000));
    EXPECT_EQ(texts().back(), sent);
    responder.shown.clear();
    // The send has ended and its outcome was told, so the next quit has nothing left to ask about.
    EXPECT_TRUE(closeWindowEmail());
    EXPECT_TRUE(responder.shown.empty());

    // "Beenden" lets the program end.
    startAndLeave(false);
    responder.shown.clear();
    responder.queueAnswer(1); // "Beenden"
    // True lets the program end, but the test goes on in the same process, and the outcome of this
    // send still arrives. It is waited for below, or its box would be counted in the next round.
    EXPECT_TRUE(closeWindowEmail());
    EXPECT_EQ(texts(), QStringList{quitAsks});

    // The quit that raised the window's question is not asked again.
    ASSERT_TRUE(waitFor([&] { return texts().size() == 2; }, 10000));
    EXPECT_TRUE(startAndLeave(true));
    // One question only: the quit that closed the window must not go on to ask about the same send
    // in its own words.
    EXPECT_EQ(texts(), QStringList{windowAsks});
    ASSERT_TRUE(waitFor([&] { return texts().size() == 2; }, 10000));
}

namespace {

// A user who reads a question that the send's end answers: while `reading`,
// such a question stands until it is taken back (or 15 s pass, then
// "Warten"). A box that comes while one still stands is noted.
class ReadingUser : public controls::RecordingResponder {
  public:
    // Off while a test answers questions from the queue. If it were on, a question answered by
    // hand would still stand until it is taken back or the 15 s pass.
    bool reading = false;
    QStringList toldOnTop;
    std::function<void(int)> whenStanding; // the user meanwhile, at the n-th such question
    // Lets the base class record the box and take an answer first. Then a question that can be
    // taken back is held open: waitFor runs a nested event loop until withdrawn() is true. Boxes
    // that come meanwhile enter this method again, on top of the first call. The answer taken
    // before the wait is returned in either case.
    QVariant respond(const controls::DialogRequest& r) override {
        // A question whose withdrawn() is still false is on the screen, and a box now would cover
        // it. One that was taken back but whose call has not returned yet does not count.
        for (const auto& standing : standing_)
            if (!standing()) toldOnTop << r.text;
        const QVariant answer = RecordingResponder::respond(r);
        if (reading && r.kind == controls::DialogKind::Question && r.withdrawn) {
            standing_.push_back(r.withdrawn);
            // Called once the question stands and before the wait, so what it sets going, such as
            // a server's released answer, arrives while the question is open.
            if (whenStanding) whenStanding(++stood_);
            waitFor(r.withdrawn, 15000);
            standing_.pop_back();
        }
        return answer;
    }

  private:
    // Used as a stack. Nested calls return in reverse order, so pop_back() takes off the entry of
    // the call that is ending.
    std::vector<std::function<bool()>> standing_;
    int stood_ = 0;
};

} // namespace

// The server's answer comes while a question about waiting for it stands:
// the question goes, the answer is told after it, and what was asked for
// goes on as it would have without a send (the quit quits, the window
// closes unless a draft is left that did not go).
TEST_F(SendTest, AQuestionTheServersAnswerSettlesGoesWhenItComes) {
    const QString windowAsks = u("Die Nachricht wird gerade an den Mail-Server übergeben und ist vielleicht "
                                 "schon gesendet. Möchten Sie auf die Antwort des Servers warten?");
    const QString quitAsks = u(
        "Eine Nachricht, deren Fenster Sie geschlossen haben, wird noch an den Mail-Server übergeben und ist "
        "vielleicht schon gesendet. Möchten Sie auf die Antwort des Servers warten? Wenn Sie jetzt beenden, "
        "prüfen Sie bitte, ob sie angekommen ist, bevor Sie sie noch einmal senden.");
    const QString sent = u("Ihre E-Mail Nachricht wurde erfolgreich versandt");
    const QString refused = u("Der Mail-Server hat die Nachricht abgelehnt (554 5.7.1 Message rejected). Die "
                              "Nachricht wurde nicht gesendet.");
    const QString notSent = u("Die Nachricht wurde nicht gesendet. Möchten Sie den Entwurf verwerfen?");
    const QString named = u("\nBetreff: KN-7");
    // `told` is the exact order of the boxes. In the quit rows the window's question comes first
    // and is answered by hand; only the quit's question stands until the server's answer takes it
    // back.
    const struct {
        const char* name;
        bool byTheQuit; // left by "Schließen", then Ablage > Beenden; else "Abbrechen" asks
        QByteArray reply;
        QStringList told;
        bool goesOn; // the quit quits, the window closes
    } rows[] = {
        {"the quit, taken", true, "250 2.0.0 queued", {windowAsks, quitAsks, sent + named}, true},
        {"the quit, refused",
         true,
         "554 5.7.1 Message rejected",
         {windowAsks, quitAsks, refused + named},
         true},
        {"the window, taken", false, "250 2.0.0 queued", {windowAsks, sent}, true},
        // The draft did not go: now that is what the close asks about.
        {"the window, refused", false, "554 5.7.1 Message rejected", {windowAsks, refused, notSent}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ReadingUser user;
        // Takes the place of the fixture's responder for this row. open() clears only the
        // fixture's records, which is why user.shown is cleared apart below.
        const controls::ScopedResponder asked(&user);
        LocalSmtpServer server;
        server.dataReplyDelayMs = 1500;
        server.dataReply = row.reply;
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        user.shown.clear();
        w->EditField2->setText(u("a@x.de"));
        w->EditField3->setText(u("KN-7"));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return server.messages.size() == 1; }));
        QPointer<WindowEmail> alive(w);
        bool goesOn = false;
        if (row.byTheQuit) {
            user.queueAnswer(1); // "Schließen"
            QTest::mouseClick(w->PushButton2, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(alive.isNull());
            // Makes sure that the send goes on without its window; otherwise the quit would have
            // nothing to ask about and the row would check nothing.
            ASSERT_EQ(WindowEmail::sendsLeftOpen(), 1);
            // Switched on only now, because the window's own question above had to be answered at
            // once from the queue.
            user.reading = true;
            // Returns only after the question was taken back: the event loop that receives the
            // server's answer runs inside respond().
            goesOn = closeWindowEmail(); // Ablage > Beenden
        } else {
            user.reading = true;
            QTest::mouseClick(w->PushButton2, Qt::LeftButton); // "Abbrechen"
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Here going on means that the window closed, as "Abbrechen" had asked.
            goesOn = alive.isNull();
        }
        EXPECT_EQ(user.texts(), row.told);
        EXPECT_TRUE(user.toldOnTop.isEmpty()) << user.toldOnTop.join(u(" | ")).toStdString();
        ASSERT_GE(user.shown.size(), 2u);
        // The question that had to stand is the second box of a quit row, after the window's own,
        // and the first box otherwise.
        const auto& question = user.shown[row.byTheQuit ? 1 : 0];
        ASSERT_TRUE(question.withdrawn);
        // True shows that the end of the send settled it, and not the 15 s after which respond()
        // gives up waiting.
        EXPECT_TRUE(question.withdrawn()) << "answered by hand, not taken back";
        EXPECT_EQ(goesOn, row.goesOn);
        EXPECT_EQ(WindowEmail::sendsLeftOpen(), 0);
        if (!row.goesOn) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_EQ(w->EditField2->text(), u("a@x.de")) << "the recipients come back for another try";
        }
        // The window still exists only where the message was refused and its draft was kept.
        if (WindowEmail* open = WindowEmail::instance()) {
            open->markUntouched();
            open->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(server.messages.size(), 1);
    }
}

// Two sends left open: the quit's question goes with the first one's end,
// is asked again for the other, and goes with its end too.
TEST_F(SendTest, TheQuitAsksAgainWhileAnotherSendIsStillOpen) {
    const QString quitAsks = u(
        "Eine Nachricht, deren Fenster Sie geschlossen haben, wird noch an den Mail-Server übergeben und ist "
        "vielleicht schon gesendet. Möchten Sie auf die Antwort des Servers warten? Wenn Sie jetzt beenden, "
        "prüfen Sie bitte, ob sie angekommen ist, bevor Sie sie noch einmal senden.");
    const QString sent = u("Ihre E-Mail Nachricht wurde erfolgreich versandt\nBetreff: ");
    ReadingUser user;
    const controls::ScopedResponder asked(&user);
    // Two servers, so that each answer can be let go by itself. With one server
    // releaseDataReplies() would send both at once.
    LocalSmtpServer first, second;
    first.holdDataReply = second.holdDataReply = true;
    // Returns nothing, as ASSERT_TRUE needs a function without a result. The window is gone at its
    // end, so the next call writes its message in a new one.
    const auto leave = [&](LocalSmtpServer& server, const QString& subject) {
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        w->EditField2->setText(u("a@x.de"));
        w->EditField3->setText(subject);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return server.messages.size() == 1; }));
        user.queueAnswer(1); // "Schließen"
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    leave(first, u("KN-1"));
    leave(second, u("KN-2"));
    ASSERT_EQ(WindowEmail::sendsLeftOpen(), 2);
    user.shown.clear();
    user.reading = true;
    // The n-th standing question lets the n-th server answer. The first goes when KN-1 is
    // answered; KN-2 is still open, so the quit asks again, and that question goes with the second
    // answer.
    user.whenStanding = [&](int n) { (n == 1 ? first : second).releaseDataReplies(); };
    // No answer is queued for the quit's two questions, so it is the servers' answers that settle
    // them.
    EXPECT_TRUE(closeWindowEmail()); // Ablage > Beenden
    EXPECT_EQ(user.texts(), (QStringList{quitAsks, sent + u("KN-1"), quitAsks, sent + u("KN-2")}));
    EXPECT_TRUE(user.toldOnTop.isEmpty()) << user.toldOnTop.join(u(" | ")).toStdString();
    EXPECT_EQ(WindowEmail::sendsLeftOpen(), 0);
}

TEST_F(SendTest, AFailedRetryAfterAMaybeSaysTheFirstMayHaveGone) {
    LocalSmtpServer server;
    WindowEmail* w = open(server);
    App.sprachversion = 0;
    w->EditField2->setText(u("a@x.de"));
    // The server stores the message and cuts the link without an answer, so this try ends as a
    // "vielleicht" and is what the later boxes have to recall.
    server.dropAfterData = true;
    send(w);
    ASSERT_EQ(server.messages.size(), 1);
    server.dropAfterData = false;
    const QString earlier = u(" Ein früherer Versuch ist vielleicht schon gesendet: Bitte prüfen Sie das, "
                              "bevor Sie sie noch einmal senden.");
    // Two failed retries, each saying it; then the server refuses connections.
    server.rcptReply = "550 5.1.1 No such user here";
    responder.shown.clear();
    // The recipients come back after each failure, so the second press sends the same message
    // again. Its box must carry the note too: telling it once does not use it up.
    send(w);
    send(w);
    const QString refused = u("Der Mail-Server hat den Empfänger a@x.de abgelehnt. Die Nachricht wurde bei "
                              "diesem Versuch nicht gesendet.") +
                            earlier;
    EXPECT_EQ(texts(), (QStringList{refused, refused}));
    // A press refused before it connects sent nothing either; the earlier try may have gone.
    responder.shown.clear();
    w->EditField2->setText(u("a@x.de b@y.de"));
    send(w);
    EXPECT_EQ(texts(), QStringList{u("Die Empfängeradresse „a@x.de b@y.de“ kann nicht gelesen werden. Bitte "
                                     "korrigieren Sie sie; die Nachricht wurde bei diesem Versuch nicht "
                                     "gesendet.") +
                                   earlier});
    // Still the message of the first try, since the refused presses handed nothing over.
    EXPECT_EQ(server.messages.size(), 1);
    w->EditField2->setText(u("a@x.de"));
    responder.shown.clear();
    w->EditField5->setText(u("/no/such/file.xlsx"));
    send(w);
    EXPECT_EQ(texts(),
              QStringList{u("Der Anhang „/no/such/file.xlsx“ wurde nicht gefunden. Bitte prüfen Sie den "
                            "Pfad; die Nachricht wurde bei diesem Versuch nicht gesendet.") +
                          earlier});
    // A path left here would be refused for the missing file, and the closed port below would
    // never be tried.
    w->EditField5->clear();
    EXPECT_EQ(server.messages.size(), 1);
    // Read before close(), since a server that no longer listens gives 0 as its port.
    const quint16 port = server.serverPort();
    server.close();
    responder.shown.clear();
    App.pref_emailsmtpserverport = port;
    send(w);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u("Der Mail-Server 127.0.0.1 nimmt am Port")))
        << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].endsWith(u("Die Nachricht wurde bei diesem Versuch nicht gesendet.") + earlier))
        << texts()[0].toStdString();
}

// A list pasted into a field reaches the server whole: 560 addresses of 60
// characters are 34,718 characters, past a line edit's usual 32,767.
TEST_F(SendTest, APastedListOfManyRecipientsReachesEveryOne) {
    LocalSmtpServer server;
    WindowEmail* w = open(server);
    QStringList addresses;
    for (int i = 0; i < 560; ++i) {
        // The number is padded to three digits, so "p000." to "p559." have 5 characters each. The
        // domain has 26, which leaves 29 letters of filling to make 60. The part before the "@" is
        // then 34 bytes, well within its limit.
        const QString local = u("p%1.").arg(i, 3, 10, QLatin1Char('0'));
        const QString domain = u("@labor-messtechnik.example");
        addresses << local + QString(60 - local.size() - domain.size(), QLatin1Char('x')) + domain;
    }
    ASSERT_EQ(addresses.last().size(), 60);
    const QString list = addresses.join(u(", "));
    ASSERT_GT(list.size(), 32767);
    const QString subject = u("Prüfmittel ").repeated(3500); // 38,500 characters
    // Goes the user's way, by clipboard and Ctrl+V, and compares the field right after. A text cut
    // by the field is then noticed there and not only in what the server got.
    QApplication::clipboard()->setText(list);
    w->activateWindow();
    w->EditField2->setFocus();
    QTest::keyClick(w->EditField2, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(w->EditField2->text(), list);
    QApplication::clipboard()->setText(subject);
    w->EditField3->setFocus();
    QTest::keyClick(w->EditField3, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(w->EditField3->text(), subject);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // Longer than send() would wait, since the server has to answer each of the 560 recipients in
    // turn.
    ASSERT_TRUE(waitFor([w] { return !w->sending(); }, 30000));

    ASSERT_EQ(server.messages.size(), 1);
    QList<QByteArray> expected;
    for (const QString& a : addresses)
        expected << "<" + a.toLatin1() + ">";
    EXPECT_EQ(server.messages[0].rcpt, expected);
    // header() takes out only the line ends of a folded value, so the blank that begins each
    // continued line is the one typed after the comma, and the list compares equal.
    EXPECT_EQ(header(server.messages[0].data, "To"), list.toLatin1());
    EXPECT_EQ(decodedSubject(header(server.messages[0].data, "Subject")), subject.toUtf8());
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
}

// A server that takes only so many recipients for one message refuses the
// next with 4.5.3: the box says so and what to do, not that this address is bad.
TEST_F(SendTest, AServersLimitOfRecipientsIsToldAsALimit) {
    LocalSmtpServer server;
    // The server accepts the first 100 and answers the next with "452 4.5.3", from which the box
    // gets both its numbers: the 101st was refused, at most 100 can go at once.
    server.recipientLimit = 100;
    WindowEmail* w = open(server);
    App.sprachversion = 0;
    QStringList addresses;
    for (int i = 1; i <= 500; ++i)
        addresses << u("empf%1@labor.example").arg(i);
    w->EditField2->setText(addresses.join(u(", ")));
    send(w);
    // The 100 accepted recipients get nothing either: a message is not sent to a part of its list.
    EXPECT_TRUE(server.messages.isEmpty());
    EXPECT_EQ(texts(),
              QStringList{u("Der Mail-Server nimmt so viele Empfänger für eine Nachricht nicht an: Er "
                            "hat den 101. Empfänger abgelehnt (452 4.5.3 Too many recipients). Bitte "
                            "senden Sie die Nachricht an höchstens 100 Empfänger auf einmal und an die "
                            "übrigen in einer weiteren Nachricht. Die Nachricht wurde nicht gesendet.")});
    EXPECT_EQ(w->EditField2->text(), addresses.join(u(", "))) << "the recipients come back for another try";
}

// The sender is one address, read by the recipients' rules; anything else is
// refused in words before the server is reached.
TEST_F(SendTest, ASenderThatIsNotOneAddressIsRefusedBeforeConnecting) {
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << u("absender%1@labor.example").arg(i);
    const QString nameOnly = u("Labor ").repeated(200);
    const QString notOne =
        u("Der Absender „%1“ ist nicht genau eine E-Mail-Adresse. Bitte tragen Sie in den "
          "Voreinstellungen unter „E-Mail“ als Benutzer eine Adresse ein und senden Sie dann "
          "erneut; die Nachricht wurde nicht gesendet.");
    // An empty `told` marks the row that is sent, and `mailFrom` is read only there. A sender past
    // 80 characters is named by its first 80 and "…", shorter ones in full. Of an address with a
    // name, only the address goes into MAIL FROM.
    const struct {
        const char* name;
        QString sender;
        QString told; // empty: sent
        QByteArray mailFrom;
    } rows[] = {
        {"a hundred addresses",
         hundred.join(u(", ")),
         notOne.arg(hundred.join(u(", ")).left(80) + u("…")),
         {}},
        {"a name without an address", nameOnly, notOne.arg(nameOnly.left(80) + u("…")), {}},
        {"two addresses", u("a@x.de; b@x.de"), notOne.arg(u("a@x.de; b@x.de")), {}},
        {"a user name", u("labor"), notOne.arg(u("labor")), {}},
        {"too long before the @",
         QString(65, QLatin1Char('a')) + u("@x.de"),
         u("Die Absenderadresse „%1“ ist zu lang: Ein Mail-Server muss vor dem „@“ nur 64 Bytes annehmen und "
           "insgesamt 254. Bitte korrigieren Sie sie in den Voreinstellungen unter „E-Mail“ und "
           "senden Sie dann erneut; die Nachricht wurde nicht gesendet.")
             .arg(QString(65, QLatin1Char('a')) + u("@x.de")),
         {}},
        {"one address with a name", u("Labor Süd <labor@x.de>"), {}, "<labor@x.de>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        // Set before open(), so that the window is opened with this row's sender.
        App.pref_emailuser = row.sender;
        WindowEmail* w = open(server);
        responder.shown.clear();
        w->EditField2->setText(u("a@x.de"));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        if (row.told.isEmpty()) {
            ASSERT_TRUE(waitFor([w] { return !w->sending(); }));
            ASSERT_EQ(server.messages.size(), 1);
            EXPECT_EQ(server.messages[0].from, row.mailFrom);
            EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
        } else {
            EXPECT_FALSE(w->sending());
            EXPECT_EQ(texts(), QStringList{row.told});
            // Runs the event loop for a moment, so that a connection already on its way would be
            // counted before zero is expected.
            waitFor([] { return false; }, 100);
            EXPECT_EQ(server.connections, 0);
            EXPECT_EQ(w->EditField2->text(), u("a@x.de")) << "the draft stays";
        }
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A send started without the window keeps the same rule, in the same words.
        const qsizetype before = server.messages.size();
        // The user "me" is no address either and is not refused for it: the rule is about the
        // message's sender, which the row gives below.
        smtp::Settings s{u("127.0.0.1"), server.serverPort(), u("me"), {}, false, {}};
        smtp::Message m{row.sender, {{u("a@x.de"), {}}}, u("Test"), u("Text"), {}};
        std::optional<smtp::Outcome> out;
        SmtpClient* c = SmtpClient::start(s, m);
        QObject::connect(c, &SmtpClient::MailSent, [&] {
            out = smtp::Outcome{smtp::Outcome::Sent, 0, {}, {}};
        });
        QObject::connect(c, &SmtpClient::Failed, [&](const smtp::Outcome& o) { out = o; });
        ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
        if (row.told.isEmpty()) {
            EXPECT_EQ(out->kind, smtp::Outcome::Sent) << out->text.toStdString();
            ASSERT_EQ(server.messages.size(), before + 1);
            EXPECT_EQ(server.messages.last().from, row.mailFrom);
        } else {
            // The same words as in the window's box, so a sender refused by the client alone is
            // explained in the same way. The server has still not been reached by either road.
            EXPECT_EQ(smtp::failureText(*out, s, true), row.told);
            EXPECT_EQ(server.connections, 0);
        }
    }
}

// The sender refusal's advice followed while the window stays open: the
// corrected sender is taken at the next "Senden", and the typed message goes.
TEST_F(SendTest, ASenderCorrectedInThePreferencesCountsInTheOpenWindow) {
    LocalSmtpServer server;
    prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("Tarvelo-test")));
    QDir(prefs::preferencesFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(prefs::preferencesFolder()));
    prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
    for (prefs::Setting& setting : d.userpref) {
        if (setting.key == u"EMAILSMTPSERVER") setting.value = u("127.0.0.1");
        if (setting.key == u"EMAILSMTPPORT") setting.value = QString::number(server.serverPort());
        // Two addresses where one belongs: enough to have the first press refused before it
        // connects.
        if (setting.key == u"EMAILSMTPUSER") setting.value = u("a@example.org, b@example.org");
    }
    QFile f(prefs::preferencesFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.render());
    f.close();
    App.reset();
    App.applyStartValues();
    LoadPreferences(0);
    App.sprachversion = 0;

    showWindowEmail();
    QPointer<WindowEmail> w = WindowEmail::get();
    responder.shown.clear();
    // The sender field shows what the preferences hold, so the change below can be followed in it.
    ASSERT_EQ(w->EditField1->text(), u("a@example.org, b@example.org"));
    QTest::keyClicks(w->EditField2, u("empf@example.org"));
    QTest::keyClicks(w->EditField3, u("Sechs"));
    w->EditField4->setFocus();
    QTest::keyClicks(w->EditField4, u("Bitte kalibrieren."));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_FALSE(w->sending());
    EXPECT_EQ(texts(),
              QStringList{u("Der Absender „a@example.org, b@example.org“ ist nicht genau eine "
                            "E-Mail-Adresse. Bitte tragen Sie in den Voreinstellungen unter „E-Mail“ "
                            "als Benutzer eine Adresse ein und senden Sie dann erneut; die Nachricht "
                            "wurde nicht gesendet.")});

    // Bearbeiten > Voreinstellungen > E-Mail, Benutzer, "Speichern".
    responder.shown.clear();
    QPointer<Preferences> p = Preferences::get();
    p->TabPanel1->setValue(3);
    p->EditField11->setFocus();
    p->EditField11->selectAll();
    QTest::keyClicks(p->EditField11, u("a@example.org"));
    // Saving closes the preferences window, and its deletion is seen in `p` after the deferred
    // deletes are sent. Were it refused, the window would stay and the assertion would print the
    // boxes that say why.
    QTest::mouseClick(p->PushButton1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(p.isNull()) << texts().join(u("\n")).toStdString();
    EXPECT_TRUE(texts().isEmpty());

    // "Senden" again in the window that stayed open.
    ASSERT_FALSE(w.isNull());
    send(w);
    EXPECT_EQ(texts(), QStringList{u("Ihre E-Mail Nachricht wurde erfolgreich versandt")});
    // The window was never closed, so the new sender has reached it while open, in its field as
    // well as in the send.
    EXPECT_EQ(w->EditField1->text(), u("a@example.org"));
    ASSERT_EQ(server.messages.size(), 1);
    EXPECT_EQ(server.messages[0].from, QByteArray("<a@example.org>"));
    EXPECT_EQ(decodedSubject(header(server.messages[0].data, "Subject")), QByteArray("Sechs"));
    const QList<MimePart> parts = mimeParts(server.messages[0].data);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].content, QByteArray("Bitte kalibrieren."));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window closes without an answer queued for it: the message went, and nothing was typed
    // after.
    EXPECT_TRUE(w.isNull());
}

// What closing asks after a message went and the user went on in the same
// window: the words are about the message on screen as it now stands.
TEST_F(SendTest, AfterOneMessageWentTheCloseSpeaksOfTheMessageOnScreen) {
    const QString notSent = u("Die Nachricht wurde nicht gesendet. Möchten Sie den Entwurf verwerfen?");
    const QString changedAfter =
        u("Die Nachricht wurde gesendet, Ihre Änderungen danach nicht. Möchten Sie sie verwerfen?");
    const QString sentBox = u("Ihre E-Mail Nachricht wurde erfolgreich versandt");
    enum Second { NoSecondSend, ServerRefuses, RefusedBeforeConnecting, Goes };
    // What the close says depends on the last send that got as far as the server. If the server
    // refused the second message, that message is plainly "not sent". If the second press was
    // refused before connecting, or never came, the last send is still the first one, which went,
    // so the question is about the changes since then.
    const struct {
        const char* name;
        Second second;
        QStringList told;    // the boxes of the second "Senden"
        QStringList onClose; // empty: the window closes without a question
    } rows[] = {
        {"a new message the server refuses",
         ServerRefuses,
         {u("Der Mail-Server hat den Empfänger bad@example.org abgelehnt. Die Nachricht wurde nicht "
            "gesendet.")},
         {notSent}},
        {"a new message refused before connecting",
         RefusedBeforeConnecting,
         {u("Die Empfängeradresse „bad“ kann nicht gelesen werden. Bitte korrigieren Sie sie; die Nachricht "
            "wurde nicht gesendet.")},
         {changedAfter}},
        {"changes typed and not sent", NoSecondSend, {}, {changedAfter}},
        {"a new message that went as well", Goes, {sentBox}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        WindowEmail* w = open(server);
        App.sprachversion = 0;
        QTest::keyClicks(w->EditField2, u("empf@example.org"));
        QTest::keyClicks(w->EditField3, u("Vier"));
        w->EditField4->setFocus();
        QTest::keyClicks(w->EditField4, u("Erste Nachricht."));
        send(w);
        ASSERT_EQ(texts(), QStringList{sentBox});
        ASSERT_EQ(w->StaticText4->text(), u("Die Nachricht wurde gesendet."));

        responder.shown.clear();
        // The recipients were emptied by the first send, so typing starts from nothing. The
        // subject and the text are selected first, so that typing replaces what they hold.
        QTest::keyClicks(w->EditField2,
                         row.second == RefusedBeforeConnecting ? u("bad") : u("bad@example.org"));
        w->EditField3->selectAll();
        QTest::keyClicks(w->EditField3, u("Fuenf neu"));
        w->EditField4->selectAll();
        QTest::keyClicks(w->EditField4, u("Zweite Nachricht."));
        // Set only now, as the first message had to be accepted by the same server.
        if (row.second == ServerRefuses) server.rcptReply = "550 5.1.1 No such user here";
        if (row.second != NoSecondSend) send(w);
        EXPECT_EQ(texts(), row.told);
        EXPECT_EQ(server.messages.size(), row.second == Goes ? 2 : 1);
        // A press refused before connecting leaves the window's line as it was,
        // and the close question agrees with it.
        if (row.second == RefusedBeforeConnecting) {
            EXPECT_EQ(w->StaticText4->text(), u("Die Nachricht wurde gesendet."));
        }

        // "Abbrechen", answered "Weiter bearbeiten": the message stays.
        responder.shown.clear();
        QPointer<WindowEmail> alive(w);
        responder.queueAnswer(1);
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(texts(), row.onClose);
        // The window may be gone only where nothing was asked; where it asked, the answer 1 keeps
        // it open with the second message in it.
        EXPECT_EQ(alive.isNull(), row.onClose.isEmpty());
        if (!alive.isNull()) {
            EXPECT_EQ(w->EditField3->text(), u("Fuenf neu"));
            EXPECT_EQ(w->EditField4->toPlainText(), u("Zweite Nachricht."));
            w->markUntouched();
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        responder.shown.clear();
    }
}

namespace {

// Sends through a server that holds back its answer to the message, with a
// database for the list window's road.
class SlowSendTest : public testenv::AppDatabaseTest {
  protected:
    // Sets the sender and the server as SendTest does, with a database beside them. No certificate
    // is trusted here, so the tests of this fixture need a server without TLS.
    void SetUp() override {
        // Must come before the gauges, which are written through `conn`.
        openDatabase(u("slowsend"));
        fixtures::addListGauges(*conn);
        App.pref_waehrung = u("EUR");
        App.pref_emailuser = u("sender@tarvelo.test");
        App.pref_emailsmtpserver = u("127.0.0.1");
        App.sprachversion = 0;
    }
    void TearDown() override {
        if (WindowEmail* w = WindowEmail::instance()) w->markUntouched();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both values live in the global App and would carry this test's list into the next
        // window.
        App.emailanhangundpath.clear();
        App.listenselectedpopupitem.clear();
        // Last, so that the windows, which may use the database, are gone before the base class
        // cleans up.
        AppDatabaseTest::TearDown();
    }
    static QByteArray logText() {
        QFile f(logFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// What the window says about a send follows what the server got: a message
// the server holds is never called unsent, whatever its parts are, and what
// the user types after "Senden" is a draft of its own.
TEST_P(SlowSendTest, WhatTheWindowSaysFollowsWhatTheServerGot) {
    const QString handedOver = u("Die Nachricht wird gerade an den Mail-Server übergeben und ist vielleicht "
                                 "schon gesendet. Möchten Sie auf die Antwort des Servers warten?");
    const QString sent = u("Ihre E-Mail Nachricht wurde erfolgreich versandt");
    // What went is not called unsent: only what was typed after "Senden" is.
    const QString draft =
        u("Die Nachricht wurde gesendet, Ihre Änderungen danach nicht. Möchten Sie sie verwerfen?");
    const struct Row {
        const char* name;
        bool fromList;         // Listen > "E-Mail": the exported list, its name as subject, no text
        const char* text;      // typed before "Senden"
        bool typeWhileSending; // a new subject and more text while "Versende Nachricht..." shows
        bool cancelWhenHeld;   // "Abbrechen" once the server holds the message, answered "Warten"
        QStringList told;      // the boxes up to the end of the send
        bool draftAfter;       // closing afterwards asks about a draft
    } rows[] = {
        {"attachment only, from the list window", true, "", false, true, {handedOver, sent}, false},
        {"typed during the send", false, "Bitte kalibrieren.", true, false, {sent}, true},
    };
    QTemporaryDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSmtpServer server;
        server.dataReplyDelayMs = 2000;
        App.pref_emailsmtpserverport = server.serverPort();
        App.emailanhangundpath.clear();
        App.listenselectedpopupitem.clear();
        responder.shown.clear();
        const QString listFile = dir.filePath(u("list.xls"));
        WindowEmail* w = nullptr;
        if (row.fromList) {
            showListenausgabe();
            Listenausgabe* list = Listenausgabe::current();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->PushButton4->isEnabled());
            // The save dialog is answered within the click, so the file name has to be queued
            // before it.
            responder.queueAnswer(listFile); // the save dialog
            QTest::mouseClick(list->PushButton4, Qt::LeftButton);
            // instance() can be null, so the next line shows whether the press really opened the
            // window.
            w = WindowEmail::instance();
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->EditField5->text(), listFile);
            ASSERT_FALSE(w->EditField3->text().isEmpty());
            ASSERT_TRUE(w->EditField4->toPlainText().isEmpty());
        } else {
            showWindowEmail();
            w = WindowEmail::get();
            w->EditField4->setFocus();
            QTest::keyClicks(w->EditField4, u(row.text));
        }
        // Taken before "Senden", since the second row types a new subject while the send runs; the
        // server must get this one.
        const QString subject = w->EditField3->text();
        responder.shown.clear();
        QTest::keyClicks(w->EditField2, u("a@x.de"));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_TRUE(w->sending());
        // Typing starts once the running send is shown, so what is typed counts as written after
        // "Senden".
        ASSERT_TRUE(waitFor([w] { return w->StaticText4->isVisible(); }));
        if (row.typeWhileSending) {
            w->EditField3->selectAll();
            QTest::keyClicks(w->EditField3, u("Neuer Betreff"));
            // Put at the end so that the new sentence follows the old text. The field must then
            // hold both, while the server gets only the first.
            QTextCursor end = w->EditField4->textCursor();
            end.movePosition(QTextCursor::End);
            w->EditField4->setTextCursor(end);
            QTest::keyClicks(w->EditField4, u(" Noch ein Satz."));
        }
        ASSERT_TRUE(waitFor([&] { return server.messages.size() == 1; }));
        QPointer<WindowEmail> alive(w);
        if (row.cancelWhenHeld) {
            responder.queueAnswer(0);
            QTest::mouseClick(w->PushButton2, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(alive.isNull());
        }
        // `alive` is asked first: had the window been deleted, `w` must not be used any more.
        ASSERT_TRUE(waitFor([&] { return alive.isNull() || !w->sending(); }));
        ASSERT_FALSE(alive.isNull());
        EXPECT_EQ(shownTexts(), row.told);
        EXPECT_TRUE(w->StaticText4->isVisible());
        EXPECT_EQ(w->StaticText4->text(), u("Die Nachricht wurde gesendet."));
        EXPECT_FALSE(
            logText().contains(QStringLiteral("127.0.0.1:%1 failed").arg(server.serverPort()).toUtf8()))
            << logText().constData();

        // Ctrl+Q's road: the window is asked to close.
        responder.shown.clear();
        // With a draft left the window asks and the quit is held back, so false is expected there.
        // Without one the window closes and nothing is asked.
        EXPECT_EQ(closeWindowEmail(), !row.draftAfter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts(), row.draftAfter ? QStringList{draft} : QStringList{});
        if (row.draftAfter) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_EQ(w->EditField3->text(), u("Neuer Betreff"));
            EXPECT_EQ(w->EditField4->toPlainText(), u(row.text) + u(" Noch ein Satz."));
        }

        // One message, as it stood at "Senden".
        waitFor([] { return false; }, 300);
        ASSERT_EQ(server.messages.size(), 1);
        const QByteArray& data = server.messages[0].data;
        EXPECT_EQ(decodedSubject(header(data, "Subject")), subject.toUtf8());
        const QList<MimePart> parts = mimeParts(data);
        // An exported list without typed text still has two parts, an empty text first and the
        // attachment after it.
        ASSERT_EQ(parts.size(), row.fromList ? 2 : 1);
        EXPECT_EQ(parts[0].content, QByteArray(row.text));
        if (row.fromList) {
            QFile f(listFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(parts[1].content, f.readAll());
        }
        if (WindowEmail* open = WindowEmail::instance()) open->markUntouched();
        for (QWidget* top : QApplication::topLevelWidgets())
            top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The backend parameter comes from the database fixture the class is built on. One file backend is
// enough, as the database only serves to open the list window.
INSTANTIATE_TEST_SUITE_P(Sqlite, SlowSendTest, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

// After a send the message is emptied to write the next one: what is written
// then looks as the text did (the size the popup shows, its bold), whichever
// way the text went.
TEST_F(SendTest, AnEmptiedMessageKeepsTheLookOfItsTextAfterASend) {
    // The size and weight of each character, as the area draws it.
    auto looks = [](QTextEdit* e) {
        // A cursor at position p reports the format of the character before it, so p runs from 1.
        // characterCount() includes the closing paragraph mark, which "<" leaves out: "de" counts
        // 3, so p is 1 and 2 and the result reads like "12 12".
        QStringList out;
        QTextCursor c(e->document());
        for (int p = 1; p < e->document()->characterCount(); ++p) {
            c.setPosition(p);
            const QFont f = c.charFormat().font();
            out << QString::number(f.pointSizeF()) + (f.bold() ? u("b") : QString());
        }
        return out.join(u(" "));
    };
    // `expect` describes the two letters typed after the emptying. "16" has to be the size chosen
    // in the popup, "12b" the default size with the bold kept. Deleting, stepping back and cutting
    // are separate rows because each removes the text in its own way.
    const struct {
        const char* road;
        const char* size; // chosen in the popup before writing, or none
        bool bold;
        std::function<void(WindowEmail*)> empty;
        const char* expect;
    } rows[] = {
        {"everything selected, Delete", nullptr, false,
         [](WindowEmail* w) {
             QTest::keyClick(w->EditField4, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(w->EditField4, Qt::Key_Delete);
         },
         "12 12"},
        {"Backspace to the start", "16", false,
         [](WindowEmail* w) {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(w->EditField4, Qt::Key_Backspace);
         },
         "16 16"},
        {"the context menu's Cut", nullptr, true,
         [](WindowEmail* w) { w->ContextualMenu1->actions().at(0)->trigger(); }, "12b 12b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.road);
        LocalSmtpServer server;
        WindowEmail* w = open(server);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(w->EditField4->viewport(), Qt::LeftButton);
        if (row.size) w->PopupMenu2->setText(u(row.size));
        if (row.bold) QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
        // The popup or the bold button was used just before; this click brings the cursor back
        // into the text before the typing.
        QTest::mouseClick(w->EditField4->viewport(), Qt::LeftButton);
        QTest::keyClicks(w->EditField4, u("abc"));
        // Taken before the send, so that the text written afterwards can be compared with how the
        // first one looked.
        const QString written = looks(w->EditField4);
        w->EditField2->setText(u("a@x.de"));
        send(w);
        ASSERT_EQ(server.messages.size(), 1);
        // A click beyond the short line puts the cursor behind the last letter and drops any
        // selection. The Backspace row needs that, as its three presses have to remove "abc" one
        // letter at a time.
        QTest::mouseClick(w->EditField4->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
        row.empty(w);
        ASSERT_TRUE(w->EditField4->toPlainText().isEmpty());
        QTest::keyClicks(w->EditField4, u("de"));
        EXPECT_EQ(looks(w->EditField4), u(row.expect));
        // Three letters were written and two are expected, so only the beginning is compared: "12
        // 12 12" begins with "12 12".
        EXPECT_TRUE(written.startsWith(u(row.expect))) << written.toStdString();
        EXPECT_EQ(w->PopupMenu2->text(), u(row.size ? row.size : "12"));
        ctltest::saveShot(w->grab(), u("email-after-send-%1.png").arg(row.size ? row.size : "12"));
        responder.shown.clear();
        w->markUntouched();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
