#include "masterdata/ops/InUse.h"

#include "core/Core.h"
#include "masterdata/ops/LoaderSupport.h"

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

// Asks, table by table, whether a row refers to the id; every table is
// asked. Whether one row exists is all a count would tell, and it stops at
// the first row: a user named by every transaction is answered as quickly
// as one named by none. A failed query stops the test: the row counts as in
// use, so nothing referenced is deleted, hidden or deactivated because a
// query failed.
bool inUse(Test test, int id) {
    const Member& m = memberOf(test);
    bool any = false;
    try {
        for (const InUseReference& r : m.references) {
            trvdb::Cursor c = core().SQLSELEKT(inUseStatement(r.table, r.column), core().netdb, {id});
            if (masterdata::intOf(c.text(1)) != 0) any = true;
            c.close();
        }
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
