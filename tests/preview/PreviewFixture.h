#pragma once

// One small gauge for every preview report: the values the main window would
// hand over, and its interval checks in the fixture database.
#include "preview/ops/PrintViews.h"
#include "support/AppDatabase.h"

#include <QFile>
#include <QString>

namespace previewtest {

inline QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Gauge 1 of the fixture database, shown as "A-1".
inline preview::Values gaugeA1() {
    preview::Values v;
    v.statuspm = 1;
    v.index = 1;
    v.pmidentnr = QStringLiteral("A-1");
    preview::GaugeFields& g = v.gauge;
    g.identNr = QStringLiteral("A-1");
    g.benennung1 = u("Messschieber 150 mm");
    g.artikelart = QStringLiteral("Messschieber");
    g.hersteller = u("Größ AG");
    g.kostenstelle = QStringLiteral("Dreherei");
    g.pruefkatalog = u("Katalog Ä");
    g.kaufpreis = QStringLiteral("1234.50");
    g.waehrung = QStringLiteral("EUR");
    g.erstellt = QStringLiteral("2024-01-15");
    g.geaendert = QStringLiteral("2024-03-01");
    g.status = u("Einsatzfähig");
    g.intervall = QStringLiteral("12");
    g.faellig = QStringLiteral("2025-02-01");
    v.history = {
        {QStringLiteral("2024-01-15"), QStringLiteral("Neuanlage"), QString()},
        {QStringLiteral("2024-02-01  14:30"), u("Intervallprüfung"), u("Lehre geprüft\nohne Befund")},
        {QStringLiteral("2024-03-01"), QStringLiteral("Kostenstellenwechsel"),
         u("Von der Dreherei in die Qualitätssicherung umgesetzt (Audit)")},
    };
    v.standardValues = {
        {QStringLiteral("Zylinder"), QStringLiteral("10.00000"), QStringLiteral(".01000"),
         QStringLiteral("-.01000"), QStringLiteral("mm")},
        {u("Sichtprüfung"), QString(), QString(), QString(), QString()},
    };
    v.costs = {
        {QStringLiteral("2024-02-01  14:30"), u("Intervallprüfung"), QStringLiteral("120.00"),
         QStringLiteral("EUR"), QStringLiteral("Dreherei")},
        {QStringLiteral("2024-03-01"), QStringLiteral("Reparatur"), QStringLiteral("12345.67"),
         QStringLiteral("EUR"), u("Qualitätssicherung")},
    };
    v.list = {
        {QStringLiteral("A-1"), QStringLiteral("Messschieber"), QStringLiteral("Dreherei"),
         QStringLiteral("M1")},
        {QStringLiteral("LANG-0123456789-0123456789-0123456789-X"), u("Bügelmessschraube"),
         u("Qualitätssicherung"), u("Größ AG")},
        {QStringLiteral("B-2"), QString(), QString(), QString()},
    };
    return v;
}

// Interval checks in the fixture database, ids in order:
//   gauge 1: 60 on external steps (the later date), 61 on internal steps with
//            a measured position, a mark, a position whose step is gone and
//            one with a negative nominal, no measured value and a negative
//            tolerance; 61 is the one shown.
//   gauge 2: 62 on external steps ("Außenmaß"; step 1 has no external row).
//   gauge 3: 63 with no step table named.
inline void addIntervalChecks(trvdb::Connection& c) {
    trvdb::TransactionGuard g(c);
    const auto run = [&g](const char* sql, const trvdb::Params& p) {
        ASSERT_TRUE(g.execute(QString::fromUtf8(sql), p)) << sql << ": " << g.error().message.toStdString();
    };
    run("insert into pruefpos_extern (pruefpos_id, benennung1) values (?,?)", {8, u("Außenmaß")});
    const char* vorgang = "insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, intern) "
                          "values (?,?,8,?,?)";
    run(vorgang, {60, QStringLiteral("2024-05-01"), 1, QStringLiteral("0")});
    run(vorgang, {61, QStringLiteral("2024-02-01  14:30"), 1, QStringLiteral("1")});
    run(vorgang, {62, QStringLiteral("2024-02-01"), 2, QStringLiteral("0")});
    run(vorgang, {63, QStringLiteral("2024-02-01"), 3, QVariant()});
    const char* pos =
        "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert, ot, ut, mark) "
        "values (?,?,?,?,?,?,?,?)";
    run(pos, {60, 1, 8, 50000, 49000, 100, -100, QString()});
    run(pos, {61, 1, 1, 1000000, 1000150, 1000, -1000, QString()});
    run(pos, {61, 2, 3, QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("i.O.")});
    run(pos, {61, 3, 99, 100, 100, 100, 100, QString()});
    run(pos, {61, 4, 2, qlonglong(-1234567890), QVariant(), 0, -150, QString()});
    run(pos, {62, 1, 8, 123456, 123400, 500, -500, QString()});
    run(pos, {62, 2, 1, 1, 1, 1, 1, QString()});
    EXPECT_TRUE(g.commit()) << g.error().message.toStdString();
}

// A golden file of the tests' folder, as bytes; empty when it is missing.
inline QByteArray golden(const QString& name, bool* found) {
    QFile f(QStringLiteral(TARVELO_PREVIEW_GOLDEN "/") + name);
    *found = f.open(QIODevice::ReadOnly);
    return *found ? f.readAll() : QByteArray();
}

} // namespace previewtest
