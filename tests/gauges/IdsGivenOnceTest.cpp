// A window may still show a record another desk deleted; a new record must
// never take its id, or the window's next action lands on the new one.
#include "GaugeOpsSupport.h"
#include "app/Application.h"
#include "core/CompanionTables.h"
#include "gauges/ops/GaugeRecords.h"
#include "masterdata/ops/MasterData.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using gtest_gauges::u;

class IdsGivenOnce : public gtest_gauges::GaugeDbWithoutWindows {
  protected:
    // One value as another desk reads it.
    int number(const QString& sql, const trvdb::Params& params = {}) {
        const QStringList v = column(sql, params);
        return v.isEmpty() ? -1 : v.first().toInt();
    }
    AddedGauge add(const char* ident) {
        const AddedGauge added = AddPM(gtest_gauges::newGaugeFields(ident), 2, 0, QStringLiteral("EUR"));
        EXPECT_TRUE(added.stood) << shownTexts().join("; ").toStdString();
        return added;
    }
};
TARVELO_ON_ALL_BACKENDS(IdsGivenOnce);

TEST_P(IdsGivenOnce, ANewGaugeNeverTakesTheIdsOfTheNewestGaugeDeletedAtAnotherDesk) {
    const AddedGauge first = add("EXT-22");
    const int firstCost =
        number(QStringLiteral("select max(kosten_id) from kosten where vorgang_id = ?"), {first.vorgangId});
    ASSERT_GT(firstCost, 0);
    ASSERT_EQ(number(QStringLiteral("select max(artikel_id) from artikel")), first.gaugeId);

    atOtherDesk([&] { EXPECT_TRUE(DeletePM(first.gaugeId)); });
    ASSERT_EQ(number(QStringLiteral("select count(*) from artikel where artikel_id = ?"), {first.gaugeId}),
              0);

    // Twice: the second add must not go back to the first's ids either.
    for (const char* ident : {"NEU-22", "NEU-23"}) {
        const AddedGauge next = add(ident);
        EXPECT_GT(next.gaugeId, first.gaugeId) << ident;
        EXPECT_GT(next.vorgangId, first.vorgangId) << ident;
        EXPECT_GT(number(QStringLiteral("select max(kosten_id) from kosten where vorgang_id = ?"),
                         {next.vorgangId}),
                  firstCost)
            << ident;
        atOtherDesk([&] { EXPECT_TRUE(DeletePM(next.gaugeId)); });
    }
    // The gauges stored before keep their ids.
    EXPECT_EQ(number(QStringLiteral("select artikel_id from artikel where ident_nr = 'PM-001'")), 1);
}

TEST_P(IdsGivenOnce, ANewMasterDataEntryNeverTakesTheIdOfTheNewestEntryDeletedAtAnotherDesk) {
    int alpha = 0;
    ASSERT_EQ(masterdata::addEntry(masterdata::Kind::Hersteller, {u("Alpha Messtechnik")}, nullptr, &alpha),
              masterdata::AddStep::Insert);
    atOtherDesk([&] {
        EXPECT_TRUE(masterdata::deleteEntry(masterdata::Kind::Hersteller, alpha, {u("Alpha Messtechnik")}));
    });
    ASSERT_EQ(number(QStringLiteral("select count(*) from hersteller where hersteller_id = ?"), {alpha}), 0);

    int gamma = 0;
    ASSERT_EQ(
        masterdata::addEntry(masterdata::Kind::Hersteller, {u("Gamma Kalibrierdienst")}, nullptr, &gamma),
        masterdata::AddStep::Insert);
    EXPECT_GT(gamma, alpha);
}

TEST_P(IdsGivenOnce, AnOlderDatabaseGainsTheKeptIdsAtItsConnect) {
    exec(QStringLiteral("drop table trv_lastid"));
    schema::addMissingCompanionTables(*conn);
    EXPECT_EQ(number(QStringLiteral("select count(*) from trv_lastid")), 12);

    // Its deletes are kept from then on.
    const AddedGauge first = add("ALT-1");
    atOtherDesk([&] { EXPECT_TRUE(DeletePM(first.gaugeId)); });
    EXPECT_GT(add("ALT-2").gaugeId, first.gaugeId);
}

} // namespace
