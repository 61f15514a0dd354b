// The companion's waiting windows keep their own shape: 360 by 81, a running
// bar above one centred line.
#include "vendrix/status/StatusWindows.h"
#include "controls/Dialogs.h"
#include "controls/MeldungBoxes.h"
#include "controls/Progress.h"
#include "controls/Screenshots.h"
#include "core/LostConnection.h"
#include "vendrix/app/Application.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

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
         {8, 47, 344, 20}},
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

// A box asked while a job's waiting window stays on top (the hand-over's
// "Bitte warten", the lost connection's stop box, a question) stands above
// it, not half hidden behind it; with no waiting window shown it is an
// ordinary window again.
TEST(VendrixStatusWindows, ABoxAskedDuringAJobStandsAboveTheWaitingWindow) {
    const struct {
        const char* kind;
        std::function<void()> ask;
    } boxes[] = {
        {"message",
         [] {
             controls::msgBox(QString::fromUtf8(
                 "Bitte warten Sie, bis die laufende Arbeit an den Transferdaten beendet ist."));
         }},
        {"question",
         [] {
             controls::askQuestion(QString(), QStringLiteral("?"), {"OK", "Abbrechen"}, 0, 1);
         }},
        {"stop box",
         [] {
             controls::MeldungStop::get(QStringLiteral("Verbindung"), QStringLiteral("weg"))->showModal();
         }},
    };
    // A lost connection told by an earlier test keeps boxes to the log until the program is idle,
    // and a quit an ended program left pending would end a box's own loop at once: one turn of
    // the application's own loop takes it away.
    for (int i = 0; i < 300 && lostconn::told(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(lostconn::told());
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    for (const bool job : {true, false})
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(b.kind) + (job ? " during a job" : " without one"));
            if (job) shown<vendrix::Status1>();
            bool seen = false, onTop = false;
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return;
                poll.stop();
                seen = true;
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                box->done(0);
            });
            poll.start();
            b.ask();
            EXPECT_TRUE(seen);
            EXPECT_EQ(onTop, job);
            vendrix::Status1::closeIt();
            QApplication::processEvents();
        }
}

} // namespace

namespace {

// Whether a label shows its whole text: one line fits its width, a wrapped
// text its height.
bool showsWhole(const QLabel* l) {
    if (l->wordWrap()) return l->heightForWidth(l->width()) <= l->height();
    return l->sizeHint().width() <= l->width();
}

QStringList cutLabels(QWidget* w) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && !l->text().isEmpty() && !showsWhole(l)) out << l->text();
    return out;
}

// Every line of the waiting windows and of the two reports is read whole,
// with counts of six digits and the longest of each line's texts.
TEST(VendrixStatusWindows, EveryLineIsShownWhole) {
    for (controls::ProgressWindow* w : {shown<vendrix::Status1>(), shown<vendrix::Status2>(),
                                        shown<vendrix::Status4>(), shown<vendrix::Status6>()}) {
        EXPECT_EQ(cutLabels(w), QStringList()) << w->windowTitle().toStdString();
        ctltest::saveShot(w->grab(), QStringLiteral("status-%1.png").arg(w->objectName()));
    }
    vendrix::Status1::closeIt(), vendrix::Status2::closeIt(), vendrix::Status4::closeIt(),
        vendrix::Status6::closeIt();

    // A quit while a job runs tells every waiting window what is left; the
    // line then says it whole, and the window's own line shows as before.
    const QStringList quits{
        QString::fromUtf8("Das Programm wird nach dem laufenden Prüfmittel beendet; die übrigen "
                          "Prüfmittel werden nicht übertragen. Bitte warten..."),
        QString::fromUtf8(
            "Das Programm wird beendet, sobald die laufende Arbeit fertig ist. Bitte warten..."),
        QStringLiteral("The program ends after the current gage; the other gages are not transferred. "
                       "Please wait..."),
    };
    for (controls::ProgressWindow* w : {shown<vendrix::Status1>(), shown<vendrix::Status2>(),
                                        shown<vendrix::Status4>(), shown<vendrix::Status6>()}) {
        const QLabel* line = w->findChild<QLabel*>();
        const QRect placed = line->geometry();
        const QString own = w->message();
        for (const QString& quit : quits) {
            w->setMessage(quit);
            QApplication::processEvents();
            EXPECT_EQ(cutLabels(w), QStringList()) << w->windowTitle().toStdString();
            EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(line->geometry()));
            EXPECT_GT(line->geometry().top(), w->bar()->geometry().bottom()) << "below the bar";
            ctltest::saveShot(w->grab(), QStringLiteral("status-quit-%1.png").arg(w->objectName()));
        }
        w->setMessage(own);
        EXPECT_EQ(line->geometry(), placed);
        EXPECT_EQ(cutLabels(w), QStringList());
    }
    vendrix::Status1::closeIt(), vendrix::Status2::closeIt(), vendrix::Status4::closeIt(),
        vendrix::Status6::closeIt();

    const int many = 999999;
    // Counts that choose the longer text of each line: lines 3, 5 and 6 in red.
    vendrix::App.countpm0 = vendrix::App.countpm1 = vendrix::App.countpm2 = many;
    vendrix::App.countpm3 = 0, vendrix::App.countpm4 = vendrix::App.countpm5 = many;
    // Line 4's longest text: creation on, outside expert mode; line 5's both
    // ways, with no check's decision and with every row on the generic catalogue.
    vendrix::App.addnewpm = true, vendrix::App.expertmode = false;
    for (const bool generic : {false, true}) {
        SCOPED_TRACE(generic);
        vendrix::DialogStatus::decided.reset();
        if (generic) vendrix::DialogStatus::decided = vendrix::DialogStatus::Decided{many, many, many, true};
        vendrix::DialogStatus::showIt(
            {{QStringLiteral("PM-000000000000000000001"),
              QString::fromUtf8("Messwert fehlt an Prüfposition „Außendurchmesser links oben "
                                "am Gewindeende, zweite Messung“")}});
        vendrix::DialogStatus* d = vendrix::DialogStatus::get();
        QApplication::processEvents();
        EXPECT_EQ(cutLabels(d), QStringList());
        ctltest::saveShot(d->grab(),
                          QStringLiteral("dialogstatus-long%1.png").arg(generic ? "-generic" : ""));
        d->close();
        // Closed for good before the next one opens, as a user's "OK" leaves it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vendrix::DialogStatus::decided.reset();
    vendrix::App.countpmx1 = vendrix::App.countpmx2 = vendrix::App.countpmx3 = many;
    vendrix::DialogStatusTransfer::showIt(many);
    vendrix::DialogStatusTransfer* t = vendrix::DialogStatusTransfer::get();
    QApplication::processEvents();
    EXPECT_EQ(cutLabels(t), QStringList());
    ctltest::saveShot(t->grab(), QStringLiteral("dialogstatustransfer-long.png"));
    t->close();
    vendrix::App.reset();
}

} // namespace
