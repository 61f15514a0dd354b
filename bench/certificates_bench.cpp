// The certificate-folder scan on the list-load inventory (50,000 gauges,
// 500,000 transactions) with 10,000 certificates in the folder and 2,000 in
// its "ARCHIVE", next to the set statements a plain program sends for the
// same list through the back-end's C API (bareScan); both sides' rows are
// compared first. Also the longest time the event loop was held.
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

// What a plain program sends for the same list on a connection of its own:
// both folders listed, the gauges' names in one read (no index serves a
// look-up of them), the rows in inserts of many rows, the archive's statuses
// in one set update over the transactions' index, the date, one commit.
double bareScan(const QString& folder, const QDate& day) {
    bench::Bare db;
    QElapsedTimer t;
    t.start();
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList names = QDir(folder).entryList(filter, QDir::Name);
    const QStringList archived = QDir(folder + QStringLiteral("/ARCHIVE")).entryList(filter, QDir::Name);
    const bool server = benchinventory::onServer();
    // On a server names compare without case and trailing blanks.
    const auto key = [server](QString n) {
        if (!server) return n;
        n = n.toCaseFolded();
        while (n.endsWith(QLatin1Char(' ')))
            n.chop(1);
        return n;
    };
    // Every gauge's name, the repeated ones kept once here: a server's
    // distinct over a text column goes through a temporary table.
    std::vector<QString> read;
    db.run(QStringLiteral("select kalib_schein from artikel where kalib_schein <> ''"), {}, false, &read);
    QSet<QString> named;
    for (const QString& n : read)
        named.insert(key(n));
    db.begin();
    db.run(QStringLiteral("delete from temp_kslist"));
    constexpr int PerInsert = 500;
    trvdb::Params params;
    int inInsert = 0;
    const auto flush = [&] {
        if (inInsert == 0) return;
        QStringList rows(inInsert, QStringLiteral("(?,?,?)"));
        db.run(QStringLiteral("insert into temp_kslist (kslist_id, ksfilename, status) values ") +
                   rows.join(u','),
               params, true);
        params.clear();
        inInsert = 0;
    };
    const auto add = [&](int id, const QString& name, int status) {
        params << id << name << status;
        if (++inInsert == PerInsert) flush();
    };
    // Ids as the scan gives them: the folder's listed entries one after
    // another, the archive's after them by their place in its listing. An
    // entry named as the archive is never listed.
    const auto listed = [](const QString& name) {
        return name.compare(QLatin1String("ARCHIVE"), Qt::CaseInsensitive) != 0;
    };
    int id = 0;
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.'))) continue;
        ++id;
        if (listed(name)) add(id, name, named.contains(key(name)) ? 1 : 0);
    }
    for (int j = 1; j <= archived.size(); ++j)
        if (!archived[j - 1].startsWith(QLatin1Char('.')) && listed(archived[j - 1]))
            add(id + j, archived[j - 1], 2);
    flush();
    db.run(QStringLiteral("update temp_kslist set status = 3 where status = 2 and exists "
                          "(select 1 from vorgang v where v.kalib_schein = temp_kslist.ksfilename)"));
    db.run(QStringLiteral("delete from trv_prefs where pref_id = 5"));
    db.run(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, 'last KS sync')"),
           {day.toString(QStringLiteral("yyyy-MM-dd"))});
    db.commit();
    return double(t.nsecsElapsed()) / 1e6;
}

// What a scan leaves: the list and the date of row 5, every column and
// whether it is null.
std::vector<QStringList> leftBehind() {
    bench::Bare db;
    std::vector<QStringList> all = db.rows(
        QStringLiteral("select kslist_id is null, kslist_id, ksfilename is null, ksfilename, status is null, "
                       "status from temp_kslist order by kslist_id, ksfilename, status"));
    for (const QStringList& r :
         db.rows(QStringLiteral("select pref_id, wert is null, wert, notes is null, notes from trv_prefs "
                                "where pref_id = 5 order by wert, notes")))
        all.push_back(QStringList{QStringLiteral("trv_prefs")} + r);
    return all;
}

void sameOrDie(const std::vector<QStringList>& ours, const std::vector<QStringList>& bare) {
    for (std::size_t i = 0; i < std::max(ours.size(), bare.size()); ++i) {
        const QStringList o = i < ours.size() ? ours[i] : QStringList{QStringLiteral("(none)")};
        const QStringList b = i < bare.size() ? bare[i] : QStringList{QStringLiteral("(none)")};
        if (o != b)
            benchinventory::die(QStringLiteral("certificate scan: the bare side left other rows than ours "
                                               "(%1 against %2); row %3:\n ours %4\n bare %5")
                                    .arg(ours.size())
                                    .arg(bare.size())
                                    .arg(i)
                                    .arg(o.join(QStringLiteral(" | ")), b.join(QStringLiteral(" | "))));
    }
    std::fprintf(stderr, "certificate scan: both sides leave the same %zu rows\n", ours.size());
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

    std::vector<double> ours, bare, holds;
    {
        // Both sides leave the same rows before either is timed.
        const QDate day = ClassLoadKSFiles::today();
        qint64 hold = 0;
        ourScan(&hold);
        const std::vector<QStringList> left = leftBehind();
        bench::Bare db;
        db.run(QStringLiteral("delete from temp_kslist"));
        db.run(QStringLiteral("delete from trv_prefs where pref_id = 5"));
        db.commit();
        bareScan(folder, day);
        sameOrDie(left, leftBehind());
    }
    for (int run = 0; run < kRuns; ++run) {
        bare.push_back(bareScan(folder, ClassLoadKSFiles::today()));
        qint64 hold = 0;
        ours.push_back(ourScan(&hold));
        holds.push_back(double(hold));
    }
    std::fprintf(stderr, "bench_certificates: %d rows listed\n", rows());
    bench::printResult("certificate scan", ours, bare, holds);
    App.reset();
    return 0;
}
