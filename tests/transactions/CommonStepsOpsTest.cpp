// The steps every transaction shares: time stamps, scores and due dates.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/Recorder.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST(TimeStamps, DateAndTimeTexts) {
    const struct {
        QDateTime at;
        // The seconds are dropped, not rounded: 23:59:59 stays 23:59 on the same day. Two spaces
        // part date and time.
        const char *date, *dateTime;
    } cases[] = {
        {QDateTime(QDate(2024, 5, 7), QTime(9, 5, 42)), "2024-05-07", "2024-05-07  09:05"},
        {QDateTime(QDate(2009, 7, 3), QTime(23, 59, 59)), "2009-07-03", "2009-07-03  23:59"},
        {QDateTime(QDate(2030, 12, 31), QTime(0, 0)), "2030-12-31", "2030-12-31  00:00"},
    };
    for (const auto& tc : cases) {
        // The lambda holds tc by reference, so stampNow has to run within the same pass of the
        // loop.
        transactions::setClock([&] { return tc.at; });
        const transactions::Stamp s = transactions::stampNow();
        EXPECT_EQ(s.date, tc.date);
        EXPECT_EQ(s.dateTime, tc.dateTime);
    }
    // The last lambda refers to a tc that is gone once the loop ends, so it must not stay
    // installed as the clock.
    transactions::setClock({});
}

TEST(Scores, IssueScore) {
    const struct {
        // The product is divided by 100 and cut toward zero: 10 * 15 gives 1, 7 * 3 gives 0. A
        // negative gauge score keeps its sign, a negative user score doesn't.
        int gauge, user, expected;
    } cases[] = {{10, 10, 1}, {10, 15, 1}, {10, -20, 2}, {-10, 10, -1}, {7, 3, 0}, {28, 225, 62}};
    for (const auto& tc : cases)
        EXPECT_EQ(issueScore(tc.gauge, tc.user), tc.expected) << tc.gauge << " " << tc.user;
}

TEST(Scores, CostCentreChangeScore) {
    const struct {
        // Positive values multiply by 1 + kst / 10, so 15 turns 100 into 250. Negative ones divide
        // instead: 100 / 1.5 is cut to 66.
        int gauge, kst, expected;
    } cases[] = {{100, 10, 200}, {100, 15, 250}, {100, 0, 100}, {100, -5, 66}, {-100, 10, -200}};
    for (const auto& tc : cases)
        EXPECT_EQ(kstChangeScore(tc.gauge, tc.kst), tc.expected) << tc.gauge << " " << tc.kst;
}

TEST(NextCalibration, MonthsOnwardWithTheDayCutToTheMonth) {
    const struct {
        // Months past December carry into the year: July plus 18 is January two years on. A day
        // the target month lacks becomes its last, as 31 August plus 1 month gives 30 September.
        int d, m, y, months;
        const char* expected;
    } cases[] = {
        {15, 5, 2020, 12, "2021-05-15"}, {5, 6, 2020, 6, "2020-12-05"},   {5, 7, 2020, 6, "2021-01-05"},
        {5, 7, 2020, 18, "2022-01-05"},  {9, 9, 2020, 120, "2030-09-09"}, {31, 1, 2024, 1, "2024-02-28"},
        {31, 1, 2023, 1, "2023-02-28"},  {31, 8, 2020, 1, "2020-09-30"},  {30, 8, 2020, 6, "2021-02-28"},
        {29, 2, 2024, 12, "2025-02-28"}, {31, 12, 2020, 0, "2020-12-31"}, {1, 1, 2020, 12, "2021-01-01"},
        {15, 11, 2020, 3, "2021-02-15"}, {10, 5, 2010, 3, "2010-08-10"},  {1, 1, 1960, 0, "1960-01-01"},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(CalcNextCal(tc.d, tc.m, tc.y, tc.months), tc.expected) << tc.expected;
}

TEST(NextCalibration, YearsBefore1960AreRefused) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    App.reset();
    // The starting year decides: a result in 1960 doesn't save a start in 1959.
    EXPECT_EQ(CalcNextCal(31, 12, 1959, 12), "");
    App.sprachversion = 1;
    EXPECT_EQ(CalcNextCal(1, 1, 1900, 1), "");
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text, u("Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht"));
    EXPECT_EQ(responder.shown[1].text, "Dates before January 1. 1960 are not supported");
    EXPECT_EQ(responder.shown[1].title, "Error CalcNextCal");
    App.reset();
}
