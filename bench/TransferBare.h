#pragma once

// What a plain program sends to book a lab file's staged results (a
// Decabase file, every row on a gauge of the database in the external
// state) as one group: the staged rows with their gauges in one read, their
// header values in one more, the new transactions, costs and order rows in
// inserts of many rows, the positions and costs each in one insert from a
// select, the gauges in updates of many rows, the lab's values on the booked
// gauges' steps in one join update, the search index of the booked gauges in
// one delete and one insert from a select; and every row of the tables a
// booking writes, read for the comparison before the runs.
#include "Harness.h"
#include "IndexBare.h"
#include "Inventory.h"
#include "LoadBare.h"
#include "RatingBare.h"

#include "core/Schema.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace transferbare {

// What the run needs to know of the desk: its settings, not its logic.
struct Desk {
    QString stationkey, currency, databaseUser, orderNumber;
    bool certificateFolder = false;
    bool german = true;
};

inline bool placeholder(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0;
}

inline QString isoDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The due date: the interval's months on, the day kept within the month
// (February always 28).
inline QString nextDue(const QDate& tested, int months) {
    int y = tested.year() + months / 12, m = tested.month() + months % 12;
    if (m > 12) {
        m -= 12;
        ++y;
    }
    int d = tested.day();
    if (m == 2) d = std::min(d, 28);
    if (m == 4 || m == 6 || m == 9 || m == 11) d = std::min(d, 30);
    return QStringLiteral("%1-%2-%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

inline QDate testDate(const QString& text) {
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy", "d.M.yy"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

inline QVariant textOrNull(const QStringList& r, int at) {
    return r[at] == u'1' ? QVariant() : QVariant(r[at + 1]);
}

// The journal keeps its newest 51 rows (the bench's journal starts empty).
constexpr int kJournalRows = 51;

// With `plans`, the set statements' plans (EXPLAIN, as each finds the
// rows) and their times go to stderr.
inline void book(loadbare::Client& c, const Desk& desk, bool plans = false) {
    bench::Bare& bare = c.bare;
    const bool server = benchinventory::onServer();
    auto send = [&](const QString& what, const QString& sql, const trvdb::Params& params) {
        if (plans) {
            std::fprintf(stderr, "%s: transfer's bare side, plan of %s:\n", benchinventory::backendName(),
                         qPrintable(what));
            for (const QStringList& row : bare.rows(
                     (server ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql,
                     params))
                std::fprintf(stderr, "  %s\n", row.join(QStringLiteral(" | ")).toUtf8().constData());
        }
        QElapsedTimer t;
        t.start();
        c.run(sql, params);
        if (plans)
            std::fprintf(stderr, "%s: transfer's bare side, %s in %lld ms\n", benchinventory::backendName(),
                         qPrintable(what), static_cast<long long>(t.elapsed()));
    };
    const QString today = isoDate(QDate::currentDate());
    bare.commit(); // a read before now would see the rows as they were then
    c.begin();
    struct Row {
        int data = 0, gauge = 0, centre = 0, interval = 0;
        QString order, certificate;
        QVariant oldCheck, oldKind, oldState, oldDue, oldCertificate, oldCertificateCheck;
        QHash<QString, QString> header;
    };
    std::vector<Row> rows;
    QHash<int, std::size_t> byData;
    for (const QStringList& r :
         c.rows(QStringLiteral("select d.data_id, d.pm_id, d.kst_id, d.intervall, d.auftrag, d.kalib_schein,"
                               " a.vorgang_id, a.vorgangart_id, a.status_id, a.nextkal is null, a.nextkal,"
                               " a.kalib_vorgangid, a.kalib_schein is null, a.kalib_schein"
                               " from vendrixdaten d join artikel a on a.artikel_id = d.pm_id"
                               " where d.stationkey = ? and a.status_id = 5 order by d.data_id") +
                    (server ? QStringLiteral(" for update") : QString()),
                {desk.stationkey})) {
        Row row;
        row.data = r[0].toInt();
        row.gauge = r[1].toInt();
        row.centre = r[2].toInt();
        row.interval = r[3].toInt();
        row.order = r[4].isEmpty() ? desk.orderNumber : r[4];
        row.certificate = desk.certificateFolder ? r[5] : QString();
        row.oldCheck = r[6].toInt();
        row.oldKind = r[7].toInt();
        row.oldState = r[8].toInt();
        // No due date, NULL or empty, is journalled as none.
        row.oldDue = r[10].isEmpty() ? QVariant() : QVariant(r[10]);
        row.oldCertificateCheck = r[11].toInt();
        row.oldCertificate = textOrNull(r, 12);
        byData.insert(row.data, rows.size());
        rows.push_back(std::move(row));
    }
    // The header values: the first of each name.
    for (const QStringList& r :
         c.rows(QStringLiteral("select data_id, benennung, wert from vendrixdatenpos where stationkey = ?"
                               " and sektion = 'MESSDATEN' order by datapos_id"),
                {desk.stationkey})) {
        const auto it = byData.constFind(r[0].toInt());
        if (it != byData.cend() && !rows[*it].header.contains(r[1])) rows[*it].header.insert(r[1], r[2]);
    }
    QList<std::pair<QString, int>> verdicts;
    for (const QStringList& r :
         c.rows(QStringLiteral("select benennung1, xlation from befund_extern"
                               " where imptype_id = 1 and vendor_id = 94 order by xlation")))
        verdicts.append({r[0].trimmed(), r[1].toInt()});
    auto verdictOf = [&](const QString& text) {
        for (const auto& [name, id] : verdicts)
            if (id > 0 && name.compare(text.trimmed(), Qt::CaseInsensitive) == 0) return id;
        return 0;
    };
    QList<std::pair<QString, int>> inspectors;
    int largestInspector = 0;
    for (const QStringList& r :
         c.rows(QStringLiteral("select name1, pruefer_id from pruefer order by pruefer_id"))) {
        inspectors.append({r[0].trimmed(), r[1].toInt()});
        largestInspector = std::max(largestInspector, r[1].toInt());
    }
    loadbare::Inserts newInspectors(c, QStringLiteral("pruefer"),
                                    {QStringLiteral("name1"), QStringLiteral("notes"),
                                     QStringLiteral("status_id"), QStringLiteral("pruefer_id"),
                                     QStringLiteral("intern")},
                                    100);
    auto inspectorOf = [&](const QString& text) {
        if (placeholder(text)) return 0;
        for (const auto& [name, id] : inspectors)
            if (name.compare(text.trimmed(), Qt::CaseInsensitive) == 0) return id;
        inspectors.append({text.trimmed(), ++largestInspector});
        newInspectors.add({text.trimmed(), QStringLiteral("Von TarveloVendrix hinzugefügt"),
                           QStringLiteral("1"), largestInspector, QStringLiteral("0")});
        return largestInspector;
    };
    const QStringList largest =
        c.rows(QStringLiteral(
                   "select (select max(vorgang_id) from vorgang), (select max(kosten_id) from kosten),"
                   " (select max(vendrix_id) from vendrix), (select max(undo_id) from vorgangundo)"))
            .front();
    const int firstCheck = largest[0].toInt() + 1, firstCost = largest[1].toInt() + 1,
              firstOrder = largest[2].toInt() + 1, firstUndo = largest[3].toInt() + 1;
    const QVariant user = server ? QVariant(desk.databaseUser) : QVariant(QString());
    {
        loadbare::Inserts checks(
            c, QStringLiteral("vorgang"),
            {QStringLiteral("notes"), QStringLiteral("vorgangdatum"), QStringLiteral("vorgangart_id"),
             QStringLiteral("pruefer_id"), QStringLiteral("user_id"), QStringLiteral("artikel_id"),
             QStringLiteral("vorgang_id"), QStringLiteral("kostenstelle_id"), QStringLiteral("intern"),
             QStringLiteral("befund_id"), QStringLiteral("datum_erstellt"), QStringLiteral("user_erstellt"),
             QStringLiteral("kalib_schein")},
            500);
        loadbare::Inserts orders(c, QStringLiteral("vendrix"),
                                 {QStringLiteral("vendrix_id"), QStringLiteral("auftrag_id"),
                                  QStringLiteral("vorgang_id"), QStringLiteral("artikel_id"),
                                  QStringLiteral("datum"), QStringLiteral("notes")},
                                 500);
        loadbare::Inserts journal(c, QStringLiteral("vorgangundo"),
                                  {QStringLiteral("artikel_id"), QStringLiteral("alt_vorgang_id"),
                                   QStringLiteral("alt_vorgangart_id"), QStringLiteral("alt_status_id"),
                                   QStringLiteral("alt_nextkal"), QStringLiteral("alt_kalibschein"),
                                   QStringLiteral("alt_kalibvorgangid"), QStringLiteral("neu_vorgang_id"),
                                   QStringLiteral("neu_vorgangart_id"), QStringLiteral("neu_status_id"),
                                   QStringLiteral("stationkey"), QStringLiteral("undo_id")},
                                  500);
        ratingbare::Updates gauges(c, QStringLiteral("artikel"), QStringLiteral("artikel_id"),
                                   {QStringLiteral("vorgang_id"), QStringLiteral("vorgangart_id"),
                                    QStringLiteral("kalib_vorgangid"), QStringLiteral("kalib_schein"),
                                    QStringLiteral("nextkal"), QStringLiteral("status_id")});
        int n = firstCheck;
        for (std::size_t i = 0; i < rows.size(); ++i, ++n) {
            const Row& row = rows[i];
            const QString verdictText = row.header.value(QStringLiteral("Prüfentscheid"));
            const int verdict = verdictOf(verdictText);
            const QDate tested = testDate(row.header.value(QStringLiteral("Datum")));
            const int inspector = inspectorOf(row.header.value(QStringLiteral("Prüfer")));
            QString notes = placeholder(verdictText) ? QString() : verdictText + QStringLiteral(". ");
            notes += desk.german ? QStringLiteral("Externe Kalibrierung.")
                                 : QStringLiteral("External calibration.");
            const QString number = row.header.value(QStringLiteral("Kalnummer"));
            const QString page = row.header.value(QStringLiteral("Seite"));
            if (desk.certificateFolder && !placeholder(number)) {
                notes += (desk.german ? QStringLiteral(" Kalibrierschein-Nr.:")
                                      : QStringLiteral(" Certificate-No.:")) +
                         number;
                if (!placeholder(page)) notes += QLatin1Char('.') + page;
            }
            checks.add({notes, isoDate(tested), 8, inspector, 0, row.gauge, n, row.centre,
                        QStringLiteral("0"), verdict, today, user,
                        row.certificate.isEmpty() ? QVariant() : QVariant(row.certificate)});
            orders.add({firstOrder + int(i), row.order, n, row.gauge, today,
                        QStringLiteral("Vorgang war erfolgreich")});
            if (int(rows.size() - i) <= kJournalRows)
                journal.add({row.gauge, row.oldCheck, row.oldKind, row.oldState, row.oldDue,
                             row.oldCertificate, row.oldCertificateCheck, n, 8, 1, desk.stationkey,
                             firstUndo + int(i)});
            gauges.add(row.gauge, {QVariant(n), QVariant(8), QVariant(QString::number(n)),
                                   row.certificate.isEmpty() ? QVariant() : QVariant(row.certificate),
                                   QVariant(verdict == 3 ? isoDate(tested) : nextDue(tested, row.interval)),
                                   QVariant(1)});
        }
        newInspectors.flush();
        checks.flush();
        orders.flush();
        journal.flush();
        gauges.flush();
    }
    // The staged steps first take the gauge's own uncertainty, zone and
    // evaluation where its step keeps one, so that the positions are
    // written from the staged steps alone.
    const QString step = QStringLiteral("(case when s.pruefkatalog_id > 0 then s.pruefkatalog_id"
                                        " else d.pruefkatalog_id end)");
    // The steps that keep an uncertainty of their own, grouped once (no key
    // makes a step's row unique): a few of the steps.
    const QString keeping =
        QStringLiteral("(select artikel_id, pruefkatalog_id, pruefpos_id, max(mu) mu, max(ezone) ezone,"
                       " max(evaluation) evaluation from vorgabewerte where mu > 0"
                       " group by artikel_id, pruefkatalog_id, pruefpos_id) w");
    if (server) {
        // On the server a join update to the steps that keep one, grouped
        // in a derived table. Its plan follows the statistics: with those of
        // the staged tables just filled, EXPLAIN shows the staged rows read
        // whole, their steps found by the data id, and the derived table made
        // of every step (`ALL`, a temporary table and a sort), each staged
        // step finding its group there by its step id; with settled
        // statistics each staged gauge's steps are read by the gauge's index
        // (a lateral derived table). Both take about as long here.
        send(QStringLiteral("kept uncertainty"),
             QStringLiteral("update vendrixvorgang s join vendrixdaten d on d.data_id = s.data_id"
                            " and d.stationkey = s.stationkey"
                            " join %1 on w.artikel_id = d.pm_id and w.pruefpos_id = s.pruefpos_id"
                            " and w.pruefkatalog_id = %2"
                            " set s.mu = w.mu, s.ezone = w.ezone, s.evaluation = w.evaluation"
                            " where s.stationkey = ?")
                 .arg(keeping, step),
             {desk.stationkey});
    } else {
        // On the file the same join, as SQLite's update takes it (from).
        send(QStringLiteral("kept uncertainty"),
             QStringLiteral(
                 "update vendrixvorgang as s set mu = w.mu, ezone = w.ezone, evaluation = w.evaluation"
                 " from vendrixdaten d, %1 where s.stationkey = ? and d.data_id = s.data_id"
                 " and d.stationkey = s.stationkey and w.artikel_id = d.pm_id"
                 " and w.pruefpos_id = s.pruefpos_id and w.pruefkatalog_id = %2")
                 .arg(keeping, step),
             {desk.stationkey});
    }
    // Each staged result a position of its gauge's new transaction, with
    // the uncertainty its step now holds.
    send(QStringLiteral("positions"),
         QStringLiteral(
             "insert into vorgangpos (sollwert, ot, ut, istwert, einheiten_id, notes, pruefpos_id,"
             " vorgang_id, rating_yn, mu, ezone, evaluation, befund_id, mark)"
             " select round(s.sollwert), round(s.ot), round(s.ut), round(s.istwert), s.einheiten_id,"
             " coalesce(s.notes, ''), s.pruefpos_id, v.vorgang_id, 1, round(s.mu), 0, 0,"
             " v.befund_id, coalesce(s.mark, '') from vendrixvorgang s"
             " join vendrixdaten d on d.data_id = s.data_id and d.stationkey = s.stationkey"
             " join vorgang v on v.artikel_id = d.pm_id and v.vorgang_id >= ?"
             " where s.stationkey = ?"),
         {firstCheck, desk.stationkey});
    // The external steps of the booked gauges take the lab's values, in one
    // join update; every other step keeps its own.
    const QString staged = QStringLiteral("vendrixvorgang s join vendrixdaten d on d.data_id = s.data_id"
                                          " and d.stationkey = s.stationkey");
    const QString bookedCheck = QStringLiteral("vorgang v on v.artikel_id = d.pm_id and v.vorgang_id >= ?");
    const std::vector<std::pair<QString, QString>> labValues{
        {QStringLiteral("sollwert"), QStringLiteral("round(s.sollwert)")},
        {QStringLiteral("ot"), QStringLiteral("round(s.ot)")},
        {QStringLiteral("ut"), QStringLiteral("round(s.ut)")},
        {QStringLiteral("istwert"), QStringLiteral("round(s.istwert)")},
        {QStringLiteral("einheiten_id"), QStringLiteral("s.einheiten_id")},
        {QStringLiteral("notes"), QStringLiteral("coalesce(s.notes, '')")},
        {QStringLiteral("befund_id"), QStringLiteral("v.befund_id")},
        {QStringLiteral("mark"), QStringLiteral("coalesce(s.mark, '')")}};
    QStringList sets;
    if (server) {
        // On the server the lab's values of the booked steps in one derived
        // table, read first (straight_join) and each of its rows finding its
        // gauge's steps by the gauge's index: left to itself the optimizer
        // scans every step and finds each in the derived table.
        QStringList values;
        for (const auto& [column, value] : labValues) {
            values << value + QStringLiteral(" ") + column;
            sets << QStringLiteral("w.%1 = x.%1").arg(column);
        }
        send(QStringLiteral("step values"),
             QStringLiteral("update (select d.pm_id, %1 pruefkatalog_id, s.pruefpos_id, %2"
                            " from %3 join %4 where s.stationkey = ?) x straight_join vorgabewerte w"
                            " on w.artikel_id = x.pm_id and w.pruefkatalog_id = x.pruefkatalog_id"
                            " and w.pruefpos_id = x.pruefpos_id set %5")
                 .arg(step, values.join(QStringLiteral(", ")), staged, bookedCheck,
                      sets.join(QStringLiteral(", "))),
             {firstCheck, desk.stationkey});
    } else {
        for (const auto& [column, value] : labValues)
            sets << column + QStringLiteral(" = ") + value;
        const QString onStep = QStringLiteral("s.stationkey = ? and d.pm_id = w.artikel_id"
                                              " and s.pruefpos_id = w.pruefpos_id and %1 = w.pruefkatalog_id")
                                   .arg(step);
        send(QStringLiteral("step values"),
             QStringLiteral("update vorgabewerte as w set %1 from %2 join %3 where %4")
                 .arg(sets.join(QStringLiteral(", ")), staged, bookedCheck, onStep),
             {firstCheck, desk.stationkey});
    }
    c.run(QStringLiteral(
              "insert into kosten (waehrung, betrag, kostenstelle_id, vorgang_id, kosten_id)"
              " select ?, 0, kostenstelle_id, vorgang_id, vorgang_id - ? from vorgang where vorgang_id >= ?"),
          {desk.currency, firstCheck - firstCost, firstCheck});
    if (firstUndo + int(rows.size()) > kJournalRows + 1)
        c.run(QStringLiteral("delete from vorgangundo where undo_id < ?"),
              {firstUndo + int(rows.size()) - kJournalRows});
    const QString booked = QStringLiteral("%1 in (select pm_id from vendrixdaten where stationkey = ?)");
    const indexbare::Rewrite index = indexbare::rewrite(booked);
    c.run(index.remove, {desk.stationkey});
    c.run(index.insert, {desk.stationkey, desk.stationkey});
    c.commit();
}

// Every row of every table a booking writes, every column with whether it
// is null, read in ranges of a column so that a large table is never held
// cell by cell; each row one text.
inline std::vector<QStringList> written(bench::Bare& bare) {
    bare.commit();
    struct Read {
        const char* table;
        const char* range; // the column the ranges follow
        const char* order;
    };
    const Read reads[] = {
        {"vorgang", "vorgang_id", "vorgang_id"},
        {"vorgangpos", "vorgang_id", "vorgang_id, pruefpos_id"},
        {"kosten", "kosten_id", "kosten_id"},
        {"vendrix", "vendrix_id", "vendrix_id"},
        {"vorgangundo", "undo_id", "undo_id"},
        {"pruefer", "pruefer_id", "pruefer_id"},
        {"artikel", "artikel_id", "artikel_id"},
        {"vorgabewerte", "artikel_id", "artikel_id, pruefkatalog_id, pruefpos_id"},
        {"vendrixvorgang", "data_id", "stationkey, data_id, pruefpos_id"},
        {"metasearch", "artikel_id", "artikel_id, metadata_id"},
    };
    constexpr qint64 kRange = 20000;
    std::vector<QStringList> all;
    for (const Read& r : reads) {
        const schema::Table* table = schema::findTable(QLatin1String(r.table));
        if (!table) benchinventory::die(QStringLiteral("no table ") + QLatin1String(r.table));
        QStringList columns;
        for (const schema::Column& col : table->columns)
            columns << QLatin1String(col.name);
        const QString range = QLatin1String(r.range);
        const QStringList bounds =
            bare.rows(QStringLiteral("select min(%1), max(%1) from %2").arg(range, QLatin1String(r.table)))
                .front();
        std::vector<std::pair<QString, trvdb::Params>> parts;
        if (!bounds[0].isEmpty())
            for (qint64 from = bounds[0].toLongLong(); from <= bounds[1].toLongLong(); from += kRange)
                parts.push_back({range + QStringLiteral(" >= ? and ") + range + QStringLiteral(" < ?"),
                                 {from, from + kRange}});
        parts.push_back({range + QStringLiteral(" is null"), {}});
        for (const auto& [where, params] : parts) {
            std::vector<QStringList> rows;
            loadbare::appendRows(bare, r.table, columns, where, QLatin1String(r.order), params, rows);
            for (const QStringList& row : rows)
                all.push_back({row.join(QStringLiteral(" | "))});
        }
    }
    bare.commit();
    return all;
}

} // namespace transferbare
