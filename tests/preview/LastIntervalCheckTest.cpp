// The last interval check section, the one part of a report read from the
// database, on every back-end.
#include "PreviewFixture.h"
#include "support/TestEnv.h"

#include "app/Application.h"
#include "preview/ops/ReportText.h"

using namespace previewtest;

namespace {

class LastIntervalCheck : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        App.reset();
        openDatabase(QStringLiteral("lastcheck"));
        addIntervalChecks(*conn);
    }
    void TearDown() override {
        testenv::AppDatabaseTest::TearDown();
        App.reset();
    }
    // The section's lines after its four head lines; "failed" when the
    // section abandoned the report.
    QStringList positions(int artikelId, bool german) {
        QString report;
        if (!preview::lastIntervalCheck(artikelId, german, report)) return {QStringLiteral("failed")};
        QStringList l = report.split(preview::kCR);
        EXPECT_TRUE(l.last().isEmpty());
        l.removeLast();
        EXPECT_EQ(l.size() >= 4 ? l[3] : QString(), preview::ruleLine());
        return l.mid(4);
    }
};

QString col(const QString& s, int w) {
    return s.leftJustified(w, QLatin1Char(' '));
}

} // namespace

TEST_P(LastIntervalCheck, OnlyTheLatestCheckWithItsOwnStepTable) {
    // Gauge 1: 61 (internal) over 60 (external, a later date); the position
    // of a step that is gone is left out.
    EXPECT_EQ(
        positions(1, true),
        (QStringList{
            col("Zylinder", 29) + col("10.00000", 14) + col(".01000", 14) + col("-.01000", 14) +
                col("10.00150", 12),
            col(u("Sichtprüfung"), 29) + QString(42, QLatin1Char(' ')) + col("i.O.", 12),
            // A nominal too long for its column stands whole; no measured
            // value is an empty cell, not a 0.
            col("Bohrung", 29) + "-12345.67890   " + col(".00000", 14) + col("-.00150", 14) + col("", 12),
        }));
    // Gauge 2: external steps, an umlaut name as the back-end stores it; step
    // 1 has no external row.
    EXPECT_EQ(positions(2, false), QStringList{col(u("Außenmaß"), 29) + col("1.23456", 14) +
                                               col(".00500", 14) + col("-.00500", 14) + col("1.23400", 12)});
    // The decimal mark of the user's number settings, as the standard values beside them.
    {
        testenv::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(positions(2, false),
                  QStringList{col(u("Außenmaß"), 29) + col("1,23456", 14) + col(",00500", 14) +
                              col("-,00500", 14) + col("1,23400", 12)});
    }
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(LastIntervalCheck, NoCheckAndAnUnknownStepTable) {
    EXPECT_EQ(positions(99, true), QStringList{"Keine Daten vorhanden"});
    EXPECT_EQ(positions(99, false), QStringList{"No date found"});
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(positions(3, false), QStringList{"failed"});
    EXPECT_EQ(shownTexts(), QStringList{"Error PrintViews 1"});
}

TEST_P(LastIntervalCheck, HeadLinesInBothLanguages) {
    QString de, en;
    ASSERT_TRUE(preview::lastIntervalCheck(99, true, de));
    ASSERT_TRUE(preview::lastIntervalCheck(99, false, en));
    const QStringList d = de.split(preview::kCR), e = en.split(preview::kCR);
    EXPECT_EQ(d[0], u("MESSWERTE DER LETZTEN INTERVALLPRÜFUNG"));
    EXPECT_EQ(e[0], "VALUES OF LAST INTERVAL CALIBRATION");
    EXPECT_EQ(d[1], QString(71, QLatin1Char(' ')) + "Mark/");
    EXPECT_EQ(e[1], d[1]);
    EXPECT_EQ(d[2], u("Prüfschrittbezeichnung       Sollwert      OT            UT            Istwert"));
    EXPECT_EQ(e[2], "Calibration step             Target value  HT            LT            Measured Value");
}

TARVELO_ON_ALL_BACKENDS(LastIntervalCheck);
