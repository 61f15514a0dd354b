#include "masterdata/ops/InUse.h"

#include "core/Core.h"
#include "masterdata/ops/LoaderSupport.h"

#include <initializer_list>

namespace {

struct Reference {
    const char* table;
    const char* column;
};

// Asks, table by table, whether a row refers to the id; every table is
// asked. Whether one row exists is all a count would tell, and it stops at
// the first row: a user named by every transaction is answered as quickly
// as one named by none. A failed query stops the test: the row counts as in
// use, so nothing referenced is deleted, hidden or deactivated because a
// query failed.
bool inUse(const char* messageName, std::initializer_list<Reference> references, int id) {
    bool any = false;
    try {
        for (const Reference& r : references) {
            trvdb::Cursor c = core().SQLSELEKT(inUseStatement(r.table, r.column), core().netdb, {id});
            if (masterdata::intOf(c.text(1)) != 0) any = true;
            c.close();
        }
    } catch (const trvdb::NilObjectException&) {
        masterdata::showNoData(messageName);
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

bool InUseArtikelart(int id) {
    return inUse("InUseArtikelart", {{"artikel", "artikelart_id"}}, id);
}

bool InUseBefund(int id) {
    return inUse("InUseBefund", {{"vorgangpos", "befund_id"}}, id);
}

bool InUseHersteller(int id) {
    return inUse("InUseHersteller", {{"artikel", "hersteller_id"}}, id);
}

bool InUseKST(int id) {
    return inUse(
        "InUseKST",
        {{"artikel", "kostenstelle_id"}, {"vorgang", "kostenstelle_id"}, {"kosten", "kostenstelle_id"}}, id);
}

bool InUsePruefer(int id) {
    return inUse("InUsePruefer", {{"vorgang", "pruefer_id"}}, id);
}

bool InUsePruefkatalog(int id) {
    return inUse("InUsePruefkatalog", {{"artikel", "pruefkatalog_id"}}, id);
}

bool InUseStatus(int id) {
    return inUse("InUseStatus", {{"pruefer", "status_id"}, {"user", "status_id"}, {"artikel", "status_id"}},
                 id);
}

bool InUseTestpos(int id) {
    return inUse("InUseTestpos", {{"pruefkatalogpos", "pruefpos_id"}, {"vorgangpos", "pruefpos_id"}}, id);
}

bool InUseUser(int id) {
    return inUse("InUseUser", {{"vorgang", "user_id"}}, id);
}

bool InUseVorgangart(int id) {
    return inUse("InUseVorgangsart", {{"vorgang", "vorgangart_id"}}, id);
}

bool InUseMerkmale(int id) {
    return inUse("InUseMerkmale", {{"artikelmerkmale", "merkmal_id"}}, id);
}
