// The program's start on the large inventory as the single-user file, from
// the main window's opening to the painted gauge list with its first gauge
// shown, next to a bare client sending the statements the start sent.
// The start's copy of the file beside it (the crash guard) is ours alone.
//
//   bench_start [--filter=<text>]     (the single-user file only)
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/TestResponder.h"
#include "core/Paths.h"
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
    endTheRun();

    bench::Bare bare;
    bench::Runner runner;
    runner.add({"start to the painted list", start, [&bare, &sent] { bench::replay(bare, sent, true); }, 1,
                endTheRun});
    runner.run(argc, argv);
    endTheRun();
    return 0;
}
