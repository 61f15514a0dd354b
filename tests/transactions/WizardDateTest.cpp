/*
 * Checks that dates written by wizarddate::text are read back by wizarddate::parse as the same day
 * under German, US and British locales, that text which is no date parses as invalid, and that
 * today() follows the clock given to transactions::setClock.
 */
#include "transactions/WizardDate.h"
#include "transactions/ops/Recorder.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

class WizardDateTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // QLocale() copies the current default; TearDown puts it back, so that the locale of one
        // parameter does not reach later tests.
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        QLocale::setDefault(saved_);
        transactions::setClock({});
    }
    QLocale saved_;
};

TEST_P(WizardDateTest, FourDigitYearReadsBackAsTheSameDay) {
    EXPECT_TRUE(wizarddate::format().contains(QStringLiteral("yyyy")));
    for (const QDate d : {QDate(2026, 12, 17), QDate(1999, 1, 2), QDate(2068, 2, 29), QDate(2101, 10, 31)}) {
        const QString t = wizarddate::text(d);
        EXPECT_TRUE(t.contains(QString::number(d.year()))) << t.toStdString();
        EXPECT_EQ(wizarddate::parse(t), d) << t.toStdString();
    }
}

TEST_P(WizardDateTest, WhatIsNotADateReadsAsInvalid) {
    // The last two have the shape of a date, but there is no month 13 and no day 45.
    for (const char* t : {"", "morgen", "32.13.2026", "13/45/2026"})
        EXPECT_FALSE(wizarddate::parse(QString::fromLatin1(t)).isValid()) << t;
    EXPECT_TRUE(wizarddate::text(QDate()).isEmpty());
}

TEST_P(WizardDateTest, TodayFollowsTheTransactionsClock) {
    transactions::setClock([] { return QDateTime(QDate(2026, 12, 31), QTime(23, 59)); });
    EXPECT_EQ(wizarddate::today(), QDate(2026, 12, 31));
    EXPECT_EQ(wizarddate::parse(wizarddate::text(wizarddate::today().addDays(1))), QDate(2027, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Locales, WizardDateTest, ::testing::Values("de_DE", "en_US", "en_GB"));

} // namespace
