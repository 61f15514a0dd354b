// The scores of one measured value, the zone and the measured-value text check.
#include "measurement/ops/RatingScore.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using Eval = int (*)(int, int, int, int, int, int, int);

// One row holds the evaluator's seven arguments in call order, so the initialisers in the table
// read like the calls themselves. Swapping two of the ints here would still compile and silently
// change every row.
struct ScoreCase {
    const char* what;
    // All three evaluators share one signature, which lets a single table and loop cover them.
    Eval eval;
    // ist and soll are absolute, while ot and ut are signed offsets from soll: 2000 and -2000 put
    // the limits at soll + 2000 and soll - 2000. mu widens the band by half its value on both
    // sides, so mu 400 accepts deviations up to 2200.
    int ist, soll, ot, ut, mu, mode, zone;
    // A percentage cut to an integer, or 101 outside the band. NF and PF can also leave 0 to 100
    // inside the band, as the rows expecting 111 and -11 show.
    int expected;
};

// One unit is 0.00001 mm, so a deviation of 1000 is half of the 2000 tolerance.
constexpr int S0 = 1000000; // 10 mm, tolerance +-0.02 mm below
// S grows with the distance from nominal: 0 on it, 100 on either limit.
const Eval S = doratingvalueeval0;
// In linear mode NF runs across the whole band, 0 at the lower limit and 100 at the upper: at
// +1000 it is (1000 + 2000) / 4000 = 75.
const Eval NF = doratingvalueeval1;
// PF is the linear mirror of NF: at +1000 it is (2000 - 1000) / 4000 = 25.
const Eval PF = doratingvalueeval2;

// With mu 400 the band around each limit starts at 2000 - 200 = 1800, inclusive. There T+MU
// changes its divisor from 1800 to 2200, so S drops from 99 at 1799 to 81 at 1800. NF T-MU at
// +1900 is (1900 + 1800) / 3600 = 102, and only T caps NF at 100. With mu 3 the limits move by
// 1.5: around S0 they become 1002001 and 997998, giving 2002 / 4003 = 50, but around -S0 the cut
// goes the other way and gives 2001 / 4003 = 49. Unequal x2 divides by ot even below nominal:
// (2500 / 1000) squared = 625.
const ScoreCase kScores[] = {
    // mu 0, "S", every mode
    {"S on nominal linear", S, S0, S0, 2000, -2000, 0, 0, 0, 0},
    {"S on nominal x2", S, S0, S0, 2000, -2000, 0, 1, 0, 0},
    {"S on nominal x4", S, S0, S0, 2000, -2000, 0, 2, 0, 0},
    {"S half linear", S, S0 + 1000, S0, 2000, -2000, 0, 0, 0, 50},
    {"S half x2", S, S0 + 1000, S0, 2000, -2000, 0, 1, 0, 25},
    {"S half x4 6.25", S, S0 + 1000, S0, 2000, -2000, 0, 2, 0, 6},
    {"S 56.99999 truncated", S, S0 + 1140, S0, 2000, -2000, 0, 0, 0, 56},
    {"S 1140 x2", S, S0 + 1140, S0, 2000, -2000, 0, 1, 0, 32},
    {"S 1140 x4", S, S0 + 1140, S0, 2000, -2000, 0, 2, 0, 10},
    {"S upper limit linear", S, S0 + 2000, S0, 2000, -2000, 0, 0, 0, 100},
    {"S upper limit x4", S, S0 + 2000, S0, 2000, -2000, 0, 2, 0, 100},
    {"S lower limit x2", S, S0 - 2000, S0, 2000, -2000, 0, 1, 0, 100},
    {"S above", S, S0 + 2001, S0, 2000, -2000, 0, 0, 0, 101},
    {"S below", S, S0 - 2001, S0, 2000, -2000, 0, 2, 0, 101},
    // mu 0, "NF" and "PF"
    {"NF nominal", NF, S0, S0, 2000, -2000, 0, 0, 0, 50},
    {"NF half", NF, S0 + 1000, S0, 2000, -2000, 0, 0, 0, 75},
    {"NF upper", NF, S0 + 2000, S0, 2000, -2000, 0, 0, 0, 100},
    {"NF lower", NF, S0 - 2000, S0, 2000, -2000, 0, 0, 0, 0},
    {"PF nominal", PF, S0, S0, 2000, -2000, 0, 0, 0, 50},
    {"PF half", PF, S0 + 1000, S0, 2000, -2000, 0, 0, 0, 25},
    {"PF upper", PF, S0 + 2000, S0, 2000, -2000, 0, 0, 0, 0},
    {"PF lower", PF, S0 - 2000, S0, 2000, -2000, 0, 0, 0, 100},
    {"NF x2 as S", NF, S0 + 1000, S0, 2000, -2000, 0, 1, 0, 25},
    {"NF x4 as S", NF, S0 + 1000, S0, 2000, -2000, 0, 2, 0, 6},
    {"PF x2 as S", PF, S0 + 1000, S0, 2000, -2000, 0, 1, 0, 25},
    {"PF x4 as S", PF, S0 + 1000, S0, 2000, -2000, 0, 2, 0, 6},
    {"NF outside", NF, S0 + 2001, S0, 2000, -2000, 0, 0, 0, 101},
    {"PF outside", PF, S0 - 2001, S0, 2000, -2000, 0, 1, 2, 101},
    // mu 400, "S" linear, zones T / T+MU / T-MU
    {"S d1000 T", S, S0 + 1000, S0, 2000, -2000, 400, 0, 0, 45},
    {"S d1000 T+MU", S, S0 + 1000, S0, 2000, -2000, 400, 0, 1, 55},
    {"S d1000 T-MU", S, S0 + 1000, S0, 2000, -2000, 400, 0, 2, 50},
    {"S d1000 T+MU x2", S, S0 + 1000, S0, 2000, -2000, 400, 1, 1, 17},
    {"S d1799 T", S, S0 + 1799, S0, 2000, -2000, 400, 0, 0, 81},
    {"S d1799 T+MU", S, S0 + 1799, S0, 2000, -2000, 400, 0, 1, 99},
    {"S d1799 T-MU", S, S0 + 1799, S0, 2000, -2000, 400, 0, 2, 89},
    {"S d1800 band T", S, S0 + 1800, S0, 2000, -2000, 400, 0, 0, 90},
    {"S d1800 band T+MU", S, S0 + 1800, S0, 2000, -2000, 400, 0, 1, 81},
    {"S d1800 band T-MU", S, S0 + 1800, S0, 2000, -2000, 400, 0, 2, 100},
    {"S d2100 T", S, S0 + 2100, S0, 2000, -2000, 400, 0, 0, 100},
    {"S d2100 T+MU", S, S0 + 2100, S0, 2000, -2000, 400, 0, 1, 95},
    {"S d2100 T-MU", S, S0 + 2100, S0, 2000, -2000, 400, 0, 2, 100},
    {"S d2200 T", S, S0 + 2200, S0, 2000, -2000, 400, 0, 0, 100},
    {"S d2200 T+MU", S, S0 + 2200, S0, 2000, -2000, 400, 0, 1, 100},
    {"S d2200 T-MU", S, S0 + 2200, S0, 2000, -2000, 400, 0, 2, 100},
    {"S d2201", S, S0 + 2201, S0, 2000, -2000, 400, 0, 1, 101},
    {"S d-1900 T", S, S0 - 1900, S0, 2000, -2000, 400, 0, 0, 95},
    {"S d-1900 T+MU", S, S0 - 1900, S0, 2000, -2000, 400, 0, 1, 86},
    {"S d-1900 T-MU", S, S0 - 1900, S0, 2000, -2000, 400, 0, 2, 100},
    // mu 400, "NF" / "PF" linear
    {"NF nominal T", NF, S0, S0, 2000, -2000, 400, 0, 0, 50},
    {"NF nominal T+MU", NF, S0, S0, 2000, -2000, 400, 0, 1, 50},
    {"PF nominal T-MU", PF, S0, S0, 2000, -2000, 400, 0, 2, 50},
    {"NF T+MU 1001000", NF, S0 + 1000, S0, 2000, -2000, 400, 0, 1, 72},
    {"PF T+MU 1001000", PF, S0 + 1000, S0, 2000, -2000, 400, 0, 1, 27},
    {"NF T capped", NF, S0 + 2200, S0, 2000, -2000, 400, 0, 0, 100},
    {"PF T below 0", PF, S0 + 2200, S0, 2000, -2000, 400, 0, 0, -5},
    {"NF T-MU 102", NF, S0 + 1900, S0, 2000, -2000, 400, 0, 2, 102},
    {"PF T-MU -2", PF, S0 + 1900, S0, 2000, -2000, 400, 0, 2, -2},
    {"NF T-MU 111", NF, S0 + 2200, S0, 2000, -2000, 400, 0, 2, 111},
    {"PF T-MU -11", PF, S0 + 2200, S0, 2000, -2000, 400, 0, 2, -11},
    {"NF T-MU low", NF, S0 - 1900, S0, 2000, -2000, 400, 0, 2, -2},
    {"PF T-MU low", PF, S0 - 1900, S0, 2000, -2000, 400, 0, 2, 102},
    // mu 3: the widened limits drop their fractions toward zero
    {"NF mu3 positive", NF, S0, S0, 2000, -2000, 3, 0, 1, 50},
    {"NF mu3 negative", NF, -S0, -S0, 2000, -2000, 3, 0, 1, 49},
    // unequal tolerances
    {"NF unequal linear", NF, S0 - 2500, S0, 1000, -3000, 0, 0, 0, 12},
    {"NF unequal x2", NF, S0 - 2500, S0, 1000, -3000, 0, 1, 0, 625},
    {"NF unequal x4", NF, S0 - 2500, S0, 1000, -3000, 0, 2, 0, 3906},
    {"PF unequal linear", PF, S0 - 2500, S0, 1000, -3000, 0, 0, 0, 87},
    {"PF unequal x2", PF, S0 - 2500, S0, 1000, -3000, 0, 1, 0, 625},
    {"PF unequal x4", PF, S0 - 2500, S0, 1000, -3000, 0, 2, 0, 3906},
    // an uncertainty larger than the tolerance
    {"S big mu +30 T", S, 30, 0, 100, -100, 300, 0, 0, 30},
    {"S big mu +30 T+MU", S, 30, 0, 100, -100, 300, 0, 1, 12},
    {"S big mu +30 T-MU", S, 30, 0, 100, -100, 300, 0, 2, 100},
    {"S big mu -30 T", S, -30, 0, 100, -100, 300, 0, 0, 30},
    {"S big mu -30 T+MU", S, -30, 0, 100, -100, 300, 0, 1, 12},
    {"S big mu -30 T-MU", S, -30, 0, 100, -100, 300, 0, 2, 100},
    {"S big mu 250", S, 250, 0, 100, -100, 300, 0, 1, 100},
    {"S big mu 251", S, 251, 0, 100, -100, 300, 0, 2, 101},
    // other modes and zones count as linear and "T"
    {"S mode 7", S, S0 + 1000, S0, 2000, -2000, 0, 7, 0, 50},
    {"S zone 5", S, S0 + 1000, S0, 2000, -2000, 400, 0, 5, 45},
    {"NF zone -1 capped", NF, S0 + 2200, S0, 2000, -2000, 400, 3, -1, 100},
    // no number from the formula: 0/0 is 0, x/0 and overflow are held at the 32-bit limits
    {"NF x2 ot 0 on nominal", NF, S0, S0, 0, -200, 0, 1, 0, 0},
    {"NF x2 ot 0 below", NF, S0 - 100, S0, 0, -200, 0, 1, 0, INT_MAX},
    {"PF x4 ot 0 below", PF, S0 - 100, S0, 0, -200, 0, 2, 0, INT_MAX},
    {"NF zero band", NF, S0, S0, 0, 0, 0, 0, 0, 0},
    {"NF T-MU limits meet", NF, S0 + 50, S0, 100, -100, 200, 0, 2, INT_MAX},
    {"PF T-MU limits meet", PF, S0 + 50, S0, 100, -100, 200, 0, 2, INT_MIN},
    {"NF x4 beyond 32 bits", NF, S0 - 1000000, S0, 1, -2000000, 0, 2, 0, INT_MAX},
    // the deviation wraps as a 32-bit difference (here to -1): no overflow, a score in range
    {"S extreme values", S, INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MIN, 1, 1, 0},
};

TEST(RatingScore, WorkedNumbers) {
    for (const ScoreCase& c : kScores) {
        SCOPED_TRACE(c.what);
        // The comparison is exact, so it also pins truncation: 56.99999 has to give 56, and
        // rounding would fail the row.
        EXPECT_EQ(c.eval(c.ist, c.soll, c.ot, c.ut, c.mu, c.mode, c.zone), c.expected);
    }
}

TEST(RatingScore, DoRatingValuePicksTheEvaluatorByEvaluation) {
    // S 50, NF 75, PF 25 for the same value.
    const struct {
        // Evaluations 3 and -1 expect the S score, so values other than 1 and 2 fall back to it.
        // The last row shows that mode is passed on: half the tolerance to the fourth power is
        // 6.25, cut to 6, not the linear 75.
        int evaluation, mode, expected;
    } cases[] = {{0, 0, 50}, {1, 0, 75}, {2, 0, 25}, {3, 0, 50}, {-1, 0, 50}, {1, 2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.evaluation);
        EXPECT_EQ(DoRatingValue(S0 + 1000, S0, 2000, -2000, 0, c.mode, 0, c.evaluation), c.expected);
    }
}

// Zone 0 is inside, 1 outside and 2 the uncertainty band, whose borders belong to it. For
// tolerance 50 and mu 20 the band runs from 40 to 60: 139 is zone 0, 140 and 160 are zone 2, 161
// is zone 1. Odd mu keeps its half here: tolerance 10 with mu 3 ends at 11.5, so 11 is zone 2 and
// 12 is zone 1.
TEST(RatingScore, ZoneAndValueAgreeOutsideAndPartOnlyAtAnExcludedNominal) {
    const struct {
        int ist, soll, ot, ut, mu, zone;
    } cases[] = {
        {150, 100, 50, -50, 0, 0},  {151, 100, 50, -50, 0, 1},  {49, 100, 50, -50, 0, 1},
        {140, 100, 50, -50, 20, 2}, {160, 100, 50, -50, 20, 2}, {161, 100, 50, -50, 20, 1},
        {139, 100, 50, -50, 20, 0}, {50, 100, 50, -50, 20, 2},  {11, 0, 10, -10, 3, 2},
        {12, 0, 10, -10, 3, 1},     {9, 0, 10, -10, 3, 2},      {8, 0, 10, -10, 3, 0},
        {12, 0, 10, -10, 4, 2},     {13, 0, 10, -10, 4, 1},     {7, 0, 10, -10, 4, 0},
        {5, 5, -200, -800, 0, 0},   {5, 5, -200, -800, 2, 1},
    };
    for (const auto& c : cases) {
        // ist and mu together are different in every row, so they are enough to find a failing
        // one.
        SCOPED_TRACE(testing::Message() << c.ist << " " << c.mu);
        EXPECT_EQ(DoRatingZone(c.ist, c.soll, c.ot, c.ut, c.mu, 0, 0, 0), c.zone);
        // Evaluation 0 is S, which stays within 0 to 100 inside the band, so 101 can only mean
        // outside. NF would not serve here, since under T-MU it passes 100 inside the band.
        const bool outside = DoRatingValue(c.ist, c.soll, c.ot, c.ut, c.mu, 0, 0, 0) == 101;
        // Only the nominal value outside its own band with mu 0 parts the two.
        const bool parts = c.ist == c.soll && c.mu == 0 && c.ot < 0;
        // For nominal 5 with limits -195 and -795, mu 0 gives zone 0 but value 101. With mu 2 both
        // report outside, so the exception needs mu 0 as well.
        EXPECT_EQ(outside, c.zone == 1 || parts);
    }
}

// Inside the band these two stay within 0 to 100, where the evaluators in the table can return 111
// or -11.
TEST(RatingScore, EarlierEvaluatorsStayWithinTheirRange) {
    EXPECT_EQ(doratingvalueeval1_alt(S0 + 2001, S0, 2000, -2000, 0, 0, 0), 101);
    EXPECT_EQ(doratingvalueeval1_alt(S0, S0, 2000, -2000, 0, 0, 0), 50);
    EXPECT_EQ(doratingvalueeval1_alt(S0 + 1000, S0, 2000, -2000, 0, 0, 0), 75);
    EXPECT_EQ(doratingvalueeval2_alt(S0, S0, 2000, -2000, 400, 2, 2), 0);
    EXPECT_EQ(doratingvalueeval2_alt(S0 + 1000, S0, 2000, -2000, 0, 1, 0), 25);
    EXPECT_EQ(doratingvalueeval2_alt(S0 + 2100, S0, 2000, -2000, 400, 0, 2), 100);
    // 2100 / 2200 = 95, the same number S gives for these arguments, and not a score that falls
    // toward the upper limit as linear PF does.
    EXPECT_EQ(doratingvalueeval2_alt(S0 + 2100, S0, 2000, -2000, 400, 0, 1), 95);
    // 2200 is the widened limit, 2000 + 400 / 2, so no step leaves the band and meets 101. Steps
    // of 50 also land exactly on 0, 1800 and 2000, where the formulas change.
    for (int d = -2200; d <= 2200; d += 50) {
        for (int zone = 0; zone <= 2; ++zone) {
            const int a = doratingvalueeval1_alt(S0 + d, S0, 2000, -2000, 400, 0, zone);
            // Mode 2 here and mode 0 above, so the sweep covers one linear and one fourth-power
            // case in all three zones.
            const int b = doratingvalueeval2_alt(S0 + d, S0, 2000, -2000, 400, 2, zone);
            EXPECT_TRUE(a >= 0 && a <= 100) << d << " " << zone;
            EXPECT_TRUE(b >= 0 && b <= 100) << d << " " << zone;
        }
    }
}

TEST(RatingScore, Rangechecknum) {
    // Only the characters count, not their order: digits, signs, comma and point pass, so "--5"
    // and "+,." are accepted. A true result does not promise that the text converts to a number.
    for (const char* ok : {"12,5", "-0.003", "+7", "1-2", "--5", "+,.", "0"})
        EXPECT_TRUE(Rangechecknum(QString::fromLatin1(ok))) << ok;
    // Empty text fails, and so does a blank at either end; the text is not trimmed first.
    // Exponents fail because of the letter.
    for (const char* bad : {"", "12 5", "abc", "1e5", " 1", "5 "})
        EXPECT_FALSE(Rangechecknum(QString::fromLatin1(bad))) << bad;
}

} // namespace
