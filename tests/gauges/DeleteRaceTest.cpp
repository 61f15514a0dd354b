// Deleting used gauges while other desks work on the same server database.
// The delete locks the gauge row first, then its transactions. Another desk
// that locks in the other order (a transaction row first, then the gauge row)
// meets it in a deadlock, and the server gives up the lighter side: the
// delete's locking read. The delete then runs again, and the user reads no
// box. Two desks that both delete lock in the same order: they wait on each
// other but never deadlock, and every gauge ends deleted once, without a box.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "core/Log.h"
#include "gauges/ops/GaugeRecords.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <semaphore>
#include <string>
#include <thread>

namespace {

// Set in the second desk's process only: the database it works on.
constexpr const char* kSecondDesk = "TARVELO_DELETE_RACE_DATABASE";

constexpr int kGaugesPerRound = 8;
constexpr int kRounds = 40;

QString oneLine(QString s) {
    return s.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

qint64 logSize() {
    QFile log(logFilePath());
    return log.exists() ? log.size() : 0;
}

QString logSince(qint64 from) {
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) return QString();
    return QString::fromUtf8(log.readAll());
}

void setUpDesk() {
    App.metasearchtab = true;
    App.pref_databaseuser = QStringLiteral("desk");
    App.pref_waehrung = QStringLiteral("EUR");
}

QStringList boxTexts(controls::RecordingResponder& responder) {
    QStringList texts;
    for (const auto& box : responder.shown)
        texts << box.title + QStringLiteral(": ") + oneLine(box.text);
    responder.shown.clear();
    return texts;
}

// A gauge in use everywhere the delete reaches, with only its creation
// among its transactions: still one the user may delete.
bool addUsedGauge(trvdb::TransactionGuard& g, int id) {
    return g.execute(QStringLiteral("insert into artikel (artikel_id, ident_nr, status_id, vorgang_id,"
                                    " vorgangart_id) values (?, ?, 1, ?, 10)"),
                     {id, QStringLiteral("R-%1").arg(id), id}) &&
           g.execute(
               QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id)"
                              " values (?, '2024-01-02', 10, ?)"),
               {id, id}) &&
           g.execute(QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag, status)"
                                    " values (?, ?, 100, 0)"),
                     {id, id}) &&
           g.execute(QStringLiteral("insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id)"
                                    " values (?, 1, 1), (?, 2, 2)"),
                     {id, id}) &&
           g.execute(QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id)"
                                    " values (?, 1, 1), (?, 1, 2)"),
                     {id, id}) &&
           g.execute(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status)"
                                    " values (?, 1, 1, 0)"),
                     {id}) &&
           g.execute(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, neu_vorgang_id)"
                                    " values (?, ?, ?)"),
                     {id, id, id}) &&
           g.execute(QStringLiteral("insert into metasearch (artikel_id, metadata_id, metadata)"
                                    " values (?, '1', 'a'), (?, '2', 'b'), (?, '3', 'c')"),
                     {id, id, id}) &&
           g.execute(QStringLiteral("insert into vendrix (vendrix_id, artikel_id, vorgang_id, notes)"
                                    " values (?, ?, ?, 'x')"),
                     {id, id, id});
}

bool addUsedGauges(trvdb::Connection& c, int from, int to) {
    trvdb::TransactionGuard g(c);
    for (int id = from; id <= to; ++id)
        if (!addUsedGauge(g, id)) {
            ADD_FAILURE() << g.error().message.toStdString();
            return false;
        }
    if (g.commit()) return true;
    ADD_FAILURE() << g.error().message.toStdString();
    return false;
}

// Rows of the gauges from..to in every table the delete clears, as another
// desk reads them.
int rowsOf(trvdb::Connection& reader, int from, int to) {
    int rows = 0;
    for (const char* table :
         {"artikel", "vorgang", "vorgabewerte", "artikelmerkmale", "vorgangundo", "metasearch", "vendrix"}) {
        trvdb::Cursor c =
            reader.query(QStringLiteral("select count(*) from %1 where artikel_id between ? and ?")
                             .arg(QLatin1String(table)),
                         {from, to});
        EXPECT_FALSE(c.isNil()) << reader.lastError().message.toStdString();
        rows += c.isNil() ? 1 : c.integer(1);
    }
    for (const char* table : {"kosten", "vorgangpos"}) {
        trvdb::Cursor c =
            reader.query(QStringLiteral("select count(*) from %1 where vorgang_id between ? and ?")
                             .arg(QLatin1String(table)),
                         {from, to});
        EXPECT_FALSE(c.isNil()) << reader.lastError().message.toStdString();
        rows += c.isNil() ? 1 : c.integer(1);
    }
    reader.endIdleReads();
    return rows;
}

// A fresh server database with the master data, opened as this desk's.
class DeleteAmongDesks : public ::testing::Test {
  protected:
    void SetUp() override {
        // The second desk opens the race's database itself.
        if (qEnvironmentVariableIsSet(kSecondDesk)) return;
        App.reset();
        db = std::make_unique<testenv::FixtureDatabase>(trvdb::BackendKind::Mysql, QStringLiteral("delrace"));
        setUpDesk();
        maker = db->backend->connect();
        reader = db->backend->connect();
    }
    void TearDown() override {
        // The desk lets go of the database before it is dropped.
        App.reset();
        maker.reset();
        reader.reset();
        db.reset();
    }

    std::unique_ptr<testenv::FixtureDatabase> db;
    std::unique_ptr<trvdb::Connection> maker, reader;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

// Another desk has a transaction row of the gauge locked, with work of its
// own in flight, while this desk deletes the gauge; once the delete waits for
// that row, the other desk changes the gauge row the delete holds. The
// server gives the delete's read up; the delete runs again after the other
// desk's commit, and deletes the gauge.
TEST_F(DeleteAmongDesks, ADeleteGivenUpForADeadlockRunsAgain) {
    const int gauge = 1000;
    ASSERT_TRUE(addUsedGauges(*maker, gauge - 1, gauge + 1));
    ASSERT_TRUE(
        trvdb::executeAlone(*maker, QStringLiteral("create table otherwork (id integer primary key)")));
    const int neighbours = rowsOf(*reader, gauge - 1, gauge - 1) + rowsOf(*reader, gauge + 1, gauge + 1);

    std::unique_ptr<trvdb::Connection> other = db->backend->connect();
    std::unique_ptr<trvdb::Connection> watch = db->backend->connect();
    std::binary_semaphore holding(0);
    bool held = false, deleteReads = false, otherStood = false;
    trvdb::DbError otherError;
    std::thread desk([&] {
        trvdb::TransactionGuard g(*other);
        // Its own rows first: the heavier side, which the server keeps.
        bool ok = true;
        for (int i = 1; ok && i <= 50; ++i)
            ok = g.execute(QStringLiteral("insert into otherwork (id) values (?)"), {i});
        trvdb::Cursor row =
            ok ? other->query(
                     QStringLiteral("select vorgang_id from vorgang where artikel_id = ? for update"),
                     {gauge})
               : trvdb::Cursor();
        held = ok && !row.isNil() && !row.eof();
        otherError = ok ? other->lastError() : g.error();
        row.close();
        holding.release();
        if (!held) return;
        // The delete has locked the gauge row once it reads the transactions,
        // which wait for the row this desk holds.
        const QDeadlineTimer deadline(60000);
        while (!deleteReads && !deadline.hasExpired()) {
            trvdb::Cursor c = watch->query(
                QStringLiteral("select count(*) from information_schema.processlist where db = database() and"
                               " id <> connection_id() and info like 'select count(%) from vorgang where "
                               "artikel_id =%for update'"));
            deleteReads = !c.isNil() && c.integer(1) > 0;
            c.close();
            watch->endIdleReads();
            if (!deleteReads) QThread::msleep(5);
        }
        otherStood = g.execute(QStringLiteral("update artikel set notes = 'other desk' where artikel_id = ?"),
                               {gauge}) &&
                     g.commit();
        if (!otherStood) otherError = g.error();
    });
    holding.acquire();
    if (!held) desk.join();
    ASSERT_TRUE(held) << otherError.message.toStdString();
    const qint64 from = logSize();
    const bool deleted = DeletePM(gauge);
    desk.join();

    ASSERT_TRUE(deleteReads) << "the delete never read the transactions";
    EXPECT_TRUE(otherStood) << "the other desk was given up instead: " << otherError.message.toStdString();
    EXPECT_TRUE(logSince(from).contains(QStringLiteral("clash with another desk, attempt 1")))
        << logSince(from).toStdString();
    EXPECT_EQ(boxTexts(responder), QStringList());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(rowsOf(*reader, gauge, gauge), 0);
    EXPECT_EQ(rowsOf(*reader, gauge - 1, gauge - 1) + rowsOf(*reader, gauge + 1, gauge + 1), neighbours);
    trvdb::Cursor work = reader->query(QStringLiteral("select count(*) from otherwork"));
    EXPECT_EQ(work.isNil() ? -1 : work.integer(1), 50);
}

// The second desk of the race below: for each "round FIRST LAST" it deletes
// the gauges from LAST down to FIRST, then prints every box it showed, the
// gauges it was told deleted and those told not deleted, and "done". Its
// lines start with "desk ", among the test run's own.
void runSecondDesk(const QString& database) {
    std::shared_ptr<trvdb::Connection> c = testenv::mysqlTo(database);
    ASSERT_TRUE(c);
    testenv::installAsAppConnection(c, trvdb::BackendKind::Mysql);
    setUpDesk();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    std::printf("desk ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        int first = 0, last = 0;
        if (std::sscanf(line.c_str(), "round %d %d", &first, &last) != 2) break;
        for (int g = last; g >= first; --g)
            std::printf(DeletePM(g) ? "desk deleted %d\n" : "desk refused %d\n", g);
        for (const QString& box : boxTexts(responder))
            std::printf("desk box %s\n", box.toUtf8().constData());
        std::printf("desk done\n");
        std::fflush(stdout);
    }
    App.reset();
}

// The second desk's next line of its own; empty when it ended or said
// nothing for two minutes.
QString lineOf(QProcess& desk) {
    for (;;) {
        while (!desk.canReadLine()) {
            if (desk.state() != QProcess::Running && !desk.waitForReadyRead(0)) return QString();
            if (!desk.waitForReadyRead(120000) && !desk.canReadLine()) return QString();
        }
        const QString line = QString::fromUtf8(desk.readLine()).trimmed();
        if (line.startsWith(QLatin1String("desk "))) return line.mid(5);
    }
}

// Two desks delete the same used gauges at once, in opposite orders, round
// after round: the second desk is this test run again as a process of its
// own. Each gauge is told deleted at one desk only; the other desk is told
// that another workstation deleted it.
TEST_F(DeleteAmongDesks, TwoDesksDeletingTheSameGaugesInOppositeOrdersDeleteEachOnce) {
    if (qEnvironmentVariableIsSet(kSecondDesk)) {
        runSecondDesk(qEnvironmentVariable(kSecondDesk));
        return;
    }
    // A gauge on each side of the race that nobody deletes.
    const int below = 999;
    const int above = 1000 + kGaugesPerRound * kRounds;
    ASSERT_TRUE(addUsedGauges(*maker, below, below) && addUsedGauges(*maker, above, above));
    const int keptRows = rowsOf(*reader, below, below) + rowsOf(*reader, above, above);

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondDesk), db->backend->name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(self->test_suite_name()), QString::fromUtf8(self->name()))});
    ASSERT_TRUE(other.waitForStarted(60000));
    ASSERT_EQ(lineOf(other), "ready");

    std::atomic<int> progress{0};
    testenv::HangWatch watch(progress, 0);
    QStringList boxes;
    QList<int> refused;
    std::map<int, int> toldDeleted;
    for (int round = 0; round < kRounds; ++round) {
        const int first = 1000 + round * kGaugesPerRound;
        const int last = first + kGaugesPerRound - 1;
        ASSERT_TRUE(addUsedGauges(*maker, first, last));
        other.write(QStringLiteral("round %1 %2\n").arg(first).arg(last).toUtf8());
        ASSERT_TRUE(other.waitForBytesWritten(60000));
        for (int id = first; id <= last; ++id) {
            if (DeletePM(id))
                ++toldDeleted[id];
            else
                refused << id;
            ++progress;
        }
        for (const QString& box : boxTexts(responder))
            boxes << QStringLiteral("this desk: ") + box;
        for (QString line = lineOf(other); line != QLatin1String("done"); line = lineOf(other)) {
            ASSERT_FALSE(line.isEmpty()) << "the second desk ended or hung in round " << round;
            if (line.startsWith(QLatin1String("box ")))
                boxes << QStringLiteral("other desk: ") + line.mid(4);
            else if (line.startsWith(QLatin1String("refused ")))
                refused << line.mid(8).toInt();
            else if (line.startsWith(QLatin1String("deleted ")))
                ++toldDeleted[line.mid(8).toInt()];
            ++progress;
        }
        EXPECT_EQ(rowsOf(*reader, first, last), 0) << "round " << round;
    }
    other.write("end\n");
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);
    watch.stop();

    // Every gauge told deleted once; each refusal is the other desk's
    // delete, told so.
    int gauges = 0;
    for (const auto& [id, times] : toldDeleted) {
        EXPECT_EQ(times, 1) << "gauge " << id << " told deleted " << times << " times";
        ++gauges;
    }
    EXPECT_EQ(gauges, kGaugesPerRound * kRounds);
    EXPECT_EQ(refused.size(), kGaugesPerRound * kRounds);
    const QString gone =
        QString::fromUtf8("Vorgang nicht möglich: Das Prüfmittel wurde inzwischen an einem "
                          "anderen Arbeitsplatz gelöscht. Der Vorgang wurde nicht gespeichert.");
    EXPECT_EQ(boxes.size(), refused.size());
    for (const QString& box : boxes)
        EXPECT_TRUE(box.endsWith(gone)) << box.toStdString();
    // Nothing of the gauges around the race went with it.
    EXPECT_EQ(rowsOf(*reader, below, below) + rowsOf(*reader, above, above), keptRows);
}

} // namespace
