// TarveloVendrix's start on the large inventory as the single-user file, from
// the main window's opening to the painted window, next to a bare client
// sending the statements the start sent. The start's copy of the file beside
// it (the crash guard) is ours alone.
//
//   bench_vendrix_start [--filter=<text>]     (the single-user file only)
#include "Harness.h"
#include "Inventory.h"

#include "controls/JobTestHelper.h"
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
#include <cstdio>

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
    endTheRun();

    bench::Bare bare;
    bench::Runner runner;
    runner.add({"companion start to its painted window", start,
                [&bare, &sent] { bench::replay(bare, sent, true); }, 1, endTheRun});
    runner.run(argc, argv);
    endTheRun();
    return 0;
}
