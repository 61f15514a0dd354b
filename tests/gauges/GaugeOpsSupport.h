#pragma once

#include "app/Application.h"
#include "gauges/ops/GaugeRecords.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace gtest_gauges {

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A new gauge as the Edit tab would hand it over, chosen by the fixture's names.
inline GaugeFields newGaugeFields(const char* ident) {
    GaugeFields f;
    f.ident = u(ident);
    f.benennung1 = u("Bügel");
    f.hersteller = {u("M2"), -1};
    f.kostenstelle = {u("Dreherei"), -1};
    f.artikelart = {u("Messschieber"), -1};
    f.katalog = {u("Katalog Ä"), -1};
    f.intervall = QStringLiteral("12");
    f.price = QStringLiteral("12,50");
    return f;
}

// A fresh fixture database with the gauge history on one back-end, opened as
// the application's connection; no window is built.
class GaugeDbWithoutWindows : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("gr"));
        fixtures::addGaugeHistory(*conn);
        App.metasearchtab = true;
        App.pref_databaseuser = QStringLiteral("tester");
        App.pref_waehrung = QStringLiteral("EUR");
        responder.shown.clear();
    }

    // The first column of every row of a query, in the query's order, as
    // another desk reads it: a row not committed is not there.
    QStringList column(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        QStringList values;
        for (; !c.isNil() && !c.eof(); c.moveNext())
            values << c.text(1);
        return values;
    }
    // Several columns of every row, joined by "|", as another desk reads them.
    QStringList rows(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        QStringList values;
        for (; !c.isNil() && !c.eof(); c.moveNext()) {
            QStringList cells;
            for (int k = 1; k <= c.fieldCount(); ++k)
                cells << c.text(k);
            values << cells.join(QLatin1Char('|'));
        }
        return values;
    }
    int count(const QString& table, const QString& where = QString(), const trvdb::Params& params = {}) {
        const QStringList v =
            column(QStringLiteral("select count(*) from %1%2")
                       .arg(table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                   params);
        return v.isEmpty() ? -1 : v.first().toInt();
    }
};

} // namespace gtest_gauges
