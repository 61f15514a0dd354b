// Two desks saving gauges on one server database at the same time, each its
// own process: no ident is stored twice, no save is lost, and every stored
// gauge has all its rows. Two and three desks issuing, returning, locking and
// unlocking the same gauges: no transaction stands on a state that forbids it.
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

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
    // stood and counts those made on a state that forbids them; every gauge
    // row must end on its last transaction and the state it leaves.
    int forbiddenTurns(int after) {
        auto c = db->backend->connect();
        int forbidden = 0;
        for (int gauge = 1; gauge <= 3; ++gauge) {
            auto rows = c->query("select vorgang_id, vorgangart_id from vorgang where artikel_id = ? and"
                                 " vorgang_id > ? order by vorgang_id",
                                 {gauge, after});
            EXPECT_FALSE(rows.isNil()) << c->lastError().message.toStdString();
            int state = 1;
            int last = 0;
            for (; !rows.isNil() && !rows.eof(); rows.moveNext()) {
                last = rows.integer(1);
                const int kind = rows.integer(2);
                // issue and lock from in use, return from issued, unlock from locked
                const int from = kind == 4 ? 4 : kind == 7 ? 2 : 1;
                if (state != from) ++forbidden;
                state = kind == 1 ? 4 : kind == 5 ? 2 : 1;
            }
            auto g = c->query("select vorgang_id, status_id from artikel where artikel_id = ?", {gauge});
            EXPECT_EQ(g.integer(1), last) << "gauge " << gauge;
            EXPECT_EQ(g.integer(2), state) << "gauge " << gauge;
        }
        return forbidden;
    }
    void turnsOnTheSameGauges(int desks) {
        auto c = db->backend->connect();
        ASSERT_TRUE(
            c->execute("update artikel set status_id = 1, vorgangart_id = 10 where artikel_id in (1, 2, 3)"));
        ASSERT_TRUE(c->commit());
        const int before = number("select max(vorgang_id) from vorgang");
        const QStringList out = runDesks(QStringList(desks, QStringLiteral("turns")), 60);
        int refused = 0;
        for (const QString& o : out)
            refused += figure(o, "refused");
        const int stood =
            number(QStringLiteral("select count(*) from vorgang where vorgang_id > %1").arg(before));
        EXPECT_GT(stood, 0);
        EXPECT_EQ(forbiddenTurns(before), 0) << stood << " stood, " << refused << " refused";
        // Each gauge keeps one journal row, describing its last transaction.
        EXPECT_EQ(number("select count(*) from vorgangundo u, artikel a where u.artikel_id = a.artikel_id"
                         " and a.artikel_id in (1, 2, 3) and u.neu_vorgang_id <> a.vorgang_id"),
                  0);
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

INSTANTIATE_TEST_SUITE_P(Servers, TwoDesks,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace
