// TarveloVendrix's transfer list with 10,000 staged rows and the default
// values of a gauge with 500 positions, on the large inventory, each next to
// the bare select of the same rows and with the longest hold of the event loop.
// The bare side prepares its statement once, as the program's connection
// does, and reads every cell into a text, as the list must; the transfer
// list's equal cells of a column share one text, as a plain program's fill
// of rows with few distinct values keeps them; both show their rows in a
// plain table of the list's shown columns, painted.
//
//   bench_vendrix_list [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "controls/ListBox.h"
#include "vendrix/app/Application.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/Lists.h"

#include <QApplication>
#include <QTemporaryDir>
#include <functional>

namespace {

constexpr int kStaged = 10000;
constexpr int kDefaults = 500;
constexpr int kGauge = 7;

// The bare sides' plain tables; they go before the application does.
std::unique_ptr<bench::BareTable> g_transferTable;
std::unique_ptr<bench::BareTable> g_defaultsTable;

void showBare(bench::BareTable& table, std::vector<QStringList> rows) {
    table.setRows(std::move(rows), table.headings());
    if (table.rowCount() > 0) table.jumpTo(0);
}

// The two lists the operations fill, without the window's start-up.
class Lists : public vendrix::Fenster1Face {
  public:
    Lists() {
        root.resize(760, 600);
        ListBox1 = new controls::ListBox(&root);
        ListBox1->setGeometry(0, 0, 700, 220);
        ListBox1->setColumnCount(13);
        ListBox1->setHasHeading(true);
        ListBox1->setColumnWidths(QStringLiteral("200,120,220,*,0,0,0,0,0,0,0,0,0"));
        ListBox4 = new controls::ListBox(&root);
        ListBox4->setGeometry(0, 230, 658, 370);
        ListBox4->setColumnCount(7);
        ListBox4->setHasHeading(true);
        ListBox4->setColumnWidths(QStringLiteral("1,260,90,90,90,90,*"));
        root.show();
        vendrix::setFenster1(this);
    }
    void guielementstatus(int) override {}
    QWidget root;
};

// Rows in statements of 500, so the server takes them quickly.
QStringList inserts(const QString& head, int count, const std::function<QString(int)>& row) {
    QStringList out;
    QStringList values;
    for (int i = 1; i <= count; ++i) {
        values << row(i);
        if (values.size() == 500 || i == count) {
            out << head + values.join(QLatin1Char(','));
            values.clear();
        }
    }
    return out;
}

void stage() {
    QStringList s{QStringLiteral("delete from vendrixdaten"),
                  QStringLiteral("delete from vorgabewerte where artikel_id = 7")};
    s << inserts(
        QStringLiteral("insert into vendrixdaten (data_id, pmidentnr, kostenstelletext, pruefkatalogtext, "
                       "kalib_schein, pm_id, pmtyp_id, kst_id, pruefkatalog_id, intervall, auftrag, extern, "
                       "status_id, stationkey) values "),
        kStaged, [](int i) {
            return QStringLiteral("(%1, 'PM-%1', 'Qualitätssicherung', 'Decabase Kat', 'KS %1.pdf', %1, 3, "
                                  "5, 2, 12, 'A-77', 1, 5, 'bench')")
                .arg(i);
        });
    s << QStringLiteral("insert into einheiten (einheiten_id, benennung1) values (900, 'mm')");
    s << inserts(
        QStringLiteral("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart) values "),
        kDefaults, [](int i) {
            return QStringLiteral("(%1, 'Position %2', '%3')").arg(900000 + i).arg(i).arg(i % 5 ? '-' : 'X');
        });
    s << inserts(
        QStringLiteral("insert into vorgabewerte (artikel_id, pruefpos_id, einheiten_id, sollwert, ot, ut, "
                       "evaluation, mu, ezone) values "),
        kDefaults, [](int i) {
            return QStringLiteral("(7, %1, 900, %2, 5000, -5000, 1, 50, 2)").arg(900000 + i).arg(i * 1234);
        });
    benchinventory::run(s);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    stage();

    // The companion's own program object is the core its operations use.
    Core::install(vendrix::App);
    vendrix::App.stationkey = QStringLiteral("bench");
    if (benchinventory::onServer()) {
        vendrix::App.netdb = 2;
        vendrix::App.db2 = benchinventory::connect();
    } else {
        vendrix::App.netdb = 0;
        vendrix::App.db = benchinventory::connect();
    }
    Lists lists;
    QApplication::processEvents();
    g_transferTable = bench::plainTableLike(*lists.ListBox1, bench::shownColumns(*lists.ListBox1));
    g_defaultsTable = bench::plainTableLike(*lists.ListBox4, bench::shownColumns(*lists.ListBox4));

    bench::Bare bare;
    bench::Runner runner;
    const QString transfer =
        QStringLiteral("select pmidentnr, kostenstelletext, pruefkatalogtext, kalib_schein, "
                       "data_id, pm_id, pmtyp_id, kst_id, pruefkatalog_id, intervall, auftrag, "
                       "extern, status_id from vendrixdaten where stationkey = ?");
    const QString defaults =
        QStringLiteral("select p.pruefposart, p.benennung1, v.sollwert, v.ot, v.ut, e.benennung1, "
                       "v.einheiten_id, v.artikel_id, v.pruefpos_id, v.evaluation, v.mu, v.ezone "
                       "from vorgabewerte v, pruefpos_extern p, einheiten e "
                       "where v.pruefpos_id = p.pruefpos_id and v.einheiten_id = e.einheiten_id "
                       "and v.artikel_id = ?");
    runner.add(
        {"vendrix transfer list, 10,000 staged rows",
         [] { vendrix::LoadListboxMain(); },
         [&] { showBare(*g_transferTable, bare.sharedRows(transfer, {QStringLiteral("bench")}, true)); },
         3,
         {},
         [&lists] { return static_cast<QWidget*>(lists.ListBox1); },
         0,
         [] { return g_transferTable->viewport(); }});
    runner.add({"vendrix default values, 500 positions",
                [] { vendrix::loadvorgabewertelistbox(kGauge); },
                [&] { showBare(*g_defaultsTable, bare.rows(defaults, {kGauge}, true)); },
                5,
                {},
                [&lists] { return static_cast<QWidget*>(lists.ListBox4); },
                0,
                [] { return g_defaultsTable->viewport(); }});
    runner.run(argc, argv);
    g_transferTable.reset();
    g_defaultsTable.reset();
    // The transfer list shows the bare rows, cell for cell.
    {
        vendrix::LoadListboxMain();
        const std::vector<QStringList> rows = bare.sharedRows(transfer, {QStringLiteral("bench")}, true);
        controls::ListBox* list = lists.ListBox1;
        if (std::size_t(list->listCount()) != rows.size())
            benchinventory::die(QStringLiteral("the transfer list shows %1 rows, the bare select %2")
                                    .arg(list->listCount())
                                    .arg(rows.size()));
        for (int r = 0; r < list->listCount(); ++r)
            for (int c = 0; c < 13; ++c)
                if (list->cell(r, c) != rows[std::size_t(r)].value(c))
                    benchinventory::die(QStringLiteral("transfer list row %1, cell %2: \"%3\", bare \"%4\"")
                                            .arg(r)
                                            .arg(c)
                                            .arg(list->cell(r, c), rows[std::size_t(r)].value(c)));
    }
    vendrix::setFenster1(nullptr);
    vendrix::App.reset();
    return 0;
}
