// The search index and the global search on the large inventory: the
// rebuild of the index next to the bare inserts of the same rows (every
// statement it sent, each prepared once), then the search for a text in
// nearly every gauge and for one in about a hundred, next to the bare query.
//
//   bench_global_search [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/ListBox.h"
#include "mainwindow/GlobalSearch.h"
#include "mainwindow/Window1.h"
#include "search/ops/MetaSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>

namespace {

// In the first designation of every gauge, and in the certificate names of
// about a hundred.
const char* const kMost = "messschraube";
const char* const kFew = "KS-471";

std::vector<bench::Sent> g_rebuild;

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

void addSearch(bench::Runner& runner, bench::Bare& bare, const std::string& name, const char* term) {
    runner.add({name, [term] { DCFMetaSearchGlobal(QString::fromUtf8(term), 0, QString()); },
                [&bare, term] {
                    const globalsearch::Statement s =
                        globalsearch::indexQuery(QString::fromUtf8(term), 0, QString(), 6);
                    bare.run(s.sql, s.params);
                },
                3, openAsApplication, listView});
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
    // The first rebuild is noted, for the bare side to send again.
    t.restart();
    bench::recordInto = &g_rebuild;
    CreateMetasearchData();
    bench::recordInto = nullptr;
    std::fprintf(stderr, "%s: first index rebuild %lld ms, %zu statements\n", benchinventory::backendName(),
                 static_cast<long long>(t.elapsed()), g_rebuild.size());

    bench::Bare bare;
    bench::Runner runner;
    runner.add({"search-index rebuild", [] { CreateMetasearchData(); },
                [&bare] { bench::replay(bare, g_rebuild, true); }, 1, openAsApplication, nullptr, 2});
    addSearch(runner, bare, "global search, a term in all gauges", kMost);
    addSearch(runner, bare, "global search, a term in about a hundred", kFew);
    runner.run(argc, argv);

    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
