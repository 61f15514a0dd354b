// Loading a Decabase-4 file of 10,000 gauge blocks of 12 lines each, as the
// opener and its loader job run it (header, blocks, completion, the one
// group replacing the staged rows), next to a bare client inserting the same
// rows, each statement prepared once, in one transaction. Also the longest
// time the event loop was held. Then the peak memory of loading larger files
// (one of the same blocks, one of many tiny values) above the memory before.
//
//   bench_decabase_load [--backend=sqlite|mariadb]
// Prints RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>hold_ms and
// MEMORY<TAB>what<TAB>backend<TAB>MB.
#include "PeakMemory.h"

#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/HeapTuning.h"
#include "core/Schema.h"
#include "db/Encoding.h"
#include "db/MysqlConnection.h"
#include "db/SqliteConnection.h"
#include "vendrix/app/Application.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/decabase/DecabaseFile.h"
#include "vendrix/decabase/DecabaseStaging.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <mysql.h>
#include <sqlite3.h>

namespace {

constexpr int kBlocks = 10000;
constexpr int kRuns = 3;
const char* const kDatabase = "trvbench_decabase";

using vendrix::App;

[[noreturn]] void die(const QString& what) {
    std::fprintf(stderr, "bench_decabase_load: %s\n", qPrintable(what));
    std::exit(1);
}

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// A larger file for the memory figure, written block by block: `values`
// tiny values per block when given, else the blocks of makeFile().
qint64 writeLargeFile(const QString& path, int blocks, int values) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) die(QStringLiteral("cannot write ") + path);
    auto put = [&f](const QStringList& l) {
        f.write(trvdb::toCp1252(l.join(QStringLiteral("\r\n")) + "\r\n"));
    };
    put({"[HEADER]", "Datum:2026-12-01", "Bearbeiter:Labor", "Labor:x", "KundeNr: K-100",
         QStringLiteral("Stueckzahl:  %1").arg(blocks), "Auftrag:  A-1", "", "", "", ""});
    for (int i = 1; i <= blocks; ++i) {
        const QString id = QString::number(i);
        QStringList l{QStringLiteral("[STAMMDATEN (%1)]").arg(id), QStringLiteral("Identnr=G-%1").arg(id)};
        if (values > 0) {
            for (int v = 0; v < values; ++v)
                l << QStringLiteral("W%1=%2").arg(v).arg(v % 10);
            l << QStringLiteral("[MESSDATEN (%1)]").arg(id) << QStringLiteral("==");
        } else {
            l << (i % 2 ? QStringLiteral("Benennung=Messschieber") : QString::fromUtf8("Benennung=Bügel"))
              << QString::fromUtf8("Prüfintervall=12") << QStringLiteral("Hersteller=M1")
              << QStringLiteral("Seriennr=S%1").arg(id) << QStringLiteral("[MESSDATEN (%1)]").arg(id)
              << QString::fromUtf8("Prüfer=Jürgen Weiß") << QString::fromUtf8("Prüfentscheid=i.O.")
              << QStringLiteral("Datum=2026-11-30") << QStringLiteral("Kalnummer=K%1").arg(id)
              << QStringLiteral("==");
        }
        put(l);
    }
    put({QStringLiteral("[PMTYPEN]")});
    return f.size();
}

QByteArray makeFile() {
    QStringList l{"[HEADER]",
                  "Datum:2026-12-01",
                  QString::fromUtf8("Bearbeiter:Jürgen Weiß"),
                  "Labor:x",
                  "KundeNr: K-100",
                  QStringLiteral("Stueckzahl:  %1").arg(kBlocks),
                  "Auftrag:  A-1",
                  "",
                  "",
                  "",
                  ""};
    for (int i = 1; i <= kBlocks; ++i) {
        const QString id = QString::number(i);
        l << QStringLiteral("[STAMMDATEN (%1)]").arg(id) << QStringLiteral("Identnr=G-%1").arg(id)
          << (i % 2 ? QStringLiteral("Benennung=Messschieber") : QString::fromUtf8("Benennung=Bügel"))
          << QString::fromUtf8("Prüfintervall=12") << QStringLiteral("Hersteller=M1")
          << QStringLiteral("Seriennr=S%1").arg(id) << QStringLiteral("[MESSDATEN (%1)]").arg(id)
          << QString::fromUtf8("Prüfer=Jürgen Weiß") << QString::fromUtf8("Prüfentscheid=i.O.")
          << QStringLiteral("Datum=2026-11-30") << QStringLiteral("Kalnummer=K%1").arg(id)
          << QStringLiteral("==");
    }
    l << QStringLiteral("[PMTYPEN]");
    return trvdb::toCp1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

std::unique_ptr<trvdb::MysqlConnection> server(const QString& database) {
    auto c = std::make_unique<trvdb::MysqlConnection>();
    c->setHost(env("TARVELO_TEST_MYSQL_HOST"));
    c->setPort(env("TARVELO_TEST_MYSQL_PORT").toInt());
    c->setUserName(env("TARVELO_TEST_MYSQL_USER"));
    c->setPassword(env("TARVELO_TEST_MYSQL_PASSWORD"));
    c->setDatabaseName(database);
    c->setTcp(true);
    if (!c->connect()) die(QStringLiteral("MariaDB: ") + c->lastError().message);
    return c;
}

// The staged rows as the file gives them: what the bare client inserts.
struct Rows {
    std::vector<vendrix::DecabaseBlock> blocks;
};

Rows readRows(const QByteArray& bytes) {
    vendrix::DecabaseFile f;
    f.setBytes(bytes);
    if (!f.readHeader()) die(f.message());
    Rows r;
    vendrix::DecabaseBlock b;
    while (f.nextBlock(b) == vendrix::DecabaseFile::Next::Block)
        r.blocks.push_back(b);
    return r;
}

const char* const kDelete[] = {"delete from vendrixdaten where stationkey = 'bench'",
                               "delete from vendrixdatenpos where stationkey = 'bench'",
                               "delete from vendrixvorgang where stationkey = 'bench'"};
const char* const kInsertRow =
    "insert into vendrixdaten (data_id, pmidentnr, pmtyp_id, pruefkatalog_id, pruefkatalogtext, intervall,"
    " pruefertext, befund_id, auftrag, stationkey) values (?,?,?,?,?,?,?,?,?,'bench')";
const char* const kInsertValue = "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion,"
                                 " stationkey) values (?,?,?,?,?,'bench')";

double bareSqlite(const QString& file, const Rows& rows) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (const char* d : kDelete)
        sqlite3_exec(db, d, nullptr, nullptr, nullptr);
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(db, kInsertRow, -1, &row, nullptr);
    sqlite3_prepare_v2(db, kInsertValue, -1, &value, nullptr);
    auto text = [](sqlite3_stmt* s, int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    for (const auto& b : rows.blocks) {
        const bool odd = b.id % 2;
        sqlite3_reset(row);
        sqlite3_bind_int(row, 1, b.id);
        text(row, 2, b.first(true, QStringLiteral("Identnr")));
        sqlite3_bind_int(row, 3, odd ? 1 : 0);
        sqlite3_bind_int(row, 4, odd ? 0 : 5);
        text(row, 5, b.first(true, QStringLiteral("Benennung")));
        sqlite3_bind_int(row, 6, odd ? 12 : 0);
        text(row, 7, b.first(false, QString::fromUtf8("Prüfer")));
        sqlite3_bind_int(row, 8, 1);
        text(row, 9, QStringLiteral("A-1"));
        sqlite3_step(row);
    }
    for (const auto& b : rows.blocks)
        for (const auto& v : b.values) {
            sqlite3_reset(value);
            sqlite3_bind_int(value, 1, v.datapos);
            sqlite3_bind_int(value, 2, b.id);
            text(value, 3, v.name);
            text(value, 4, v.value);
            text(value, 5, v.section());
            sqlite3_step(value);
        }
    sqlite3_finalize(row);
    sqlite3_finalize(value);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return double(t.nsecsElapsed()) / 1e6;
}

// MariaDB through its C API: two statements prepared once, Windows-1252 texts.
double bareMariaDb(const Rows& rows) {
    QElapsedTimer t;
    t.start();
    MYSQL* m = mysql_init(nullptr);
    unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(m, MYSQL_OPT_PROTOCOL, &tcp);
    if (!mysql_real_connect(m, env("TARVELO_TEST_MYSQL_HOST").toUtf8().constData(),
                            env("TARVELO_TEST_MYSQL_USER").toUtf8().constData(),
                            env("TARVELO_TEST_MYSQL_PASSWORD").toUtf8().constData(), kDatabase,
                            env("TARVELO_TEST_MYSQL_PORT").toUInt(), nullptr, 0))
        die(QString::fromUtf8(mysql_error(m)));
    mysql_set_character_set(m, "latin1");
    mysql_autocommit(m, 0);
    for (const char* d : kDelete)
        mysql_query(m, d);
    MYSQL_STMT* row = mysql_stmt_init(m);
    MYSQL_STMT* value = mysql_stmt_init(m);
    mysql_stmt_prepare(row, kInsertRow, static_cast<unsigned long>(strlen(kInsertRow)));
    mysql_stmt_prepare(value, kInsertValue, static_cast<unsigned long>(strlen(kInsertValue)));
    struct Bound {
        std::vector<MYSQL_BIND> binds;
        std::vector<QByteArray> texts;
        std::vector<int> ints;
        std::vector<unsigned long> lengths;
    };
    auto run = [](MYSQL_STMT* st, const std::vector<QVariant>& values) {
        Bound b;
        b.binds.resize(values.size());
        b.texts.resize(values.size());
        b.ints.resize(values.size());
        b.lengths.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            MYSQL_BIND& x = b.binds[i];
            x = {};
            if (values[i].typeId() == QMetaType::Int) {
                b.ints[i] = values[i].toInt();
                x.buffer_type = MYSQL_TYPE_LONG;
                x.buffer = &b.ints[i];
            } else {
                b.texts[i] = trvdb::toCp1252(values[i].toString());
                b.lengths[i] = static_cast<unsigned long>(b.texts[i].size());
                x.buffer_type = MYSQL_TYPE_STRING;
                x.buffer = b.texts[i].data();
                x.buffer_length = b.lengths[i];
                x.length = &b.lengths[i];
            }
        }
        mysql_stmt_bind_param(st, b.binds.data());
        mysql_stmt_execute(st);
    };
    for (const auto& b : rows.blocks) {
        const bool odd = b.id % 2;
        run(row, {b.id, b.first(true, QStringLiteral("Identnr")), odd ? 1 : 0, odd ? 0 : 5,
                  b.first(true, QStringLiteral("Benennung")), odd ? 12 : 0,
                  b.first(false, QString::fromUtf8("Prüfer")), 1, QStringLiteral("A-1")});
    }
    for (const auto& b : rows.blocks)
        for (const auto& v : b.values)
            run(value, {v.datapos, b.id, v.name, v.value, v.section()});
    mysql_stmt_close(row);
    mysql_stmt_close(value);
    mysql_commit(m);
    mysql_close(m);
    return double(t.nsecsElapsed()) / 1e6;
}

// The reader and the staging alone, as the loader runs them, without the
// window's list and the check that follow.
void readAndStage(const QString& path) {
    vendrix::DecabaseFile f;
    if (!f.load(path) || !f.readHeader()) die(f.message());
    std::vector<vendrix::DecabaseRow> rows;
    std::vector<QString> verdicts;
    vendrix::DecabaseBlock b;
    while (f.nextBlock(b) == vendrix::DecabaseFile::Next::Block) {
        verdicts.emplace_back();
        rows.push_back(vendrix::rowTextsOf(b, &verdicts.back()));
    }
    if (!f.message().isEmpty()) die(f.message());
    vendrix::completeDecabaseLookups(rows, verdicts, f.header().auftragnr);
    verdicts = {};
    trvdb::DbError error;
    if (!vendrix::stageDecabaseRows(vendrix::walkOf(f), rows, &error)) die(error.message);
}

double ours(const QString& path, qint64* hold) {
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
    });
    QElapsedTimer t;
    t.start();
    sinceTick.start();
    tick.start(10);
    if (!vendrix::OpenDecabaseDATDrop(path)) die(QStringLiteral("the load did not start"));
    controls::waitForAllJobs(3600000);
    longest = std::max(longest, sinceTick.elapsed());
    *hold = std::min(*hold, longest);
    return double(t.nsecsElapsed()) / 1e6;
}

int staged(trvdb::Connection& c) {
    auto cur = c.query(QStringLiteral("select count(*) from vendrixdatenpos where stationkey = 'bench'"));
    return cur.isNil() || cur.eof() ? -1 : cur.integer(1);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app::keepFreedHeap(); // as the companion keeps it
    QApplication app(argc, argv);
    QString backend = QStringLiteral("sqlite");
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--backend=")) backend = QString::fromLatin1(argv[i] + 10);
    const bool onServer = backend == QLatin1String("mariadb");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    const QByteArray bytes = makeFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            die(QStringLiteral("cannot write the file"));
    }
    const QString file = dir.filePath(QStringLiteral("decabase.rsd"));
    std::shared_ptr<trvdb::Connection> c;
    QString error;
    if (onServer) {
        auto admin = server(QString());
        admin->execute(QStringLiteral("drop database if exists %1").arg(QLatin1String(kDatabase)));
        if (!admin->execute(
                QStringLiteral("create database %1 character set latin1 collate latin1_german1_ci")
                    .arg(QLatin1String(kDatabase))))
            die(admin->lastError().message);
        c = server(QString::fromLatin1(kDatabase));
        if (!schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) die(error);
    } else {
        auto s = std::make_shared<trvdb::SqliteConnection>();
        s->setDatabaseFile(file);
        if (!s->connect(true)) die(s->lastError().message);
        if (!schema::createEmptyDatabase(*s, schema::Dialect::Sqlite, &error)) die(error);
        c = s;
    }
    for (const auto& [sql, params] : std::vector<std::pair<const char*, trvdb::Params>>{
             {"insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)",
              {}},
             {"insert into pruefkatalog (pruefkatalog_id, benennung1, intern, imptype_id) values (5, ?, 0, "
              "1)",
              {QString::fromUtf8("Bügel")}},
             {"insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values ('i.O.', 1, 0, "
              "1)",
              {}}})
        if (!c->execute(QString::fromLatin1(sql), params)) die(c->lastError().message);
    c->commit();

    App.reset();
    App.stationkey = QStringLiteral("bench");
    App.customerid = QStringLiteral("K-100");
    if (onServer) {
        App.netdb = 2;
        App.db2 = c;
    } else {
        App.netdb = 0;
        App.db = c;
    }
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    const Rows rows = readRows(bytes);

    double best = 1e18, bare = 1e18;
    qint64 hold = std::numeric_limits<qint64>::max(); // the least of the runs' longest holds
    for (int run = 0; run < kRuns; ++run) {
        bare = std::min(bare, onServer ? bareMariaDb(rows) : bareSqlite(file, rows));
        best = std::min(best, ours(path, &hold));
        c->commit(); // no read left open across the bare client's writes
    }
    std::fprintf(stderr, "bench_decabase_load: %d values staged\n", staged(*c));
    std::printf("RESULT\tdecabase load 10000 blocks\t%s\t%.1f\t%.1f\t%.1f\n", onServer ? "mariadb" : "sqlite",
                best, bare, double(hold));
    std::fflush(stdout);
    c->commit();

    // The memory a load takes above what the program held before it.
    const struct {
        const char* what;
        int blocks, values;
    } large[] = {{"blocks as above", 50000, 0}, {"tiny values", 4000, 100}};
    for (const auto& l : large) {
        const QString big = dir.filePath(QStringLiteral("large.dat"));
        const qint64 size = writeLargeFile(big, l.blocks, l.values);
        qint64 unused = std::numeric_limits<qint64>::max();
        const double peak = bench::peakAboveStartMB([&] { ours(big, &unused); });
        c->commit();
        std::fprintf(stderr, "bench_decabase_load: %d values staged\n", staged(*c));
        std::printf("MEMORY\tdecabase load of %.1f MB (%d blocks, %s), peak above the start\t%s\t%.1f\n",
                    double(size) / (1024.0 * 1024.0), l.blocks, l.what, onServer ? "mariadb" : "sqlite",
                    peak);
        const double alone = bench::peakAboveStartMB([&] { readAndStage(big); });
        c->commit();
        std::printf("MEMORY\tdecabase reading and staging of %.1f MB (%d blocks, %s), peak above the start"
                    "\t%s\t%.1f\n",
                    double(size) / (1024.0 * 1024.0), l.blocks, l.what, onServer ? "mariadb" : "sqlite",
                    alone);
        std::fflush(stdout);
        QFile::remove(big);
    }
    App.db.reset();
    App.db2.reset();
    c.reset();
    if (onServer)
        server(QString())->execute(QStringLiteral("drop database %1").arg(QLatin1String(kDatabase)));
    return 0;
}
