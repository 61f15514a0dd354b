// The everyday transactions' rows on every back-end.
#include "TransactionTestSupport.h"
#include "support/ShownGauges.h"

#include "transactions/DialogKSTWechsel.h"
#include "transactions/MasterDataFills.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/WindowRuecknahme.h"
#include "transactions/ops/Everyday.h"
#include "transactions/wizzard14.h"

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

// Runs the functions that write the everyday gauge transactions, and the state changes around
// them, against a database and compares the rows they leave. A transaction normally touches three
// tables: a new row in vorgang, the gauge's own row in artikel, and the gauge's row in the undo
// journal vorgangundo. The cases share the global App, the windows reached through get() and the
// dialogs collected in responder, so App and the window fields are set before a function is
// called. The vorgang ids present at the start end at 5, which is why the counters begin at 6.
class Everyday : public TransactionDb {};
TARVELO_ON_ALL_BACKENDS(Everyday);

// The three steps run on one gauge without a reset, so the old values of a step are what the step
// before it left. The return writes 6|4|1 to the gauge, and the lock's undo row carries exactly
// that as its old side; the lock's 7|5|2 reappears in the unlock. Reordering the cases breaks the
// expected strings.
TEST_P(Everyday, LockUnlockAndReturnWriteTheirThreeRowsWithOneNewId) {
    // Gauge 1's last transaction is the issue 4; give it a holder.
    exec(QStringLiteral("update vorgang set user_id = 3 where vorgang_id = 4"));
    // The gauge has to read 4|1|4 (transaction, kind, state) beforehand, because the first undo
    // row copies these values as its old side.
    exec(QStringLiteral(
        "update artikel set vorgang_id = 4, vorgangart_id = 1, status_id = 4 where artikel_id = 1"));
    const struct {
        const char* name;
        int kind, state, user;
        const char* undoAlt; // alt_vorgang_id|alt_vorgangart_id|alt_status_id
    } cases[] = {
        {"return", 4, 1, 3, "4|1|4"},
        {"lock", 5, 2, 0, "6|4|1"},
        {"unlock", 7, 1, 0, "7|5|2"},
    };
    int n = 6;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // 9 is only a marker. Afterwards it tells "left alone" (still 9) from "cleared" (0), which
        // a start value of 0 could not.
        App.statuspm = 9;
        bool stood = false;
        // The return takes its notes from the window, while lock and unlock get them as an
        // argument. App.index names the gauge before the window is fetched.
        if (tc.kind == 4) {
            App.index = 1;
            WindowRuecknahme::get()->EditField1Notes->setText(remark);
            stood = AddVorgangRuecknahme(shownNow(1));
            WindowRuecknahme::get()->close();
        } else if (tc.kind == 5) {
            stood = AddVorgangSperre(shownNow(1), remark);
        } else {
            stood = AddVorgangEntsperre(shownNow(1), remark);
        }
        ASSERT_TRUE(stood);
        // User 3 in the return's row is the holder recorded in transaction 4; lock and unlock
        // write 0. The date and time are separated by two blanks, and the cost centre stays empty.
        EXPECT_EQ(
            vorgang(n, "vorgangdatum, vorgangart_id, kostenstelle_id, pruefer_id, notes, user_id, artikel_id,"
                       " intern, user_erstellt, datum_erstellt"),
            QStringLiteral("2024-05-07  09:05|%1||0|%2|%3|1|1|tester|2024-05-07")
                .arg(tc.kind)
                .arg(remark)
                .arg(tc.user));
        EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, status_id, datum_geaendert, user_geaendert"),
                  QStringLiteral("%1|%2|%3|2024-05-07|tester").arg(n).arg(tc.kind).arg(tc.state));
        // Comparing with a list of one element also checks that the journal keeps a single row for
        // the gauge: the lock's undo row replaces the return's, and the unlock's replaces the
        // lock's.
        EXPECT_EQ(
            undoRows(1, "alt_vorgang_id, alt_vorgangart_id, alt_status_id, alt_score, neu_vorgang_id,"
                        " neu_vorgangart_id, neu_status_id, neu_score, stationkey, alt_nextkal,"
                        " alt_kostenstelle_id, neu_kostenstelle_id"),
            QStringList{
                QStringLiteral("%1|0|%2|%3|%4|0|st_1|||").arg(tc.undoAlt).arg(n).arg(tc.kind).arg(tc.state)});
        // The return leaves the selection's state alone; lock and unlock clear it.
        EXPECT_EQ(App.statuspm, tc.kind == 4 ? 9 : 0);
        ++n;
    }
    EXPECT_TRUE(responder.shown.empty());
    // The gauge's search-index rows are written afresh.
    EXPECT_EQ(count("metasearch", "artikel_id = 1"), 16);
}

TEST_P(Everyday, IssueRecordsUserCostCentreAndScore) {
    // Both scores enter the product as tenths: 28 counts as 2.8 and 225 as 22.5. The pair is
    // useful because the exact product is the whole number 63, so the expected 62 shows that the
    // result is cut and not rounded.
    exec(QStringLiteral("update artikel set score = 28 where artikel_id = 1"));
    exec(QStringLiteral("update user set score = 225 where user_id = 3"));
    App.index = 1;
    App.pmapref = 0;
    WindowAusgabe* w = WindowAusgabe::get();
    ASSERT_TRUE(w->PopupMenuUser->setText(u("Zöllner")));
    w->EditField1Notes->setText(remark);
    ASSERT_TRUE(AddVorgangAusgabe(shownNow(1)));
    w->close();
    EXPECT_EQ(
        vorgang(6, "vorgangdatum, vorgangart_id, kostenstelle_id, pruefer_id, notes, user_id, artikel_id"),
        QStringLiteral("2024-05-07  09:05|1|1|0|%1|3|1").arg(remark));
    // The gauge keeps its own score of 28. The calculated 62 appears only as neu_score in the undo
    // row.
    EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, status_id, score"), "6|1|4|28");
    // 2.8 x 22.5 comes out just below 63.
    EXPECT_EQ(
        undoRows(1, "alt_status_id, alt_score, neu_vorgang_id, neu_vorgangart_id, neu_status_id, neu_score"),
        QStringList{"1|28|6|1|4|62"});
}

TEST_P(Everyday, IssueTakesTheChosenRowOfTwoUsersOfOneName) {
    // A second active "Anders" (7 is the first one listed by id).
    exec(QStringLiteral("insert into user (user_id, name1, status_id, score) values (8, 'Anders', '1', 30)"));
    App.index = 2;
    // The cost centre of the issue follows this value: 5 here gives cost centre 5 in the row,
    // while 0 in the case above gives cost centre 1 for user 3.
    App.pmapref = 5;
    WindowAusgabe* w = WindowAusgabe::get();
    int row = -1;
    // Both rows show the text "Anders", so choosing by text could not tell them apart. The row's
    // tag holds the user id, and the issue must record 8, the id of the chosen row, not the first
    // user with that name.
    for (int r = 0; r < w->PopupMenuUser->listCount(); ++r)
        if (w->PopupMenuUser->rowTag(r).toInt() == 8) row = r;
    ASSERT_GE(row, 0);
    w->PopupMenuUser->setListIndex(row);
    ASSERT_TRUE(AddVorgangAusgabe(shownNow(2)));
    w->close();
    EXPECT_EQ(vorgang(6, "user_id, kostenstelle_id, notes"), "8|5|");
    // Gauge without a score counts as 10: 1.0 x 3.0.
    EXPECT_EQ(undoRows(2, "alt_score, neu_score"), QStringList{"10|3"});
}

// The holder is found through the gauge's current transaction. With that set to 5, the window's
// user field stays empty and the return stops before its first write: still five transactions, the
// gauge unchanged at 5|1, and one message that carries the function's name.
TEST_P(Everyday, ReturnWithoutAHolderWritesNothing) {
    // Gauge 2's current transaction (5) names no user.
    exec(QStringLiteral("update artikel set vorgang_id = 5 where artikel_id = 2"));
    App.index = 2;
    WindowRuecknahme* w = WindowRuecknahme::get();
    EXPECT_EQ(w->EditUser->text(), "");
    EXPECT_FALSE(AddVorgangRuecknahme(shownNow(2)));
    w->close();
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(2, "vorgang_id, status_id"), "5|1");
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:AddVorgangRuecknahme"});
}

// Restoring adds the days between the two dates to the due date. Stored 10 January and restored 9
// February makes 30 days, so 1 March becomes 31 March. The third case crosses the leap day: 1
// February to 1 March 2024 is 29 days, and 28 February moves to 28 March. The second crosses the
// turn of the year with 15 days.
TEST_P(Everyday, StoreAndRestoreMoveTheDueDateByTheDaysInStore) {
    const struct {
        const char *stored, *restored, *due, *expected;
    } cases[] = {
        {"2024-01-10", "2024-02-09", "2024-03-01", "2024-03-31"},
        {"2024-12-05", "2024-12-20", "2024-12-20", "2025-01-04"},
        {"2024-02-01", "2024-03-01", "2024-02-28", "2024-03-28"},
        {"2024-06-01", "2024-06-01", "2024-06-30", "2024-06-30"},
        {"2024-06-01", "2024-06-01", "", ""}, // nothing to move: restored all the same
    };
    int n = 6;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.stored + std::string(" ") + tc.due);
        exec(QStringLiteral("update artikel set nextkal = ? where artikel_id = 3"),
             {QString::fromLatin1(tc.due)});
        // Storing at 23:59 and restoring at 00:01 makes sure that calendar dates are counted and
        // not elapsed hours. In the two cases with equal dates the clock even runs backwards, and
        // the due date must still move by 0 days.
        setNow(QDateTime(QDate::fromString(QString::fromLatin1(tc.stored), Qt::ISODate), QTime(23, 59)));
        App.statuspm = 9;
        ASSERT_TRUE(AddVorgangAuslagern(shownNow(3), remark));
        EXPECT_EQ(App.statuspm, 0);
        // Unlike a lock or an issue, the transaction date holds the day without a time.
        EXPECT_EQ(vorgang(n, "vorgangdatum, vorgangart_id, user_id, notes, datum_erstellt"),
                  QStringLiteral("%1|11|0|%2|%1").arg(QString::fromLatin1(tc.stored), remark));
        // Storing leaves the due date as it is; the shift is made when the gauge is restored.
        EXPECT_EQ(gauge(3, "status_id, vorgangart_id, vorgang_id, nextkal"),
                  QStringLiteral("6|11|%1|%2").arg(n).arg(QString::fromLatin1(tc.due)));
        setNow(QDateTime(QDate::fromString(QString::fromLatin1(tc.restored), Qt::ISODate), QTime(0, 1)));
        ASSERT_TRUE(AddVorgangEinlagern(shownNow(3), QString()));
        EXPECT_EQ(vorgang(n + 1, "vorgangdatum, vorgangart_id, notes"),
                  QStringLiteral("%1|12|").arg(QString::fromLatin1(tc.restored)));
        EXPECT_EQ(gauge(3, "status_id, vorgangart_id, vorgang_id, nextkal, datum_geaendert"),
                  QStringLiteral("1|12|%1|%2|%3")
                      .arg(n + 1)
                      .arg(QString::fromLatin1(tc.expected), QString::fromLatin1(tc.restored)));
        // A case uses two ids, one for storing and one for restoring. The restore also puts the
        // gauge back to state 1, which the next case needs to store it again.
        n += 2;
    }
    EXPECT_TRUE(responder.shown.empty());
}

// Storing removes the gauge's journal row and writes none of its own, so neither the unlock nor
// the storing can be undone afterwards. The removal is limited to the one gauge: undo row 1 of
// gauge 1 survives.
TEST_P(Everyday, StoringDropsTheGaugesEarlierUndoRow) {
    ASSERT_TRUE(AddVorgangSperre(shownNow(3), QString()));
    ASSERT_EQ(undoRows(3, "neu_vorgangart_id"), QStringList{"5"});
    // Only a gauge in use is stored away.
    ASSERT_TRUE(AddVorgangEntsperre(shownNow(3), QString()));
    ASSERT_TRUE(AddVorgangAuslagern(shownNow(3), QString()));
    EXPECT_TRUE(undoRows(3, "undo_id").isEmpty());
    EXPECT_EQ(undoRows(1, "undo_id"), QStringList{"1"}); // other gauges keep theirs
}

// State 6 is set by hand here, so there is no storing transaction (kind 11) to count days from.
// The restore must still succeed and write kind 12, with the due date unshifted.
TEST_P(Everyday, RestoringAGaugeNeverStoredKeepsItsDueDate) {
    exec(QStringLiteral("update artikel set status_id = 6, nextkal = '2024-09-09' where artikel_id = 2"));
    ASSERT_TRUE(AddVorgangEinlagern(shownNow(2), QString()));
    EXPECT_EQ(gauge(2, "status_id, vorgangart_id, nextkal"), "1|12|2024-09-09");
}

// The months are added to whichever is later, the due date or today. Due 2011-01-01 with today
// 2010-05-10 counts from the due date and gives 2011-04-01; overdue since 2010-01-01 counts from
// today and gives 2010-08-10. A day missing in the target month falls back to its last day, so 31
// January plus one month is 28 February.
TEST_P(Everyday, IntervalExtensionCountsFromTheLaterOfDueDateAndToday) {
    wizzard14* w = wizzard14::get();
    // The row at index r stands for r + 1 months. The loop below relies on this when it selects
    // months - 1.
    for (int m = 1; m <= 12; ++m)
        w->PopupMenuExtendInterval->addRow(QString::number(m));
    // A gauge due in a year must not come due sooner by an extension.
    const struct {
        const char* name;
        QDate today;
        const char* due;
        int months;
        const char* expected;
    } cases[] = {
        {"due in the future", QDate(2010, 5, 10), "2011-01-01", 3, "2011-04-01"},
        {"due today", QDate(2010, 5, 10), "2010-05-10", 3, "2010-08-10"},
        {"overdue", QDate(2010, 5, 10), "2010-01-01", 3, "2010-08-10"},
        {"31 January plus one month", QDate(2010, 1, 5), "2010-01-31", 1, "2010-02-28"},
        {"overdue, counted from 31 January", QDate(2011, 1, 31), "2010-12-01", 1, "2011-02-28"},
    };
    int n = 6;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        exec(QStringLiteral("update artikel set nextkal = '%1', status_id = 1 where artikel_id = 3")
                 .arg(QLatin1String(tc.due)));
        setNow(QDateTime(tc.today, QTime(14, 0)));
        w->PopupMenuExtendInterval->setListIndex(tc.months - 1);
        w->EditField1Notes->setText(remark);
        // Without clearing, the comparison of the shown texts at the end of the pass would also
        // see the notes of earlier passes.
        responder.shown.clear();
        ASSERT_TRUE(AddVorgangExtendInterval(shownNow(3)));
        EXPECT_EQ(vorgang(n, "vorgangdatum, vorgangart_id, user_id, kostenstelle_id, notes, datum_erstellt"),
                  QString::fromUtf8("%1|13|0||Prüfzeitraum verlängert. %2|%1")
                      .arg(tc.today.toString(Qt::ISODate), remark));
        EXPECT_EQ(gauge(3, "nextkal, status_id, vorgangart_id, vorgang_id, kostenstelle_id"),
                  QStringLiteral("%1|1|13|%2|6").arg(QLatin1String(tc.expected)).arg(n));
        // The undo keeps the date the extension replaced.
        EXPECT_EQ(
            undoRows(3, "alt_nextkal, alt_status_id, neu_status_id, neu_vorgangart_id, alt_score, neu_score,"
                        " neu_kostenstelle_id")
                .last(),
            QStringLiteral("%1|1|1|13|0|0|6").arg(QLatin1String(tc.due)));
        EXPECT_EQ(shownTexts(), QStringList{u("Prüfzeitraum erfolgreich verlängert")});
        ++n;
    }
    // English, and no duration chosen: nothing written.
    App.sprachversion = 1;
    responder.shown.clear();
    w->EditField1Notes->setText(QString());
    w->PopupMenuExtendInterval->setListIndex(0);
    ASSERT_TRUE(AddVorgangExtendInterval(shownNow(2)));
    // The fixed sentence and its blank are written even when the user's own notes are empty, so
    // the stored text ends in a blank.
    EXPECT_EQ(vorgang(n, "notes"), "Check interval extended. ");
    EXPECT_EQ(shownTexts(), QStringList{"Check interval successfuly extended"});
    w->PopupMenuExtendInterval->setListIndex(-1);
    responder.shown.clear();
    EXPECT_FALSE(AddVorgangExtendInterval(shownNow(2)));
    EXPECT_EQ(shownTexts(), QStringList{"Please choose a duration"});
    // The ids run without a gap, so the row count equals the last id: 5 rows at the start, 5 from
    // the cases and the English one make 11. The refused call added none.
    EXPECT_EQ(count("vorgang"), n);
    w->close();
}

TEST_P(Everyday, CostCentreChangeScoresAndNotes) {
    // The expected values fit a factor of 1 + score / 10 for a positive cost centre score and a
    // division by it for a negative one: 10 gives 100 x 2 = 200, 0 leaves 100, and -5 gives 100 /
    // 1.5 = 66.67, cut to 66.
    const struct { int kstScore, expected; } cases[] = {{10, 200}, {0, 100}, {-5, 66}};
    DialogKSTWechsel* d = DialogKSTWechsel::get();
    // The popup must be filled first, since the loop picks the target by its text and setText has
    // to find the row.
    LoadKSTPopupCH1();
    // The "Von ..." part of the note matches this label, while the old cost centre id in the undo
    // row matches the gauge's own value, 6.
    d->Statickst->setText(u("Qualitätssicherung"));
    d->EditField1Notes->setText(remark);
    int n = 6;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.kstScore);
        // The pass before moved the gauge to cost centre 3 and changed its score, so both are put
        // back to give the three cases the same start.
        exec(QStringLiteral("update artikel set score = 100, kostenstelle_id = 6 where artikel_id = 3"));
        exec(QStringLiteral("update kostenstelle set score = ? where kostenstelle_id = 3"), {tc.kstScore});
        ASSERT_TRUE(d->PopupMenuKST->setText(u("Lager Süd")));
        responder.shown.clear();
        ASSERT_TRUE(AddVorgangKSTChange1(shownNow(3)));
        EXPECT_EQ(vorgang(n, "vorgangart_id, kostenstelle_id, user_id, notes"),
                  u("6||0|Von Qualitätssicherung nach Lager Süd - ") + remark);
        EXPECT_EQ(gauge(3, "kostenstelle_id, score, status_id, vorgangart_id"),
                  QStringLiteral("3|%1|1|6").arg(tc.expected));
        EXPECT_EQ(
            undoRows(3, "alt_kostenstelle_id, neu_kostenstelle_id, alt_score, neu_score, neu_status_id"),
            QStringList{QStringLiteral("6|3|100|%1|1").arg(tc.expected)});
        EXPECT_EQ(shownTexts(), QStringList{u("Prüfmittel erfolgreich umgebucht")});
        ++n;
    }
    d->close();
}

// A row picked in the popup is not enough: the target is checked against the database when the
// change is made. Here cost centre 3 is deleted after it was chosen. Both refusals leave the five
// transactions, the gauge's cost centre 6 and the single undo row untouched.
TEST_P(Everyday, CostCentreChangeRefusesAnEmptyOrVanishedTarget) {
    DialogKSTWechsel* d = DialogKSTWechsel::get();
    LoadKSTPopupCH1();
    d->PopupMenuKST->setListIndex(0); // the empty row
    EXPECT_FALSE(AddVorgangKSTChange1(shownNow(3)));
    ASSERT_TRUE(d->PopupMenuKST->setText(u("Lager Süd")));
    exec(QStringLiteral("delete from kostenstelle where kostenstelle_id = 3"));
    EXPECT_FALSE(AddVorgangKSTChange1(shownNow(3)));
    EXPECT_EQ(shownTexts(), (QStringList{u("Bitte wählen Sie einene Kostenstelle aus"),
                                         u("Die gewählte Kostenstelle gibt es nicht mehr")}));
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(gauge(3, "kostenstelle_id"), "6");
    EXPECT_EQ(count("vorgangundo"), 1);
    d->close();
}

// The argument is the id of a cost centre, not of a gauge: 6 is the id that the cost centre change
// above moves away from. An unknown id gives an empty name and a message, so a caller can't tell
// it from an empty name by the return value alone.
TEST_P(Everyday, CostCentreNameById) {
    EXPECT_EQ(KSTvonPM(2), "Dreherei");
    EXPECT_EQ(KSTvonPM(6), u("Qualitätssicherung"));
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(KSTvonPM(99), "");
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:KSTvonPM"});
}

// Sending a gauge out and taking it back sets the state, the date and the user of the change, but
// adds no vorgang row: the count stays at 7, which is 5 plus the lock and the unlock.
TEST_P(Everyday, ExternalStateChangesTouchOnlyTheState) {
    ASSERT_TRUE(AddVorgangSperre(shownNow(1), QString()));
    ASSERT_TRUE(AddVorgangEntsperre(shownNow(1), QString()));
    // Taken after the unlock, so it holds that transaction as the gauge's current one. The
    // external change must leave it so.
    const QString before = gauge(1, "vorgang_id, vorgangart_id, nextkal, kalib_schein");
    App.statuspm = 9;
    ASSERT_TRUE(AddVorgangNachExtern(shownNow(1)));
    EXPECT_EQ(App.statuspm, 0);
    EXPECT_EQ(gauge(1, "status_id, datum_geaendert, user_geaendert"), "5|2024-05-07|tester");
    EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, nextkal, kalib_schein"), before);
    EXPECT_EQ(count("vorgang"), 7);
    // The unlock can no longer be undone: its undo would put the gauge back in use.
    EXPECT_TRUE(undoRows(1, "undo_id").isEmpty());
    ASSERT_TRUE(AddVorgangVonExtern(shownNow(1)));
    EXPECT_EQ(gauge(1, "status_id"), "1");

    // Scrapped on another desk meanwhile: taking back changes nothing.
    exec(QStringLiteral(
        "update artikel set status_id = 3, datum_geaendert = '2000-01-01' where artikel_id = 2"));
    EXPECT_FALSE(AddVorgangVonExtern(shownNow(2)));
    EXPECT_EQ(gauge(2, "status_id, datum_geaendert"), "3|2000-01-01");
    EXPECT_TRUE(responder.shown.empty());
}

// VendrixAuftrag answers true when the journal holds no undo row for this gauge and transaction.
// Order 101 with gauge 2 and transaction 12 matches undo row 2 and gives false. Gauges 1 and 2
// have rows for 12 but none for 11, so order 100 gives true for both.
TEST_P(Everyday, LabOrderRowsByTheirJournalRow) {
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, neu_vorgang_id) values (2, 2, 12)"));
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, neu_vorgang_id) values (3, 1, 12)"));
    EXPECT_FALSE(VendrixAuftrag(QStringLiteral("101"), 2, 12));
    EXPECT_TRUE(VendrixAuftrag(QStringLiteral("100"), 1, 11));
    EXPECT_TRUE(VendrixAuftrag(QStringLiteral("100"), 2, 11));
    exec(QStringLiteral(
        "insert into vendrix (auftrag_id, artikel_id, vendrix_id, vorgang_id) values (100, 2, 4, 11)"));
    // The delete goes by order and gauge together: gauge 2's row of the same order 100 must
    // remain.
    ASSERT_TRUE(DeleteVendrixAuftrag(QStringLiteral("100"), 1));
    EXPECT_EQ(column(QStringLiteral("select artikel_id from vendrix where auftrag_id = 100")),
              QStringList{"2"});
    // The call below is the one that gave true above. With the journal unreadable it gives false
    // and a message, so a failed query never reads as "no longer in the journal".
    exec(QStringLiteral("drop table vorgangundo"));
    EXPECT_FALSE(VendrixAuftrag(QStringLiteral("100"), 1, 11));
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:VendrixAuftrag"});
}

TEST_P(Everyday, StateTestsTellAFailedQueryFromNo) {
    exec(QStringLiteral("update artikel set vorgangart_id = 1, status_id = 4 where artikel_id = 1"));
    // State 4 alone does not make a gauge issued. Gauge 2 has it together with kind 6 and must be
    // reported as not issued; gauge 1 has it with kind 1.
    exec(QStringLiteral("update artikel set vorgangart_id = 6, status_id = 4 where artikel_id = 2"));
    exec(QStringLiteral("update artikel set vorgangart_id = 5, status_id = 2 where artikel_id = 3"));
    const struct {
        int gauge;
        bool issued, locked, stored;
    } cases[] = {{1, true, false, false},
                 {2, false, false, false},
                 {3, false, true, false},
                 {0, false, false, false},
                 {-4, false, false, false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.gauge);
        // Starts at the opposite of the expected value, which shows that the function itself sets
        // the flag to false. Further down it starts at false for the same reason. The ids 0 and -4
        // are answered with "no" and not treated as a failure.
        bool failed = true;
        EXPECT_EQ(ArtikelAusgegeben(tc.gauge, &failed), tc.issued);
        EXPECT_FALSE(failed);
        EXPECT_EQ(ArtikelGesperrt(tc.gauge), tc.locked);
        EXPECT_EQ(ArtikelAusgelagert(tc.gauge), tc.stored);
    }
    // Gauge 3 was set to locked above and has to be in use, state 1, before it can be stored.
    exec(QStringLiteral("update artikel set vorgangart_id = 7, status_id = 1 where artikel_id = 3"));
    ASSERT_TRUE(AddVorgangAuslagern(shownNow(3), QString()));
    EXPECT_TRUE(ArtikelAusgelagert(3));
    ASSERT_TRUE(AddVorgangEinlagern(shownNow(3), QString()));
    EXPECT_FALSE(ArtikelAusgelagert(3));
    EXPECT_TRUE(responder.shown.empty());

    // This has to come last, because no later query on gauges can succeed in this case. The answer
    // is false here too, so only the flag and the message tell a failure from a plain "no".
    exec(QStringLiteral("drop table artikel"));
    bool failed = false;
    EXPECT_FALSE(ArtikelAusgegeben(1, &failed));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(ArtikelGesperrt(1));
    EXPECT_EQ(shownTexts(), (QStringList{"Keine Daten gefunden:ArtikelAusgegeben",
                                         "Keine Daten gefunden:ArtikelGesperrt"}));
}

TEST_P(Everyday, ARefusedStatementLeavesEverythingAsItWas) {
    exec(QStringLiteral(
        "update artikel set vorgang_id = 4, vorgangart_id = 4, status_id = 1 where artikel_id = 1"));
    fillJournal(50); // 51 rows with the gauge's own: the bound would trim one
    refuseTransactionRows();
    // All undo ids are kept, not just their number, so a row removed and another added in its
    // place would show as well.
    const QStringList journal = column(QStringLiteral("select undo_id from vorgangundo order by undo_id"));
    const QString before = gauge(1, "vorgang_id, vorgangart_id, status_id, datum_geaendert, nextkal");
    App.statuspm = 9;
    EXPECT_FALSE(AddVorgangSperre(shownNow(1), remark));
    EXPECT_EQ(App.statuspm, 9);
    wizzard14* w = wizzard14::get();
    w->PopupMenuExtendInterval->addRow(QStringLiteral("3"));
    w->PopupMenuExtendInterval->setListIndex(0);
    EXPECT_FALSE(AddVorgangExtendInterval(shownNow(1)));
    w->close();
    EXPECT_FALSE(AddVorgangAuslagern(shownNow(1), remark));
    EXPECT_EQ(column(QStringLiteral("select undo_id from vorgangundo order by undo_id")), journal);
    EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, status_id, datum_geaendert, nextkal"), before);
    EXPECT_EQ(count("vorgang"), 5);
    // One stop dialog for each of the three attempts, with the database's own error text in it; no
    // success note may appear beside them.
    ASSERT_EQ(responder.shown.size(), 3u);
    for (const auto& r : responder.shown) {
        EXPECT_EQ(r.kind, controls::DialogKind::Stop);
        EXPECT_TRUE(r.text.contains(QStringLiteral("refused by test"))) << r.text.toStdString();
    }
    EXPECT_FALSE(noteShown());
}

// With App.metasearchtab off the lock itself still succeeds, but the gauge keeps its single old
// index row "alt". Once it is on again, the next transaction replaces that row with the full set
// of 16.
TEST_P(Everyday, WithoutTheSearchIndexItsRowsStayAsTheyWere) {
    App.metasearchtab = false;
    ASSERT_TRUE(AddVorgangSperre(shownNow(2), QString()));
    EXPECT_EQ(column(QStringLiteral("select metadata from metasearch where artikel_id = 2")),
              QStringList{"alt"});
    App.metasearchtab = true;
    ASSERT_TRUE(AddVorgangEntsperre(shownNow(2), QString()));
    EXPECT_EQ(count("metasearch", "artikel_id = 2"), 16);
}
