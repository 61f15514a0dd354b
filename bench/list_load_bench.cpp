// The main window on the large inventory on one back-end: loading view 1 and
// the due view, reading through our cursor, re-sorting the filled list by
// each column and by the sort menu's orders, and selecting one gauge, each
// next to a bare client doing the same work.
//
//   bench_list_load [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>

namespace {

const QDate kToday(2024, 3, 5);

void openAsApplication() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(bench::recordingConnection());
    App.connected = 0;
    Window1* w = Window1::get();
    w->show();
    QApplication::processEvents();
    open = true;
}

controls::ListBox* mainList() {
    return Window1::get()->ListeListBox1;
}

QWidget* mainListView() {
    return mainList()->treeWidget()->viewport();
}

int g_loadedView = 0;

void runLoad(int view) {
    g_loadedView = view;
    App.findtype = view == 10 ? 7 : 0;
    App.pmtypid = 0;
    App.selecttypeoption = 0;
    App.due = 1;
    App.sortby = 0;
    (new ClassLoadListboxMain([] { return kToday; }))->Run();
    controls::waitForAllJobs(600000);
}

// View 1 in the list: a load of the due view may have run last.
void ensureLoaded() {
    if (g_loadedView != 1 || mainList()->listCount() < 1000) runLoad(1);
}

listload::Statement statementOf(int view) {
    App.selecttypeoption = 0;
    App.due = 1;
    return listload::viewStatement(view, 0, QString(), kToday, benchinventory::onServer());
}

// The statement a database engineer writes for a view's rows (view 1, or
// the due view up to the month's end) in the list's order: the gauges read
// once, each name found by its key, the gauges sorted alone. A server is
// held to that order, whatever indexes of the gauges it may take to read
// the names' tables first.
listload::Statement bestStatement(int view) {
    listload::Statement s{
        QString::fromLatin1(benchinventory::onServer() ? "select straight_join" : "select") +
            QStringLiteral(" a.artikel_id, a.ident_nr, t.benennung1, k.benennung1, h.benennung1,"
                           " a.rating, a.status_id, a.nextkal, a.intervall from artikel a"
                           " join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id"
                           " join hersteller h on h.hersteller_id = a.hersteller_id"
                           " join artikelart t on t.artikelart_id = a.artikelart_id"
                           " join status s on s.status_id = a.status_id"),
        {}};
    if (view == 1) {
        s.sql += QStringLiteral(" where a.status_id in (1,2,4)");
    } else {
        s.sql += App.pref_viewinuseoption ? QStringLiteral(" where a.status_id in (1,2,4)")
                                          : QStringLiteral(" where a.status_id in (1,4)");
        s.sql +=
            QStringLiteral(" and a.nextkal <= ? and a.nextkal <> '' and a.intervall > 0 and t.intervall > 0");
        s.params << kToday.toString(QStringLiteral("yyyy-MM-31"));
    }
    s.sql += QStringLiteral(" order by a.ident_nr");
    return s;
}

// The best statement's rows are ours, cell by cell, in the same order; its
// plan is printed.
void checkBestStatement(bench::Bare& bare, int view) {
    const listload::Statement ours = statementOf(view), best = bestStatement(view);
    const std::vector<QStringList> a = bare.rows(ours.sql, ours.params), b = bare.rows(best.sql, best.params);
    if (a != b)
        benchinventory::die(
            QStringLiteral("view %1: the best statement's rows differ from ours (%2 against %3)")
                .arg(view)
                .arg(b.size())
                .arg(a.size()));
    const QString explain =
        benchinventory::onServer() ? QStringLiteral("explain ") : QStringLiteral("explain query plan ");
    for (const auto& [side, st] : {std::pair{"ours", ours}, std::pair{"best", best}}) {
        std::fprintf(stderr, "%s: view %d, plan of %s:\n", benchinventory::backendName(), view, side);
        for (const QStringList& row : bare.rows(explain + st.sql, st.params))
            std::fprintf(stderr, "  %s\n", row.join(QStringLiteral(" | ")).toUtf8().constData());
    }
    bare.commit();
}

// The list's rows as a plain program would keep them: the texts of view 1's
// columns in the list's order of cells.
std::vector<QStringList>& bareRows(bench::Bare& bare) {
    static std::vector<QStringList> rows = [&] {
        const listload::Statement s = bestStatement(1);
        return bare.rows(s.sql, s.params);
    }();
    return rows;
}

// A plain table of the list's shown columns and their widths, in a window of
// the list's size, showing the rows.
std::unique_ptr<bench::BareTable> plainTable(std::vector<QStringList> rows) {
    auto table = bench::plainTableLike(
        *mainList(), {gaugelist::Ident, gaugelist::Ident + 1, gaugelist::Ident + 2, gaugelist::Ident + 3});
    table->setRows(std::move(rows), table->headings());
    return table;
}

// Windows: they go before the application does.
std::unique_ptr<bench::BareTable> g_bareList;
std::unique_ptr<bench::BareTable> g_bareLoads[2];

// A plain program's sort keys: each cell of the columns a sort orders by,
// folded once when the rows came, kept beside the rows; `shown` names the
// row read of each row shown, as the rows move. `column` is the one the
// rows stand sorted by (none yet: -1), in `descending` order.
struct SortKeys {
    std::vector<std::vector<QString>> folded; // per column, per row read
    std::vector<std::size_t> shown;
    int column = -1;
    bool descending = false;
};
constexpr int kSortedColumns = gaugelist::Rating + 1;

SortKeys keysOf(const std::vector<QStringList>& rows) {
    // The list holds a rating as three digits (none when it has more).
    const auto rating = [](const QString& r) {
        return r.isEmpty() || r.size() > 3 ? QString() : r.rightJustified(3, QLatin1Char('0'));
    };
    SortKeys k;
    k.folded.resize(kSortedColumns);
    for (int c = 0; c < kSortedColumns; ++c) {
        k.folded[std::size_t(c)].reserve(rows.size());
        for (const QStringList& row : rows)
            k.folded[std::size_t(c)].push_back(c == gaugelist::Rating ? rating(row.value(c))
                                                                      : row.value(c).toCaseFolded());
    }
    k.shown.resize(rows.size());
    std::iota(k.shown.begin(), k.shown.end(), std::size_t(0));
    return k;
}

SortKeys g_bareKeys;

// The same rows in the plain table: what a plain program paints when it
// jumps to a row.
// It keeps every cell of view 1's rows, as a re-sort orders them by any.
bench::BareTable& bareList(bench::Bare& bare) {
    if (!g_bareList) {
        g_bareList = plainTable({});
        g_bareList->setFirstShownCell(gaugelist::Ident);
        g_bareList->setRows(bareRows(bare), g_bareList->headings());
        g_bareKeys = keysOf(bareRows(bare));
    }
    return *g_bareList;
}

QWidget* bareListView() {
    return g_bareList->viewport();
}

// A plain program's load of a view: the rows of the view's statement shown
// in its table at once, the first selected, then that gauge's statements.
// The table keeps the rows of its last load until the next replaces them.
void bareLoad(bench::Bare& bare, bench::BareTable& table, int view, const std::vector<bench::Sent>& sent) {
    static const listload::Statement best[2] = {bestStatement(1), bestStatement(10)};
    const listload::Statement& statement = best[view == 1 ? 0 : 1];
    std::vector<QStringList> rows;
    bare.each(statement.sql, statement.params, true, gaugelist::Ident, 4,
              [&](const QStringList& row) { rows.push_back(row); });
    table.setRows(std::move(rows), table.headings());
    table.jumpTo(0);
    bench::replay(bare, sent, true, 1);
}

// Sorts the rows by one column without regard to case, stable, as a plain
// program would: the row numbers ordered by the keys folded when the rows
// came, then the rows moved.
void bareSort(std::vector<QStringList>& rows, SortKeys& keys, int column, bool descending) {
    const std::vector<QString>& folded = keys.folded[std::size_t(column)];
    const std::size_t n = rows.size();
    std::vector<const QString*> key(n);
    for (std::size_t i = 0; i < n; ++i)
        key[i] = &folded[keys.shown[i]];
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (descending)
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return *key[b] < *key[a]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return *key[a] < *key[b]; });
    std::vector<QStringList> sorted;
    sorted.reserve(n);
    std::vector<std::size_t> shown;
    shown.reserve(n);
    for (std::size_t i : order) {
        sorted.push_back(std::move(rows[i]));
        shown.push_back(keys.shown[i]);
    }
    rows = std::move(sorted);
    keys.shown = std::move(shown);
    keys.column = column;
    keys.descending = descending;
}

// A press on a heading. The id and the ident are unique: rows that stand
// sorted by one of them the other way are turned round, as a plain program
// does at a second press on that heading; any other order is sorted.
void bareResort(std::vector<QStringList>& rows, SortKeys& keys, int column, bool descending) {
    const bool unique = column == gaugelist::Id || column == gaugelist::Ident;
    if (unique && keys.column == column && keys.descending != descending) {
        std::reverse(rows.begin(), rows.end());
        std::reverse(keys.shown.begin(), keys.shown.end());
        keys.descending = descending;
        return;
    }
    bareSort(rows, keys, column, descending);
}

// The bare sorts put the rows in the list's own order: from the list's
// order, every column's sort in both directions and the sort menu's orders
// in turn, each on both sides, compared gauge by gauge.
void checkSameOrders(bench::Bare& bare) {
    static bool checked = false;
    if (checked) return;
    checked = true;
    controls::ListBox* list = mainList();
    const std::vector<QStringList>& read = bareRows(bare);
    QHash<QString, std::size_t> readRow;
    for (std::size_t i = 0; i < read.size(); ++i)
        readRow.insert(read[i].value(gaugelist::Id), i);
    if (std::size_t(list->listCount()) != read.size())
        benchinventory::die(QStringLiteral("the list and the bare rows differ in number"));
    std::vector<QStringList> rows;
    SortKeys keys = keysOf(read);
    for (int r = 0; r < list->listCount(); ++r) {
        const std::size_t i = readRow.value(list->cell(r, gaugelist::Id), read.size());
        if (i == read.size())
            benchinventory::die(QStringLiteral("a gauge of the list is not in the bare rows"));
        rows.push_back(read[i]);
        keys.shown[std::size_t(r)] = i;
    }
    const auto compare = [&](const QString& what) {
        for (int r = 0; r < list->listCount(); ++r)
            if (list->cell(r, gaugelist::Id) != rows[std::size_t(r)].value(gaugelist::Id))
                benchinventory::die(
                    QStringLiteral("the bare sort %1 puts another gauge in row %2").arg(what).arg(r));
    };
    for (int column = 0; column < kSortedColumns; ++column)
        for (const bool descending : {false, true}) {
            list->setColumnSortDirection(column, descending ? controls::ListBox::Descending
                                                            : controls::ListBox::Ascending);
            list->setSortedColumn(column);
            list->sort();
            bareResort(rows, keys, column, descending);
            compare(QStringLiteral("by column %1%2").arg(column).arg(descending ? ", descending" : ""));
        }
    for (int column = 0; column < kSortedColumns; ++column)
        list->setColumnSortDirection(column, controls::ListBox::Ascending);
    for (int sortby = 1; sortby <= 4; ++sortby) {
        listload::sortGaugeList(list, 0);
        listload::sortGaugeList(list, sortby);
        bareSort(rows, keys, gaugelist::Ident, false);
        bareSort(rows, keys, listload::sortColumn(sortby), sortby == 4);
        compare(QStringLiteral("of the menu's order %1").arg(sortby));
    }
    std::fprintf(stderr, "the bare sorts put %zu rows in the list's orders\n", rows.size());
}

void addSteps(bench::Runner& runner, bench::Bare& bare) {
    // A load ends with its rows painted and its first gauge shown: the bare
    // side sends the best statement for the view's rows (checked against
    // ours' rows) and the first gauge's statements a noted load sent, each
    // text prepared once as the program's connection keeps it
    // prepared, and shows the view's rows in a plain table, the first
    // selected, painted as ours is.
    static std::vector<bench::Sent> loads[2];
    for (int view : {1, 10}) {
        const int k = view == 1 ? 0 : 1;
        std::vector<bench::Sent>& sent = loads[k];
        runner.add({view == 1 ? "main list view 1" : "main list due view", [view] { runLoad(view); },
                    [&bare, &sent, k, view] { bareLoad(bare, *g_bareLoads[k], view, sent); }, 3,
                    [view, &sent, k, &bare] {
                        openAsApplication();
                        if (sent.empty()) {
                            checkBestStatement(bare, view);
                            sent = bench::note("a list load", [view] { runLoad(view); });
                            if (sent.empty() || sent.front().kind != bench::Sent::Query ||
                                sent.front().sql != statementOf(view).sql)
                                benchinventory::die(
                                    QStringLiteral("a list load sent another statement first"));
                        }
                        if (!g_bareLoads[k]) g_bareLoads[k] = plainTable({});
                    },
                    mainListView, 0, [k] { return g_bareLoads[k]->viewport(); }});
    }
    // The program reads a long result beside the loop (SQLSELEKTAway) and
    // takes its cells beside it too, as every window's load of a whole view
    // does (the list fill); both are done here, every cell as text.
    runner.add({"cursor, view 1 statement",
                [] {
                    const listload::Statement st = statementOf(1);
                    trvdb::Cursor cur = App.SQLSELEKTAway(st.sql, st.params);
                    long sum = 0;
                    controls::runBeside([&] {
                        for (; !cur.eof(); cur.moveNext())
                            for (int c = 1; c <= cur.fieldCount(); ++c)
                                sum += cur.text(c).size();
                    });
                    bench::sink = sum;
                },
                [&bare] {
                    const listload::Statement s = bestStatement(1);
                    bare.run(s.sql, s.params);
                },
                3,
                [&bare] {
                    openAsApplication();
                    static const bool checked = (checkBestStatement(bare, 1), true);
                    (void)checked;
                }});

    // The bare side of a re-sort sorts the same rows in its plain table,
    // which is painted as ours is. The list turns the direction round at
    // every press on the same heading; the bare rows do the same, and rows
    // sorted by a unique key are turned round as ours turns them.
    static const char* const columns[] = {"id", "ident", "type", "cost centre", "manufacturer", "rating"};
    for (int column = 0; column < 6; ++column) {
        auto descending = std::make_shared<bool>(true);
        runner.add({std::string("re-sort view 1 by ") + columns[column],
                    [column] { mainList()->pressHeader(column); },
                    [&bare, column, descending] {
                        *descending = !*descending;
                        bareList(bare).rearrange([&](std::vector<QStringList>& rows) {
                            bareResort(rows, g_bareKeys, column, *descending);
                        });
                    },
                    4,
                    [&bare] {
                        openAsApplication();
                        ensureLoaded();
                        checkSameOrders(bare);
                        bareList(bare);
                    },
                    mainListView, 0, bareListView});
    }
    // The sort menu's orders (1 type, 2 manufacturer, 3 cost centre, 4
    // rating highest first), each from the ident order.
    static const char* const menuNames[] = {"", "type", "manufacturer", "cost centre", "rating"};
    for (int sortby = 1; sortby <= 4; ++sortby) {
        runner.add({std::string("sort menu by ") + menuNames[sortby],
                    [sortby] {
                        listload::sortGaugeList(mainList(), 0);
                        listload::sortGaugeList(mainList(), sortby);
                    },
                    [&bare, sortby] {
                        bareList(bare).rearrange([&](std::vector<QStringList>& rows) {
                            bareSort(rows, g_bareKeys, gaugelist::Ident, false);
                            bareSort(rows, g_bareKeys, listload::sortColumn(sortby), sortby == 4);
                        });
                    },
                    3,
                    [&bare] {
                        openAsApplication();
                        ensureLoaded();
                        checkSameOrders(bare);
                        bareList(bare);
                        mainList()->setColumnSortDirection(gaugelist::Ident, controls::ListBox::Ascending);
                    },
                    mainListView, 0, bareListView});
    }
    // Selecting a gauge runs the gauge's loads. Both sides go through the
    // same round of gauges, far apart in the list, in the same order: each
    // selection of ours reads a gauge whose rows it has not just read. The
    // bare side asks for the same gauge's panes as a plain program does, in
    // fewer statements, each text prepared once: the gauge with its cost
    // centre's names, its history (the creation first) with the highest
    // transaction, its costs, its default values, both kinds of its
    // properties at once, and one statement of the counts and lists the
    // checks of its catalogue, type and transactions take; what a program
    // knows from its start (the issue point, the version row) it does not
    // ask again. Before the runs each bare statement's rows are checked
    // against the rows of the statements of ours it stands for. The gauges
    // are known by id, as a re-sort moves their rows.
    struct BareSelection {
        std::vector<std::pair<QString, trvdb::Params>> statements;

        static const bench::Sent& find(const std::vector<bench::Sent>& sent, const char* start,
                                       const char* within = "") {
            for (const bench::Sent& s : sent)
                if (s.sql.startsWith(QLatin1String(start)) && s.sql.contains(QLatin1String(within))) return s;
            benchinventory::die(QStringLiteral("a selection sent no \"%1\"").arg(QLatin1String(start)));
        }
        static QString replaced(const QString& sql, const char* what, const char* with) {
            if (!sql.contains(QLatin1String(what)))
                benchinventory::die(QStringLiteral("a selection's statement changed: ") + sql);
            return QString(sql).replace(QLatin1String(what), QLatin1String(with));
        }
        static std::vector<QStringList> sorted(std::vector<QStringList> rows) {
            std::sort(rows.begin(), rows.end());
            return rows;
        }

        // The plain statements for the gauge a selection of ours read, checked
        // against ours' rows.
        static BareSelection of(bench::Bare& bare, const std::vector<bench::Sent>& sent) {
            BareSelection b;
            const auto rowsOf = [&bare](const bench::Sent& s) { return bare.rows(s.sql, s.params, true); };
            const auto same = [](const std::vector<QStringList>& a, const std::vector<QStringList>& b,
                                 const char* what) {
                if (a != b)
                    benchinventory::die(QStringLiteral("select one gauge: the bare %1 differ").arg(what));
            };
            const bench::Sent& gauge = find(sent, "select artikel.artikel_id, artikel.ident_nr");
            const bench::Sent& centre = find(sent, "select benennung2 from kostenstelle");
            b.statements.push_back({replaced(gauge.sql, " from artikel, kostenstelle,",
                                             ", kostenstelle.benennung2 from artikel, kostenstelle,"),
                                    gauge.params});
            {
                std::vector<QStringList> rows = bare.rows(b.statements.back().first, gauge.params, true);
                std::vector<QStringList> ours = rowsOf(gauge);
                if (!ours.empty()) ours.front() << rowsOf(centre).front();
                same(rows, ours, "gauge row");
            }
            const bench::Sent& creation = find(sent, "select vorgang.vorgang_id", "vorgangart_id = 10");
            const bench::Sent& others =
                find(sent, "select vorgang.vorgang_id", "vorgangart_id <> 10 order by");
            const bench::Sent& highest = find(sent, "select max(vorgang_id) from vorgang");
            b.statements.push_back(
                {replaced(replaced(others.sql,
                                   "and vorgang.vorgangart_id <> 10 order by vorgang.vorgangdatum",
                                   "order by vorgang.vorgangart_id <> 10, vorgang.vorgangdatum"),
                          "vorgang.kalib_schein from",
                          "vorgang.kalib_schein, (select max(vorgang_id) from vorgang) from"),
                 others.params});
            {
                std::vector<QStringList> rows = bare.rows(b.statements.back().first, others.params, true);
                const QString max = rowsOf(highest).front().front();
                for (QStringList& r : rows)
                    if (r.takeLast() != max)
                        benchinventory::die(QStringLiteral("select one gauge: the highest differs"));
                std::vector<QStringList> ours = rowsOf(creation);
                for (QStringList& r : rowsOf(others))
                    ours.push_back(r);
                same(rows, ours, "history rows");
            }
            for (const char* list : {"select kosten.vorgang_id", "select pruefpos.pruefposart"}) {
                const bench::Sent& s = find(sent, list);
                b.statements.push_back({s.sql, s.params});
            }
            std::vector<const bench::Sent*> kinds;
            for (const bench::Sent& s : sent)
                if (s.sql.startsWith(QLatin1String("select merkmale.merkmal_id"))) kinds.push_back(&s);
            if (kinds.size() != 2)
                benchinventory::die(QStringLiteral("select one gauge: not two property lists"));
            b.statements.push_back({replaced(kinds[0]->sql, "and artikelmerkmale.status = ?",
                                             "and artikelmerkmale.status in (?, ?)"),
                                    {kinds[0]->params[0], kinds[0]->params[1], kinds[1]->params[1]}});
            {
                std::vector<QStringList> ours = rowsOf(*kinds[0]);
                for (QStringList& r : rowsOf(*kinds[1]))
                    ours.push_back(r);
                same(sorted(bare.rows(b.statements.back().first, b.statements.back().second, true)),
                     sorted(ours), "properties");
            }
            // The checks' counts and lists, by kind: the catalogue's positions,
            // the type's characteristics, then the counts.
            const bench::Sent* parts[] = {&find(sent, "select pruefpos_id from pruefkatalogpos"),
                                          &find(sent, "select merkmal_id from artikelartmm"),
                                          &find(sent, "select count(*) from vorgabewerte"),
                                          &find(sent, "select count(*) from artikelmerkmale"),
                                          &find(sent, "select count(*) from vorgang")};
            QStringList unions;
            trvdb::Params params;
            for (int k = 0; k < 5; ++k) {
                const QString sql = parts[k]->sql;
                unions << (k < 2 ? QStringLiteral("select %1, %2").arg(k).arg(sql.mid(7))
                                 : QStringLiteral("select %1, (%2)").arg(k).arg(sql));
                params << parts[k]->params;
            }
            b.statements.push_back({unions.join(QStringLiteral(" union all ")), params});
            {
                std::vector<QStringList> ours;
                for (int k = 0; k < 5; ++k)
                    for (QStringList& r : rowsOf(*parts[k]))
                        ours.push_back(QStringList{QString::number(k)} << r);
                same(sorted(bare.rows(b.statements.back().first, params, true)), sorted(ours), "checks");
                // The catalogue's and the type's counts are those lists' lengths.
                for (const char* count :
                     {"select count(*) from pruefkatalogpos", "select count(*) from artikelartmm"})
                    if (rowsOf(find(sent, count)).front().front().toInt() !=
                        int(rowsOf(*parts[std::strstr(count, "artikelartmm") ? 1 : 0]).size()))
                        benchinventory::die(
                            QStringLiteral("select one gauge: a count is not its list's length"));
            }
            bare.commit();
            return b;
        }
        void send(bench::Bare& bare) const {
            for (const auto& [sql, params] : statements)
                bare.run(sql, params, true);
        }
    };
    static constexpr int kRound = 10;
    static std::vector<QString> gaugeIds;
    static std::vector<int> selectedRows;
    static std::vector<std::vector<bench::Sent>> selections;
    static std::vector<BareSelection> bareSelections;
    static int ourTurn = 0, bareTurn = 0, nextRow = -1;
    runner.add({"select one gauge",
                [] {
                    mainList()->setListIndex(nextRow);
                    ++ourTurn;
                },
                [&bare] {
                    const int k = bareTurn++ % kRound;
                    bareSelections[std::size_t(k)].send(bare);
                    bareList(bare).jumpTo(selectedRows[std::size_t(k)]);
                },
                kRound,
                [&bare] {
                    openAsApplication();
                    ensureLoaded();
                    controls::ListBox* list = mainList();
                    if (selections.empty()) {
                        for (int k = 0; k < kRound; ++k) {
                            const int row = (4711 + 7919 * k) % list->listCount();
                            gaugeIds.push_back(list->cell(row, gaugelist::Id));
                            selectedRows.push_back(row);
                            selections.emplace_back();
                            bench::recordInto = &selections.back();
                            list->setListIndex(row);
                            QApplication::processEvents();
                            bench::recordInto = nullptr;
                            // The bare side has read each gauge once too.
                            bareSelections.push_back(BareSelection::of(bare, selections.back()));
                            bareSelections.back().send(bare);
                        }
                        std::fprintf(stderr, "%s: a selection sent %zu statements, the bare side %zu\n",
                                     benchinventory::backendName(), selections.front().size(),
                                     bareSelections.front().statements.size());
                    }
                    const QString& id = gaugeIds[ourTurn % kRound];
                    nextRow = -1;
                    for (int r = 0; r < list->listCount() && nextRow < 0; ++r)
                        if (list->cell(r, gaugelist::Id) == id) nextRow = r;
                },
                mainListView, 0, [&bare] { return bareList(bare).viewport(); }});
    // The same selection with the gauge's loads left out (the window takes
    // a selection made while it is not connected as no gauge's): what the
    // list's own paints of a selection cost, for scale.
    static int plainRow = 0;
    runner.add({"select one gauge, the list alone",
                [] {
                    plainRow = (plainRow + 7919) % mainList()->listCount();
                    App.connected = 1;
                    mainList()->setListIndex(plainRow);
                    App.connected = 0;
                },
                {},
                10,
                [] {
                    openAsApplication();
                    ensureLoaded();
                },
                mainListView});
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
    std::fprintf(stderr, "%s: inventory ready in %lld ms\n", benchinventory::backendName(),
                 static_cast<long long>(t.elapsed()));

    openAsApplication();
    QApplication::processEvents();
    const double empty = bench::residentMB();
    runLoad(1);
    QApplication::processEvents();
    bench::printMemory("view 1 loaded, above the empty window", bench::residentMB() - empty);
    mainList()->deleteAllRows();

    bench::Bare bare;
    bench::Runner runner;
    addSteps(runner, bare);
    runner.run(argc, argv);

    g_bareList.reset();
    for (auto& table : g_bareLoads)
        table.reset();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
