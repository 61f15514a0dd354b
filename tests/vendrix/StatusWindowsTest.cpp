// The companion's waiting windows keep their own shape: 360 by 81, a running
// bar above one centred line.
#include "vendrix/status/StatusWindows.h"
#include "controls/Progress.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <class W> controls::ProgressWindow* shown() {
    W::showIt();
    QApplication::processEvents();
    return W::get();
}

TEST(VendrixStatusWindows, EachHasItsTitleTextAndPlaces) {
    const struct {
        controls::ProgressWindow* (*show)();
        void (*close)();
        const char* title;
        const char* text;
        QRect bar;
        QRect label;
    } cases[] = {
        {shown<vendrix::Status1>,
         vendrix::Status1::closeIt,
         "Transferdatei einlesen...",
         "Die Transferdatei wird eingelesen. Bitte warten...",
         {27, 28, 306, 12},
         {27, 47, 306, 20}},
        {shown<vendrix::Status2>,
         vendrix::Status2::closeIt,
         "Prüfmittel bewerten...",
         "Die Prüfmittelergebnisse werden bewertet. Bitte warten...",
         {27, 28, 306, 12},
         {27, 47, 306, 20}},
        {shown<vendrix::Status4>,
         vendrix::Status4::closeIt,
         "Prüfmittel auf Fehler prüfen...",
         "Die Daten werden auf Fehler überprüft. Bitte warten...",
         {20, 25, 320, 12},
         {20, 47, 320, 20}},
        {shown<vendrix::Status6>,
         vendrix::Status6::closeIt,
         "Prüfmittel werden übertragen...",
         "Die Daten werden übertragen. Bitte warten...",
         {20, 25, 320, 12},
         {20, 47, 320, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        controls::ProgressWindow* w = c.show();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->message(), QString::fromUtf8(c.text));
        EXPECT_EQ(w->size(), QSize(360, 81));
        // The program waits for the job, yet its main window still takes the close box and the menus.
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(w->bar()->isVisible());
        EXPECT_FALSE(w->wheel()->isVisible());
        EXPECT_EQ(w->bar()->maximum(), 0) << "a running bar, never an amount";
        EXPECT_EQ(w->bar()->geometry(), c.bar);
        EXPECT_EQ(w->findChild<QLabel*>()->geometry(), c.label);
        EXPECT_EQ(w->findChild<QLabel*>()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        c.close();
    }
}

// Escape and the window manager's close leave a waiting window where it is;
// only its job's end closes it.
TEST(VendrixStatusWindows, EscapeAndCloseLeaveTheWaitingWindow) {
    controls::ProgressWindow* w = shown<vendrix::Status1>();
    w->activateWindow();
    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->close());
    QApplication::processEvents();
    EXPECT_TRUE(vendrix::Status1::isOpen());
    EXPECT_TRUE(w->isVisible());
    vendrix::Status1::closeIt();
    EXPECT_FALSE(vendrix::Status1::isOpen());
}

} // namespace
