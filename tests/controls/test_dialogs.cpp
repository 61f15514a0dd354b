/*
 * Tests the dialog functions along their two paths. While a ScopedResponder is alive, a request is
 * recorded in the responder's shown list and answered from its queue, without a window. With no
 * responder set, the same functions open real boxes that block in their own event loop, and a
 * handler registered beforehand reads the box and closes it. The tests of real boxes therefore
 * depend on each earlier scope having taken its responder away again.
 */
#include "ModalHelpers.h"
#include "controls/Dialogs.h"
#include "controls/TestResponder.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <gmock/gmock.h>

using namespace controls;
using ::testing::ElementsAre;

namespace {

// Compares the full caption and gives the first match, or null if there is none. The handlers
// press the result directly, so the caption must be spelled as in the question.
QPushButton* buttonWithText(QWidget* box, const QString& text) {
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

// ---- with a responder ------------------------------------------------------

TEST(DialogResponder, AskQuestionRecordsTheRequestAndReturnsTheQueuedAnswer) {
    RecordingResponder responder;
    ScopedResponder scope(&responder);
    // Queued before the call, which takes its answer at once. The 2 differs from the default
    // button 1, so the result cannot be the one for an empty queue.
    responder.queueAnswer(2);

    EXPECT_EQ(askQuestion("Löschen", "Wirklich löschen?", {"Ja", "Nein", "Abbrechen"}, 1, 2), 2);

    ASSERT_EQ(responder.shown.size(), 1u);
    const DialogRequest& r = responder.shown[0];
    EXPECT_EQ(r.kind, DialogKind::Question);
    EXPECT_EQ(r.title, "Löschen");
    EXPECT_EQ(r.text, "Wirklich löschen?");
    EXPECT_THAT(r.buttons, ElementsAre("Ja", "Nein", "Abbrechen"));
    EXPECT_EQ(r.defaultButton, 1);
    EXPECT_EQ(r.cancelButton, 2);
}

// An answer that names no button (-1, an index past the end, or something that is not a number)
// counts as cancelled and gives the cancel button's index. If there is no cancel button either,
// that index is -1. With three buttons the answer 3 is already past the end and becomes 2.
TEST(DialogResponder, AskQuestionMapsAnswersToButtonIndexes) {
    struct Case {
        const char* name;
        QVariant answer; // invalid = nothing queued
        int cancelButton;
        int expected;
    };
    const Case cases[] = {
        {"nothing queued gives the default", QVariant(), 2, 1},
        {"a button index", 0, 2, 0},
        {"the last button", 2, -1, 2},
        {"cancelled", -1, 2, 2},
        {"cancelled without a cancel button", -1, -1, -1},
        {"past the last button", 3, 2, 2},
        {"not a number", QString("Ja"), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new responder for each row, so that no queued answer or recorded request reaches the
        // next one.
        RecordingResponder responder;
        ScopedResponder scope(&responder);
        if (c.answer.isValid()) responder.queueAnswer(c.answer);
        EXPECT_EQ(askQuestion("T", "Q", {"A", "B", "C"}, 1, c.cancelButton), c.expected);
    }
}

TEST(DialogResponder, AnswersAreUsedInOrder) {
    RecordingResponder responder;
    ScopedResponder scope(&responder);
    responder.queueAnswer(1);
    responder.queueAnswer(0);
    EXPECT_EQ(askQuestion("T", "first", {"A", "B"}), 1);
    EXPECT_EQ(askQuestion("T", "second", {"A", "B"}), 0);
    // Both answers are used up by now, so the default button 1 is returned.
    EXPECT_EQ(askQuestion("T", "third", {"A", "B"}, 1), 1);
    ASSERT_EQ(responder.shown.size(), 3u);
    EXPECT_EQ(responder.shown[1].text, "second");
}

TEST(DialogResponder, MsgBoxIsAMessageWithOneOkButtonAndNoTitle) {
    RecordingResponder responder;
    ScopedResponder scope(&responder);
    msgBox("Die Datei wurde exportiert.");
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, DialogKind::Message);
    EXPECT_EQ(responder.shown[0].title, "");
    EXPECT_EQ(responder.shown[0].text, "Die Datei wurde exportiert.");
    EXPECT_THAT(responder.shown[0].buttons, ElementsAre("OK"));
}

TEST(DialogResponder, FileChoosersReturnTheAnsweredPath) {
    RecordingResponder responder;
    ScopedResponder scope(&responder);
    // Three answers for four calls: they are handed out in the order of the calls, and the last
    // chooser finds the queue empty.
    responder.queueAnswer(QString("/tmp/in.xml"));
    responder.queueAnswer(QString("/tmp/out.csv"));
    responder.queueAnswer(QString("/tmp/certs"));

    EXPECT_EQ(chooseOpenFile(nullptr, "Import", "/home", "XML (*.xml)"), "/tmp/in.xml");
    EXPECT_EQ(chooseSaveFile(nullptr, "Export", "/home/list.csv", "CSV (*.csv)"), "/tmp/out.csv");
    EXPECT_EQ(chooseFolder(nullptr, "Zertifikate", "/home"), "/tmp/certs");
    // An empty queue means something else for each kind of dialog: a file chooser is cancelled, a
    // question gives its default button, and runModal accepts.
    EXPECT_EQ(chooseOpenFile(nullptr, "Import"), "") << "an empty queue cancels";

    ASSERT_EQ(responder.shown.size(), 4u);
    EXPECT_EQ(responder.shown[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(responder.shown[0].title, "Import");
    EXPECT_EQ(responder.shown[0].directory, "/home");
    EXPECT_EQ(responder.shown[0].filter, "XML (*.xml)");
    EXPECT_EQ(responder.shown[1].kind, DialogKind::SaveFile);
    // The suggested path is recorded whole, with the file name, in the directory field.
    EXPECT_EQ(responder.shown[1].directory, "/home/list.csv");
    EXPECT_EQ(responder.shown[2].kind, DialogKind::ChooseFolder);
    EXPECT_EQ(responder.shown[2].title, "Zertifikate");
}

TEST(DialogResponder, RunModalNeverShowsTheDialogAndFinishesItWithTheAnswer) {
    RecordingResponder responder;
    ScopedResponder scope(&responder);
    QDialog dlg;
    std::vector<int> finished;
    int accepted = 0;
    // Both signals are watched because code that uses a dialog may act on them and not on the
    // return value, so a round without a window has to send them too.
    QObject::connect(&dlg, &QDialog::finished, [&](int r) { finished.push_back(r); });
    QObject::connect(&dlg, &QDialog::accepted, [&] { ++accepted; });

    responder.queueAnswer(int(QDialog::Rejected));
    EXPECT_EQ(runModal(&dlg, {DialogKind::Print, "Drucken"}), QDialog::Rejected);
    EXPECT_EQ(runModal(&dlg, {DialogKind::PageSetup, "Seite einrichten"}), QDialog::Accepted)
        << "an empty queue accepts";

    EXPECT_FALSE(dlg.isVisible());
    EXPECT_THAT(finished, ElementsAre(QDialog::Rejected, QDialog::Accepted));
    // Two rounds were finished, but the first was rejected.
    EXPECT_EQ(accepted, 1);
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].kind, DialogKind::Print);
    EXPECT_EQ(responder.shown[1].title, "Seite einrichten");
}

TEST(DialogResponder, ScopedResponderPutsThePreviousOneBack) {
    // An assert, since a responder left over from another test would make the checks for null
    // below meaningless.
    ASSERT_EQ(dialogResponder(), nullptr);
    RecordingResponder outer;
    RecordingResponder inner;
    {
        ScopedResponder a(&outer);
        {
            ScopedResponder b(&inner);
            msgBox("inner");
            EXPECT_EQ(dialogResponder(), &inner);
        }
        // The end of the inner scope brings back the outer responder and does not simply clear it,
        // so scopes can be nested.
        EXPECT_EQ(dialogResponder(), &outer);
        msgBox("outer");
    }
    EXPECT_EQ(dialogResponder(), nullptr);
    ASSERT_EQ(inner.shown.size(), 1u);
    ASSERT_EQ(outer.shown.size(), 1u);
    EXPECT_EQ(outer.shown[0].text, "outer");
}

// ---- real boxes, driven through the event loop -------------------------------

TEST(RealDialogs, QuestionShowsTheCaptionsInOrderAndReturnsThePressedIndex) {
    QStringList captions;
    QString defaultCaption;
    // Runs inside askQuestion, while the box is open. What it collects is compared after the call
    // has returned.
    const auto answer = ctltest::whenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Speichern");
        EXPECT_EQ(box->text(), "Änderungen speichern?");
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        // findChildren gives no promise about the order on screen, so the buttons are sorted by
        // their left edge to compare them as the user reads them.
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (QPushButton* b : buttons) {
            captions << b->text();
            if (b->isDefault()) defaultCaption = b->text();
        }
        // "Nein" is neither the default (0) nor the cancel button (2), so the result 1 can only
        // come from this press.
        buttonWithText(box, "Nein")->click();
    });
    EXPECT_EQ(askQuestion("Speichern", "Änderungen speichern?", {"Ja", "Nein", "Abbrechen"}, 0, 2), 1);
    EXPECT_THAT(captions, ElementsAre("Ja", "Nein", "Abbrechen"));
    EXPECT_EQ(defaultCaption, "Ja");
}

// The message and the explanation must arrive in separate fields of the box, because QMessageBox
// shows its informative text apart from the main text. Pressing the second button gives index 1.
TEST(RealDialogs, CautionShowsTheIconAndTheExplanationApart) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, explanation;
    const auto answer = ctltest::whenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        explanation = box->informativeText();
        buttonWithText(box, "Zurücksetzen")->click();
    });
    EXPECT_EQ(askCaution("Nicht ordnungsgemäß geschlossen.", "Weitere Informationen im Handbuch.",
                         {"Beenden", "Zurücksetzen"}),
              1);
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(text, "Nicht ordnungsgemäß geschlossen.");
    EXPECT_EQ(explanation, "Weitere Informationen im Handbuch.");
}

TEST(RealDialogs, EscapeGivesTheCancelButtonOrMinusOne) {
    for (int cancel : {1, -1}) {
        SCOPED_TRACE(cancel);
        // Registered anew for each round, as each question opens its own box.
        const auto answer =
            ctltest::whenModalShown([](QWidget* modal) { ctltest::pressKey(modal, Qt::Key_Escape); });
        EXPECT_EQ(askQuestion("T", "Q", {"Ja", "Nein"}, 0, cancel), cancel);
    }
}

// QMessageBox takes a lone button as its escape button. The result must still be -1 and not 0, so
// that a caller can tell Escape from a press of "Weiter".
TEST(RealDialogs, EscapeOnASingleButtonQuestionWithoutCancelIsMinusOne) {
    const auto answer =
        ctltest::whenModalShown([](QWidget* modal) { ctltest::pressKey(modal, Qt::Key_Escape); });
    EXPECT_EQ(askQuestion("T", "Q", {"Weiter"}), -1);
}

TEST(RealDialogs, MsgBoxShowsThePlainTextWithOneOkButton) {
    QString text;
    QStringList captions;
    // Starts as Warning so that NoIcon afterwards is known to come from the box.
    QMessageBox::Icon icon = QMessageBox::Warning;
    const auto answer = ctltest::whenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        // Styles may put an & into a caption to mark its shortcut key, so it is taken out before
        // comparing.
        for (QAbstractButton* b : box->buttons())
            captions << b->text().remove('&');
        ctltest::pressKey(box, Qt::Key_Return);
    });
    msgBox("Fertig.");
    EXPECT_EQ(text, "Fertig.");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_THAT(captions, ElementsAre("OK"));
}

TEST(RealDialogs, RunModalExecsTheDialog) {
    QDialog dlg;
    bool wasVisible = false;
    const auto answer = ctltest::whenModalShown([&](QWidget* modal) {
        wasVisible = modal == &dlg;
        // 7 is neither Accepted nor Rejected, which shows that runModal passes the dialog's own
        // result code through unchanged.
        dlg.done(7);
    });
    EXPECT_EQ(runModal(&dlg, {DialogKind::Custom, "Ausgabe"}), 7);
    EXPECT_TRUE(wasVisible);
}

// A box with a short text still leaves its title room: the window manager
// would cut "Tarvelo" down to "Ta...lo" in a box as narrow as "Error".
TEST(MessageBoxes, AShortTextLeavesTheTitleRoom) {
    // The display name belongs to the whole application, so it is kept here and put back at the
    // end for the tests that follow.
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvelo"));
    for (const bool question : {false, true}) {
        int width = 0, needed = 0;
        const auto answer = ctltest::whenModalShown([&](QWidget* box) {
            // The title is measured in bold, and 100 pixels are added to its width as room for the
            // rest of the title bar.
            QFont bold = box->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Tarvelo")) + 100;
            width = box->width();
            // The button has to be pressed here, or the call that opened the box would not return.
            // The width is read before that, while the box is still open.
            if (auto* b = box->findChild<QPushButton*>()) b->click();
        });
        if (question)
            askQuestion(QString(), QStringLiteral("Error"), {QStringLiteral("OK")});
        else
            msgBox(QStringLiteral("Error"));
        EXPECT_GE(width, needed) << question;
    }
    QGuiApplication::setApplicationDisplayName(before);
}
