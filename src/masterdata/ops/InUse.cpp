#include "masterdata/ops/InUse.h"
#include "controls/Job.h"
#include "db/Connection.h"

#include "core/Core.h"
#include "core/Indexes.h"
#include "core/Log.h"
#include "masterdata/ops/LoaderSupport.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QStringList>
#include <QThreadPool>

#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

namespace {

using Test = bool (*)(int);

struct Member {
    Test test;
    const char* messageName;
    std::vector<InUseReference> references;
};

// Each test's tables and columns, in the order they are asked.
const std::vector<Member>& members() {
    static const std::vector<Member> all{
        {InUseArtikelart, "InUseArtikelart", {{"artikel", "artikelart_id"}}},
        {InUseBefund, "InUseBefund", {{"vorgangpos", "befund_id"}}},
        {InUseHersteller, "InUseHersteller", {{"artikel", "hersteller_id"}}},
        {InUseKST,
         "InUseKST",
         {{"artikel", "kostenstelle_id"}, {"vorgang", "kostenstelle_id"}, {"kosten", "kostenstelle_id"}}},
        {InUsePruefer, "InUsePruefer", {{"vorgang", "pruefer_id"}}},
        {InUsePruefkatalog, "InUsePruefkatalog", {{"artikel", "pruefkatalog_id"}}},
        {InUseStatus,
         "InUseStatus",
         {{"pruefer", "status_id"}, {"user", "status_id"}, {"artikel", "status_id"}}},
        {InUseTestpos, "InUseTestpos", {{"pruefkatalogpos", "pruefpos_id"}, {"vorgangpos", "pruefpos_id"}}},
        {InUseUser, "InUseUser", {{"vorgang", "user_id"}}},
        {InUseVorgangart, "InUseVorgangsart", {{"vorgang", "vorgangart_id"}}},
        {InUseMerkmale, "InUseMerkmale", {{"artikelmerkmale", "merkmal_id"}}},
    };
    return all;
}

const Member& memberOf(Test test) {
    for (const Member& m : members())
        if (m.test == test) return m;
    throw std::logic_error("not an in-use test");
}

// The statement that asks every table of the member at once (the id bound
// once per table): 1 when a row of one of them refers to the id.
QString statementOf(const std::vector<InUseReference>& references) {
    if (references.size() == 1) return inUseStatement(references.front().table, references.front().column);
    QStringList asks;
    for (const InUseReference& r : references)
        asks << QStringLiteral("exists (select 1 from %1 where %2 = ?)")
                    .arg(QLatin1String(r.table), QLatin1String(r.column));
    return QStringLiteral("select ") + asks.join(QStringLiteral(" or "));
}

// Whether a row refers to the id; nil when the query failed.
trvdb::Cursor refers(trvdb::Connection& c, const QString& sql, const trvdb::Params& params,
                     trvdb::DbError* error) {
    return c.queryReporting(sql, params, *error);
}

// A table with a row per transaction (or per step of one) whose column no
// index serves: an id no row names reads it to its end.
bool readsToTheEnd(const InUseReference& r) {
    if (std::strcmp(r.table, "vorgang") != 0 && std::strcmp(r.table, "vorgangpos") != 0) return false;
    for (const schema::Index& i : schema::secondaryIndexes())
        if (std::strcmp(i.table, r.table) == 0 && std::strcmp(i.column, r.column) == 0) return false;
    return true;
}

// One thread kept for the asks beside the loop, so that a quick answer
// costs no thread's start.
QThreadPool& besidePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// Asks on the kept thread while the window's loop turns, without user input,
// so a click cannot start a delete meanwhile: a large table read to its end
// would hold the window longer than it may be held.
trvdb::Cursor refersBeside(trvdb::Connection& c, const QString& sql, const trvdb::Params& params,
                           trvdb::DbError* error) {
    trvdb::Cursor cur;
    std::exception_ptr thrown;
    QSemaphore finished;
    besidePool().start([&] {
        try {
            cur = refers(c, sql, params, error);
        } catch (...) {
            thrown = std::current_exception();
        }
        finished.release();
    });
    controls::turnUntilReleased(finished);
    if (thrown) std::rethrow_exception(thrown);
    return cur;
}

// The work a table's ask may take on the window's thread: a row found near
// the start, or a small table, answers at once, without the hand-over to the
// kept thread that costs as much as the ask itself; a long read goes there.
constexpr int kSoonSteps = 20000;

trvdb::Cursor refersSoonOrBeside(trvdb::Connection& c, const QString& sql, const trvdb::Params& params,
                                 trvdb::DbError* error) {
    if (std::optional<trvdb::Cursor> soon = c.queryBounded(sql, params, kSoonSteps, *error)) return *soon;
    return refersBeside(c, sql, params, error);
}

// Asks whether a row of one of the member's tables refers to the id, all of
// them in one statement. Whether one row exists is all a count would tell,
// and it stops at the first row: a user named by every transaction is
// answered as quickly as one named by none. A failed query stops the test:
// the row counts as in use, so nothing referenced is deleted, hidden or
// deactivated because a query failed.
bool inUse(Test test, int id) {
    const Member& m = memberOf(test);
    bool any = false;
    try {
        const std::shared_ptr<trvdb::Connection> beside = core().servingAnyThread(core().netdb);
        trvdb::Connection* c = beside ? beside.get() : core().connectionFor(core().netdb);
        if (!c) throw trvdb::NilObjectException(QStringLiteral("no connection"));
        const QString sql = statementOf(m.references);
        trvdb::Params params;
        bool far = false;
        for (const InUseReference& r : m.references) {
            params << id;
            far = far || readsToTheEnd(r);
        }
        trvdb::DbError error;
        const trvdb::Cursor cur =
            beside && far ? refersSoonOrBeside(*c, sql, params, &error) : refers(*c, sql, params, &error);
        if (cur.isNil()) {
            logLine(QStringLiteral("query failed: %1 [%2]").arg(error.message, sql));
            throw trvdb::NilObjectException(QStringLiteral("query failed: ") + sql);
        }
        any = masterdata::intOf(cur.text(1)) != 0;
    } catch (const trvdb::NilObjectException&) {
        masterdata::showNoData(m.messageName);
        return true;
    } catch (const std::exception&) {
        return true;
    }
    return any;
}

} // namespace

QString inUseStatement(const char* table, const char* column) {
    return QStringLiteral("select exists (select 1 from %1 where %2 = ?)")
        .arg(QLatin1String(table), QLatin1String(column));
}

const std::vector<InUseReference>& inUseReferences(bool (*test)(int)) {
    return memberOf(test).references;
}

bool InUseArtikelart(int id) {
    return inUse(InUseArtikelart, id);
}

bool InUseBefund(int id) {
    return inUse(InUseBefund, id);
}

bool InUseHersteller(int id) {
    return inUse(InUseHersteller, id);
}

bool InUseKST(int id) {
    return inUse(InUseKST, id);
}

bool InUsePruefer(int id) {
    return inUse(InUsePruefer, id);
}

bool InUsePruefkatalog(int id) {
    return inUse(InUsePruefkatalog, id);
}

bool InUseStatus(int id) {
    return inUse(InUseStatus, id);
}

bool InUseTestpos(int id) {
    return inUse(InUseTestpos, id);
}

bool InUseUser(int id) {
    return inUse(InUseUser, id);
}

bool InUseVorgangart(int id) {
    return inUse(InUseVorgangart, id);
}

bool InUseMerkmale(int id) {
    return inUse(InUseMerkmale, id);
}
