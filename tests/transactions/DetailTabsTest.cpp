// The History and Expenses lists of a gauge and the History, Standard-values
// and Expenses tabs that read them, on every back-end.
#include "../controls/Screenshots.h"
#include "TransactionTestSupport.h"

#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "gauges/ops/Vorgabewerte.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/SelectedGauge.h"
#include "mainwindow/StandardValues.h"
#include "measurement/GraphCanvas.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <functional>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// Fixture for the lists and tabs of one gauge. SetUp prepares gauge 1's rows through exec. The
// tests then load the lists through selectGauge or the loaders themselves and read the result from
// the widgets of w and the globals in App. The transaction ids given here, 6 to 14 and 100000, are
// what the tests' tables refer to.
class DetailTabs : public TransactionDb {
  protected:
    void SetUp() override {
        // The base fixture comes first because the updates below work on the rows it inserts.
        TransactionDb::SetUp();
        App.connected = 0;
        App.statuspm = 1;
        // Gauge 1 with a transaction of every kind; the fixture's rows get the
        // guard user and inspector, so every join finds its row.
        exec(QStringLiteral("update vorgang set user_id = 0, pruefer_id = 0"));
        // These two updates must follow the blanket one above, which would set their inspector and
        // user back to 0. Transaction 2 becomes the fully filled check row, with inspector,
        // certificate, notes and recorder, and transaction 4 gets user 3 so that its row names
        // somebody else than the guard user.
        exec(QStringLiteral("update vorgang set pruefer_id = 1, kalib_schein = 'KS-2.pdf', notes = 'n2',"
                            " user_erstellt = 'pw' where vorgang_id = 2"));
        exec(QStringLiteral("update vorgang set user_id = 3 where vorgang_id = 4"));
        // Ids are handed out in the order of the kinds: 6 is kind 2, 7 is kind 3, 11 is kind 7, 12
        // is kind 11 and 14 is kind 13. Reordering the kinds shifts the rows that
        // EachHistoryKindShowsItsDetailsAndButtons expects. All nine carry a rating of 50 although
        // none is a check, so a wrongly counted row would show in the average.
        int id = 6;
        for (int kind : {2, 3, 4, 5, 6, 7, 11, 12, 13})
            exec(QStringLiteral(
                     "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id,"
                     " pruefer_id, notes, user_erstellt, rating) values (?, 1, ?, '2022-01-01', 1, 0,"
                     " 'n', 'rec', 50)"),
                 {id++, kind});
        // A transaction id of six digits stands after the others.
        exec(QStringLiteral(
            "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id,"
            " pruefer_id, rating) values (100000, 1, 9, '2000-01-01', 0, 0, 41)"));
        // Not listed: its inspector is gone.
        exec(QStringLiteral(
            "insert into vorgang (vorgang_id, artikel_id, vorgangart_id, vorgangdatum, user_id,"
            " pruefer_id, rating) values (20, 1, 9, '2000-01-01', 0, 77, 99)"));
    }
    // As the gauge's selection loads its lists.
    void selectGauge(int g) {
        // The sort has to follow the load, since it arranges the rows present. Column 4 holds the
        // sort key, not a text for the reader.
        LoadHistorieListbox(g);
        w->HistorieListBox1->setSortedColumn(4);
        w->HistorieListBox1->sort();
        LoadKostenListbox(g);
    }
    // Finds a row by the transaction id in column 0 and gives -1 when it is not listed. Callers
    // check the result before selecting, because index -1 clears the selection.
    int rowOfId(controls::ListBox* l, int id) {
        for (int r = 0; r < l->listCount(); ++r)
            if (l->cell(r, 0) == QString::number(id)) return r;
        return -1;
    }
};
TARVELO_ON_ALL_BACKENDS(DetailTabs);

} // namespace

// Loads gauge 1 and then gauge 2 into the same widgets, so the second half also shows that rows,
// average and captions of the first gauge are replaced.
TEST_P(DetailTabs, TheHistoryListsEveryJoinedTransactionInIdOrderWithTheChecksAverage) {
    // The entry with id 5 chooses the rating type: '2' leads to "Degressiv x4" and App.ratingtype
    // 2, an empty text further down to the linear type.
    exec(QStringLiteral("update trv_version set benennung1 = '2' where id = 5"));
    // A leftover sum that the load has to discard. If it were added to, the rating below would
    // come to 83 instead of 76.
    App.rating = 7;
    selectGauge(1);
    controls::ListBox* l = w->HistorieListBox1;
    QStringList ids;
    for (int r = 0; r < l->listCount(); ++r)
        ids << l->cell(r, 0);
    // Ordered as texts, 100000 would stand between 10 and 11. Transaction 20 is absent because
    // inspector 77 has no row to join.
    EXPECT_EQ(ids,
              (QStringList{"1", "2", "3", "4", "6", "7", "8", "9", "10", "11", "12", "13", "14", "100000"}));
    // The key of transaction 1 is empty and still sorts first; that of transaction 2 reads as the
    // number 2.
    EXPECT_EQ(l->cell(0, 4), QString());
    EXPECT_EQ(l->cell(1, 4).toLongLong(), 2);
    // Eleven cells of a check row as the database holds them.
    QStringList cells;
    // Column 4 is left out because its key was compared as a number just above.
    for (int c = 0; c <= 10; ++c)
        if (c != 4) cells << l->cell(1, c);
    // The expected row is built around the kind's name from the database. The columns are 0 id, 1
    // date, 2 kind name, 3 notes, 5 user, 6 kind number, 7 inspector, 8 rating, 9 recorder and 10
    // certificate; other tests here rely on the same positions.
    EXPECT_EQ(cells.join('|'),
              one(QStringLiteral("select benennung1 from vorgangart where vorgangart_id = 9"))
                  .prepend(QStringLiteral("2|2024-02-01  10:00|"))
                  .append(u("|n2|%1|9|Prüfer Weiß|10|pw|KS-2.pdf")
                              .arg(one(QStringLiteral("select name1 from user where user_id = 0")))));
    // Checks 2 (10), 3 (25), 100000 (41): 76 / 3 = 25.33.
    EXPECT_EQ(App.rating, 76);
    // Only the three listed checks count. The nine rows rated 50 are of other kinds, and the check
    // rated 99 is not listed.
    EXPECT_EQ(App.ratingcount, 3);
    // Bars and labels drop the fraction of 25.33. The first bar and label follow the selected
    // history row later on, while StaticText42 keeps the gauge's average.
    EXPECT_EQ(w->ProgressBar1->value(), 25);
    EXPECT_EQ(w->ProgressBar2->value(), 25);
    EXPECT_EQ(w->StaticText31->text(), "25%");
    EXPECT_EQ(w->StaticText42->text(), "25%");
    EXPECT_EQ(w->StaticText32->text(), "Bewertung: Degressiv x4");
    EXPECT_EQ(App.ratingtype, 2);
    // The highest id in the list, which here is also the last row.
    EXPECT_EQ(App.newmaxhistorie, 100000);

    // A gauge with only its creation.
    App.sprachversion = 1;
    exec(QStringLiteral("update trv_version set benennung1 = '' where id = 5"));
    selectGauge(2);
    EXPECT_EQ(l->listCount(), 1);
    // With no check there is nothing to divide by: the label shows a dash and the bar stands at 0.
    EXPECT_EQ(w->StaticText31->text(), QString::fromUtf8("–"));
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_EQ(w->StaticText32->text(), "Rating: Linear");
    EXPECT_TRUE(responder.shown.empty());
}

// Amounts are stored as whole cents and only turned into text for display. One entry is 16777216
// cents, or 2 to the power of 24, to make the sum large enough to expose a loss of precision.
TEST_P(DetailTabs, TheExpensesListSumsWholeCentsInSixtyFourBits) {
    exec(
        QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag, waehrung, kostenstelle_id, status)"
                       " values (7, 3, 16777216, 'EUR', 2, 1), (123456, 4, 1, 'EUR', 2, 0),"
                       " (42, 4, 99, 'USD', 99, 0)"));
    // Entries 1 to 3 get cost centre 2 and one currency, so that those of gauge 1 are listed and
    // summed together. Entry 42 stays on centre 99, which has no row.
    exec(QStringLiteral("update kosten set kostenstelle_id = 2, waehrung = 'EUR'"
                        " where kosten_id in (1, 2, 3)"));
    selectGauge(1);
    controls::ListBox* l = w->KostenListBox;
    QStringList rowsShown;
    // The columns compared are 0 transaction, 3 amount, 4 currency, 5 cost centre, 7 status and 8
    // entry id.
    for (int r = 0; r < l->listCount(); ++r)
        rowsShown << QStringList{l->cell(r, 0), l->cell(r, 3), l->cell(r, 4),
                                 l->cell(r, 5), l->cell(r, 7), l->cell(r, 8)}
                         .join('|');
    // The entry on a cost centre that is gone is not listed; 123456 sorts last.
    EXPECT_EQ(rowsShown, (QStringList{"1|10.00|EUR|Dreherei|0|1", "2|5.00|EUR|Dreherei|0|2",
                                      "3|167772.16|EUR|Dreherei|1|7", "4|.01|EUR|Dreherei|0|123456"}));
    // 1000 + 500 + 16777216 + 1 = 16778717 cents. A single-precision float cannot hold that odd
    // number above 2 to the power of 24, so the last cent would go wrong. The 99 cents of the
    // unlisted entry 42 are not in the sum.
    EXPECT_EQ(w->SummeKosten->text(), "Gesamtkosten: 167787.17 EUR");
    EXPECT_EQ(w->EditFieldKosten1->text(), "167787.17");
    EXPECT_FALSE(w->EditFieldBetrag->isEnabled());
    App.sprachversion = 1;
    selectGauge(3);
    EXPECT_EQ(l->listCount(), 0);
    // An empty list still writes its total, which replaces the one of gauge 1. The English text
    // has no space before the currency.
    EXPECT_EQ(w->SummeKosten->text(), "Total expenses: .00EUR");
    // Below one whole unit no zero is written before the point, and the sign still stands in
    // front: -5 cents give "-.05".
    EXPECT_EQ(selectedgauge::priceText(-5), "-.05");
    EXPECT_EQ(selectedgauge::priceText(123456789), "1234567.89");
}

// The expenses stand in the order of their entries, whatever the order of
// their transactions' numbers as texts.
TEST_P(DetailTabs, TheExpensesStandInTheOrderOfTheirEntries) {
    exec(QStringLiteral("update kosten set kostenstelle_id = 2, waehrung = 'EUR'"));
    // The entry ids rise while their transactions run 100000, 12, 6. Sorted by transaction,
    // whether as numbers or as texts, the list would come out differently from the order expected
    // here.
    exec(QStringLiteral(
        "insert into kosten (kosten_id, vorgang_id, betrag, waehrung, kostenstelle_id, status)"
        " values (9, 100000, 5, 'EUR', 2, 0), (10, 12, 7, 'EUR', 2, 0), (11, 6, 3, 'EUR', 2, 0)"));
    // Called directly, without a sort from the test, so the order seen is the one the loader
    // itself leaves.
    LoadKostenListbox(1);
    controls::ListBox* l = w->KostenListBox;
    QStringList entries, transactions;
    for (int r = 0; r < l->listCount(); ++r) {
        entries << l->cell(r, 8);
        transactions << l->cell(r, 0);
    }
    EXPECT_EQ(entries, (QStringList{"1", "2", "9", "10", "11"}));
    EXPECT_EQ(transactions, (QStringList{"1", "2", "100000", "12", "6"}));
    // The loader leaves column 6 as the sorted one; neither the transaction in column 0 nor the
    // entry id in column 8 is used directly.
    EXPECT_EQ(l->sortedColumn(), 6);
}

// A history that cannot be read leaves the list empty, not with the rows of
// the gauge shown before, and says so.
TEST_P(DetailTabs, AHistoryThatCannotBeReadEmptiesTheList) {
    selectGauge(1);
    // Without rows to begin with, the empty list further down would prove nothing.
    ASSERT_GT(w->HistorieListBox1->listCount(), 0);
    // The history query joins the inspectors, so losing their table makes the whole query fail
    // instead of returning fewer rows.
    exec(QStringLiteral("drop table pruefer"));
    LoadHistorieListbox(1);
    EXPECT_EQ(w->HistorieListBox1->listCount(), 0);
    // The message ends with the name of the loader that failed.
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:LoadHistorieListbox"});
}

// Another gauge selected while a list of the first one takes its rows: the
// lists and their labels show the other gauge alone.
TEST_P(DetailTabs, AGaugeSelectedDuringALoadLeavesTheListsToIt) {
    // Cost centre 2 exists, so this entry is listed for gauge 1 and its expenses differ from those
    // of gauge 2. The ASSERT_NE in the loop needs that difference.
    exec(
        QStringLiteral("insert into kosten (kosten_id, vorgang_id, betrag, waehrung, kostenstelle_id, status)"
                       " values (7, 3, 250, 'EUR', 2, 1)"));
    const auto cells = [](const controls::ListBox* list) { return gtest_transactions::listCells(list, 11); };
    // Both loaders run through the same steps. The label is a function because its text has to be
    // read anew after each load.
    const struct {
        const char* name;
        std::function<void(int)> load;
        controls::ListBox* list;
        std::function<QString()> label;
    } cases[] = {
        {"history", LoadHistorieListbox, w->HistorieListBox1, [this] { return w->StaticText31->text(); }},
        {"expenses", LoadKostenListbox, w->KostenListBox, [this] { return w->SummeKosten->text(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gauge 2 loaded undisturbed gives the reference for cells and label. Gauge 1 is loaded
        // next to show that the two can be told apart.
        c.load(2);
        const QStringList alone = cells(c.list);
        const QString label = c.label();
        c.load(1);
        ASSERT_NE(cells(c.list), alone);
        (new controls::FunctionJob([&c] { c.load(2); }))->Run();
        QThread::msleep(10); // the first turn is given at once
        // While this load of gauge 1 takes its rows the job gets its turn and loads gauge 2 into
        // the same list. The outer load then resumes and must add no more rows and leave the label
        // alone, or the two gauges would be mixed.
        c.load(1);
        // The job holds c by reference, so it has to be finished before the loop moves on to the
        // next case.
        ASSERT_TRUE(controls::waitForAllJobs(5000));
        EXPECT_EQ(cells(c.list), alone);
        EXPECT_EQ(c.label(), label);
    }
    // A load that gives way to another one ends silently; it is not reported as a failed read.
    EXPECT_TRUE(responder.shown.empty());
    LoadKostenListbox(1);
    ctltest::saveShot(w->KostenListBox->grab(), QStringLiteral("expenses-list.png"));
}

// Selects the rows one after the other in the same list, so each selection must also undo what the
// former one enabled. Row 2 turns details and certificate on, for instance, and row 4 must turn
// both off again.
TEST_P(DetailTabs, EachHistoryKindShowsItsDetailsAndButtons) {
    App.pref_kspath.clear();
    selectGauge(1);
    // One line per transaction, with the expected captions and states. "%k" and "%u" stand for
    // cells of the row itself, the kind's name in column 2 and the inspector in column 7, so names
    // from the database need not be repeated here. Rows 2 and 3 are the checks; only row 2 has a
    // certificate.
    const struct {
        int id;
        const char* caption; // StaticText28
        const char* field;   // EditField1; "%k" the kind's name
        bool fieldOn;
        const char* notesCaption;
        bool details, certificate;
    } cases[] = {
        {2, "Prüfer:", "Prüfer Weiß", true, "Notizen", true, true},
        {3, "Prüfer:", "%u", true, "Notizen", true, false},
        {4, "Benutzer:", "Zöllner", true, "Notizen", false, false},
        {6, "Erstellt:", "rec", false, "Notizen", false, false},
        {7, "Vorgang:", "%k", false, "Notizen:", false, false},
        {8, "Benutzer:", "Müller", true, "Notizen", false, false},
        {9, "Vorgang:", "%k", true, "Notizen:", false, false},
        {10, "Vorgang:", "%k", false, "Notizen:", false, false},
        {11, "Vorgang:", "%k", true, "Notizen:", false, false},
        {12, "Vorgang:", "", false, "Notizen:", false, false},
        {13, "Vorgang:", "%k", true, "Notizen:", false, false},
        {14, "Vorgang:", "%k", false, "Notizen:", false, false},
        {1, "Vorgang:", "%k", true, "Notizen:", false, false},
    };
    controls::ListBox* l = w->HistorieListBox1;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.id);
        const int row = rowOfId(l, tc.id);
        // A missing id would give -1, and selecting that would clear the list instead of showing a
        // row.
        ASSERT_GE(row, 0);
        l->setListIndex(row);
        QString field = u(tc.field);
        field.replace(QStringLiteral("%k"), l->cell(row, 2)).replace(QStringLiteral("%u"), l->cell(row, 7));
        EXPECT_EQ(w->StaticText28->text(), u(tc.caption));
        EXPECT_EQ(w->EditField1->text(), field);
        EXPECT_EQ(w->EditField1->isEnabled(), tc.fieldOn);
        EXPECT_EQ(w->StaticText29->text(), u(tc.notesCaption));
        EXPECT_EQ(w->PushButton2->isEnabled(), tc.details);
        EXPECT_EQ(w->BevelButtonKS->isEnabled(), tc.certificate);
        // The selection also publishes the transaction's id in App.
        EXPECT_EQ(App.vorgangid, tc.id);
        EXPECT_EQ(w->EditField11->text(), l->cell(row, 9));
        // The Edit tab keeps the gauge's average whatever row is shown.
        EXPECT_EQ(w->StaticText42->text(), "25%");
        // A row of no rating shows the gauge's average, as no row selected does.
        EXPECT_EQ(w->ProgressBar1->value(), tc.details ? l->cell(row, 8).toInt() : 25);
        // Rows 6 to 14 were stored with a rating of 50, so the average of 25% proves that the
        // rating of a row that is no check is ignored.
        if (!tc.details) {
            EXPECT_EQ(w->StaticText30->text() + ' ' + w->StaticText31->text(),
                      u("Wertungsdurchschnitt: 25%"));
        }
    }
    // Cleared: the average, dropping the fraction; English captions.
    App.sprachversion = 1;
    // Clearing the selection fills the captions again, which is why the language switched just
    // before already shows in them.
    l->setListIndex(-1);
    EXPECT_EQ(w->StaticText30->text(), "Rating avarage:");
    EXPECT_EQ(w->StaticText31->text(), "25%");
    EXPECT_FALSE(w->PushButton2->isEnabled());
    EXPECT_FALSE(w->EditField2->isEnabled());
}

// The certificate's name comes from the selected row's cell 10, which each case overwrites in the
// list without touching the database. The responder records the opened path as well as the
// messages, so both are compared in the same way.
TEST_P(DetailTabs, TheCertificateOpensFromTheFolderOrItsArchiveButNeverOutsideIt) {
    const QString base = testenv::freshDir("hist");
    const QString dir = base + QStringLiteral("/ks");
    QDir().mkpath(dir + QStringLiteral("/ARCHIVE"));
    // An ASSERT leaves only the function it stands in, so a file that cannot be created fails the
    // test without ending it.
    auto touch = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(dir + QStringLiteral("/ARCHIVE/old.pdf"));
    touch(dir + QStringLiteral("/both.pdf"));
    touch(dir + QStringLiteral("/ARCHIVE/both.pdf"));
    // This file really exists beside the folder. The case "../secret.pdf" is therefore refused
    // because of where it lies, not because nothing is there.
    touch(base + QStringLiteral("/secret.pdf"));
    App.pref_kspath = dir;
    selectGauge(1);
    controls::ListBox* l = w->HistorieListBox1;
    const int row = rowOfId(l, 2);
    l->setListIndex(row);
    // A name present in both places opens from the folder itself, and the archive serves only
    // names missing there. A name that is a directory counts as not found, and an empty name has a
    // message of its own.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"old.pdf", "ARCHIVE/old.pdf"},
        {"both.pdf", "both.pdf"},
        {"../secret.pdf", "Kalibrierschein ../secret.pdf nicht gefunden."},
        {"..", "Kalibrierschein .. nicht gefunden."},
        {"", "Kein Dokument für diesen Vorgang gefunden."},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        l->setCell(row, 10, u(tc.name));
        responder.shown.clear();
        w->BevelButtonKS_Action();
        ASSERT_EQ(responder.shown.size(), 1u);
        const QString expected = u(tc.shown);
        // Expected texts ending in ".pdf" are paths below the folder; the messages end in a full
        // stop and are compared as they are.
        EXPECT_EQ(responder.shown.front().text,
                  expected.endsWith(QStringLiteral(".pdf")) ? dir + QLatin1Char('/') + expected : expected);
    }
}

// Needs no database. With limits on both sides of the nominal value, half the uncertainty may
// reach the smaller tolerance. With both on the same side, the two halves must fit between the
// limits: 5000 and 1000 leave 4000, so 4000 fits and 4002 does not. Values are
// hundred-thousandths, so 2000 means 0.02.
TEST(StandardValueRules, UncertaintyFitsKeepsSameSideTolerancesSavable) {
    const struct {
        qint64 ot, ut, mu;
        bool fits;
    } cases[] = {
        {2000, -1000, 2000, true},  // half 1000 equals the smaller tolerance
        {2000, -1000, 2002, false}, // half 1001
        {2000, -1000, 2001, true},  // odd: halved downward
        {5000, 1000, 4000, true},   // both limits above: bands fit into the zone of 4000
        {5000, 1000, 4002, false},
        {-1000, -5000, 4000, true}, // both below
        {0, -500, 500, true},       // one limit at the nominal value
        {0, 0, 0, true},
        {0, 0, 2, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.ot << "/" << tc.ut << "/" << tc.mu);
        EXPECT_EQ(standardvalues::uncertaintyFits(tc.ot, tc.ut, tc.mu), tc.fits);
    }
    // Five decimals become a whole number, with point or comma as the separator; an empty cell
    // counts as 0.
    EXPECT_EQ(standardvalues::cellValue(QStringLiteral("0.00397")), 397);
    EXPECT_EQ(standardvalues::cellValue(QStringLiteral("-0,01000")), -1000);
    EXPECT_EQ(standardvalues::cellValue(QString()), 0);
    // Only the sign changes and the digits stay as typed, trailing zeros included. Empty text,
    // text that is no number and zero come back unchanged.
    const struct {
        const char* in;
        const char* out;
    } mirror[] = {{"0.02000", "-0.02000"}, {"-0.02", "0.02"}, {"", ""}, {"abc", "abc"}, {"0", "0"}};
    for (const auto& m : mirror)
        EXPECT_EQ(standardvalues::negated(QString::fromLatin1(m.in)), QString::fromLatin1(m.out)) << m.in;
}

TEST_P(DetailTabs, TheStandardValuesTabSelectsAndSavesByCatalogueKind) {
    // Step 1: 10.00000 +0.02000 / -0.01000, uncertainty 0.00397.
    exec(QStringLiteral(
        "update vorgabewerte set sollwert = 1000000, ot = 2000, ut = -1000, mu = 397,"
        " einheiten_id = 1, evaluation = 1, ezone = 2 where artikel_id = 1 and pruefpos_id = 1"));
    // Step 3 has evaluation 2 and serves as the attribute step beside the measured step 1.
    exec(QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                        " sollwert, ot, ut, evaluation, mu, ezone) values (1, 1, 3, 1, 0, 0, 0, 2, 0, 0)"));
    controls::ListBox* l = w->VorgabewerteListBox1;
    // Column 8 holds the number of the test step; -1 means that it is not listed.
    auto rowOfStep = [&](int step) {
        for (int r = 0; r < l->listCount(); ++r)
            if (l->cell(r, 8).toInt() == step) return r;
        return -1;
    };
    // A measured step can be saved in both catalogue kinds, but its values and the "+/-" button
    // are open only in the internal one. An attribute step opens nothing.
    const struct {
        const char* name;
        bool intern;
        int step, state;
        bool save, plusMinus, values;
    } cases[] = {
        {"internal measured", true, 1, 1, true, true, true},
        {"internal attribute", true, 3, 1, false, false, false},
        {"external measured", false, 1, 1, true, false, false},
        {"external attribute", false, 3, 1, false, false, false},
        {"scrapped keeps what was shown", true, 3, 3, true, true, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        App.statuspm = 1;
        // The list shows the same rows; the handlers read the check box.
        w->CheckBoxIntern->setValue(tc.intern);
        App.testintern = 1;
        LoadVorgabewerteListbox(1);
        l->setListIndex(rowOfStep(1)); // the first case's state
        // The state changes only after step 1 has been shown. For a scrapped gauge, state 3,
        // selecting step 3 must leave the buttons as step 1 set them, although an attribute step
        // would otherwise turn them off.
        App.statuspm = tc.state;
        l->setListIndex(rowOfStep(tc.step));
        EXPECT_EQ(w->VorgabePushButton1->isEnabled(), tc.save);
        EXPECT_EQ(w->PushButton3->isEnabled(), tc.plusMinus);
        EXPECT_EQ(w->VorgabeEditField1->isEnabled(), tc.values);
        EXPECT_EQ(w->EZonePopupMenu->isEnabled(), tc.values);
    }
    App.statuspm = 1;
    w->CheckBoxIntern->setValue(true);
    LoadVorgabewerteListbox(1);
    l->setListIndex(rowOfStep(1));
    // The selection puts the stored whole numbers into App unscaled, so 0.00397 is 397. Evaluation
    // and zone serve directly as the popups' row numbers.
    EXPECT_EQ(App.vorgabemuvalue, 397);
    EXPECT_EQ(App.vorgabesollwertvalue, 1000000.0);
    EXPECT_EQ(App.vorgabeutvalue, -1000.0);
    EXPECT_EQ(w->EvaluationPopupMenu->listIndex(), 1);
    EXPECT_EQ(w->EZonePopupMenu->listIndex(), 2);

    // Too large an uncertainty is refused and nothing is written.
    w->EditFieldMU->setText(QStringLiteral("0,03"));
    // 0,03 is 3000, half of it 1500, which exceeds the smaller tolerance of 1000.
    responder.shown.clear();
    w->VorgabePushButton1_Action();
    EXPECT_EQ(
        shownTexts(),
        QStringList{u("Die halbe Messunsicherheitsangabe muss keiner als der kleinste Toleranzwert sein.")});
    EXPECT_EQ(one(QStringLiteral("select mu from vorgabewerte where artikel_id = 1 and pruefpos_id = 1")),
              "397");

    // Same-side limits save; the "+/-" of a negative text gives a positive one.
    w->VorgabeEditField2->setText(QStringLiteral("-0.01"));
    // The button reads the upper limit's field and writes the mirrored text into the lower
    // limit's.
    w->PushButton3_Action();
    EXPECT_EQ(w->VorgabeEditField3->text(), "0.01");
    w->VorgabeEditField3->setText(QStringLiteral("0.05"));
    w->VorgabeEditField2->setText(QStringLiteral("0.09"));
    w->EditFieldMU->setText(QStringLiteral("0.04"));
    responder.shown.clear();
    w->VorgabePushButton1_Action();
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(',').toStdString();
    // 0.09 and 0.05 leave a zone of 4000, which the uncertainty of 4000 just fills. The row also
    // shows which field is which: VorgabeEditField2 is ot and VorgabeEditField3 is ut.
    EXPECT_EQ(
        rows(QStringLiteral("select ot, ut, mu from vorgabewerte where artikel_id = 1 and pruefpos_id = 1")),
        QStringList{"9000|5000|4000"});
    // A successful save drops the selection and locks the fields, so the next press has no step to
    // write to.
    EXPECT_EQ(l->listIndex(), -1);
    EXPECT_FALSE(w->VorgabeEditField1->isEnabled());

    // A press with no step selected is refused.
    responder.shown.clear();
    w->VorgabePushButton1_Action();
    EXPECT_EQ(shownTexts(), QStringList{u("Bitte wählen Sie zuerst eine Prüfposition aus.")});
}

// The four detail tabs with a gauge shown, saved for a look.
TEST_P(DetailTabs, TheDetailTabsShowTheGauge) {
    exec(QStringLiteral("update kosten set kostenstelle_id = 2, waehrung = 'EUR'"
                        " where kosten_id in (1, 2, 3)"));
    selectGauge(1);
    LoadVorgabewerteListbox(1);
    ASSERT_GT(w->HistorieListBox1->listCount(), 0);
    ASSERT_GT(w->KostenListBox->listCount(), 0);
    w->HistorieListBox1->setListIndex(0);
    if (w->VorgabewerteListBox1->listCount() > 0) w->VorgabewerteListBox1->setListIndex(0);
    const QString out = QStringLiteral(TARVELO_SHOT_DIR);
    // QPixmap::save creates no directories, so the folder must exist first.
    QDir().mkpath(out);
    w->resize(1000, 700);
    const std::pair<int, const char*> tabs[] = {
        {2, "properties"}, {3, "history"}, {4, "standard-values"}, {5, "expenses"}};
    // Each tab is brought to the front before the window is grabbed. The file name holds only the
    // tab, so the back-ends overwrite each other's pictures.
    for (const auto& [tab, name] : tabs) {
        w->TabPanel1->setValue(tab);
        EXPECT_TRUE(w->grab().save(out + QStringLiteral("/tab-%1.png").arg(QLatin1String(name)))) << name;
    }
}
