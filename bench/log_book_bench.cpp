// The transaction lists on the large inventory: the log book's year of every
// kind (from the start of the job to the painted list), a gauge's history
// and expenses lists with 5,000 transactions, the undo window's list and the
// archive list, each next to a bare client sending the same statements (the
// lists' bare sides prepare each text once, as the program's connection
// keeps it prepared) and painting the rows in a plain table.
//
//   bench_log_book [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/Window1.h"
#include "transactions/Archiv.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowLog.h"
#include "transactions/ops/Recorder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <memory>

namespace {

const char* const kFrom = "2023-01-01";
const char* const kTo = "2023-12-31";
const QList<int> kEveryKind = {9, 1, 4, 10, 8, 5, 7, 3, 2, 11, 12, 6, 13};

// The statement a database engineer writes for the year's rows in the order
// of the transactions: one pass over the transactions in their key's order,
// each finding its gauge by its key (checked with EXPLAIN on both back-ends:
// a year is a third of the inventory's transactions, which an index of the
// date reads more slowly than the pass; a plain join has a server start at
// the gauges).
const char* const kBestYear =
    "select v.vorgangdatum, a.ident_nr, k.benennung1, t.benennung1, va.benennung1, v.notes, v.vorgang_id"
    " from vorgang v"
    " join artikel a on a.artikel_id = v.artikel_id + 0"
    " join artikelart t on t.artikelart_id = a.artikelart_id"
    " join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id"
    " join vorgangart va on va.vorgangart_id = v.vorgangart_id"
    " where v.vorgangdatum >= ? and v.vorgangdatum < ?"
    " and v.vorgangart_id in (1,2,3,4,5,6,7,8,9,10,11,12,13)"
    " order by v.vorgang_id";

// The bare side's plain table of the log book's shown columns.
std::unique_ptr<bench::BareTable> g_table;
constexpr int kBusyGauge = 1;
constexpr int kBusyTransactions = 5000;
constexpr int kJournalRows = 5000;

// 5,000 more transactions with a cost entry each for one gauge, and a
// journal of 5,000 rows for this desk. The gauge's transactions name a user
// and an inspector that exist, as the history list joins both.
void addBusyGaugeAndJournal() {
    QStringList statements{
        QStringLiteral("insert into user (user_id, status_id, name1) values (1, '1', 'Anwender Eins')"),
        QStringLiteral(
            "insert into pruefer (pruefer_id, status_id, name1, intern) values (1, '1', 'Prüfer Eins', '1')"),
        QStringLiteral("update vorgang set pruefer_id = 1 where artikel_id = %1").arg(kBusyGauge)};
    for (int first = 0; first < kBusyTransactions; first += 500) {
        QStringList transactions, costs;
        for (int i = first; i < first + 500; ++i) {
            const int id = benchinventory::transactions() + 1 + i;
            transactions << QStringLiteral("(%1,'2023-%2-%3',%4,%5,1,1,2,'Vorgang',%6)")
                                .arg(id)
                                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                .arg(1 + i % 14)
                                .arg(kBusyGauge)
                                .arg(i % 101);
            costs << QStringLiteral("(%1,2,%2,%3,'EUR',1)")
                         .arg(benchinventory::transactions() + i)
                         .arg(id)
                         .arg(10 + i % 90);
        }
        statements << QStringLiteral(
                          "insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id,"
                          " user_id, pruefer_id, kostenstelle_id, notes, rating) values ") +
                          transactions.join(QLatin1Char(','))
                   << QStringLiteral(
                          "insert into kosten (kosten_id, kostenstelle_id, vorgang_id, betrag, waehrung,"
                          " status) values ") +
                          costs.join(QLatin1Char(','));
    }
    statements
        << QStringLiteral(
               "insert into vorgangundo (undo_id, artikel_id, alt_vorgang_id, alt_vorgangart_id, "
               "alt_status_id,"
               " alt_nextkal, alt_kalibvorgangid, alt_kalibschein, alt_kostenstelle_id, neu_vorgang_id,"
               " neu_vorgangart_id, neu_status_id, neu_kostenstelle_id, stationkey, alt_score, neu_score)"
               " select vorgang_id, artikel_id, vorgang_id, vorgangart_id, 1, vorgangdatum, 0, '', 2,"
               " vorgang_id, vorgangart_id, 1, 2, 'BENCH', 0, 0 from vorgang where vorgang_id <= %1")
               .arg(kJournalRows);
    benchinventory::run(statements);
}

void openDatabase() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(bench::recordingConnection());
    App.connected = 0;
    App.stationkey = QStringLiteral("BENCH");
    open = true;
}

WindowLog* openLog() {
    openDatabase();
    WindowLog* log = WindowLog::get();
    log->show();
    controls::waitForAllJobs(600000);
    log->dateselected1 = QString::fromLatin1(kFrom);
    log->dateselected2 = QString::fromLatin1(kTo);
    log->checkpzv = true;
    return log;
}

QWidget* viewOf(controls::ListBox* list) {
    return list->treeWidget()->viewport();
}

// The main window with the tab of the list brought forward, so that the
// list is painted as it fills (3: History, 5: Expenses).
void showGaugePage(int page) {
    openDatabase();
    Window1* w = Window1::get();
    w->show();
    w->TabPanel1->setValue(page);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    addBusyGaugeAndJournal();
    // The day the window opens on lists nothing, so only the range load is timed.
    transactions::setClock([] { return QDateTime(QDate(2030, 1, 1), QTime(9, 0)); });

    // The memory a year's list holds, above the open window with its empty list.
    openLog();
    QApplication::processEvents();
    const double empty = bench::residentMB();
    (new ClassLoadHistorieLog)->Run();
    controls::waitForAllJobs(3600000);
    QApplication::processEvents();
    bench::printMemory("log book year loaded, above the empty window", bench::residentMB() - empty);

    {
        const std::vector<bench::Sent> sent = bench::note("log book, a year of every kind", [] {
            (new ClassLoadHistorieLog)->Run();
            controls::waitForAllJobs(3600000);
        });
        std::fprintf(stderr, "%s: the log book's year, bare: 1 statement\n", benchinventory::backendName());
    }
    g_table = bench::plainTableLike(*WindowLog::get()->Listbox1, {0, 1, 2, 3, 4, 5});
    bench::Bare bare;
    bench::Runner runner;
    runner.add({"log book, a year of every kind",
                [] {
                    (new ClassLoadHistorieLog)->Run();
                    controls::waitForAllJobs(3600000);
                },
                [&bare] {
                    std::vector<QStringList> rows =
                        bare.rows(QString::fromLatin1(kBestYear),
                                  {QString::fromLatin1(kFrom), QStringLiteral("2023-12-32")});
                    g_table->setRows(std::move(rows), g_table->headings());
                    if (g_table->rowCount() > 0) g_table->jumpTo(0);
                },
                1, [] { openLog(); }, [] { return viewOf(WindowLog::get()->Listbox1); }, 0,
                [] { return g_table->viewport(); }});

    static bench::BareList history, costs, undo, archive;
    // Each list's bare side: its statements, the rows shown in a plain table
    // of the list's shown columns and painted.
    const auto addList = [&runner, &bare](const char* name, bench::BareList& noted,
                                          std::function<void()> load, std::function<void()> show,
                                          std::function<controls::ListBox*()> list) {
        const auto prepare = [&noted, load, show, list, &bare] {
            show();
            noted.noteOnce(load);
            noted.tableOnce(bare, *list());
        };
        bench::Step step{name, load,    [&noted, &bare] { noted.bareLoad(bare); },
                         5,    prepare, [list] { return viewOf(list()); }};
        step.barePrepare = prepare;
        step.barePainted = [&noted] { return noted.viewport(); };
        runner.add(std::move(step));
    };
    addList(
        "history list, 5,010 transactions", history, [] { LoadHistorieListbox(kBusyGauge); },
        [] { showGaugePage(3); }, [] { return Window1::get()->HistorieListBox1; });
    addList(
        "expenses list, 5,001 entries", costs, [] { LoadKostenListbox(kBusyGauge); },
        [] { showGaugePage(5); }, [] { return Window1::get()->KostenListBox; });
    addList(
        "undo window list, 5,000 rows", undo, [] { LoadUndoVorgangListbox(); },
        [] {
            openDatabase();
            UndoVorgang::get()->show();
        },
        [] { return UndoVorgang::get()->ListBox1; });
    addList(
        "archive list", archive, [] { LoadArchivListbox(); },
        [] {
            openDatabase();
            Archiv::get()->show();
        },
        [] { return Archiv::get()->ListBox1; });
    runner.run(argc, argv);

    g_table.reset();
    for (bench::BareList* n : {&history, &costs, &undo, &archive})
        n->table.reset();
    if (WindowLog* log = WindowLog::current()) delete log;
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
