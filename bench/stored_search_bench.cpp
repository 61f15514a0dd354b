// A stored search on the large inventory: a group of two manufacturer lines
// and a line of its own on the ident number, through the loader into the
// main list, next to the bare query.
//
//   bench_stored_search [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "mainwindow/StoredSearchLoad.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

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
    benchinventory::useAsDatabase();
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

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    openAsApplication();

    bench::Bare bare;
    bench::Runner runner;
    runner.add(
        {"stored search of three lines into the list",
         [] {
             (new ClassDCFLoadListboxmain([] { return kToday; }))->Run();
             controls::waitForAllJobs(600000);
         },
         [&bare] {
             bare.run(QStringLiteral("select benennung1, code, code10, code11, code20, code21, code30,"
                                     " code31, code40, code41, status_id, customfind_id, due_id from"
                                     " customfind where benennung1 = ? and stationkey = ?"
                                     " order by customfind_id"),
                      {QStringLiteral("Bench"), QStringLiteral("BENCH")});
             Loader loader;
             const storedsearch::StoredSet set = theSet();
             const storedsearch::Fragment q =
                 storedsearch::gaugeQuery(set, loader.lineConditions(set), kToday, true);
             bare.run(q.sql, q.params);
         },
         5, openAsApplication,
         [] { return static_cast<QWidget*>(Window1::get()->ListeListBox1->treeWidget()->viewport()); }});
    runner.run(argc, argv);

    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
