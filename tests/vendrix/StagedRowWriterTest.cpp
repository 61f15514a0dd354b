// The check's batched writer of the staged rows on its own: rows grouped by
// the columns they set, batches sent, and a text that does not fit refused.
#include "vendrix/VendrixTestSupport.h"

#include "core/Core.h"
#include "core/Schema.h"
#include "vendrix/check/StagedRowWriter.h"

#include <QHash>

using trvdb::BackendKind;
using vendrix::StagedRowWriter;
using vtest::StagedRow;

namespace {

class StagedWriter : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        vtest::stage(*db, {1, "A"});
        vtest::stage(*db, {2, "B"});
        vtest::stage(*db, {3, "B"});
        vtest::stage(*db, {4, "C"});
        // Another desk's row of the same ident: never written.
        vtest::stage(*db, {5, "A", 0, 0, 0, 0, 0, 0, 0, QStringLiteral("desk-b")});
    }
    void TearDown() override { db.reset(); }

    // kst_id kostenstelletext pm_id pmtyp_id intervall pruefkatalogtext, as another desk reads them.
    QString stored(int dataId, const QString& station = QStringLiteral("desk-a")) const {
        auto other = db->direct();
        auto cur = other->query(QStringLiteral("select kst_id, kostenstelletext, pm_id, pmtyp_id, intervall, "
                                               "pruefkatalogtext from vendrixdaten where data_id = ? and "
                                               "stationkey = ?"),
                                {dataId, station});
        if (cur.isNil() || cur.eof()) return QStringLiteral("<none>");
        QStringList f;
        for (int i = 1; i <= 6; ++i)
            f << cur.text(i);
        return f.join(QLatin1Char('|'));
    }

    // The ids of each ident's rows of this desk, as the check resolves them on a server.
    const QHash<QString, QList<int>> ids{{"A", {1}}, {"B", {2, 3}}, {"C", {4}}};
    StagedRowWriter::IdsOfIdent resolved() const {
        return [this](const QString& ident) {
            const auto found = ids.constFind(ident);
            return found == ids.cend() ? nullptr : &found.value();
        };
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

// Updates of different columns and rows, interleaved: each row ends as the
// updates one by one would leave it, the last update of a row the one it
// keeps; with and without the ids of the idents known.
TEST_P(StagedWriter, RowsGroupedByTheirColumnsEndAsOneByOne) {
    for (const bool withIds : {false, true}) {
        SCOPED_TRACE(withIds ? "ids known" : "ids unknown");
        db->exec(QStringLiteral("update vendrixdaten set kst_id = 0, kostenstelletext = null, pm_id = 0, "
                                "pmtyp_id = 0, intervall = 0"));
        {
            StagedRowWriter w(false, withIds ? resolved() : StagedRowWriter::IdsOfIdent());
            w.update({{"kst_id", 5}, {"kostenstelletext", QStringLiteral("Werk 5")}},
                     QStringLiteral("pmidentnr = ?"), {QStringLiteral("A")});
            w.update({{"kst_id", 6}, {"kostenstelletext", QStringLiteral("Werk 6")}},
                     QStringLiteral("pmidentnr = ?"), {QStringLiteral("B")});
            w.update({{"intervall", 24}}, QStringLiteral("data_id = ?"), {1});
            w.update({{"intervall", 36}}, QStringLiteral("data_id = ?"), {2});
            w.update({{"intervall", 48}}, QStringLiteral("data_id = ?"), {2});
            w.update({{"pm_id", 20}, {"pmtyp_id", 1}}, QStringLiteral("pmidentnr = ? and data_id = ?"),
                     {QStringLiteral("B"), 3});
            w.update({{"kst_id", 7}, {"kostenstelletext", QStringLiteral("Werk 7")}},
                     QStringLiteral("pmidentnr = ?"), {QStringLiteral("A")});
            EXPECT_EQ(w.pending(), 7);
            w.commit();
            EXPECT_EQ(w.pending(), 0);
        }
        EXPECT_EQ(stored(1), "7|Werk 7|0|0|24|");
        EXPECT_EQ(stored(2), "6|Werk 6|0|0|48|");
        EXPECT_EQ(stored(3), "6|Werk 6|20|1|0|");
        EXPECT_EQ(stored(4), "0||0|0|0|");
        EXPECT_EQ(stored(5, QStringLiteral("desk-b")), "0||0|0|0|");
    }
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
}

// More updates than a batch holds: the full batch goes before the commit,
// beside the window, and a row updated before and after it keeps the later.
// Sent but not committed, a batch stands for nothing.
TEST_P(StagedWriter, AFullBatchIsSentInOrderAndStandsWithItsCommit) {
    const auto queue = [](StagedRowWriter& w) {
        w.update({{"intervall", 1}}, QStringLiteral("data_id = ?"), {1});
        w.update({{"intervall", 9}}, QStringLiteral("data_id = ?"), {2});
        // Rows of no one's: they fill the batches (larger on a server).
        for (int i = 0; i < 2000; ++i)
            w.update({{"intervall", 5}}, QStringLiteral("data_id = ?"), {1000 + i});
        w.update({{"intervall", 2}}, QStringLiteral("data_id = ?"), {1});
    };
    {
        StagedRowWriter w(true, resolved());
        queue(w);
        w.send();
        // Gone without its commit.
    }
    EXPECT_EQ(stored(1), "0||0|0|0|");
    EXPECT_EQ(stored(2), "0||0|0|0|");
    {
        StagedRowWriter w(true, resolved());
        queue(w);
        w.commit();
    }
    EXPECT_EQ(stored(1), "0||0|0|2|");
    EXPECT_EQ(stored(2), "0||0|0|9|");
    EXPECT_EQ(stored(3), "0||0|0|0|");
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
}

// A text longer than the database keeps refuses that row's update alone,
// before any of it is sent: the user is told which field, in our words, once;
// the other rows of the same set statement, before and after it, are written
// with their commit, and so are those of other statements.
TEST_P(StagedWriter, ATextThatDoesNotFitRefusesItsRowNotTheBatch) {
    const QString tooLong(schema::TextColumnChars + 1, QLatin1Char('x'));
    struct Case {
        const char* name;
        QString rows; // the key the updates name their rows by
        bool withIds;
    } cases[] = {{"by id", QStringLiteral("data_id = ?"), false},
                 {"by ident, ids unknown", QStringLiteral("pmidentnr = ?"), false},
                 {"by ident, ids known", QStringLiteral("pmidentnr = ?"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("update vendrixdaten set kst_id = 0, kostenstelletext = null, pm_id = 0, "
                                "pmtyp_id = 0, intervall = 0, pruefkatalogtext = null"));
        responder.shown.clear();
        StagedRowWriter w(false, c.withIds ? resolved() : StagedRowWriter::IdsOfIdent());
        const auto key = [&c](int dataId, const char* ident) {
            return c.rows.startsWith(QLatin1String("data_id")) ? trvdb::Params{dataId}
                                                               : trvdb::Params{QString::fromLatin1(ident)};
        };
        w.update({{"intervall", 12}}, QStringLiteral("data_id = ?"), {4});
        // One value for every row, the second too long: rows 1 and 4 go as one statement.
        w.update({{"kst_id", 5}, {"pruefkatalogtext", QStringLiteral("K 5")}}, c.rows, key(1, "A"));
        w.update({{"kst_id", 6}, {"pruefkatalogtext", tooLong}}, c.rows, key(2, "B"));
        w.update({{"kst_id", 5}, {"pruefkatalogtext", QStringLiteral("K 5")}}, c.rows, key(4, "C"));
        EXPECT_FALSE(w.refusedRow().isEmpty());
        EXPECT_TRUE(w.refusedRow().contains(QString::fromUtf8("Prüfkatalog")))
            << w.refusedRow().toStdString();
        // A second misfit is logged, not shown again.
        w.update({{"kostenstelletext", tooLong}}, QStringLiteral("data_id = ?"), {3});
        EXPECT_EQ(w.pending(), 3);
        w.commit();
        const QStringList boxes = vtest::texts(responder);
        ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
        EXPECT_TRUE(boxes.front().contains(QString::fromUtf8("„Prüfkatalog“")))
            << boxes.front().toStdString();
        EXPECT_EQ(stored(1), "5||0|0|0|K 5");
        EXPECT_EQ(stored(2), "0||0|0|0|");
        EXPECT_EQ(stored(3), "0||0|0|0|");
        EXPECT_EQ(stored(4), "5||0|0|12|K 5");
        EXPECT_EQ(stored(5, QStringLiteral("desk-b")), "0||0|0|0|");
    }
}

// Many rows given the same values go as set statements over their keys,
// the rows given values of their own beside them: each ends as one by one.
TEST_P(StagedWriter, RowsOfTheSameValuesEndAsOneByOne) {
    for (int i = 0; i < 40; ++i)
        vtest::stage(*db, {100 + i, QStringLiteral("G%1").arg(i)});
    StagedRowWriter w(false, StagedRowWriter::IdsOfIdent());
    for (int i = 0; i < 40; ++i)
        w.update({{"kst_id", i % 3 == 0 ? 7 : 100 + i}, {"kostenstelletext", QStringLiteral("Werk")}},
                 QStringLiteral("data_id = ?"), {100 + i});
    // A later update of a row of a group wins.
    w.update({{"kst_id", 9}, {"kostenstelletext", QStringLiteral("Neu")}}, QStringLiteral("data_id = ?"),
             {100});
    w.commit();
    for (int i = 0; i < 40; ++i) {
        const QString expected = i == 0 ? QStringLiteral("9|Neu|0|0|0|")
                                        : QStringLiteral("%1|Werk|0|0|0|").arg(i % 3 == 0 ? 7 : 100 + i);
        EXPECT_EQ(stored(100 + i), expected) << i;
    }
    EXPECT_EQ(stored(1), "0||0|0|0|");
}

VENDRIX_ON_ALL_BACKENDS(StagedWriter);

} // namespace
