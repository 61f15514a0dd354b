#include "Inventory.h"

#include "app/Application.h"
#include "core/Schema.h"
#include "db/SqliteConnection.h"

#include <QDate>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace benchinventory {

namespace {

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "generator: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void bindText(sqlite3_stmt* st, int i, const QByteArray& text) {
    sqlite3_bind_text(st, i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs one insert for the row numbers first .. first + count - 1.
void fillRows(sqlite3* db, const char* sql, int first, int count,
              const std::function<void(sqlite3_stmt*, int)>& bind) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    for (int i = first; i < first + count; ++i) {
        bind(st, i);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

} // namespace

// 50,000 gauges of 20 types, 30 manufacturers and 40 cost centres in every
// state, due dates spread over three years, and 500,000 transactions.
QString generate(const QString& dir) {
    const QString file = dir + QStringLiteral("/inventory.rsd");
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(file);
        c.connect(true);
        QString error;
        if (!schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(error));
            std::abort();
        }
        c.close();
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    const auto fill = [&](const char* sql, int count, const std::function<void(sqlite3_stmt*, int)>& bind) {
        fillRows(db, sql, 1, count, bind);
    };
    fill("insert into artikelart (artikelart_id, benennung1, intervall) values (?,?,?)", 20,
         [](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i);
             bindText(st, 2, QStringLiteral("Prüfmitteltyp %1").arg(i).toUtf8());
             sqlite3_bind_int(st, 3, i == 20 ? 0 : 6 * (1 + i % 4));
         });
    fill("insert into hersteller (hersteller_id, benennung1) values (?,?)", 30, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i);
        bindText(st, 2, QStringLiteral("Hersteller Größe %1").arg(i).toUtf8());
    });
    fill("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values (?,?,1)", 40,
         [](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i + 1); // 1 is the issue point of every new database
             bindText(st, 2, QStringLiteral("Kostenstelle %1").arg(i).toUtf8());
         });
    const QDate start(2022, 1, 1);
    fill("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id, "
         "kostenstelle_id,"
         " intervall, status_id, nextkal, rating, kalib_schein, kalib_vorgangid) values "
         "(?,?,?,?,?,?,?,?,?,?,?,?)",
         kGauges, [&](sqlite3_stmt* st, int i) {
             // Mostly in use; a few of every other state.
             static const int states[] = {1, 1, 1, 1, 1, 1, 4, 4, 2, 3, 5, 6, 7, 8, 1, 4};
             sqlite3_bind_int(st, 1, i);
             bindText(st, 2,
                      QStringLiteral("PM-%1").arg((i * 7919) % 1000003, 7, 10, QLatin1Char('0')).toUtf8());
             bindText(st, 3, QByteArrayLiteral("Bügelmessschraube"));
             sqlite3_bind_int(st, 4, 1 + i % 20);
             sqlite3_bind_int(st, 5, 1 + i % 30);
             sqlite3_bind_int(st, 6, 1 + i % 41);
             sqlite3_bind_int(st, 7, 12);
             sqlite3_bind_int(st, 8, states[i % 16]);
             bindText(st, 9, start.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
             if (i % 5 == 0)
                 sqlite3_bind_null(st, 10);
             else
                 sqlite3_bind_int(st, 10, i % 101);
             bindText(st, 11, QStringLiteral("KS-%1.pdf").arg(i).toUtf8());
             bindText(st, 12, QByteArray::number(i % 3 == 0 ? 0 : i * 10));
         });
    fill("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, user_id, kostenstelle_id,"
         " notes, rating) values (?,?,?,?,?,?,?,?)",
         kTransactions, [&](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i);
             bindText(st, 2, start.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
             sqlite3_bind_int(st, 3, 1 + i % 14);
             sqlite3_bind_int(st, 4, 1 + i % kGauges);
             sqlite3_bind_int(st, 5, 1);
             sqlite3_bind_int(st, 6, 1 + i % 41);
             bindText(st, 7, QByteArrayLiteral("Vorgang"));
             sqlite3_bind_int(st, 8, i % 101);
         });
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return file;
}

void addCharacteristics(const QString& file) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    const auto fill = [&](const char* sql, int count, const std::function<void(sqlite3_stmt*, int)>& bind) {
        fillRows(db, sql, 0, count, bind);
    };
    fill("insert into merkmale (merkmal_id, benennung1, art) values (?,?,?)", kCharacteristics,
         [](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i + 1);
             bindText(st, 2, QStringLiteral("Merkmal Größe %1").arg(i + 1).toUtf8());
             sqlite3_bind_int(st, 3, i % 2);
         });
    // Type t (1-20) carries the characteristics t, t+1 and t+2; 23 to 30
    // belong to no type.
    fill("insert into artikelartmm (artikelart_id, merkmal_id) values (?,?)", 20 * 3,
         [](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, 1 + i / 3);
             sqlite3_bind_int(st, 2, 1 + i / 3 + i % 3);
         });
    fill("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values (?,?,?,?,?)",
         kGauges * 4, [](sqlite3_stmt* st, int i) {
             const int gauge = 1 + i / 4;
             const int type = 1 + gauge % 20; // as generate() gives it
             const bool fixed = i % 4 < 3;
             const int merkmal = fixed ? type + i % 4 : 23 + gauge % 8;
             sqlite3_bind_int(st, 1, gauge);
             sqlite3_bind_int(st, 2, merkmal);
             sqlite3_bind_int(st, 3, merkmal % 2);
             sqlite3_bind_int(st, 4, fixed ? 0 : 1);
             bindText(st, 5, QStringLiteral("%1,%2 mm").arg(gauge % 97).arg(i % 10).toUtf8());
         });
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void useAsDatabase(const QString& file) {
    auto c = std::make_shared<trvdb::SqliteConnection>();
    c->setDatabaseFile(file);
    c->connect();
    App.netdb = 0;
    App.db = c;
}

} // namespace benchinventory
