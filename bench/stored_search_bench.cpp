// A stored search on the large inventory: a group of two manufacturer lines
// and a line of its own on the ident number, through the loader into the
// main list, next to the bare query, its rows shown in a plain table of the
// list's columns and size, the first selected, painted, and the statements
// of that gauge's panes, as ours shows them.
//
//   bench_stored_search [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/StoredSearchLoad.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <memory>

namespace {

const QDate kToday(2025, 6, 15);

storedsearch::StoredSet theSet() {
    storedsearch::StoredSet s;
    s.pattern = QStringLiteral("1110");
    s.lines[0] = {QStringLiteral("30"), QString::fromUtf8("Hersteller Größe 1")};
    s.lines[1] = {QStringLiteral("30"), QString::fromUtf8("Hersteller Größe 2")};
    s.lines[2] = {QStringLiteral("00"), QStringLiteral("PM-0")};
    s.status = 1;
    s.due = 3;
    return s;
}

// The loader's own grammar, opened for the bare query.
class Loader : public ClassDCFLoadListboxmain {
  public:
    Loader() : ClassDCFLoadListboxmain([] { return kToday; }) { setAutoDelete(false); }
    using ClassDCFLoadListboxmain::lineConditions;
};

void openAsApplication() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(bench::recordingConnection());
    App.connected = 0;
    App.stationkey = QStringLiteral("BENCH");
    App.pref_viewinuseoption = true;
    const storedsearch::StoredSet s = theSet();
    App.SQLEXE(
        App.netdb,
        QStringLiteral("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11,"
                       " code20, code21, code30, code31, status_id, due_id) values (1, 'BENCH', 'Bench',"
                       " ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        1,
        {s.pattern, s.lines[0].code, s.lines[0].text, s.lines[1].code, s.lines[1].text, s.lines[2].code,
         s.lines[2].text, s.status, s.due});
    App.customfinditem = QStringLiteral("Bench");
    Window1::get()->show();
    QApplication::processEvents();
    open = true;
}

void runOurs() {
    (new ClassDCFLoadListboxmain([] { return kToday; }))->Run();
    controls::waitForAllJobs(600000);
}

// Windows: they go before the application does.
std::unique_ptr<bench::BareTable> g_bareList;

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    openAsApplication();

    Loader loader;
    const storedsearch::StoredSet set = theSet();
    const storedsearch::Fragment q = storedsearch::gaugeQuery(set, loader.lineConditions(set), kToday, true);
    // What the load sends after its rows: the statements of the first
    // gauge's panes.
    static std::vector<bench::Sent> sent;
    bench::recordInto = &sent;
    runOurs();
    bench::recordInto = nullptr;
    const auto query = std::find_if(sent.begin(), sent.end(), [&q](const bench::Sent& s) {
        return s.kind == bench::Sent::Query && s.sql == q.sql;
    });
    if (query == sent.end())
        benchinventory::die(QStringLiteral("the stored search sent another gauge query"));
    const std::size_t panes = std::size_t(query - sent.begin()) + 1;
    g_bareList =
        bench::plainTableLike(*Window1::get()->ListeListBox1, {gaugelist::Ident, gaugelist::Ident + 1,
                                                               gaugelist::Ident + 2, gaugelist::Ident + 3});

    bench::Bare bare;
    bench::Runner runner;
    bench::Step step{
        "stored search of three lines into the list",
        runOurs,
        [&bare, q, panes] {
            bare.run(QStringLiteral("select benennung1, code, code10, code11, code20, code21,"
                                    " code30, code31, code40, code41, status_id, customfind_id,"
                                    " due_id from customfind where benennung1 = ? and"
                                    " stationkey = ? order by customfind_id"),
                     {QStringLiteral("Bench"), QStringLiteral("BENCH")});
            std::vector<QStringList> rows;
            bare.each(q.sql, q.params, false, gaugelist::Ident, 4,
                      [&](const QStringList& row) { rows.push_back(row); });
            g_bareList->setRows(std::move(rows), g_bareList->headings());
            if (g_bareList->rowCount() > 0) g_bareList->jumpTo(0);
            bench::replay(bare, sent, true, panes);
        },
        5,
        openAsApplication,
        [] { return static_cast<QWidget*>(Window1::get()->ListeListBox1->treeWidget()->viewport()); }};
    step.barePainted = [] { return g_bareList->viewport(); };
    runner.add(std::move(step));
    runner.run(argc, argv);

    g_bareList.reset();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
