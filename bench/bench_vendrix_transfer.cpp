// The companion's transfer on the large inventory: 10,000 staged gauges of
// ten steps each booked as external calibrations, next to a plain program
// booking the same rows in set statements (TransferBare.h), both sides' rows
// compared first; and the rating after a transfer over its 500,000
// transactions, next to a plain program rating the same rows (RatingBare.h),
// both from the same ratings and compared before the runs.
//
//   bench_vendrix_transfer [--backend=sqlite|mariadb] [--rating-only] [--staged=<gauges>] [--filter=<text>]
// --staged books fewer gauges (10,000 by default) for a quick look. The
// same rows once more, booked before, are refused next to our own booking of them.
#include "Harness.h"
#include "HoldSampler.h"
#include "Inventory.h"
#include "OtherProgramSaver.h"
#include "RatingBare.h"
#include "TransferBare.h"

#include "core/CompanionTables.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Rating.h"
#include "vendrix/transfer/Transfer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

int g_staged = 10000;

// Gauges 1 to 10,000 external, each staged with its header values and ten
// results on an external catalogue of ten steps.
void addStagedRows() {
    QStringList ten, values;
    for (int n = 1; n <= 10; ++n)
        ten << QStringLiteral("select %1 n").arg(n);
    benchinventory::run({
        // The unit the staged values name: a booking refuses a unit the
        // database does not know.
        QStringLiteral("insert into einheiten (einheiten_id, benennung1) values (8, 'mm')"),
        QStringLiteral("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, imptype_id) values "
                       "(900, 'Lab', '0', 1)"),
        QStringLiteral("insert into pruefpos_extern (pruefpos_id, benennung1, evaluation, imptype_id)"
                       " select 1000 + n, 'Schritt', 0, 1 from (%1) k")
            .arg(ten.join(QStringLiteral(" union all "))),
        QStringLiteral("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, imptype_id)"
                       " select 900, 1000 + n, n, 1 from (%1) k")
            .arg(ten.join(QStringLiteral(" union all "))),
        QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
                       "('bestanden', 1, 94, 1)"),
        QStringLiteral("update artikel set status_id = 5 where artikel_id <= %1").arg(g_staged),
        QStringLiteral(
            "insert into vendrixdaten (data_id, pm_id, pmidentnr, status_id, extern, pmtyp_id, kst_id,"
            " pruefkatalog_id, intervall, auftrag, kalib_schein, ksfilepfad, stationkey)"
            " select artikel_id, artikel_id, ident_nr, 5, 1, artikelart_id, kostenstelle_id, 900, 12,"
            " 'B-1', '', '', 'bench' from artikel where artikel_id <= %1")
            .arg(g_staged),
        QStringLiteral(
            "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey)"
            " select a.artikel_id * 10 + k.n, a.artikel_id, k.b, k.w, 'MESSDATEN', 'bench' from artikel a,"
            " (select 1 n, 'Datum' b, '15.10.2023' w union all select 2, 'Kalnummer', 'K-7'"
            " union all select 3, 'Seite', '1' union all select 4, 'Prüfentscheid', 'bestanden'"
            " union all select 5, 'Prüfer', 'Labor Weiß') k where a.artikel_id <= %1")
            .arg(g_staged),
        QStringLiteral(
            "insert into vendrixvorgang (data_id, artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
            " sollwert, istwert, ot, ut, mu, stationkey) select a.artikel_id, a.artikel_id, 900,"
            " 1000 + k.n, 8, 1000000, 1000000 + k.n * 10, 1000, -1000, 0, 'bench'"
            " from artikel a, (%1) k where a.artikel_id <= %2")
            .arg(ten.join(QStringLiteral(" union all ")))
            .arg(g_staged),
    });
    // Every gauge's own steps, and the lab catalogue's steps of twice as many
    // gauges as are staged: the half not in this file keeps its values. A few
    // steps keep the gauge's own uncertainty.
    benchinventory::addStepValues();
    benchinventory::run(
        {QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                        " sollwert, ot, ut, istwert, mark, befund_id, notes, hinweistext, evaluation, mu,"
                        " ezone) select a.artikel_id, 900, 1000 + k.n, 8, 1000000, 1000, -1000,"
                        " 1000000 + a.artikel_id % 11, '', 1, 'Vorgabe', 'Schritt', 2,"
                        " case when k.n = 1 and a.artikel_id % 97 = 0 then 5 else 0 end,"
                        " case when k.n = 1 and a.artikel_id % 97 = 0 then 1 else 0 end"
                        " from artikel a, (%1) k where a.artikel_id <= %2")
             .arg(ten.join(QStringLiteral(" union all ")))
             .arg(2 * g_staged)});
    // What a booking changes of the gauges, kept for the undo.
    benchinventory::run(
        {QStringLiteral("create table bench_gauges_before as select artikel_id, vorgang_id,"
                        " vorgangart_id, nextkal, kalib_vorgangid, kalib_schein from artikel"
                        " where artikel_id <= %1")
             .arg(g_staged),
         QStringLiteral("create index bench_gauges_before_id on bench_gauges_before (artikel_id)"),
         QStringLiteral("create table bench_values_before as select * from vorgabewerte"),
         QStringLiteral("create table bench_staged_before as select * from vendrixvorgang")});
    // The indexes the companion's connection check gives a database.
    auto c = benchinventory::connect();
    schema::addMissingCompanionTables(*c);
}

// What a transfer wrote goes again, so that each run books the same rows.
void undoTransfer() {
    QStringList before;
    for (const char* column : {"vorgang_id", "vorgangart_id", "nextkal", "kalib_vorgangid", "kalib_schein"})
        before << QStringLiteral(
                      "%1 = (select b.%1 from bench_gauges_before b where b.artikel_id = artikel.artikel_id)")
                      .arg(QLatin1String(column));
    benchinventory::run({
        QStringLiteral("delete from vorgangpos where vorgang_id > %1").arg(benchinventory::transactions()),
        QStringLiteral("delete from vorgang where vorgang_id > %1").arg(benchinventory::transactions()),
        QStringLiteral("delete from kosten where kosten_id > %1").arg(benchinventory::transactions() / 10),
        QStringLiteral("delete from vendrix"),
        QStringLiteral("delete from vorgangundo"),
        QStringLiteral("delete from pruefer where name1 = 'Labor Weiß'"),
        QStringLiteral("delete from metasearch where artikel_id <= %1").arg(g_staged),
        QStringLiteral("delete from vorgabewerte"),
        QStringLiteral("insert into vorgabewerte select * from bench_values_before"),
        QStringLiteral("delete from vendrixvorgang"),
        QStringLiteral("insert into vendrixvorgang select * from bench_staged_before"),
        QStringLiteral("update artikel set status_id = 5, %1 where artikel_id <= %2")
            .arg(before.join(QStringLiteral(", ")))
            .arg(g_staged),
    });
}

QElapsedTimer g_turn;

// Lets the event loop turn every few milliseconds, as a job's giveWay does.
void giveWay() {
    if (g_turn.isValid() && g_turn.elapsed() < 5) return;
    QCoreApplication::processEvents();
    g_turn.restart();
}

// The transfer as "Übertragen" runs it: the rows decided, then booked.
void transferRows() {
    vendrix::TransferInput input;
    input.importType = vendrix::App.importfiletype;
    vendrix::TransferRun run(input);
    // Each run books every staged row again.
    vendrix::App.bookedRows.clear();
    const vendrix::TransferOutcome out = run.run({}, giveWay);
    if (!out.completed || out.booked != g_staged)
        benchinventory::die(QStringLiteral("%1 of %2 rows booked: %3")
                                .arg(out.booked)
                                .arg(g_staged)
                                .arg(out.failures.join(QStringLiteral("; "))));
}

// The same rows once more, booked before (a second "Übertragen", the next
// run after a crash): each refused in its words, nothing written.
void transferBookedRows() {
    vendrix::TransferInput input;
    input.importType = vendrix::App.importfiletype;
    vendrix::TransferRun run(input);
    vendrix::App.bookedRows.clear();
    const vendrix::TransferOutcome out = run.run({}, giveWay);
    const QString notExternal = vendrix::App.sprachversion == 0
                                    ? QStringLiteral("Das Prüfmittel ist nicht mehr im Status Extern.")
                                    : QStringLiteral("The gage is no longer external.");
    const bool told = std::all_of(out.notes.begin(), out.notes.end(),
                                  [&](const auto& note) { return note.why == notExternal; });
    if (!out.completed || out.booked != 0 || out.refused != g_staged || !told)
        benchinventory::die(QStringLiteral("%1 of %2 rows booked before refused, %3 booked: %4")
                                .arg(out.refused)
                                .arg(g_staged)
                                .arg(out.booked)
                                .arg(out.failures.mid(0, 3).join(QStringLiteral("; "))));
}

// The rows booked, as a run before left them.
void bookedBefore() {
    undoTransfer();
    transferRows();
}

void rateAfterTransfer() {
    vendrix::StartRatingAfterTransfer(giveWay);
}

struct Timing {
    double ms = 0, hold = 0;
};

// A label names the run the hold sampler watches (ours only).
Timing timed(const std::function<void()>& body, const std::string& label = {}) {
    bench::HoldMeter meter;
    QElapsedTimer t;
    if (!label.empty()) bench::sampler::watch(label);
    meter.begin();
    t.start();
    body();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const double hold = meter.end();
    if (!label.empty()) bench::sampler::stop();
    return {ms, hold};
}

// Runs ours (recorded once) and the bare side, each the given number of times from the same state, and
// prints every run of each.
// The bare side starts from resetBare where it is given.
// beside starts untimed what ours runs beside, besideEnd ends it untimed.
void step(const char* name, const std::function<void()>& ours, const std::function<void()>& reset, int times,
          const std::function<void(bench::Bare&)>& plain, const std::function<void()>& resetBare = {},
          const std::function<void()>& beside = {}, const std::function<void()>& besideEnd = {}) {
    const auto besideOn = [&] {
        if (beside) beside();
    };
    const auto besideOff = [&] {
        if (besideEnd) besideEnd();
    };
    // Once before the runs, so that both sides find the database warm.
    reset();
    besideOn();
    ours();
    besideOff();
    bench::Bare bare;
    std::vector<double> ms, bareMs, holds;
    for (int i = 0; i < times; ++i) {
        reset();
        besideOn();
        const Timing t = timed(ours, std::string(name) + " (ours, turn " + std::to_string(i + 1) + ")");
        besideOff();
        ms.push_back(t.ms);
        holds.push_back(double(t.hold));
        (resetBare ? resetBare : reset)();
        bareMs.push_back(timed([&] { plain(bare); }).ms);
    }
    bench::printResult(name, ms, bareMs, holds);
    bench::sampler::report();
}

transferbare::Desk desk() {
    transferbare::Desk d;
    d.stationkey = vendrix::App.stationkey;
    d.currency = vendrix::App.waehrungsymbol;
    d.databaseUser = vendrix::App.pref_databaseuser;
    d.orderNumber = vendrix::TransferInput().orderNumber;
    d.certificateFolder = !vendrix::App.pref_kspath.isEmpty();
    d.german = vendrix::App.sprachversion == 0;
    return d;
}

std::vector<QStringList> transferWritten(bench::Bare& bare) {
    return transferbare::written(bare);
}

// Both sides of the transfer leave the same rows.
void compareTransfers() {
    bench::Bare bare;
    undoTransfer();
    std::vector<bench::Sent> sent;
    bench::recordInto = &sent;
    transferRows();
    bench::recordInto = nullptr;
    const std::vector<QStringList> ours = transferWritten(bare);
    undoTransfer();
    loadbare::Client plain{bare};
    transferbare::book(plain, desk(), true);
    loadbare::sameRowsOrDie(ours, transferWritten(bare), "transfer");
    loadbare::printStatements("transfer", "gauge", g_staged, sent, plain);
}

// The columns the rating writes, as each run finds them: the inventory's
// ratings, none on the booked checks, index rows of another text.
void resetRatings() {
    const int n = benchinventory::transactions();
    benchinventory::run({
        QStringLiteral("update vorgang set rating = case when vorgang_id > %1 then null"
                       " else vorgang_id % 101 end")
            .arg(n),
        QStringLiteral("update artikel set rating = artikel_id % 89, ratingavg = case when artikel_id % 4 = 0"
                       " then null else artikel_id % 97 end"),
        QStringLiteral("update metasearch set metadata = 'x' where metadata_id in ('15', '16')"),
    });
}

// The rating a plain program sends for the same rows: the checks from their
// rated positions in the stored mode, the gauges, index rows 15 and 16.
ratingbare::Run plainRating() {
    ratingbare::Run run;
    run.jobFields = false;
    run.storeMode = false;
    return run;
}

// Both sides of the rating after a transfer leave the same columns.
void compareRatings() {
    bench::Bare bare;
    resetRatings();
    rateAfterTransfer();
    const std::vector<QStringList> ours = ratingbare::written(bare);
    resetRatings();
    long statements = 0;
    ratingbare::rate(bare, plainRating(), &statements);
    loadbare::sameRowsOrDie(ours, ratingbare::written(bare), "rating after transfer");
    std::printf("STATEMENTS\trating after transfer\t%s\tbare %ld\n", benchinventory::backendName(),
                statements);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (const int saver = otherprogram::runAsSaver(argc, argv); saver >= 0) return saver;
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--staged="))
            g_staged = std::clamp(QByteArray(argv[i] + 9).toInt(), 1, 10000);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    benchinventory::generate(dir.path());
    addStagedRows();
    std::fprintf(stderr, "%s: inventory with %d staged gauges in %lld ms\n", benchinventory::backendName(),
                 g_staged, static_cast<long long>(t.elapsed()));

    Core::install(vendrix::App);
    vendrix::App.stationkey = QStringLiteral("bench");
    vendrix::App.importfiletype = 1;
    vendrix::App.waehrungsymbol = QStringLiteral("EUR");
    vendrix::App.metasearchtab = true;
    auto c = bench::recordingConnection();
    if (benchinventory::onServer()) {
        vendrix::App.netdb = 2;
        vendrix::App.db2 = c;
    } else {
        vendrix::App.netdb = 0;
        vendrix::App.db = c;
    }
    // --rating-only: the rating alone (after one untimed transfer);
    // --filter=<text>: the steps whose name holds the text.
    bool ratingOnly = false;
    QStringList filters;
    for (int i = 1; i < argc; ++i) {
        ratingOnly = ratingOnly || QByteArray(argv[i]) == "--rating-only";
        if (QByteArray(argv[i]).startsWith("--filter=")) filters << QString::fromUtf8(argv[i] + 9);
    }
    const auto wanted = [&](const QByteArray& step) {
        return filters.isEmpty() || std::any_of(filters.begin(), filters.end(), [&](const QString& f) {
                   return QString::fromUtf8(step).contains(f);
               });
    };
    const QByteArray name = QStringLiteral("transfer, %1 gauges x 10 steps").arg(g_staged).toUtf8();
    const QByteArray again = QStringLiteral("transfer of %1 rows booked before").arg(g_staged).toUtf8();
    if (!ratingOnly && wanted(name)) {
        compareTransfers();
        step(name.constData(), transferRows, undoTransfer, 3, [](bench::Bare& bare) {
            loadbare::Client c{bare};
            transferbare::book(c, desk());
        });
        if (!benchinventory::onServer()) {
            const QByteArray beside = name + ", the other program saving every 250 ms";
            const QString file = otherprogram::fileOf(vendrix::App.db.get());
            otherprogram::Saver saver(beside.constData());
            step(
                beside.constData(), transferRows, undoTransfer, 3,
                [](bench::Bare& bare) {
                    loadbare::Client c{bare};
                    transferbare::book(c, desk());
                },
                {}, [&] { saver.start(file); }, [&] { saver.stop(); });
        }
    }
    // Its other side is our own booking of the same rows: refusing a row
    // booked before costs no more than booking it.
    if (!ratingOnly && wanted(again))
        step(
            again.constData(), transferBookedRows, bookedBefore, 3, [](bench::Bare&) { transferRows(); },
            undoTransfer);
    if (!wanted("rating after transfer")) {
        vendrix::App.reset();
        return 0;
    }
    // The rating rates what one transfer booked.
    undoTransfer();
    transferRows();
    compareRatings();
    step("rating after transfer", rateAfterTransfer, resetRatings, 3,
         [](bench::Bare& bare) { ratingbare::rate(bare, plainRating()); });
    vendrix::App.reset();
    return 0;
}
