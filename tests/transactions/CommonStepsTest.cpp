// The undo journal of the transactions and its list.
#include "TransactionTestSupport.h"
#include "support/ShownGauges.h"

#include "transactions/UndoVorgang.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/ops/Everyday.h"

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

class Journal : public TransactionDb {};
TARVELO_ON_ALL_BACKENDS(Journal);

TEST_P(Journal, LevelsOffAt51RowsWithOneRowPerGauge) {
    // Journal of 50 rows with the fixture's row of gauge 1: nothing is trimmed.
    fillJournal(49);
    ASSERT_TRUE(AddVorgangSperre(shownNow(2), QString()));
    EXPECT_EQ(count("vorgangundo"), 51);
    EXPECT_EQ(one(QStringLiteral("select min(undo_id) from vorgangundo")), "1");
    // 51 rows: the oldest (gauge 1's, of no installation) goes first.
    ASSERT_TRUE(AddVorgangSperre(shownNow(3), QString()));
    EXPECT_EQ(count("vorgangundo"), 51);
    EXPECT_EQ(count("vorgangundo", "artikel_id = 1"), 0);
    // The gauge's own earlier row goes too: one call can leave 50 rows.
    ASSERT_TRUE(AddVorgangEntsperre(shownNow(3), QString()));
    EXPECT_EQ(count("vorgangundo"), 50);
    for (int i = 0; i < 5; ++i) {
        // Each from the state it may start from.
        exec(QStringLiteral("update artikel set status_id = 1 where artikel_id = 2"));
        exec(QStringLiteral("update artikel set status_id = 2 where artikel_id = 1"));
        ASSERT_TRUE(AddVorgangSperre(shownNow(2), QString()));
        ASSERT_TRUE(AddVorgangEntsperre(shownNow(1), QString()));
    }
    EXPECT_LE(count("vorgangundo"), 51);
    EXPECT_EQ(count("vorgangundo", "artikel_id = 1"), 1);
    EXPECT_EQ(count("vorgangundo", "artikel_id = 2"), 1);
    // Ids: the new transaction id everywhere, the undo id after the largest.
    EXPECT_EQ(undoRows(1, "neu_vorgang_id, undo_id, stationkey"), QStringList{"18|161|st_1"});
    EXPECT_EQ(gauge(1, "vorgang_id"), "18");
    EXPECT_EQ(vorgang(18, "artikel_id, vorgangart_id"), "1|7");
}

TEST_P(Journal, EmptyTablesStartAtOne) {
    exec(QStringLiteral("delete from vorgangundo"));
    exec(QStringLiteral("delete from vorgang"));
    ASSERT_TRUE(AddVorgangSperre(shownNow(3), QString()));
    EXPECT_EQ(undoRows(3, "undo_id, neu_vorgang_id"), QStringList{"1|1"});
    EXPECT_EQ(gauge(3, "vorgang_id"), "1");
}

TEST_P(Journal, MissingJournalTableEndsTheTransactionBeforeAnyWrite) {
    exec(QStringLiteral("drop table vorgangundo"));
    exec(QStringLiteral("update artikel set status_id = 2 where artikel_id = 1"));
    EXPECT_FALSE(AddVorgangEntsperre(shownNow(1), QString()));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:AddVorgangEntsperre"});
    // The issue tests its queries and names the one that failed.
    exec(QStringLiteral("update artikel set status_id = 1 where artikel_id = 1"));
    App.index = 1;
    WindowAusgabe* w = WindowAusgabe::get();
    ASSERT_TRUE(w->PopupMenuUser->setText(u("Müller")));
    responder.shown.clear();
    EXPECT_FALSE(AddVorgangAusgabe(shownNow(1)));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, "Error NIL Cursor");
    EXPECT_EQ(responder.shown[0].text, "Error AddVorgangAusgabe2: Nil cursor");
    w->close();
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(1, "status_id, vorgangart_id"), "1|");
}

TEST_P(Journal, UndoListShowsThisInstallationsRowsNewestFirst) {
    App.stationkey = QStringLiteral("a_c");
    ASSERT_TRUE(AddVorgangSperre(shownNow(3), QString())); // undo 2
    ASSERT_TRUE(AddVorgangSperre(shownNow(2), QString())); // undo 3
    App.stationkey = QStringLiteral("abc");                // matches "a_c" as a pattern
    ASSERT_TRUE(AddVorgangSperre(shownNow(1), QString())); // undo 4
    exec(QStringLiteral("update artikel set score = 28 where artikel_id = 1"));
    App.stationkey = QStringLiteral("a_c");
    UndoVorgang* w = UndoVorgang::get();
    w->PushButton2->setEnabled(true);
    LoadUndoVorgangListbox();
    EXPECT_FALSE(w->PushButton2->isEnabled());
    ASSERT_EQ(w->ListBox1->listCount(), 2);
    QStringList first;
    for (int c = 0; c < 16; ++c)
        first << w->ListBox1->cell(0, c);
    EXPECT_EQ(first, (QStringList{"PM-002", "Sperrung", "2", "0", "0", "1", "7", "5", "2", "3", "", "", "",
                                  "", "0", "0"}));
    EXPECT_EQ(w->ListBox1->cell(1, 0), u("PM-ÄÖ"));
    EXPECT_TRUE(responder.shown.empty());

    exec(QStringLiteral("drop table vorgangundo"));
    LoadUndoVorgangListbox();
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:LoadUndoVorgangListbox"});
    w->close();
}
