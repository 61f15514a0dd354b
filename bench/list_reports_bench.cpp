// The list window on the benchmark inventory (50,000 gauges unless
// TARVELO_BENCH_GAUGES says otherwise): the due list over every gauge, the
// expenses summary of 500 cost centres over one cost row per transaction,
// and the spreadsheet export of a gauge list as long as the inventory, each
// next to the bare SQL through the back-end's C API (the lists' rows shown
// in a plain table, as the window shows them; the export's a bare file
// write) of the same run and with the longest time the event loop was held.
//
//   bench_list_reports --backend=sqlite|mariadb
// Prints per step: RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>median_hold_ms<TAB>worst_hold_ms
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/ListBox.h"
#include "core/HeapTuning.h"
#include "core/NumberDisplay.h"
#include "output/ExcelWriter.h"
#include "output/ListOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kCentres = 500;
// One cost row per transaction.
int costRows() {
    return benchinventory::transactions();
}

// 500 active cost centres in all, and one cost row per transaction spread
// over them: the inventory's (one per gauge) and one for each later one.
void addCosts() {
    auto c = benchinventory::connect();
    const bool server = benchinventory::onServer();
    const QString centre =
        server ? QStringLiteral("insert ignore into kostenstelle (kostenstelle_id, benennung1, "
                                "status_id) values (?,?,1)")
               : QStringLiteral("insert or ignore into kostenstelle (kostenstelle_id, benennung1, "
                                "status_id) values (?,?,1)");
    trvdb::TransactionGuard g(*c);
    for (int i = 1; i <= kCentres; ++i)
        if (!g.execute(centre, {i, QStringLiteral("Kostenstelle %1").arg(i, 3, 10, QLatin1Char('0'))}))
            benchinventory::die(g.error().message);
    // In the order of the cost centres, so the index grows at its end.
    const QString perCentre = QString::number(costRows() / kCentres);
    const QStringList statements{
        QStringLiteral("update kostenstelle set status_id = 1"),
        QStringLiteral(
            "insert into kosten (kosten_id, kostenstelle_id, vorgang_id, betrag, waehrung, status)"
            " select vorgang_id, 1 + (vorgang_id - 1) %1 %2, vorgang_id, (vorgang_id * 37) % 100000,"
            " case when vorgang_id % 50 = 0 then 'CHF' else 'EUR' end, 0"
            " from vorgang where vorgang_id > %3 and vorgang_id <= %4 order by vorgang_id")
            .arg(server ? QStringLiteral("div") : QStringLiteral("/"), perCentre,
                 QString::number(benchinventory::transactions() / 10), QString::number(costRows())),
    };
    for (const QString& s : statements)
        if (!g.execute(s))
            benchinventory::die(g.error().message + QStringLiteral(" [") + s + QLatin1Char(']'));
    if (!g.commit()) benchinventory::die(g.error().message);
}

// Until what a step changed on screen is painted.
void painted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// A window: it goes before the application does.
std::unique_ptr<bench::BareTable> g_bareList;

// The rows of a list as a plain program shows them: a plain table of the
// same rows in a window of the list's size, filled anew and painted.
bench::BareTable& bareList(controls::ListBox* like) {
    if (!g_bareList) {
        g_bareList = std::make_unique<bench::BareTable>();
        g_bareList->show(like->treeWidget()->size());
    }
    return *g_bareList;
}

QStringList headingsOf(const controls::ListBox* list) {
    QStringList headings;
    for (int c = 0; c < list->columnCount(); ++c)
        headings << list->heading(c);
    return headings;
}

// Times fn and the longest gap between the ticks of a 5 ms timer on the event loop.
struct Timing {
    double ms = 0;
    double holdMs = 0;
};

Timing timed(const std::function<void()>& fn) {
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
    });
    tick.start(5);
    QElapsedTimer all;
    all.start();
    sinceTick.start();
    fn();
    painted();
    longest = std::max(longest, sinceTick.elapsed());
    return {double(all.nsecsElapsed()) / 1e6, double(longest)};
}

double bare(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    painted();
    return double(t.nsecsElapsed()) / 1e6;
}

// Three runs of each side, ours and the bare one taking turns, so that both
// meet the same spells of a busy machine, and each run's hold.
struct Pair {
    std::vector<double> ours, bare, holds;
};
template <class O, class B> Pair interleaved(O ours, B bareSide) {
    Pair p;
    for (int i = 0; i < 3; ++i) {
        const Timing t = ours();
        p.ours.push_back(t.ms);
        p.holds.push_back(t.holdMs);
        p.bare.push_back(bareSide());
    }
    return p;
}

void result(const std::string& step, const Pair& p) {
    bench::printResult(step, p.ours, p.bare, p.holds);
}

} // namespace

int main(int argc, char** argv) {
    app::keepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchinventory::chooseBackend(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    addCosts();
    benchinventory::useAsDatabase();
    App.due = 1;
    App.pref_viewinuseoption = true;
    App.pref_waehrung = QStringLiteral("EUR");
    // Far in the future, so every due gauge is listed.
    Listenausgabe::clock = [] { return QDate(2099, 12, 1); };
    Listenausgabe* w = Listenausgabe::get();
    // The lists are painted as they fill, as the open window shows them.
    w->show();
    QApplication::processEvents();

    bench::Bare db;

    // The due list of every gauge.
    const QString dueSql =
        "select    kostenstelle.benennung1    ,artikel.ident_nr    ,artikelart.benennung1    "
        ",hersteller.benennung1"
        "    ,artikel.nextkal    from artikel, kostenstelle, hersteller, artikelart    where  "
        "artikel.artikelart_id ="
        " artikelart.artikelart_id   and  artikel.hersteller_id = hersteller.hersteller_id   and  "
        "artikel.kostenstelle_id"
        " = kostenstelle.kostenstelle_id   and  artikel.status_id in (1,2,4)   and artikel.intervall > 0   "
        "and"
        " artikelart.intervall > 0   and  artikel.nextkal <= ? and artikel.nextkal <> ''" +
        // The servers' list is ordered by the cost centre, as ours is.
        (benchinventory::onServer() ? QStringLiteral("   order by artikel.kostenstelle_id") : QString());
    const Pair due = interleaved(
        [] {
            return timed([] {
                PrintListe(QStringLiteral("2099"), QStringLiteral("12"), QStringLiteral("01"), QString(), 0);
            });
        },
        [&] {
            return bare([&] {
                bareList(w->ListBox1)
                    .setRows(db.rows(dueSql, {QStringLiteral("2099-12-31")}), headingsOf(w->ListBox1));
            });
        });
    std::fprintf(stderr, "due list: %d rows\n", w->ListBox1->listCount());
    result(QStringLiteral("list report 0, %1 gauges").arg(benchinventory::gauges()).toStdString(), due);

    // The expenses summary: a sum per cost centre and currency. The bare side
    // asks them all in one grouped statement, the centres without costs
    // kept, in the list's order; its rows show as the list shows them (the
    // amount in whole cents with the program's decimal mark, a missing
    // currency as the preferred one).
    const QString costSql =
        QStringLiteral("select k.benennung1, s.total, s.waehrung from kostenstelle k left join"
                       " (select kostenstelle_id, waehrung, sum(betrag) as total from kosten"
                       " group by kostenstelle_id, waehrung) s on s.kostenstelle_id = k.kostenstelle_id"
                       " where k.status_id = 1 order by k.benennung1, k.kostenstelle_id, s.waehrung");
    for (const QStringList& line :
         db.rows(QStringLiteral("explain ") +
                 (benchinventory::onServer() ? QString() : QStringLiteral("query plan ")) + costSql))
        std::fprintf(stderr, "cost summary plan: %s\n", qPrintable(line.join(QLatin1Char(' '))));
    const auto bareCosts = [&] {
        std::vector<QStringList> shown;
        for (const QStringList& row : db.sharedRows(costSql)) {
            const qint64 cents = std::llround(row.value(1).toDouble());
            const qint64 whole = std::abs(cents) / 100, fraction = std::abs(cents) % 100;
            const QString amount = (cents < 0 ? QStringLiteral("-") : QString()) +
                                   (whole ? QString::number(whole) : QString()) + numbers::decimalMark() +
                                   QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
            const QString currency = row.value(2).trimmed();
            shown.push_back({row.value(0), amount + QLatin1Char(' ') +
                                               (currency.isEmpty() ? App.pref_waehrung : currency)});
        }
        return shown;
    };
    const Pair costs = interleaved(
        [] { return timed([] { PrintListe(QString(), QString(), QString(), QString(), 5); }); },
        [&] { return bare([&] { bareList(w->ListBox1).setRows(bareCosts(), headingsOf(w->ListBox1)); }); });
    // The list's rows, left by ours' last run, are the bare rows.
    {
        const std::vector<QStringList> shown = bareCosts();
        if (std::size_t(w->ListBox1->listCount()) != shown.size())
            benchinventory::die(QStringLiteral("the cost summary shows %1 rows, the bare statement %2")
                                    .arg(w->ListBox1->listCount())
                                    .arg(shown.size()));
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            for (int c = 0; c < 2; ++c)
                if (w->ListBox1->cell(r, c) != shown[std::size_t(r)].value(c))
                    benchinventory::die(QStringLiteral("cost summary row %1: \"%2\", bare \"%3\"")
                                            .arg(r)
                                            .arg(w->ListBox1->cell(r, c), shown[std::size_t(r)].value(c)));
    }
    std::fprintf(stderr, "cost summary: %d rows\n", w->ListBox1->listCount());
    result(QStringLiteral("list report 5, 500 centres, %1 costs").arg(costRows()).toStdString(), costs);

    // The export of a gauge list of the inventory's size, columns 1 to 4.
    controls::ListBox list;
    list.setColumnCount(6);
    list.setHasHeading(true);
    for (int c = 0; c < 6; ++c)
        list.setHeading(c, QStringLiteral("Spalte %1").arg(c));
    std::vector<controls::ListBox::NewRow> rows;
    for (int i = 0; i < benchinventory::gauges(); ++i)
        rows.push_back({{QString::number(i), QStringLiteral("PM-%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("Bügelmessschraube"), QStringLiteral("Qualitätssicherung"),
                         QStringLiteral("Größ AG"), QStringLiteral("x")}});
    list.addRows(std::move(rows));
    const QString path = dir.filePath(QStringLiteral("list.xls"));
    // Bare: the same cells, held in plain vectors, joined and written.
    std::vector<QStringList> cells;
    for (int r = 0; r < list.listCount(); ++r)
        cells.push_back({list.cell(r, 1), list.cell(r, 2), list.cell(r, 3), list.cell(r, 4)});
    const Pair exported =
        interleaved([&] { return timed([&] { output::saveAsExcelFile(list, path, 1, 4); }); },
                    [&] {
                        return bare([&] {
                            QString text;
                            for (const QStringList& row : cells) {
                                for (const QString& cell : row) {
                                    text += cell;
                                    text += QLatin1Char('\t');
                                }
                                text += QLatin1Char('\r');
                            }
                            // Written as any program replaces a file it must not lose: a
                            // new file beside it, on the disk, then put in its place.
                            const QByteArray bytes = text.toUtf8();
                            const QByteArray target = dir.filePath(QStringLiteral("bare.xls")).toUtf8();
                            const QByteArray part = target + ".part";
                            std::FILE* f = std::fopen(part.constData(), "wb");
                            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
                            std::fflush(f);
                            fdatasync(fileno(f));
                            std::fclose(f);
                            std::rename(part.constData(), target.constData());
                        });
                    });
    result(QStringLiteral("export, %1-row gauge list").arg(benchinventory::gauges()).toStdString(), exported);

    g_bareList.reset();
    delete w;
    App.reset();
    return 0;
}
