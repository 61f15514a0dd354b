// Two desks deleting the same used gauges on the server at once, in opposite
// orders. Their reads and deletes wait on each other's rows, and the server
// ends the wait by giving one side up as a deadlock's victim, often in the
// delete's locking read. The delete runs again then: no desk reads a box, and
// every gauge ends deleted, nothing of it and nothing of another gauge left
// behind. The second desk is this test itself, run again as a process of its
// own, told the database and each round's gauges through its input.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "core/Log.h"
#include "gauges/ops/GaugeRecords.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// Set in the second desk's process only: the database it works on.
constexpr const char* kSecondDesk = "TARVELO_DELETE_RACE_DATABASE";

constexpr int kGaugesPerRound = 8;
constexpr int kMaxRounds = 150;
// The race is run until the desks have met in this many deadlocks.
constexpr int kDeadlocksWanted = 12;

QString oneLine(QString s) {
    return s.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// How often this process's log says a delete met another desk and ran again.
int clashesLogged(qint64 from) {
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from)) return 0;
    return static_cast<int>(
        QString::fromUtf8(log.readAll()).count(QStringLiteral("clash with another desk")));
}

qint64 logSize() {
    QFile log(logFilePath());
    return log.exists() ? log.size() : 0;
}

void setUpDesk() {
    App.metasearchtab = true;
    App.pref_databaseuser = QStringLiteral("desk");
    App.pref_waehrung = QStringLiteral("EUR");
}

// The second desk: for each "round FIRST LAST" it deletes the gauges from
// LAST down to FIRST, then prints every box it showed, the gauges it was
// told not deleted, the clashes it met, and "done".
void runSecondDesk(const QString& database) {
    std::shared_ptr<trvdb::Connection> c = testenv::mysqlTo(database);
    ASSERT_TRUE(c);
    testenv::installAsAppConnection(c, trvdb::BackendKind::Mysql);
    setUpDesk();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    const qint64 from = logSize();
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        int first = 0, last = 0;
        if (std::sscanf(line.c_str(), "round %d %d", &first, &last) != 2) break;
        for (int g = last; g >= first; --g)
            if (!DeletePM(g)) std::printf("refused %d\n", g);
        for (const auto& box : responder.shown)
            std::printf("box %s: %s\n", oneLine(box.title).toUtf8().constData(),
                        oneLine(box.text).toUtf8().constData());
        responder.shown.clear();
        std::printf("clashes %d\ndone\n", clashesLogged(from));
        std::fflush(stdout);
    }
    App.reset();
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

// The second desk's next line; empty when it ended or said nothing for two
// minutes.
QString lineOf(QProcess& desk) {
    while (!desk.canReadLine()) {
        if (desk.state() != QProcess::Running && !desk.waitForReadyRead(0)) return QString();
        if (!desk.waitForReadyRead(120000) && !desk.canReadLine()) return QString();
    }
    return QString::fromUtf8(desk.readLine()).trimmed();
}

TEST(TwoDesksDeleting, UsedGaugesInOppositeOrdersAreEachDeletedWithoutABox) {
    if (qEnvironmentVariableIsSet(kSecondDesk)) {
        runSecondDesk(qEnvironmentVariable(kSecondDesk));
        return;
    }
    App.reset();
    testenv::FixtureDatabase db(trvdb::BackendKind::Mysql, QStringLiteral("delrace"));
    // The desk lets go of the database before it is dropped, on every road out.
    struct LetGo {
        ~LetGo() { App.reset(); }
    } letGo;
    setUpDesk();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    std::unique_ptr<trvdb::Connection> maker = db.backend->connect();
    std::unique_ptr<trvdb::Connection> reader = db.backend->connect();
    // A gauge on each side of the race that nobody deletes.
    const int below = 999;
    const int above = 1000 + kGaugesPerRound * kMaxRounds;
    {
        trvdb::TransactionGuard g(*maker);
        ASSERT_TRUE(addUsedGauge(g, below) && addUsedGauge(g, above)) << g.error().message.toStdString();
        ASSERT_TRUE(g.commit()) << g.error().message.toStdString();
    }
    const int keptRows = rowsOf(*reader, below, below) + rowsOf(*reader, above, above);

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondDesk), db.backend->name());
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
    const qint64 from = logSize();
    QStringList boxes;
    QList<int> refused;
    int ownClashes = 0;
    int otherClashes = 0;
    int rounds = 0;
    while (rounds < kMaxRounds && ownClashes + otherClashes + boxes.size() < kDeadlocksWanted) {
        const int first = 1000 + rounds * kGaugesPerRound;
        const int last = first + kGaugesPerRound - 1;
        ++rounds;
        {
            trvdb::TransactionGuard g(*maker);
            for (int id = first; id <= last; ++id)
                ASSERT_TRUE(addUsedGauge(g, id)) << g.error().message.toStdString();
            ASSERT_TRUE(g.commit()) << g.error().message.toStdString();
        }
        other.write(QStringLiteral("round %1 %2\n").arg(first).arg(last).toUtf8());
        ASSERT_TRUE(other.waitForBytesWritten(60000));
        for (int id = first; id <= last; ++id) {
            if (!DeletePM(id)) refused << id;
            ++progress;
        }
        for (const auto& box : responder.shown)
            boxes << QStringLiteral("this desk: %1: %2").arg(box.title, oneLine(box.text));
        responder.shown.clear();
        for (QString line = lineOf(other); line != QLatin1String("done"); line = lineOf(other)) {
            ASSERT_FALSE(line.isEmpty()) << "the second desk ended or hung in round " << rounds;
            if (line.startsWith(QLatin1String("box ")))
                boxes << QStringLiteral("other desk: ") + line.mid(4);
            else if (line.startsWith(QLatin1String("refused ")))
                refused << line.mid(8).toInt();
            else if (line.startsWith(QLatin1String("clashes ")))
                otherClashes = line.mid(8).toInt();
            ++progress;
        }
        ownClashes = clashesLogged(from);
        EXPECT_EQ(rowsOf(*reader, first, last), 0) << "round " << rounds;
    }
    other.write("end\n");
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);
    watch.stop();

    std::printf("%d rounds, %d and %d deletes run again after a deadlock\n", rounds, ownClashes,
                otherClashes);
    EXPECT_EQ(boxes, QStringList()) << boxes.size() << " boxes in " << rounds << " rounds";
    EXPECT_EQ(refused, QList<int>()) << "told not deleted";
    EXPECT_GT(ownClashes + otherClashes + boxes.size(), 0) << "the desks never met: the race was not run";
    // Nothing of the gauges around the race went with it.
    EXPECT_EQ(rowsOf(*reader, below, below) + rowsOf(*reader, above, above), keptRows);
    EXPECT_EQ(rowsOf(*reader, 1000, above - 1), 0);
}

} // namespace
