// The steps every transaction shares: time stamps, scores, due dates, the
// undo journal and its list.
#include "TransactionTestSupport.h"

#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Everyday.h"
#include "transactions/UndoVorgang.h"
#include "transactions/WindowAusgabe.h"

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

TEST(TimeStamps, DateAndTimeTexts) {
    const struct {
        QDateTime at;
        const char *date, *dateTime;
    } cases[] = {
        {QDateTime(QDate(2024, 5, 7), QTime(9, 5, 42)), "2024-05-07", "2024-05-07  09:05"},
        {QDateTime(QDate(2009, 7, 3), QTime(23, 59, 59)), "2009-07-03", "2009-07-03  23:59"},
        {QDateTime(QDate(2030, 12, 31), QTime(0, 0)), "2030-12-31", "2030-12-31  00:00"},
    };
    for (const auto& tc : cases) {
        transactions::setClock([&] { return tc.at; });
        const transactions::Stamp s = transactions::stampNow();
        EXPECT_EQ(s.date, tc.date);
        EXPECT_EQ(s.dateTime, tc.dateTime);
    }
    transactions::setClock({});
}

TEST(Scores, IssueScore) {
    const struct {
        int gauge, user, expected;
    } cases[] = {{10, 10, 1}, {10, 15, 1}, {10, -20, 2}, {-10, 10, -1}, {7, 3, 0}, {28, 225, 62}};
    for (const auto& tc : cases)
        EXPECT_EQ(issueScore(tc.gauge, tc.user), tc.expected) << tc.gauge << " " << tc.user;
}

TEST(Scores, CostCentreChangeScore) {
    const struct {
        int gauge, kst, expected;
    } cases[] = {{100, 10, 200}, {100, 15, 250}, {100, 0, 100}, {100, -5, 66}, {-100, 10, -200}};
    for (const auto& tc : cases)
        EXPECT_EQ(kstChangeScore(tc.gauge, tc.kst), tc.expected) << tc.gauge << " " << tc.kst;
}

TEST(NextCalibration, MonthsOnwardWithTheDayCutToTheMonth) {
    const struct {
        int d, m, y, months;
        const char* expected;
    } cases[] = {
        {15, 5, 2020, 12, "2021-05-15"}, {5, 6, 2020, 6, "2020-12-05"},   {5, 7, 2020, 6, "2021-01-05"},
        {5, 7, 2020, 18, "2022-01-05"},  {9, 9, 2020, 120, "2030-09-09"}, {31, 1, 2024, 1, "2024-02-28"},
        {31, 1, 2023, 1, "2023-02-28"},  {31, 8, 2020, 1, "2020-09-30"},  {30, 8, 2020, 6, "2021-02-28"},
        {29, 2, 2024, 12, "2025-02-28"}, {31, 12, 2020, 0, "2020-12-31"}, {1, 1, 2020, 12, "2021-01-01"},
        {15, 11, 2020, 3, "2021-02-15"}, {10, 5, 2010, 3, "2010-08-10"},  {1, 1, 1960, 0, "1960-01-01"},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(CalcNextCal(tc.d, tc.m, tc.y, tc.months), tc.expected) << tc.expected;
}

TEST(NextCalibration, YearsBefore1960AreRefused) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    App.reset();
    EXPECT_EQ(CalcNextCal(31, 12, 1959, 12), "");
    App.sprachversion = 1;
    EXPECT_EQ(CalcNextCal(1, 1, 1900, 1), "");
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[0].text, u("Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht"));
    EXPECT_EQ(responder.shown[1].text, "Dates before January 1. 1960 are not supported");
    EXPECT_EQ(responder.shown[1].title, "Error CalcNextCal");
    App.reset();
}

class Journal : public TransactionDb {};
TARVELO_ON_ALL_BACKENDS(Journal);

TEST_P(Journal, LevelsOffAt51RowsWithOneRowPerGauge) {
    // Journal of 50 rows with the fixture's row of gauge 1: nothing is trimmed.
    fillJournal(49);
    ASSERT_TRUE(AddVorgangSperre(2, QString()));
    EXPECT_EQ(count("vorgangundo"), 51);
    EXPECT_EQ(one(QStringLiteral("select min(undo_id) from vorgangundo")), "1");
    // 51 rows: the oldest (gauge 1's, of no installation) goes first.
    ASSERT_TRUE(AddVorgangSperre(3, QString()));
    EXPECT_EQ(count("vorgangundo"), 51);
    EXPECT_EQ(count("vorgangundo", "artikel_id = 1"), 0);
    // The gauge's own earlier row goes too: one call can leave 50 rows.
    ASSERT_TRUE(AddVorgangEntsperre(3, QString()));
    EXPECT_EQ(count("vorgangundo"), 50);
    for (int i = 0; i < 5; ++i) {
        // Each from the state it may start from.
        exec(QStringLiteral("update artikel set status_id = 1 where artikel_id = 2"));
        exec(QStringLiteral("update artikel set status_id = 2 where artikel_id = 1"));
        ASSERT_TRUE(AddVorgangSperre(2, QString()));
        ASSERT_TRUE(AddVorgangEntsperre(1, QString()));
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
    ASSERT_TRUE(AddVorgangSperre(3, QString()));
    EXPECT_EQ(undoRows(3, "undo_id, neu_vorgang_id"), QStringList{"1|1"});
    EXPECT_EQ(gauge(3, "vorgang_id"), "1");
}

TEST_P(Journal, MissingJournalTableEndsTheTransactionBeforeAnyWrite) {
    exec(QStringLiteral("drop table vorgangundo"));
    exec(QStringLiteral("update artikel set status_id = 2 where artikel_id = 1"));
    EXPECT_FALSE(AddVorgangEntsperre(1, QString()));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:AddVorgangEntsperre"});
    // The issue tests its queries and names the one that failed.
    exec(QStringLiteral("update artikel set status_id = 1 where artikel_id = 1"));
    App.index = 1;
    WindowAusgabe* w = WindowAusgabe::get();
    ASSERT_TRUE(w->PopupMenuUser->setText(u("Müller")));
    responder.shown.clear();
    EXPECT_FALSE(AddVorgangAusgabe(1));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, "Error NIL Cursor");
    EXPECT_EQ(responder.shown[0].text, "Error AddVorgangAusgabe2: Nil cursor");
    w->close();
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(1, "status_id, vorgangart_id"), "1|");
}

TEST_P(Journal, UndoListShowsThisInstallationsRowsNewestFirst) {
    App.stationkey = QStringLiteral("a_c");
    ASSERT_TRUE(AddVorgangSperre(3, QString())); // undo 2
    ASSERT_TRUE(AddVorgangSperre(2, QString())); // undo 3
    App.stationkey = QStringLiteral("abc");      // matches "a_c" as a pattern
    ASSERT_TRUE(AddVorgangSperre(1, QString())); // undo 4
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
