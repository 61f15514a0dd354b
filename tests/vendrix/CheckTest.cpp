#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "core/Core.h"
#include "core/Paths.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/check/Checks.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::CheckVariant;
using vtest::StagedRow;

namespace {

const QString DeskB = QStringLiteral("desk-b");

// Gauges of the check: one at an outside lab with a catalogue, one without a
// catalogue, one calibrated inside. Cost centre 1 is every database's first.
void addGauges(const vtest::Database& db) {
    const char* sql = "insert into artikel (artikel_id, ident_nr, artikelart_id, kostenstelle_id, intervall, "
                      "status_id, intern, pruefkatalog_id) values (?, ?, ?, ?, ?, ?, ?, ?)";
    db.exec(sql, {20, "G-OUT", 1, 6, 24, 5, 0, 3});
    db.exec(sql, {21, "G-NOCAT", 4, 2, 0, 5, 0, QVariant()});
    db.exec(sql, {22, "G-IN", 2, 2, 0, 1, 1, 1});
}

// The lab's names of each staged row, in both formats' sections.
void addNames(const vtest::Database& db, int dataId, const QString& name) {
    vtest::stageValue(db, dataId, "STAMMDATEN", "Benennung", name);
    vtest::stageValue(db, dataId, "PMSTAMM", "PM_Name", name);
}

// Staged rows as a load leaves them; `loaded` gives the rows the stored
// outside flag and state a load's check would have given them.
void addStagedRows(const vtest::Database& db, bool loaded) {
    const int ext = loaded ? 1 : 0;
    const int st = loaded ? 5 : 0;
    vtest::stage(db, {1, "G-OUT", 0, st, ext, 0, 0, 0, 12});
    vtest::stage(db, {2, "G-NOCAT", 0, st, ext, 0, 0, 0, 0});
    vtest::stage(db, {3, "G-IN", 0, loaded ? 1 : 0, 0, 0, 0, 0, 0});
    vtest::stage(db, {4, QString::fromUtf8("NEU-ÄÖ"), 0, st, ext, 0, 0, 0, 0});
    vtest::stage(db, {5, "NEU-1", 0, st, ext, 0, 0, 0, 0});
    vtest::stage(db, {7, "NEU-1", 0, st, ext, 0, 0, 0, 0});
    // Another desk's row of the same gauge: never read, written or counted.
    vtest::stage(db, {6, "G-OUT", 0, 0, 0, 0, 0, 0, 3, DeskB});
    addNames(db, 2, "Decabase Kat");
    addNames(db, 4, QString::fromUtf8("Bügel"));
    vtest::stageValue(db, 4, "STAMMDATEN", QString::fromUtf8("Prüfintervall"), "18");
    vtest::stageValue(db, 4, "PMSTAMMM", "Einsatzzeit", "18");
    addNames(db, 5, "Lehrring");
    addNames(db, 7, "Messschieber");
    addNames(db, 6, "Decabase Kat");
}

// pm_id status_id extern kst_id kostenstelletext pmtyp_id intervall pruefkatalog_id pruefkatalogtext
QString stored(const vtest::Database& db, int dataId, const QString& station = QStringLiteral("desk-a")) {
    auto c = db.direct();
    auto cur = c->query(QStringLiteral("select pm_id, status_id, extern, kst_id, kostenstelletext, pmtyp_id, "
                                       "intervall, pruefkatalog_id, pruefkatalogtext from vendrixdaten "
                                       "where data_id = ? and stationkey = ?"),
                        {dataId, station});
    if (cur.isNil() || cur.eof()) return QStringLiteral("<none>");
    QStringList f;
    for (int i = 1; i <= 9; ++i)
        f << cur.text(i);
    return f.join(QLatin1Char('|'));
}

// Ends the program's open read, so another connection may change the tables.
void releaseLocks() {
    if (trvdb::Connection* c = core().connectionFor(core().netdb)) c->endIdleReads();
}

QString counts() {
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(App.countpm0)
        .arg(App.countpm1)
        .arg(App.countpm2)
        .arg(App.countpm3)
        .arg(App.countpm4)
        .arg(App.countpm5);
}

class CheckEngine : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        addGauges(*db);
    }
    void TearDown() override { db.reset(); }

    // What another desk reads: the first staged row's cost centre, and how
    // many characteristics carry the id.
    QString kstOfFirstRow() {
        auto other = db->direct();
        return other->query("select kst_id from vendrixdaten where data_id = 1 and stationkey = 'desk-a'")
            .text(1);
    }
    QString characteristicsWithId(int id) {
        auto other = db->direct();
        return other->query(QStringLiteral("select count(*) from merkmale where merkmal_id = ?"), {id})
            .text(1);
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

// The three checks that take over the gauge data, by format and key.
struct VariantCase {
    CheckVariant variant;
    int importType;
    const char* name;
    // data_id 1, 2, 3, 4, 5, 7
    std::array<const char*, 6> rows;
};

const std::array<const char*, 6> ByIdent = {
    "20|5|1|6|Qualitätssicherung|1|24|3|Decabase Kat",
    "21|5|1|2|Dreherei|4|6|3|Decabase Kat",
    "22|1|0|2|Dreherei|2|24|1|Katalog Ä",
    "0|0|1|1|PMA|0|18|5|Bügel",
    // Two rows of one ident: the type and catalogue found by name go to both, the later one's stays.
    "0|0|1|1|PMA|1|6|0|Messschieber",
    "0|0|1|1|PMA|1|12|0|Messschieber",
};

TEST_P(CheckEngine, EachVariantTakesOverTheGaugeDataOfTheOwnRows) {
    const VariantCase cases[] = {
        {CheckVariant::StatusPruefen, 1, "Status Prüfen", ByIdent},
        {CheckVariant::Decabase, 1, "Decabase", ByIdent},
        // The Prokal load keys what it finds by name by the staged row.
        {CheckVariant::Prokal,
         2,
         "Prokal",
         {ByIdent[0], ByIdent[1], ByIdent[2], ByIdent[3], "0|0|1|1|PMA|4|6|0|Lehrring",
          "0|0|1|1|PMA|1|12|0|Messschieber"}},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec("delete from vendrixdaten");
        db->exec("delete from vendrixdatenpos");
        addStagedRows(*db, false);
        App.importfiletype = c.importType;
        const vendrix::CheckOutcome out = vendrix::runCheckPasses(c.variant, App.importfiletype);
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
        const int ids[] = {1, 2, 3, 4, 5, 7};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(stored(*db, ids[i]), QString::fromUtf8(c.rows[static_cast<std::size_t>(i)]))
                << "data_id " << ids[i];
        EXPECT_EQ(stored(*db, 6, DeskB), "0|0|0|0||0|3|0|");
        // Italic: not exactly one gauge outside; bold: not exactly one with a catalogue.
        using M = vendrix::ListMarks;
        EXPECT_EQ(out.marks.value(1), (M{false, false, false}));
        EXPECT_EQ(out.marks.value(2), (M{false, true, false}));
        EXPECT_EQ(out.marks.value(3), (M{true, true, false}));
        EXPECT_EQ(out.marks.value(4), (M{true, true, false}));
        EXPECT_FALSE(out.marks.contains(6));
        ASSERT_TRUE(vendrix::GenerateStatus(c.variant));
        EXPECT_EQ(counts(), "3 3 2 2 2 1");
    }
}

// An ident as a lab's system may write it: a tab, a hard space or a blank
// around it, decomposed letters (which only the file's columns hold). Every
// check finds its gauge and takes over the gauge's state and cost centre, a
// load's own check before its rows are staged as well, and the staged row
// keeps the ident as the lab meant it.
TEST_P(CheckEngine, AnIdentSpeltWithOtherBlanksOrLettersFindsItsGauge) {
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    db->exec("insert into artikel (artikel_id, ident_nr, artikelart_id, kostenstelle_id, intervall, "
             "status_id, intern, pruefkatalog_id) values (23, ?, 1, 2, 0, 5, 0, 3)",
             {u("G-ÄU")});
    const bool file = GetParam() == BackendKind::SqliteFile;
    const QStringList spelt{u("G-OUT\t"), u("G-NOCAT\u00a0"), u("G-IN "),
                            file ? u("G-A\u0308U") : u("\u00a0G-ÄU")};
    const QStringList meant{u("G-OUT"), u("G-NOCAT"), u("G-IN"), u("G-ÄU")};
    // pm_id|status_id|extern|kst_id, as each gauge has them.
    const QStringList gauge{"20|5|1|6", "21|5|1|2", "22|1|0|2", "23|5|1|2"};
    const struct {
        CheckVariant variant;
        int importType;
        const char* name;
    } cases[] = {{CheckVariant::StatusPruefen, 1, "Status Prüfen"},
                 {CheckVariant::Decabase, 1, "Decabase"},
                 {CheckVariant::Prokal, 2, "Prokal"},
                 {CheckVariant::Pruefen, 1, "Prüfen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec("delete from vendrixdaten");
        for (int i = 0; i < spelt.size(); ++i)
            vtest::stage(*db, {i + 1, spelt[i]});
        App.importfiletype = c.importType;
        const vendrix::CheckOutcome out = vendrix::runCheckPasses(c.variant, App.importfiletype);
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        for (int i = 0; i < spelt.size(); ++i) {
            // "Prüfen" takes over the gauge's id alone.
            const QString found = stored(*db, i + 1).section(QLatin1Char('|'), 0, 3);
            EXPECT_EQ(c.variant == CheckVariant::Pruefen ? found.section(QLatin1Char('|'), 0, 0) : found,
                      c.variant == CheckVariant::Pruefen ? gauge[i].section(QLatin1Char('|'), 0, 0)
                                                         : gauge[i])
                << spelt[i].toStdString();
            EXPECT_EQ(db->field("select pmidentnr from vendrixdaten where data_id = ?", {i + 1}), meant[i]);
        }
    }

    // A load's check, of rows not staged yet.
    std::vector<vendrix::PlannedRow> planned;
    for (int i = 0; i < spelt.size(); ++i) {
        vendrix::PlannedRow p;
        p.dataId = i + 1;
        p.pmidentnr = spelt[i];
        planned.push_back(p);
    }
    App.importfiletype = 1;
    const vendrix::CheckOutcome out =
        vendrix::planCheckPasses(CheckVariant::Decabase, 1, planned,
                                 [](const QString&, const QString&) { return QHash<int, QString>(); });
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    for (int i = 0; i < spelt.size(); ++i) {
        const vendrix::PlannedRow& p = planned[static_cast<std::size_t>(i)];
        EXPECT_EQ(QStringLiteral("%1|%2|%3|%4")
                      .arg(p.pm_id.toInt())
                      .arg(p.status_id.toInt())
                      .arg(p.extern_.toInt())
                      .arg(p.kst_id.toInt()),
                  gauge[i])
            << spelt[i].toStdString();
    }
}

// A long list: the rows of one ident, whether they come together or far
// apart in the list, end as the last of them leaves them, as the database
// compares the idents (a server folds case and trailing blanks, the file
// does not).
TEST_P(CheckEngine, TheLastRowOfAnIdentNamesWhatAllItsRowsKeepInALongList) {
    constexpr int rows = 1801;
    QStringList staged, named;
    for (int d = 1; d <= rows; ++d) {
        staged << QStringLiteral("(%1, 'NEU-%2', 'desk-a')").arg(d).arg(d / 2);
        named << QStringLiteral("(%1, %2, 'STAMMDATEN', 'Benennung', '%3', 'desk-a')")
                     .arg(100000 + d)
                     .arg(d)
                     .arg(d % 2 == 0 ? "Lehrring" : "Messschieber");
    }
    db->exec("insert into vendrixdaten (data_id, pmidentnr, stationkey) values " + staged.join(", "));
    db->exec(
        "insert into vendrixdatenpos (datapos_id, data_id, sektion, benennung, wert, stationkey) values " +
        named.join(", "));
    // The first row of the list and its last name one ident.
    vtest::stage(*db, {5000, QStringLiteral("neu-0 ")});
    addNames(*db, 5000, QStringLiteral("Lehrring"));
    App.importfiletype = 1;
    const vendrix::CheckOutcome out =
        vendrix::runCheckPasses(CheckVariant::StatusPruefen, App.importfiletype);
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    // Every row as another desk reads it, by data id.
    QHash<int, QString> all;
    {
        auto other = db->direct();
        for (auto c = other->query(
                 QStringLiteral("select data_id, pm_id, status_id, extern, kst_id, "
                                "kostenstelletext, pmtyp_id, intervall, pruefkatalog_id, "
                                "pruefkatalogtext from vendrixdaten where stationkey = 'desk-a'"));
             !c.eof(); c.moveNext()) {
            QStringList f;
            for (int i = 2; i <= 10; ++i)
                f << c.text(i);
            all.insert(c.integer(1), f.join(QLatin1Char('|')));
        }
    }
    ASSERT_EQ(all.size(), rows + 1);
    // The type and catalogue go by ident; the interval each row settles itself.
    const bool server = GetParam() != BackendKind::SqliteFile;
    EXPECT_EQ(all.value(1), server ? "0|0|1|1|PMA|4|12|0|Lehrring" : "0|0|1|1|PMA|1|12|0|Messschieber");
    EXPECT_EQ(all.value(5000), "0|0|1|1|PMA|4|6|0|Lehrring");
    for (int d = 2; d <= rows; ++d)
        ASSERT_EQ(all.value(d),
                  d % 2 == 0 ? "0|0|1|1|PMA|1|6|0|Messschieber" : "0|0|1|1|PMA|1|12|0|Messschieber")
            << "data_id " << d;
}

TEST_P(CheckEngine, PruefenTakesOverWhatTheLoadLeftOpen) {
    addStagedRows(*db, true);
    App.importfiletype = 1;
    const vendrix::CheckOutcome out = vendrix::runCheckPasses(CheckVariant::Pruefen, App.importfiletype);
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    // A gauge without a cost centre row leaves the staged one; the gauge's own
    // interval wins, else the type's, the lab's "Prüfintervall", 12.
    EXPECT_EQ(stored(*db, 1), QString::fromUtf8("20|5|1|6||1|24|3|Decabase Kat"));
    EXPECT_EQ(stored(*db, 2), QString::fromUtf8("21|5|1|2||4|6|3|Decabase Kat"));
    EXPECT_EQ(stored(*db, 3), QString::fromUtf8("22|1|0|0||2|24|0|"));
    EXPECT_EQ(stored(*db, 4), QString::fromUtf8("0|5|1|0||0|18|5|Bügel"));
    EXPECT_EQ(stored(*db, 5), QString::fromUtf8("0|5|1|0||0|12|0|Messschieber"));
    EXPECT_EQ(stored(*db, 6, DeskB), "0|0|0|0||0|3|0|");
    // The 12 that nothing named is said by the check that writes it.
    QList<int> told = out.notices.keys();
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (QList<int>{5, 7}));
    EXPECT_EQ(out.notices.value(5), QString::fromUtf8("Weder das Prüfmittel noch sein Typ noch die Datei "
                                                      "nennen ein Prüfintervall; es bekommt 12 Monate."));
    using M = vendrix::ListMarks;
    EXPECT_EQ(out.marks.value(1), (M{false, false, false}));
    EXPECT_EQ(out.marks.value(3), (M{false, true, false}));
    EXPECT_EQ(out.marks.value(4), (M{true, true, true}));
    EXPECT_EQ(out.marks.value(5), (M{true, true, true}));
    ASSERT_TRUE(vendrix::GenerateStatus(CheckVariant::Pruefen));
    EXPECT_EQ(counts(), "3 3 2 2 2 3");
}

TEST_P(CheckEngine, AFailingQueryEndsTheCheckAndSaysSoButKeepsTheRowsDone) {
    addStagedRows(*db, true);
    App.importfiletype = 1;
    releaseLocks();
    db->exec("drop table artikelart");
    const vendrix::CheckOutcome out = vendrix::runCheckPasses(CheckVariant::Pruefen, App.importfiletype);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(vtest::texts(responder),
              (QStringList{"Error CheckForErrors1.4: Nil cursor",
                           "DEBUG CheckForErrors1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"}));
    // Ids and types of the pass before stand (committed), the interval pass wrote nothing.
    EXPECT_EQ(stored(*db, 1), QString::fromUtf8("20|5|1|6||1|12|0|"));
    auto other = db->direct();
    EXPECT_EQ(other->query("select pm_id from vendrixdaten where data_id = 2").text(1), "21");
}

// What follows a query that fails differs per check: the row is left, or the check ends and says so.
TEST_P(CheckEngine, WhatFollowsAFailingQueryDependsOnTheCheck) {
    const QString nilObject = QStringLiteral(": Sie haben versucht, auf ein Nil-Objekt zuzugreifen!");
    const auto times = [](int n, const QString& text) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << text;
        return l;
    };
    const struct {
        const char* table;
        CheckVariant variant;
        bool completed;
        QStringList texts;
    } cases[] = {
        {"kostenstelle", CheckVariant::StatusPruefen, true, times(6, "Error CheckForErrors.1: Nil cursor")},
        {"kostenstelle", CheckVariant::Decabase, true,
         times(6, "Error ClassDCBLoadXferdata.CheckForErrors.1: Nil cursor")},
        {"kostenstelle",
         CheckVariant::Pruefen,
         false,
         {"Error CheckForErrors1.1: Nil cursor", "DEBUG CheckForErrors1" + nilObject}},
        {"artikelart", CheckVariant::StatusPruefen, true,
         times(6, "Error CheckForErrors.2: Nil cursor") + times(6, "Error CheckForErrors.7: Nil cursor")},
        {"artikelart",
         CheckVariant::Prokal,
         false,
         {"Error ClassPMVLoadXferdata.CheckForErrors.2: Nil cursor",
          "DEBUG ClassPMVLoadXferdata.CheckForErrors" + nilObject}},
    };
    App.importfiletype = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(static_cast<int>(c.variant)));
        releaseLocks();
        db->exec("delete from vendrixdaten");
        db->exec("delete from vendrixdatenpos");
        addStagedRows(*db, true);
        db->exec(QStringLiteral("alter table %1 rename to away").arg(QLatin1String(c.table)));
        responder.shown.clear();
        const vendrix::CheckOutcome out = vendrix::runCheckPasses(c.variant, App.importfiletype);
        releaseLocks();
        db->exec(QStringLiteral("alter table away rename to %1").arg(QLatin1String(c.table)));
        EXPECT_EQ(out.completed, c.completed);
        EXPECT_EQ(vtest::texts(responder), c.texts);
    }
    // What the passes before the failing query wrote stands.
    EXPECT_EQ(stored(*db, 1), QString::fromUtf8("20|5|1|6|Qualitätssicherung|0|12|0|"));
}

TEST_P(CheckEngine, AFailedCountGivesNoCountsAtAll) {
    App.countpm0 = 7;
    App.countpm5 = 9;
    addStagedRows(*db, true);
    ASSERT_TRUE(vendrix::GenerateStatus(CheckVariant::StatusPruefen));
    EXPECT_EQ(counts(), "6 0 0 0 6 6");
    App.countpm0 = 7;
    releaseLocks();
    db->exec("alter table vendrixdaten drop column pmtyp_id");
    EXPECT_FALSE(vendrix::GenerateStatus(CheckVariant::StatusPruefen));
    EXPECT_EQ(vtest::texts(responder), QStringList{"Error CheckForErrors.GenerateStatus: Nil cursor"});
    EXPECT_EQ(counts(), "7 0 0 0 6 6");
}

// A gauge the file names twice is booked by none of its rows: the report
// does not count them among those that "können eingelesen werden".
TEST_P(CheckEngine, TheReadableCountLeavesOutAnIdentTheFileNamesTwice) {
    vtest::stage(*db, {1, "G-OUT", 20, 5, 1, 3, 1, 6, 24});
    vtest::stage(*db, {2, "g-out ", 20, 5, 1, 3, 1, 6, 24});
    vtest::stage(*db, {3, "G-NOCAT", 21, 5, 1, 3, 4, 2, 12});
    // Another desk's row of the same gauge is its own.
    vtest::stage(*db, {4, "G-NOCAT", 21, 5, 1, 3, 4, 2, 12, DeskB});
    ASSERT_TRUE(vendrix::GenerateStatus(CheckVariant::StatusPruefen));
    EXPECT_EQ(counts(), "0 3 3 1 0 0");
}

// The rows done before a long turn of the window are committed at the next
// row's end: another desk sees them and is not kept waiting on the check.
TEST_P(CheckEngine, AnotherDeskSeesTheRowsDoneBeforeALongTurnOfTheWindow) {
    addStagedRows(*db, true);
    releaseLocks();
    ASSERT_EQ(kstOfFirstRow(), "0");
    int turns = 0;
    QString seen;
    const vendrix::CheckOutcome out = vendrix::runCheckPasses(CheckVariant::StatusPruefen, 1, [&] {
        if (++turns == 1) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (turns == 2) seen = kstOfFirstRow();
    });
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(seen, "6");
    EXPECT_EQ(kstOfFirstRow(), "6");
}

VENDRIX_ON_ALL_BACKENDS(CheckEngine);

// The single-user file, where another desk's open read keeps a commit from
// ending.
class CheckEngineFile : public CheckEngine {};

// The check's commit fails while a window's save from another thread waits
// for the check's group: the failed group is gone before the save begins its
// own, so the save stands alone and nothing the check was told failed is
// kept with it.
TEST_P(CheckEngineFile, AFailedCommitEndsItsGroupBeforeASaveWaitingForItBegins) {
    addStagedRows(*db, true);
    releaseLocks();
    std::unique_ptr<trvdb::Connection> desk = db->direct();
    // The other desk's read: the check's commit cannot get the file.
    vtest::GroupElsewhere read(*desk, {QStringLiteral("select count(*) from artikel")});
    ASSERT_TRUE(read.stood()) << read.error().message.toStdString();
    trvdb::Connection* c = core().connectionFor(core().netdb);
    ASSERT_TRUE(c);
    std::thread window;
    std::atomic<bool> began{false};
    bool saved = false;
    // The window saves once the check has sent its first rows, inside its group.
    c->setPrepareHook([&](const QString& sql) {
        if (window.joinable() || !sql.startsWith(QLatin1String("update vendrixdaten"))) return;
        window = std::thread([&] {
            // Waits for the check's group.
            trvdb::TransactionGuard save(*c);
            began = true;
            // Once the check's group has ended the desk lets go of the file.
            read.let(false);
            saved = save.execute(QStringLiteral(
                        "insert into merkmale (merkmal_id, benennung1, art) values (60, 'Fenster', 1)")) &&
                    save.commit();
        });
    });
    const vendrix::CheckOutcome out = vendrix::runCheckPasses(CheckVariant::StatusPruefen, 1, [] {});
    c->setPrepareHook({});
    ASSERT_TRUE(window.joinable());
    window.join();
    EXPECT_FALSE(out.completed);
    EXPECT_TRUE(began);
    EXPECT_TRUE(saved);
    EXPECT_EQ(characteristicsWithId(60), "1");
    // The check's rows of the failed group: told rolled back, and so they are.
    EXPECT_EQ(kstOfFirstRow(), "0");
}

INSTANTIATE_TEST_SUITE_P(SQLite, CheckEngineFile, ::testing::Values(BackendKind::SqliteFile));

// The back-ends whose connection serves any thread.
class CheckEngineAnyThread : public CheckEngine {};

// A window's save from another thread while the check's group is open waits
// for that group's end and stands on its own: told stood, read by another
// desk, and the check's rows stand as it said.
TEST_P(CheckEngineAnyThread, ASaveFromAnotherThreadWaitsForTheChecksGroupAndStands) {
    addStagedRows(*db, true);
    releaseLocks();
    trvdb::Connection* c = core().connectionFor(core().netdb);
    ASSERT_TRUE(c);
    std::thread window;
    std::atomic<bool> saved{false};
    // The window saves once the check has sent its first rows, inside its group.
    c->setPrepareHook([&](const QString& sql) {
        if (window.joinable() || !sql.startsWith(QLatin1String("update vendrixdaten"))) return;
        window = std::thread([&] {
            trvdb::TransactionGuard save(*c);
            saved = save.execute(QStringLiteral(
                        "insert into merkmale (merkmal_id, benennung1, art) values (61, 'Fenster', 1)")) &&
                    save.commit();
        });
    });
    const vendrix::CheckOutcome out = vendrix::runCheckPasses(CheckVariant::StatusPruefen, 1, [] {});
    c->setPrepareHook({});
    ASSERT_TRUE(window.joinable());
    window.join();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_TRUE(saved);
    EXPECT_EQ(characteristicsWithId(61), "1");
    EXPECT_EQ(kstOfFirstRow(), "6");
}

// A server that refuses a batch of the check's rows: the rows since the last
// commit are rolled back, the outcome gives the server's words and the box
// ours.
class CheckEngineServer : public CheckEngine {};

TEST_P(CheckEngineServer, ARefusedBatchIsRolledBackAndSaysWhy) {
    addStagedRows(*db, true);
    releaseLocks();
    trvdb::Connection* c = core().connectionFor(core().netdb);
    ASSERT_TRUE(c);
    ASSERT_TRUE(trvdb::executeAlone(*c, QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    releaseLocks();
    // Another desk holds the first row: the check's update of it waits, then is refused.
    std::unique_ptr<trvdb::Connection> desk = db->direct();
    vtest::GroupElsewhere held(
        *desk, {QStringLiteral(
                   "update vendrixdaten set auftrag = 'A-1' where data_id = 1 and stationkey = 'desk-a'")});
    ASSERT_TRUE(held.stood()) << held.error().message.toStdString();
    const vendrix::CheckOutcome out = vendrix::runCheckPasses(CheckVariant::StatusPruefen, 1);
    held.let(false);
    EXPECT_FALSE(out.completed);
    EXPECT_TRUE(out.message.contains(QLatin1String("Lock wait timeout"))) << out.message.toStdString();
    // The box says so in our words: another desk had the rows.
    EXPECT_TRUE(vtest::texts(responder).join('|').contains(QString::fromUtf8("Andere Arbeitsplätze")))
        << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(kstOfFirstRow(), "0");
}

INSTANTIATE_TEST_SUITE_P(MySQL, CheckEngineServer, ::testing::Values(BackendKind::Mysql));

INSTANTIATE_TEST_SUITE_P(AnyThread, CheckEngineAnyThread,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Mysql));

TEST(CheckInterval, OneRuleForEveryCheck) {
    struct Case {
        int gauge, listed, type, byName, staged, expected;
    } const cases[] = {
        {24, 12, 6, 0, 18, 24}, // the gauge's own interval, also above a listed one
        {12, 36, 6, 0, 18, 12}, // ... and below a longer listed one
        {0, 36, 6, 0, 18, 36},  // without one a listed interval stays
        {-1, 0, 6, 9, 18, 6},   // else the type's
        {0, -1, 0, 9, 18, 9},   // the type found by name
        {0, 0, 0, 0, 18, 18},   // the lab's value
        {0, 0, -3, 0, 0, 12},   // twelve months
    };
    for (const Case& c : cases)
        EXPECT_EQ(vendrix::settledInterval(c.gauge, c.listed, c.type, c.byName, c.staged), c.expected)
            << c.gauge << " " << c.listed << " " << c.type << " " << c.byName << " " << c.staged;
}

using vtest::flush;

// What the window looked like whenever a box came up during a check.
class WatchingResponder : public controls::RecordingResponder {
  public:
    QVariant respond(const controls::DialogRequest& request) override {
        if (vendrix::Fenster1::isOpen())
            pruefenOn << vendrix::Fenster1::get()->PushButtonPruefen->isEnabled();
        status4Open << vendrix::Status4::isOpen();
        return RecordingResponder::respond(request);
    }
    QList<bool> pruefenOn, status4Open;
};

// The check from the window: the button, the menu, the list's marks, the report.
class CheckWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A report an earlier test left open is not this check's.
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        addGauges(*db);
        w = vendrix::Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1);
        addStagedRows(*db, true);
        // The list as its loader fills it (ident, ..., data_id in column 4).
        for (int id : {1, 2, 3, 4, 5, 7}) {
            const QString ident = db->field("select pmidentnr from vendrixdaten where data_id = ?", {id});
            w->ListBox1->addRow({ident, "", "", "", QString::number(id), "", "", "", "", "", "", "", ""});
        }
        w->eingelesen = true;
        App.importfiletype = 1;
    }
    void TearDown() override {
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
    }
    QString look(int row) const {
        return QStringLiteral("%1%2%3")
            .arg(w->ListBox1->cellItalic(row, 0) ? "I" : "-")
            .arg(w->ListBox1->cellBold(row, 0) ? "B" : "-")
            .arg(w->ListBox1->cellUnderline(row, 0) ? "U" : "-");
    }

    WatchingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    vendrix::Fenster1* w = nullptr;
};

TEST_F(CheckWindow, PruefenShowsTheReportAndMarksTheReloadedList) {
    // Marks the list had before the check do not survive it.
    w->ListBox1->setCellItalic(0, 0, true);
    w->popupMenuKST->setEnabled(true);
    w->PushButtonPruefen->setEnabled(true);
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    EXPECT_FALSE(vendrix::Status4::isOpen());
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    EXPECT_EQ(counts(), "3 3 2 2 2 3");
    EXPECT_EQ(vendrix::DialogStatus::get()->StaticText1->text(),
              QString::fromUtf8("3 Prüfmittel bereits vorhanden"));
    EXPECT_EQ(App.jobsRunning, 0);
    EXPECT_EQ((QStringList{look(0), look(1), look(2), look(3), look(4), look(5)}),
              (QStringList{"---", "---", "-B-", "IBU", "IBU", "IBU"}));
    EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
    EXPECT_TRUE(w->PushButtonTransfer->isEnabled());
    EXPECT_FALSE(w->popupMenuKST->isEnabled());
    w->TabPanel1->setValue(0);
    flush();
    ctltest::saveShot(w->grab(), QStringLiteral("check-marks.png"));
    ctltest::saveShot(vendrix::DialogStatus::get()->grab(), QStringLiteral("check-dialogstatus.png"));
}

TEST_F(CheckWindow, AnUnfinishedCheckShowsNoReportAndGivesTheButtonBack) {
    releaseLocks();
    db->exec("drop table artikelart");
    App.countpm0 = 42;
    w->PushButtonPruefen->setEnabled(true);
    w->PushButtonPruefen->click();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    const QStringList shown = vtest::texts(responder);
    ASSERT_EQ(shown.size(), 3) << shown.join('|').toStdString();
    EXPECT_EQ(shown[0], "Error CheckForErrors1.4: Nil cursor");
    EXPECT_TRUE(
        shown[2].startsWith(QString::fromUtf8("Die Prüfung der Transferdaten wurde nicht zu Ende geführt")));
    // While it ran the button was off and the waiting window up; the last box comes after it closed.
    EXPECT_EQ(responder.pruefenOn.first(), false);
    EXPECT_EQ(responder.status4Open, (QList<bool>{true, true, false}));
    EXPECT_FALSE(vendrix::DialogStatus::isOpen());
    EXPECT_EQ(App.countpm0, 42);
    EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
    EXPECT_FALSE(vendrix::Status4::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);
}

// A build that fails after the passes: no report, no transfer, the check offered again.
TEST_F(CheckWindow, AFailedBuildShowsNoReportAndOpensNoTransfer) {
    releaseLocks();
    db->exec("alter table vendrixvorgang rename to vendrixvorgang_weg");
    w->PushButtonPruefen->setEnabled(true);
    w->PushButtonTransfer->setEnabled(true); // as after an earlier good check
    w->PushButtonPruefen->click();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    const QStringList shown = vtest::texts(responder);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(
        shown.last().contains(QString::fromUtf8("nicht vollständig aufgebaut; es gibt keinen Statusreport")))
        << shown.join('|').toStdString();
    // The cause in our words; the database's own stands in the log.
    EXPECT_FALSE(shown.join('|').contains(QLatin1String("no such table"))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.last().contains(QString::fromUtf8(
        "In der Datenbank fehlt eine Tabelle, die diese Arbeit braucht (ihre Meldung steht im Protokoll).")))
        << shown.last().toStdString();
    EXPECT_FALSE(vendrix::DialogStatus::isOpen());
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
    EXPECT_EQ(App.jobsRunning, 0);
    db->exec("alter table vendrixvorgang_weg rename to vendrixvorgang");
}

// The file moved away while the program holds it: the next check's refusal
// names the file and the cause, not SQLite's bare code.
TEST_F(CheckWindow, AFileMovedWhileInUseIsNamedAtTheNextCheck) {
    releaseLocks();
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const QString moved = file + QStringLiteral(".moved");
    ASSERT_TRUE(QFile::rename(file, moved));
    w->PushButtonPruefen->setEnabled(true);
    w->PushButtonPruefen->click();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    const QStringList shown = vtest::texts(responder);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.join('|').contains(
        QString::fromUtf8(
            "Die Datenbankdatei %1 ist nicht mehr dort, wo sie geöffnet wurde: sie wurde "
            "verschoben, umbenannt oder gelöscht. Beenden Sie das Programm, legen Sie die Datei "
            "wieder unter %1 ab und starten Sie es erneut.")
            .arg(QDir::toNativeSeparators(file))))
        << shown.join('|').toStdString();
    EXPECT_FALSE(shown.join('|').contains(QLatin1String("(Fehler 8)"))) << shown.join('|').toStdString();
    ASSERT_TRUE(QFile::rename(moved, file));
}

TEST_F(CheckWindow, StatusPruefenFromTheMenuCountsAndReports) {
    w->Event_EnableMenuItems();
    ASSERT_TRUE(w->menu->ExtrasPruefen->isEnabled());
    w->menu->ExtrasPruefen->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    EXPECT_EQ(counts(), "3 3 2 2 2 1");
    EXPECT_EQ((QStringList{look(0), look(1), look(2), look(3)}), (QStringList{"---", "-B-", "IB-", "IB-"}));
    EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
}

// Every row the transfer would refuse is red in the list and named in the
// report with the transfer's own words (its steps that wait for a
// correction, an ident the file names twice, its own columns); no box comes
// on top of it.
TEST_F(CheckWindow, RowsNotReadyAreMarkedAndNamedInTheReport) {
    db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, imptype_id) values (7, 'Maß', 1),"
             " (8, 'Sicht', 1)");
    db->exec(
        "insert into vendrixvorgang (data_id, pruefkatalog_id, pruefpos_id, hinweistext, stationkey) values"
        " (2, 3, 7, 'Kein Zahlenwert für I', 'desk-a'), (2, 3, 8, 'Unbekannter Toleranzcode', 'desk-a'),"
        " (5, 3, 7, '', 'desk-a'), (6, 3, 7, 'anderer Platz', 'desk-b')");
    db->exec("insert into vendrixvorgang (data_id, pruefkatalog_id, pruefpos_id, mark, stationkey) values"
             " (1, 3, 8, 'X', 'desk-a')");
    w->Event_EnableMenuItems();
    w->menu->ExtrasPruefen->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    EXPECT_TRUE(report->ListBox1->isVisibleTo(report));
    EXPECT_EQ(report->StaticText7->text(),
              QString::fromUtf8(
                  "6 Prüfmittel (rot in der Liste) werden erst übertragen, wenn ihr Grund behoben ist:"));
    const auto namedRows = [&] {
        QStringList named;
        for (int r = 0; r < report->ListBox1->listCount(); ++r)
            named << report->ListBox1->cell(r, 0) + ": " + report->ListBox1->cell(r, 1);
        return named;
    };
    // NEU-1 stands twice in the file (rows 5 and 7): both wait until one is deleted.
    const QString twice =
        QString::fromUtf8("Die Identnummer „NEU-1“ steht mehrfach in der Datei; keine ihrer "
                          "Zeilen wird gebucht, bis alle bis auf eine gelöscht sind.");
    const QString noCatalogue =
        QString::fromUtf8("Kein Prüfkatalog (wählen Sie einen im Feld „Katalog“ oder in den Voreinstellungen "
                          "„Generischen Prüfkatalog für alle PM benutzen“).");
    const QString noDate = QString::fromUtf8("Das Prüfdatum fehlt.");
    // The type the file names, which the database has not.
    const QString noType = QString::fromUtf8(
        "NEU-ÄÖ: Kein Prüfmitteltyp: Tarvelo hat keinen Typ „Bügel“, wie die Datei das Prüfmittel benennt "
        "(legen Sie ihn in Tarvelos Stammdaten an und öffnen Sie die Datei erneut, oder wählen Sie einen im "
        "Feld „PM-Typ“).");
    const QString notOutside = QString::fromUtf8("G-IN: Nicht im Status Extern (Status „Im Gebrauch“); nicht "
                                                 "für die externe Kalibrierung vorgesehen.");
    EXPECT_EQ(namedRows(),
              (QStringList{"G-OUT: " + noDate,
                           QString::fromUtf8("G-NOCAT: Wert fehlt im Prüfschritt „Maß“ (Kein Zahlenwert "
                                             "für I); Wert fehlt im Prüfschritt „Sicht“ (Unbekannter "
                                             "Toleranzcode); ") +
                               noDate,
                           notOutside, noType, "NEU-1: " + twice + " " + noCatalogue,
                           "NEU-1: " + twice + " " + noCatalogue}));
    QStringList red;
    for (int r = 0; r < w->ListBox1->listCount(); ++r)
        if (w->ListBox1->cellTag(r, 0).isValid()) red << w->ListBox1->cell(r, 4);
    EXPECT_EQ(red, (QStringList{"1", "2", "3", "4", "5", "7"}));
    ctltest::saveShot(report->grab(), QStringLiteral("check-not-ready.png"));
    w->TabPanel1->setValue(0);
    flush();
    ctltest::saveShot(w->grab(), QStringLiteral("check-not-ready-list.png"));

    // After the correction and the deletion of one NEU-1 row, the check names
    // what is left of each row's causes.
    db->exec("delete from vendrixvorgang where mark is null");
    db->exec("delete from vendrixdaten where data_id = 7");
    w->menu->ExtrasPruefen->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    EXPECT_EQ(
        namedRows(),
        (QStringList{"G-OUT: " + noDate,
                     QString::fromUtf8("G-NOCAT: Keine Prüfergebnisse für dieses Prüfmittel. ") + noDate,
                     notOutside, noType, "NEU-1: " + noCatalogue}));
}

// A row that neither its gauge, its type nor the file gives an interval is
// given 12 months, and the check that gives them says so in its report.
TEST_F(CheckWindow, TheReportSaysWhereTheCheckGaveTwelveMonths) {
    vtest::stage(*db, {8, "NEU-2", 0, 5, 1, 0, 0, 0, 0});
    addNames(*db, 8, "Unbekannt");
    w->ListBox1->addRow({"NEU-2", "", "", "", "8", "", "", "", "", "", "", "", ""});
    w->Event_EnableMenuItems();
    w->menu->ExtrasPruefen->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    ASSERT_TRUE(vendrix::DialogStatus::isOpen());
    vendrix::DialogStatus* report = vendrix::DialogStatus::get();
    QString said;
    for (int r = 0; r < report->ListBox1->listCount(); ++r)
        if (report->ListBox1->cell(r, 0) == u"NEU-2") said = report->ListBox1->cell(r, 1);
    EXPECT_TRUE(
        said.endsWith(QString::fromUtf8(" Weder das Prüfmittel noch sein Typ noch die Datei nennen ein "
                                        "Prüfintervall; es bekommt 12 Monate.")))
        << said.toStdString();
    EXPECT_EQ(db->field("select intervall from vendrixdaten where data_id = 8"), "12");
}

// The selected row of an ident the file names twice says in red why it
// waits, in place of what its own data would promise; a row the check found
// nothing against keeps its status.
TEST_F(CheckWindow, TheStatusOfAMarkedRowSaysWhyItWaits) {
    vtest::stage(*db, {8, "g-out", 0, 5, 1, 0, 0, 0, 12});
    w->ListBox1->addRow({"g-out", "", "", "", "8", "", "", "", "", "", "", "", ""});
    App.addnewpm = true;
    w->Event_EnableMenuItems();
    w->menu->ExtrasPruefen->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    auto rowOf = [this](int dataId) {
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->cell(r, 4) == QString::number(dataId)) return r;
        return -1;
    };
    const int doubled = rowOf(1);
    ASSERT_GE(doubled, 0);
    w->ListBox1->setListIndex(doubled);
    vendrix::sayCheckedCause(doubled);
    EXPECT_EQ(
        w->StaticText13->text(),
        QString::fromUtf8("Die Identnummer „G-OUT“ steht mehrfach in der Datei; keine ihrer Zeilen wird "
                          "gebucht, bis alle bis auf eine gelöscht sind."));
    EXPECT_EQ(w->StaticText13->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    const int plain = rowOf(2);
    ASSERT_GE(plain, 0);
    w->ListBox1->setListIndex(plain);
    const QString own = w->StaticText13->text();
    vendrix::sayCheckedCause(plain);
    EXPECT_EQ(w->StaticText13->text(), own);
    App.addnewpm = false;
}

TEST_F(CheckWindow, NoSecondCheckWhileAJobRuns) {
    ++App.jobsRunning;
    w->Event_EnableMenuItems();
    EXPECT_FALSE(w->menu->ExtrasPruefen->isEnabled());
    --App.jobsRunning;
    w->Event_EnableMenuItems();
    EXPECT_TRUE(w->menu->ExtrasPruefen->isEnabled());
}

} // namespace
