// The certificate-folder scan on the list-load inventory (50,000 gauges,
// 500,000 transactions) with 10,000 certificates in the folder and 2,000 in
// its "ARCHIVE", next to the bare work: listing both folders, one read of the gauges'
// names and one prepared count per archived name through the back-end's C API and the inserts
// in one transaction. Also the longest time the event loop was held.
//
//   bench_certificates [--backend=sqlite|mariadb]
// Prints RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>median_hold_ms<TAB>worst_hold_ms.
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "controls/JobTestHelper.h"
#include "core/HeapTuning.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFolderFiles = 10000;
constexpr int kArchiveFiles = 2000;
constexpr int kRuns = 3;

void touch(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("%PDF-1.4\n");
}

// Half the folder's files are named by gauges (the inventory names KS-<id>.pdf),
// half of the archive's by transactions.
void makeFolders(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("/ARCHIVE"));
    for (int k = 1; k <= kFolderFiles; ++k)
        touch(folder + (k % 2 ? QStringLiteral("/KS-%1.pdf") : QStringLiteral("/Alt-%1.pdf")).arg(k));
    for (int j = 1; j <= kArchiveFiles; ++j)
        touch(folder + (j % 2 ? QStringLiteral("/ARCHIVE/AR-%1.pdf") : QStringLiteral("/ARCHIVE/Frei-%1.pdf"))
                           .arg(j * 100));
    benchinventory::run(
        {benchinventory::onServer()
             ? QStringLiteral("update vorgang set kalib_schein = concat('AR-', vorgang_id, '.pdf') "
                              "where vorgang_id % 100 = 0")
             : QStringLiteral("update vorgang set kalib_schein = 'AR-' || vorgang_id || '.pdf' "
                              "where vorgang_id % 100 = 0")});
}

// The same work on a connection of its own; what it wrote is rolled back when it closes.
double bareScan(const QString& folder) {
    bench::Bare db;
    QElapsedTimer t;
    t.start();
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList names = QDir(folder).entryList(filter, QDir::Name);
    const QStringList archived = QDir(folder + QStringLiteral("/ARCHIVE")).entryList(filter, QDir::Name);
    // The gauges' names in one read, as the scan takes them.
    std::vector<QString> read;
    db.run(QStringLiteral("select distinct kalib_schein from artikel where kalib_schein <> ''"), {}, false,
           &read);
    const QSet<QString> named(read.begin(), read.end());
    const QString count = QStringLiteral("select count(*) from vorgang where kalib_schein = ?");
    const QString insert =
        QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values (?,?,?)");
    db.begin();
    db.run(QStringLiteral("delete from temp_kslist"));
    int id = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& name : pass == 0 ? names : archived) {
            bool used = named.contains(name);
            if (pass == 1) {
                std::vector<QString> n;
                db.run(count, {name}, true, &n);
                used = !n.empty() && n.front().toInt() > 0;
            }
            db.run(insert, {++id, name, pass * 2 + (used ? 1 : 0)}, true);
        }
    return double(t.nsecsElapsed()) / 1e6;
}

// One scan as the program runs it, and the longest gap between two ticks of
// a 10 ms timer meanwhile.
double ourScan(qint64* hold) {
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
    });
    QElapsedTimer t;
    t.start();
    sinceTick.start();
    tick.start(10);
    (new ClassLoadKSFiles)->Run();
    controls::waitForAllJobs(3600000);
    longest = std::max(longest, sinceTick.elapsed());
    *hold = std::max(*hold, longest);
    return double(t.nsecsElapsed()) / 1e6;
}

int rows() {
    bench::Bare db;
    const std::vector<QStringList> r = db.rows(QStringLiteral("select count(*) from temp_kslist"));
    return r.empty() ? -1 : r.front().value(0).toInt();
}

} // namespace

int main(int argc, char** argv) {
    app::keepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchinventory::chooseBackend(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    const QString folder = dir.filePath(QStringLiteral("KS"));
    makeFolders(folder);
    benchinventory::useAsDatabase();
    App.pref_kspath = folder;

    double ours = 1e18, bare = 1e18;
    std::vector<double> holds;
    for (int run = 0; run < kRuns; ++run) {
        bare = std::min(bare, bareScan(folder));
        qint64 hold = 0;
        ours = std::min(ours, ourScan(&hold));
        holds.push_back(double(hold));
    }
    std::fprintf(stderr, "bench_certificates: %d rows listed\n", rows());
    bench::printResult("certificate scan", ours, bare, holds);
    App.reset();
    return 0;
}
