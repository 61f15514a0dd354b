// The e-mail window: its layout, its openers, the recipient chooser, the
// style controls, the attachment field and the message's text menu.
#include "LocalSmtpServer.h"

#include "../controls/Screenshots.h"
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "email/ShowWindowEmail.h"
#include "email/WindowEmail.h"
#include "support/AppDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Literals here hold umlauts, so the conversion names UTF-8 outright instead of relying on a
// locale.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Tests share the global App and the single WindowEmail, so both must be put back between tests.
// What is set in App before the window is first asked for decides what a fresh window shows;
// TearDown removes the window so that the next test starts with a new one.
class EmailWindowTest : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(u("email"));
        // Gives the window a sender, without which Send stays disabled; a test that wants none
        // clears this before it asks for the window.
        App.pref_emailuser = u("ich@tarvelo.test");
    }
    void TearDown() override {
        // A written draft would ask before closing, so its mark is taken off first. instance() can
        // be null here, as when a test has already closed its window.
        if (WindowEmail* w = WindowEmail::instance()) w->markUntouched();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Deferred deletions normally wait for an event loop, and none runs between tests; naming
        // the event type carries them out now, so no old window survives into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // These two globals seed the attachment and subject on the next opening, so leftovers
        // would show up in another test's window.
        App.emailanhangundpath.clear();
        App.listenselectedpopupitem.clear();
        AppDatabaseTest::TearDown();
    }
    // Without a selection, charFormat() reports the character before the position: in "eins zwei
    // drei", position 7 reads the "w" at index 6. Only at the start of a block does it read the
    // character after it.
    static QTextCharFormat formatAt(QTextEdit* e, int pos) {
        QTextCursor c(e->document());
        c.setPosition(pos);
        return c.charFormat();
    }
    // Selects the characters from "from" up to but not including "to" and leaves the caret at
    // "to". Equal values select nothing and just place the caret.
    static void select(QTextEdit* e, int from, int to) {
        QTextCursor c(e->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
};

} // namespace

TEST_P(EmailWindowTest, OpenedFromTheMenuBeforeAnyList) {
    showWindowEmail();
    WindowEmail* w = WindowEmail::get();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u("E-Mail erstellen"));
    EXPECT_EQ(w->size(), QSize(610, 377));
    EXPECT_EQ(w->minimumSize(), QSize(610, 377));
    EXPECT_EQ(w->EditField1->text(), u("ich@tarvelo.test"));
    EXPECT_FALSE(w->EditField1->isEnabled());
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_TRUE(w->EditField3->text().isEmpty());
    EXPECT_TRUE(w->EditField5->text().isEmpty());
    EXPECT_EQ(w->PopupMenu2->text(), u("12"));
    // -1 means that no user is chosen yet; Send is enabled all the same, since it hangs on the
    // sender and not on a recipient.
    EXPECT_EQ(w->PopupMenu1->listIndex(), -1);
    EXPECT_TRUE(w->PushButton1->isEnabled());
    EXPECT_TRUE(w->PushButton2->isDefault());
    // The label for a running transmission is hidden at rest, which is why it is missing from the
    // list of labels compared below.
    EXPECT_FALSE(w->StaticText4->isVisible());
    EXPECT_TRUE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(responder.shown.empty());
    QStringList labels;
    for (QLabel* l : {w->StaticText1, w->StaticText2, w->StaticText3, w->StaticText5, w->StaticText6})
        labels << l->text();
    EXPECT_EQ(labels,
              (QStringList{u("Absender:"), u("Empfänger:"), u("Betreff:"), u("Nachricht:"), u("Anhang:")}));
    ctltest::saveShot(w->grab(), u("email.png"));
}

TEST_P(EmailWindowTest, EnglishLabelsAndGermanButtons) {
    // Set before get() builds the window, so that its texts come up in English.
    App.sprachversion = 1;
    WindowEmail* w = WindowEmail::get();
    QStringList labels;
    for (QLabel* l :
         {w->StaticText1, w->StaticText2, w->StaticText3, w->StaticText4, w->StaticText5, w->StaticText6})
        labels << l->text();
    EXPECT_EQ(w->windowTitle(), u("Compose e-mail message"));
    EXPECT_EQ(labels, (QStringList{u("Sender:"), u("Recipient:"), u("Regarding:"), u("Sending message..."),
                                   u("Message:"), u("Appendix:")}));
    // The two buttons keep their German captions in the English window too, unlike the buttons of
    // the question about discarding a draft.
    EXPECT_EQ(w->PushButton1->text(), u("Senden"));
    EXPECT_EQ(w->PushButton2->text(), u("Abbrechen"));
}

TEST_P(EmailWindowTest, WithoutSenderSendStaysOff) {
    App.pref_emailuser.clear();
    WindowEmail* w = WindowEmail::get();
    EXPECT_FALSE(w->PushButton1->isEnabled());
    // Setting the text acts as a choice in the popup. Choosing a recipient must not switch Send on
    // while the sender is missing.
    w->PopupMenu1->setText(u("Müller"));
    EXPECT_FALSE(w->PushButton1->isEnabled());
}

TEST_P(EmailWindowTest, ChoosingAUserReplacesTheRecipients) {
    WindowEmail* w = WindowEmail::get();
    // Two addresses typed by hand: the choice below must replace both, not add a third, and the
    // second choice must likewise replace the first.
    w->EditField2->setText(u("hand@x.de, zwei@y.de"));
    w->PopupMenu1->setText(u("Zöllner"));
    EXPECT_EQ(w->EditField2->text(), u("zoellner@example.com"));
    w->PopupMenu1->setText(u("Müller"));
    EXPECT_EQ(w->EditField2->text(), u("mueller@example.com"));
}

TEST_P(EmailWindowTest, StylesActOnTheSelection) {
    WindowEmail* w = WindowEmail::get();
    w->EditField4->setPlainText(u("eins zwei drei"));
    // Characters 5 to 8 are "zwei"; the check at position 3 then falls in "eins", outside the
    // selection, and must stay plain.
    select(w->EditField4, 5, 9);
    QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
    EXPECT_EQ(formatAt(w->EditField4, 7).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(w->EditField4, 3).fontWeight(), QFont::Bold);
    // Part bold, part not: all of it becomes bold; then all plain.
    select(w->EditField4, 0, 9);
    QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
    EXPECT_EQ(formatAt(w->EditField4, 3).fontWeight(), QFont::Bold);
    // The selection outlives the click, so this second click meets text that is bold throughout
    // and turns all of it plain.
    QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
    EXPECT_NE(formatAt(w->EditField4, 7).fontWeight(), QFont::Bold);

    select(w->EditField4, 10, 14);
    QTest::mouseClick(w->BevelButton2, Qt::LeftButton);
    EXPECT_TRUE(formatAt(w->EditField4, 12).fontItalic());
    QTest::mouseClick(w->BevelButton2, Qt::LeftButton);
    EXPECT_FALSE(formatAt(w->EditField4, 12).fontItalic());

    // "drei" is still selected from the italic steps, so the size applies to it without a new
    // selection.
    w->PopupMenu2->setText(u("18"));
    EXPECT_EQ(formatAt(w->EditField4, 12).fontPointSize(), 18);
    EXPECT_EQ(w->EditField4->toPlainText(), u("eins zwei drei"));
}

TEST_P(EmailWindowTest, AnAttachmentIsTypedOrDroppedFirstFileOnly) {
    QTemporaryDir dir;
    // Neither file is created: the field has to take over the path as given, whether or not
    // something exists there.
    const QString a = dir.filePath(u("a.xlsx"));
    const QString b = dir.filePath(u("b.xlsx"));
    WindowEmail* w = WindowEmail::get();
    w->show();
    // Plays a drag by hand, the enter event before the drop as in a real one. sendEvent() returns
    // only after the event is handled, so the local mime data lives long enough.
    auto drop = [w](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = w->EditField5->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w->EditField5, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w->EditField5, &drop);
    };
    drop({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    EXPECT_EQ(w->EditField5->text(), a);
    // A later drop replaces the path already there instead of being added to it.
    drop({QUrl::fromLocalFile(b)});
    EXPECT_EQ(w->EditField5->text(), b);
    drop({QUrl(u("https://example.invalid/c.xlsx"))});
    EXPECT_EQ(w->EditField5->text(), b) << "no file: nothing changes";
    w->EditField5->clear();
    QTest::keyClicks(w->EditField5, u("/tmp/typed.xlsx"));
    EXPECT_EQ(w->EditField5->text(), u("/tmp/typed.xlsx"));
}

TEST_P(EmailWindowTest, TheListWindowsExportSeedsTheWindow) {
    App.emailanhangundpath = u("/tmp/liste.xlsx");
    App.listenselectedpopupitem = u("Fällige Prüfmittel");
    showWindowEmail();
    WindowEmail* w = WindowEmail::get();
    EXPECT_EQ(w->EditField5->text(), u("/tmp/liste.xlsx"));
    EXPECT_EQ(w->EditField3->text(), u("Fällige Prüfmittel"));

    // Open: only a new export reaches it; typed fields stay.
    w->EditField2->setText(u("a@x.de"));
    w->EditField4->setPlainText(u("Text"));
    App.emailanhangundpath = u("/tmp/neu.xlsx");
    App.listenselectedpopupitem = u("Neue Liste");
    showWindowEmail();
    // The same pointer shows that a second opening reuses the open window rather than building
    // another.
    EXPECT_EQ(WindowEmail::get(), w);
    EXPECT_EQ(w->EditField5->text(), u("/tmp/neu.xlsx"));
    EXPECT_EQ(w->EditField3->text(), u("Neue Liste"));
    EXPECT_EQ(w->EditField2->text(), u("a@x.de"));
    EXPECT_EQ(w->EditField4->toPlainText(), u("Text"));
    showWindowEmail(); // the menu again: nothing to take over
    EXPECT_EQ(w->EditField3->text(), u("Neue Liste"));

    // The preview's text replaces the message only, a typed one when the user says so.
    responder.queueAnswer(1); // "Ersetzen"
    // The queued answer counts from 0, so 1 picks "Ersetzen" from the three buttons checked below.
    // The question comes up because the message field already holds "Text".
    showWindowEmailWithMessage(u("Vorschau\nZeile"));
    // Exactly one question also proves that none of the earlier openings asked anything. The
    // assertion stops the test before shown[0] could be read from an empty list.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{u("Anhängen"), u("Ersetzen"), u("Abbrechen")}));
    EXPECT_EQ(w->EditField4->toPlainText(), u("Vorschau\nZeile"));
    EXPECT_EQ(w->EditField2->text(), u("a@x.de"));
    EXPECT_EQ(w->EditField5->text(), u("/tmp/neu.xlsx"));
}

TEST_P(EmailWindowTest, TheMessageMenuWorksOnTheSelection) {
    App.sprachversion = 0;
    WindowEmail* w = WindowEmail::get();
    QStringList items;
    for (QAction* a : w->ContextualMenu1->actions())
        items << a->text();
    // The order matters beyond the captions: the steps below reach Cut as action 0 and Paste as
    // action 2.
    EXPECT_EQ(items, (QStringList{u("Ausschneiden"), u("Kopieren"), u("Einfügen")}));
    w->EditField4->setPlainText(u("eins zwei"));
    select(w->EditField4, 0, 4);
    w->ContextualMenu1->actions().at(0)->trigger(); // Cut
    EXPECT_EQ(QApplication::clipboard()->text(), u("eins"));
    EXPECT_EQ(w->EditField4->toPlainText(), u(" zwei"));
    // After the cut " zwei" is five characters long, so 5 puts the caret at its end.
    select(w->EditField4, 5, 5);
    w->ContextualMenu1->actions().at(2)->trigger(); // Paste at the caret
    EXPECT_EQ(w->EditField4->toPlainText(), u(" zweieins"));
    QApplication::clipboard()->clear();
    w->ContextualMenu1->actions().at(2)->trigger();
    EXPECT_EQ(w->EditField4->toPlainText(), u(" zweieins")) << "an empty clipboard erases nothing";
}

TEST_P(EmailWindowTest, ControlsKeepTheirEdgesWhenTheWindowGrows) {
    WindowEmail* w = WindowEmail::get();
    w->show();
    // Grows the window by 200 by 100 from its opening size of 610 by 377.
    w->resize(810, 477);
    QCoreApplication::processEvents();
    // The message grows both ways: its right edge is 94 + 696 = 790, 20 short of the new width
    // 810, and its lower edge 102 + 273 = 375 stays 102 above the bottom.
    EXPECT_EQ(w->EditField4->geometry(), QRect(94, 102, 696, 273));
    EXPECT_EQ(w->EditField1->geometry(), QRect(94, 14, 504, 21));
    // Moves with the right edge at a fixed width: 710 + 80 = 790.
    EXPECT_EQ(w->PopupMenu2->geometry(), QRect(710, 13, 80, 20));
    EXPECT_EQ(w->PushButton1->geometry(), QRect(721, 437, 69, 20));
    // Follows the bottom edge but does not widen: its right edge 94 + 496 = 590 is 20 short of the
    // old width 610, not of the new one.
    EXPECT_EQ(w->EditField5->geometry(), QRect(94, 391, 496, 22));
    EXPECT_EQ(w->ProgressBar1->geometry(), QRect(94, 445, 100, 12));
}

// Return in the recipient, subject or attachment field ends the typing there;
// the draft and the window stay.
TEST_P(EmailWindowTest, ReturnInAOneLineFieldKeepsTheDraft) {
    showWindowEmail();
    WindowEmail* w = WindowEmail::get();
    // Turns null when the window is deleted, so the check after each round can tell a closed
    // window from a living one without touching freed memory.
    QPointer<WindowEmail> alive(w);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    for (QLineEdit* field : {w->EditField2, w->EditField3, static_cast<QLineEdit*>(w->EditField5)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        QTest::keyClicks(field, u("abc"));
        // PushButton2 is the default button, so a Return passed on from the field could press
        // "Abbrechen". Return and the keypad's Enter are separate keys and are both tried.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(field->text(), u("abc"));
    }
    // The streamed text is evaluated only when the check fails, that is, when shown[0] exists.
    EXPECT_TRUE(responder.shown.empty()) << responder.shown[0].text.toStdString();
}

// "Abbrechen" and the close box ask before a written draft goes; the window
// as its opener filled it closes at once.
TEST_P(EmailWindowTest, ClosingAWrittenDraftAsksFirst) {
    for (int lang : {0, 1}) {
        App.sprachversion = lang;
        const QString question =
            lang == 0 ? u("Die Nachricht wurde nicht gesendet. Möchten Sie den Entwurf verwerfen?")
                      : u("The message has not been sent. Do you want to discard the draft?");
        const QStringList buttons = lang == 0 ? QStringList{u("Verwerfen"), u("Weiter bearbeiten")}
                                              : QStringList{u("Discard"), u("Keep editing")};
        responder.shown.clear();
        // The opener fills attachment and subject from these; such seeded fields must not count as
        // a written draft.
        App.emailanhangundpath = u("/tmp/liste.xlsx");
        App.listenselectedpopupitem = u("Fällige Prüfmittel");
        showWindowEmail();
        QPointer<WindowEmail> w = WindowEmail::get();
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "nothing written: no question";
        EXPECT_TRUE(responder.shown.empty());

        // Each entry changes a single field, since any one of the four must be enough to bring up
        // the question. With two languages this makes eight rounds.
        const std::function<void(WindowEmail*)> writes[] = {
            [](WindowEmail* e) { e->EditField2->setText(u("a@x.de")); },
            [](WindowEmail* e) { e->EditField3->setText(u("Betreff")); },
            [](WindowEmail* e) { e->EditField4->setPlainText(u("Text")); },
            [](WindowEmail* e) { e->EditField5->setText(u("/tmp/anderes.xlsx")); },
        };
        for (const auto& write : writes) {
            responder.shown.clear();
            // The window of the round before is deleted by now, so this builds a new one with no
            // trace of the earlier writing.
            showWindowEmail();
            w = WindowEmail::get();
            write(w);
            // "Abbrechen", answered with the default "Weiter bearbeiten": all stays.
            QTest::mouseClick(w->PushButton2, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(w.isNull());
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_EQ(responder.shown[0].text, question);
            EXPECT_EQ(responder.shown[0].buttons, buttons);
            // Index 1 is "Weiter bearbeiten" or "Keep editing": both the default and the cancel
            // answer keep the draft.
            EXPECT_EQ(responder.shown[0].defaultButton, 1);
            EXPECT_EQ(responder.shown[0].cancelButton, 1);
            // The close box, answered "Verwerfen".
            responder.queueAnswer(0);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull());
            // The first question from "Abbrechen" plus this one from the close box: each attempt
            // asks once.
            EXPECT_EQ(responder.shown.size(), 2u);
        }
    }
    // The preview's text alone is no draft of the user's.
    responder.shown.clear();
    showWindowEmailWithMessage(u("Vorschau"));
    QPointer<WindowEmail> w = WindowEmail::get();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(responder.shown.empty());
}

// The window opens over the window it comes from and wholly on the screen,
// also when that window stands at the screen's edge.
TEST_P(EmailWindowTest, OpensOnTheScreenNearItsOpener) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint corner : {area.bottomRight(), area.bottomLeft(), area.topLeft()}) {
        QWidget opener;
        opener.resize(300, 200);
        // Centres the 300 by 200 opener on the corner, so only about a quarter of it lies on the
        // screen. A window merely centred over it would stick out.
        opener.move(corner - QPoint(150, 100));
        opener.show();
        opener.activateWindow();
        // showWindowEmail() is handed no opener, so the opener has to be the active window before
        // the call.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
        showWindowEmail();
        QPointer<WindowEmail> w = WindowEmail::get();
        // The frame is compared, not just the contents, so that the title bar has to be on the
        // screen too.
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << w->frameGeometry().x() << "," << w->frameGeometry().y();
        EXPECT_TRUE(w->frameGeometry().intersects(opener.frameGeometry()));
        ctltest::saveScreenShot(QStringLiteral("email-near-%1-%2.png").arg(corner.x()).arg(corner.y()));
        // Nothing was written, so this closes without a question; the deletion after it lets the
        // next corner place a new window.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The TEST_P cases run once for each value listed here, at present only the SQLite file backend;
// backendName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Sqlite, EmailWindowTest, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);
