// The program's start on the large inventory as the single-user file, from
// the main window's opening to the painted gauge list with its first gauge
// shown, next to a bare client doing the same work: the crash guard's copy
// of the file, the statements the start sent, and the list's rows in a
// plain table of the list's columns and size, the first selected, painted.
//
//   bench_start [--filter=<text>]     (the single-user file only)
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/TestResponder.h"
#include "core/Paths.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/Window1.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesFormat.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/StartRoad.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <memory>

namespace {

QString databaseFile() {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName));
}

// The inventory as this user's single-user file, scanned today, with
// preferences that log in at once.
void installAsTheUsersFile() {
    QFile::remove(databaseFile());
    if (!QFile::copy(benchinventory::file(), databaseFile()))
        benchinventory::die(QStringLiteral("copy failed"));
    paths::forUserAlone(databaseFile());
    trvdb::SqliteConnection c;
    c.setDatabaseFile(databaseFile());
    if (!c.connect() || !c.execute(QStringLiteral("delete from trv_prefs where pref_id = 5")) ||
        !c.execute(
            QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, ?)"),
            {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("last KS sync")}) ||
        !c.commit())
        benchinventory::die(c.lastError().message);
    c.close();
    QFile f(prefs::preferencesFilePath());
    if (!f.open(QIODevice::WriteOnly)) benchinventory::die(QStringLiteral("no preferences file"));
    f.write(prefs::defaultDocument(0, 0, prefs::defaultKSPath()).render());
}

// The end of a run: its jobs done, the file closed in order.
void endTheRun() {
    controls::waitForAllJobs(600000);
    CloseDB();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    App.applyStartValues();
}

// Windows: they go before the application does.
std::unique_ptr<bench::BareTable> g_bareList;

// The plain table of the list's shown columns and widths, in a window of the
// list's size.
void makeBareList() {
    g_bareList =
        bench::plainTableLike(*Window1::get()->ListeListBox1, {gaugelist::Ident, gaugelist::Ident + 1,
                                                               gaugelist::Ident + 2, gaugelist::Ident + 3});
}

// The start's statement whose rows the list shows: the first that delivers
// as many rows as the list holds.
std::size_t listStatementOf(bench::Bare& bare, const std::vector<bench::Sent>& sent, int rows) {
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (sent[i].kind == bench::Sent::Query && int(bare.rows(sent[i].sql, sent[i].params).size()) == rows)
            return i;
    benchinventory::die(QStringLiteral("no statement of the start delivers the list's rows"));
    return 0;
}

void bareStart(bench::Bare& bare, const std::vector<bench::Sent>& sent, std::size_t list) {
    bench::crashGuardCopy(databaseFile());
    bench::replay(bare, sent, true, 0, list);
    std::vector<QStringList> rows;
    bare.each(sent[list].sql, sent[list].params, true, gaugelist::Ident, 4,
              [&](const QStringList& row) { rows.push_back(row); });
    g_bareList->setRows(std::move(rows), g_bareList->headings());
    g_bareList->jumpTo(0);
    bench::replay(bare, sent, true, list + 1);
}

void start() {
    Window1* w = Window1::open();
    w->show();
    controls::waitForAllJobs(600000);
    w->ListeListBox1->treeWidget()->viewport()->repaint();
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QTemporaryDir home;
    if (!bench::startsOnTheFileIn(home, "bench_start")) return 0;
    QApplication app(argc, argv);
    prefs::setCredentialService(QStringLiteral("Tarvelo-bench-start"));
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    installStartRoad();

    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    installAsTheUsersFile();

    // The start once, noting what it sends.
    std::vector<bench::Sent> sent;
    singleUserConnectionMaker() = [] {
        return std::make_shared<bench::Recording<trvdb::SqliteConnection>>();
    };
    bench::recordInto = &sent;
    App.applyStartValues();
    start();
    bench::recordInto = nullptr;
    const int rows = Window1::get()->ListeListBox1->listCount();
    std::fprintf(stderr, "the start sent %zu statements, listed %d gauges, showed %s\n", sent.size(), rows,
                 qPrintable(Window1::get()->EditierenEditField1->text()));
    if (!responder.shown.empty())
        std::fprintf(stderr, "the start showed \"%s\"\n", qPrintable(responder.shown.front().text));
    makeBareList();
    endTheRun();

    bench::Bare bare;
    const std::size_t list = listStatementOf(bare, sent, rows);
    bench::Runner runner;
    bench::Step step{"start to the painted list", start,
                     [&bare, &sent, list] { bareStart(bare, sent, list); }, 1, endTheRun};
    step.barePainted = [] { return g_bareList->viewport(); };
    step.barePrepare = [] { bench::dropBareCrashGuard(databaseFile()); };
    runner.add(std::move(step));
    runner.run(argc, argv);
    endTheRun();
    bench::dropBareCrashGuard(databaseFile());
    g_bareList.reset();
    return 0;
}
