// The program's start on the large inventory as the single-user file, from
// the main window's opening to the painted gauge list with its first gauge
// shown, next to a bare client doing the same work: the crash guard's copy
// of the file, the statements the start sent, and the list's rows in a
// plain table of the list's columns and size, the first selected, painted.
// The launch times the same from the start of a process of its own (this
// program again, as the program or as the bare client) to its painted list.
// Both start after an orderly end, as a user's start does.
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
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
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
    if (!c.connect()) benchinventory::die(c.lastError().message);
    {
        trvdb::TransactionGuard g(c);
        if (!g.execute(QStringLiteral("delete from trv_prefs where pref_id = 5")) ||
            !g.execute(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, ?)"),
                       {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                        QStringLiteral("last KS sync")}) ||
            !g.commit())
            benchinventory::die(g.error().message);
    }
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

// ---- the launch: a process of its own from its start to its painted list ----

// What the bare client's process needs: the plain table's headings, widths
// and size, and the start's statements with the one whose rows it shows.
struct LaunchPlan {
    QStringList headings;
    QList<int> widths;
    QSize size;
    std::vector<bench::Sent> sent;
    qint64 list = 0;
};

QString planFile() {
    return QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("launch-plan"));
}

void writePlan(const LaunchPlan& plan) {
    QFile f(planFile());
    if (!f.open(QIODevice::WriteOnly)) benchinventory::die(QStringLiteral("cannot write ") + planFile());
    QDataStream out(&f);
    out << plan.headings << plan.widths << plan.size << plan.list << qint64(plan.sent.size());
    for (const bench::Sent& s : plan.sent)
        out << int(s.kind) << s.sql << s.params;
}

LaunchPlan readPlan() {
    QFile f(planFile());
    if (!f.open(QIODevice::ReadOnly)) benchinventory::die(QStringLiteral("cannot read ") + planFile());
    QDataStream in(&f);
    LaunchPlan plan;
    qint64 n = 0;
    in >> plan.headings >> plan.widths >> plan.size >> plan.list >> n;
    for (qint64 i = 0; i < n; ++i) {
        int kind = 0;
        bench::Sent s{bench::Sent::Query, {}, {}};
        in >> kind >> s.sql >> s.params;
        s.kind = bench::Sent::Kind(kind);
        plan.sent.push_back(std::move(s));
    }
    return plan;
}

// The launched process: says "painted <longest hold in ms>" once its list is
// painted, then ends in order.
int launched(const char* side) {
    bench::HoldMeter meter;
    if (std::strcmp(side, "ours") == 0) {
        prefs::setCredentialService(QStringLiteral("Tarvelo-bench-start"));
        controls::RecordingResponder responder;
        controls::ScopedResponder scope(&responder);
        installStartRoad();
        App.applyStartValues();
        meter.begin();
        start();
        std::printf("painted %.0f\n", meter.end());
        std::fflush(stdout);
        endTheRun();
        return 0;
    }
    const LaunchPlan plan = readPlan();
    benchinventory::useFile(databaseFile());
    bench::Bare bare;
    g_bareList = std::make_unique<bench::BareTable>();
    g_bareList->setRows({}, plan.headings);
    g_bareList->setColumnWidths(plan.widths);
    meter.begin();
    g_bareList->show(plan.size);
    bareStart(bare, plan.sent, std::size_t(plan.list));
    g_bareList->viewport()->repaint();
    std::printf("painted %.0f\n", meter.end());
    std::fflush(stdout);
    bench::dropBareCrashGuard(databaseFile());
    g_bareList.reset();
    return 0;
}

double g_launchHold = -1;

// Starts this program as one side of the launch and waits for its painted list.
void launch(const char* side) {
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({QStringLiteral("--launch=") + QLatin1String(side)});
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    QByteArray said;
    while (!said.contains('\n')) {
        if (!p.waitForReadyRead(600000))
            benchinventory::die(QStringLiteral("the launched start said nothing"));
        said += p.readAllStandardOutput();
    }
    const QList<QByteArray> words = said.trimmed().split(' ');
    if (words.value(0) != "painted") benchinventory::die(QStringLiteral("the launched start said ") + said);
    g_launchHold = words.value(1).toDouble();
    // Its orderly end is no part of the launch, but the next one begins after it.
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        benchinventory::die(QStringLiteral("the launched start did not end in order"));
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    if (argc > 1 && std::strncmp(argv[1], "--launch=", 9) == 0) {
        // HOME and the other folders are the benchmark's, as it set them.
        QApplication app(argc, argv);
        return launched(argv[1] + 9);
    }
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

    // A first start and its orderly end, as a user's start follows one;
    // then the start once more, noting what it sends.
    App.applyStartValues();
    start();
    endTheRun();
    std::vector<bench::Sent> sent;
    singleUserConnectionMaker() = [] {
        return std::make_shared<bench::Recording<trvdb::SqliteConnection>>();
    };
    bench::recordInto = &sent;
    App.applyStartValues();
    start();
    bench::recordInto = nullptr;
    const int rows = Window1::get()->ListeListBox1->listCount();
    const bool checkedWhole = std::any_of(sent.begin(), sent.end(), [](const bench::Sent& s) {
        return s.sql.contains(QLatin1String("quick_check"));
    });
    std::fprintf(stderr, "the start sent %zu statements (%s), listed %d gauges, showed %s\n", sent.size(),
                 checkedWhole ? "the file's whole check among them" : "no whole check of the file", rows,
                 qPrintable(Window1::get()->EditierenEditField1->text()));
    if (!responder.shown.empty())
        std::fprintf(stderr, "the start showed \"%s\"\n", qPrintable(responder.shown.front().text));
    makeBareList();
    LaunchPlan plan;
    {
        const controls::ListBox& listBox = *Window1::get()->ListeListBox1;
        for (int c = gaugelist::Ident; c < gaugelist::Ident + 4; ++c) {
            plan.headings << listBox.heading(c);
            plan.widths << listBox.treeWidget()->columnWidth(c);
        }
        plan.size = listBox.treeWidget()->size();
    }
    endTheRun();

    bench::Bare bare;
    const std::size_t list = listStatementOf(bare, sent, rows);
    bench::Runner runner;
    bench::Step step{"start to the painted list", start,
                     [&bare, &sent, list] { bareStart(bare, sent, list); }, 1, endTheRun};
    step.barePainted = [] { return g_bareList->viewport(); };
    step.barePrepare = [] { bench::dropBareCrashGuard(databaseFile()); };
    runner.add(std::move(step));
    plan.sent = sent;
    plan.list = qint64(list);
    writePlan(plan);
    bench::Step launchStep{"launch to the painted list", [] { launch("ours"); }, [] { launch("bare"); }, 1};
    launchStep.ownHold = [] { return g_launchHold; };
    // The file is free for the launched process: no start of this one holds it.
    launchStep.prepare = endTheRun;
    launchStep.barePrepare = endTheRun;
    runner.add(std::move(launchStep));
    runner.run(argc, argv);
    endTheRun();
    bench::dropBareCrashGuard(databaseFile());
    g_bareList.reset();
    return 0;
}
