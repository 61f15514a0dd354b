// Two desks saving gauges on one server database at the same time, each its
// own process: no ident is stored twice, no save is lost, and every stored
// gauge has all its rows. Two and three desks issuing, returning, locking,
// unlocking, checking and undoing the same gauges: no transaction stands on a
// state that forbids it, and no undo takes back more than its own transaction.
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

class TwoDesks : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    void SetUp() override { db = std::make_unique<testenv::FixtureDatabase>(GetParam(), "desks"); }
    void TearDown() override { db.reset(); }

    // Starts one desk per prefix at once and returns each desk's output.
    QStringList runDesks(const QStringList& prefixes, int count) {
        std::vector<std::unique_ptr<QProcess>> desks;
        for (const QString& prefix : prefixes) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(TARVELO_DESK_DRIVER),
                     {GetParam() == trvdb::BackendKind::Odbc ? "odbc" : "mysql", db->backend->name(), prefix,
                      QString::number(count)});
            desks.push_back(std::move(p));
        }
        QStringList outputs;
        for (auto& p : desks) {
            EXPECT_TRUE(p->waitForFinished(240000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().right(2000).toStdString();
            outputs << QString::fromUtf8(p->readAllStandardOutput());
            if (qEnvironmentVariableIsSet("DESK_STDERR"))
                std::fprintf(stderr, "%s", p->readAllStandardError().constData());
        }
        return outputs;
    }
    int number(const QString& sql) {
        auto c = db->backend->connect();
        auto cur = c->query(sql);
        EXPECT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
        return cur.isNil() ? -1 : cur.integer(1);
    }
    static int figure(const QString& output, const QString& key) {
        for (const QString& line : output.split('\n'))
            if (line.startsWith(key + ' ')) return line.mid(key.size() + 1).toInt();
        return -1;
    }
    // Every new gauge has its creation transaction, cost row and 16 index rows.
    void expectWholeGauges(int gauges) {
        EXPECT_EQ(number("select count(distinct ident_nr) from artikel where ident_nr like 'D-%'"), gauges);
        EXPECT_EQ(number("select count(*) from artikel where ident_nr like 'D-%'"), gauges);
        EXPECT_EQ(number("select count(*) from vorgang v, artikel a where v.artikel_id = a.artikel_id and"
                         " a.ident_nr like 'D-%' and v.vorgangart_id = 10"),
                  gauges);
        EXPECT_EQ(
            number("select count(*) from kosten k, vorgang v, artikel a where k.vorgang_id = v.vorgang_id"
                   " and v.artikel_id = a.artikel_id and a.ident_nr like 'D-%'"),
            gauges);
        EXPECT_EQ(number("select count(*) from metasearch m, artikel a where m.artikel_id = a.artikel_id and"
                         " a.ident_nr like 'D-%'"),
                  16 * gauges);
    }
    // Replays each gauge's transactions since `after` in the order they
    // stood, from the last transaction and state 1 each gauge had before,
    // and counts those made on a state that forbids them; every gauge row
    // must end on its last transaction and the state it leaves. An undone
    // transaction is gone from the history, so the undo is replayed by
    // what the gauge row ends on.
    int forbiddenTurns(int after, const std::map<int, int>& lastBefore, const std::vector<int>& gauges) {
        auto c = db->backend->connect();
        int forbidden = 0;
        for (int gauge : gauges) {
            auto rows = c->query("select vorgang_id, vorgangart_id from vorgang where artikel_id = ? and"
                                 " vorgang_id > ? order by vorgang_id",
                                 {gauge, after});
            EXPECT_FALSE(rows.isNil()) << c->lastError().message.toStdString();
            int state = 1;
            int last = lastBefore.at(gauge);
            for (; !rows.isNil() && !rows.eof(); rows.moveNext()) {
                last = rows.integer(1);
                const int kind = rows.integer(2);
                // issue and lock from in use, return from issued, unlock
                // from locked, a check from in use or locked, which it keeps
                const bool allowed = kind == 1 || kind == 5 ? state == 1
                                     : kind == 4            ? state == 4
                                     : kind == 7            ? state == 2
                                     : kind == 9            ? state == 1 || state == 2
                                                            : false;
                if (!allowed) ++forbidden;
                if (kind != 9) state = kind == 1 ? 4 : kind == 5 ? 2 : 1;
            }
            auto g = c->query("select vorgang_id, status_id from artikel where artikel_id = ?", {gauge});
            EXPECT_EQ(g.integer(1), last) << "gauge " << gauge;
            EXPECT_EQ(g.integer(2), state) << "gauge " << gauge;
        }
        return forbidden;
    }
    // Gauges 1 to 3 in use, their earlier journal rows gone; their last
    // transactions now.
    std::map<int, int> freshGauges() {
        auto c = db->backend->connect();
        {
            trvdb::TransactionGuard g(*c);
            EXPECT_TRUE(g.execute(
                "update artikel set status_id = 1, vorgangart_id = 10 where artikel_id in (1, 2, 3)"));
            EXPECT_TRUE(g.execute("delete from vorgangundo where artikel_id in (1, 2, 3)"));
            EXPECT_TRUE(g.commit()) << g.error().message.toStdString();
        }
        std::map<int, int> last;
        for (int gauge = 1; gauge <= 3; ++gauge)
            last[gauge] =
                number(QStringLiteral("select vorgang_id from artikel where artikel_id = %1").arg(gauge));
        return last;
    }
    // Each gauge keeps at most one journal row, describing its last transaction.
    void expectJournalOfLastTransactions() {
        EXPECT_EQ(number("select count(*) from vorgangundo u, artikel a where u.artikel_id = a.artikel_id"
                         " and a.artikel_id in (1, 2, 3) and u.neu_vorgang_id <> a.vorgang_id"),
                  0);
        EXPECT_EQ(number("select count(*) from vorgangundo where artikel_id in (1, 2, 3)"),
                  number("select count(distinct artikel_id) from vorgangundo where artikel_id in (1, 2, 3)"));
    }
    void turnsOnTheSameGauges(int desks) {
        const std::map<int, int> lastBefore = freshGauges();
        const int before = number("select max(vorgang_id) from vorgang");
        const QStringList out = runDesks(QStringList(desks, QStringLiteral("turns")), 60);
        int refused = 0;
        for (const QString& o : out)
            refused += figure(o, "refused");
        const int stood =
            number(QStringLiteral("select count(*) from vorgang where vorgang_id > %1").arg(before));
        EXPECT_GT(stood, 0);
        EXPECT_EQ(forbiddenTurns(before, lastBefore, {1, 2, 3}), 0)
            << stood << " stood, " << refused << " refused";
        expectJournalOfLastTransactions();
    }
    // A desk process doing one thing to a gauge, started now.
    std::unique_ptr<QProcess> startDesk(const QString& what, int gauge) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(TARVELO_DESK_DRIVER),
                 {GetParam() == trvdb::BackendKind::Odbc ? "odbc" : "mysql", db->backend->name(), what,
                  QString::number(gauge)});
        return p;
    }
    static QString finished(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().right(2000).toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Waits until as many statements of the desks that lock or change gauge
    // rows of this database have been running for a while: they wait for the
    // row another connection holds.
    bool waitingOnGauges(trvdb::Connection& watch, int waiting) {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            trvdb::Cursor c = watch.query(
                QStringLiteral("select count(*) from information_schema.processlist where db = database() and"
                               " id <> connection_id() and command <> 'Sleep' and info like '%artikel%' and"
                               " (info like '%for update' or info like 'update %') and time_ms >= 500"));
            const int n = c.isNil() ? -1 : c.integer(1);
            c.close();
            watch.endIdleReads();
            if (n >= waiting) return true;
            QThread::msleep(20);
        }
        return false;
    }
    std::unique_ptr<testenv::FixtureDatabase> db;
};

TEST_P(TwoDesks, DifferentIdentsAreAllStored) {
    const int each = 150;
    const QStringList out = runDesks({"D-A", "D-B"}, each);
    ASSERT_EQ(out.size(), 2);
    for (const QString& o : out) {
        EXPECT_EQ(figure(o, "stored"), each) << o.toStdString();
        EXPECT_FALSE(o.contains("box ")) << o.toStdString();
    }
    expectWholeGauges(2 * each);
}

TEST_P(TwoDesks, TheSameIdentIsStoredOnce) {
    const int each = 150;
    const QStringList out = runDesks({"D-", "D-"}, each);
    ASSERT_EQ(out.size(), 2);
    int stored = 0;
    int refused = 0;
    for (const QString& o : out) {
        stored += figure(o, "stored");
        refused += figure(o, "exists");
        EXPECT_FALSE(o.contains("box ")) << o.toStdString();
    }
    EXPECT_EQ(stored, each);
    EXPECT_EQ(refused, each);
    expectWholeGauges(each);
}

TEST_P(TwoDesks, TwoDesksTurningTheSameGaugesKeepToTheirStates) {
    turnsOnTheSameGauges(2);
}

TEST_P(TwoDesks, ThreeDesksTurningTheSameGaugesKeepToTheirStates) {
    turnsOnTheSameGauges(3);
}

// Desk A has locked gauge 1. While another connection holds the gauge's row,
// desk B's check of it waits, and then desk A's undo of its lock: the check
// comes first and stands, and the undo, which would take the gauge back to
// before the lock and leave the check's journal row pointing elsewhere, is
// refused with nothing written.
TEST_P(TwoDesks, AnUndoOvertakenByACheckAtAnotherDeskIsRefused) {
    const std::map<int, int> lastBefore = freshGauges();
    const int before = number("select max(vorgang_id) from vorgang");
    std::unique_ptr<QProcess> lock = startDesk("lock", 1);
    EXPECT_TRUE(finished(*lock).startsWith("stood 1\n"));
    const int locked = number("select vorgang_id from artikel where artikel_id = 1");
    ASSERT_GT(locked, before);

    auto holder = db->backend->connect();
    auto watch = db->backend->connect();
    trvdb::Cursor held = holder->query("select vorgang_id from artikel where artikel_id = 1 for update");
    ASSERT_FALSE(held.isNil()) << holder->lastError().message.toStdString();
    held.close();
    std::unique_ptr<QProcess> deskB = startDesk("check", 1);
    ASSERT_TRUE(waitingOnGauges(*watch, 1));
    std::unique_ptr<QProcess> deskA = startDesk("undo", 1);
    ASSERT_TRUE(waitingOnGauges(*watch, 2));
    ASSERT_TRUE(holder->endIdleReads());
    const QString checked = finished(*deskB);
    const QString undone = finished(*deskA);

    EXPECT_EQ(checked, "stood 1\n");
    EXPECT_EQ(undone, QString::fromUtf8("stood 0\nbox Das Prüfmittel PM-001 wurde inzwischen geändert; der "
                                        "Vorgang wurde nicht rückgängig gemacht.\n"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from vorgang where vorgang_id = %1").arg(locked)), 1);
    EXPECT_EQ(number("select vorgangart_id from artikel where artikel_id = 1"), 9);
    EXPECT_EQ(forbiddenTurns(before, lastBefore, {1}), 0);
    expectJournalOfLastTransactions();
    EXPECT_EQ(number("select count(*) from vorgangundo where artikel_id = 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, TwoDesks,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace
