// The search-index rows of one gauge and of every gauge, on every back-end,
// as a program without windows writes them.
#include "../gauges/GaugeOpsSupport.h"
#include "MetaSearchFixture.h"

#include "core/Indexes.h"
#include "search/ops/MetaSearch.h"
#include "search/ops/MetaSearchRows.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>

using gtest_gauges::GaugeDbWithoutWindows;
using gtest_gauges::u;

class MetaSearchItem : public MetaSearchFixture<GaugeDbWithoutWindows> {};
TARVELO_ON_ALL_BACKENDS(MetaSearchItem);

class MetaSearchAll : public MetaSearchItem {};
TARVELO_ON_ALL_BACKENDS(MetaSearchAll);

TEST_P(MetaSearchItem, RowsFollowTheGaugeAndItsChecks) {
    exec(QStringLiteral("update artikel set notes = ?, kalib_schein = ?, nextkal = ? where artikel_id = 1"),
         {u("O'Brien \"neu\""), u("KS-1.pdf"), u("2025-01-01")});
    CreateMetasearchDataItem(1);
    // The latest check is the one with the highest id (3, rating 25), not the
    // latest date; the mean of 10 and 25, 17.5, rounds as the gauge's does: 18.
    EXPECT_EQ(texts(1), (QStringList{u("PM-001"), u("Messschieber"), u("Dreherei"), u("M1"),
                                     u("Messschieber 150"), "", "", u("O'Brien \"neu\""), "", "1", "12",
                                     u("2025-01-01"), u("KS-1.pdf"), "2", "075", "82"}));
    EXPECT_EQ(count("metasearch", "artikel_id = 1"), 16);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(MetaSearchItem, AGaugeWithoutChecksAndOldRows) {
    // PM-002 has an old row of kind 1 and only its creation.
    CreateMetasearchDataItem(2);
    const QStringList t = texts(2);
    EXPECT_EQ(t[0], "PM-002");
    // Never rated: no rating to search for, which "100" (rated 0) would claim.
    EXPECT_EQ(t.mid(13), (QStringList{"0", "", ""}));
    EXPECT_EQ(count("metasearch", "artikel_id = 2"), 16);
}

TEST_P(MetaSearchItem, LatestScoreAndMeanByRatings) {
    const struct {
        const char* ratings; // of checks 2 and 3
        int rating2, rating3;
        const char* latest;
        const char* mean;
    } cases[] = {
        {"95", 0, 95, "005", "52"}, {"58", 0, 58, "042", "71"}, {"100", 0, 100, "000", "50"},
        {"0", 0, 0, "100", "100"},  {"7", 7, 7, "093", "93"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.ratings);
        exec(QStringLiteral("update vorgang set rating = ? where vorgang_id = 2"), {tc.rating2});
        exec(QStringLiteral("update vorgang set rating = ? where vorgang_id = 3"), {tc.rating3});
        CreateMetasearchDataItem(1);
        EXPECT_EQ(texts(1).mid(14), (QStringList{u(tc.latest), u(tc.mean)}));
    }
}

TEST_P(MetaSearchItem, AGaugeThatIsNotFoundKeepsItsRows) {
    exec(QStringLiteral("update artikel set hersteller_id = 99 where artikel_id = 2"));
    CreateMetasearchDataItem(2);
    CreateMetasearchDataItem(42);
    EXPECT_EQ(rows("select metadata_id, metadata from metasearch where artikel_id = 2"),
              QStringList{"1|alt"});
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(MetaSearchItem, AFailedLookUpWritesNothing) {
    CreateMetasearchDataItem(1);
    const QStringList before = texts(1);
    exec(QStringLiteral("update artikel set benennung1 = 'neu' where artikel_id = 1"));
    // The look-ups of the checks fail: the old rows stay whole.
    exec(QStringLiteral("alter table vorgang rename to vorgang_alt"));
    CreateMetasearchDataItem(1);
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:CreateMetaSearchDataItem"});
    EXPECT_EQ(texts(1), before);
}

// The rating's rows of a range of gauges, both kinds in one group: each
// gauge's own texts, the other kinds, the gauges past the range and a kind
// the index does not have left alone.
TEST_P(MetaSearchItem, RatingRowsOfARangeInOneGroup) {
    for (int g : {1, 2, 3})
        CreateMetasearchDataItem(g);
    exec(QStringLiteral("update metasearch set metadata = 'x'"));
    EXPECT_EQ(metasearch::rewriteRows({15, 16, 99}, 1, 2), 2);
    EXPECT_EQ(texts(1).mid(13), (QStringList{"x", "075", "82"}));
    EXPECT_EQ(texts(2).mid(13), (QStringList{"x", "", ""}));
    EXPECT_EQ(texts(1).first(), "x");
    EXPECT_EQ(texts(3).mid(13), (QStringList{"x", "x", "x"}));
    EXPECT_EQ(count("metasearch", "metadata_id = '99'"), 0);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// Another desk renames a gauge and writes its index rows while the pass
// runs: the pass must not put the old name back.
TEST_P(MetaSearchAll, ASaveMadeDuringThePassIsNotUndone) {
    std::unique_ptr<trvdb::Connection> other;
    if (db->backend->isServer()) other = db->backend->connect();
    auto save = [&] {
        const QString rename = QStringLiteral("update artikel set benennung1 = ? where artikel_id = 3");
        const QString row =
            QStringLiteral("update metasearch set metadata = ? where artikel_id = 3 and metadata_id = '5'");
        if (other) {
            trvdb::TransactionGuard g(*other);
            ASSERT_TRUE(g.execute(rename, {u("Vom anderen Platz")}));
            ASSERT_TRUE(g.execute(row, {u("Vom anderen Platz")}));
            ASSERT_TRUE(g.commit()) << g.error().message.toStdString();
        } else {
            exec(rename, {u("Vom anderen Platz")});
            exec(row, {u("Vom anderen Platz")});
        }
    };
    CreateMetasearchDataItem(3);
    // Runs at the pass's first turn between two gauges.
    QMetaObject::invokeMethod(QCoreApplication::instance(), save, Qt::QueuedConnection);
    QThread::msleep(6);
    CreateMetasearchData();
    EXPECT_EQ(texts(3)[4], u("Vom anderen Platz"));
    EXPECT_EQ(count("metasearch", "artikel_id = 3"), 16);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

TEST_P(MetaSearchAll, LookUpIndexesOnNewAndOlderDatabases) {
    const bool sqlite = kind == 0;
    const auto indexes = [&] {
        return sqlite ? column(QStringLiteral(
                            "select name from sqlite_master where type = 'index'"
                            " and name in ('idx_metasearch_artikel', 'idx_vorgang_artikel') order by name"))
                      : column(QStringLiteral(
                            "select distinct index_name from information_schema.statistics"
                            " where table_schema = database() and index_name in"
                            " ('idx_metasearch_artikel', 'idx_vorgang_artikel') order by index_name"));
    };
    const QStringList expected{"idx_metasearch_artikel", "idx_vorgang_artikel"};
    EXPECT_EQ(indexes(), expected);
    const int vorgaenge = count("vorgang");
    exec(sqlite ? QStringLiteral("drop index idx_metasearch_artikel")
                : QStringLiteral("drop index idx_metasearch_artikel on metasearch"));
    EXPECT_EQ(indexes(), QStringList{"idx_vorgang_artikel"});
    schema::addMissingIndexes(*conn);
    EXPECT_EQ(indexes(), expected);
    EXPECT_EQ(count("vorgang"), vorgaenge);
}
