// The gauge records called with values, as a program without the main window
// calls them: no window is built.
#include "GaugeOpsSupport.h"
#include "app/Application.h"
#include "gauges/ops/GaugeRecords.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QDate>
#include <gtest/gtest.h>

namespace {

// Runs the gauge record operations with plain values on every back-end and reads the tables back
// afterwards. SetUp opens a fresh fixture database, a test hands a GaugeFields record or a gauge
// id to an operation, and the returned struct, the dialogs kept by the responder and the cells
// from row() show the outcome. App and core().hooks are global and outlive a single test, so SetUp
// sets the values needed here and TearDown takes the hook away again.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

class GaugeOps : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("go"));
        fixtures::addGaugeHistory(*conn);
        App.metasearchtab = true;
        App.pref_databaseuser = QStringLiteral("tester");
        // Cleared last, so that dialogs from opening the database do not count in a test.
        responder.shown.clear();
    }
    void TearDown() override {
        // A test's hook captures a local vector by reference. A failed ASSERT leaves the test
        // early, so the hook is dropped here, before the base class tears down, and cannot be
        // called with the vector gone.
        core().hooks.gaugeScrapped = nullptr;
        testenv::AppDatabaseTest::TearDown();
    }
    QString row(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = conn->query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        if (c.isNil() || c.eof()) return QStringLiteral("<none>");
        QStringList cells;
        for (int k = 1; k <= c.fieldCount(); ++k)
            cells << c.text(k);
        return cells.join(QLatin1Char('|'));
    }
    static GaugeFields fields(const char* ident) { return gtest_gauges::newGaugeFields(ident); }
};
TARVELO_ON_ALL_BACKENDS(GaugeOps);

TEST_P(GaugeOps, AddStoresTheRecordItIsGivenAndNamesTheNewIds) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The 2 asks for default values. The currency is an argument, so CHF must reach the row
    // without any preference being set.
    const AddedGauge added = AddPM(fields("OPS-1"), 2, 0, QStringLiteral("CHF"));
    ASSERT_TRUE(added.stood) << shownTexts().join("; ").toStdString();
    // The operation opens no window of its own.
    EXPECT_EQ(QApplication::topLevelWidgets(), windows);
    EXPECT_EQ(added.katalogChanged, std::optional<bool>(true));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The names are resolved to ids: M2 is 7 and Dreherei is 2. The price "12,50" is stored in
    // hundredths as 1250, and the first due date is today.
    EXPECT_EQ(row("select artikel_id, hersteller_id, kostenstelle_id, artikelart_id, pruefkatalog_id, betrag,"
                  " waehrung, intervall, nextkal, user_erstellt from artikel where ident_nr = ?",
                  {u("OPS-1")}),
              QStringLiteral("%1|7|2|1|1|1250|CHF|12|%2|tester").arg(added.gaugeId).arg(today));
    EXPECT_EQ(row("select artikel_id, vorgangart_id from vorgang where vorgang_id = ?", {added.vorgangId}),
              QStringLiteral("%1|10").arg(added.gaugeId));
    EXPECT_EQ(row("select count(*) from vorgabewerte where artikel_id = ?", {added.gaugeId}), "2");
    EXPECT_EQ(row("select count(*) from metasearch where artikel_id = ?", {added.gaugeId}), "16");

    // A chosen row's tag decides over its name; without default values asked
    // for (editbutton 0) the gauge gets none.
    // Two manufacturers named M1: the row's tag names the one it shows.
    exec("insert into hersteller (hersteller_id, benennung1, status_id) values (2, 'M1', '1')");
    GaugeFields tagged = fields("OPS-2");
    // The builder's tag of -1 leaves the choice to the name. Here the name fits rows 2 and 3, so
    // only the tag can lead to 3.
    tagged.hersteller = {u("M1"), 3};
    const AddedGauge second = AddPM(tagged, 0, 0, QStringLiteral("EUR"));
    ASSERT_TRUE(second.stood);
    EXPECT_EQ(row("select hersteller_id from artikel where artikel_id = ?", {second.gaugeId}), "3");
    EXPECT_EQ(row("select count(*) from vorgabewerte where artikel_id = ?", {second.gaugeId}), "0");
}

TEST_P(GaugeOps, ARefusedAddWritesNothingAndSaysWhy) {
    const AddedGauge taken = AddPM(fields("PM-002"), 2, 0, QStringLiteral("EUR"));
    EXPECT_FALSE(taken.stood);
    EXPECT_EQ(taken.katalogChanged, std::optional<bool>(false));
    EXPECT_EQ(
        shownTexts(),
        QStringList{
            u("Das Prüfmittel PM-002 ist bereits vorhanden. Bitte geben Sie eine andere Ident-Nr. ein.")});

    responder.shown.clear();
    GaugeFields noType = fields("OPS-3");
    noType.artikelart = {};
    const AddedGauge refused = AddPM(noType, 2, 0, QStringLiteral("EUR"));
    EXPECT_FALSE(refused.stood);
    // No value at all, unlike the false of the taken ident above: callers must test the optional
    // before reading it.
    EXPECT_FALSE(refused.katalogChanged.has_value());
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(row("select count(*) from artikel"), "3");
}

TEST_P(GaugeOps, EditSavesTheRecordToTheGaugeItNames) {
    GaugeFields f = fields("PM-001");
    f.benennung1 = u("Geändert");
    f.nextkal = QStringLiteral("2025-01-01");
    // The third argument names the gauge row, here 1. The ident in the record has to match that
    // row, as the refusal below shows.
    const EditedGauge edited = EditPM(f, GaugeAsRead{}, 1, 0);
    EXPECT_TRUE(edited.stood);
    EXPECT_FALSE(edited.valuesRebuilt); // the catalogue is the stored one
    EXPECT_EQ(edited.katalogId, std::optional<int>(1));
    EXPECT_EQ(row("select benennung1, hersteller_id, user_geaendert from artikel where artikel_id = 1"),
              u("Geändert|7|tester"));

    // Another gauge's ident is refused before anything is written.
    responder.shown.clear();
    EXPECT_FALSE(EditPM(fields("PM-002"), GaugeAsRead{}, 1, 0).stood);
    EXPECT_EQ(row("select ident_nr from artikel where artikel_id = 1"), "PM-001");
}

TEST_P(GaugeOps, ScrappingAsksTheWindowsThroughTheHookAndStandsWithoutOne) {
    std::vector<std::pair<int, int>> asked;
    core().hooks.gaugeScrapped = [&](int gaugeId, int vorgangId) { asked.emplace_back(gaugeId, vorgangId); };
    ASSERT_TRUE(ArchiviereArtikel(2, QStringLiteral("weg")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 2);
    // The hook gets the id of the transaction just written, so looking it up must give gauge 2 and
    // kind 2, the scrapping.
    EXPECT_EQ(row("select artikel_id, vorgangart_id from vorgang where vorgang_id = ?", {asked[0].second}),
              "2|2");
    EXPECT_EQ(row("select status_id from artikel where artikel_id = 2"), "3");

    // Without a hook the scrapping still has to succeed and set the status.
    core().hooks.gaugeScrapped = nullptr;
    EXPECT_TRUE(ArchiviereArtikel(3, QString()));
    EXPECT_EQ(row("select status_id from artikel where artikel_id = 3"), "3");
}

TEST_P(GaugeOps, DeleteRemovesAnUnusedGaugeAndRefusesAUsedOne) {
    // The new gauge has just its creation transaction, which does not count as use, so it may be
    // deleted.
    const AddedGauge added = AddPM(fields("OPS-4"), 2, 0, QStringLiteral("EUR"));
    ASSERT_TRUE(added.stood);
    EXPECT_TRUE(DeletePM(added.gaugeId));
    EXPECT_EQ(row("select count(*) from artikel where artikel_id = ?", {added.gaugeId}), "0");
    EXPECT_EQ(row("select count(*) from metasearch where artikel_id = ?", {added.gaugeId}), "0");

    responder.shown.clear();
    EXPECT_FALSE(DeletePM(1)); // PM-001 has checks
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(row("select count(*) from artikel where artikel_id = 1"), "1");
}

} // namespace
