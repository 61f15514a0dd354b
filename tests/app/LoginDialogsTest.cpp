// How the login's windows and boxes look and take keys.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "core/Backup.h"
#include "core/Paths.h"
#include "startup/Connect.h"
#include "startup/Login.h"
#include "startup/Window3.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

namespace {

// Escape is sent to the user field, where typing would land; a line edit leaves that key
// unhandled, so Qt passes it up to the window, whose answer is tested here.
TEST(LoginWindowKeys, EscapeDoesNotCloseTheWindow) {
    App.reset();
    App.applyStartValues();
    // The QPointer turns null if the window is deleted, so the checks after the loop's turn can
    // tell that without touching freed memory.
    QPointer<Window3> w = Window3::get();
    w->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w->EditField1, &escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(App.connected, -1);
    // "Abbrechen" still closes it.
    w->PushButton2->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    App.reset();
}

// A user name or password pasted into the login reaches the server as
// pasted: a plain line edit would keep its first 32,767 characters.
TEST(LoginWindowKeys, APastedLongUserAndPasswordStayWhole) {
    App.reset();
    App.applyStartValues();
    QPointer<Window3> w = Window3::get();
    w->show();
    w->activateWindow();
    const QString user = QString(40000, QLatin1Char('u'));
    const QString password = QStringLiteral("Kennwort-").repeated(4500); // 40,500 characters
    // The texts go in by clipboard and Ctrl+V, not setText, so the field's own paste handling is
    // what runs. Comparing the sizes first shows a cut as two plain numbers.
    for (const auto& [field, text] : {std::pair{w->EditField1, user}, std::pair{w->EditField2, password}}) {
        QApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text().size(), text.size());
        EXPECT_EQ(field->text(), text);
    }
    // Leaves by "Abbrechen", so that no login is tried with these texts.
    w->PushButton2->click();
    QCoreApplication::processEvents();
    App.reset();
}

TEST(LeftoverCopyBox, IsACautionWithTheExplanationApart) {
    App.reset();
    App.applyStartValues();
    App.netdb = 0;
    App.singleuser = true;
    const QDir prefs(paths::preferencesFolder());
    for (const char* name : {paths::DatabaseFileName, paths::BackupFileName}) {
        // QFile::copy refuses to overwrite, so a file left by a run that stopped at an ASSERT must
        // go first; with none there, remove merely returns false.
        QFile::remove(prefs.filePath(QLatin1String(name)));
        ASSERT_TRUE(QFile::copy(TARVELO_EMPTY_DB, prefs.filePath(QLatin1String(name))));
    }
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    // Queued before Login(), which asks its question inside the call.
    responder.queueAnswer(0); // "Beenden"
    Login();
    // An ASSERT, as the next line takes a reference to the first box and none may exist.
    ASSERT_EQ(responder.shown.size(), 1u);
    const controls::DialogRequest& box = responder.shown[0];
    EXPECT_TRUE(box.caution);
    EXPECT_EQ(box.title, "");
    // The end of the text and the start of the explanation together pin where the message is
    // split.
    EXPECT_TRUE(box.text.endsWith(QString::fromUtf8("müssen Sie das Programm neu starten. ")));
    EXPECT_TRUE(box.explanation.startsWith("Ansonsten klicken Sie auf Beenden"));
    // The lock is let go before the files it may concern are removed.
    DatabaseLock::release();
    for (const char* name : {paths::DatabaseFileName, paths::BackupFileName})
        QFile::remove(prefs.filePath(QLatin1String(name)));
    App.reset();
}

} // namespace
