// The number masks of the lists and the next calibration date.
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/NumberText.h"
#include "transactions/ops/CalcNextCal.h"

#include "app/Application.h"
#include "controls/TestResponder.h"

#include <gtest/gtest.h>

// Checks two value helpers that need no database: the masks that turn a stored measurement into
// display text, and the adding of months to a calibration date. The mask test runs tables of
// inputs and also parses the shown texts back, so display and input must agree. The date tests
// cover the month arithmetic and then the refusal, which reports through the global App and a
// message box caught by a responder.
TEST(NumberMask, EveryMaskShowsAndReadsBackTheStoredValue) {
    const struct {
        // Stored numbers count hundred-thousandths: 1250000 shows as 12.50000 and 1 as .00001.
        // They are 64-bit because 123456789012 does not fit into 32 bits.
        qint64 stored;
        const char *minus, *plus, *plain, *shortMask;
    } cases[] = {
        {0, ".00000", ".00000", ".00000", ".00000"},
        {5000, ".05000", "+.05000", ".05000", ".05000"},
        {-5000, "-.05000", "-.05000", "-.05000", "-.05000"},
        {1250000, "12.50000", "+12.50000", "12.50000", "12.50000"},
        {-2500000, "-25.00000", "-25.00000", "-25.00000", "-25.00000"},
        {123456789, "1234.56789", "+1234.56789", "1234.56789", "1234.56789"},
        {1000000000, "10000.00000", "+10000.00000", "10000.00000", "10000.00000"},
        {123456789012, "1234567.89012", "+1234567.89012", "1234567.89012", "1234567.89012"},
        {1, ".00001", "+.00001", ".00001", ".00001"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.stored);
        const QString stored = QString::number(tc.stored);
        const QString shown[] = {StoredInMask(stored, "-#####.00000"), StoredInMask(stored, "+#####.00000"),
                                 StoredInMask(stored, "#####.00000"), StoredInMask(stored, "-#.00000")};
        EXPECT_EQ(shown[0], tc.minus);
        EXPECT_EQ(shown[1], tc.plus);
        EXPECT_EQ(shown[2], tc.plain);
        EXPECT_EQ(shown[3], tc.shortMask);
        // Each form must parse back to the same stored text, so +12.50000 gives 1250000 again
        // despite its plus sign.
        for (const QString& s : shown)
            EXPECT_EQ(CorrectFloat(s), stored) << s.toStdString();
    }
    // A value that rounds to zero shows no sign.
    const struct {
        // These values are not scaled. -0.000004 rounds to zero at five decimals and loses its
        // minus, while -0.000006 becomes -.00001 and keeps it.
        double value;
        const char *mask, *shown;
    } zeros[] = {
        {-0.000004, "-#.00000", ".00000"},
        {-0.000004, "-#####.00000", ".00000"},
        {0.000004, "+#####.00000", ".00000"},
        {-0.004, "#.00", ".00"},
        {-0.04, "#.0", ".0"},
        {-0.4, "#", "0"},
        {-0.000006, "-#.00000", "-.00001"},
    };
    for (const auto& z : zeros)
        EXPECT_EQ(FormatMask(z.value, z.mask), z.shown) << z.value << " in " << z.mask;
    // The stored text is scaled before it is rounded: -0.4 becomes -0.000004, which shows as zero.
    EXPECT_EQ(StoredInMask("-0.4", "-#.00000"), ".00000");
    // Empty and non-numeric stored texts show as zero.
    EXPECT_EQ(StoredInMask("", "-#####.00000"), ".00000");
    EXPECT_EQ(StoredInMask("abc", "+#####.00000"), ".00000");
}

TEST(CalcNextCal, MovesByWholeMonthsAndCutsTheDay) {
    const struct {
        // A day the target month lacks is cut: 31 August plus 1 gives 30 September. February ends
        // at 28 even in a leap year, so 31 January 2024 plus 1 gives 2024-02-28. Month 7 of 2023
        // plus 18 makes 25, which is January 2025.
        int day, month, year, months;
        const char* due;
    } cases[] = {
        {15, 5, 2023, 12, "2024-05-15"}, {5, 6, 2023, 6, "2023-12-05"},   {5, 7, 2023, 6, "2024-01-05"},
        {5, 7, 2023, 18, "2025-01-05"},  {9, 9, 2023, 120, "2033-09-09"}, {31, 1, 2023, 1, "2023-02-28"},
        {31, 8, 2023, 1, "2023-09-30"},  {30, 8, 2023, 6, "2024-02-28"},  {29, 2, 2024, 12, "2025-02-28"},
        {31, 1, 2024, 1, "2024-02-28"},  {31, 12, 2023, 0, "2023-12-31"}, {3, 4, 2023, 0, "2023-04-03"},
        {1, 1, 2023, 12, "2024-01-01"},  {1, 1, 1960, 1, "1960-02-01"},   {30, 11, 2023, 3, "2024-02-28"},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(CalcNextCal(tc.day, tc.month, tc.year, tc.months), tc.due)
            << tc.day << "." << tc.month << "." << tc.year << " + " << tc.months;
}

TEST(CalcNextCal, RefusesYearsBefore1960InTheUsersLanguage) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    for (int language : {0, 1}) {
        App.sprachversion = language;
        EXPECT_EQ(CalcNextCal(31, 12, 1959, 12), "");
        EXPECT_EQ(App.titlestop, "Error CalcNextCal");
        EXPECT_EQ(App.stopmeldung,
                  language == 0
                      ? QString::fromUtf8("Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht")
                      : QStringLiteral("Dates before January 1. 1960 are not supported"));
    }
    // App is global, so later tests need the language back at 0. The two boxes are one refusal per
    // language.
    App.sprachversion = 0;
    EXPECT_EQ(responder.shown.size(), 2u);
}
