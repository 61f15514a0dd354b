// TarveloVendrix's start on the large inventory as the single-user file, from
// the main window's opening to the painted window, next to a bare client
// doing the same work: the crash guard's copy of the file, the statements
// the start sent, and a plain table of the transfer list's columns, in a
// window of the list's size, painted.
//
//   bench_vendrix_start [--filter=<text>]     (the single-user file only)
#include "Harness.h"
#include "Inventory.h"

#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/TestResponder.h"
#include "core/Paths.h"
#include "core/StationKey.h"
#include "prefs/CredentialStore.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/mainwindow/Fenster1.h"

#include <QApplication>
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

void flush() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The end of a run: the window closed as by its user, the file's copy gone.
void endTheRun() {
    controls::waitForAllJobs(600000);
    if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
    flush();
    vendrix::Event_Close();
    vendrix::App.reset();
    LoadStationKey();
}

// Windows: they go before the application does.
std::unique_ptr<bench::BareTable> g_bareList;

// The transfer list's shown columns, their widths and size, in a plain
// table that shows the list's rows (the inventory stages none).
void makeBareList() {
    const controls::ListBox* list = vendrix::Fenster1::get()->ListBox1;
    if (list->listCount() != 0) benchinventory::die(QStringLiteral("the start listed staged rows"));
    std::vector<int> shown;
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->treeWidget()->columnWidth(c) > 0) shown.push_back(c);
    g_bareList = bench::plainTableLike(*list, shown);
}

void bareStart(bench::Bare& bare, const std::vector<bench::Sent>& sent) {
    bench::crashGuardCopy(databaseFile());
    bench::replay(bare, sent, true);
    g_bareList->setRows({}, g_bareList->headings());
}

void start() {
    vendrix::Fenster1* w = vendrix::Fenster1::get();
    controls::waitForAllJobs(600000);
    w->repaint();
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QTemporaryDir home;
    if (!bench::startsOnTheFileIn(home, "bench_vendrix_start")) return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    prefs::setCredentialService(QStringLiteral("Tarvelo-bench-vendrix-start"));
    // The companion's own program object is the core its operations use.
    Core::install(vendrix::App);
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    // The inventory as this user's single-user file, without preferences:
    // the companion opens that file then.
    QDir().mkpath(paths::preferencesFolder());
    QFile::remove(databaseFile());
    if (!QFile::copy(benchinventory::file(), databaseFile()))
        benchinventory::die(QStringLiteral("copy failed"));
    paths::forUserAlone(databaseFile());
    LoadStationKey();

    // The first start writes the version rows the file lacks; the second,
    // as every later one, only reads: that one is noted.
    start();
    endTheRun();
    std::vector<bench::Sent> sent;
    vendrix::fileConnectionMaker() = [] {
        return std::make_shared<bench::Recording<trvdb::SqliteConnection>>();
    };
    bench::recordInto = &sent;
    start();
    bench::recordInto = nullptr;
    const vendrix::Fenster1* w = vendrix::Fenster1::get();
    std::fprintf(stderr, "the start sent %zu statements, connected %d\n", sent.size(), w->connected);
    if (w->connected != 1) benchinventory::die(QStringLiteral("the companion did not open the file"));
    if (!responder.shown.empty())
        std::fprintf(stderr, "the start showed \"%s\"\n", qPrintable(responder.shown.front().text));
    makeBareList();
    endTheRun();

    bench::Bare bare;
    bench::Runner runner;
    bench::Step step{"companion start to its painted window", start,
                     [&bare, &sent] { bareStart(bare, sent); }, 1, endTheRun};
    step.barePainted = [] { return g_bareList->viewport(); };
    step.barePrepare = [] { bench::dropBareCrashGuard(databaseFile()); };
    runner.add(std::move(step));
    runner.run(argc, argv);
    endTheRun();
    bench::dropBareCrashGuard(databaseFile());
    g_bareList.reset();
    return 0;
}
