/*
 * Tests the date picker from its weekday arithmetic up to the pixels of its window. The picker and
 * its callers share CalendarModule::gReturnDate: it holds the start date when a picker opens and
 * the picked date afterwards, so a test sets it before it asks for the window.
 * CalendarWindow::get() hands out the window, and an earlier one has to be ended with done()
 * before a new start date can count. Modal rounds block their caller, so the code that presses the
 * buttons is registered before the round begins.
 */
#include "ModalHelpers.h"
#include "Screenshots.h"
#include "controls/CalendarWindow.h"
#include "controls/TestResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using controls::CalendarWindow;

namespace {

// Opens a fresh picker on a start date.
CalendarWindow* openOn(const QDate& start) {
    // The order matters: first the earlier picker is ended, then the start date is stored, and
    // then the window that is to show it is fetched.
    if (CalendarWindow* old = CalendarWindow::get()) old->done(QDialog::Rejected);
    CalendarModule::gReturnDate = QDateTime(start, QTime(10, 0));
    return CalendarWindow::get();
}

// isVisibleTo asks whether a button would show if the window did, so the count also works for a
// picker that was never shown. It takes a non-const widget, hence the cast.
int shownDays(const CalendarWindow& w) {
    int n = 0;
    for (auto* b : w.DayButton)
        n += b->isVisibleTo(const_cast<CalendarWindow*>(&w)) ? 1 : 0;
    return n;
}

// Gives the index of the pressed button in the grid, not the day of the month, or -1 if none is
// pressed. A second pressed button fails the test.
int pressedDay(const CalendarWindow& w) {
    int found = -1;
    for (auto* b : w.DayButton)
        if (b->value()) {
            EXPECT_EQ(found, -1) << "one day pressed";
            found = b->index;
        }
    return found;
}

} // namespace

// The table is written year, month, day, but returnWeekDay takes month, day, year. The result runs
// from 1 for Sunday to 7 for Saturday.
TEST(Calendar, WeekdayNumbersOfKnownDates) {
    struct Case {
        int y, m, d, weekday;
    };
    const Case cases[] = {
        {1582, 10, 15, 6}, // Friday
        {1900, 1, 1, 2},   // Monday
        {2000, 2, 29, 3},  // Tuesday
        {2100, 1, 1, 6},   // Friday
        {2000, 1, 1, 7},   // Saturday
        {2024, 9, 1, 1},   // Sunday
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarWindow::returnWeekDay(c.m, c.d, c.y), c.weekday) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Calendar, WeekdayFormulaIsTheGregorianWeekdayEverywhereInItsRange) {
    // Every day of the picker's years, and some centuries around them.
    for (QDate d(1582, 1, 1); d <= QDate(2399, 12, 31); d = d.addDays(1)) {
        // Qt counts from 1 for Monday to 7 for Sunday. Sunday gives 7 % 7 + 1 = 1, Monday 1 + 1 =
        // 2 and Saturday 6 + 1 = 7.
        const int expected = d.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
        // An assert, because a wrong formula would otherwise report a failure for up to nearly
        // 300,000 days.
        ASSERT_EQ(CalendarWindow::returnWeekDay(d.month(), d.day(), d.year()), expected)
            << d.toString(Qt::ISODate).toStdString();
    }
    // Leap centuries such as 400 and 2400 stand beside plain ones such as 1500 and 3000. Each run
    // goes on to 30 March of the next year, so it also crosses a year's end and the end of a
    // second February.
    for (int y : {1, 400, 1200, 1500, 2400, 2800, 3000}) {
        for (QDate d(y, 1, 1); d < QDate(y + 1, 3, 31); d = d.addDays(1))
            ASSERT_EQ(CalendarWindow::returnWeekDay(d.month(), d.day(), d.year()), d.dayOfWeek() % 7 + 1)
                << d.toString(Qt::ISODate).toStdString();
    }
}

// Day n sits on button n + offset - 2. The offset is the weekday number of the 1st, except that a
// Sunday counts as 8 and not as 1. September 2024 begins on a Sunday, so day 1 is on button 1 + 8
// - 2 = 7 and day 30 on button 36.
TEST(Calendar, MonthLayoutInTheDayGrid) {
    struct Case {
        QDate start;
        int offset;
        int firstButton;
        int lastButton;
    };
    const Case cases[] = {
        {QDate(2024, 9, 10), 8, 7, 36},  // begins on a Sunday: row one stays empty
        {QDate(2024, 12, 31), 8, 7, 37}, // the highest button ever used
        {QDate(2015, 2, 14), 8, 7, 34},  // rows two to five exactly
        {QDate(2000, 1, 1), 7, 6, 36},   // Saturday
        {QDate(2024, 7, 4), 2, 1, 31},   // Monday
        {QDate(1582, 10, 15), 6, 5, 35}, // plain Gregorian: 31 days, none missing
    };
    for (const Case& c : cases) {
        CalendarWindow* w = openOn(c.start);
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(w->offset, c.offset);
        EXPECT_EQ(w->DayButton[c.firstButton]->caption(), "1");
        EXPECT_EQ(w->DayButton[c.lastButton]->caption(), QString::number(c.start.daysInMonth()));
        EXPECT_EQ(shownDays(*w), c.start.daysInMonth());
        // For 10 September 2024 this is 10 + 8 - 2 = 16.
        EXPECT_EQ(pressedDay(*w), c.start.day() + c.offset - 2);
        EXPECT_TRUE(w->MonthButton[c.start.month() - 1]->value());
        EXPECT_EQ(w->YearStatic->text(), QString::number(c.start.year()));
        for (int i = 0; i < c.firstButton; ++i)
            EXPECT_EQ(w->DayButton[i]->caption(), "");
    }
}

// The day is cut to the length of the new month and the cut value is kept: 31 January becomes 29
// February 2024, and going on to March leaves 29.
TEST(Calendar, ChangingMonthAndYearLowersTheDayButNeverRaisesIt) {
    CalendarWindow* w = openOn(QDate(2024, 1, 31));
    w->MonthButton[1]->click(); // FEB
    EXPECT_EQ(w->month, 2);
    EXPECT_EQ(w->day, 29);
    EXPECT_FALSE(w->MonthButton[0]->value());
    EXPECT_TRUE(w->MonthButton[1]->value());
    w->MonthButton[2]->click(); // MÄR
    EXPECT_EQ(w->day, 29);
    // The button must stay pressed although a click on a pressed button could have released it.
    w->MonthButton[2]->click(); // the shown month again changes nothing
    EXPECT_TRUE(w->MonthButton[2]->value());
    EXPECT_EQ(w->month, 3);

    w = openOn(QDate(2024, 2, 29));
    // 2025 has no 29 February, so a change of year cuts the day too.
    w->YearRight->click();
    EXPECT_EQ(w->year, 2025);
    EXPECT_EQ(w->day, 28);
    EXPECT_EQ(w->YearStatic->text(), "2025");
    EXPECT_EQ(shownDays(*w), 28);
}

TEST(Calendar, YearArrowsStopAtTheBoundsAndTakeTenStepsWithAlt) {
    CalendarWindow* w = openOn(QDate(2399, 5, 1));
    w->YearRight->click();
    EXPECT_EQ(w->year, 2399);
    w = openOn(QDate(1582, 5, 1));
    w->YearLeft->click();
    EXPECT_EQ(w->year, 1582);

    w = openOn(QDate(2395, 5, 1));
    w->show();
    // click() carries no modifier keys, so Alt needs a simulated mouse click. Ten years on from
    // 2395 would be 2405, which is cut to 2399; ten back from there is 2389.
    QTest::mouseClick(w->YearRight, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(w->year, 2399);
    QTest::mouseClick(w->YearLeft, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(w->year, 2389);
    QTest::mouseClick(w->YearLeft, Qt::LeftButton);
    EXPECT_EQ(w->year, 2388);
    w->done(QDialog::Rejected);
}

TEST(Calendar, PickingADayStoresItAndCancelHandsBackNoDate) {
    // A day button.
    {
        CalendarWindow* w = openOn(QDate(2024, 12, 5));
        std::optional<QDateTime> got;
        // Registered before showModal(), which does not return until the handler has closed the
        // window. The result is held in a variable so that it lives through the round.
        const auto answer = ctltest::whenModalShown([](QWidget* modal) {
            auto* cal = qobject_cast<CalendarWindow*>(modal);
            ASSERT_NE(cal, nullptr);
            EXPECT_EQ(cal->windowTitle(), "Kalender");
            // December 2024 has offset 8, so this is button 30.
            cal->DayButton[24 + cal->offset - 2]->click(); // day 24
        });
        got = w->showModal();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->date(), QDate(2024, 12, 24));
        EXPECT_EQ(CalendarModule::gReturnDate->date(), QDate(2024, 12, 24));
    }
    // "Abbrechen": no date for the caller, the field stays as it was.
    {
        CalendarModule::gReturnDate.reset();
        if (CalendarWindow* old = CalendarWindow::get()) old->done(QDialog::Rejected);
        // Emptied once more after the earlier picker was ended, so the round starts without a date
        // whatever that step left behind.
        CalendarModule::gReturnDate.reset();
        const auto answer = ctltest::whenModalShown(
            [](QWidget* modal) { qobject_cast<CalendarWindow*>(modal)->CancelButton->click(); });
        EXPECT_FALSE(CalendarWindow::pickDate().has_value());
        EXPECT_FALSE(CalendarModule::gReturnDate.has_value());
    }
    // Return acts as "Heute"; the round leaves the current date in the shared date.
    {
        // A start date far in the past, so that today's date in the result cannot simply be the
        // start date handed back.
        CalendarModule::gReturnDate = QDateTime(QDate(1999, 3, 3), QTime(1, 0));
        const auto answer =
            ctltest::whenModalShown([](QWidget* modal) { ctltest::pressKey(modal, Qt::Key_Return); });
        const std::optional<QDate> picked = CalendarWindow::pickDate();
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(*picked, QDate::currentDate());
        EXPECT_EQ(CalendarModule::gReturnDate->date(), QDate::currentDate());
    }
    // Escape closes nothing.
    {
        CalendarWindow* w = openOn(QDate(2024, 6, 6));
        const auto answer = ctltest::whenModalShown([](QWidget* modal) {
            // After Escape the window must still be open. The handler then presses the today
            // button, since showModal() would otherwise go on waiting.
            ctltest::pressKey(modal, Qt::Key_Escape);
            EXPECT_TRUE(modal->isVisible());
            qobject_cast<CalendarWindow*>(modal)->TodayButton->click();
        });
        EXPECT_TRUE(w->showModal().has_value());
    }
}

// With nothing queued the round counts as accepted and gives back the start date; a queued
// Rejected gives no date. Both rounds are recorded under the window's title.
TEST(Calendar, WithAResponderTheRoundIsAnsweredWithoutAWindow) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    if (CalendarWindow* old = CalendarWindow::get()) old->done(QDialog::Rejected);
    CalendarModule::gReturnDate = QDateTime(QDate(2023, 4, 5), QTime(8, 0));
    EXPECT_EQ(CalendarWindow::pickDate(), QDate(2023, 4, 5));
    responder.queueAnswer(int(QDialog::Rejected));
    EXPECT_FALSE(CalendarWindow::pickDate().has_value());
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].title, "Kalender");
}

// The picture of a month: the chosen day and month shown pressed, the weekend
// headings in their colours, empty slots of the grid left blank, and every
// caption inside its button.
TEST(Calendar, ThePictureShowsTheMonthWithItsDayPressed) {
    CalendarWindow* w = openOn(QDate(2024, 12, 24));
    w->show();
    QApplication::processEvents();
    const QImage img = w->grab().toImage();
    ctltest::saveShot(img, "calendar.png");
    // The lookups below use window coordinates as image coordinates, so a grab at another scale
    // has to stop the test here.
    ASSERT_EQ(img.size(), QSize(200, 214));
    const auto at = [&](QWidget* c, int x, int y) {
        return img.pixelColor(c->geometry().topLeft() + QPoint(x, y));
    };
    // Searches the whole control, because where the strokes of a letter fall depends on the font.
    const auto anyPixel = [&](QWidget* c, const std::function<bool(const QColor&)>& is) {
        const QRect r = c->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (is(img.pixelColor(x, y))) return true;
        return false;
    };

    // 24 December is button 30 (the month begins at button 7): pressed, so
    // drawn unlike its neighbours; December likewise unlike November.
    QWidget* day24 = w->DayButton[24 + w->offset - 2];
    EXPECT_EQ(w->DayButton[30], day24);
    EXPECT_NE(at(day24, 3, 3), at(w->DayButton[29], 3, 3));
    // The two unpressed neighbours look the same, so the difference above comes from the pressed
    // state and not from the position in the grid.
    EXPECT_EQ(at(w->DayButton[29], 3, 3), at(w->DayButton[31], 3, 3));
    EXPECT_NE(at(w->MonthButton[11], 3, 3), at(w->MonthButton[10], 3, 3));
    // Sunday's heading is red, Saturday's orange, Monday's neither.
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 70 && c.blue() < 70; };
    const auto orange = [](const QColor& c) {
        return c.red() > 200 && c.green() > 80 && c.green() < 170 && c.blue() < 70;
    };
    EXPECT_TRUE(anyPixel(w->Header[0], red));
    EXPECT_TRUE(anyPixel(w->Header[6], orange));
    EXPECT_FALSE(anyPixel(w->Header[1], red) || anyPixel(w->Header[1], orange));
    // The slots before the 1st and after the 31st are blank.
    const QColor blank = w->palette().color(w->backgroundRole());
    // The 31 days fill buttons 7 to 37. Buttons 6 and 38 are the nearest empty slots on either
    // side, 0 and 41 the far ones.
    for (int i : {0, 6, 38, 41}) {
        EXPECT_FALSE(w->DayButton[i]->isVisible()) << i;
        EXPECT_EQ(img.pixelColor(w->DayButton[i]->geometry().center()), blank) << i;
    }
    // Every shown control lies inside the window, and its caption fits it.
    for (auto* b : w->findChildren<QAbstractButton*>()) {
        // Hidden day buttons are left out, as their place and caption do not matter to the user.
        if (!b->isVisible()) continue;
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(QRect(QPoint(), img.size()).contains(b->geometry()));
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width());
    }
    EXPECT_EQ(w->YearStatic->text(), "2024");
    w->done(QDialog::Rejected);
}
