// Two desks saving gauges on one server database at the same time, each its
// own process: no ident is stored twice, no save is lost, and every stored
// gauge has all its rows.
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

INSTANTIATE_TEST_SUITE_P(Servers, TwoDesks,
                         ::testing::Values(trvdb::BackendKind::Odbc, trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace
