#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/Progress.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "core/Backup.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/Log.h"
#include "core/LoopWaits.h"
#include "core/StatementGroup.h"
#include "db/SqliteConnection.h"
#include "measurement/ops/Rating.h"
#include "search/ops/GiveWay.h"
#include "support/DeadlockingDesk.h"
#include "support/OtherProgram.h"
#include "support/StepPatience.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/HistoryRows.h"
#include "transactions/ops/Recorder.h"
#include "transactions/ops/RunUndo.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/list/Lists.h"
#include "vendrix/list/StagedRows.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/prokal/Prokal.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"
#include "vendrix/transfer/TransferPlan.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using trvdb::BackendKind;
using vendrix::App;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The catalogue, gauges and translations the transfers below book against:
// external catalogue 3 with a measured step 7 and an attribute step 8; gauge
// 1 external and keeping its own uncertainty for step 7, also under an
// internal catalogue with the same step id.
void addTransferMasterData(const vtest::Database& db) {
    db.exec("update artikel set status_id = 5, nextkal = '2020-01-01', kalib_schein = 'alt.pdf' where "
            "artikel_id = 1");
    db.exec("insert into pruefpos_extern (pruefpos_id, benennung1, evaluation, imptype_id) values "
            "(7, 'Maß', 2, 1), (8, 'Sicht', 0, 1)");
    db.exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, hinweistext, imptype_id) "
            "values "
            "(3, 7, 1, ?, 1), (3, 8, 2, 'sehen', 1), (3, 7, 3, 'Prokal', 2)",
            {u("Hinweis O'Ä")});
    db.exec("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, mu, ezone, "
            "evaluation) "
            "values (1, 3, 7, 5, 4, 1, 2), (1, 1, 7, 111, 9, 9, 9)");
    // Translations of the fixture's own, in place of those a new database brings.
    db.exec("delete from befund_extern");
    db.exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
            "('bestanden', 1, 94, 1), ('nicht bestanden', 1, 94, 3), ('i.O.', 2, 94, 2)");
    db.exec("insert into merkmale (merkmal_id, benennung1, art) values (1, 'Länge', 1), (2, 'Stoff', 2)");
    db.exec("insert into artikelartmm (artikelart_id, merkmal_id) values (1, 1), (1, 2)");
}

struct Staged {
    int dataId;
    const char* ident;
    int pmId, statusId, ext, typ, kst, katalog;
    const char* datum;
    const char* key = "desk-a";
};

// A staged row with its header values (Decabase sections) and, unless
// results is false, a measured and an attribute result; with a flag, the
// measured step is one the builder could not form, for that reason.
void stage(const vtest::Database& db, const Staged& s, bool results = true, const char* flag = nullptr) {
    db.exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
            " pruefkatalog_id, intervall, auftrag, kalib_schein, ksfilepfad, stationkey)"
            " values (?, ?, ?, ?, ?, ?, ?, ?, 12, '2024-117', '', '', ?)",
            {s.dataId, s.pmId, u(s.ident), s.statusId, s.ext, s.typ, s.kst, s.katalog, u(s.key)});
    const struct {
        const char* name;
        const char* section;
        QString value;
    } values[] = {{"Datum", "MESSDATEN", u(s.datum)},
                  {"Kalnummer", "MESSDATEN", "K-1"},
                  {"Seite", "MESSDATEN", "2"},
                  {"Prüfentscheid", "MESSDATEN", "bestanden"},
                  {"Prüfer", "MESSDATEN", u("Jürgen Weiß")},
                  {"Hersteller", "STAMMDATEN", u("Müller & O'Brien")},
                  {"Benennung", "STAMMDATEN", u("Messschieber 150")}};
    int pos = s.dataId * 100;
    for (const auto& v : values)
        db.exec("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey)"
                " values (?, ?, ?, ?, ?, ?)",
                {++pos, s.dataId, u(v.name), v.value, u(v.section), u(s.key)});
    if (!results) return;
    if (flag)
        db.exec("insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                " hinweistext, stationkey) values (?, ?, 3, 7, 8, ?, ?)",
                {s.dataId, s.pmId, u(flag), u(s.key)});
    else
        db.exec("insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, "
                "einheiten_id, sollwert,"
                " istwert, ot, ut, mu, stationkey) values (?, ?, 3, 7, 8, 1000000.5, 1000300, 1000, -1000, "
                "250, ?)",
                {s.dataId, s.pmId, u(s.key)});
    db.exec("insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, mark, stationkey)"
            " values (?, ?, 3, 8, 'X', ?)",
            {s.dataId, s.pmId, u(s.key)});
}

// A rule of the database that refuses every cost row of cost centre 6.
void refuseCostsOfCentre6(const vtest::Database& db) {
    if (db.server())
        db.exec("create trigger refuse_kst6 before insert on kosten for each row begin"
                " if new.kostenstelle_id = 6 then signal sqlstate '45000' set message_text = 'refused';"
                " end if; end");
    else
        db.exec("create trigger refuse_kst6 before insert on kosten when new.kostenstelle_id = 6"
                " begin select raise(abort, 'refused'); end");
}

class VendrixTransfer : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override { freshDatabase(); }
    // A new database with the transfer's master data, as each test starts.
    void freshDatabase() {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        addTransferMasterData(*db);
        App.importfiletype = 1;
        App.waehrungsymbol = "EUR";
        App.ksfiletoone = true;
        // Missing gauges are created: the option on, in expert mode.
        App.addnewpm = true;
        App.expertmode = true;
        App.pref_kspath = testenv::freshDir(QStringLiteral("ks"));
        transactions::setClock([] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); });
        responder.shown.clear();
    }
    void TearDown() override {
        transactions::setClock({});
        // A load's check leaves its report open, which would hold a later test's handed-over file.
        controls::waitForAllJobs();
        vtest::closeReportWindows();
        db.reset();
        App.bookedRows.clear();
    }
    QString field(const QString& sql, const trvdb::Params& p = {}) { return db->field(sql, p); }
    int count(const QString& sql, const trvdb::Params& p = {}) { return field(sql, p).toInt(); }

    // Runs the job to its end; its result.
    bool transfer() {
        std::optional<bool> result;
        vendrix::startClassTransferData([&](bool stood) { result = stood; });
        EXPECT_TRUE(controls::waitForAllJobs());
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

using vtest::notTransferred;

// The stop boxes shown, each "title|text".
QStringList stopBoxes(const controls::RecordingResponder& r) {
    QStringList out;
    for (const controls::DialogRequest& d : r.shown)
        if (d.kind == controls::DialogKind::Stop) out << d.title + QLatin1Char('|') + d.text;
    return out;
}

// A table of staged rows: each writes exactly its rows, the failing ones none.
TEST_P(VendrixTransfer, TheStagedRowsBookAndCreateExactlyTheirRows) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "2020-10-16"});
    stage(*db, {3, "PM-002", 2, 1, 1, 4, 2, 3, "15.10.2020"});                 // not external
    stage(*db, {4, "NEU-2", 0, 0, 0, 1, 2, 3, "15.10.2020"}, false);           // no results
    stage(*db, {5, "NEU-3", 0, 0, 0, 1, 2, 3, "15.10.2020"}, true, "I fehlt"); // flagged step
    stage(*db, {6, "NEU-4", 0, 0, 0, 1, 2, 3, "2020-13-45"});                  // no date
    stage(*db, {7, "NEU-5", 0, 0, 0, 1, 2, 3, "01.02.1960"});                  // year 1960
    stage(*db, {8, "NEU-6", 0, 0, 0, 1, 2, 3, "15.10.2020", "desk-b"});        // another desk's
    stage(*db, {9, "NEU-7", 0, 0, 0, 1, 2, 3, "15.10.2020"});  // a value beyond the integer columns
    stage(*db, {10, "NEU-8", 0, 0, 0, 1, 2, 3, "31.02.2020"}); // no such day
    db->exec("update vendrixvorgang set sollwert = 9999999999000, istwert = 9999999999000 where data_id = 9"
             " and pruefpos_id = 7");
    const int vorgangBefore = count("select max(vorgang_id) from vorgang");

    EXPECT_FALSE(transfer()); // some rows failed
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(App.countpmx2, 1);
    EXPECT_EQ(App.countpmx3, 7);
    EXPECT_TRUE(vendrix::DialogStatusTransfer::isOpen());
    // Every refused row with its own cause, in the list that stays open; no box on top.
    EXPECT_EQ(notTransferred(),
              (QStringList{u("PM-002: Nicht im Status Extern (Status „Im Gebrauch“)."),
                           u("NEU-2: Keine Prüfergebnisse für dieses Prüfmittel."),
                           u("NEU-3: Wert fehlt im Prüfschritt „Maß“ (I fehlt)"),
                           u("NEU-4: Das Prüfdatum „2020-13-45“ ist kein Datum."),
                           u("NEU-5: Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht"),
                           u("NEU-7: Ein Messwert ist zu groß für die Datenbank."),
                           u("NEU-8: Das Prüfdatum „31.02.2020“ ist kein Datum.")}));
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();

    // The known gauge: journal, kind-8 transaction, positions, cost, gauge, order row.
    const int n = count("select vorgang_id from vorgang where artikel_id = 1 and vorgangart_id = 8"
                        " and vorgang_id > ?",
                        {vorgangBefore});
    ASSERT_GT(n, vorgangBefore);
    EXPECT_EQ(field("select notes from vorgang where vorgang_id = ?", {n}),
              "bestanden. Externe Kalibrierung. Kalibrierschein-Nr.:K-1.2");
    EXPECT_EQ(field("select vorgangdatum from vorgang where vorgang_id = ?", {n}), "2020-10-15");
    EXPECT_EQ(field("select befund_id from vorgang where vorgang_id = ?", {n}), "1");
    EXPECT_EQ(field("select intern from vorgang where vorgang_id = ?", {n}), "0");
    const QString inspector = field("select pruefer_id from vorgang where vorgang_id = ?", {n});
    EXPECT_EQ(field("select name1 from pruefer where pruefer_id = ?", {inspector}), u("Jürgen Weiß"));
    EXPECT_EQ(count("select count(*) from pruefer where name1 = ?", {u("Jürgen Weiß")}), 1);
    EXPECT_EQ(count("select count(*) from vorgangpos where vorgang_id = ?", {n}), 2);
    // The gauge keeps its own uncertainty; the lab's half rounds away from zero.
    EXPECT_EQ(field("select mu from vorgangpos where vorgang_id = ? and pruefpos_id = 7", {n}), "4");
    EXPECT_EQ(field("select sollwert from vorgangpos where vorgang_id = ? and pruefpos_id = 7", {n}),
              "1000001");
    EXPECT_EQ(field("select mark from vorgangpos where vorgang_id = ? and pruefpos_id = 8", {n}), "X");
    // Only the transfer's catalogue's nominal values change, and keep mu, ezone, evaluation.
    EXPECT_EQ(field("select sollwert from vorgabewerte where artikel_id = 1 and pruefkatalog_id = 3 and "
                    "pruefpos_id = 7"),
              "1000001");
    for (const char* kept : {"mu = 4", "ezone = 1", "evaluation = 2"})
        EXPECT_EQ(count(QStringLiteral(
                            "select count(*) from vorgabewerte where artikel_id = 1 and pruefkatalog_id = 3"
                            " and pruefpos_id = 7 and %1")
                            .arg(QLatin1String(kept))),
                  1)
            << kept;
    EXPECT_EQ(field("select sollwert from vorgabewerte where artikel_id = 1 and pruefkatalog_id = 1 and "
                    "pruefpos_id = 7"),
              "111");
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 1"), "1");
    EXPECT_EQ(field("select nextkal from artikel where artikel_id = 1"), "2021-10-15");
    EXPECT_EQ(field("select kalib_vorgangid from artikel where artikel_id = 1"), QString::number(n));
    EXPECT_EQ(count("select count(*) from kosten where vorgang_id = ?", {n}), 1);
    EXPECT_EQ(field("select auftrag_id from vendrix where vorgang_id = ?", {n}), "2024-117");
    EXPECT_EQ(field("select alt_status_id from vorgangundo where artikel_id = 1 and neu_vorgang_id = ?", {n}),
              "5");
    EXPECT_EQ(field("select stationkey from vorgangundo where artikel_id = 1"), "desk-a");
    EXPECT_EQ(count("select count(*) from metasearch where artikel_id = 1"), 16);
    EXPECT_FALSE(field("select rating from vorgang where vorgang_id = ?", {n}).isEmpty());

    // The created gauge: record, manufacturer, creation, cost, traits, defaults, links, booking.
    const QString g = field("select artikel_id from artikel where ident_nr = 'NEU-1'");
    ASSERT_NE(g, "<none>");
    EXPECT_EQ(field("select hersteller.benennung1 from artikel, hersteller where artikel.hersteller_id ="
                    " hersteller.hersteller_id and artikel_id = ?",
                    {g}),
              u("Müller & O'Brien"));
    EXPECT_EQ(field("select notes from artikel where artikel_id = ?", {g}), "Von TarveloVendrix angelegt");
    EXPECT_EQ(field("select benennung1 from artikel where artikel_id = ?", {g}), "Messschieber 150");
    EXPECT_EQ(field("select status_id from artikel where artikel_id = ?", {g}), "1");
    EXPECT_EQ(field("select notes from vorgang where artikel_id = ? and vorgangart_id = 10", {g}),
              u("Prüfmittel neu angelegt"));
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {g}), 1);
    EXPECT_EQ(count("select count(*) from kosten, vorgang where kosten.vorgang_id = vorgang.vorgang_id"
                    " and vorgang.artikel_id = ?",
                    {g}),
              2);
    EXPECT_EQ(count("select count(*) from artikelmerkmale where artikel_id = ?", {g}), 2);
    // Default values from the catalogue's own import type only, the lab's uncertainty kept.
    EXPECT_EQ(count("select count(*) from vorgabewerte where artikel_id = ?", {g}), 2);
    EXPECT_EQ(field("select hinweistext from vorgabewerte where artikel_id = ? and pruefpos_id = 7", {g}),
              u("Hinweis O'Ä"));
    // The steps made by the row take its results, as a known gauge's steps do.
    EXPECT_EQ(field("select sollwert from vorgabewerte where artikel_id = ? and pruefpos_id = 7", {g}),
              "1000001");
    EXPECT_EQ(field("select istwert from vorgabewerte where artikel_id = ? and pruefpos_id = 7", {g}),
              "1000300");
    EXPECT_EQ(field("select mark from vorgabewerte where artikel_id = ? and pruefpos_id = 8", {g}), "X");
    EXPECT_EQ(field("select mu from vorgangpos, vorgang where vorgangpos.vorgang_id = vorgang.vorgang_id"
                    " and vorgang.artikel_id = ? and pruefpos_id = 7",
                    {g}),
              "250");
    EXPECT_EQ(field("select pm_id from vendrixdaten where data_id = 2"), g);
    EXPECT_EQ(count("select count(*) from vendrixvorgang where data_id = 2 and artikel_id = ?", {g}), 2);
    EXPECT_EQ(count("select count(*) from metasearch where artikel_id = ?", {g}), 16);
    EXPECT_EQ(field("select alt_status_id from vorgangundo where artikel_id = ?", {g}), "5");
    // Its journal row names the creation, so an undo puts the gauge back on it.
    const QString creation =
        field("select vorgang_id from vorgang where artikel_id = ? and vorgangart_id = 10", {g});
    EXPECT_EQ(field("select alt_vorgang_id from vorgangundo where artikel_id = ?", {g}), creation);
    EXPECT_EQ(field("select alt_vorgangart_id from vorgangundo where artikel_id = ?", {g}), "10");
    const int undo = field("select undo_id from vorgangundo where artikel_id = ?", {g}).toInt();
    transactions::ShownGauge shown;
    shown.artikelId = g.toInt();
    shown.ident = field("select ident_nr from artikel where artikel_id = ?", {g});
    ASSERT_TRUE(RunUndoVorgang(undo, shown)) << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(field("select vorgang_id from artikel where artikel_id = ?", {g}), creation);
    EXPECT_EQ(field("select vorgangart_id from artikel where artikel_id = ?", {g}), "10");
    EXPECT_EQ(field("select status_id from artikel where artikel_id = ?", {g}), "5");
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {g}), 0);

    // Nothing of the refused rows; another desk's row untouched.
    for (const char* ident : {"NEU-2", "NEU-3", "NEU-4", "NEU-5", "NEU-6", "NEU-7", "NEU-8"})
        EXPECT_EQ(count("select count(*) from artikel where ident_nr = ?", {u(ident)}), 0) << ident;
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 2"), "1");
    EXPECT_EQ(field("select pm_id from vendrixdaten where data_id = 8"), "0");
    EXPECT_EQ(count("select count(*) from hersteller where benennung1 = ?", {u("Müller & O'Brien")}), 1);
}

// A second press books nothing twice: the gauge is no longer external and
// the new ident is taken (as on a second desk that staged the same rows).
TEST_P(VendrixTransfer, ASecondPressOrASecondDeskBooksNothingTwice) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {3, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020", "desk-b"});
    stage(*db, {4, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020", "desk-b"});
    EXPECT_TRUE(transfer());
    const int checks = count("select count(*) from vorgang where vorgangart_id = 8");
    // The same desk again: its booked rows say they were booked, not that they left "Extern".
    responder.shown.clear();
    EXPECT_FALSE(transfer());
    const QString booked = u("Bereits übertragen: die Prüfergebnisse dieser Zeile sind gebucht.");
    EXPECT_EQ(notTransferred(), (QStringList{u("PM-001: ") + booked, u("NEU-1: ") + booked}));
    EXPECT_EQ(count("select count(*) from vorgang where vorgangart_id = 8"), checks);
    if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();
    App.stationkey = "desk-b";
    responder.shown.clear();
    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx1 + App.countpmx2, 0);
    EXPECT_EQ(App.countpmx3, 2);
    const QString told = notTransferred().join('|');
    EXPECT_TRUE(told.contains(u("nicht mehr im Status Extern"))) << told.toStdString();
    EXPECT_TRUE(told.contains(u("Identnummer ist inzwischen vergeben"))) << told.toStdString();
    EXPECT_EQ(count("select count(*) from vorgang where vorgangart_id = 8"), checks);
    EXPECT_EQ(count("select count(*) from artikel where ident_nr = 'NEU-1'"), 1);
    // desk-a's staged rows stay as its transfer left them.
    EXPECT_EQ(count("select count(*) from vendrixdaten where stationkey = 'desk-a'"), 2);
}

// A staged new gauge whose ident another program stored meanwhile in a
// spelling the database takes as the same ident (letter case, a trailing
// blank): refused as taken, the row left staged, no second gauge.
TEST_P(VendrixTransfer, ANewGaugeWhoseIdentAnotherDeskTookInAnotherSpellingIsRefusedAsTaken) {
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {3, "NEU-2", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    const int gauges = count("select count(*) from artikel");
    db->exec("insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id,"
             " status_id) values (50, 'neu-1', 1, 1, 1, 1), (51, 'NEU-2 ', 1, 1, 1, 1)");
    responder.shown.clear();
    EXPECT_FALSE(transfer());
    QStringList told;
    for (const auto& r : responder.shown)
        told << r.text;
    EXPECT_EQ(notTransferred(), (QStringList{u("NEU-1: Die Identnummer ist inzwischen vergeben."),
                                             u("NEU-2: Die Identnummer ist inzwischen vergeben.")}))
        << told.join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from artikel"), gauges + 2);
    EXPECT_EQ(count("select count(*) from vendrixdaten where data_id in (2, 3)"), 2);
}

// A statement the database refuses takes the whole row back, the creation
// of its gauge included; the next row is booked.
TEST_P(VendrixTransfer, ARefusedStatementLeavesNothingOfItsRow) {
    refuseCostsOfCentre6(*db);
    stage(*db, {1, "NEU-A", 0, 0, 0, 1, 6, 3, "15.10.2020"});
    stage(*db, {2, "NEU-B", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    const QString journal = field("select count(*) from vorgangundo");
    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx2, 1);
    EXPECT_EQ(App.countpmx3, 1);
    EXPECT_EQ(count("select count(*) from artikel where ident_nr = 'NEU-A'"), 0);
    EXPECT_EQ(count("select count(*) from hersteller where benennung1 = ?", {u("Müller & O'Brien")}), 1);
    EXPECT_EQ(count("select count(*) from pruefer where name1 = ?", {u("Jürgen Weiß")}), 1);
    EXPECT_EQ(field("select pm_id from vendrixdaten where data_id = 1"), "0");
    EXPECT_EQ(count("select count(*) from artikel where ident_nr = 'NEU-B'"), 1);
    EXPECT_EQ(count("select count(*) from vorgangundo"), journal.toInt() + 1);
    // Told in the transfer's own list, not by a box that holds the run.
    EXPECT_TRUE(notTransferred().join('|').contains("NEU-A")) << notTransferred().join('|').toStdString();
    EXPECT_EQ(stopBoxes(responder), QStringList());
}

// External gauges 101 to 100 + n on catalogue 3, each staged for desk-a.
void stageKnownGauges(const vtest::Database& db, int n) {
    for (int i = 1; i <= n; ++i) {
        db.exec("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id,"
                " hersteller_id, intervall, status_id, intern, pruefkatalog_id, nextkal)"
                " values (?, ?, 'Messschieber 150', 1, 2, 1, 12, 5, 0, 3, '2020-01-01')",
                {100 + i, QStringLiteral("PM-%1").arg(100 + i)});
        const QByteArray ident = QStringLiteral("PM-%1").arg(100 + i).toLatin1();
        stage(db, {100 + i, ident.constData(), 100 + i, 5, 1, 1, 2, 3, "15.10.2020"});
    }
}

// Rows of known gauges go to the database together, yet a statement it
// refuses for one of them refuses that row alone: the rows before and after
// it are booked, and nothing of the refused one stays.
TEST_P(VendrixTransfer, ARefusalAmongKnownGaugesRefusesItsRowAlone) {
    refuseCostsOfCentre6(*db);
    stageKnownGauges(*db, 5);
    db->exec("update vendrixdaten set kst_id = 6 where data_id = 103");
    const int journal = count("select count(*) from vorgangundo");
    const int checks = count("select count(*) from vorgang");

    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx1, 4);
    EXPECT_EQ(App.countpmx3, 1);
    for (int gauge : {101, 102, 104, 105}) {
        SCOPED_TRACE(gauge);
        EXPECT_EQ(count("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge}),
                  1);
        EXPECT_EQ(count("select count(*) from vorgangpos p, vorgang v where p.vorgang_id = v.vorgang_id"
                        " and v.artikel_id = ? and v.vorgangart_id = 8",
                        {gauge}),
                  2);
        EXPECT_EQ(field("select status_id from artikel where artikel_id = ?", {gauge}), "1");
        EXPECT_EQ(field("select nextkal from artikel where artikel_id = ?", {gauge}), "2021-10-15");
        EXPECT_EQ(count("select count(*) from vendrix where artikel_id = ?", {gauge}), 1);
        EXPECT_EQ(count("select count(*) from vorgangundo where artikel_id = ?", {gauge}), 1);
    }
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 103"), 0);
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 103"), "5");
    EXPECT_EQ(field("select nextkal from artikel where artikel_id = 103"), "2020-01-01");
    EXPECT_EQ(count("select count(*) from vendrix where artikel_id = 103"), 0);
    EXPECT_EQ(count("select count(*) from vorgangundo where artikel_id = 103"), 0);
    EXPECT_EQ(count("select count(*) from vorgangundo"), journal + 4);
    EXPECT_EQ(count("select count(*) from vorgang"), checks + 4);
    EXPECT_EQ(count("select count(*) from kosten where kostenstelle_id = 6"), 0);
    EXPECT_TRUE(notTransferred().join('|').contains("PM-103")) << notTransferred().join('|').toStdString();
    EXPECT_FALSE(notTransferred().join('|').contains("PM-104")) << notTransferred().join('|').toStdString();
    EXPECT_EQ(stopBoxes(responder), QStringList());
}

// A transfer on the file and what a window or a stop does beside it: nine
// known gauges, the rows of 103 and 108 refused by their own data, so the
// others go in three ranges (101-102, 104-107, 109).
class VendrixTransferSpan : public VendrixTransfer {
  protected:
    void SetUp() override {
        VendrixTransfer::SetUp();
        if (db->server()) GTEST_SKIP() << "a server's ranges commit each";
        if (!core().servingAnyThread(core().netdb)) GTEST_SKIP() << "no ranges beside the loop";
        conn = core().servingAnyThread(core().netdb).get();
        // No budget passes during these short runs.
        searchops::commitBudgetMs() = 600000;
        stageKnownGauges(*db, 9);
        db->exec("update vendrixdaten set status_id = 1 where data_id in (103, 108)");
    }
    void TearDown() override {
        searchops::duringCommit() = nullptr;
        searchops::commitBudgetMs() = 1000;
        if (conn) conn->setPrepareHook({});
        VendrixTransfer::TearDown();
    }
    // Whether the gauge's booking stands, as another reader finds it.
    bool booked(int gauge) {
        return count("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge}) ==
                   1 &&
               field("select status_id from artikel where artikel_id = ?", {gauge}) == "1";
    }
    std::vector<int> bookedGauges() {
        std::vector<int> out;
        for (int gauge = 101; gauge <= 109; ++gauge)
            if (booked(gauge)) out.push_back(gauge);
        return out;
    }
    // The run, each range told through progress: the rows counted so far
    // and whether the job's work stood uncommitted, at each giveWay.
    vendrix::TransferOutcome run(vendrix::TransferRun& transfer,
                                 const std::function<void(int)>& between = {}) {
        return transfer.run({}, [&] {
            const int told = transfer.sofar().booked + transfer.sofar().refused;
            if (told == last) return;
            last = told;
            pendingAt.push_back(conn->jobPending());
            if (between) between(transfer.sofar().booked);
        });
    }
    trvdb::Connection* conn = nullptr;
    int last = 0;
    std::vector<bool> pendingAt;
};
INSTANTIATE_TEST_SUITE_P(File, VendrixTransferSpan, ::testing::Values(BackendKind::SqliteFile));

// On the file the three ranges are committed once, at the run's end, and
// each row is counted booked only once its work stands committed.
TEST_P(VendrixTransferSpan, TheRangesOnTheFileCommitOnceAndEachRowIsToldWhenCommitted) {
    std::atomic<int> commits{0};
    searchops::duringCommit() = [&] { ++commits; };
    vendrix::TransferRun transfer(vendrix::transferInputNow());
    std::vector<int> toldAt;
    const vendrix::TransferOutcome out = run(transfer, [&](int told) { toldAt.push_back(told); });
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.booked, 7) << out.failures.join('\n').toStdString();
    EXPECT_EQ(out.refused, 2);
    EXPECT_EQ(commits, 1);
    // Between the ranges their work waits for its commit, and no row of it is told.
    ASSERT_FALSE(pendingAt.empty());
    EXPECT_TRUE(pendingAt.front());
    for (int told : toldAt)
        EXPECT_EQ(told, 0);
    EXPECT_EQ(bookedGauges(), (std::vector<int>{101, 102, 104, 105, 106, 107, 109}));
    EXPECT_FALSE(conn->jobPending());

    // A budget of nothing commits each range, as a server's do.
    db->exec("delete from vorgangundo");
    db->exec("update artikel set status_id = 5 where artikel_id between 101 and 109");
    App.bookedRows.clear();
    commits = 0;
    searchops::commitBudgetMs() = 0;
    vendrix::TransferRun again(vendrix::transferInputNow());
    EXPECT_EQ(again.run().booked, 7);
    EXPECT_EQ(commits, 3);
}

// A window's save asked between the first two ranges lands after the second
// at most: that range's step commits the job's work beside the loop for the
// waiting window, then the save runs and stands with the run's rows.
TEST_P(VendrixTransferSpan, AWindowsSaveDuringTheTransferLandsAfterOneRangeAtMost) {
    std::atomic<int> commitsForTheWindow{0};
    searchops::duringCommit() = [&] {
        if (conn->othersWaiting()) ++commitsForTheWindow;
    };
    int rangesDone = 0, ranAfter = -1;
    bool secondRangeStood = false;
    const Qt::HANDLE windowThread = QThread::currentThreadId();
    std::atomic<bool> asked{false};
    vendrix::TransferRun transfer(vendrix::transferInputNow());
    const vendrix::TransferOutcome out = run(transfer, [&](int) {
        if (++rangesDone != 1) return;
        // The second range reads four rows, a statement not prepared before:
        // on the range's thread the window's save is asked, and waits.
        conn->setPrepareHook([&](const QString&) {
            if (QThread::currentThreadId() == windowThread || asked.exchange(true)) return;
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    ASSERT_TRUE(core().SQLEXE(
                        core().netdb, QStringLiteral("update artikel set notes = ? where artikel_id = 1"), 1,
                        {QStringLiteral("saved during the transfer")}));
                    ranAfter = rangesDone;
                    secondRangeStood = booked(104) && booked(107);
                },
                Qt::QueuedConnection);
            for (int i = 0; i < 500 && !conn->othersWaiting(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(conn->othersWaiting());
        });
    });
    EXPECT_EQ(out.booked, 7);
    // Told of the first range (its refused row) only, the second under way: no range later.
    EXPECT_EQ(ranAfter, 1);
    EXPECT_TRUE(asked);
    // The range under way stood committed when the save landed.
    EXPECT_TRUE(secondRangeStood);
    EXPECT_EQ(commitsForTheWindow, 1);
    EXPECT_EQ(field("select notes from artikel where artikel_id = 1"), "saved during the transfer");
    EXPECT_EQ(bookedGauges(), (std::vector<int>{101, 102, 104, 105, 106, 107, 109}));
}

// Stopped midway, by the program's end or by a range the database refuses
// after two ranges waited uncommitted: every row told booked stands, nothing
// of a row is half there, and the next run books what is left.
TEST_P(VendrixTransferSpan, AStoppedTransferKeepsWhatItToldAndTheNextBooksTheRest) {
    vendrix::TransferRun transfer(vendrix::transferInputNow());
    EXPECT_THROW(run(transfer,
                     [&](int) {
                         // The second range booked, uncommitted: the program's end is asked.
                         if (pendingAt.size() == 2) throw vendrix::JobStopped();
                     }),
                 vendrix::JobStopped);
    EXPECT_EQ(transfer.sofar().booked, 6);
    EXPECT_EQ(bookedGauges(), (std::vector<int>{101, 102, 104, 105, 106, 107}));
    EXPECT_FALSE(conn->jobPending());
    // The next press books what is left; the booked rows say so.
    vendrix::TransferRun next(vendrix::transferInputNow());
    const vendrix::TransferOutcome rest = next.run();
    EXPECT_EQ(rest.booked, 1) << rest.failures.join('\n').toStdString();
    EXPECT_EQ(bookedGauges(), (std::vector<int>{101, 102, 104, 105, 106, 107, 109}));
    EXPECT_EQ(
        count("select count(*) from vorgang where vorgangart_id = 8 and artikel_id between 101 and 109"), 7);

    // The third range refused by the database rolls back the two before it
    // with it: they are booked again, the refused row alone stays out.
    db.reset();
    App.bookedRows.clear();
    freshDatabase();
    stageKnownGauges(*db, 9);
    db->exec("update vendrixdaten set status_id = 1 where data_id in (103, 108)");
    refuseCostsOfCentre6(*db);
    db->exec("update vendrixdaten set kst_id = 6 where data_id = 109");
    conn = core().servingAnyThread(core().netdb).get();
    vendrix::TransferRun refused(vendrix::transferInputNow());
    const vendrix::TransferOutcome out = refused.run();
    EXPECT_EQ(out.booked, 6) << out.failures.join('\n').toStdString();
    EXPECT_EQ(out.refused, 3);
    EXPECT_EQ(bookedGauges(), (std::vector<int>{101, 102, 104, 105, 106, 107}));
    EXPECT_EQ(count("select count(*) from vorgangundo where artikel_id between 101 and 109"), 6);
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 109"), 0);
    EXPECT_FALSE(conn->jobPending());
}

// Another program (a sqlite3 shell) holds the file's write lock: the ranges
// wait for it, as for that program and not for desks, then the run stops in
// one box saying which rows stay staged, without a row tried alone or half
// booked; once the shell commits, the next run books each row once.
TEST_P(VendrixTransferSpan, ARunTheOtherProgramHoldsTheFileFromStopsOnceAndTheNextBooksEachRowOnce) {
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    ASSERT_NE(sqlite, nullptr);
    const testenv::ShortPatience patience;
    const QString logFile = logFilePath();
    const qint64 logFrom = QFileInfo(logFile).size();
    auto shell = std::make_unique<otherprogram::WritingShell>(sqlite->databaseFile());
    vendrix::TransferRun held(vendrix::transferInputNow());
    const vendrix::TransferOutcome out = run(held);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(stopBoxes(responder),
              QStringList{u("Übertragung nicht vollständig|Die Übertragung wurde angehalten: Ein anderes "
                            "Programm schreibt gerade in die Datenbankdatei. 0 von 9 Prüfmitteln wurden "
                            "übertragen; 7 bleiben eingelesen und ungebucht. Bitte wählen Sie „Prüfen“ und "
                            "dann „Übertragen“, wenn es fertig ist.")});
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id between 101 and 109"), 0);
    EXPECT_EQ(count("select count(*) from vorgangundo where artikel_id between 101 and 109"), 0);
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logFrom);
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QLatin1String("held by another program"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QLatin1String("clash with another desk"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QLatin1String("each booked alone"))) << logged.toStdString();
    EXPECT_FALSE(conn->jobPending());

    ASSERT_TRUE(shell->commit());
    shell.reset();
    responder.shown.clear();
    vendrix::TransferRun next(vendrix::transferInputNow());
    const vendrix::TransferOutcome rest = next.run();
    EXPECT_TRUE(rest.completed);
    EXPECT_EQ(rest.booked, 7) << rest.failures.join('\n').toStdString();
    EXPECT_EQ(bookedGauges(), (std::vector<int>{101, 102, 104, 105, 106, 107, 109}));
    EXPECT_EQ(stopBoxes(responder), QStringList());
}

// Rows booked together each name their own certificate; the copy of the
// row the database refused (placed under a name of its own beside another
// file of the same name) goes again, and the rows around it keep theirs.
TEST_P(VendrixTransfer, ACertificateOfARowRefusedAmongKnownGaugesGoesAgain) {
    refuseCostsOfCentre6(*db);
    const QString lab = testenv::freshDir(QStringLiteral("lab"));
    // The rows were loaded from a lab file in that folder.
    vendrix::stagedFromLabFile(lab + "/lab.dat");
    const QString folder = QDir(testenv::freshDir(QStringLiteral("ksroot"))).filePath("scheine");
    App.pref_kspath = folder;
    QDir().mkpath(lab + "/b");
    const struct {
        const char* path;
        const char* bytes;
    } files[] = {{"/KS.pdf", "A"}, {"/b/KS.pdf", "B"}, {"/KS-C.pdf", "C"}};
    for (const auto& f : files) {
        QFile out(lab + f.path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
    }
    stageKnownGauges(*db, 3);
    // The one beside the lab file's folder the user chose.
    vendrix::certificateChosen(lab + "/b/KS.pdf");
    for (int i = 0; i < 3; ++i)
        db->exec("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ?",
                 {QFileInfo(lab + files[i].path).fileName(), lab + files[i].path, 101 + i});
    db->exec("update vendrixdaten set kst_id = 6 where data_id = 102");

    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx1, 2);
    EXPECT_EQ(field("select kalib_schein from vorgang where artikel_id = 101 and vorgangart_id = 8"),
              "KS.pdf");
    EXPECT_EQ(field("select kalib_schein from artikel where artikel_id = 103"), "KS-C.pdf");
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 102"), 0);
    QStringList inFolder = QDir(folder).entryList(QDir::Files);
    inFolder.sort();
    EXPECT_EQ(inFolder, (QStringList{"KS-C.pdf", "KS.pdf"}));
    QFile kept(folder + "/KS.pdf");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "A");
}

// One certificate for all rows, the first row of a range refused by its
// date: the copy the booked rows name stays in the folder, byte for byte
// its source, whichever row placed it first.
TEST_P(VendrixTransfer, ACertificateSharedByAllRowsStaysWhenARowOfTheRangeIsRefused) {
    const QString lab = testenv::freshDir(QStringLiteral("lab"));
    // The rows were loaded from a lab file in that folder.
    vendrix::stagedFromLabFile(lab + "/lab.dat");
    const QString folder = QDir(testenv::freshDir(QStringLiteral("ksroot"))).filePath("scheine");
    App.pref_kspath = folder;
    {
        QFile out(lab + "/A.pdf");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF A");
    }
    stageKnownGauges(*db, 4);
    for (int refused : {101, 104}) {
        SCOPED_TRACE(refused);
        db->exec("update vendrixdaten set kalib_schein = ?, ksfilepfad = ?",
                 {QString("A.pdf"), lab + "/A.pdf"});
        db->exec("update vendrixdatenpos set wert = '15.10.2020' where benennung = 'Datum'");
        db->exec("update vendrixdatenpos set wert = '31.02.2024' where benennung = 'Datum' and data_id = ?",
                 {refused});
        db->exec("update artikel set status_id = 5, kalib_schein = '' where artikel_id > 100");
        QDir(folder).removeRecursively();
        App.bookedRows.clear();

        EXPECT_FALSE(transfer());
        EXPECT_EQ(App.countpmx1, 3);
        EXPECT_TRUE(notTransferred().join('|').contains(u("Das Prüfdatum „31.02.2024“ ist kein Datum.")))
            << notTransferred().join('|').toStdString();
        for (int gauge = 101; gauge <= 104; ++gauge)
            EXPECT_EQ(field("select kalib_schein from artikel where artikel_id = ?", {gauge}),
                      gauge == refused ? "" : "A.pdf")
                << gauge;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"A.pdf"});
        QFile kept(folder + "/A.pdf");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "%PDF A");
    }
}

// The undo journal keeps its newest 51 rows over all desks and one row a
// gauge, also when many rows are booked at once: each booked row puts out
// the oldest row of a full journal and the gauge's own earlier row.
TEST_P(VendrixTransfer, ManyBookedRowsLeaveTheJournalAsEachRowAloneWould) {
    db->exec("delete from vorgangundo");
    for (int undo = 1; undo <= 51; ++undo)
        db->exec("insert into vorgangundo (undo_id, artikel_id, alt_vorgang_id, neu_vorgang_id, stationkey)"
                 " values (?, ?, 1, 2, 'desk-z')",
                 {undo, undo == 30 ? 102 : 900 + undo});
    stageKnownGauges(*db, 3);

    EXPECT_TRUE(transfer());
    EXPECT_EQ(App.countpmx1, 3);
    EXPECT_EQ(count("select count(*) from vorgangundo"), 51);
    // Row 101 put out undo 1, row 102 undo 2 and its own undo 30, row 103 nothing.
    EXPECT_EQ(count("select count(*) from vorgangundo where undo_id in (1, 2, 30)"), 0);
    EXPECT_EQ(count("select count(*) from vorgangundo where undo_id between 3 and 51"), 48);
    EXPECT_EQ(field("select artikel_id from vorgangundo where undo_id = 52"), "101");
    EXPECT_EQ(field("select artikel_id from vorgangundo where undo_id = 53"), "102");
    EXPECT_EQ(field("select artikel_id from vorgangundo where undo_id = 54"), "103");
    EXPECT_EQ(field("select stationkey from vorgangundo where undo_id = 53"), "desk-a");
    EXPECT_EQ(field("select alt_status_id from vorgangundo where undo_id = 53"), "5");
    EXPECT_EQ(field("select alt_nextkal from vorgangundo where undo_id = 53"), "2020-01-01");
    EXPECT_EQ(count("select count(*) from vorgangundo where artikel_id = 102"), 1);
}

// An inspector the database lacks is added once, however many rows name it
// and in whatever letter case; each name its own inspector.
TEST_P(VendrixTransfer, NewInspectorsOfManyRowsAreAddedOnceEach) {
    stageKnownGauges(*db, 4);
    const char* names[] = {"Anna Roth", "Ben Kurz", "anna roth", "Ben Kurz"};
    for (int i = 0; i < 4; ++i)
        db->exec("update vendrixdatenpos set wert = ? where data_id = ? and benennung = ?",
                 {u(names[i]), 101 + i, u("Prüfer")});

    EXPECT_TRUE(transfer());
    EXPECT_EQ(App.countpmx1, 4);
    EXPECT_EQ(count("select count(*) from pruefer where upper(name1) = 'ANNA ROTH'"), 1);
    EXPECT_EQ(count("select count(*) from pruefer where name1 = 'Ben Kurz'"), 1);
    auto inspectorOf = [&](int gauge) {
        return field("select p.name1 from vorgang v, pruefer p where v.pruefer_id = p.pruefer_id"
                     " and v.artikel_id = ? and v.vorgangart_id = 8",
                     {gauge});
    };
    EXPECT_EQ(inspectorOf(101), "Anna Roth");
    EXPECT_EQ(inspectorOf(102), "Ben Kurz");
    EXPECT_EQ(inspectorOf(103), "Anna Roth");
    EXPECT_EQ(inspectorOf(104), "Ben Kurz");
}

// Staged rows whose ident or inspector the lab's system wrote with a tab, a
// hard space or decomposed letters (as a reader may stage them): the
// transfer books what the lab meant. A new gauge takes the ident as meant,
// a gauge that has the ident is not made a second time, and one inspector
// of the name stands for every row, on the range's road and the row's own.
TEST_P(VendrixTransfer, AnIdentOrAnInspectorSpeltWithOtherBlanksOrLettersIsTheLabsOwn) {
    // The range first: its first row adds the inspector the others find.
    stageKnownGauges(*db, 3);
    stage(*db, {201, "NEU-1\u00a0", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {202, "PM-002\t", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    // Only the file's columns hold a decomposed letter.
    const bool file = GetParam() == BackendKind::SqliteFile;
    const std::pair<int, QString> spelt[] = {{101, u("Jürgen\u00a0Weiß")},
                                             {102, file ? u("Ju\u0308rgen Weiß") : u("Jürgen Weiß\t")},
                                             {103, u("\u00a0Jürgen Weiß")},
                                             {201, u("Jürgen\tWeiß")},
                                             {202, u("Jürgen Weiß")}};
    for (const auto& [dataId, name] : spelt)
        db->exec("update vendrixdatenpos set wert = ? where data_id = ? and benennung = ?",
                 {name, dataId, u("Prüfer")});
    const int inspectors = count("select count(*) from pruefer");

    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx1, 3);
    EXPECT_EQ(App.countpmx2, 1);
    // The gauge the ident names is there: no second one of it.
    EXPECT_EQ(notTransferred(), QStringList{u("PM-002\t: Die Identnummer ist inzwischen vergeben.")});
    EXPECT_EQ(count("select count(*) from artikel where ident_nr like 'PM-002%'"), 1);
    const QString created = field("select pm_id from vendrixdaten where data_id = 201");
    EXPECT_EQ(field("select ident_nr from artikel where artikel_id = ?", {created}), "NEU-1");
    EXPECT_EQ(count("select count(*) from artikel where ident_nr like 'NEU-1%'"), 1);
    EXPECT_EQ(count("select count(*) from pruefer"), inspectors + 1);
    const QString inspector = field("select pruefer_id from pruefer where name1 = ?", {u("Jürgen Weiß")});
    for (const int gauge : {101, 102, 103, created.toInt()})
        EXPECT_EQ(field("select pruefer_id from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge}),
                  inspector)
            << gauge;
}

// Every row of every table the booking of known gauges writes, each row its
// columns' texts (NULL apart from an empty text), sorted: what another desk
// reads after a transfer. No column is left out: the ids come from the same
// start and the clock is fixed, so none differs from one run to the next.
std::map<QString, QStringList> bookedTables(const vtest::Database& db) {
    std::map<QString, QStringList> out;
    const auto c = db.direct();
    for (const char* table : {"artikel", "vorgang", "vorgangpos", "vorgabewerte", "kosten", "vendrix",
                              "vorgangundo", "pruefer", "vendrixvorgang", "vendrixdaten", "metasearch"}) {
        trvdb::Cursor rows = c->query(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        EXPECT_FALSE(rows.isNil()) << table;
        QStringList& texts = out[QLatin1String(table)];
        for (; !rows.isNil() && !rows.eof(); rows.moveNext()) {
            QStringList row;
            for (int f = 1; f <= rows.fieldCount(); ++f)
                row << (rows.isNull(f) ? QStringLiteral("<null>") : rows.text(f));
            texts << row.join(QLatin1Char('|'));
        }
        texts.sort();
    }
    return out;
}

// The one-row booking and the range booking leave the same database, every
// column of every row: the same staged file booked once in ranges, once each
// row alone, each from the same start. Its rows bring certificates from the
// lab's folder, two rows one file, and one row none.
TEST_P(VendrixTransfer, RangesAndRowsAloneLeaveTheSameTables) {
    const QString lab = testenv::freshDir(QStringLiteral("lab-ranges"));
    const QString certificates[] = {u("KS-A.pdf"), u("KS-A.pdf"), u("Schein Ü-103.pdf"), u("KS-104.pdf"),
                                    QString()};
    for (const QString& name : certificates) {
        if (name.isEmpty()) continue;
        QFile out(lab + "/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF " + name.toUtf8());
    }
    // Each gauge's certificate on the gauge and on its check, as the test named it.
    const auto certificatesBooked = [&] {
        QStringList booked;
        for (int gauge = 101; gauge <= 105; ++gauge)
            booked << field("select kalib_schein from artikel where artikel_id = ?", {gauge}) + "|" +
                          field("select kalib_schein from vorgang where artikel_id = ? and vorgangart_id = 8",
                                {gauge});
        return booked;
    };
    QStringList namedByTheTest;
    for (const QString& name : certificates)
        namedByTheTest << name + "|" + name;
    const auto stageFile = [&] {
        vendrix::stagedFromLabFile(lab + "/lab.dat");
        stageKnownGauges(*db, 5);
        for (int row = 0; row < 5; ++row)
            if (!certificates[row].isEmpty())
                db->exec("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ?",
                         {certificates[row], lab + "/" + certificates[row], 101 + row});
        // Steps the gauges keep: 101 its own uncertainty on step 7 and an
        // internal step of the same id, 102 both external steps without one;
        // 103 to 105 none.
        db->exec(
            "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, mu, ezone,"
            " evaluation, notes) values (101, 3, 7, 5, 4, 1, 2, 'alt'), (101, 1, 7, 111, 9, 9, 9, 'intern'),"
            " (102, 3, 7, 6, 0, 0, 0, null), (102, 3, 8, 0, 0, 0, 0, null)");
        db->exec("update vendrixvorgang set notes = ? where data_id = 102 and pruefpos_id = 7",
                 {u("Nachgemessen Ä")});
        // Two inspectors the database lacks, the second for the next range.
        db->exec("update vendrixdatenpos set wert = ? where data_id = 104 and benennung = ?",
                 {u("Anna Roth"), u("Prüfer")});
        // A row without an order number of its own takes the window's.
        db->exec("update vendrixdaten set auftrag = '' where data_id = 103");
        db->exec("update vendrixdaten set kst_id = 1 where data_id = 105");
        // Gauges without a due date: NULL, and the empty text of an older version.
        db->exec("update artikel set nextkal = null where artikel_id = 104");
        db->exec("update artikel set nextkal = '' where artikel_id = 105");
    };
    stageFile();
    vendrix::TransferInput input = vendrix::transferInputNow();
    input.orderNumber = QStringLiteral("A-99");
    {
        vendrix::TransferRun ranges(input);
        const vendrix::TransferOutcome out = ranges.run();
        ASSERT_EQ(out.booked, 5) << out.failures.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(certificatesBooked(), namedByTheTest);
    // The row without a certificate leaves none (NULL), as Tarvelo's bookings do.
    EXPECT_EQ(field("select count(*) from vorgang where artikel_id = 105 and vorgangart_id = 8"
                    " and kalib_schein is null"),
              "1");
    EXPECT_EQ(field("select count(*) from artikel where artikel_id = 105 and kalib_schein is null"), "1");
    const std::map<QString, QStringList> inRanges = bookedTables(*db);

    db.reset();
    App.bookedRows.clear();
    freshDatabase();
    stageFile();
    input = vendrix::transferInputNow();
    input.orderNumber = QStringLiteral("A-99");
    vendrix::TransferRun alone(input);
    for (const vendrix::StagedRow& row : vendrix::readStagedRows())
        ASSERT_EQ(alone.transferRow(row).kind, vendrix::RowOutcome::Booked) << row.data_id;
    const std::map<QString, QStringList> rowByRow = bookedTables(*db);
    EXPECT_EQ(certificatesBooked(), namedByTheTest);

    // The fixture reaches what the bookings write: five checks, the kept
    // uncertainty, the steps the gauges keep.
    EXPECT_EQ(count("select count(*) from vorgang where vorgangart_id = 8"), 5);
    EXPECT_EQ(count("select count(*) from vendrixvorgang where data_id = 101 and pruefpos_id = 7 and mu = 4"),
              1);
    EXPECT_EQ(field("select notes from vorgabewerte where artikel_id = 102 and pruefpos_id = 7"),
              u("Nachgemessen Ä"));
    EXPECT_EQ(field("select notes from vorgabewerte where artikel_id = 101 and pruefkatalog_id = 1"),
              "intern");
    EXPECT_EQ(count("select count(*) from pruefer where name1 = 'Anna Roth'"), 1);
    // Their undo gives them none back.
    EXPECT_EQ(
        count("select count(*) from vorgangundo where artikel_id in (104, 105) and alt_nextkal is null"), 2);
    for (const auto& [table, rows] : rowByRow) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(inRanges.at(table).join(QLatin1Char('\n')).toStdString(),
                  rows.join(QLatin1Char('\n')).toStdString());
    }
}

// How many gauge ids the ranges' locked reads of their gauges name, over
// every connection the transfer reads on, as each statement is prepared (a
// back-end that keeps its statements prepares each text once): about one a
// staged row where each row is read once.
class RangeReadCount {
  public:
    RangeReadCount() {
        for (trvdb::Connection* c :
             {core().connectionFor(core().netdb), core().servingAnyThread(core().netdb).get()})
            if (c && std::find(conns_.begin(), conns_.end(), c) == conns_.end()) conns_.push_back(c);
        for (trvdb::Connection* c : conns_)
            c->setPrepareHook([this](const QString& sql) {
                static const QRegularExpression read(
                    QStringLiteral("from artikel where artikel_id in \\(([?, ]*)\\)"));
                const QRegularExpressionMatch m = read.match(sql);
                if (m.hasMatch()) ids_ += int(m.captured(1).count(QLatin1Char('?')));
            });
    }
    ~RangeReadCount() {
        for (trvdb::Connection* c : conns_)
            c->setPrepareHook({});
    }
    int ids() const { return ids_; }
    void restart() { ids_ = 0; }

  private:
    std::vector<trvdb::Connection*> conns_;
    std::atomic<int> ids_{0};
};

// A file whose rows were booked before (a second "Übertragen" after a new
// start, the next run after a crash): every row refused in the words of a
// gauge no longer external, nothing written, and each row read once by the
// ranges, not once for every row before it.
TEST_P(VendrixTransfer, RowsBookedBeforeAreRefusedInTheirWordsAndReadOnce) {
    constexpr int rows = 40;
    stageKnownGauges(*db, rows);
    RangeReadCount reads;
    EXPECT_TRUE(transfer());
    ASSERT_EQ(App.countpmx1, rows);
    EXPECT_GE(reads.ids(), rows);
    const std::map<QString, QStringList> booked = bookedTables(*db);
    // A new start knows none of the rows as booked.
    App.bookedRows.clear();
    responder.shown.clear();
    reads.restart();
    EXPECT_FALSE(transfer());
    QStringList told;
    for (int i = 1; i <= rows; ++i)
        told << QStringLiteral("PM-%1: ").arg(100 + i) + u("Das Prüfmittel ist nicht mehr im Status Extern.");
    EXPECT_EQ(notTransferred(), told);
    EXPECT_EQ(App.countpmx1 + App.countpmx2, 0);
    EXPECT_EQ(App.countpmx3, rows);
    EXPECT_EQ(stopBoxes(responder), QStringList());
    const std::map<QString, QStringList> after = bookedTables(*db);
    for (const auto& [table, texts] : booked) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(after.at(table).join(QLatin1Char('\n')).toStdString(),
                  texts.join(QLatin1Char('\n')).toStdString());
    }
    EXPECT_LE(reads.ids(), 2 * rows);
}

// Rows booked before, rows the database or their gauge refuse and rows to
// book, interleaved: the ranges book exactly the rows each row alone books,
// leave the same tables and refuse the others in the same words.
TEST_P(VendrixTransfer, AMixedFileBooksExactlyTheRowsEachRowAloneBooks) {
    const auto stageFile = [&] {
        refuseCostsOfCentre6(*db);
        stageKnownGauges(*db, 12);
        // Booked before: no longer external, the staged rows as they were.
        db->exec("update artikel set status_id = 1 where artikel_id in (102, 105, 106, 112)");
        // Refused by the database's rule.
        db->exec("update vendrixdaten set kst_id = 6 where data_id = 108");
        // Gone.
        db->exec("delete from artikel where artikel_id = 110");
        // Two inspectors the database lacks in one run of bookable rows: the second waits for the next range.
        db->exec("update vendrixdatenpos set wert = ? where data_id = 103 and benennung = ?",
                 {u("Anna Roth"), u("Prüfer")});
        db->exec("update vendrixdatenpos set wert = ? where data_id = 104 and benennung = ?",
                 {u("Otto Klein"), u("Prüfer")});
    };
    stageFile();
    vendrix::TransferRun ranges(vendrix::transferInputNow());
    const vendrix::TransferOutcome out = ranges.run();
    EXPECT_EQ(out.booked, 6);
    EXPECT_EQ(out.refused, 6);
    std::map<QString, QString> inRanges;
    for (const vendrix::RowNote& note : out.notes)
        inRanges[note.ident] += note.why;
    const QString notExternal = u("Das Prüfmittel ist nicht mehr im Status Extern.");
    EXPECT_EQ(inRanges["PM-102"], notExternal);
    EXPECT_EQ(inRanges["PM-110"], u("Das Prüfmittel ist nicht mehr vorhanden."));
    EXPECT_TRUE(inRanges.count("PM-108"));
    EXPECT_EQ(count("select count(*) from pruefer where name1 in ('Anna Roth', 'Otto Klein')"), 2);
    const std::map<QString, QStringList> tablesInRanges = bookedTables(*db);

    db.reset();
    App.bookedRows.clear();
    freshDatabase();
    stageFile();
    vendrix::TransferRun alone(vendrix::transferInputNow());
    std::map<QString, QString> rowByRow;
    std::vector<int> bookedAlone;
    for (const vendrix::StagedRow& row : vendrix::readStagedRows()) {
        const vendrix::RowOutcome r = alone.transferRow(row);
        if (r.kind == vendrix::RowOutcome::Refused)
            rowByRow[row.pmidentnr] += r.why;
        else
            bookedAlone.push_back(row.data_id);
    }
    EXPECT_EQ(bookedAlone, (std::vector<int>{101, 103, 104, 107, 109, 111}));
    EXPECT_EQ(inRanges, rowByRow);
    for (const auto& [table, texts] : bookedTables(*db)) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(tablesInRanges.at(table).join(QLatin1Char('\n')).toStdString(),
                  texts.join(QLatin1Char('\n')).toStdString());
    }
}

// A record names the certificate as the copy placed it in the folder, or
// none: a name taken by another file, a file gone, names that would leave
// the folder or do not read back. The folder and copies are the user's alone.
TEST_P(VendrixTransfer, ARecordNamesTheCertificateTheCopyUsedOrNone) {
    const QString lab = testenv::freshDir(QStringLiteral("lab"));
    // The rows were loaded from a lab file in that folder.
    vendrix::stagedFromLabFile(lab + "/lab.dat");
    const QString folder = QDir(testenv::freshDir(QStringLiteral("ksroot"))).filePath("scheine");
    App.pref_kspath = folder;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto certificate = [&](int dataId, const QString& name, const QString& path) {
        db->exec("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ?",
                 {name, path, dataId});
    };
    auto booked = [&](const char* ident) {
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {u(ident)});
        return field("select kalib_schein from artikel where artikel_id = ?", {g}) + "|" +
               field("select kalib_schein from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
    };
    // The folder is made by the first copy.
    write(lab + "/KS-C.pdf", "C");
    stage(*db, {1, "NEU-C", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    certificate(1, "../../.bashrc", lab + "/KS-C.pdf");
    EXPECT_TRUE(transfer()) << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(booked("NEU-C"), "KS-C.pdf|KS-C.pdf");
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("../../.bashrc")));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & (owner | QFileDevice::ExeOwner | others),
              owner | QFileDevice::ExeOwner);
    EXPECT_EQ(QFileInfo(folder + "/KS-C.pdf").permissions() & (owner | others), owner);
    db->exec("delete from vendrixdaten");
    db->exec("delete from vendrixvorgang");

    write(folder + "/Kalibrierschein.pdf", "other order");
    write(lab + "/Kalibrierschein.pdf", "this order");
    write(folder + "/same.pdf", "same");
    write(lab + "/same.pdf", "same");
    write(lab + u("/Zeile\nzwei.pdf"), "D");
    const struct {
        const char* ident;
        QString name, path;
        const char* booked;
    } rows[] = {{"NEU-A", "Kalibrierschein.pdf", lab + "/Kalibrierschein.pdf", "Kalibrierschein (2).pdf"},
                {"NEU-B", "weg.pdf", lab + "/weg.pdf", ""},
                {"NEU-D", "/etc/passwd", lab + u("/Zeile\nzwei.pdf"), ""},
                {"NEU-E", "same.pdf", lab + "/same.pdf", "same.pdf"}};
    int id = 10;
    for (const auto& r : rows) {
        stage(*db, {++id, r.ident, 0, 0, 0, 1, 2, 3, "15.10.2020"});
        certificate(id, r.name, r.path);
    }
    responder.shown.clear();
    EXPECT_FALSE(transfer()); // two rows got no certificate
    EXPECT_EQ(App.countpmx2, 4);
    const QString told = notTransferred().join('|');
    for (const auto& r : rows) {
        EXPECT_EQ(booked(r.ident), QLatin1String(r.booked) + "|" + QLatin1String(r.booked)) << r.ident;
        EXPECT_EQ(told.contains(QLatin1String(r.ident) + u(": Kalibrierschein nicht kopiert")),
                  QLatin1String(r.booked).isEmpty())
            << r.ident << " " << told.toStdString();
    }
    QFile kept(folder + "/Kalibrierschein.pdf"), copy(folder + "/Kalibrierschein (2).pdf");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "other order");
    EXPECT_EQ(copy.readAll(), "this order");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}

// A certificate is copied only from a regular file, reached through no
// symbolic link, that lies in the lab file's folder or that the user chose:
// a path another client staged elsewhere is red at "Prüfen" and refused by
// the transfer in words naming it, and nothing of it reaches the folder.
TEST_P(VendrixTransfer, ACertificateIsCopiedOnlyFromTheLabFilesFolderOrTheUsersChoice) {
    const QString lab = testenv::freshDir(QStringLiteral("lab-own"));
    const QString elsewhere = testenv::freshDir(QStringLiteral("elsewhere"));
    const QString folder = QDir(testenv::freshDir(QStringLiteral("ksroot"))).filePath("scheine");
    App.pref_kspath = folder;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(lab + "/own.pdf", "own");
    write(elsewhere + "/secret.txt", "secret");
    write(elsewhere + "/chosen.pdf", "chosen");
    ASSERT_TRUE(QFile::link(elsewhere + "/secret.txt", lab + "/link.pdf"));
    ASSERT_TRUE(QFile::link(elsewhere, lab + "/sub"));
    vendrix::stagedFromLabFile(lab + "/lab.dat");
    vendrix::certificateChosen(elsewhere + "/chosen.pdf");
    const QString outside = u("liegt weder im Ordner der Transferdatei, noch wurde er in dieser Sitzung "
                              "gewählt; er wird nicht kopiert.");
    const struct {
        const char* ident;
        QString path;
        QString refused; // empty: booked with its file
    } rows[] = {
        {"NEU-1", elsewhere + "/secret.txt",
         u("Der Kalibrierschein „%1/secret.txt“ ").arg(elsewhere) + outside},
        {"NEU-2", lab + "/link.pdf",
         u("Der Kalibrierschein „%1/link.pdf“ ist ein symbolischer Verweis; er wird nicht kopiert.")
             .arg(lab)},
        {"NEU-3", lab + "/sub/secret.txt", u("Der Kalibrierschein „%1/sub/secret.txt“ ").arg(lab) + outside},
        {"NEU-4", lab + "/sub",
         u("Der Kalibrierschein „%1/sub“ ist ein symbolischer Verweis; er wird nicht kopiert.").arg(lab)},
        {"NEU-5", elsewhere + "/chosen.pdf", QString()},
        {"NEU-6", lab + "/own.pdf", QString()},
    };
    int id = 0;
    for (const auto& r : rows) {
        stage(*db, {++id, r.ident, 0, 0, 0, 1, 2, 3, "15.10.2020"});
        db->exec("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ?",
                 {QFileInfo(r.path).fileName(), r.path, id});
    }
    QStringList refused;
    for (const auto& r : rows)
        if (!r.refused.isEmpty()) refused << QLatin1String(r.ident) + u(": ") + r.refused;
    // "Prüfen" shows them red in the transfer's words.
    const std::optional<vendrix::RowDecisions> decided = vendrix::decideRows(vendrix::transferInputNow());
    ASSERT_TRUE(decided.has_value());
    QStringList red;
    for (const auto& [dataId, why] : decided->refused)
        red << QLatin1String(rows[dataId - 1].ident) + u(": ") + why;
    EXPECT_EQ(red, refused);

    EXPECT_FALSE(transfer());
    EXPECT_EQ(notTransferred(), refused);
    EXPECT_EQ(App.countpmx2, 2);
    QStringList inFolder = QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name);
    EXPECT_EQ(inFolder, (QStringList{"chosen.pdf", "own.pdf"}));
    for (const char* name : {"chosen", "own"}) {
        QFile copy(folder + "/" + name + ".pdf");
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray(name));
    }
    for (const char* ident : {"NEU-1", "NEU-2", "NEU-3", "NEU-4"})
        EXPECT_EQ(count("select count(*) from artikel where ident_nr = ?", {u(ident)}), 0) << ident;
}

// What is booked and copied for a row is the file its staged row names,
// whatever the window last showed (here B.pdf, with "one file for all"
// ticked): rows A/B/A book A/B/A, both files copied; a row of a TRVXML file
// books its own certificate under the default setting. A row that falls
// leaves no copy behind and is not said to be booked without one; a copy
// under another name is named.
TEST_P(VendrixTransfer, EachRowBooksAndCopiesTheCertificateItsStagedRowNames) {
    const QString lab = testenv::freshDir(QStringLiteral("lab"));
    // The rows were loaded from a lab file in that folder.
    vendrix::stagedFromLabFile(lab + "/lab.dat");
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    for (const char* name : {"A.pdf", "B.pdf", "C.pdf", "D.pdf", "E.pdf", "KS-0815.pdf"})
        write(lab + "/" + name, name);
    write(App.pref_kspath + "/KS-0815.pdf", "an earlier order's");
    vtest::FaceOnly face;
    face.KSFilename = "B.pdf";
    face.ksfilenameandpath = lab + "/B.pdf";
    face.EditField2->setText("B.pdf");
    App.ksfiletoone = false; // "KS-Datei für alle PM nutzen" ticked, as at start
    refuseCostsOfCentre6(*db);
    const struct {
        const char* ident;
        int kst;
        const char* date;
        const char* file;
        const char* booked; // "-": the row falls
    } rows[] = {{"NEU-1", 2, "15.10.2020", "A.pdf", "A.pdf"},
                {"NEU-2", 2, "15.10.2020", "B.pdf", "B.pdf"},
                {"NEU-3", 2, "15.10.2020", "A.pdf", "A.pdf"},
                {"NEU-4", 6, "15.10.2020", "C.pdf", "-"}, // refused by the database
                {"NEU-5", 2, "2020-13-45", "D.pdf", "-"}, // refused by its own date
                {"NEU-6", 2, "15.10.2020", "KS-0815.pdf", "KS-0815 (2).pdf"}};
    int id = 0;
    for (const auto& r : rows) {
        stage(*db, {++id, r.ident, 0, 0, 0, 1, r.kst, 3, r.date});
        db->exec("update vendrixdaten set kalib_schein = ?, ksfilepfad = ? where data_id = ?",
                 {u(r.file), lab + "/" + r.file, id});
    }
    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx2, 4);
    const QStringList told = notTransferred();
    for (const auto& r : rows) {
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {u(r.ident)});
        if (QByteArray(r.booked) == "-") {
            EXPECT_EQ(g, "<none>") << r.ident;
            EXPECT_FALSE(told.join('|').contains(QLatin1String(r.ident) + u(": Kalibrierschein")))
                << r.ident << " " << told.join('|').toStdString();
            continue;
        }
        EXPECT_EQ(field("select kalib_schein from artikel where artikel_id = ?", {g}), u(r.booked))
            << r.ident;
        EXPECT_EQ(field("select kalib_schein from vorgang where artikel_id = ? and vorgangart_id = 8", {g}),
                  u(r.booked))
            << r.ident;
    }
    // Only the files of rows that stood lie in the folder, each as its row names it.
    QStringList inFolder = QDir(App.pref_kspath).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(inFolder, (QStringList{"A.pdf", "B.pdf", "KS-0815 (2).pdf", "KS-0815.pdf"}));
    QFile renamed(App.pref_kspath + "/KS-0815 (2).pdf");
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    EXPECT_EQ(renamed.readAll(), "KS-0815.pdf");
    // Booked whole under another name: said, and not among the rows of which not everything went over.
    EXPECT_FALSE(told.join('|').contains(u("NEU-6"))) << told.join('|').toStdString();
    EXPECT_TRUE(vtest::texts(responder).contains(
        u("Übertragen, der Kalibrierschein unter einem anderen Namen:\nNEU-6: Kalibrierschein gebucht als "
          "„KS-0815 (2).pdf“: im Kalibrierscheinordner liegt schon eine andere Datei „KS-0815.pdf“.")))
        << vtest::texts(responder).join('|').toStdString();

    // A TRVXML row names its own certificate: booked under the default setting too.
    db->exec("delete from vendrixdaten");
    db->exec("delete from vendrixdatenpos");
    db->exec("delete from vendrixvorgang");
    App.importfiletype = 3;
    face.EditDatum = new controls::EditField(&face.root);
    face.EditDatum->setText("2024-03-05");
    face.KSFilename.clear();
    face.ksfilenameandpath.clear();
    face.EditField2->setText(QString());
    db->exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
             " pruefkatalog_id, intervall, kalib_schein, ksfilepfad, pruefertext, befund_id, stationkey)"
             " values (1, 1, 'PM-001', 5, 1, 1, 2, 3, 12, 'E.pdf', ?, 'Bähr', 1, 'desk-a')",
             {lab + "/E.pdf"});
    // Both steps of its catalogue: a TRVXML row that leaves one out is not booked.
    db->exec(
        "insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, mark, stationkey)"
        " values (1, 1, 3, 8, 'X', 'desk-a')");
    db->exec("insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id, "
             "sollwert, istwert, ot, ut, stationkey) values (1, 1, 3, 7, 8, 1000000, 1000300, 1000, -1000, "
             "'desk-a')");
    responder.shown.clear();
    EXPECT_TRUE(transfer()) << notTransferred().join('|').toStdString();
    EXPECT_EQ(field("select kalib_schein from artikel where artikel_id = 1"), "E.pdf");
    EXPECT_TRUE(QFileInfo::exists(App.pref_kspath + "/E.pdf"));
}

// A gauge to create takes the manufacturer its file names, else the one the
// database keeps for "unknown": with neither, its row is refused and nothing
// of it written; once "unbekannt" is there the gauge takes its id.
TEST_P(VendrixTransfer, AGaugeWhoseFileNamesNoManufacturerTakesTheUnknownOneOrNone) {
    const char* const noMaker = "Die Datei nennt keinen Hersteller, und die Datenbank hat keinen Hersteller "
                                "„unbekannt“; legen Sie ihn in Tarvelo an.";
    const struct {
        const char* name;
        const char* value; // nullptr: the file has no such entry
    } cases[] = {{"empty", ""}, {"NA", " na "}, {"none", nullptr}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
            db->exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db->exec("delete from hersteller where hersteller_id = 12");
        const QString ident = QStringLiteral("NEU-%1").arg(++n);
        stage(*db, {n, ident.toUtf8().constData(), 0, 0, 0, 1, 2, 3, "15.10.2020"});
        if (c.value)
            db->exec("update vendrixdatenpos set wert = ? where benennung = 'Hersteller'", {u(c.value)});
        else
            db->exec("delete from vendrixdatenpos where benennung = 'Hersteller'");
        const int makers = count("select count(*) from hersteller");
        const int checks = count("select count(*) from vorgang");
        EXPECT_FALSE(transfer());
        EXPECT_EQ(App.countpmx3, 1);
        EXPECT_EQ(notTransferred(), QStringList{ident + ": " + u(noMaker)});
        EXPECT_EQ(count("select count(*) from artikel where ident_nr = ?", {ident}), 0);
        EXPECT_EQ(count("select count(*) from hersteller"), makers);
        EXPECT_EQ(count("select count(*) from vorgang"), checks);
        EXPECT_EQ(field("select pm_id from vendrixdaten where data_id = ?", {n}), "0");
        if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();

        db->exec(
            "insert into hersteller (hersteller_id, benennung1, status_id) values (12, 'Unbekannt', '1')");
        EXPECT_TRUE(transfer()) << notTransferred().join('|').toStdString();
        EXPECT_EQ(field("select hersteller_id from artikel where ident_nr = ?", {ident}), "12");
        EXPECT_EQ(count("select count(*) from hersteller"), makers + 1);
    }
}

// The question before a transfer is about the rows it will book: a row it
// refuses by its own data (no type, no catalogue, a doubled ident, booked
// before, a gauge it does not create) has no certificate to miss.
TEST_P(VendrixTransfer, TheCertificateQuestionCountsOnlyTheRowsThatWillBeBooked) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {3, "PM-002", 2, 1, 1, 4, 2, 3, "15.10.2020"}); // not external
    stage(*db, {4, "NEU-2", 0, 0, 0, 0, 2, 3, "15.10.2020"});  // no type
    stage(*db, {5, "NEU-3", 0, 0, 0, 1, 2, 0, "15.10.2020"});  // no catalogue
    stage(*db, {6, "DOPPEL-7", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {7, "doppel-7 ", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    const struct {
        const char* name;
        std::function<void(vendrix::TransferInput&)> change;
        int asked;
    } cases[] = {
        {"as the window starts it", [](vendrix::TransferInput&) {}, 2},
        {"PM-001 has its certificate",
         [&](vendrix::TransferInput&) {
             db->exec("update vendrixdaten set kalib_schein = 'KS.pdf' where data_id = 1");
         },
         1},
        {"PM-001 booked before",
         [](vendrix::TransferInput&) {
             App.bookedRows.insert({1, "PM-001"});
         },
         1},
        {"creation off", [](vendrix::TransferInput& in) { in.createMissing = false; }, 1},
        {"outside expert mode", [](vendrix::TransferInput& in) { in.expertMode = false; }, 1},
        {"the generic catalogue for all", [](vendrix::TransferInput& in) { in.generic = true; }, 3},
        {"NEU-1 names no manufacturer",
         [&](vendrix::TransferInput&) {
             db->exec(
                 "update vendrixdatenpos set wert = 'NA' where data_id = 2 and benennung = 'Hersteller'");
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec("update vendrixdaten set kalib_schein = ''");
        db->exec("update vendrixdatenpos set wert = 'M1' where benennung = 'Hersteller'");
        App.bookedRows.clear();
        vendrix::TransferInput in = vendrix::transferInputNow();
        in.importType = 1;
        c.change(in);
        EXPECT_EQ(vendrix::rowsToBookWithoutCertificate(in), c.asked);
    }
}

// A name from a lab's file finds its master data by one rule on every
// back-end: blanks around it, a run of blanks inside it and letter case
// aside, every other letter as written (an umlaut is not its base letter).
TEST_P(VendrixTransfer, NamesFindTheirMasterDataByOneRuleOnEveryBackEnd) {
    db->exec("insert into artikelart (artikelart_id, benennung1, intervall) values (41, ?, 6)",
             {u("Lehrdorn Ø 10")});
    db->exec("insert into hersteller (hersteller_id, benennung1, status_id) values (41, ?, '1')",
             {u("Müller GmbH")});
    db->exec("insert into pruefer (pruefer_id, name1, status_id, intern) values (41, ?, '1', '0')",
             {u("Renée Weiß")});
    db->exec("delete from befund_extern");
    db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values"
             " ('n.i.O.', 1, 94, 3), ('bestanden', 1, 94, 1), (?, 2, 94, 3)",
             {u("außer Toleranz")});
    const struct {
        const char* what;
        std::function<QString(const QString&)> find;
        const char* name;
        const char* found;
    } cases[] = {
        {"verdict", [](const QString& n) { return QString::number(*vendrix::verdictTranslation(n, 1)); },
         "n.i.O.", "3"},
        {"verdict", [](const QString& n) { return QString::number(*vendrix::verdictTranslation(n, 1)); },
         " N.I.O. ", "3"},
        {"verdict", [](const QString& n) { return QString::number(*vendrix::verdictTranslation(n, 1)); },
         "n.i.O", "0"},
        {"verdict of the other format",
         [](const QString& n) { return QString::number(*vendrix::verdictTranslation(n, 2)); },
         "AUSSER TOLERANZ", "0"},
        {"verdict of the other format",
         [](const QString& n) { return QString::number(*vendrix::verdictTranslation(n, 2)); },
         "AUẞER TOLERANZ", "3"},
        {"type", [](const QString& n) { return QString::number(vendrix::ReadBenennung(n)); },
         "LEHRDORN ø 10 ", "41"},
        {"type", [](const QString& n) { return QString::number(vendrix::ReadBenennung(n)); }, "Lehrdorn O 10",
         "0"},
        {"type", [](const QString& n) { return QString::number(vendrix::ReadBenennung(n)); },
         "Lehrdorn  Ø 10", "41"},
        {"manufacturer", [](const QString& n) { return vendrix::findhersteller(n); }, " müller gmbh",
         "Herstellername vorhanden"},
        {"manufacturer", [](const QString& n) { return vendrix::findhersteller(n); }, "Muller GmbH",
         "Herstellername nicht vorhanden. Wird erstellt."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.find(u(c.name)), u(c.found)) << c.what << ": " << c.name;

    // The inspector the lab names: the one the database has, or a new one.
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "PM-002", 2, 5, 1, 1, 2, 3, "15.10.2020"});
    db->exec("update artikel set status_id = 5 where artikel_id = 2");
    db->exec("update vendrixdatenpos set wert = ? where data_id = 1 and benennung = ?",
             {u("renée WEIß "), u("Prüfer")});
    db->exec("update vendrixdatenpos set wert = ? where data_id = 2 and benennung = ?",
             {u("Renee Weiß"), u("Prüfer")});
    const int inspectors = count("select count(*) from pruefer");
    EXPECT_TRUE(transfer()) << notTransferred().join('|').toStdString();
    const auto inspector = [&](int gauge) {
        return field(
            "select pruefer.name1 from vorgang, pruefer where vorgang.pruefer_id = pruefer.pruefer_id"
            " and vorgang.artikel_id = ? and vorgang.vorgangart_id = 8",
            {gauge});
    };
    EXPECT_EQ(inspector(1), u("Renée Weiß"));
    EXPECT_EQ(inspector(2), u("Renee Weiß"));
    EXPECT_EQ(count("select count(*) from pruefer"), inspectors + 1);
}

// A table the booking writes is gone: the row says so, not that the
// database refused the change.
TEST_P(VendrixTransfer, AMissingTableIsToldAsMissing) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    db->exec("drop table vorgangpos");
    EXPECT_FALSE(transfer());
    EXPECT_EQ(notTransferred(), QStringList{u("PM-001: In der Datenbank fehlt eine Tabelle, die die "
                                              "Übertragung braucht (ihre Meldung steht im Protokoll).")});
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 1 and vorgangart_id = 8"), 0);
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 1"), "5");
}

// A gauge the file names twice is booked by none of its rows (the later
// block may be the failing one); with "Nicht vorhandene Prüfmittel neu
// anlegen" off a gauge the database lacks is not created. Each row says why.
TEST_P(VendrixTransfer, ADoubledIdentOrAGaugeNotToCreateBooksNothingAndSaysWhy) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "pm-001 ", 1, 5, 1, 1, 2, 3, "16.10.2020"});
    db->exec("update vendrixdatenpos set wert = 'nicht bestanden' where data_id = 2 and benennung = ?",
             {u("Prüfentscheid")});
    stage(*db, {3, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {4, "PM-002", 2, 5, 1, 4, 2, 3, "15.10.2020"});
    db->exec("update artikel set status_id = 5 where artikel_id = 2");
    App.addnewpm = false;
    const int checks = count("select count(*) from vorgang where vorgangart_id = 8");
    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(App.countpmx2, 0);
    EXPECT_EQ(App.countpmx3, 3);
    EXPECT_EQ(count("select count(*) from vorgang where vorgangart_id = 8"), checks + 1);
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 1"), "5");
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 2"), "1");
    EXPECT_EQ(count("select count(*) from artikel where ident_nr = 'NEU-1'"), 0);
    const QString twice = u("steht mehrfach in der Datei; keine ihrer Zeilen wird gebucht, bis alle bis auf "
                            "eine gelöscht sind.");
    EXPECT_EQ(
        notTransferred(),
        (QStringList{u("PM-001: Die Identnummer „PM-001“ ") + twice,
                     u("pm-001 : Die Identnummer „pm-001 “ ") + twice,
                     u("NEU-1: Das Prüfmittel ist nicht in der Datenbank und wird nicht angelegt („Nicht "
                       "vorhandene Prüfmittel neu anlegen“ ist aus).")}));
}

// A gauge the database lacks is created only where its row, when chosen,
// says it will be: with the option on, in expert mode. Elsewhere the
// transfer refuses the row in the words the row showed.
TEST_P(VendrixTransfer, AMissingGaugeIsCreatedOnlyWhereItsRowSaysSo) {
    const struct {
        bool addnewpm, expert;
        const char* told; // nullptr: created
    } cases[] = {
        {false, true,
         "Das Prüfmittel ist nicht in der Datenbank und wird nicht angelegt („Nicht vorhandene Prüfmittel "
         "neu "
         "anlegen“ ist aus)."},
        {false, false,
         "Das Prüfmittel ist nicht in der Datenbank und wird nicht angelegt („Nicht vorhandene Prüfmittel "
         "neu "
         "anlegen“ ist aus)."},
        {true, false, "Prüfmittel nicht vorhanden. Bitte legen Sie das Prüfmittel erst an."},
        {true, true, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "addnewpm " << c.addnewpm << ", expert " << c.expert);
        for (const char* t : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
            db->exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        const QString ident = QStringLiteral("NEU-%1").arg(++n);
        stage(*db, {n, ident.toUtf8().constData(), 0, 0, 0, 1, 2, 3, "15.10.2020"});
        App.addnewpm = c.addnewpm;
        App.expertmode = c.expert;
        EXPECT_EQ(transfer(), c.told == nullptr);
        EXPECT_EQ(count("select count(*) from artikel where ident_nr = ?", {ident}), c.told ? 0 : 1);
        EXPECT_EQ(App.countpmx2, c.told ? 0 : 1);
        EXPECT_EQ(App.countpmx3, c.told ? 1 : 0);
        EXPECT_EQ(notTransferred(), c.told ? QStringList{ident + ": " + u(c.told)} : QStringList{})
            << notTransferred().join('|').toStdString();
        if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();
    }
}

// A row's verdict is translated among its own import type's translations
// only (the fixture's "i.O." is a Prokal one: verdict 0 for a Decabase row),
// and its own order number wins over the header's, which fills in for a
// row without one.
TEST_P(VendrixTransfer, TheRowsOwnImportTypeAndOrderNumberWinOverTheHeaders) {
    vtest::FaceOnly face;
    face.EditAuftragNr = new controls::EditField(&face.root);
    face.EditAuftragNr->setText("KOPF-9");
    stage(*db, {1, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-2", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    db->exec("update vendrixdaten set auftrag = '' where data_id = 2");
    EXPECT_TRUE(transfer()) << notTransferred().join('|').toStdString();
    auto order = [&](const char* ident) {
        return field("select auftrag_id from vendrix, artikel where vendrix.artikel_id = artikel.artikel_id"
                     " and artikel.ident_nr = ?",
                     {u(ident)});
    };
    EXPECT_EQ(order("NEU-1"), "2024-117");
    EXPECT_EQ(order("NEU-2"), "KOPF-9");
}

// Generic mode makes the catalogue, its position and the link between them,
// and books one position that follows the verdict.
TEST_P(VendrixTransfer, GenericModeMakesItsCatalogueAndBooksOnePosition) {
    App.expertmode = true;
    App.usegeneric = true;
    db->exec("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, imptype_id, vendor_id)"
             " values (40, 'Externe Kalibrierung (Allgemein)', '0', 1, 94)");
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 0, "15.10.2020"}, false);
    // An earlier check rated 77.
    db->exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id, pruefer_id,"
             " befund_id, rating) values (900, 1, 9, '2020-01-10', 0, 0, 1, 77)");
    db->exec("update artikel set rating = 77 where artikel_id = 1");
    EXPECT_TRUE(transfer());
    // A verdict only rates nothing: the gauge keeps its rated check's rating, the check has none.
    EXPECT_EQ(field("select rating from artikel where artikel_id = 1"), "77");
    EXPECT_EQ(field("select rating from vorgang where artikel_id = 1 and vorgangart_id = 8"), "");
    const QString pos =
        field("select pruefpos_id from pruefpos_extern where benennung1 like 'Externe%(Allgemein)'");
    EXPECT_EQ(
        count("select count(*) from pruefkatalogpos_extern where pruefkatalog_id = 40 and pruefpos_id = ?",
              {pos}),
        1);
    const QString n = field("select max(vorgang_id) from vorgang where artikel_id = 1 and vorgangart_id = 8");
    EXPECT_EQ(field("select pruefpos_id from vorgangpos where vorgang_id = ?", {n}), pos);
    EXPECT_EQ(field("select mark from vorgangpos where vorgang_id = ?", {n}), "X");
    EXPECT_EQ(count("select count(*) from vorgangpos where vorgang_id = ?", {n}), 1);
    // A second run finds what the first made.
    stage(*db, {2, "PM-002", 2, 5, 1, 4, 2, 0, "15.10.2020"}, false);
    db->exec("update artikel set status_id = 5 where artikel_id = 2");
    db->exec("delete from vendrixdaten where data_id = 1");
    EXPECT_TRUE(transfer());
    EXPECT_EQ(count("select count(*) from pruefkatalog where benennung1 like 'Externe%(Allgemein)'"), 1);
    EXPECT_EQ(count("select count(*) from pruefkatalogpos_extern where pruefkatalog_id = 40"), 1);
    // A verdict without a translation would leave the one position without
    // its mark: the row is named and nothing of it is booked.
    db->exec("delete from vendrixdaten where data_id = 2");
    db->exec("update artikel set status_id = 5 where artikel_id = 2");
    stage(*db, {3, "PM-002", 2, 5, 1, 4, 2, 0, "15.10.2020"}, false);
    db->exec("update vendrixdatenpos set wert = 'vielleicht' where data_id = 3 and benennung = ?",
             {u("Prüfentscheid")});
    const int before = count("select count(*) from vorgang where artikel_id = 2");
    responder.shown.clear();
    EXPECT_FALSE(transfer());
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 2"), before);
    EXPECT_EQ(field("select status_id from artikel where artikel_id = 2"), "5");
    EXPECT_TRUE(notTransferred().join('|').contains(
        u("PM-002: Der Prüfentscheid „vielleicht“ hat keine Übersetzung")))
        << notTransferred().join('|').toStdString();
}

// A Prokal row reads its header from its own sections and translates its
// verdict among the Prokal translations; its order number is its own.
TEST_P(VendrixTransfer, AProkalRowTakesItsOwnSectionsAndVerdicts) {
    App.importfiletype = 2;
    db->exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
             " pruefkatalog_id, intervall, auftrag, stationkey)"
             " values (1, 1, 'PM-001', 5, 1, 1, 2, 3, 24, 'Komm 7', 'desk-a')");
    const struct {
        const char* name;
        const char* section;
        const char* value;
    } values[] = {{"Pruefdatum", "KALDATEN1", "2021-03-31"},
                  {"Kal_Num", "KALDATEN1", "P-9"},
                  {"Seite", "MESSDATEN", "1"},
                  {"Pruefentscheid", "KALDATEN1", "i.O."},
                  {"Pruefer", "KALDATEN1", "Bähr"},
                  {"Prüfer", "MESSDATEN", "falsch"}};
    int pos = 0;
    for (const auto& v : values)
        db->exec("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey)"
                 " values (?, 1, ?, ?, ?, 'desk-a')",
                 {++pos, u(v.name), u(v.value), u(v.section)});
    db->exec(
        "insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, mark, stationkey)"
        " values (1, 1, 3, 8, '-', 'desk-a')");
    EXPECT_TRUE(transfer());
    const QString n = field("select max(vorgang_id) from vorgang where artikel_id = 1 and vorgangart_id = 8");
    EXPECT_EQ(field("select befund_id from vorgang where vorgang_id = ?", {n}), "2");
    // The lab's verdict keeps its own full stop: no second one after it.
    EXPECT_EQ(field("select notes from vorgang where vorgang_id = ?", {n}),
              "i.O. Externe Kalibrierung. Kalibrierschein-Nr.:P-9.1");
    EXPECT_EQ(field("select pruefer_id from vorgang where vorgang_id = ?", {n}), "4"); // Bähr, found
    // 31 March plus 24 months; a verdict of 2 is not "not fit", so the interval counts.
    EXPECT_EQ(field("select nextkal from artikel where artikel_id = 1"), "2023-03-31");
    EXPECT_EQ(field("select auftrag_id from vendrix where vorgang_id = ?", {n}), "Komm 7");
}

// The rating after a transfer rates in the mode stored now and leaves it;
// the companion's own rating counts every position.
TEST_P(VendrixTransfer, RatingRunsInTheStoredModeAndWritesNothingStale) {
    db->exec("update trv_version set benennung1 = '2' where id = 5");
    App.ratingtype = 0; // read at start, before Tarvelo stored 2
    db->exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id) values (50, 1, 8)");
    db->exec("update artikel set kalib_vorgangid = '50' where artikel_id = 1");
    db->exec("insert into vorgangpos (vorgang_id, pruefpos_id, sollwert, istwert, ot, ut, rating_yn) values "
             "(50, 1, 10000, 10600, 1000, -1000, 1), (50, 2, 0, 0, 0, 0, 0)");
    db->exec("insert into vorgangpos (vorgang_id, pruefpos_id, mark, rating_yn) values (50, 3, '-', 0)");
    db->exec("insert into metasearch (artikel_id, metadata_id, metadata) values (1, 15, 'alt')");
    ASSERT_TRUE(vendrix::StartRatingAfterTransfer());
    // x4: 0.6^4 * 10 = 1 point of 11, the unrated ones left out.
    EXPECT_EQ(field("select rating from vorgang where vorgang_id = 50"), "91");
    EXPECT_EQ(field("select rating from artikel where artikel_id = 1"), "91");
    EXPECT_EQ(field("select benennung1 from trv_version where id = 5"), "2");
    EXPECT_NE(field("select metadata from metasearch where artikel_id = 1 and metadata_id = 15"), "alt");

    // Every position counts in the companion's own run, in the mode read at start.
    const std::optional<int> mode = vendrix::storedRatingType();
    ASSERT_EQ(mode, 2);
    ASSERT_TRUE(vendrix::StartRating(*mode));
    // The stored mode (x4): 1 + 0 + 11 points of 33.
    EXPECT_EQ(field("select rating from vorgang where vorgang_id = 50"), "64");
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
}

// Two checks of far more positions than a group holds, next to each other:
// the rating reads them in two ranges, not in one, and rates both.
TEST_P(VendrixTransfer, ChecksOfFarMorePositionsThanAGroupAreRatedInRangesOfTheirOwn) {
    db->exec("delete from vorgangpos");
    db->exec("delete from vorgang");
    db->exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id) values (1, 1, 8), (2, 1, 9)");
    const QString digits =
        "(select 0 d union all select 1 union all select 2 union all select 3 union all select 4"
        " union all select 5 union all select 6 union all select 7 union all select 8 union all select 9)";
    // 8,500 positions each: the two together are past twice a group's 8,000.
    for (const char* check : {"1, 'X'", "2, '-'"})
        db->exec(QStringLiteral("insert into vorgangpos (vorgang_id, mark, pruefpos_id, rating_yn) select %1,"
                                " a.d * 1000 + b.d * 100 + c.d * 10 + e.d + 1, 1 from %2 a, %2 b, %2 c, %2 e"
                                " where a.d * 1000 + b.d * 100 + c.d * 10 + e.d < 8500")
                     .arg(QLatin1String(check), digits));
    ASSERT_EQ(count("select count(*) from vorgangpos"), 17000);
    int ranges = 0;
    rating::afterRangeRead() = [&](rating::Table table) { ranges += table == rating::Table::Transactions; };
    const bool rated = vendrix::StartRatingAfterTransfer();
    rating::afterRangeRead() = nullptr;
    ASSERT_TRUE(rated);
    EXPECT_EQ(ranges, 2);
    EXPECT_EQ(field("select rating from vorgang where vorgang_id = 1"), "100");
    EXPECT_EQ(field("select rating from vorgang where vorgang_id = 2"), "0");
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
}

// Another desk takes its rows first and then asks for one the rating after a
// transfer holds, so the server answers the rating with a deadlock, in its
// checks' pass or its index rows' pass: the step runs again and the rating
// completes, without a box.
TEST_P(VendrixTransfer, TheRatingAfterATransferRunsAStepAnotherDeskDeadlocksAgain) {
    if (GetParam() == BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    db->exec("insert into vorgang (vorgang_id, artikel_id, vorgangart_id) values (50, 1, 8), (52, 1, 8)");
    db->exec("insert into vorgangpos (vorgang_id, pruefpos_id, mark, rating_yn) values"
             " (50, 1, 'X', 1), (50, 2, '-', 1), (52, 1, 'X', 1)");
    db->exec("delete from metasearch where artikel_id = 1");
    db->exec("insert into metasearch (artikel_id, metadata_id, metadata) values (1, '15', 'alt'), (1, '16', "
             "'alt')");
    // A wait that is no deadlock ends soon, and the log then names no deadlock.
    ASSERT_TRUE(trvdb::executeAlone(*core().connectionFor(core().netdb),
                                    QStringLiteral("set session innodb_lock_wait_timeout = 5")));
    const struct {
        const char* what;
        const char* first;
        const char* second;
    } cases[] = {
        {"the checks", "select rating from vorgang where vorgang_id = 52 for update",
         "select rating from vorgang where vorgang_id = 50 for update"},
        {"the index rows",
         "select metadata from metasearch where artikel_id = 1 and metadata_id = '15' for update",
         "select rating from artikel where artikel_id = 1 for update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->exec("update vorgang set rating = null where vorgang_id in (50, 52)");
        db->exec("update artikel set rating = null, ratingavg = null where artikel_id = 1");
        db->exec("update metasearch set metadata = 'alt' where artikel_id = 1");
        testenv::runDeadlockedBy(db->direct(), c.first, c.second, [&] {
            EXPECT_TRUE(vendrix::StartRatingAfterTransfer([] { searchops::giveWay(); }));
        });
        EXPECT_EQ(field("select rating from vorgang where vorgang_id = 50"), "50");
        EXPECT_EQ(field("select rating from vorgang where vorgang_id = 52"), "100");
        EXPECT_EQ(field("select rating from artikel where artikel_id = 1"), "100");
        EXPECT_EQ(field("select ratingavg from artikel where artikel_id = 1"), "75");
        EXPECT_EQ(field("select metadata from metasearch where artikel_id = 1 and metadata_id = '15'"),
                  "000");
        EXPECT_EQ(field("select metadata from metasearch where artikel_id = 1 and metadata_id = '16'"), "25");
        EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    }
}

// An order number such as "2024-117" is text; the connection check turns an
// older server database's integer column into text, keeping its rows.
TEST_P(VendrixTransfer, OrderNumbersAreTextAlsoInAnOlderDatabase) {
    if (db->server()) {
        db->exec("alter table vendrix modify auftrag_id int");
        ASSERT_EQ(db->connect(), 0);
    }
    db->exec("insert into vendrix (vendrix_id, auftrag_id, artikel_id) values (77, '2024-117', 1)");
    EXPECT_EQ(field("select auftrag_id from vendrix where vendrix_id = 77"), "2024-117");
    EXPECT_EQ(field("select auftrag_id from vendrix where vendrix_id = 1"), "100");
}

// The database refuses a gauge's group (a trigger; on a server also a number
// its column cannot hold): no box holds the run, the other rows go on; the
// list of the rows not transferred names the gauge and the cause in our
// words, the log the row by its id beside the server's words, which are
// never shown; nothing of the refused gauge stays.
TEST_P(VendrixTransfer, ARefusalOfTheDatabaseIsListedInOurWordsAndTheRunGoesOn) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-BLOCK1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {3, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {4, "NEU-BLOCK2", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {5, "NEU-WIDE", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    if (db->server()) {
        db->exec("create trigger blockit before insert on artikel for each row begin"
                 " if new.ident_nr like 'NEU-BLOCK%' then"
                 " signal sqlstate '45000' set message_text = 'blocked by the rules'; end if; end");
        // A column narrower than the interval the lab gives.
        db->exec("alter table artikel modify intervall tinyint");
        db->exec("update vendrixdaten set intervall = 300 where data_id = 5");
    } else {
        db->exec("create trigger blockit before insert on artikel when new.ident_nr like 'NEU-BLOCK%'"
                 " begin select raise(abort, 'blocked by the rules'); end");
    }
    QFile::remove(logFilePath());

    EXPECT_FALSE(transfer());
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(App.countpmx2, db->server() ? 1 : 2);
    EXPECT_EQ(App.countpmx3, db->server() ? 3 : 2);
    const QString rule =
        u("Eine Regel der Datenbank (Trigger oder Prüfbedingung) hat die Änderung abgelehnt.");
    const QString range = u("Ein Zahlenwert ist zu groß oder zu klein für seine Spalte in der Datenbank.");
    QStringList listed{u("NEU-BLOCK1: ") + rule, u("NEU-BLOCK2: ") + rule};
    if (db->server()) listed << u("NEU-WIDE: ") + range;
    EXPECT_EQ(stopBoxes(responder), QStringList());
    EXPECT_EQ(notTransferred(), listed);
    for (const char* ident : {"NEU-BLOCK1", "NEU-BLOCK2", "NEU-WIDE"}) {
        if (!db->server() && QByteArray(ident) == "NEU-WIDE") continue;
        EXPECT_EQ(count("select count(*) from artikel where ident_nr = ?", {u(ident)}), 0) << ident;
        EXPECT_EQ(field("select pm_id from vendrixdaten where pmidentnr = ?", {u(ident)}), "0") << ident;
    }
    EXPECT_EQ(count("select count(*) from vorgang where vorgangart_id = 8"), db->server() ? 2 : 3);
    // The server's own words are kept for the administrator, never shown.
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("blocked by the rules")) << logged.toStdString();
    for (int refused : {2, 4})
        EXPECT_TRUE(logged.contains(QStringLiteral("staged row %1 not transferred").arg(refused)))
            << logged.toStdString();
    EXPECT_FALSE(logged.contains("NEU-BLOCK")) << logged.toStdString();
    if (db->server()) {
        EXPECT_TRUE(logged.contains("Out of range")) << logged.toStdString();
    }
    for (const QString& shown : vtest::texts(responder)) {
        EXPECT_FALSE(shown.contains("blocked by")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("Out of range")) << shown.toStdString();
    }
}

// The window turns while the server takes its time over a row (on the
// connection that serves any thread), and whatever runs meanwhile on the
// program's connection finds each row whole: never a group half written.
TEST_P(VendrixTransfer, WhatRunsWhileTheServerIsSlowFindsEveryRowWhole) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    if (db->server())
        db->exec("create trigger slow_check before insert on vorgangpos for each row begin"
                 " set @slept = sleep(0.2); end");
    const QString checks = QStringLiteral("select count(*) from vorgang where vorgangart_id = 8");
    const QString positions =
        QStringLiteral("select count(*) from vorgangpos where vorgang_id in (select vorgang_id from vorgang"
                       " where vorgangart_id = 8)");
    const int checksBefore = count(checks);
    const int positionsBefore = count(positions);
    std::unique_ptr<trvdb::Connection> other = db->server() ? db->direct() : nullptr;
    std::set<std::pair<int, int>> seen;
    bool turnedDuringARow = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The other desk sees the program's connection wait on the server.
        bool waiting = false;
        if (other) {
            waiting = other
                          ->query(QStringLiteral("select count(*) from information_schema.processlist"
                                                 " where db = database() and state = 'User sleep'"))
                          .integer(1) > 0;
            other->endIdleReads();
        }
        turnedDuringARow = turnedDuringARow || waiting;
        // Where the row holds the connection beside the loop, a read waits for
        // its end: sent while the row is in flight, where a half row would show.
        if (GetParam() == BackendKind::Mysql && !waiting) return;
        trvdb::Connection* c = core().connectionFor(core().netdb);
        if (!c) return;
        // One statement, so both counts come from the same moment: two reads
        // could fall either side of a whole row's commit.
        const trvdb::Cursor both = c->query(QStringLiteral("select (%1), (%2)").arg(checks, positions));
        if (!both.isNil()) seen.insert({both.integer(1), both.integer(2)});
    });
    probe.start(1);
    EXPECT_TRUE(transfer());
    probe.stop();
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(App.countpmx2, 1);
    EXPECT_EQ(count(checks), checksBefore + 2);
    // Two positions a row: a pair off that line is a row caught half written.
    for (const auto& [n, p] : seen)
        EXPECT_EQ(p - positionsBefore, 2 * (n - checksBefore)) << n << " checks, " << p << " positions";
    EXPECT_FALSE(seen.empty()) << "the window did not turn during the transfer";
    if (GetParam() == BackendKind::Mysql) {
        EXPECT_TRUE(turnedDuringARow);
    }
}

// A row refused after its locking read (its gauge has left "Extern" since
// the check) lets go of the gauge with the row's group: another desk changes
// the gauge at once, not only after the program's next commit.
TEST_P(VendrixTransfer, ARowRefusedAfterItsLockingReadLetsGoOfTheGauge) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    db->exec("update artikel set status_id = 1 where artikel_id = 1");
    const QString checks =
        QStringLiteral("select count(*) from vorgang where artikel_id = 1 and vorgangart_id = 8");
    const int before = count(checks);
    transfer();
    EXPECT_EQ(App.countpmx1, 0);
    EXPECT_EQ(count(checks), before);
    std::unique_ptr<trvdb::Connection> desk = db->direct();
    if (db->server()) {
        ASSERT_TRUE(trvdb::executeAlone(*desk, QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    }
    trvdb::DbError error;
    EXPECT_TRUE(trvdb::executeAlone(
        *desk, QStringLiteral("update artikel set notes = 'Pult' where artikel_id = 1"), {}, &error))
        << error.message.toStdString();
}

// Another desk deletes a staged row's gauge and adds a gauge under the same
// id (as an older version gives ids), sent out as well: neither booking road
// books the lab's check onto it. The row is refused in words and stays
// staged; the file's other rows are booked, one of them staged in other
// letters than its gauge's ident, which the back-end takes for the same.
TEST_P(VendrixTransfer, AGaugeReplacedUnderItsIdTakesNothingOnEitherRoad) {
    const QString refused =
        u("PM-102: Das Prüfmittel ist nicht mehr das der Datei: unter seiner Nummer steht "
          "inzwischen „NEU-102“ (gelöscht und ersetzt oder umbenannt). Nichts wurde "
          "gebucht; „Prüfen“ sucht das Prüfmittel erneut.");
    for (const bool ranges : {true, false}) {
        SCOPED_TRACE(ranges ? "ranges" : "each row alone");
        if (!ranges) {
            db.reset();
            App.bookedRows.clear();
            freshDatabase();
        }
        stageKnownGauges(*db, 3);
        db->exec("update vendrixdaten set pmidentnr = 'pm-103' where data_id = 103");
        db->exec("delete from artikel where artikel_id = 102");
        db->exec("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id,"
                 " hersteller_id, intervall, status_id, intern, pruefkatalog_id, nextkal, kalib_schein)"
                 " values (102, 'NEU-102', 'Bügelmessschraube', 1, 2, 1, 24, 5, 0, 3, '2031-03-01', '')");
        const QString newGauge =
            bookedTables(*db).at("artikel").filter(QRegularExpression("^102\\|")).join('\n');
        ASSERT_TRUE(newGauge.contains("NEU-102")) << newGauge.toStdString();

        vendrix::TransferRun run(vendrix::transferInputNow());
        QStringList told;
        int booked = 0;
        if (ranges) {
            const vendrix::TransferOutcome out = run.run();
            booked = out.booked;
            told = out.failures;
        } else {
            for (const vendrix::StagedRow& row : vendrix::readStagedRows()) {
                const vendrix::RowOutcome r = run.transferRow(row);
                if (r.kind == vendrix::RowOutcome::Booked) ++booked;
                if (r.kind == vendrix::RowOutcome::Refused) told << row.pmidentnr + ": " + r.why;
            }
        }
        EXPECT_EQ(booked, 2);
        EXPECT_EQ(told, QStringList{refused});

        // The new gauge as another desk reads it: the row as it was added, nothing booked on it.
        EXPECT_EQ(bookedTables(*db).at("artikel").filter(QRegularExpression("^102\\|")).join('\n'), newGauge);
        for (const char* sql : {"select count(*) from vorgang where artikel_id = 102",
                                "select count(*) from vorgangundo where artikel_id = 102",
                                "select count(*) from vendrix where artikel_id = 102",
                                "select count(*) from vorgabewerte where artikel_id = 102",
                                "select count(*) from metasearch where artikel_id = 102"})
            EXPECT_EQ(count(sql), 0) << sql;
        // The refused row waits as staged, its results with it.
        EXPECT_EQ(field("select pm_id from vendrixdaten where data_id = 102"), "102");
        EXPECT_EQ(count("select count(*) from vendrixvorgang where data_id = 102"), 2);
        for (const int gauge : {101, 103}) {
            SCOPED_TRACE(gauge);
            EXPECT_EQ(
                count("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge}), 1);
            EXPECT_EQ(field("select status_id from artikel where artikel_id = ?", {gauge}), "1");
            EXPECT_EQ(field("select nextkal from artikel where artikel_id = ?", {gauge}), "2021-10-15");
        }
    }
}

VENDRIX_ON_ALL_BACKENDS(VendrixTransfer);

// The other program (a sqlite3 shell) has changed a gauge and not yet
// committed when a group of this one comes to read it: it commits as soon as
// that group waits for the file, or, where the group reads without waiting,
// at the seam between the group's reads and its writes. Every status change
// of a gauge is logged by a trigger, with the state it found.
class ChangeUnderWay {
  public:
    // How the change came to be committed.
    enum When { NotYet, Waited, Seam, Neither };

    ChangeUnderWay(const vtest::Database& db, const QString& file, const char* change) {
        db.exec(
            "create table statuslog (n integer primary key, artikel_id integer, alt integer, neu integer)");
        db.exec("create trigger statuslog_t after update of status_id on artikel begin insert into statuslog"
                " (artikel_id, alt, neu) values (old.artikel_id, old.status_id, new.status_id); end");
        s_waits = false;
        conn_ = core().connectionFor(core().netdb);
        if (conn_) conn_->setWaitPolicy(std::make_shared<NotedWaits>(waits::loopWaits()));
        otherdesk::duringOtherProgramWait() = [] { s_waits = true; };
        // The other program runs on a thread of its own: it commits whatever
        // this program's threads do meanwhile, a wait that holds the window's
        // loop included.
        // A lock this process still holds a moment (the fixture's own writes)
        // is waited for, and a shell that could not take it stops there: the
        // test then fails at its start, not at a change that was never made.
        const QByteArray script =
            QByteArray(".bail on\n.timeout 5000\nBEGIN IMMEDIATE;\n") + change + ";\nselect 'hel' || 'd';\n";
        std::promise<void> held;
        std::future<void> ready = held.get_future();
        other_ = std::thread([this, file, script, held = std::move(held)]() mutable {
            testenv::SqliteShell shell(file, script.constData(), "held");
            held.set_value();
            QElapsedTimer since;
            since.start();
            When why = NotYet;
            while (why == NotYet && !stop_) {
                if (s_waits)
                    why = Waited;
                else if (seam_)
                    why = Seam;
                else if (since.elapsed() > 5000)
                    why = Neither;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_TRUE(shell.send("COMMIT;\nselect 'commit' || 'ted';\n", "committed"));
            when_ = why;
            committed_ = true;
        });
        ready.wait();
        StatementGroup::beforeWrites() = [this] {
            if (committed_) return;
            seam_ = true;
            for (int i = 0; i < 3000 && !committed_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
    }
    ~ChangeUnderWay() {
        stop_ = true;
        other_.join();
        StatementGroup::beforeWrites() = {};
        otherdesk::duringOtherProgramWait() = {};
        if (conn_) conn_->setWaitPolicy(waits::loopWaits());
    }
    ChangeUnderWay(const ChangeUnderWay&) = delete;
    ChangeUnderWay& operator=(const ChangeUnderWay&) = delete;
    When when() const { return when_; }

  private:
    // The program's waits, a wait for the other program's lock noted.
    class NotedWaits : public trvdb::WaitPolicy {
      public:
        explicit NotedWaits(std::shared_ptr<trvdb::WaitPolicy> program) : program_(std::move(program)) {
            bounds = program_->bounds;
        }
        bool waitBeside(const std::function<void()>& work) override { return program_->waitBeside(work); }
        void beginAction(const QString& waitsFor) override { program_->beginAction(waitsFor); }
        void endAction() override { program_->endAction(); }
        bool cancelled() const override { return program_->cancelled(); }
        bool waitForOtherThread(const std::function<void()>& wait) override {
            return program_->waitForOtherThread(wait);
        }
        void groupTaken() override { program_->groupTaken(); }
        void fileWaiting(const QString& file, bool waiting) override {
            if (waiting) s_waits = true;
            program_->fileWaiting(file, waiting);
        }
        bool waitsForTheFileBeside(const trvdb::Connection& c) const override {
            return program_->waitsForTheFileBeside(c);
        }
        bool waitForTheFile(trvdb::Connection& c, trvdb::TransactionGuard& group) override {
            return program_->waitForTheFile(c, group);
        }
        void commitRefused(trvdb::Connection& c, const trvdb::DbError& error) override {
            program_->commitRefused(c, error);
        }

      private:
        std::shared_ptr<trvdb::WaitPolicy> program_;
    };
    trvdb::Connection* conn_ = nullptr;
    static inline std::atomic<bool> s_waits{false};
    std::thread other_;
    std::atomic<bool> committed_{false}, seam_{false}, stop_{false};
    std::atomic<When> when_{NotYet};
};

const char* whenText(ChangeUnderWay::When w) {
    switch (w) {
    case ChangeUnderWay::Waited:
        return "the group waited for the other program";
    case ChangeUnderWay::Seam:
        return "between the group's reads and its writes";
    case ChangeUnderWay::Neither:
        return "by the test's own bound";
    default:
        return "not at all";
    }
}

// On the file the companion's booking read a gauge before its write took the
// file's lock, and booked the lab's check onto a gauge Tarvelo had taken
// back from "Extern" in between. Now each group takes the lock before it
// reads: Tarvelo's change under way wins, its gauge's row is refused in the
// words of a gauge no longer external, on both booking roads, and the other
// rows are booked.
class VendrixTransferBesideTheOther : public VendrixTransfer {};
INSTANTIATE_TEST_SUITE_P(File, VendrixTransferBesideTheOther, ::testing::Values(BackendKind::SqliteFile));

TEST_P(VendrixTransferBesideTheOther, AGaugeTakenBackFromExternMeanwhileIsRefusedOnBothRoads) {
    for (const bool ranges : {true, false}) {
        SCOPED_TRACE(ranges ? "ranges" : "each row alone");
        if (!ranges) {
            db.reset();
            App.bookedRows.clear();
            freshDatabase();
        }
        stageKnownGauges(*db, 3);
        auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
        ASSERT_NE(sqlite, nullptr);
        QStringList told;
        int booked = 0;
        ChangeUnderWay::When when = ChangeUnderWay::NotYet;
        {
            // Tarvelo's "Extern zurücksetzen" of the first row's gauge, as it writes it.
            ChangeUnderWay takenBack(*db, sqlite->databaseFile(),
                                     "update artikel set status_id = 1, user_geaendert = 'Tarvelo' where "
                                     "artikel_id = 101");
            vendrix::TransferRun run(vendrix::transferInputNow());
            if (ranges) {
                const vendrix::TransferOutcome out = run.run();
                booked = out.booked;
                told = out.failures;
            } else {
                for (const vendrix::StagedRow& row : vendrix::readStagedRows()) {
                    const vendrix::RowOutcome r = run.transferRow(row);
                    if (r.kind == vendrix::RowOutcome::Booked) ++booked;
                    if (r.kind == vendrix::RowOutcome::Refused) told << row.pmidentnr + ": " + r.why;
                }
            }
            when = takenBack.when();
        }
        // The booking waited for the other program's change, never let it in between.
        EXPECT_EQ(when, ChangeUnderWay::Waited) << whenText(when);
        EXPECT_EQ(told, QStringList{u("PM-101: Das Prüfmittel ist nicht mehr im Status Extern.")});
        EXPECT_EQ(booked, 2);
        // As another desk reads the file: the take-back alone on 101, nothing of the lab's.
        EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 101 and vorgangart_id = 8"), 0);
        EXPECT_EQ(count("select count(*) from vendrix where artikel_id = 101"), 0);
        EXPECT_EQ(count("select count(*) from vorgangundo where artikel_id = 101"), 0);
        EXPECT_EQ(field("select group_concat(alt || '>' || neu) from statuslog where artikel_id = 101"),
                  "5>1");
        for (const int gauge : {102, 103}) {
            SCOPED_TRACE(gauge);
            EXPECT_EQ(
                count("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge}), 1);
            EXPECT_EQ(
                field("select group_concat(alt || '>' || neu) from statuslog where artikel_id = ?", {gauge}),
                "5>1");
        }
    }
}

// Tarvelo's own "Extern zurücksetzen" beside the companion's booking of the
// same gauge, under way in the other program: the transaction reads the
// gauge under the file's lock, so it waits for the booking, then finds the
// gauge no longer external and writes nothing; before, it read "Extern",
// and took back a gauge the lab had just booked.
TEST_P(VendrixTransferBesideTheOther, ATransactionBesideTheCompanionsBookingDecidesOnTheGaugeAsBooked) {
    stageKnownGauges(*db, 1);
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    ASSERT_NE(sqlite, nullptr);
    const int transactions = count("select count(*) from vorgang where artikel_id = 101");
    bool stood = true;
    ChangeUnderWay::When when = ChangeUnderWay::NotYet;
    {
        ChangeUnderWay booking(*db, sqlite->databaseFile(),
                               "update artikel set status_id = 1, vorgangart_id = 8, nextkal = '2021-10-15' "
                               "where artikel_id = 101");
        stood = AddVorgangVonExtern(transactions::ShownGauge{101, QStringLiteral("PM-101"), {}, {}});
        when = booking.when();
    }
    EXPECT_EQ(when, ChangeUnderWay::Waited) << whenText(when);
    EXPECT_FALSE(stood);
    EXPECT_EQ(field("select group_concat(alt || '>' || neu) from statuslog where artikel_id = 101"), "5>1");
    EXPECT_EQ(count("select count(*) from vorgang where artikel_id = 101"), transactions);
    EXPECT_EQ(field("select nextkal from artikel where artikel_id = 101"), "2021-10-15");
}

// The server, whose connection serves any thread.
class VendrixTransferServer : public VendrixTransfer {};

// Another desk holds the gauge a moment: the row waits beside the window, the
// lock conflict runs the whole row again, and once the desk lets go the row
// is booked once, with no box.
TEST_P(VendrixTransferServer, AGaugeAnotherDeskHoldsIsBookedOnceItLetsGo) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    const QString checks =
        QStringLiteral("select count(*) from vorgang where artikel_id = 1 and vorgangart_id = 8");
    const int before = count(checks);
    ASSERT_TRUE(trvdb::executeAlone(*core().connectionFor(core().netdb),
                                    QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    auto other = db->direct();
    // Its own transaction: the program's idle turns end only the program's reads.
    vtest::GroupElsewhere holds(
        *other, {QStringLiteral("select status_id from artikel where artikel_id = 1 for update")});
    ASSERT_TRUE(holds.stood()) << holds.error().message.toStdString();
    // Bound to the test's span: a desk letting go after the test would write
    // into its ended frame.
    QObject thisTest;
    QTimer::singleShot(1500, &thisTest, [&] { holds.let(false); });
    QFile::remove(logFilePath());

    EXPECT_TRUE(transfer());
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(count(checks), before + 1);
    EXPECT_TRUE(stopBoxes(responder).isEmpty()) << stopBoxes(responder).join('|').toStdString();
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // In English, whatever the user reads.
    EXPECT_TRUE(logged.contains("Transfer not saved: clash with another desk, attempt 1"))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QString::fromUtf8("Übertragung nicht gespeichert"))) << logged.toStdString();
}

// The transfer's first reads over every staged row and value (which rows
// name one gauge, which lines were not read) go beside the window's loop:
// another desk's lock on the staged tables holds the transfer, not the
// window, and the row is booked once the desk lets go.
TEST_P(VendrixTransferServer, TheFirstReadsOfTheStagedRowsWaitBesideTheWindow) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    const QString checks =
        QStringLiteral("select count(*) from vorgang where artikel_id = 1 and vorgangart_id = 8");
    const int before = count(checks);
    vtest::TablesHeldUntilWaitedFor held(*db, {QStringLiteral("vendrixdatenpos")});
    ASSERT_TRUE(held.held());
    EXPECT_TRUE(transfer());
    EXPECT_TRUE(held.letGoWhileWaitedFor());
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(count(checks), before + 1);
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// A window's save made while a row is booked beside the loop waits for the
// row's group and stands on its own, though the next row is refused: what
// the save was told is what another desk reads.
TEST_P(VendrixTransferServer, AWindowsSaveDuringABookedRowStandsThoughTheNextRowIsRefused) {
    db->exec("create trigger slow_check before insert on vorgangpos for each row begin"
             " set @slept = sleep(0.2); end");
    db->exec("create trigger refuse_kst6 before insert on kosten for each row begin"
             " if new.kostenstelle_id = 6 then signal sqlstate '45000' set message_text = 'refused';"
             " end if; end");
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-B", 0, 0, 0, 1, 6, 3, "15.10.2020"});
    std::unique_ptr<trvdb::Connection> other = db->direct();
    std::optional<bool> saved;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (saved) return;
        const bool inFlight = other
                                  ->query(QStringLiteral("select count(*) from information_schema.processlist"
                                                         " where db = database() and state = 'User sleep'"))
                                  .integer(1) > 0;
        other->endIdleReads();
        if (!inFlight) return;
        StatementGroup save(core().netdb);
        save.add(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (50, ?, 1)"),
                 {QStringLiteral("Fenster")});
        trvdb::DbError error;
        saved = save.tryRun(&error);
    });
    probe.start(1);
    EXPECT_FALSE(transfer());
    probe.stop();
    ASSERT_TRUE(saved.has_value()) << "no save while a row was booked";
    EXPECT_TRUE(*saved);
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(App.countpmx3, 1);
    const trvdb::Cursor kept =
        other->query(QStringLiteral("select count(*) from merkmale where merkmal_id = 50"));
    EXPECT_EQ(kept.integer(1), *saved ? 1 : 0);
    EXPECT_EQ(count("select count(*) from artikel where ident_nr = 'NEU-B'"), 0);
}

// Random interleavings of the companion's real jobs on the server: Decabase
// and Prokal loads with their checks, and transfers (some rows refused),
// while the window saves through a group of its own and through SQLEXE, and
// a thread saves beside them. Every save reads at another desk as it was
// told, every gauge booked has its check, a load's staged rows are all there
// or none; a watchdog ends the process rather than letting a hang pass.
// TARVELO_DRIVER_SEED repeats a run.
TEST_P(VendrixTransferServer, RandomInterleavingsOfLoadsAndTransfersKeepEveryWriteAsItWasTold) {
    const unsigned seed = testenv::driverSeed();
    std::mt19937 r(seed);
    App.customerid = QStringLiteral("k-100");
    for (const auto& [text, imptype, xlation] :
         {std::tuple{"i.O.", 1, 1}, std::tuple{"n.i.O.", 1, 3}, std::tuple{"unbekannt", 2, 2}})
        db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, ?, 0, ?)",
                 {u(text), imptype, xlation});
    db->exec("create trigger slow_check before insert on vorgangpos for each row begin"
             " set @slept = sleep(0.01); end");
    db->exec("create trigger refuse_kst6 before insert on kosten for each row begin"
             " if new.kostenstelle_id = 6 then signal sqlstate '45000' set message_text = 'refused';"
             " end if; end");
    std::unique_ptr<trvdb::Connection> other = db->direct();
    const auto seen = [&](const QString& sql, const trvdb::Params& p) {
        const trvdb::Cursor c = other->query(sql, p);
        const int n = c.isNil() ? -1 : c.integer(1);
        other->endIdleReads();
        return n;
    };

    struct Told {
        int id;
        bool stood;
    };
    std::vector<Told> told;
    std::mutex toldLock;
    // Saves of threads of their own: they wait for a job's group to end, and
    // are waited for only at the end.
    std::vector<std::thread> beside;
    int n = 0;
    const QString insert =
        QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (?, ?, 1)");
    // What each save was told, noted once the save has ended: no side holds
    // the note's lock while it waits for the database, which the other side
    // may hold meanwhile.
    const auto note = [&](int id, bool stood) {
        const std::lock_guard<std::mutex> hold(toldLock);
        told.push_back({id, stood});
    };
    const std::function<void()> handlers[] = {
        // The id first: the loop may turn in the save and start another.
        [&] {
            const int id = 100 + n;
            StatementGroup save(core().netdb);
            save.add(insert, {id, QStringLiteral("Fenster")});
            trvdb::DbError error;
            const bool stood = save.tryRun(&error);
            note(id, stood);
        },
        [&] {
            const int id = 100 + n;
            note(id, core().SQLEXE(core().netdb, insert, 1, {id, QStringLiteral("SQL")}));
        },
        [&] {
            trvdb::Connection* c = core().connectionFor(core().netdb);
            if (!c) return;
            beside.emplace_back([&, c, id = 100 + n] {
                bool stood = false;
                {
                    trvdb::TransactionGuard save(*c);
                    stood = save.execute(insert, {id, QStringLiteral("Faden")}) && save.commit();
                }
                note(id, stood);
            });
        },
    };

    std::atomic<int> progress{0};
    testenv::HangWatch hangs(progress, seed);
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (r() % 4) return;
        ++n;
        handlers[r() % std::size(handlers)]();
        ++progress;
    });
    window.start(2);

    const QString prokalFile = QDir::cleanPath(
        QFileInfo(vtest::decabaseFixture("three.dat")).dir().filePath(QStringLiteral("../prokal/three.pmv")));
    ASSERT_TRUE(QFileInfo::exists(prokalFile)) << prokalFile.toStdString();
    std::vector<QByteArray> idents;
    int dataId = 10;
    const QString stagedHere =
        QStringLiteral("select count(*) from vendrixdaten where stationkey = 'desk-a'");
    QStringList ran;
    for (int round = 0; round < 8; ++round) {
        if (r() % 3 == 0) {
            const bool prokal = r() % 2;
            ran << (prokal ? QStringLiteral("Prokal load") : QStringLiteral("load"));
            const int before = seen(stagedHere, {});
            // The transfers book rows staged as a Decabase load stages them.
            const int format = App.importfiletype;
            if (prokal) {
                App.customerid = QStringLiteral("k-4711");
                vendrix::OpenProkalPMVDrop(prokalFile);
            } else {
                vendrix::OpenDecabaseDATDrop(vtest::decabaseFixture("three.dat"));
            }
            EXPECT_TRUE(controls::waitForAllJobs());
            App.customerid = QStringLiteral("k-100");
            App.importfiletype = format;
            const int after = seen(stagedHere, {});
            EXPECT_TRUE(after == 3 || after == before) << "staged rows " << before << " -> " << after;
        } else {
            ran << QStringLiteral("transfer");
            db->exec("delete from vendrixdatenpos where stationkey = 'desk-a'");
            db->exec("delete from vendrixvorgang where stationkey = 'desk-a'");
            db->exec("delete from vendrixdaten where stationkey = 'desk-a'");
            for (int i = 0, rows = 2 + int(r() % 3); i < rows; ++i) {
                idents.push_back(QByteArray("NEU-D") + QByteArray::number(dataId));
                stage(*db, {dataId++, idents.back().constData(), 0, 0, 0, 1, int(r() % 4 ? 2 : 6), 3,
                            "15.10.2020"});
            }
            transfer();
        }
        ++progress;
    }
    window.stop();
    for (std::thread& t : beside)
        t.join();
    hangs.stop();

    int lost = 0, kept = 0;
    for (const Told& t : told) {
        const int there = seen(QStringLiteral("select count(*) from merkmale where merkmal_id = ?"), {t.id});
        if (there == (t.stood ? 1 : 0)) continue;
        ++(t.stood ? lost : kept);
    }
    EXPECT_GT(told.size(), 0u);
    EXPECT_EQ(lost, 0) << "saves told stood and not there (seed " << seed << ")";
    EXPECT_EQ(kept, 0) << "saves told refused and there (seed " << seed << ")";
    // A gauge the transfer made has its check: no row half booked.
    int booked = 0;
    for (const QByteArray& ident : idents) {
        const int gauges =
            seen(QStringLiteral("select count(*) from artikel where ident_nr = ?"), {u(ident)});
        EXPECT_LE(gauges, 1) << ident.constData();
        if (gauges != 1) continue;
        ++booked;
        EXPECT_EQ(
            seen(QStringLiteral("select count(*) from vorgang, artikel where vorgang.artikel_id ="
                                " artikel.artikel_id and artikel.ident_nr = ? and vorgang.vorgangart_id = 8"),
                 {u(ident)}),
            1)
            << ident.constData() << " booked without its check";
    }
    std::cout << "jobs: " << ran.join(", ").toStdString() << "; " << told.size() << " saves, " << booked
              << " of " << idents.size() << " staged gauges booked" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(MySQL, VendrixTransferServer, ::testing::Values(BackendKind::Mysql));

// The window on the transfer's master data, on a fixed day, for a Decabase
// load with one certificate for all rows.
vendrix::Fenster1* openTransferWindow(const vtest::Database& db) {
    addTransferMasterData(db);
    transactions::setClock([] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); });
    vendrix::Fenster1* w = vendrix::Fenster1::get();
    QApplication::processEvents();
    App.importfiletype = 1;
    App.ksfiletoone = true;
    App.addnewpm = true;
    App.expertmode = true;
    return w;
}

// A click on a row of the transfer list, where the list shows it.
void clickRow(vendrix::Fenster1* w, int row) {
    QTreeView* view = w->ListBox1->treeWidget();
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QApplication::processEvents();
}

// The companion's window on the transfer's master data (openTransferWindow)
// on the single-user file. Whatever a test leaves open is closed here, so a
// test that stops at a failed assertion leaves the next one as it found it.
class VendrixTransferWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        w = openTransferWindow(*db);
        ASSERT_EQ(w->connected, 1);
    }
    void TearDown() override {
        controls::waitForAllJobs();
        vtest::closeReportWindows();
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        QApplication::processEvents();
        transactions::setClock({});
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    vendrix::Fenster1* w = nullptr;
};

// The user's road: "Übertragen" with the question, Status6 while the job
// runs, the result at its end; then Tarvelo's history and undo on the gauge.
TEST_F(VendrixTransferWindow, TheButtonRunsTheJobAndTarveloUndoesItsBooking) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    w->PushButtonTransfer->setEnabled(true); // as after a check
    responder.shown.clear();

    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_GE(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown.front().text, u("Sie haben keine Kalibrierscheindatei ausgewählt?"));
    // The job runs after the handler: its window is open, the button is off.
    EXPECT_TRUE(vendrix::Status6::isOpen());
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(w->StaticText18->text(), u("Die Prüfmitteldaten werden übertragen. Bitte warten..."));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_FALSE(vendrix::Status6::isOpen());
    EXPECT_TRUE(vendrix::DialogStatusTransfer::isOpen());
    EXPECT_EQ(App.countpmx1, 1);
    EXPECT_EQ(App.countpmx2, 1);
    EXPECT_EQ(w->StaticText18->text(), u("Die Prüfmitteldaten wurden erfolgreich übertragen."));
    // Booked: a second run waits for a new check, which finds the gauges booked.
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(w->ProgressBar2->value(), 100);
    ctltest::saveShot(w->grab(), QStringLiteral("vendrix-after-transfer.png"));
    ctltest::saveShot(vendrix::DialogStatusTransfer::get()->grab(),
                      QStringLiteral("vendrix-transfer-result.png"));

    // Tarvelo on the same database: the history shows it, the undo takes it back.
    bool listed = false;
    for (const QStringList& row : historyrows::history(1, false).rows)
        if (row.join('|').contains(u("Externe Kalibrierung"))) listed = true;
    EXPECT_TRUE(listed);
    const QString n = db->field("select vorgang_id from artikel where artikel_id = 1");
    const int undo = db->field("select undo_id from vorgangundo where artikel_id = 1").toInt();
    transactions::ShownGauge shown;
    shown.artikelId = 1;
    shown.ident = db->field("select ident_nr from artikel where artikel_id = 1");
    ASSERT_TRUE(RunUndoVorgang(undo, shown)) << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(db->field("select status_id from artikel where artikel_id = 1"), "5");
    EXPECT_EQ(db->field("select nextkal from artikel where artikel_id = 1"), "2020-01-01");
    for (const char* table : {"vorgang", "vorgangpos", "kosten", "vendrix"})
        EXPECT_EQ(
            db->field(
                QStringLiteral("select count(*) from %1 where vorgang_id = ?").arg(QLatin1String(table)),
                {n}),
            "0")
            << table;
}

// After a transfer the user checks again and presses "Übertragen" once
// more: the booked rows say they were booked, in the list of the rows not
// transferred and in the selected row's status; a new load clears the last
// run's status line and what was booked.
TEST_F(VendrixTransferWindow, BookedRowsSayTheyWereBookedUntilANewLoad) {
    stage(*db, {1, "PM-001", 1, 5, 1, 1, 2, 3, "15.10.2020"});
    stage(*db, {2, "NEU-1", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    vendrix::LoadListboxMain();
    w->eingelesen = true;                    // as after a load
    w->PushButtonTransfer->setEnabled(true); // as after a check
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_EQ(App.countpmx1 + App.countpmx2, 2);
    const QString lastRun = w->StaticText18->text();
    EXPECT_EQ(lastRun, u("Die Prüfmitteldaten wurden erfolgreich übertragen."));
    QTest::mouseClick(vendrix::DialogStatusTransfer::get()->PushButton1, Qt::LeftButton);

    // The user's road after the run: a click on the row, "Prüfen", "Übertragen".
    const QString booked = u("Bereits übertragen: die Prüfergebnisse dieser Zeile sind gebucht.");
    clickRow(w, 0);
    EXPECT_EQ(w->StaticText13->text(), booked);
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(vtest::notTransferred(), (QStringList{u("PM-001: ") + booked, u("NEU-1: ") + booked}));
    EXPECT_EQ(db->field("select count(*) from vorgang where vorgangart_id = 8"), "2");
    if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();
    if (vendrix::DialogStatusTransfer::isOpen()) vendrix::DialogStatusTransfer::get()->close();

    // A new load: the last run's line goes while it reads, and the new rows are not booked.
    App.customerid = QStringLiteral("K-100");
    QString lineWhileLoading = QStringLiteral("(never read)");
    QObject thisLoad;
    const QMetaObject::Connection watch =
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, &thisLoad, [&](int v) {
            if (v > 0 && v < 50 && lineWhileLoading == u("(never read)"))
                lineWhileLoading = w->StaticText18->text();
        });
    ASSERT_TRUE(vendrix::OpenDecabaseDATDrop(vtest::decabaseFixture("three.dat")));
    ASSERT_TRUE(controls::waitForAllJobs());
    QObject::disconnect(watch);
    EXPECT_EQ(lineWhileLoading, QString());
    EXPECT_EQ(w->StaticText18->text(), u("Die Daten wurde eingelesen."));
    EXPECT_TRUE(App.bookedRows.isEmpty());
    clickRow(w, 0);
    EXPECT_EQ(w->ListBox1->listIndex(), 0);
    EXPECT_NE(w->StaticText13->text(), booked);
}

// Rows of known gauges are booked together, yet a row "Prüfen" shows red
// among them is refused by "Übertragen" in the very words it was red with,
// and the rows around it are booked.
TEST_F(VendrixTransferWindow, ARowRedAtPruefenAmongKnownGaugesIsRefusedInTheSameWords) {
    // The catalogue's steps are attributes the file gives: a row needs no measured value.
    db->exec("update pruefkatalogpos_extern set mark = 'X', external_ist = 'Sicht@MESSDATEN'"
             " where pruefkatalog_id = 3");
    QStringList body;
    for (int i = 1; i <= 5; ++i) {
        const QString ident = QStringLiteral("PM-%1").arg(100 + i);
        db->exec("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id,"
                 " hersteller_id, intervall, status_id, intern, pruefkatalog_id, nextkal)"
                 " values (?, ?, 'Messschieber 150', 1, 2, 1, 12, 5, 0, 3, '2020-01-01')",
                 {100 + i, ident});
        body << QStringLiteral("[STAMMDATEN (%1)]").arg(i) << QStringLiteral("Identnr=") + ident
             << u("Benennung=Messschieber 150") << QStringLiteral("[MESSDATEN (%1)]").arg(i)
             << u("Prüfer=Jürgen Weiß") << u("Sicht=Wahr")
             << u("Prüfentscheid=") + (i == 2 ? u("vielleicht") : u("bestanden"))
             << QStringLiteral("Datum=") + (i == 4 ? u("31.02.2020") : u("15.10.2020")) << u("==");
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("lab.dat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vtest::decabaseFile(body, 5));
    }
    App.customerid = QStringLiteral("K-100");
    ASSERT_TRUE(w->openDroppedFile(file));
    ASSERT_TRUE(controls::waitForAllJobs());
    if (vendrix::DialogStatus::isOpen())
        QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->listCount(), 5) << vtest::texts(responder).join('|').toStdString();
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_TRUE(vendrix::DialogStatus::isOpen()) << vtest::texts(responder).join('|').toStdString();
    QStringList report;
    const controls::ListBox* listed = vendrix::DialogStatus::get()->ListBox1;
    for (int r = 0; r < listed->listCount(); ++r)
        report << listed->cell(r, 0) + ": " + listed->cell(r, 1);
    QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
    QStringList red;
    for (int r = 0; r < w->ListBox1->listCount(); ++r) {
        clickRow(w, r);
        if (w->StaticText13->palette().color(QPalette::WindowText) == QColor(255, 0, 0))
            red << w->ListBox1->cell(r, 0) + ": " + w->StaticText13->text();
    }
    const QStringList refused{u("PM-102: Der Prüfentscheid „vielleicht“ hat keine Übersetzung."),
                              u("PM-104: Das Prüfdatum „31.02.2020“ ist kein Datum.")};
    EXPECT_EQ(report, refused);
    EXPECT_EQ(red, refused);

    ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(vtest::notTransferred(), refused);
    for (int gauge : {101, 102, 103, 104, 105}) {
        const bool booked = gauge != 102 && gauge != 104;
        SCOPED_TRACE(gauge);
        EXPECT_EQ(
            db->field("select count(*) from vorgang where artikel_id = ? and vorgangart_id = 8", {gauge}),
            booked ? "1" : "0");
        EXPECT_EQ(db->field("select status_id from artikel where artikel_id = ?", {gauge}),
                  booked ? "1" : "5");
    }
}

// The user's road with certificates: "A.pdf" for all rows, then unticked
// "B.pdf" for the second row, then ticked again: field, list and rows agree
// on B.pdf for every row, and that is what is booked and copied. Rows that
// each name their own certificate are transferred without the question.
TEST_F(VendrixTransferWindow, TheCertificateFieldListAndBookingAgreeRowByRow) {
    App.pref_kspath = testenv::freshDir(QStringLiteral("ks-window"));
    const QString lab = testenv::freshDir(QStringLiteral("lab-window"));
    for (const char* name : {"A.pdf", "B.pdf", "C.pdf", "D.pdf"}) {
        QFile f(lab + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    for (int i = 1; i <= 3; ++i)
        stage(*db, {i, qPrintable(QStringLiteral("NEU-%1").arg(i)), 0, 0, 0, 1, 2, 3, "15.10.2020"});
    vendrix::LoadListboxMain();
    auto listed = [&] {
        QStringList out;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            out << w->ListBox1->cell(r, 3);
        return out.join('/');
    };
    auto staged = [&] {
        QStringList out;
        for (int i = 1; i <= 3; ++i)
            out << db->field("select kalib_schein from vendrixdaten where data_id = ?", {i});
        return out.join('/');
    };
    ASSERT_TRUE(w->CheckBox2->isChecked());
    vtest::dropOn(w->EditField2, {lab + "/A.pdf"});
    EXPECT_EQ(staged(), "A.pdf/A.pdf/A.pdf");
    w->CheckBox2->click();
    clickRow(w, 1);
    vtest::dropOn(w->EditField2, {lab + "/B.pdf"});
    EXPECT_EQ(staged(), "A.pdf/B.pdf/A.pdf");
    EXPECT_EQ(listed(), "A.pdf/B.pdf/A.pdf");
    w->CheckBox2->click();
    ASSERT_TRUE(w->CheckBox2->isChecked());
    EXPECT_EQ(w->EditField2->text(), "B.pdf");
    EXPECT_EQ(listed(), "B.pdf/B.pdf/B.pdf");
    EXPECT_EQ(staged(), "B.pdf/B.pdf/B.pdf");
    w->PushButtonTransfer->setEnabled(true);
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(App.countpmx2, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(db->field("select kalib_schein from artikel where ident_nr = ?",
                            {QStringLiteral("NEU-%1").arg(i)}),
                  "B.pdf")
            << i;
    EXPECT_EQ(QDir(App.pref_kspath).entryList(QDir::Files), QStringList{"B.pdf"});

    // Each row with its own certificate, the field empty: no question, each booked with its own.
    db->exec("delete from vendrixdaten");
    db->exec("delete from vendrixdatenpos");
    db->exec("delete from vendrixvorgang");
    stage(*db, {4, "NEU-4", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    stage(*db, {5, "NEU-5", 0, 0, 0, 1, 2, 3, "15.10.2020"});
    db->exec("update vendrixdaten set kalib_schein = 'C.pdf', ksfilepfad = ? where data_id = 4",
             {lab + "/C.pdf"});
    db->exec("update vendrixdaten set kalib_schein = 'D.pdf', ksfilepfad = ? where data_id = 5",
             {lab + "/D.pdf"});
    // As a TRVXML file in that folder names them.
    vendrix::stagedFromLabFile(lab + "/lab.xml");
    vendrix::LoadListboxMain();
    w->BevelButton1->setEnabled(false);
    w->EditField2->setText(QString());
    w->KSFilename.clear();
    w->ksfilenameandpath.clear();
    w->PushButtonTransfer->setEnabled(true);
    if (vendrix::DialogStatusTransfer::isOpen()) vendrix::DialogStatusTransfer::get()->close();
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    for (const controls::DialogRequest& d : responder.shown)
        EXPECT_NE(d.text, u("Sie haben keine Kalibrierscheindatei ausgewählt?"));
    EXPECT_EQ(db->field("select kalib_schein from artikel where ident_nr = 'NEU-4'"), "C.pdf");
    EXPECT_EQ(db->field("select kalib_schein from artikel where ident_nr = 'NEU-5'"), "D.pdf");
}

// The title bar's close box during a transfer: nothing modal holds the
// main window, so the close reaches it while the waiting window shows; the
// program says it ends, stops the transfer between two rows and ends, with
// every booked row whole.
TEST_F(VendrixTransferWindow, TheCloseBoxDuringATransferStopsItBetweenRowsAndEnds) {
    for (int i = 1; i <= 33; ++i)
        stage(*db, {i, qPrintable(QStringLiteral("NEU-%1").arg(i)), 0, 0, 0, 1, 2, 3, "15.10.2020"});
    // Rows booked by an earlier press are red: not among the rows to book.
    for (int i = 31; i <= 33; ++i)
        App.bookedRows.insert({i, QStringLiteral("NEU-%1").arg(i)});
    w->show();
    QApplication::processEvents();
    w->PushButtonTransfer->setEnabled(true);
    bool asked = false, blocked = true, inputHeld = false;
    QString line;
    QPointer<vendrix::Fenster1> window(w);
    // The window outlives a test that stops early: the watch ends with the test.
    QObject thisTest;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, &thisTest, [&](int) {
        if (asked || !vendrix::Status6::isOpen()) return;
        asked = true;
        blocked = QApplication::activeModalWidget() != nullptr;
        inputHeld = !w->PushButtonPruefen->isEnabled() && !w->ListBox1->isEnabled();
        w->windowHandle()->close();
        line = w->StaticText18->text();
    });
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    for (int i = 0; i < 100 && window && window->isVisible(); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(blocked) << "a modal window would swallow the window system's close";
    EXPECT_TRUE(inputHeld);
    EXPECT_EQ(line, u("Das Programm wird nach dem laufenden Prüfmittel beendet; die übrigen Prüfmittel "
                      "werden nicht übertragen. Bitte warten..."));
    EXPECT_TRUE(!window || !window->isVisible());
    // Stopped between rows: each gauge made stands with its booking; the end
    // in order clears the staged rows, and the note tells the next start the rest.
    const int made = db->field("select count(*) from artikel where ident_nr like 'NEU-%'").toInt();
    EXPECT_GE(made, 1);
    EXPECT_LT(made, 30);
    EXPECT_EQ(
        db->field("select count(*) from artikel a where ident_nr like 'NEU-%' and not exists "
                  "(select 1 from vorgang v where v.artikel_id = a.artikel_id and v.vorgangart_id = 8)"),
        "0");
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-a'"), "0");
    // Kept for the next start, which says what was booked of the rows to book, the red ones apart.
    const std::optional<vendrix::InterruptedTransfer> kept = vendrix::takeInterruptedTransfer();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->booked, made);
    EXPECT_EQ(kept->total, 30);
    const QString told = vendrix::interruptedTransferText(*kept);
    const QString already = u("Bereits übertragen: die Prüfergebnisse dieser Zeile sind gebucht.");
    EXPECT_TRUE(told.contains(u("%1 von 30 Prüfmitteln sind übertragen, die übrigen nicht.").arg(made)))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(
        u("3 Prüfmittel waren nicht zu übertragen:\nNEU-31: %1\nNEU-32: %1\nNEU-33: %1").arg(already)))
        << told.toStdString();
}

// The close box while the gauges are rated after every row was booked: the
// next start says that all of them were transferred and that the ratings not
// yet worked out wait for the next transfer, not that any row is missing.
TEST_F(VendrixTransferWindow, ACloseDuringTheRatingAfterEveryRowIsToldAsAllBooked) {
    for (int i = 1; i <= 30; ++i)
        stage(*db, {i, qPrintable(QStringLiteral("NEU-%1").arg(i)), 0, 0, 0, 1, 2, 3, "15.10.2020"});
    w->show();
    QApplication::processEvents();
    w->PushButtonTransfer->setEnabled(true);
    QPointer<vendrix::Fenster1> window(w);
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closed || !vendrix::Status2::isOpen() || !window) return;
        closed = true;
        window->windowHandle()->close();
    });
    watch.start(0);
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    for (int i = 0; i < 100 && window && window->isVisible(); ++i)
        QTest::qWait(50);
    watch.stop();
    ASSERT_TRUE(closed) << "the rating after the rows never showed";
    EXPECT_EQ(db->field("select count(*) from artikel where ident_nr like 'NEU-%'"), "30");
    const std::optional<vendrix::InterruptedTransfer> kept = vendrix::takeInterruptedTransfer();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->booked, 30);
    EXPECT_EQ(kept->total, 30);
    const QString told = vendrix::interruptedTransferText(*kept);
    EXPECT_TRUE(told.contains(QString::fromUtf8("nachdem alle 30 Prüfmittel übertragen waren")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("bis die nächste Übertragung sie berechnet")));
    EXPECT_FALSE(told.contains(QString::fromUtf8("die übrigen nicht")));
    EXPECT_FALSE(told.contains(QString::fromUtf8("Lesen Sie die Datei erneut ein")));
}

// The user's road on 500 rows: the bar moves row by row while the waiting
// window is open and is full when it goes; a database refusal holds no box
// over the run, it is named with its gauge in the list; every row not
// transferred is listed whole, copied and printed.
TEST_F(VendrixTransferWindow, TheBarMovesOverFiveHundredRowsAndTheListNamesEveryRefusedOne) {
    for (int i = 1; i <= 20; ++i)
        stage(*db, {i, i == 7 ? "NEU-BLOCK" : qPrintable(QStringLiteral("NEU-%1").arg(i)), 0, 0, 0, 1, 2, 3,
                    "15.10.2020"});
    // Rows of a gauge in use: refused by their own data.
    QStringList refused;
    for (int i = 21; i <= 500; ++i)
        refused << QStringLiteral("(%1, 2, 'PM-R-%2', 1, 1, 4, 2, 3, 12, 'desk-a')")
                       .arg(i)
                       .arg(i, 3, 10, QChar('0'));
    db->exec("insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
             " pruefkatalog_id, intervall, stationkey) values " +
             refused.join(','));
    db->exec("create trigger blockit before insert on artikel when new.ident_nr = 'NEU-BLOCK'"
             " begin select raise(abort, 'blocked'); end");
    w->PushButtonTransfer->setEnabled(true);
    std::vector<std::pair<int, bool>> samples;
    QObject thisTest;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, &thisTest,
                     [&](int v) { samples.emplace_back(v, vendrix::Status6::isOpen()); });
    responder.shown.clear();

    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(App.countpmx2, 19);
    EXPECT_EQ(App.countpmx3, 481);
    // Every step of the bar, each while the waiting window says the rows go in.
    std::set<int> values;
    int last = 0;
    for (const auto& [value, open] : samples) {
        EXPECT_GE(value, last);
        EXPECT_TRUE(open) << value;
        last = value;
        values.insert(value);
    }
    EXPECT_EQ(last, 100);
    EXPECT_GE(values.size(), 99u);
    EXPECT_FALSE(vendrix::Status6::isOpen());

    EXPECT_EQ(stopBoxes(responder), QStringList());

    ASSERT_TRUE(vendrix::DialogNotTransferred::isOpen());
    vendrix::DialogNotTransferred* report = vendrix::DialogNotTransferred::get();
    ASSERT_EQ(report->ListBox1->listCount(), 481);
    EXPECT_EQ(notTransferred().first(),
              u("NEU-BLOCK: Eine Regel der Datenbank (Trigger oder Prüfbedingung) hat "
                "die Änderung abgelehnt."));
    EXPECT_EQ(notTransferred().last(), u("PM-R-500: Nicht im Status Extern (Status „Im Gebrauch“)."));
    report->ListBox1->setListIndex(0);
    ctltest::saveShot(report->grab(), QStringLiteral("vendrix-not-transferred.png"));

    QTest::mouseClick(report->PushCopy, Qt::LeftButton);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 481);
    EXPECT_EQ(copied[1], u("PM-R-021\tNicht im Status Extern (Status „Im Gebrauch“)."));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    vendrix::DialogNotTransferred::prepareJob = [&pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    QTest::mouseClick(report->PushPrint, Qt::LeftButton);
    vendrix::DialogNotTransferred::prepareJob = nullptr;
    QProcess text;
    text.start(u("pdftotext"), {u("-layout"), pdf, u("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* ident : {"NEU-BLOCK", "PM-R-021", "PM-R-250", "PM-R-500"})
        EXPECT_TRUE(printed.contains(QLatin1String(ident))) << ident;
    EXPECT_GE(printed.count(u("Nicht im Status Extern")), 480);
}

// The main window's line says how many of how many stood; "erfolgreich" only for all.
TEST(VendrixTransferRules, TheStatusLineCountsTheTransferredRows) {
    const struct {
        bool stood;
        int transferred, total;
        const char* line;
    } cases[] = {{true, 3, 3, "Die Prüfmitteldaten wurden erfolgreich übertragen."},
                 {false, 2, 3, "2 von 3 Prüfmitteln wurden übertragen."},
                 {false, 3, 3, "3 von 3 Prüfmitteln wurden übertragen."}, // a certificate not copied
                 {false, 0, 3, "Die Prüfmitteldaten wurden nicht übertragen."},
                 {true, 0, 0, "Die Prüfmitteldaten wurden nicht übertragen."}};
    for (const auto& c : cases)
        EXPECT_EQ(vendrix::transferStatusText(c.stood, c.transferred, c.total), u(c.line)) << c.line;
    const int language = core().sprachversion;
    core().sprachversion = 1;
    EXPECT_EQ(vendrix::transferStatusText(false, 2, 3), "2 of 3 gages were transferred.");
    EXPECT_EQ(vendrix::transferStatusText(true, 3, 3), "The gage data were transferred successfully.");
    core().sprachversion = language;
}

// A row that fits neither the known-gauge nor the new-gauge case is told
// each of its causes, in the program's language.
TEST(VendrixTransferRules, ARowThatCannotBeTransferredNamesEachCause) {
    const struct {
        int pm, state, ext, type, kst, katalog;
        bool generic;
        const char *german, *english;
        const char* typeName = ""; // the type the row's file names
    } cases[] = {
        {2, 1, 1, 4, 2, 3, false, "Nicht im Status Extern (Status „Im Gebrauch“).",
         "Not external (status \"In use\")."},
        {1, 5, 0, 1, 2, 3, false, "Nicht für die externe Kalibrierung vorgesehen.",
         "Not marked for external calibration."},
        // The way out is named.
        {0, 0, 0, 1, 2, 0, false,
         "Kein Prüfkatalog (wählen Sie einen im Feld „Katalog“ oder in den Voreinstellungen „Generischen "
         "Prüfkatalog für alle PM benutzen“).",
         "No catalogue (choose one in the field \"Katalog\" or \"Generischen Prüfkatalog für alle PM "
         "benutzen\" in the preferences)."},
        // The way to a type is named, and the type the file names.
        {0, 0, 0, 0, 0, 3, false,
         "Kein Prüfmitteltyp (wählen Sie einen im Feld „PM-Typ“; fehlt er dort, legen Sie ihn in Tarvelos "
         "Stammdaten an und öffnen Sie die Datei erneut); keine Kostenstelle.",
         "No gage type (choose one in the field \"PM-Typ\"; if it is not there, add it in Tarvelo's master "
         "data and open the file again); no cost centre."},
        {0, 0, 0, 0, 2, 3, false,
         "Kein Prüfmitteltyp: Tarvelo hat keinen Typ „Bügel 25“, wie die Datei das Prüfmittel benennt (legen "
         "Sie ihn in Tarvelos Stammdaten an und öffnen Sie die Datei erneut, oder wählen Sie einen im Feld "
         "„PM-Typ“).",
         "No gage type: Tarvelo has no type \"Bügel 25\", as the file names the gage (add it in Tarvelo's "
         "master data and open the file again, or choose one in the field \"PM-Typ\").",
         "Bügel 25"},
        {-1, 0, 0, 1, 2, 3, false, "Kein eindeutiges Prüfmittel zur Identnummer.",
         "No single gage for the ident number."},
        {2, 2, 0, 4, 2, 0, false,
         "Nicht im Status Extern (Status „Gesperrt“); nicht für die externe Kalibrierung vorgesehen; kein "
         "Prüfkatalog (wählen Sie einen im Feld „Katalog“ oder in den Voreinstellungen „Generischen "
         "Prüfkatalog für alle PM benutzen“).",
         "Not external (status \"Locked\"); not marked for external calibration; no catalogue (choose one in "
         "the field \"Katalog\" or \"Generischen Prüfkatalog für alle PM benutzen\" in the preferences)."},
    };
    const int language = core().sprachversion;
    for (const auto& c : cases) {
        vendrix::StagedRow row;
        row.pm_id = c.pm;
        row.status_id = c.state;
        row.extern_ = c.ext;
        row.pmtyp_id = c.type;
        row.kst_id = c.kst;
        row.pruefkatalog_id = c.katalog;
        core().sprachversion = 0;
        EXPECT_EQ(vendrix::whyNotTransferable(row, c.generic, u(c.typeName)), u(c.german));
        core().sprachversion = 1;
        EXPECT_EQ(vendrix::whyNotTransferable(row, c.generic, u(c.typeName)), u(c.english));
    }
    core().sprachversion = language;
}

TEST(VendrixTransferRules, TestDatesAndTheYearLimit) {
    const struct {
        const char* text;
        QDate date;
    } cases[] = {{"15.10.2020", {2020, 10, 15}},
                 {"2020-10-15", {2020, 10, 15}},
                 {"5.7.2021", {2021, 7, 5}},
                 {" 15.10.20 ", {2020, 10, 15}},
                 {"2020-13-45", {}},
                 {"", {}},
                 {"15/10/2020", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(vendrix::readTestDate(QString::fromLatin1(c.text)), c.date) << c.text;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    EXPECT_EQ(CalcNextCal(15, 10, 1960, 12, 1961, false), "");
    EXPECT_EQ(CalcNextCal(15, 10, 1961, 12, 1961, false), "1962-10-15");
    EXPECT_EQ(CalcNextCal(15, 10, 1960, 12), "1961-10-15"); // Tarvelo's limit unchanged
    EXPECT_TRUE(responder.shown.empty());
}

} // namespace
