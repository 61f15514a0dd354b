// The unique key on the gauge's ident: in every database we create, and added
// by the connect to older ones where their data allows.
#include "app/Application.h"
#include "core/Schema.h"
#include "core/Upgrade.h"
#include "db/KeyClash.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class IdentIndex : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    void SetUp() override {
        backend = std::make_unique<testenv::Backend>(GetParam(), "identidx");
        c = backend->connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(
            *c, backend->isServer() ? schema::Dialect::MariaDB : schema::Dialect::Sqlite, &error))
            << error.toStdString();
    }
    bool insert(int id, const QString& ident) {
        trvdb::TransactionGuard g(*c);
        const bool ok = g.execute(QStringLiteral("insert into artikel (artikel_id, ident_nr) values (?, ?)"),
                                  {id, ident});
        if (ok) {
            EXPECT_TRUE(g.commit()) << g.error().message.toStdString();
        }
        return ok;
    }
    void dropIndex() {
        ASSERT_TRUE(trvdb::executeAlone(*c, backend->isServer()
                                                ? QStringLiteral("drop index artikel_ident_nr on artikel")
                                                : QStringLiteral("drop index artikel_ident_nr")));
    }
    int kind() const { return static_cast<int>(GetParam()); }
    std::unique_ptr<testenv::Backend> backend;
    std::unique_ptr<trvdb::Connection> c;
};

TEST_P(IdentIndex, ANewDatabaseRefusesAnIdentTwice) {
    ASSERT_TRUE(insert(1, "P-1"));
    trvdb::DbError error;
    ASSERT_FALSE(
        trvdb::executeAlone(*c, "insert into artikel (artikel_id, ident_nr) values (3, 'P-1')", {}, &error));
    EXPECT_TRUE(trvdb::isDuplicateKey(GetParam(), error)) << error.message.toStdString();
    ASSERT_FALSE(
        trvdb::executeAlone(*c, "insert into artikel (artikel_id, ident_nr) values (1, 'P-2')", {}, &error));
    EXPECT_TRUE(trvdb::isDuplicateKey(GetParam(), error)) << error.message.toStdString();
    EXPECT_TRUE(AddIdentIndex(*c, kind())); // there already
}

TEST_P(IdentIndex, TheUpgradeAddsItWhereTheDataAllows) {
    dropIndex();
    ASSERT_TRUE(insert(1, "P-1"));
    ASSERT_TRUE(insert(2, "P-1")); // stored twice before the key existed
    ASSERT_TRUE(insert(3, "P-3"));
    EXPECT_FALSE(AddIdentIndex(*c, kind()));
    auto cur = c->query("select count(*) from artikel");
    EXPECT_EQ(cur.integer(1), 3);  // the data stays
    EXPECT_TRUE(insert(4, "P-3")); // and no key was added

    ASSERT_TRUE(trvdb::executeAlone(*c, "delete from artikel where artikel_id in (2, 4)"));
    EXPECT_TRUE(AddIdentIndex(*c, kind()));
    EXPECT_FALSE(insert(5, "P-3"));
    EXPECT_TRUE(insert(6, "P-6"));
}

// sameIdent, the program's compare of two idents, says "one ident" exactly
// where the back-end's own compare (identEquals on its stored rows) does:
// every Latin-1 letter against every other, blanks before and after.
TEST_P(IdentIndex, SameIdentIsTheBackEndsOwnCompare) {
    dropIndex();
    QStringList idents;
    for (char16_t u = 0x20; u <= 0xFF; ++u)
        if (u < 0x7F || u >= 0xA0) idents << QStringLiteral("P") + QChar(u);
    // A few of Windows-1252's signs beyond Latin-1.
    for (char16_t u : {u'€', u'Š', u'š', u'Ÿ', u'Œ', u'œ'})
        idents << QStringLiteral("P") + QChar(u);
    idents << QStringLiteral("P-1") << QStringLiteral("p-1 ") << QStringLiteral("P-1  ")
           << QStringLiteral(" P-1") << QStringLiteral("P-1\t") << QStringLiteral("P-1 x")
           << QString::fromUtf8("PM-ÄÖ") << QString::fromUtf8("pm-äö") << QStringLiteral("PM-AO");
    for (int i = 0; i < idents.size(); ++i)
        ASSERT_TRUE(insert(i + 1, idents[i])) << idents[i].toStdString();
    const QString sql = QStringLiteral("select artikel_id from artikel where ") + schema::identEquals(kind());
    int differing = 0;
    for (const QString& typed : idents) {
        QList<int> theBackEnds, ours;
        trvdb::Cursor r = c->query(sql, {typed});
        for (; !r.eof(); r.moveNext())
            theBackEnds << r.integer(1);
        r.close();
        for (int i = 0; i < idents.size(); ++i)
            if (schema::sameIdent(kind(), idents[i], typed)) ours << i + 1;
        std::sort(theBackEnds.begin(), theBackEnds.end());
        EXPECT_EQ(ours, theBackEnds) << "typed \"" << typed.toStdString() << "\"";
        if (ours.size() > 1) ++differing;
    }
    // The rule is not plain text on any back-end.
    EXPECT_GT(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(AllBackends, IdentIndex,
                         ::testing::Values(trvdb::BackendKind::SqliteFile, trvdb::BackendKind::Odbc,
                                           trvdb::BackendKind::Mysql),
                         testenv::backendName);

} // namespace
