// The check, interval-check and repair transactions on every back-end, fed
// by the step-list loaders.
#include "TransactionTestSupport.h"
#include "support/ShownGauges.h"

#include "transactions/StepLists.h"
#include "transactions/ops/CheckRecords.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard13.h"

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// Books transactions for gauge 1 while the main list stands on gauge 2, so a booking that took its
// gauge from App.index and not from the wizard would show up in the wrong rows. The tests rely on
// fixed starting numbers: transactions up to 5, cost rows up to 3 and two position rows. The first
// transaction booked after gaugeState() is therefore 6 and its first cost row 4.
class CalibrationCheck : public TransactionDb {
  protected:
    void SetUp() override {
        // The base comes first: the statements below change rows that must already be there.
        TransactionDb::SetUp();
        // Gauge 1: two measured steps with a tolerance, one without (not
        // listed), one attributive step.
        giveGaugeOneItsCheckSteps();
        exec(QStringLiteral("update vorgang set kalib_schein = 'vorher' where vorgang_id = 4"));
        App.checkpruefer = u("Prüfer Weiß");
        App.checkbefund.clear();
        // The main list has moved on to another gauge of another state.
        App.index = 2;
        App.statuspm = 1;
    }
    // Gauge 1 before each transaction.
    void gaugeState(int state) {
        // Puts gauge 1 back to known values, each different from what a booking writes, so that a
        // kept value can be told from a new one. The change stamp '2020-01-01' by 'alt' shows
        // whether a booking has stamped the gauge. The state is 1 or 5 in the tests; those booked
        // with 5 and without reset keep it.
        exec(QStringLiteral("update artikel set vorgang_id = 4, vorgangart_id = 1, status_id = ?, score = 28,"
                            " nextkal = '2024-01-31', kalib_schein = 'KS-alt.pdf', kalib_vorgangid = 2,"
                            " rating = 5, datum_geaendert = '2020-01-01', user_geaendert = 'alt'"
                            " where artikel_id = 1"),
             {state});
        exec(QStringLiteral("update vorgang set kalib_schein = 'vorher' where vorgang_id = 4"));
        exec(QStringLiteral("delete from vorgangundo"));
        // Removes what an earlier case booked, so that every case gets the same new ids. The gauge
        // already points back to transaction 4 by now.
        exec(QStringLiteral("delete from vorgangpos where vorgang_id > 5"));
        exec(QStringLiteral("delete from kosten where kosten_id > 3"));
        exec(QStringLiteral("delete from vorgang where vorgang_id > 5"));
    }
    // The wizard opened for gauge 1, its lists filled and worked on as a user does.
    void openCheckWizard(CheckWizard* wz, bool interval) {
        // `interval` must fit the wizard passed: the Int loaders fill wizzard11, the other two
        // wizzard12. The loaders find the gauge through StaticText1, so it has to be set before
        // they run. A failed ASSERT in here returns from this helper only; the calling test goes
        // on, marked as failed.
        wz->index = 1;
        wz->toolid = shownNow(1).ident;
        wz->StaticText1->setText(QStringLiteral("1"));
        if (interval) {
            LoadCheckIntListbox();
            LoadCheckIntListbox1();
        } else {
            LoadCheckListbox();
            LoadCheckListbox1();
        }
        ASSERT_EQ(wz->TestIntListBox1->listCount(), 2);
        // Row 0 is "Ebenheit", row 1 "Zylinder"; a measured value typed with a comma.
        wz->TestIntListBox1->setCell(1, 5, QStringLiteral("12,50100"));
        // Column 18 is blank after loading. The row given "1" here is later expected with
        // befund_id 1, the untouched row 0 with none.
        wz->TestIntListBox1->setCell(1, 18, QStringLiteral("1"));
        ASSERT_EQ(wz->TestIntListBox2->listCount(), 1);
        // The tick on the attributive step is stored as mark X.
        wz->TestIntListBox2->setCellCheck(0, 2, true);
        wz->EditField6->setText(remark);
    }
};
TARVELO_ON_ALL_BACKENDS(CalibrationCheck);

} // namespace

TEST_P(CalibrationCheck, EachKindWritesItsRowsForTheWizardsGauge) {
    // `kind` is the vorgangart_id: 9 for a check, 8 for an interval check, 3 for a repair. `state`
    // is the gauge's status before the booking; with `reset` a 5 becomes 1, without it the 5
    // stays. `costs` is the number of cost rows expected. `intern` is 0 only for the repairs of a
    // gauge in state 5. In `gauge`, a repair keeps transaction 4 and the old certificate, and
    // stamps the change only when it resets the state.
    const struct Case {
        const char* name;
        int kind, state;
        bool reset;
        int costs;
        const char* finding;
        int language;
        const char* notes; // %2: the remark
        int intern;
        const char*
            gauge; // vorgang_id|vorgangart_id|status_id|kalib_vorgangid|kalib_schein|rating|nextkal|datum_geaendert|user_geaendert;
                   // %1 the new id
        const char* costRows; // %1 the new id is not part of them
    } cases[] = {
        {"check in use, total costs", 9, 1, true, 1, "Einsatzfähig", 0, "Einsatzfähig. %2", 1,
         "%1|9|1|%1|KS-neu.pdf|77|2024-01-31|2024-05-07|tester", "4|1999|2|EUR"},
        {"check external reset, split costs, English", 9, 5, true, 2, "", 1, "External Calibration. %2", 1,
         "%1|9|1|%1|KS-neu.pdf|77|2024-01-31|2024-05-07|tester", "4|1999|2|EUR;5|500|6|EUR"},
        {"check external kept, no costs", 9, 5, false, 0, "Einsatzfähig", 0,
         "Einsatzfähig. Externe Prüfung. %2", 1, "%1|9|5|%1|KS-neu.pdf|77|2024-01-31|2024-05-07|tester", ""},
        {"interval check moves the date", 8, 1, true, 1, "Einsatzfähig", 0, "Einsatzfähig. %2", 1,
         "%1|8|1|%1|KS-neu.pdf|77|2025-05-06|2020-01-01|alt", "4|1999|2|EUR"},
        {"interval check not usable keeps the date", 8, 5, true, 2, "Nicht einsatzfähig", 0,
         "Nicht einsatzfähig. Externe Intervallprüfung. %2", 1,
         "%1|8|1|%1|KS-neu.pdf|77|2024-01-31|2024-05-07|tester", "4|1999|2|EUR;5|500|6|EUR"},
        {"interval check external English, no finding", 8, 5, false, 0, "", 1,
         "External interval calibration. %2", 1, "%1|8|5|%1|KS-neu.pdf|77|2025-05-06|2020-01-01|alt", ""},
        {"repair in use", 3, 1, true, 1, "", 0, "%2", 1, "4|1|1|2|KS-alt.pdf|5|2024-01-31|2020-01-01|alt",
         "4|1999|2|EUR"},
        {"repair external German kept", 3, 5, false, 2, "", 0, "Externe Reparatur. %2", 0,
         "4|1|5|2|KS-alt.pdf|5|2024-01-31|2020-01-01|alt", "4|1999|2|EUR;5|500|6|EUR"},
        {"repair external English reset", 3, 5, true, 0, "", 1, "External repair. %2", 0,
         "4|1|1|2|KS-alt.pdf|5|2024-01-31|2024-05-07|tester", ""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        gaugeState(tc.state);
        App.sprachversion = tc.language;
        // Set again for each case, because a booking that succeeds moves it to the wizard's gauge,
        // as checked below.
        App.index = 2;
        const int n = 6;
        // The amounts and cost centres follow from the number of cost rows: 0 gives neither, 1
        // only the first, 2 both. The centres are passed by name and stored by id, Dreherei as 2
        // and Qualitätssicherung as 6.
        const double b1 = tc.costs ? 1999 : 0, b2 = tc.costs == 2 ? 500 : 0;
        const QString k1 = tc.costs ? u("Dreherei") : QString();
        const QString k2 = tc.costs == 2 ? u("Qualitätssicherung") : QString();
        bool stood = false;
        if (tc.kind == 3) {
            wizzard13* wz = wizzard13::get();
            wz->index = 1;
            wz->toolid = shownNow(1).ident;
            wz->EditField1->setText(remark);
            stood = AddVorgangRep(QStringLiteral("2024-05-06"), tc.costs, b1, b2, k1, k2, 1, tc.reset);
        } else {
            // The cast gives both branches a common type: pointers to two sibling classes do not
            // convert to each other.
            CheckWizard* wz = tc.kind == 9 ? static_cast<CheckWizard*>(wizzard12::get()) : wizzard11::get();
            openCheckWizard(wz, tc.kind == 8);
            // The finding is set in wizzard12's menu and in App for interval checks too, although
            // their lists are in wizzard11, so both places agree whichever kind is booked.
            wizzard12::get()->PopupMenu1->addRow(u(tc.finding));
            wizzard12::get()->PopupMenu1->setText(u(tc.finding));
            App.checkbefund = u(tc.finding);
            stood = tc.kind == 9 ? AddVorgangCheck(QStringLiteral("2024-05-06"), tc.costs, b1, b2, k1, k2, 1,
                                                   QStringLiteral("KS-neu.pdf"), tc.reset, 77)
                                 : AddVorgangCheckInt(12, QStringLiteral("2025-05-06"),
                                                      QStringLiteral("2024-05-06"), tc.costs, b1, b2, k1, k2,
                                                      1, QStringLiteral("KS-neu.pdf"), tc.reset, 77);
        }
        ASSERT_TRUE(stood);
        EXPECT_EQ(App.index, 1);
        const bool check = tc.kind != 3;
        // The finding's id follows from its text: one that starts with "Nicht" is 3, any other
        // text 1, an empty one 0, and a repair has none. The remark is put into the notes before
        // .arg() gets them: a %2 left in there would be the lowest marker and would take the next
        // value, which is meant for %5.
        EXPECT_EQ(vorgang(n, "vorgangdatum, vorgangart_id, pruefer_id, user_id, befund_id, notes, intern,"
                             " artikel_id, user_erstellt, datum_erstellt, kalib_schein"),
                  QStringLiteral("2024-05-06|%1|%2|0|%3|%4|%5|1|tester|2024-05-07|%6")
                      .arg(tc.kind)
                      .arg(check ? 1 : 0)
                      .arg(!check ? QString()
                                  : QString::number(QString(u(tc.finding)).startsWith(u("Nicht"))
                                                        ? 3
                                                        : (*tc.finding ? 1 : 0)))
                      .arg(QString(u(tc.notes)).replace(QStringLiteral("%2"), remark))
                      .arg(tc.intern)
                      .arg(check ? QStringLiteral("KS-neu.pdf") : QString()));
        EXPECT_EQ(
            gauge(1, "vorgang_id, vorgangart_id, status_id, kalib_vorgangid, kalib_schein, rating, nextkal,"
                     " datum_geaendert, user_geaendert"),
            QString::fromLatin1(tc.gauge).replace(QStringLiteral("%1"), QString::number(n)));
        // Cost ids go on after the three rows of the fixture, hence 4 and 5. A case without costs
        // expects no row at all, not a row with amount 0.
        EXPECT_EQ(kostenRows(n), QString::fromLatin1(tc.costRows));
        // One journal row for the gauge, with its real score both ways.
        EXPECT_EQ(undoRows(1, "alt_vorgang_id, alt_vorgangart_id, alt_status_id, alt_nextkal, alt_score,"
                              " neu_vorgang_id, neu_vorgangart_id, neu_status_id, neu_score,"
                              " alt_kalibvorgangid, alt_kalibschein, stationkey"),
                  QStringList{QStringLiteral("4|1|%1|%2|28|6|%3|1|28|%4|st_1")
                                  .arg(tc.state)
                                  .arg(tc.kind == 8 ? QStringLiteral("2024-01-31") : QString())
                                  .arg(tc.kind)
                                  .arg(check ? QStringLiteral("2|KS-alt.pdf") : QStringLiteral("|"))});
        if (check) {
            // The certificate the gauge had stays with its latest transaction.
            EXPECT_EQ(vorgang(4, "kalib_schein"), "KS-alt.pdf");
            // Values are stored as whole numbers of 1/100000: the typed 12,50100 becomes 1250100
            // beside the nominal 1250000. Step 4 was left without a measured value and still gets
            // its row, with istwert empty. Step 3, the attributive one, has its mark and no
            // numbers.
            EXPECT_EQ(rows(QStringLiteral("select pruefpos_id, sollwert, ot, ut, istwert, einheiten_id, mark,"
                                          " befund_id, rating_yn, mu, ezone, evaluation from vorgangpos"
                                          " where vorgang_id = ? order by pruefpos_id"),
                           {n}),
                      (QStringList{"1|1250000|5000|-5000|1250100|1||1|1|3|1|0", "3|||||0|X||1|||",
                                   "4|-2500000|0|-123456789||1|||1|7|1|2"}));
        } else {
            // A repair has no steps, so the lists that an earlier case left filled in the check
            // wizards must not be written with it.
            EXPECT_EQ(count("vorgangpos", "vorgang_id = 6"), 0);
            EXPECT_EQ(vorgang(4, "kalib_schein"), "vorher");
        }
    }
    // Asked once after all cases: none of the nine bookings may have shown a message.
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(',').toStdString();
}

// A check or repair booked without a certificate stores none (NULL), not an
// empty name; the gauge then reads as one without a certificate; and notes
// without a remark end with their last full stop.
TEST_P(CalibrationCheck, NoCertificateIsStoredAsNoneAndTheNotesEndCleanly) {
    // The state decides the second sentence of the notes: state 1 adds nothing, state 5 names the
    // external work. In the test above a space and the remark follow; here the text has to end at
    // the full stop.
    const struct {
        const char* name;
        int kind, state;
        const char* notes;
    } cases[] = {
        {"check in use", 9, 1, "Einsatzfähig."},
        {"interval check external", 8, 5, "Einsatzfähig. Externe Intervallprüfung."},
        {"repair external", 3, 5, "Externe Reparatur."},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        gaugeState(tc.state);
        App.sprachversion = 0;
        App.index = 2;
        bool stood = false;
        if (tc.kind == 3) {
            wizzard13* wz = wizzard13::get();
            wz->index = 1;
            wz->toolid = shownNow(1).ident;
            wz->EditField1->setText(QString());
            // The certificate argument is left out here, while the checks below pass an empty
            // string. Both have to end as NULL.
            stood = AddVorgangRep(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1, false);
        } else {
            CheckWizard* wz = tc.kind == 9 ? static_cast<CheckWizard*>(wizzard12::get()) : wizzard11::get();
            openCheckWizard(wz, tc.kind == 8);
            wz->EditField6->setText(QString());
            wizzard12::get()->PopupMenu1->addRow(u("Einsatzfähig"));
            wizzard12::get()->PopupMenu1->setText(u("Einsatzfähig"));
            App.checkbefund = u("Einsatzfähig");
            stood = tc.kind == 9
                        ? AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1,
                                          QString(), false, 77)
                        : AddVorgangCheckInt(12, QStringLiteral("2025-05-06"), QStringLiteral("2024-05-06"),
                                             0, 0, 0, QString(), QString(), 1, QString(), false, 77);
        }
        ASSERT_TRUE(stood);
        // Counted with "is null", because the helpers that join columns to text show NULL and an
        // empty name alike.
        EXPECT_EQ(
            one(QStringLiteral("select count(*) from vorgang where vorgang_id = 6 and kalib_schein is null")),
            "1");
        EXPECT_EQ(vorgang(6, "notes"), u(tc.notes));
        // Only the checks replace the gauge's certificate, here KS-alt.pdf by none. A repair
        // leaves it in place, so it is not asked.
        if (tc.kind != 3) {
            EXPECT_EQ(one(QStringLiteral(
                          "select count(*) from artikel where artikel_id = 1 and kalib_schein is null")),
                      "1");
        }
    }
}

TEST_P(CalibrationCheck, AFailureHalfWayLeavesNothingAndIsReported) {
    gaugeState(5);
    // A journal row of another station is there beforehand, so that the test also sees whether the
    // journal is as it was after the failure.
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id, stationkey) values (9, 1, 'other')"));
    const QStringList gaugeBefore = {
        gauge(1, "vorgang_id, status_id, kalib_schein, nextkal, datum_geaendert")};
    // Set up before the wizard is filled, yet the filling must still work: only the booking is
    // meant to fail.
    refuseTransactionRows();
    wizzard11* wz = wizzard11::get();
    openCheckWizard(wz, true);
    App.index = 2;
    EXPECT_FALSE(AddVorgangCheckInt(12, QStringLiteral("2025-05-06"), QStringLiteral("2024-05-06"), 2, 100,
                                    200, u("Dreherei"), u("Dreherei"), 5, QStringLiteral("KS.pdf"), true,
                                    10));
    // Everything a booking touches is compared with its start: the gauge, the journal, the
    // transactions, positions and costs, and the certificate of transaction 4, which a completed
    // check would have changed to KS-alt.pdf.
    EXPECT_EQ(QStringList{gauge(1, "vorgang_id, status_id, kalib_schein, nextkal, datum_geaendert")},
              gaugeBefore);
    EXPECT_EQ(undoRows(1, "undo_id, stationkey"), QStringList{"9|other"});
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(count("vorgangpos"), 2);
    EXPECT_EQ(count("kosten"), 3);
    EXPECT_EQ(vorgang(4, "kalib_schein"), "vorher");
    // The main list moves to the wizard's gauge only after a success, so it still stands on 2, and
    // the user has been told.
    EXPECT_EQ(App.index, 2);
    EXPECT_FALSE(shownTexts().isEmpty());
}

TEST_P(CalibrationCheck, AnIntervalCheckWithoutAValidNextDateWritesNothing) {
    gaugeState(1);
    openCheckWizard(wizzard11::get(), true);
    // No date at all, a month 13, a 30 February, and a real day written without leading zeros. The
    // last shows that the form yyyy-MM-dd is required, not just a day that exists.
    for (const char* bad : {"", "1959-13-01", "2025-02-30", "2025-5-6"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AddVorgangCheckInt(12, QString::fromLatin1(bad), QStringLiteral("2024-05-06"), 0, 0, 0,
                                        {}, {}, 1, {}, false, 0));
    }
    EXPECT_EQ(count("vorgang"), 5);
    EXPECT_EQ(count("vorgangundo"), 0);
    // The old next date and the old transaction are both still on the gauge after four refused
    // calls.
    EXPECT_EQ(gauge(1, "nextkal, vorgang_id"), "2024-01-31|4");
}

TEST_P(CalibrationCheck, AJournalOfFiftyOneLosesItsOldestRowAndEmptyTablesStartAtOne) {
    gaugeState(1);
    // With these tables empty there is no highest id to count on from, so the new rows have to
    // start at 1. The gauge still names transaction 4, which is now gone, and that must not
    // influence the new id.
    exec(QStringLiteral("delete from vorgangpos"));
    exec(QStringLiteral("delete from kosten"));
    exec(QStringLiteral("delete from vorgang"));
    fillJournal(51); // undo ids 100 to 150, other gauges
    wizzard13* wz = wizzard13::get();
    wz->index = 1;
    wz->toolid = shownNow(1).ident;
    ASSERT_TRUE(AddVorgangRep(QStringLiteral("2024-05-06"), 2, 1, 2, QString(), u("Dreherei"), 1, false,
                              QStringLiteral("Rep.pdf")));
    // 51 rows and one new one, less the oldest, make 51 again: id 100 goes, and the new row gets
    // 151, one above the highest.
    EXPECT_EQ(count("vorgangundo"), 51);
    EXPECT_EQ(count("vorgangundo", "undo_id = 100"), 0);
    EXPECT_EQ(undoRows(1, "undo_id, neu_vorgang_id"), QStringList{"151|1"});
    EXPECT_EQ(vorgang(1, "vorgangart_id, kalib_schein"), "3|Rep.pdf");
    EXPECT_EQ(column(QStringLiteral("select kosten_id from kosten order by kosten_id")),
              (QStringList{"1", "2"}));
    // The first cost centre was passed empty and is stored as 0; the second, Dreherei, as 2.
    EXPECT_EQ(column(QStringLiteral("select kostenstelle_id from kosten order by kosten_id")),
              (QStringList{"0", "2"}));
}

TEST_P(CalibrationCheck, AGaugeOnAnExternalCatalogueListsAndRecordsExternalSteps) {
    gaugeState(1);
    // This switch makes the loaders take the steps from the external catalogue. The internal steps
    // that SetUp gave the gauge are still stored but must no longer be listed.
    exec(QStringLiteral("update artikel set intern = '0' where artikel_id = 1"));
    // The '-' makes step 7 a measured one, so it is expected in the first list and the second
    // stays empty.
    exec(QStringLiteral("update pruefpos_extern set pruefposart = '-' where pruefpos_id = 7"));
    // The step needs a tolerance to be listed. An upper limit of 10 with a lower one of 0 is
    // enough.
    exec(QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                        " sollwert, ot, ut) values (1, 3, 7, 1, 100, 10, 0)"));
    wizzard12* wz = wizzard12::get();
    wz->index = 1;
    wz->toolid = shownNow(1).ident;
    wz->StaticText1->setText(QStringLiteral("1"));
    LoadCheckListbox();
    LoadCheckListbox1();
    ASSERT_EQ(wz->TestIntListBox1->listCount(), 1);
    EXPECT_EQ(wz->TestIntListBox1->cell(0, 1), "Extern Schritt");
    EXPECT_EQ(wz->TestIntListBox2->listCount(), 0);
    ASSERT_TRUE(AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, {}, {}, 1, {}, false, 0));
    // The transaction takes over the gauge's intern value, where the checks in the tests above
    // store 1.
    EXPECT_EQ(vorgang(6, "intern"), "0");
    EXPECT_EQ(column(QStringLiteral("select pruefpos_id from vorgangpos where vorgang_id = 6")),
              QStringList{"7"});
}

TEST_P(CalibrationCheck, TheMeasuredListKeepsItsColumnContract) {
    wizzard11* wz = wizzard11::get();
    wz->StaticText1->setText(QStringLiteral("1"));
    // Fills the columns that are otherwise blank for this step, so that each has a value to be
    // found at its place.
    exec(QStringLiteral("update vorgabewerte set istwert = -30, mark = 'J', notes = 'n', pmtypref = 'R1'"
                        " where artikel_id = 1 and pruefpos_id = 1"));
    LoadCheckIntListbox();
    LoadCheckIntListbox(); // a second load replaces the rows
    ASSERT_EQ(wz->TestIntListBox1->listCount(), 2);
    // The order of all 23 columns is fixed here, because the bookings and other code address cells
    // by number. Columns 2 to 5 hold the values as shown and 19 to 22 the same ones as stored:
    // 1250000 reads 12.50000, the limit 5000 reads +.05000 and the measured -30 reads -.00030,
    // without a zero before the point.
    QStringList cells;
    for (int col = 0; col < 23; ++col)
        cells << wz->TestIntListBox1->cell(1, col);
    EXPECT_EQ(cells.join('|'),
              u("-|Zylinder|12.50000|+.05000|-.05000|-.00030|J|mm|1|1|1|n|Hinweis ä|11|0|3|1|R1||"
                "1250000|5000|-5000|-30"));
    // Step 4 stands before step 1, so a row number must not be taken for a step id.
    EXPECT_EQ(wz->TestIntListBox1->cell(0, 1), "Ebenheit");
    EXPECT_EQ(wz->TestIntListBox1->cellAlignment(0, 3), Qt::AlignRight);
    // Unknown gauge: empty, and no message.
    wz->StaticText1->setText(QStringLiteral("0"));
    // The rows of gauge 1 are still in the list at this point, so the loader has to clear them
    // even when it finds nothing to put in.
    LoadCheckIntListbox();
    LoadCheckIntListbox1();
    EXPECT_EQ(wz->TestIntListBox1->listCount(), 0);
    EXPECT_TRUE(shownTexts().isEmpty());
}
