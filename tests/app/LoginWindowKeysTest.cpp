// The login window's keys.
#include "app/Application.h"
#include "startup/Window3.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(LoginWindowKeys, EscapeDoesNotCloseTheWindow) {
    App.reset();
    App.applyStartValues();
    QPointer<Window3> w = Window3::get();
    w->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns; the turn of the loop after it runs what the
    // key may have posted, so a delayed close would show too.
    QCoreApplication::sendEvent(w->EditField1, &escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(App.connected, -1);
    // "Abbrechen" still closes it.
    w->PushButton2->click();
    QCoreApplication::processEvents();
    // Deleted or merely hidden both count as closed; the null test comes first to guard the call.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    App.reset();
}

} // namespace
