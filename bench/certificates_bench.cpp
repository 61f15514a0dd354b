// The certificate-folder scan on the list-load inventory (50,000 gauges,
// 500,000 transactions) with 10,000 certificates in the folder and 2,000 in
// its "ARCHIVE", next to the bare work: listing both folders, one read of the gauges'
// names and one prepared count per archived name through the SQLite C API and the inserts in one
// transaction. Also the longest time the event loop was held.
//
//   bench_certificates [--backend=sqlite]
// Prints RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>hold_ms.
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
#include <sqlite3.h>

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
void makeFolders(const QString& folder, const QString& file) {
    QDir().mkpath(folder + QStringLiteral("/ARCHIVE"));
    for (int k = 1; k <= kFolderFiles; ++k)
        touch(folder + (k % 2 ? QStringLiteral("/KS-%1.pdf") : QStringLiteral("/Alt-%1.pdf")).arg(k));
    for (int j = 1; j <= kArchiveFiles; ++j)
        touch(folder + (j % 2 ? QStringLiteral("/ARCHIVE/AR-%1.pdf") : QStringLiteral("/ARCHIVE/Frei-%1.pdf"))
                           .arg(j * 100));
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "update vorgang set kalib_schein = 'AR-' || vorgang_id || '.pdf' where vorgang_id % 100 = 0",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double bareScan(const QString& folder, const QString& file) {
    QElapsedTimer t;
    t.start();
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList names = QDir(folder).entryList(filter, QDir::Name);
    const QStringList archived = QDir(folder + QStringLiteral("/ARCHIVE")).entryList(filter, QDir::Name);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* gauges = nullptr;
    sqlite3_stmt* transactions = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The gauges' names in one read, as the scan takes them.
    sqlite3_prepare_v2(db, "select distinct kalib_schein from artikel where kalib_schein <> ''", -1, &gauges, nullptr);
    QSet<QByteArray> named;
    while (sqlite3_step(gauges) == SQLITE_ROW)
        named.insert(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(gauges, 0))));
    sqlite3_prepare_v2(db, "select count(*) from vorgang where kalib_schein = ?", -1, &transactions, nullptr);
    sqlite3_prepare_v2(db, "insert into temp_kslist (kslist_id, ksfilename, status) values (?,?,?)", -1, &insert,
                       nullptr);
    const auto inUse = [](sqlite3_stmt* st, const QByteArray& name) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        return sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    };
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "delete from temp_kslist", nullptr, nullptr, nullptr);
    int id = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& n : pass == 0 ? names : archived) {
            const QByteArray name = n.toUtf8();
            const bool used = pass == 0 ? named.contains(name) : inUse(transactions, name);
            sqlite3_reset(insert);
            sqlite3_bind_int(insert, 1, ++id);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, pass * 2 + (used ? 1 : 0));
            sqlite3_step(insert);
        }
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    sqlite3_finalize(gauges);
    sqlite3_finalize(transactions);
    sqlite3_finalize(insert);
    sqlite3_close(db);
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

int rows(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from temp_kslist", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    app::keepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString backend = QStringLiteral("sqlite");
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--backend=")) backend = QString::fromLatin1(argv[i] + 10);
    if (backend != QLatin1String("sqlite")) {
        // The inventory is generated as a single-user file only so far.
        std::fprintf(stderr, "bench_certificates: no %s inventory yet; skipped\n", qPrintable(backend));
        return 0;
    }
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    const QString file = benchinventory::file();
    const QString folder = dir.filePath(QStringLiteral("KS"));
    makeFolders(folder, file);
    benchinventory::useAsDatabase();
    App.pref_kspath = folder;

    double ours = 1e18, bare = 1e18;
    qint64 hold = 0;
    for (int run = 0; run < kRuns; ++run) {
        bare = std::min(bare, bareScan(folder, file));
        ours = std::min(ours, ourScan(&hold));
    }
    std::fprintf(stderr, "bench_certificates: %d rows listed\n", rows(file));
    std::printf("RESULT\tcertificate scan\t%s\t%.1f\t%.1f\t%.1f\n", qPrintable(backend), ours, bare, double(hold));
    App.reset();
    return 0;
}
