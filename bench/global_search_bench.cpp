// The search index and the global search on the large inventory: the
// rebuild of the index next to the set statements a plain program sends for
// the same rows (both sides' rows compared first), then the search for a text in
// nearly every gauge and for one in about a hundred, next to the bare query.
//
//   bench_global_search [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "IndexBare.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/ListBox.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/GlobalSearch.h"
#include "mainwindow/Window1.h"
#include "search/ops/MetaSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <memory>

namespace {

// In the first designation of every gauge, and in the certificate names of
// about a hundred.
const char* const kMost = "messschraube";
const char* const kFew = "KS-471";

std::vector<bench::Sent> g_rebuild;
// The bare side's plain table of the list's shown columns: the hits' cells
// from the ident on.
std::unique_ptr<bench::BareTable> g_table;

void openAsApplication() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(bench::recordingConnection());
    App.connected = 0;
    App.findtype = 6; // every state
    Window1::get()->show();
    QApplication::processEvents();
    open = true;
}

QWidget* listView() {
    return Window1::get()->ListeListBox1->treeWidget()->viewport();
}

// The statement a database engineer writes for the search's rows in its
// order: one pass over the search rows for the gauges they name, each gauge
// then found by its key (checked with EXPLAIN on both back-ends). A server
// is held to that order, with the key grouped as an expression so that
// neither a per-gauge derived table nor the key's index can take its place.
QString bestSearch() {
    const bool server = benchinventory::onServer();
    return QString::fromLatin1(server ? "select straight_join" : "select") +
           QStringLiteral(
               " a.artikel_id, a.ident_nr, t.benennung1, k.benennung1, h.benennung1, a.rating,"
               " a.benennung1, a.benennung2, a.artikelart_id, a.kostenstelle_id, a.hersteller_id,"
               " a.datum_erstellt, a.notes, a.vorgang_id, a.pruefkatalog_id, a.datum_geaendert, a.status_id,"
               " s.benennung1, a.intervall, a.nextkal, a.betrag, a.waehrung, a.kalib_schein, a.intern,"
               " a.kalib_vorgangid, a.mastergage from (select ") +
           QString::fromLatin1(server ? "artikel_id + 0" : "+artikel_id") +
           QStringLiteral(
               " as artikel_id from metasearch"
               "       where metadata like ? escape '!' and metadata_id not in ('15','16') group by 1) hit"
               " join artikel a on a.artikel_id = hit.artikel_id"
               " join artikelart t on t.artikelart_id = a.artikelart_id"
               " join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id"
               " join hersteller h on h.hersteller_id = a.hersteller_id"
               " join status s on s.status_id = a.status_id"
               " where a.intervall > 0 order by a.ident_nr");
}

// The server's plan of ours' statement, printed: it must read the search
// rows once, before the gauges, whatever the statistics say at the time.
void printPlan(bench::Bare& bare, const char* when) {
    if (!benchinventory::onServer()) return;
    const globalsearch::Statement s =
        globalsearch::indexQuery(QString::fromUtf8(kFew), 0, QString(), App.findtype, true);
    std::fprintf(stderr, "%s: plan of the global search %s:\n", benchinventory::backendName(), when);
    for (const QStringList& row : bare.rows(QStringLiteral("explain ") + s.sql, s.params))
        std::fprintf(stderr, "  %s\n", row.join(QStringLiteral(" | ")).toUtf8().constData());
}

void runBareRebuild(bench::Bare& bare) {
    bare.begin();
    const indexbare::Rewrite r = indexbare::rewrite();
    bench::sink = bare.run(r.remove);
    bench::sink = bare.run(r.insert);
    bare.commit();
}

// Every row of the index, each a text of its cells and whether each is null.
std::vector<QString> indexRows(bench::Bare& bare) {
    std::vector<QString> rows;
    bare.commit(); // a read before now would see the rows as they were then
    bare.each(QStringLiteral("select artikel_id is null, artikel_id, metadata_id is null, metadata_id,"
                             " metadata is null, metadata from metasearch order by 2, 4, 6, 1, 3, 5"),
              {}, false, 0, 6, [&](const QStringList& r) { rows.push_back(r.join(u'|')); });
    return rows;
}

// Both sides must leave the same index: the first difference ends the run.
void sameIndexOrDie(bench::Bare& bare) {
    const std::vector<QString> ours = indexRows(bare);
    runBareRebuild(bare);
    const std::vector<QString> plain = indexRows(bare);
    for (std::size_t i = 0; i < std::max(ours.size(), plain.size()); ++i) {
        const QString o = i < ours.size() ? ours[i] : QStringLiteral("(none)");
        const QString b = i < plain.size() ? plain[i] : QStringLiteral("(none)");
        if (o != b)
            benchinventory::die(QStringLiteral("search-index rebuild: the bare side left another index than "
                                               "ours (%1 rows against %2); row %3:\n ours %4\n bare %5")
                                    .arg(ours.size())
                                    .arg(plain.size())
                                    .arg(i)
                                    .arg(o, b));
    }
    std::fprintf(stderr, "%s: search-index rebuild: both sides leave the same %zu rows\n",
                 benchinventory::backendName(), ours.size());
}

void addSearch(bench::Runner& runner, bench::Bare& bare, const std::string& name, const char* term) {
    // The statements of each side, once.
    bench::note(name.c_str(), [term] { DCFMetaSearchGlobal(QString::fromUtf8(term), 0, QString()); });
    std::fprintf(stderr, "%s: %s, bare: 1 statement\n", benchinventory::backendName(), name.c_str());
    runner.add({name, [term] { DCFMetaSearchGlobal(QString::fromUtf8(term), 0, QString()); },
                [&bare, term] {
                    std::vector<QStringList> rows = bare.rows(
                        bestSearch(), {QStringLiteral("%") + QString::fromUtf8(term) + QStringLiteral("%")});
                    g_table->setRows(std::move(rows), g_table->headings());
                    if (g_table->rowCount() > 0) g_table->jumpTo(0);
                },
                3, openAsApplication, listView, 0, [] { return g_table->viewport(); }});
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    benchinventory::generate(dir.path());
    openAsApplication();
    // The first rebuild's statements are counted.
    t.restart();
    bench::recordInto = &g_rebuild;
    CreateMetasearchData();
    bench::recordInto = nullptr;
    std::fprintf(stderr, "%s: first index rebuild %lld ms, %zu statements\n", benchinventory::backendName(),
                 static_cast<long long>(t.elapsed()), g_rebuild.size());

    g_table =
        bench::plainTableLike(*Window1::get()->ListeListBox1, {gaugelist::Ident, gaugelist::Ident + 1,
                                                               gaugelist::Ident + 2, gaugelist::Ident + 3});
    g_table->setFirstShownCell(1);
    bench::Bare bare;
    printPlan(bare, "right after the index rebuild");
    sameIndexOrDie(bare);
    bench::Runner runner;
    runner.add({"search-index rebuild", [] { CreateMetasearchData(); }, [&bare] { runBareRebuild(bare); }, 1,
                openAsApplication, nullptr, 2});
    addSearch(runner, bare, "global search, a term in all gauges", kMost);
    addSearch(runner, bare, "global search, a term in about a hundred", kFew);
    runner.run(argc, argv);
    printPlan(bare, "after the runs");

    g_table.reset();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
