#pragma once

#include "../gauges/GaugeTestSupport.h"

#include "mainwindow/GaugeList.h"

#include "transactions/DialogKSTWechsel.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard13.h"
#include "transactions/wizzard14.h"
#include "transactions/wizzardSchrott.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>

namespace gtest_transactions {

using gtest_gauges::u;

// Every cell of a list's first columns, row by row.
inline QStringList listCells(const controls::ListBox* list, int columns) {
    QStringList all;
    for (int r = 0; r < list->listCount(); ++r)
        for (int c = 0; c < columns; ++c)
            all << list->cell(r, c);
    return all;
}

// The fixture database with the gauge history on one back-end, a fixed clock
// (Tuesday 2024-05-07 09:05:42) and this installation's key.
class TransactionDb : public gtest_gauges::GaugeDb {
  protected:
    void SetUp() override {
        GaugeDb::SetUp();
        App.stationkey = QStringLiteral("st_1");
        setNow(QDateTime(QDate(2024, 5, 7), QTime(9, 5, 42)));
        responder.shown.clear();
    }
    void TearDown() override {
        transactions::setClock({});
        // No window of one test is met again by the next.
        // A row that failed half way leaves its window open, or closed with
        // its delete still pending. Each is looked up just before it closes:
        // building the next (the undo window reads its list) runs the loop,
        // which deletes a window closed before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::function<QWidget*()> windows[] = {
            [] { return WindowAusgabe::current(); },   [] { return WindowRuecknahme::current(); },
            [] { return DialogKSTWechsel::get(); },    [] { return wizzard11::get(); },
            [] { return wizzard13::get(); },           [] { return wizzard14::get(); },
            [] { return UndoVorgang::get(); },         [] { return wizzard12::current(); },
            [] { return wizzardSchrott2::current(); }, [] { return wizzardSchrott::current(); }};
        for (const auto& window : windows) {
            const QPointer<QWidget> open = window();
            if (open) open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        GaugeDb::TearDown();
    }
    static void setNow(const QDateTime& t) {
        transactions::setClock([t] { return t; });
    }
    // Selects the gauge in the main list, as a click does.
    void selectInMainList(int id) {
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            if (w->ListeListBox1->cell(r, gaugelist::Id) == QString::number(id)) {
                w->ListeListBox1->setListIndex(r);
                return;
            }
        FAIL() << "gauge " << id << " is not in the main list";
    }

    // The text of the first field of a query's first row.
    QString one(const QString& sql, const trvdb::Params& params = {}) {
        const QStringList v = column(sql, params);
        return v.isEmpty() ? QStringLiteral("<no row>") : v.first();
    }
    // A gauge's columns, joined by "|".
    QString gauge(int g, const char* columns) {
        return rows(QStringLiteral("select %1 from artikel where artikel_id = ?").arg(QLatin1String(columns)),
                    {g})
            .value(0);
    }
    QString vorgang(int id, const char* columns) {
        return rows(QStringLiteral("select %1 from vorgang where vorgang_id = ?").arg(QLatin1String(columns)),
                    {id})
            .value(0);
    }
    QStringList undoRows(int g, const char* columns) {
        return rows(QStringLiteral("select %1 from vorgangundo where artikel_id = ? order by undo_id")
                        .arg(QLatin1String(columns)),
                    {g});
    }
    // Gauge 1's default values for a check, each in unit 1: "Zylinder" (step
    // 1) 12.5 +-0.05; "Ebenheit" (step 4) nominal -25, upper 0, lower
    // -1234.56789, uncertainty 7 (zone code 1, evaluation 2); step 2 without
    // a tolerance; step 3 attributive.
    void giveGaugeOneItsCheckSteps() {
        exec(QStringLiteral("update vorgabewerte set einheiten_id = 1, sollwert = 1250000, ot = 5000,"
                            " ut = -5000 where artikel_id = 1 and pruefpos_id = 1"));
        exec(QStringLiteral(
            "update vorgabewerte set einheiten_id = 1 where artikel_id = 1 and pruefpos_id = 2"));
        exec(
            QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                           " sollwert, ot, ut, evaluation, mu, ezone) values"
                           " (1, 1, 4, 1, -2500000, 0, -123456789, 2, 7, 1),"
                           " (1, 1, 3, 1, 0, 0, 0, 2, 0, 0)"));
    }
    // Gauge 1's check steps as the wizards take them, Zylinder without an
    // uncertainty; no certificate folder, the plain rating, German texts.
    void prepareCheckOfGaugeOne() {
        giveGaugeOneItsCheckSteps();
        exec(QStringLiteral(
            "update vorgabewerte set mu = 0, ezone = 0 where artikel_id = 1 and pruefpos_id = 1"));
        App.pref_kspath.clear();
        App.ratingtype = 0;
        App.sprachversion = 0;
    }

    // A transaction's cost rows: id|amount|cost centre|currency, by id.
    QString kostenRows(int n) {
        QStringList out;
        for (const QString& r :
             rows(QStringLiteral("select kosten_id, betrag, kostenstelle_id, waehrung from kosten"
                                 " where vorgang_id = ? order by kosten_id"),
                  {n})) {
            QStringList c = r.split(QLatin1Char('|'));
            c[1] = QString::number(c[1].toDouble());
            out << c.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }

    // Journal rows of another installation for gauges that do not exist.
    void fillJournal(int rowsWanted) {
        for (int i = 0; i < rowsWanted; ++i)
            exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, stationkey) values (?,?,?)"),
                 {100 + i, 1000 + i, QStringLiteral("other")});
    }
    // A trigger that refuses every new transaction row.
    void refuseTransactionRows() {
        if (kind == 0)
            exec(QStringLiteral("create trigger refuse before insert on vorgang"
                                " begin select raise(abort, 'refused by test'); end"));
        else
            exec(QStringLiteral("create trigger refuse before insert on vorgang for each row"
                                " signal sqlstate '45000' set message_text = 'refused by test'"));
    }
    // A statement run and committed by another desk on the same database.
    void atAnotherDesk(const QString& sql) {
        ASSERT_TRUE(otherDesk().execute(sql)) << otherDesk().lastError().message.toStdString();
    }
    bool noteShown() const {
        for (const auto& r : responder.shown)
            if (r.kind == controls::DialogKind::Note) return true;
        return false;
    }

    static inline const QString remark = QString::fromUtf8("O'Brien \"Prüf\" süß\nzweite Zeile");
};

} // namespace gtest_transactions
