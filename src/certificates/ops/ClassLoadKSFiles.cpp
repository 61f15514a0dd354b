#include "certificates/ops/ClassLoadKSFiles.h"

#include "certificates/ops/SameDatabase.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Core.h"
#include "core/ManyRows.h"
#include "core/NewIds.h"
#include "core/Paths.h"
#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "db/NilObject.h"
#include "transactions/ops/KSFiles.h"

#include <QDir>
#include <QScopeGuard>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace {

bool g_abandoned = false;
ClassLoadKSFiles* g_running = nullptr;
std::function<QDate()> g_clock;

// Rows per insert: well below every back-end's limit of bound values, and
// few statements for a large folder (a server's round trip each).
constexpr int RowsPerInsert = 500;

// One listing level of the folder, every entry but "." and "..", by name so
// that ids follow the same order on every run. Read beside the event loop:
// a large folder takes long to list and sort.
QStringList entries(const QString& folder) {
    QStringList listed;
    controls::runBeside([&] {
        listed = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    });
    return listed;
}

void addInserts(StatementGroup& group, const std::vector<ClassLoadKSFiles::Row>& rows) {
    ManyRows inserts(QStringLiteral("temp_kslist"),
                     {QStringLiteral("kslist_id"), QStringLiteral("ksfilename"), QStringLiteral("status")},
                     RowsPerInsert);
    for (const ClassLoadKSFiles::Row& row : rows)
        inserts.add({row.id, row.name, row.status});
    inserts.addTo(group);
}

// Writes the group beside the event loop where the back-end serves any
// thread, holding the connection throughout, so the window keeps turning
// while a large list goes in and no other statement lands inside the group.
// A refusal is told as SQLEXE tells it.
bool runBesideTheLoop(int kind, StatementGroup& group) {
    const std::shared_ptr<trvdb::Connection> conn = core().servingAnyThread(kind);
    if (!conn) return group.run();
    trvdb::DbError error;
    bool stood = false;
    controls::runBeside([&] { conn->holdWhile([&] { stood = group.tryRun(&error); }); });
    return stood || newids::reportRefused(kind, error);
}

} // namespace

ClassLoadKSFiles::~ClassLoadKSFiles() {
    if (g_running == this) g_running = nullptr;
}

bool ClassLoadKSFiles::inUse(const QString& name, bool archived) {
    const int n = ksUseCount(name, archived);
    if (n < 0 && failedTest_.isEmpty())
        failedTest_ = archived ? QStringLiteral("InUseKSArchive") : QStringLiteral("InUseKS");
    return n != 0;
}

bool ClassLoadKSFiles::markInUse(std::vector<Row>& rows, std::size_t from, bool archived) {
    if (!archived) {
        // The gauges' names are read once; a name per query would read the
        // gauges once per file.
        QStringList names;
        names.reserve(qsizetype(rows.size() - from));
        for (std::size_t i = from; i < rows.size(); ++i)
            names << rows[i].name;
        const std::optional<QList<bool>> named = namedByGauges(names);
        if (!named && failedTest_.isEmpty()) failedTest_ = QStringLiteral("InUseKS");
        for (std::size_t i = from; i < rows.size(); ++i)
            rows[i].status = !named || (*named)[qsizetype(i - from)] ? 1 : 0;
        return !g_abandoned;
    }
    // The archive's names are tested one query's worth at a time, so a
    // quit is noticed after each query.
    constexpr std::size_t PerQuery = 200;
    for (std::size_t start = from; start < rows.size(); start += PerQuery) {
        const std::size_t end = std::min(rows.size(), start + PerQuery);
        QStringList names;
        for (std::size_t i = start; i < end; ++i)
            names << rows[i].name;
        const QList<int> used = ksInUse(names, archived);
        for (std::size_t i = start; i < end; ++i) {
            const int u = used[qsizetype(i - start)];
            if (u < 0 && failedTest_.isEmpty())
                failedTest_ = archived ? QStringLiteral("InUseKSArchive") : QStringLiteral("InUseKS");
            // A name that could not be tested counts as in use.
            rows[i].status = (archived ? 2 : 0) + (u != 0 ? 1 : 0);
        }
        giveWay();
        if (g_abandoned) return false;
    }
    return true;
}

bool ClassLoadKSFiles::InUseKS(const QString& name) {
    return inUse(name, false);
}

bool ClassLoadKSFiles::InUseKSArchive(const QString& name) {
    return inUse(name, true);
}

void ClassLoadKSFiles::Event_Run() {
    const QDate day = today();
    g_abandoned = false;
    failedTest_.clear();
    g_running = this;
    CoreHooks& hooks = core().hooks;
    if (hooks.certificateScan) hooks.certificateScan(true);
    // The busy flag and the wheel clear on every road out.
    const auto done = qScopeGuard([this] {
        if (g_running == this) g_running = nullptr;
        if (core().hooks.certificateScan) core().hooks.certificateScan(false);
    });
    const SameDatabase database;
    if (!database.holds()) return; // no database open: nothing to list
    try {
        const int kind = core().netdb;
        const QString path = core().pref_kspath;
        if (path.isEmpty()) {
            core().SQLEXE(kind, QStringLiteral("delete from temp_kslist"), 1);
            return;
        }
        if (!paths::makeFolderForUserAlone(path))
            throw trvdb::NilObjectException(QStringLiteral("certificate folder"));

        // The window turns while a folder is listed: a quit meanwhile ends the scan.
        const QStringList listed = entries(path);
        if (g_abandoned || !database.holds()) return;
        std::vector<Row> rows;
        for (const QString& name : listed)
            if (!name.startsWith(QLatin1Char('.'))) rows.push_back({int(rows.size()) + 1, name, 1});
        if (!markInUse(rows, 0, false) || g_abandoned || !database.holds()) return;

        // Archive ids follow the folder's; every archive entry counts, so
        // skipped ones leave gaps.
        const int m = int(rows.size());
        const QString archive = QDir(path).filePath(QStringLiteral("ARCHIVE"));
        if (!paths::makeFolderForUserAlone(archive))
            throw trvdb::NilObjectException(QStringLiteral("certificate folder"));
        const QStringList archived = entries(archive);
        if (g_abandoned || !database.holds()) return;
        for (int j = 1; j <= archived.size(); ++j)
            if (!archived[j - 1].startsWith(QLatin1Char('.'))) rows.push_back({m + j, archived[j - 1], 3});
        if (!markInUse(rows, std::size_t(m), true) || g_abandoned || !database.holds()) return;

        StatementGroup group(kind);
        group.add(QStringLiteral("delete from temp_kslist"));
        addInserts(group, rows);
        group.add(QStringLiteral("delete from trv_prefs where pref_id=5"));
        group.add(
            QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, 'last KS sync')"),
            {day.toString(QStringLiteral("yyyy-MM-dd"))});
        group.add(QStringLiteral("delete from temp_kslist where ksfilename like 'ARCHIVE'"));
        group.add(QStringLiteral("delete from temp_kslist where ksfilename like '.%'"));
        runBesideTheLoop(kind, group);
        // Told once, however many names could not be tested.
        if (!failedTest_.isEmpty())
            controls::msgBox(QStringLiteral("Keine Daten gefunden:ClassLoadKSFiles:") + failedTest_);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:ClassLoadKSFiles"));
    } catch (const std::exception&) {
    }
}

void ClassLoadKSFiles::abandon() {
    g_abandoned = true;
}

bool ClassLoadKSFiles::abandoned() {
    return g_abandoned;
}

ClassLoadKSFiles* ClassLoadKSFiles::running() {
    return g_running;
}

QDate ClassLoadKSFiles::today() {
    return g_clock ? g_clock() : QDate::currentDate();
}

void ClassLoadKSFiles::setClock(std::function<QDate()> clock) {
    g_clock = std::move(clock);
}
