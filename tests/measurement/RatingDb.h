#pragma once

#include "app/Application.h"
#include "search/ops/MetaSearch.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace rating_test {

// One stored test-step result: nominal and measured value (measured as text,
// empty for none), mark, tolerances and the rating flag (empty for none).
struct Pos {
    int soll;
    const char* ist;
    const char* mark;
    int ot, ut;
    const char* ratingYn;
};

// The master-data fixture (gauges 1 PM-001, 2 PM-002, 3 PM-ÄÖ) with their
// sixteen index rows, on one back-end.
class RatingDb : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("rt"));
        for (int g = 1; g <= 3; ++g)
            CreateMetasearchDataItem(g);
        App.ratingtype = 0;
    }

    static QVariant textOrNull(const char* s) {
        return s ? QVariant(QString::fromUtf8(s)) : QVariant(QMetaType::fromType<QString>());
    }

    // A check (kind 9, or 8) of a gauge with its stored rating (-1 none) and results.
    void addCheck(int vorgangId, int artikelId, int rating, const std::vector<Pos>& positions, int kind = 9) {
        exec(QStringLiteral(
                 "insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, befund_id,"
                 " rating) values (?,?,?,?,?,?)"),
             {vorgangId, QStringLiteral("2024-01-01"), kind, artikelId, 1,
              rating < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(rating)});
        int n = 0;
        for (const Pos& p : positions) {
            ++n;
            exec(QStringLiteral(
                     "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert,"
                     " mark, ot, ut, rating_yn) values (?,?,?,?,?,?,?,?,?)"),
                 {vorgangId, n, n, p.soll,
                  *p.ist ? QVariant(QString::fromUtf8(p.ist)) : QVariant(QMetaType::fromType<int>()),
                  QString::fromUtf8(p.mark), p.ot, p.ut,
                  *p.ratingYn ? QVariant(QString::fromUtf8(p.ratingYn))
                              : QVariant(QMetaType::fromType<int>())});
        }
    }

    // The first field of the first row of a query, as text, as another desk
    // reads it.
    QString value(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        return c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1);
    }
    QString vorgangRating(int id) {
        return value(QStringLiteral("select rating from vorgang where vorgang_id = ?"), {id});
    }
    // rating|ratingavg|kalib_vorgangid of a gauge.
    QString gauge(int id) {
        trvdb::Cursor c = otherDesk().query(
            QStringLiteral("select rating, ratingavg, kalib_vorgangid from artikel where artikel_id = ?"),
            {id});
        return c.isNil() || c.eof() ? QStringLiteral("<none>")
                                    : QStringList{c.text(1), c.text(2), c.text(3)}.join(QLatin1Char('|'));
    }
    QString indexRow(int artikelId, int kind) {
        return value(
            QStringLiteral("select metadata from metasearch where artikel_id = ? and metadata_id = ?"),
            {artikelId, QString::number(kind)});
    }
    // Every check, gauge and index row 15/16 as not yet rated, for a run
    // beside a deadlocking desk; a lock wait that is no deadlock ends soon,
    // and the log then names no deadlock.
    void unrateBesideADeadlock() {
        exec(QStringLiteral("update vorgang set rating = null"));
        exec(QStringLiteral("update artikel set rating = null, ratingavg = null"));
        exec(QStringLiteral("update metasearch set metadata = 'old' where metadata_id in ('15', '16')"));
        exec(QStringLiteral("set session innodb_lock_wait_timeout = 5"));
    }
    QString storedMode() { return value(QStringLiteral("select benennung1 from trv_version where id = 5")); }
};

// The worked example: an attribute step passed, a measured step at 0.6 of
// its upper tolerance and one below its lower tolerance; beside them a step
// taken out of the rating and a counted step that was never measured.
inline std::vector<Pos> examplePositions() {
    return {
        {0, "", "X", 0, 0, "1"},           {1000, "1060", "", 100, -100, "1"},
        {1000, "850", "", 100, -100, "1"}, {1000, "1300", "", 100, -100, "0"},
        {1000, "", "", 100, -100, "1"},
    };
}

} // namespace rating_test
