// A check without a rating (a verdict only, nothing counted) beside rated
// ones: it is in no mean, and a gauge without a rated check has no average.
#include "RatingDb.h"

#include "measurement/ops/Rating.h"

#include <functional>

using rating_test::Pos;
using rating_test::RatingDb;

namespace {

class UnratedCheck : public RatingDb {
  protected:
    // A booked verdict: one attribute step, taken out of no rating and
    // counted by none, so the check keeps no rating.
    void addVerdictOnly(int vorgangId, int artikelId) {
        addCheck(vorgangId, artikelId, -1, {{0, "", "X", 0, 0, ""}}, 8);
    }
    QString average(int artikelId) {
        return value(
                   QStringLiteral("select count(*) from artikel where artikel_id = ? and ratingavg is null"),
                   {artikelId}) == QStringLiteral("1")
                   ? QStringLiteral("none")
                   : value(QStringLiteral("select ratingavg from artikel where artikel_id = ?"), {artikelId});
    }
};
TARVELO_ON_ALL_BACKENDS(UnratedCheck);

TEST_P(UnratedCheck, ACheckWithoutARatingIsInNoMean) {
    const struct {
        const char* road;
        std::function<void()> run;
        bool indexRows;
    } roads[] = {
        {"one gauge",
         [] {
             for (int g = 1; g <= 3; ++g)
                 startratingitem(g);
         },
         true},
        {"every gauge", [] { StartRating(); }, false},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        exec(QStringLiteral("delete from vorgangpos"));
        exec(QStringLiteral("delete from vorgang"));
        // Gauge 1: rated 90 earlier, then a verdict booked.
        addCheck(10, 1, 90, {});
        addVerdictOnly(11, 1);
        exec(QStringLiteral("update artikel set rating = 90, ratingavg = 90 where artikel_id = 1"));
        // Gauge 2: a check rated 0 is rated, unlike the verdict between it and the 70.
        addCheck(20, 2, -1, {{0, "", "-", 0, 0, "1"}});
        addVerdictOnly(21, 2);
        addCheck(22, 2, 70, {});
        // Gauge 3: nothing but a verdict.
        addVerdictOnly(30, 3);
        exec(QStringLiteral("update artikel set rating = 42, ratingavg = 43 where artikel_id = 3"));

        road.run();

        EXPECT_EQ(vorgangRating(11), "");
        EXPECT_EQ(vorgangRating(20), "0");
        EXPECT_EQ(gauge(1), "90|90|");
        EXPECT_EQ(gauge(2).section('|', 0, 0), "70");
        EXPECT_EQ(average(2), "35");
        // No rated check: no rating, whatever an older run left.
        EXPECT_EQ(gauge(3).section('|', 0, 0), "");
        EXPECT_EQ(average(3), "none");
        if (road.indexRows) {
            EXPECT_EQ(indexRow(1, 16), "10");
            EXPECT_EQ(indexRow(2, 16), "65");
            EXPECT_EQ(indexRow(3, 15), "");
            EXPECT_EQ(indexRow(3, 16), "");
        }
    }
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join('|').toStdString();
}

} // namespace
