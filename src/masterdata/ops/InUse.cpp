#include "masterdata/ops/InUse.h"

#include "core/Core.h"
#include "core/Log.h"
#include "masterdata/ops/LoaderSupport.h"

#include <QCoreApplication>

#include <chrono>
#include <exception>
#include <semaphore>
#include <stdexcept>
#include <thread>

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
        {InUseStatus, "InUseStatus", {{"pruefer", "status_id"}, {"user", "status_id"}, {"artikel", "status_id"}}},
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

// Whether a row of one of the tables refers to the id; every table is
// asked, as long as the queries go through. False with failed set when one
// of them failed.
bool anyRefers(trvdb::Connection& c, const std::vector<InUseReference>& references, int id, QString* failed,
               trvdb::DbError* error) {
    bool any = false;
    for (const InUseReference& r : references) {
        const QString sql = inUseStatement(r.table, r.column);
        const trvdb::Cursor cur = c.queryReporting(sql, {id}, *error);
        if (cur.isNil()) {
            *failed = sql;
            return false;
        }
        if (masterdata::intOf(cur.text(1)) != 0) any = true;
    }
    return any;
}

// The connection of the open database when it takes calls from any thread.
std::shared_ptr<trvdb::Connection> servingAnyThread() {
    Core& c = core();
    std::shared_ptr<trvdb::Connection> conn = c.netdb == 1 ? c.db1 : c.netdb == 2 ? c.db2 : c.db;
    if (!conn || conn.get() != c.connectionFor(c.netdb) || !conn->servesAnyThread()) return nullptr;
    return conn;
}

// Asks on a thread of its own: a column without an index is read to its end
// for an id no row names, which on a large inventory holds the window longer
// than it may be held. The loop turns only once the answer is late, and
// without user input, so a click cannot start a delete meanwhile.
bool anyReferBeside(trvdb::Connection& c, const std::vector<InUseReference>& references, int id, QString* failed,
                    trvdb::DbError* error) {
    bool any = false;
    std::exception_ptr thrown;
    std::binary_semaphore finished(0);
    std::thread worker([&] {
        try {
            c.holdWhile([&] { any = anyRefers(c, references, id, failed, error); });
        } catch (...) {
            thrown = std::current_exception();
        }
        finished.release();
    });
    if (!finished.try_acquire_for(std::chrono::milliseconds(5))) {
        do {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } while (!finished.try_acquire_for(std::chrono::milliseconds(3)));
    }
    worker.join();
    if (thrown) std::rethrow_exception(thrown);
    return any;
}

// Asks, table by table, whether a row refers to the id; every table is
// asked. Whether one row exists is all a count would tell, and it stops at
// the first row: a user named by every transaction is answered as quickly
// as one named by none. A failed query stops the test: the row counts as in
// use, so nothing referenced is deleted, hidden or deactivated because a
// query failed.
bool inUse(Test test, int id) {
    const Member& m = memberOf(test);
    try {
        const std::shared_ptr<trvdb::Connection> beside = servingAnyThread();
        trvdb::Connection* c = beside ? beside.get() : core().connectionFor(core().netdb);
        if (!c) throw trvdb::NilObjectException(QStringLiteral("no connection"));
        QString failed;
        trvdb::DbError error;
        const bool any = beside ? anyReferBeside(*c, m.references, id, &failed, &error)
                                : anyRefers(*c, m.references, id, &failed, &error);
        if (!failed.isEmpty()) {
            logLine(QStringLiteral("query failed: %1 [%2]").arg(error.message, failed));
            throw trvdb::NilObjectException(QStringLiteral("query failed: ") + failed);
        }
        return any;
    } catch (const trvdb::NilObjectException&) {
        masterdata::showNoData(m.messageName);
        return true;
    } catch (const std::exception&) {
        return true;
    }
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
