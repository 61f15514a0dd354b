#include "masterdata/ops/Merkmale.h"

#include "core/Core.h"
#include "core/StatementGroup.h"
#include "db/Cursor.h"
#include "masterdata/ops/LoaderSupport.h"

namespace masterdata {

namespace {

int countOf(const char* sql, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(sql), core().netdb, params);
    const int n = c.integer(1);
    c.close();
    return n;
}

std::vector<int> idsOf(const char* sql, const trvdb::Params& params) {
    std::vector<int> ids;
    trvdb::Cursor c = core().SQLSELEKT(QString::fromLatin1(sql), core().netdb, params);
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    return ids;
}

} // namespace

bool assignMerkmale(int artikelartId, const std::vector<int>& merkmalIds) {
    StatementGroup group(core().netdb);
    group.add(QStringLiteral("delete from artikelartmm where artikelart_id = ?"), {artikelartId});
    for (const int merkmalId : merkmalIds)
        group.add(QStringLiteral("insert into artikelartmm (artikelart_id, merkmal_id) values (?, ?)"),
                  {artikelartId, merkmalId});
    return group.run();
}

void alignMerkmale(int artikelId, int artikelartId) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select artikelartmm.merkmal_id, merkmale.art from artikelartmm, merkmale"
                       " where artikelartmm.merkmal_id = merkmale.merkmal_id"
                       " and artikelartmm.artikelart_id = ?"),
        core().netdb, {artikelartId});
    for (; !c.eof(); c.moveNext()) {
        const int merkmalId = c.integer(1);
        if (countOf("select count(*) from artikelmerkmale where artikel_id = ? and merkmal_id = ?",
                    {artikelId, merkmalId}) == 0)
            core().SQLEXE(core().netdb,
                          QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status)"
                                         " values (?, ?, ?, 0)"),
                          1, {artikelId, merkmalId, c.integer(2)});
        giveWay();
    }
    c.close();

    const auto typeHas = [&](int merkmalId) {
        return countOf("select count(*) from artikelartmm where artikelart_id = ? and merkmal_id = ?",
                       {artikelartId, merkmalId}) > 0;
    };
    for (const int from : {0, 1}) {
        for (int merkmalId :
             idsOf("select merkmal_id from artikelmerkmale where artikel_id = ? and status = ?",
                   {artikelId, from})) {
            if (typeHas(merkmalId) == (from == 1))
                core().SQLEXE(core().netdb,
                              QStringLiteral("update artikelmerkmale set status = ?"
                                             " where artikel_id = ? and merkmal_id = ? and status = ?"),
                              1, {1 - from, artikelId, merkmalId, from});
            giveWay();
        }
    }
}

void saveMerkmalValues(int artikelId, const std::vector<std::pair<int, QString>>& values) {
    for (const auto& [merkmalId, wert] : values) {
        core().SQLEXE(
            core().netdb,
            QStringLiteral("update artikelmerkmale set wert = ? where merkmal_id = ? and artikel_id = ?"), 1,
            {wert, merkmalId, artikelId});
        giveWay();
    }
}

void insertMerkmalV(int artikelId, int merkmalId, int typ) {
    core().SQLEXE(
        core().netdb,
        QStringLiteral(
            "insert into artikelmerkmale (artikel_id, merkmal_id, typ, status) values (?, ?, ?, 1)"),
        1, {artikelId, merkmalId, typ});
}

void deleteMerkmalV(int artikelId, int merkmalId) {
    core().SQLEXE(
        core().netdb,
        QStringLiteral("delete from artikelmerkmale where merkmal_id = ? and artikel_id = ? and status = 1"),
        1, {merkmalId, artikelId});
}

ListRows merkmalRows() {
    return listRows("select merkmal_id, benennung1, art, notes from merkmale order by benennung1");
}

MerkmalSplit merkmalSplit(int artikelartId) {
    MerkmalSplit split;
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select benennung1, merkmal_id, art, notes from merkmale order by benennung1"),
        core().netdb);
    for (; !c.eof(); c.moveNext()) {
        trvdb::Cursor l = core().SQLSELEKT(QStringLiteral("select artikelart_id, merkmal_id from artikelartmm"
                                                          " where artikelart_id = ? and merkmal_id = ?"),
                                           core().netdb, {artikelartId, c.integer(2)});
        const bool isAssigned = !l.text(1).isEmpty();
        l.close();
        (isAssigned ? split.assigned : split.available)
            .push_back({c.text(1), c.text(2), c.text(3), c.text(4)});
        giveWay();
    }
    c.close();
    return split;
}

ListRows merkmaleNotOnGauge(int artikelId) {
    ListRows rows;
    // One query for the whole list, not one more per characteristic.
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select merkmal_id, benennung1, art from merkmale where not exists"
            " (select 1 from artikelmerkmale where artikelmerkmale.merkmal_id = merkmale.merkmal_id"
            " and artikelmerkmale.artikel_id = ?) order by benennung1"),
        core().netdb, {artikelId});
    for (; !c.eof(); c.moveNext()) {
        rows.push_back({c.text(1), c.text(2), c.text(3)});
        giveWay();
    }
    c.close();
    return rows;
}

void gaugeMerkmale(int artikelId, int status, const std::function<bool(const QStringList&)>& row) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral(
            "select merkmale.merkmal_id, merkmale.benennung1, artikelmerkmale.wert"
            " from artikelmerkmale, merkmale where artikelmerkmale.merkmal_id = merkmale.merkmal_id"
            " and artikelmerkmale.artikel_id = ? and artikelmerkmale.status = ?"),
        core().netdb, {artikelId, status});
    for (; !c.eof(); c.moveNext()) {
        if (!row({c.text(1), c.text(2), c.text(3)})) break;
        giveWay();
    }
    c.close();
}

} // namespace masterdata
