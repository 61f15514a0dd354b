// The due periods' date texts and clauses, and the rating cell, on fixed dates.
#include "mainwindow/DueDates.h"
#include "controls/TestResponder.h"
#include "mainwindow/ListLoader.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// The weekday and the day of the year are derived from the one date given, so the five date
// arguments of calcdate cannot contradict each other, and a table row needs only a date and a
// mode.
QString calc(const QDate& d, int mode) {
    return calcdate(d.day(), d.month(), d.year(), sundayFirstDayOfWeek(d), d.dayOfYear(), mode);
}

// Mode 10 gives the next day, 11 the week from Sunday to Saturday that holds the date, 12 the week
// after it. Thursday 2024-12-26 goes back four days to Sunday 2024-12-22 in mode 11. A week's text
// has quotes around its inner "and" but none at its ends, because the clause that takes it in
// supplies the outer pair. Mode 9 yields the empty text.
TEST(DueDates, CalcdateCountsCalendarDays) {
    const struct {
        QDate date;
        int mode;
        QString expected;
    } cases[] = {
        {{2024, 2, 29}, 10, "2024-03-01"},
        {{2024, 12, 31}, 10, "2025-01-01"},
        // Across the changes of daylight-saving time a day is still one day.
        {{2024, 3, 30}, 10, "2024-03-31"},
        {{2024, 3, 31}, 10, "2024-04-01"},
        {{2024, 10, 26}, 10, "2024-10-27"},
        {{2024, 10, 27}, 11, "2024-10-27' and '2024-11-02"},
        {{2024, 3, 30}, 12, "2024-03-31' and '2024-04-06"},
        {{2024, 12, 26}, 11, "2024-12-22' and '2024-12-28"},
        {{2024, 12, 26}, 12, "2024-12-29' and '2025-01-04"},
        {{2025, 6, 1}, 11, "2025-06-01' and '2025-06-07"},
        {{2025, 6, 7}, 11, "2025-06-01' and '2025-06-07"},
        {{2025, 6, 1}, 12, "2025-06-08' and '2025-06-14"},
        {{2025, 6, 7}, 12, "2025-06-08' and '2025-06-14"},
        {{2024, 3, 5}, 9, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(c.date, c.mode), c.expected) << c.date.toString().toStdString() << " mode " << c.mode;
}

// The codes without a caller step over month and year ends on the real
// calendar: 2100 has no leap day, 2000 has one.
TEST(DueDates, CalcdateDayWeekAndMonthBefore) {
    // Mode 1 is the day before, 2 the Sunday on or before the date, 3 the Sunday a week before
    // that, and 5 the month before as a prefix ending in a hyphen. Thursday 2009-01-01 in mode 3
    // goes back to Sunday 2008-12-28 and then to 2008-12-21. Modes 4 and 13 give the empty text.
    const struct {
        QDate date;
        int mode;
        QString expected;
    } cases[] = {
        {{2009, 1, 1}, 1, "2008-12-31"}, {{2012, 3, 1}, 1, "2012-02-29"},  {{2011, 3, 1}, 1, "2011-02-28"},
        {{2009, 5, 1}, 1, "2009-04-30"}, {{2009, 6, 15}, 1, "2009-06-14"}, {{2100, 3, 1}, 1, "2100-02-28"},
        {{2000, 3, 1}, 1, "2000-02-29"}, {{2009, 6, 14}, 2, "2009-06-14"}, {{2009, 6, 17}, 2, "2009-06-14"},
        {{2008, 6, 2}, 2, "2008-06-01"}, {{2008, 1, 1}, 2, "2007-12-30"},  {{2008, 3, 1}, 2, "2008-02-24"},
        {{2100, 3, 2}, 2, "2100-02-28"}, {{2009, 6, 14}, 3, "2009-06-07"}, {{2009, 1, 1}, 3, "2008-12-21"},
        {{2008, 6, 2}, 3, "2008-05-25"}, {{2100, 3, 6}, 3, "2100-02-21"},  {{2009, 1, 20}, 5, "2008-12-"},
        {{2009, 10, 31}, 5, "2009-09-"}, {{2009, 6, 17}, 4, ""},           {{2009, 6, 17}, 13, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(c.date, c.mode), c.expected) << c.date.toString().toStdString() << " mode " << c.mode;
}

TEST(DueDates, CalcdateRefusesOldYears) {
    controls::RecordingResponder responder;
    // While this scope lives, the message goes to the recording responder, where the test can read
    // it.
    controls::ScopedResponder scope(&responder);
    EXPECT_EQ(calc(QDate(1960, 12, 31), 10), "");
    // This has to stop the test on failure, since the next line reads the first entry and an empty
    // record has none.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, "Error CalcDate:Dates before January 1. 1960 are not supported");
    EXPECT_EQ(calc(QDate(1961, 1, 1), 10), "1961-01-02");
}

// Two digits keep date texts in calendar order when they are compared as text; "2024-9" would sort
// behind "2024-10".
TEST(DueDates, CorrectdatePadsOneDigit) {
    EXPECT_EQ(correctdate(1), "01");
    EXPECT_EQ(correctdate(9), "09");
    EXPECT_EQ(correctdate(10), "10");
    EXPECT_EQ(correctdate(12), "12");
}

// With an option of 0 or less the due value picks the upper limit: 0 means up to today, the other
// values tried here mean up to day 31 of the current month. As a text, '2024-02-31' still sorts
// behind each real day of February, so no month length is needed. Options 1 to 6 ignore that limit
// and test today, tomorrow, this week, next week, this month and next month; December rolls over
// to '2025-01-%'.
TEST(DueDates, DueClauseByPeriod) {
    const struct {
        QDate today;
        int option, due;
        QString period; // "" : no date test
    } cases[] = {
        {{2024, 3, 5}, 0, 0, "   and  artikel.nextkal <= '2024-03-05'"},
        {{2024, 3, 5}, -3, 0, "   and  artikel.nextkal <= '2024-03-05'"},
        {{2024, 3, 5}, 0, 1, "   and  artikel.nextkal <= '2024-03-31' "},
        {{2024, 2, 10}, 0, -1, "   and  artikel.nextkal <= '2024-02-31' "},
        {{2024, 2, 10}, 0, 2, "   and  artikel.nextkal <= '2024-02-31' "},
        {{2024, 3, 5}, 1, 0, "   and  artikel.nextkal like '2024-03-05'"},
        {{2024, 12, 31}, 2, 0, "   and  artikel.nextkal like '2025-01-01'"},
        {{2024, 12, 26}, 3, 0, "   and  artikel.nextkal between '2024-12-22' and '2024-12-28'"},
        {{2024, 12, 26}, 4, 0, "   and  artikel.nextkal between '2024-12-29' and '2025-01-04'"},
        {{2024, 3, 5}, 5, 0, "   and  artikel.nextkal like '2024-03-%'"},
        {{2024, 3, 5}, 6, 0, "   and  artikel.nextkal like '2024-04-%'"},
        {{2024, 9, 15}, 6, 0, "   and  artikel.nextkal like '2024-10-%'"},
        {{2024, 12, 15}, 6, 0, "   and  artikel.nextkal like '2025-01-%'"},
        {{2024, 3, 5}, 7, 0, ""},
    };
    // Both the gauge and its type need an interval above zero, whatever the period, even for
    // option 7, which has no date test.
    const QString intervals = "   and artikel.intervall > 0   and artikelart.intervall > 0";
    // A date "up to" one goes with the test that there is a date: the
    // empty text sorts before each one.
    const QString hasDate = " and artikel.nextkal <> ''";
    for (const auto& c : cases)
        EXPECT_EQ(listload::dueClause(c.today, c.option, c.due, false), "   and  artikel.status_id in (1,4)" +
                                                                            (c.option <= 0 ? hasDate : "") +
                                                                            c.period + intervals)
            << c.today.toString().toStdString() << " option " << c.option;
    // The last argument adds status 2 to the list. Only the start of the clause is compared, as
    // the table above covers the rest.
    EXPECT_TRUE(
        listload::dueClause({2024, 3, 5}, 0, 0, true).startsWith("   and  artikel.status_id in (1,2,4)"));
}

// Zeros in front make the text order of the cells equal to their numeric order: "007", "042",
// "100". A text longer than three characters would break that order, so "1234" gives an empty
// cell, as does an empty input.
TEST(DueDates, RatingCellHasThreeCharactersOrNone) {
    const struct {
        QString in, out;
    } cases[] = {{"0", "000"}, {"7", "007"}, {"42", "042"}, {"100", "100"}, {"", ""}, {"1234", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(listload::ratingCell(c.in), c.out) << c.in;
}

TEST(DueDates, SortingAddsNoConditionToAnyView) {
    for (int view : {1, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
        const auto s = listload::viewStatement(view, 2, "x", QDate(2024, 3, 5), false);
        // The column must not appear anywhere in the statement, since a test on it would drop rows
        // from the view; ending in ident_nr shows that nothing follows the sort column.
        EXPECT_FALSE(s.sql.contains("kalib_vorgangid")) << view;
        EXPECT_TRUE(s.sql.endsWith("ident_nr")) << view;
    }
}

} // namespace
