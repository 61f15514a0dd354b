// The interval-check, repair and extension wizards, the cost-centre change,
// the one-step dialogs and the scrapping wizard, driven offscreen through
// their openers and accessors.
#include "TransactionTestSupport.h"

#include "../controls/Screenshots.h"

#include "controls/CalendarWindow.h"
#include "measurement/ops/RatingScore.h"
#include "search/ops/MetaSearch.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/OneStepDialogWindows.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/WizardDate.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard13.h"
#include "transactions/wizzard14.h"
#include "transactions/wizzardSchrott.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

using gtest_transactions::TransactionDb;
using gtest_transactions::u;

namespace {

// Delivers only a key press, with no release and no modifiers, straight to the given widget.
// sendEvent() does not look at the keyboard focus and returns after the handler has run, so an
// offscreen window needs no activation and the result can be checked on the next line.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// Objects handed to deleteLater() are normally destroyed once control returns to the event loop,
// and these tests run straight through without one. Flushing the deferred deletions here lets a
// closed window go away before the next opener is called, instead of lingering into the following
// step.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture for the wizards that are opened for a named gauge. SetUp() deliberately lets the global
// App describe another gauge than the one the tests open, so a wizard that read App instead of its
// own arguments would show or book the wrong values and fail the checks.
class Wizards : public TransactionDb {
  protected:
    void SetUp() override {
        TransactionDb::SetUp();
        // Gauge 1: two measured steps with a tolerance (Ebenheit, Zylinder),
        // one without (not listed), one attributive step; Zylinder without
        // an uncertainty.
        prepareCheckOfGaugeOne();
        // The main list shows another gauge, of another state and interval.
        App.index = 2;
        // These values contradict gauge 1 on purpose. State 5 is the external state, which would
        // bring up the reset box; 99 would push the next date far beyond the 12 months of gauge 1;
        // cost centre 4 differs from gauge 1's own centre, which is 2.
        App.statuspm = 5;
        App.pruefintervall = 99;
        App.kostenstelle = 4;
    }
    void TearDown() override {
        // Either scrapping step may still be open when a test ends or an assertion stops it early.
        // They are closed and then destroyed by settle() before the base class tears down, and the
        // App fields are put back because the global outlives the single test.
        for (QWidget* open :
             std::initializer_list<QWidget*>{wizzardSchrott::current(), wizzardSchrott2::current()})
            if (open) open->close();
        settle();
        App.sprachversion = 0;
        App.ratingtype = 0;
        App.pref_kspath.clear();
        App.schrotttext.clear();
        TransactionDb::TearDown();
    }
    wizzard11* openCheck() {
        showWizzard11(1, QStringLiteral("PM-001"));
        return wizzard11::get();
    }
    // The cost rows of a transaction: cost centre|amount in cents.
    QStringList costRows(int vorgangId) {
        // Rows come in the order of kosten_id, so the expected lists depend on the order in which
        // the centres were saved: in split mode the first centre comes before the second.
        QStringList got;
        for (const QString& r :
             rows(QStringLiteral("select kostenstelle_id, betrag from kosten where vorgang_id = ?"
                                 " order by kosten_id"),
                  {vorgangId})) {
            const QStringList c = r.split(QLatin1Char('|'));
            // The amount passes through double so that back-ends returning 1250 and 1250.00 give
            // the same text. QString::number() keeps six significant digits by default, which is
            // enough for the amounts used here.
            got << c[0] + QLatin1Char('|') + QString::number(c[1].toDouble());
        }
        return got;
    }
    // Saves a measured value into row r of the interval-check wizard.
    static void enter(wizzard11* w, int r, const QString& value, const QString& remark = {}) {
        // Selected anew, so the row's step data is read again.
        w->TestIntListBox1->setListIndex(-1);
        w->TestIntListBox1->setListIndex(r);
        // The text goes in after the selection because selecting can rewrite the entry fields;
        // choosing an attributive step, for one, empties EditField4. An empty remark leaves
        // EditField5 with whatever the selection put there.
        w->EditField4->setText(value);
        if (!remark.isEmpty()) w->EditField5->setText(remark);
        w->PushButton1->click();
    }
};
TARVELO_ON_ALL_BACKENDS(Wizards);

// Behaviour that does not depend on the back-end: the file-backed one only.
class WizardsOnFile : public Wizards {};
// A parameterized suite is instantiated by its own name, so the derived class does not inherit the
// back-end list of Wizards. It shares the fixture code but runs with the file-backed database
// alone.
INSTANTIATE_TEST_SUITE_P(SqliteFile, WizardsOnFile, ::testing::Values(trvdb::BackendKind::SqliteFile),
                         testenv::backendName);

} // namespace

// Works on one wizard window from start to end, so each block builds on the cells the previous one
// left. Values are typed and rated but OK is not pressed, which is why the transaction count at
// the end must still be the fixture's five.
TEST_P(WizardsOnFile, IntervalCheckOpensForItsGaugeAndRatesRowByRow) {
    App.pref_listboxcolor = true;
    wizzard11* w = openCheck();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u("Wizard - Intervallprüfung (2 von 2)"));
    EXPECT_EQ(w->index, 1);
    EXPECT_EQ(w->StaticText1->text(), "1");
    EXPECT_EQ(w->statictoolid->text(), "PM-001");
    EXPECT_EQ(w->TabPanel1->caption(2), "Kosten und Ergebnisse");
    // The wizard proposes 7 May 2024, the day these tests treat as today: the 8th is refused as a
    // future date further on.
    EXPECT_EQ(w->EditFieldKalibDatum->text(), wizarddate::text(QDate(2024, 5, 7)));
    ASSERT_EQ(w->TestIntListBox1->listCount(), 2);
    ASSERT_EQ(w->TestIntListBox2->listCount(), 1);
    // Each step carries 11 points. Two measured rows and one attributive row give 3 x 11 = 33.
    EXPECT_EQ(w->bewertungstart, 33);
    // Gauge 1 is in use; the main list's external gauge does not count.
    EXPECT_FALSE(w->CheckBox2->isVisible());
    EXPECT_FALSE(w->EditFieldKalibschein->isVisible());
    EXPECT_FALSE(w->PushButton1->isEnabled());
    EXPECT_EQ(w->StaticText20->text(), "Bewertung: 0 %");
    // A second request brings the same window forward unchanged.
    showWizzard11(3, QStringLiteral("PM-ÄÖ"));
    EXPECT_EQ(wizzard11::get(), w);
    EXPECT_EQ(w->index, 1);

    // Row 1 is Zylinder: 12.5 +0.05/-0.05.
    const struct Case {
        const char* name;
        // mu is written to column 15 and evaluation to column 14 of the row, while language and
        // ratingtype go to App. Lengths in the list are whole hundred-thousandths, so a mu of 2000
        // means 0.02 and makes 12.53 to 12.57 the doubtful zone around the upper limit of 12.55.
        // Both 12.545 and 12.555 fall into it.
        int language, mu, evaluation, ratingtype;
        const char* typed;
        const char* col5; // nullptr: refused, the row unchanged
        const char* result;
        const char* zone;
        // The grade follows the deviation as tenths of the tolerance: 12.51 is off by 0.01 of 0.05
        // and gets 2, the limit itself gets 10, and a reading outside gets 11. A lower grade is
        // better.
        const char* grade; // nullptr: not checked
        bool italic;
    } cases[] = {
        {"nominal, comma", 0, 0, 0, 0, "12,5", "12.50000", "i.O.", "0", "0", false},
        {"at the limit", 0, 0, 0, 0, "12.55", "12.55000", "i.O.", "0", "10", false},
        {"outside", 0, 0, 0, 0, "12.56", "12.56000", "n.i.O.", "1", "11", true},
        {"outside, English", 1, 0, 0, 0, "12.56", "12.56000", "n.O.K.", "1", "11", true},
        {"uncertainty zone", 0, 2000, 0, 0, "12.545", "12.54500", "Uns.Ber.", "2", nullptr, false},
        {"uncertainty zone, English", 1, 2000, 0, 0, "12.555", "12.55500", "Unc.zone.", "2", nullptr, false},
        {"inside after outside", 0, 0, 0, 0, "12.51", "12.51000", "i.O.", "0", "2", false},
        {"below one", 0, 0, 0, 0, "0.5", ".50000", "n.i.O.", "1", "11", true},
        {"more digits than stored", 0, 0, 0, 0, "12.500004", "12.50000", "i.O.", "0", "0", false},
        {"two points", 0, 0, 0, 0, "1.2.3", nullptr, nullptr, nullptr, nullptr, false},
        {"a letter", 1, 0, 0, 0, "12.5a", nullptr, nullptr, nullptr, nullptr, false},
        {"a sign alone", 0, 0, 0, 0, "-", nullptr, nullptr, nullptr, nullptr, false},
        {"empty", 0, 0, 0, 0, "", nullptr, nullptr, nullptr, nullptr, false},
    };
    // The cases share row 1 and their order matters. "inside after outside" has to clear what an
    // earlier failed reading left, such as the italic type, and the refused inputs at the end are
    // compared with the row saved by the last good case.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        App.sprachversion = tc.language;
        App.ratingtype = tc.ratingtype;
        // The cells are changed before enter() runs, since its fresh selection is what makes the
        // wizard read the step data again.
        w->TestIntListBox1->setCell(1, 15, QString::number(tc.mu));
        w->TestIntListBox1->setCell(1, 14, QString::number(tc.evaluation));
        w->TestIntListBox1->setListIndex(0);
        // Snapshot of the shown value, the scaled reading and the grade, taken before the entry. A
        // refused input must leave these three exactly as they were.
        const QStringList before{w->TestIntListBox1->cell(1, 5), w->TestIntListBox1->cell(1, 22),
                                 w->TestIntListBox1->cell(1, 13)};
        responder.shown.clear();
        // The case name is part of the remark, so finding it in column 11 afterwards proves that
        // this pass wrote the row and not an earlier one.
        enter(w, 1, QString::fromUtf8(tc.typed), QStringLiteral("Bem ") + QString::fromUtf8(tc.name));
        // The selection stays on the saved row, whether the value was taken or refused.
        EXPECT_EQ(w->TestIntListBox1->listIndex(), 1);
        if (!tc.col5) {
            EXPECT_EQ(shownTexts(), QStringList{tc.language == 0 ? u("Bitte geben Sie nur Zahlenwerte ein")
                                                                 : u("Please enter numerical data only")});
            EXPECT_EQ(responder.shown[0].title, tc.language == 0 ? "Eingabefehler" : "Input Error");
            EXPECT_EQ((QStringList{w->TestIntListBox1->cell(1, 5), w->TestIntListBox1->cell(1, 22),
                                   w->TestIntListBox1->cell(1, 13)}),
                      before);
            continue;
        }
        EXPECT_TRUE(responder.shown.empty());
        EXPECT_EQ(w->TestIntListBox1->cell(1, 5), tc.col5);
        // The entry field is rewritten in the stored form with five decimals and a point: "12,5"
        // comes back as "12.50000", and 0.5 as ".50000" without a leading zero.
        EXPECT_EQ(w->EditField4->text(), tc.col5);
        // One reading for the rating, the graph and the save.
        EXPECT_EQ(w->TestIntListBox1->cell(1, 22),
                  QString::number(std::llround(QString::fromLatin1(tc.col5).toDouble() * 100000)));
        EXPECT_EQ(w->TestIntListBox1->cell(1, 6), tc.result);
        EXPECT_EQ(w->TestIntListBox1->cell(1, 18), tc.zone);
        if (tc.grade) {
            EXPECT_EQ(w->TestIntListBox1->cell(1, 13), tc.grade);
        }
        // Italic type marks a reading outside the tolerance. One in the uncertainty zone stays
        // upright, even 12.555, which lies beyond the nominal limit of 12.55.
        EXPECT_EQ(w->TestIntListBox1->cellItalic(1, 5), tc.italic);
        EXPECT_EQ(w->TestIntListBox1->cell(1, 11), QStringLiteral("Bem ") + QString::fromUtf8(tc.name));
    }
    App.sprachversion = 0;

    // A value in the uncertainty zone under evaluation kind 1 with narrowed
    // limits rates beyond 100: the grade stays at 10, and no step loses
    // points to it.
    w->TestIntListBox1->setCell(1, 15, QStringLiteral("2000"));
    w->TestIntListBox1->setCell(1, 14, QStringLiteral("1"));
    w->TestIntListBox1->setCell(1, 16, QStringLiteral("2"));
    // Computes the unclamped rating with the same figures the row holds: reading 12.555, nominal
    // 12.5, limits of 0.05 either way and an uncertainty of 0.02. The two assertions after it keep
    // the case meaningful, because a raw value of 100 or less would give no evidence that the
    // grade is capped at 10.
    const int raw = DoRatingValue(1255500, 1250000, 5000, -5000, 2000, 0, 2, 1);
    ASSERT_GT(raw, 100);
    ASSERT_NE(raw, 101);
    enter(w, 1, QStringLiteral("12.555"));
    EXPECT_EQ(w->TestIntListBox1->cell(1, 13), "10");
    // Column 16 goes back to 0, and columns 14 and 15 follow below, so the overall rating is
    // worked out with the plain limits again.
    w->TestIntListBox1->setCell(1, 16, QStringLiteral("0"));

    // The rating over both lists: Zylinder graded 0, Ebenheit not measured
    // and left out, the attributive step ticked by a click on its name.
    App.ratingtype = 0;
    w->TestIntListBox1->setCell(1, 14, QStringLiteral("0"));
    w->TestIntListBox1->setCell(1, 15, QStringLiteral("0"));
    enter(w, 1, QStringLiteral("12.5"));
    // Two steps count, worth 22 points. Zylinder loses none and the unticked attributive step
    // loses its 11, which leaves 11 of 22, or 50 %.
    EXPECT_EQ(w->StaticText20->text(), "Bewertung: 50 %");
    // Column 1 holds the name and column 2 the box, so the click lands beside the box and still
    // ticks it. The step's grade falls from 11 to 0 and the rating reaches 22 of 22.
    w->TestIntListBox2_CellClick(0, 1);
    EXPECT_TRUE(w->TestIntListBox2->cellCheck(0, 2));
    EXPECT_EQ(w->TestIntListBox2->cell(0, 13), "0");
    EXPECT_EQ(w->bewertung, 22);
    EXPECT_EQ(w->rating, 100);
    EXPECT_EQ(w->StaticText20->text(), "Bewertung: 100 %");
    // Selecting the attributive step locks the entry row.
    w->TestIntListBox2->setListIndex(0);
    EXPECT_FALSE(w->PushButton1->isEnabled());
    EXPECT_EQ(w->EditField4->text(), "");
    // Clearing the box by the list's own cell takes the points back.
    App.sprachversion = 1;
    // Here the box changes through the list itself and not through the click handler, yet grade
    // and rating must follow. The caption turns English at the same moment because the language is
    // read when the text is built.
    w->TestIntListBox2->setCellCheck(0, 2, false);
    EXPECT_EQ(w->TestIntListBox2->cell(0, 13), "11");
    EXPECT_EQ(w->StaticText20->text(), "Rating: 50 %");

    // Rows 0, 2 ... are painted in the row colour.
    QImage cell(20, 10, QImage::Format_RGB32);
    // A white ground makes untouched pixels recognisable after painting.
    cell.fill(Qt::white);
    App.rgb_r = 10;
    App.rgb_g = 20;
    App.rgb_b = 30;
    for (int row : {0, 1}) {
        // The painter lives for one turn of the loop, as a paint device takes one active painter
        // at a time. Both rows use the same image: row 0 colours it, and row 1 must leave it
        // alone, or the pixel checks below would see another colour.
        QPainter g(&cell);
        EXPECT_FALSE(w->TestIntListBox1_CellBackgroundPaint(g, row, 3, cell.size()));
    }
    EXPECT_EQ(cell.pixelColor(5, 5), QColor(10, 20, 30));
    // The image is 10 pixels high, so y = 9 is its last line. It stays white, which shows that the
    // row colour stops short of the bottom edge.
    EXPECT_EQ(cell.pixelColor(5, 9), QColor(Qt::white));
    // TearDown() does not put this preference back, so the test does it itself.
    App.pref_listboxcolor = false;

    w->TestIntListBox1->setListIndex(1);
    w->TabPanel1->setValue(0);
    ctltest::saveShot(w->grab(), QStringLiteral("wizzard11-measured.png"));
    w->TabPanel1->setValue(1);
    ctltest::saveShot(w->grab(), QStringLiteral("wizzard11-attributive.png"));
    w->TabPanel1->setValue(2);
    ctltest::saveShot(w->grab(), QStringLiteral("wizzard11-results.png"));
    // The fixture starts with five transactions. Five rows here mean nothing was booked, and it is
    // also why the first booking in the other tests gets the id 6.
    EXPECT_EQ(count("vorgang"), 5);
}

// Presses OK again and again on the same window, mending one entry at a time, so the order of the
// refusals is fixed as well: inspector and result first, then the date, then the amount. Each
// refusal must leave the database and the window untouched, and the last press saves.
TEST_P(Wizards, IntervalCheckRefusesThenSavesForItsOwnGauge) {
    wizzard11* w = openCheck();
    enter(w, 1, QStringLiteral("12.5"));
    w->TestIntListBox2_CellClick(0, 1);
    const int rating = w->rating;
    ASSERT_EQ(rating, 100);
    // The apostrophe and the double quotes must reach the notes unchanged, which a statement built
    // by plain concatenation would not manage.
    w->EditField6->setText(QStringLiteral("O'Brien \"geprüft\""));

    // Expects exactly one box with the given text and nothing stored. The recorded boxes are
    // cleared at the end, so the next call sees only the message of its own attempt.
    const auto refused = [&](const char* text) {
        EXPECT_EQ(shownTexts(), QStringList{u(text)});
        EXPECT_EQ(count("vorgang"), 5);
        EXPECT_EQ(count("vorgangpos", "vorgang_id = 6"), 0);
        EXPECT_EQ(wizzard11::get(), w);
        EXPECT_TRUE(w->isVisible());
        responder.shown.clear();
    };
    w->ButtonOK->click();
    refused("Bitte geben Sie einen Prüfer und das Prüfergebnis an");
    // With the result chosen but no inspector the text is the same as with neither, so one message
    // covers both gaps.
    ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
    w->ButtonOK->click();
    refused("Bitte geben Sie einen Prüfer und das Prüfergebnis an");
    // The result is already in App although the save was refused: the choices are handed over
    // before the check of the inspector turns the attempt down.
    EXPECT_EQ(App.checkbefund, u("Einsatzfähig"));
    EXPECT_EQ(App.checkpruefer, "");
    ASSERT_TRUE(w->PopupMenu2->setText(u("Prüfer Weiß")));
    w->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 8)));
    w->ButtonOK->click();
    refused("Datum darf nicht in der Zukunft liegen.");
    w->EditFieldKalibDatum->setText(QStringLiteral("7.5."));
    w->ButtonOK->click();
    refused("Ungültige Datumsformat");
    // A counted amount that is no amount; amounts that do not count are not read.
    w->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 7)));
    // EditBetrag1 belongs to the split mode, which stays off. Its "abc" is left standing until the
    // end, and the final save still goes through.
    w->EditBetrag1->setText(QStringLiteral("abc"));
    w->CheckBox1->click();
    for (const char* bad : {"abc", "9,5x"}) {
        w->EditBetrag->setText(QString::fromLatin1(bad));
        w->ButtonOK->click();
        refused("Bitte geben Sie einen gültigen Betrag ein.");
    }
    // Only two digits stand between the point and the comma, so the point cannot separate
    // thousands, and the comma already takes the place of the decimal sign. This gets a longer
    // message than a plain non-number.
    w->EditBetrag->setText(QStringLiteral("1.23,56"));
    w->ButtonOK->click();
    refused("Bitte geben Sie einen gültigen Betrag ein.\n\n„1.23,56“ ist mehrdeutig: Punkt und Komma trennen "
            "darin weder Tausender noch Nachkommastellen.");
    // A year CalcNextCal does not take: its own box, nothing stored.
    w->EditBetrag->setText(QStringLiteral("9,50"));
    w->EditFieldKalibDatum->setText(wizarddate::text(QDate(1959, 12, 31)));
    w->ButtonOK->click();
    refused("Dieses Programm unterstützt Jahreszahlen früher als 1960 nicht");

    // Dreherei is cost centre 2, which the saved cost row shows below. The amount of "9,50" still
    // stands in the field from the attempt before and is stored as 950 cents.
    ASSERT_TRUE(w->PopupKST->setText(QStringLiteral("Dreherei")));
    w->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 7)));
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});
    EXPECT_EQ(responder.shown[0].title, u("Intervallprüfung"));
    EXPECT_FALSE(w->isVisible());
    // Kind 8 for gauge 1 with the shown rating, whatever the main list shows;
    // the next date from gauge 1's own interval of 12 months.
    EXPECT_EQ(vorgang(6, "artikel_id, vorgangart_id, vorgangdatum, rating, notes"),
              QStringLiteral("1|8|2024-05-07|100|") + u("Einsatzfähig. O'Brien \"geprüft\""));
    // 7 May 2024 plus gauge 1's 12 months gives 2025-05-07. The 99 in App would have led to a date
    // years later.
    EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, nextkal, rating, status_id"), "6|8|2025-05-07|100|1");
    // Three rows, one for each step: Ebenheit is stored too, although it was not measured and did
    // not count in the rating.
    EXPECT_EQ(count("vorgangpos", "vorgang_id = 6"), 3);
    // The reading is stored as a whole number of hundred-thousandths: 12.5 x 100000 = 1250000.
    EXPECT_EQ(one(QStringLiteral("select istwert from vorgangpos where vorgang_id = 6 and pruefpos_id = 1")),
              "1250000");
    EXPECT_EQ(one(QStringLiteral("select mark from vorgangpos where vorgang_id = 6 and pruefpos_id = 3")),
              "X");
    EXPECT_EQ(rows(QStringLiteral("select kostenstelle_id, waehrung from kosten where vorgang_id = 6")),
              QStringList{"2|EUR"});
    EXPECT_EQ(one(QStringLiteral("select betrag from kosten where vorgang_id = 6")).toDouble(), 950.0);
    EXPECT_EQ(undoRows(1, "neu_vorgang_id, neu_vorgangart_id"), QStringList{"6|8"});
    // SetUp() had left App.index at 2. After the save it names the gauge that was checked.
    EXPECT_EQ(App.index, 1);
}

// A Benennung2 longer than a text column (stored by an older version): the
// search index holds its beginning, so the bookings that rewrite the index
// go through; the gauge keeps its text whole and is found by its beginning.
// Only the file holds such a text: a server's column refuses it.
TEST_P(WizardsOnFile, AGaugeWithAnOverlongStoredTextIsBookedAndFound) {
    const QString head = u("Überlanger Messschieber ");
    // The filler brings the text to exactly 70000 characters, well past the 65535 the index holds.
    // The umlaut at the start takes two bytes in UTF-8, so a cut made by bytes would not give the
    // expected beginning.
    const QString longText = head + QString(70000 - head.size(), QLatin1Char('x'));
    exec(QStringLiteral("update artikel set benennung2 = ? where artikel_id = 1"), {longText});
    CreateMetasearchData();
    settle();
    // Drops any box raised while the index was rebuilt, so that the exact comparison after the
    // check sees only the wizard's own message.
    responder.shown.clear();

    wizzard11* w = openCheck();
    enter(w, 1, QStringLiteral("12.5"));
    w->TestIntListBox2_CellClick(0, 1);
    ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
    ASSERT_TRUE(w->PopupMenu2->setText(u("Prüfer Weiß")));
    w->EditFieldKalibDatum->setText(wizarddate::text(QDate(2024, 5, 7)));
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});
    EXPECT_EQ(vorgang(6, "artikel_id, vorgangart_id"), "1|8");
    settle();

    // The second booking goes through a one-step dialog, which takes its gauge from App and not
    // from arguments. App therefore has to name gauge 1 before the dialog opens.
    responder.shown.clear();
    App.pmidentnr = QStringLiteral("PM-001");
    App.index = 1;
    showDialogSperren();
    OneStepDialog* d = DialogSperren::get();
    ASSERT_TRUE(d->isVisible());
    d->PushButton1->click();
    settle();
    // The loop passes when no box was shown at all, so the state and kind checked after it are
    // what prove that the lock was booked.
    for (const QString& t : shownTexts())
        EXPECT_FALSE(t.contains(u("zu lang"))) << t.toStdString();
    EXPECT_EQ(gauge(1, "status_id, vorgangart_id"), "2|5");

    // Compared whole, reported by length: the texts are too long to print.
    const QString kept = gauge(1, "benennung2");
    EXPECT_TRUE(kept == longText) << kept.size();
    const QString indexed = one(QStringLiteral("select metadata from metasearch where artikel_id = 1"
                                               " and metadata_id = '6'"));
    EXPECT_TRUE(indexed == longText.left(65535)) << indexed.size();
    // The pattern lies within the first few words, inside the part the index keeps. Gauge 1 must
    // be the sole hit.
    EXPECT_EQ(column(QStringLiteral("select artikel_id from metasearch where metadata like ?"),
                     {u("%Überlanger Mess%")}),
              QStringList{"1"});
}

// Another desk deletes the chosen inspector or cost centre while the wizard
// is open: the check would name nobody, so it is refused and the wizard
// keeps its entries.
TEST_P(Wizards, IntervalCheckRefusesRowsDeletedMeanwhile) {
    wizzard11* w = openCheck();
    enter(w, 1, QStringLiteral("12.5"));
    w->TestIntListBox2_CellClick(0, 1);
    ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
    w->EditField6->setText(QStringLiteral("bleibt"));
    // The gauge's state before any attempt. Both refusals are compared with it, to show that
    // nothing was written halfway.
    const QString before = gauge(1, "vorgang_id, vorgangart_id, nextkal, status_id");
    const struct {
        const char* inspector;
        bool costs;
        const char* otherDesk;
        const char* refusal;
    } cases[] = {
        {"Bähr", false, "delete from pruefer where pruefer_id = 4",
         "Den gewählten Prüfer gibt es nicht mehr"},
        {"Prüfer Weiß", true, "delete from kostenstelle where kostenstelle_id = 2",
         "Die gewählte Kostenstelle gibt es nicht mehr"},
    };
    // Both cases use the same window. The second one replaces the deleted inspector with one who
    // still exists and switches the costs on, so the missing cost centre is the one thing left to
    // refuse.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.otherDesk);
        ASSERT_TRUE(w->PopupMenu2->setText(u(tc.inspector)));
        if (tc.costs) {
            w->CheckBox1->click();
            w->EditBetrag->setText(QStringLiteral("9,50"));
            ASSERT_TRUE(w->PopupKST->setText(QStringLiteral("Dreherei")));
        }
        // The row disappears after it was chosen, so the popup still shows it and the wizard has
        // to find out when saving.
        atAnotherDesk(QString::fromLatin1(tc.otherDesk));
        responder.shown.clear();
        w->ButtonOK->click();
        EXPECT_EQ(shownTexts(), QStringList{u(tc.refusal)});
        // The counts take in every table a check writes to: transaction, positions, costs and
        // undo. A refusal that came after the first insert without a rollback would show up in one
        // of them.
        EXPECT_EQ(count("vorgang"), 5);
        EXPECT_EQ(count("vorgangpos"), 2);
        EXPECT_EQ(count("kosten"), 3);
        EXPECT_EQ(count("vorgangundo"), 1);
        EXPECT_EQ(gauge(1, "vorgang_id, vorgangart_id, nextkal, status_id"), before);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->EditField6->text(), "bleibt");
    }

    // Without the vanished rows the check stands.
    w->CheckBox1->click();
    responder.shown.clear();
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});
    EXPECT_EQ(vorgang(6, "pruefer_id, vorgangart_id, artikel_id"), "1|8|1");
    EXPECT_EQ(count("kosten", "vorgang_id = 6"), 0);
}

TEST_P(Wizards, IntervalCheckCostModesAndAFailedSaveKeepTheWindow) {
    const struct Case {
        const char* name;
        bool on, split;
        // The amounts are typed in euros and stored in cents: "12.5" becomes 1250 and "7" becomes
        // 700. The "abc" always sits in a field the chosen mode does not read, while an empty
        // second amount in split mode still writes a row with 0.
        const char *total, *first, *second;
        const char* rows; // kostenstelle_id|betrag
    } cases[] = {
        {"switched off: amounts ignored", false, false, "abc", "1", "2", ""},
        {"total", true, false, "12.5", "abc", "", "2|1250"},
        {"split, empty second", true, true, "abc", "7", "", "2|700;3|0"},
    };
    // Id of the next transaction; five exist already, and each case adds one.
    int n = 6;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        wizzard11* w = openCheck();
        enter(w, 1, QStringLiteral("12.5"));
        ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
        ASSERT_TRUE(w->PopupMenu2->setText(u("Prüfer Weiß")));
        w->EditBetrag->setText(QString::fromLatin1(tc.total));
        w->EditBetrag1->setText(QString::fromLatin1(tc.first));
        w->EditBetrag2->setText(QString::fromLatin1(tc.second));
        // The clicks toggle, so they rely on each window starting with the costs off and the total
        // mode chosen.
        if (tc.on) w->CheckBox1->click();
        if (tc.split) w->RBeinzelkosten->click();
        EXPECT_EQ(w->EditBetrag->isEnabled(), tc.on && !tc.split);
        EXPECT_EQ(w->PopupKST2->isEnabled(), tc.on && tc.split);
        ASSERT_TRUE(w->PopupKST->setText(QStringLiteral("Dreherei")));
        ASSERT_TRUE(w->PopupKST1->setText(QStringLiteral("Dreherei")));
        ASSERT_TRUE(w->PopupKST2->setText(u("Lager Süd")));
        responder.shown.clear();
        w->ButtonOK_Action();
        EXPECT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});
        EXPECT_EQ(costRows(n).join(QLatin1Char(';')), QString::fromLatin1(tc.rows));
        // The saved window has to be gone before the next turn, which depends on a fresh wizard
        // with its boxes in their starting position.
        settle();
        ++n;
    }

    // A transaction that does not stand: its box, the wizard stays with its entries.
    wizzard11* w = openCheck();
    enter(w, 1, QStringLiteral("12.5"));
    ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
    ASSERT_TRUE(w->PopupMenu2->setText(u("Prüfer Weiß")));
    // From here on the database turns down new transaction rows, so the entries pass the wizard's
    // own checks and the save fails inside the transaction.
    refuseTransactionRows();
    responder.shown.clear();
    w->ButtonOK_Action();
    EXPECT_FALSE(noteShown());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(wizzard11::get(), w);
    // Three cases moved n from 6 to 9, so n - 1 = 8 rows are the five of the fixture plus three
    // bookings. The failed save adds none.
    EXPECT_EQ(count("vorgang"), n - 1);
}

TEST_P(WizardsOnFile, CertificateDropCalendarAndEditMenus) {
    QTemporaryDir dir;
    // The folder does not exist yet; the wizard has to create it when it stores the certificate.
    App.pref_kspath = dir.filePath(QStringLiteral("ks"));
    const QString source = dir.filePath(QStringLiteral("KS O'neu.pdf"));
    {
        // The inner block ends the life of the QFile, which closes it and writes its contents out
        // before the wizard copies the file.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    App.index = 1; // an external gauge shows the reset box
    // The state must be set before the wizard opens, since the reset box and the certificate field
    // are expected to be visible straight away.
    exec(QStringLiteral("update artikel set status_id = 5 where artikel_id = 1"));
    wizzard11* w = openCheck();
    EXPECT_TRUE(w->CheckBox2->isVisible());
    EXPECT_TRUE(w->CheckBox2->value());
    EXPECT_TRUE(w->EditFieldKalibschein->isVisible());
    EXPECT_TRUE(w->EditFieldKalibschein->isReadOnly());

    // Drops: the field takes ".pdf" and ".ll", the repair's only ".pdf".
    const auto urls = [](const char* name) {
        return QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8(name))};
    };
    EXPECT_TRUE(w->EditFieldKalibschein->accepts(urls("/x/a.pdf")));
    EXPECT_TRUE(w->EditFieldKalibschein->accepts(urls("/x/a.LL")));
    EXPECT_FALSE(w->EditFieldKalibschein->accepts(urls("/x/a.txt")));
    wizzard13* r = wizzard13::openFor(1, QStringLiteral("PM-001"));
    EXPECT_TRUE(r->EditField2->accepts(urls("/x/a.pdf")));
    EXPECT_FALSE(r->EditField2->accepts(urls("/x/a.ll")));
    r->close();

    // A name a gauge already has is refused; a free one is taken.
    exec(QStringLiteral("update artikel set kalib_schein = 'belegt.pdf' where artikel_id = 3"));
    // No such file exists in the folder. The refusal comes from the name that gauge 3 holds in the
    // database, and the field stays empty.
    w->EditFieldKalibschein_DropObject(dir.filePath(QStringLiteral("belegt.pdf")));
    EXPECT_EQ(shownTexts(), QStringList{u("Kalibrierschein mit diesem Namen bereits vorhanden.")});
    EXPECT_EQ(w->EditFieldKalibschein->text(), "");
    // The drag events keep only a pointer to the mime data, so the object must outlive both of
    // them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(source)});
    // A widget gets a drop only after it has accepted the drag, so the enter event goes first. The
    // variable hides the fixture's helper of the same name, which is why the helper is called as
    // Wizards::enter further down.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->EditFieldKalibschein, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->EditFieldKalibschein, &drop);
    EXPECT_EQ(w->EditFieldKalibschein->text(), "KS O'neu.pdf");
    EXPECT_EQ(w->ksfilename, "KS O'neu.pdf");
    EXPECT_EQ(App.ksfilenameandpath, source);
    EXPECT_EQ(w->EditFieldKalibschein->palette().color(QPalette::Base), QColor(255, 240, 200));

    // The calendar's pick goes into the date field in the four-digit form.
    CalendarModule::gReturnDate = QDateTime(QDate(2024, 4, 30), QTime(8, 0));
    // The handler takes over the date placed in gReturnDate. It becomes the date of the check, so
    // the saved row below carries 2024-04-30 and the next date, 12 months on, is 2025-04-30.
    w->BevelButton1_Action();
    EXPECT_EQ(w->EditFieldKalibDatum->text(), wizarddate::text(QDate(2024, 4, 30)));

    // Edit menus: with nothing selected Cut takes the whole text; Paste goes
    // in at the caret (after setText, the end); in the user's language.
    EXPECT_EQ(wizardparts::editMenuItems(), (QStringList{"Ausschneiden", "Kopieren", u("Einfügen")}));
    ASSERT_EQ(w->ContextualMenu2->actions().size(), 3);
    w->EditField6->setText(QStringLiteral("Bemerkung"));
    // Cutting empties EditField6 for good: the check is later saved without a remark. The cut text
    // stays on the clipboard for the Paste below.
    w->ContextualMenu2_Action(QStringLiteral("Ausschneiden"));
    EXPECT_EQ(w->EditField6->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Bemerkung");
    w->EditField5->setText(QStringLiteral("alt"));
    w->ContextualMenu1_Action(u("Einfügen"));
    EXPECT_EQ(w->EditField5->text(), "altBemerkung");
    w->ContextualMenu1_Action(QStringLiteral("Paste")); // not an item in German
    EXPECT_EQ(w->EditField5->text(), "altBemerkung");

    // Saved: copied under its own name and named on the check and the gauge;
    // the reset takes the gauge out of the external state.
    ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
    ASSERT_TRUE(w->PopupMenu2->setText(u("Prüfer Weiß")));
    Wizards::enter(w, 1, QStringLiteral("12.5"));
    responder.shown.clear();
    w->ButtonOK_Action();
    EXPECT_EQ(shownTexts(), QStringList{u("Intervallprüfung erfolgreich durchgeführt")});
    EXPECT_TRUE(QFile::exists(QDir(App.pref_kspath).filePath(QStringLiteral("KS O'neu.pdf"))));
    // The folder the wizard made, and the copy in it, are the user's alone.
    EXPECT_EQ(QFile::permissions(App.pref_kspath) & 0x00ff, 0);
    EXPECT_EQ(QFile::permissions(QDir(App.pref_kspath).filePath(QStringLiteral("KS O'neu.pdf"))) & 0x00ff, 0);
    EXPECT_EQ(vorgang(6, "vorgangdatum, kalib_schein, notes"),
              // No remark: the notes end with their last full stop, no blank after it.
              u("2024-04-30|KS O'neu.pdf|Einsatzfähig. Externe Intervallprüfung."));
    EXPECT_EQ(gauge(1, "kalib_schein, status_id, nextkal"), u("KS O'neu.pdf|1|2025-04-30"));
    settle();

    // A copy that cannot be made stops the save: the wizard stays.
    w = openCheck();
    Wizards::enter(w, 1, QStringLiteral("12.5"));
    ASSERT_TRUE(w->PopupMenu1->setText(u("Einsatzfähig")));
    ASSERT_TRUE(w->PopupMenu2->setText(u("Prüfer Weiß")));
    const QString second = dir.filePath(QStringLiteral("zwei.ll"));
    QFile(source).copy(second);
    w->EditFieldKalibschein_DropObject(second);
    ASSERT_EQ(w->ksfilename, "zwei.ll");
    // The file is removed between the drop and the save. The wizard already holds its name and
    // path, so the failure occurs when the copy is made, and no transaction may remain from the
    // attempt.
    QFile::remove(second);
    responder.shown.clear();
    w->ButtonOK_Action();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count("vorgang"), 6);
    ctltest::saveShot(w->grab(), QStringLiteral("wizzard11-external.png"));
}

TEST_P(Wizards, RepairRecordsKindThreeWithItsAttachment) {
    QTemporaryDir dir;
    App.pref_kspath = dir.filePath(QStringLiteral("ks"));
    const QString source = dir.filePath(QStringLiteral("Rechnung.pdf"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    exec(QStringLiteral("update artikel set status_id = 5 where artikel_id = 1"));
    // The reverse of the check wizard's setup: App says the gauge is not external while the
    // database says gauge 1 is. The reset box must follow the database.
    App.statuspm = 1; // the main list's gauge is not external
    showWizzard13(1, QStringLiteral("PM-001"));
    wizzard13* w = wizzard13::get();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u("Wizard - Reparatur (2 von 2)"));
    EXPECT_EQ(w->StaticToolId->text(), "PM-001");
    EXPECT_TRUE(w->CheckBox2->isVisible());
    EXPECT_TRUE(w->StaticText14->isVisible());
    EXPECT_EQ(w->EditFieldRepDatum->text(), wizarddate::text(QDate(2024, 5, 7)));
    EXPECT_EQ(w->PopupKST->text(), "Dreherei"); // gauge 1's own cost centre
    // The picture is taken for one back-end, as the other runs would write to the same file names.
    if (GetParam() == trvdb::BackendKind::SqliteFile) {
        ctltest::saveShot(w->grab(), QStringLiteral("wizzard13.png"));
        w->TabPanel1->setValue(1);
        ctltest::saveShot(w->grab(), QStringLiteral("wizzard13-costs.png"));
    }

    w->EditField1->setText(remark);
    w->EditFieldRepDatum->setText(wizarddate::text(QDate(2024, 5, 8)));
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Datum darf nicht in der Zukunft liegen.")});
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Note);
    EXPECT_EQ(count("vorgang"), 5);
    responder.shown.clear();
    w->EditFieldRepDatum->setText(wizarddate::text(QDate(2024, 5, 6)));
    w->CheckBox1->click();
    w->RBeinzelkosten->click();
    w->EditBetrag1->setText(QStringLiteral("12,50"));
    // One bad part refuses the whole repair, although the first amount is valid. Left empty
    // instead, as below, the second part counts as 0.
    w->EditBetrag2->setText(QStringLiteral("zwei"));
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Bitte geben Sie einen gültigen Betrag ein.")});
    EXPECT_EQ(count("vorgang"), 5);
    responder.shown.clear();
    w->EditBetrag2->setText(QString());
    ASSERT_TRUE(w->PopupKST2->setText(u("Lager Süd")));
    w->EditField2_DropObject(source);
    ASSERT_EQ(w->EditField2->text(), "Rechnung.pdf");
    // PopupKST1 is not set in this test; the first cost row still goes to centre 2, gauge 1's own.
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Reparatur erfolgreich festgehalten")});
    EXPECT_EQ(responder.shown[0].title, u("Vorgang Reparatur"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(vorgang(6, "artikel_id, vorgangart_id, vorgangdatum, intern, kalib_schein, notes"),
              QStringLiteral("1|3|2024-05-06|0|Rechnung.pdf|Externe Reparatur. ") + remark);
    // The reset box was left as the wizard set it, and saving takes the gauge from the external
    // state 5 back to 1.
    EXPECT_EQ(gauge(1, "status_id"), "1");
    EXPECT_TRUE(QFile::exists(QDir(App.pref_kspath).filePath(QStringLiteral("Rechnung.pdf"))));
    EXPECT_EQ(costRows(6), (QStringList{"2|1250", "3|0"}));
}

TEST_P(Wizards, ExtensionAndCostCentreChangeWorkOnTheirGauge) {
    showWizzard14(1, QStringLiteral("PM-001"));
    wizzard14* w = wizzard14::get();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->StaticToolId->text(), "PM-001");
    EXPECT_EQ(w->PopupMenuExtendInterval->listCount(), 12);
    if (GetParam() == trvdb::BackendKind::SqliteFile)
        ctltest::saveShot(w->grab(), QStringLiteral("wizzard14.png"));
    // No period has been chosen yet, so OK is refused and the wizard stays open for the second
    // attempt.
    w->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Bitte wählen Sie eine Zeitraum aus")});
    EXPECT_EQ(responder.shown[0].title, u("Prüfintervall verlängern"));
    responder.shown.clear();
    // Return presses OK; the month count is chosen by now.
    w->PopupMenuExtendInterval->setListIndex(2);
    w->EditField1Notes->setText(remark);
    press(w, Qt::Key_Return);
    EXPECT_EQ(shownTexts(), QStringList{u("Prüfzeitraum erfolgreich verlängert")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(vorgang(6, "artikel_id, vorgangart_id"), "1|13");
    EXPECT_EQ(gauge(1, "nextkal, vorgangart_id"), "2024-08-07|13");
    settle();

    // Cost centre change of gauge 3 (Qualitätssicherung); another centre
    // carries the same name and is a real target.
    exec(QStringLiteral("insert into kostenstelle (kostenstelle_id, benennung1, status_id, score)"
                        " values (9, ?, 1, 0)"),
         {u("Qualitätssicherung")});
    // Unlike the wizards above, this dialog is opened without arguments and takes gauge, ident
    // number and present cost centre from App, so all three have to fit together.
    App.index = 3;
    App.toolid = u("PM-ÄÖ");
    App.kostenstelle = 6;
    responder.shown.clear();
    showDialogKSTWechsel();
    DialogKSTWechsel* d = DialogKSTWechsel::get();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->StaticToolId->text(), u("PM-ÄÖ"));
    EXPECT_EQ(d->Statickst->text(), u("Qualitätssicherung"));
    EXPECT_EQ(d->EditField1datum->text(), wizarddate::text(QDate(2024, 5, 7)));
    EXPECT_EQ(d->PopupMenuKST->listIndex(), 0);
    if (GetParam() == trvdb::BackendKind::SqliteFile)
        ctltest::saveShot(d->grab(), QStringLiteral("kstwechsel.png"));
    // The gauge's own centre is refused by its id, the namesake is not.
    int own = -1, namesake = -1;
    // Both entries read "Qualitätssicherung", so the rows are told apart by the id kept as the row
    // tag. Row 0 is the empty entry, which is why both positions must be greater than 0.
    for (int i = 0; i < d->PopupMenuKST->listCount(); ++i) {
        if (d->PopupMenuKST->rowTag(i).toInt() == 6) own = i;
        if (d->PopupMenuKST->rowTag(i).toInt() == 9) namesake = i;
    }
    ASSERT_GT(own, 0);
    ASSERT_GT(namesake, 0);
    d->PopupMenuKST->setListIndex(own);
    // The handler is called directly after the selection. For the gauge's own centre it shows the
    // box and sets the popup back to the empty entry, so OK cannot be pressed with that choice
    // still in place.
    d->PopupMenuKST_Change();
    EXPECT_EQ(shownTexts(), QStringList{u("Bitte wählen Sie eine andere Kostenstelle")});
    EXPECT_EQ(d->PopupMenuKST->listIndex(), 0);
    responder.shown.clear();
    // OK with the empty entry is refused.
    d->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Bitte wählen Sie eine neue Kostenstelle aus")});
    responder.shown.clear();
    d->PopupMenuKST->setListIndex(namesake);
    d->PopupMenuKST_Change();
    EXPECT_TRUE(responder.shown.empty());
    App.index = 1; // the selection cannot move under a modal dialog, but the dialog keeps its gauge
    d->ButtonOK->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Prüfmittel erfolgreich umgebucht")});
    EXPECT_EQ(gauge(3, "kostenstelle_id, vorgangart_id"), "9|6");
    EXPECT_EQ(gauge(1, "kostenstelle_id"), "2");
    // Transaction 7 follows the extension's 6. Both names are alike because the target is the
    // namesake, and the notes end with the separator since no remark was entered.
    EXPECT_EQ(vorgang(7, "artikel_id, notes"), u("3|Von Qualitätssicherung nach Qualitätssicherung - "));
}

TEST_P(Wizards, OneStepDialogsRecordForTheGaugeTheyName) {
    const struct Case {
        const char* name;
        // Opens the dialog and returns it as the common base type, so that a single loop can drive
        // all five.
        std::function<OneStepDialog*()> open;
        int gauge, state; // the gauge's state before
        const char* question;
        const char* english;
        const char* title;
        const char* ok;
        // A null pointer marks the external case, which changes the gauge's state but records no
        // transaction.
        const char* after; // status_id|vorgangart_id
    } cases[] = {
        {"lock",
         [] {
             showDialogSperren();
             return DialogSperren::get();
         },
         1, 1, "Soll das ausgewählte Prüfmittel <PM-001> geperrt werden?",
         "Do you want to lock the selected gage <PM-001> ?", "Prüfmittel sperren", "Sperren", "2|5"},
        {"unlock",
         [] {
             showDialogEntsperren();
             return DialogEntsperren::get();
         },
         1, 2, "Soll die Sperrung für das momentan ausgewählte Prüfmittel <PM-001> aufgehoben werden?",
         "Do you want to unlock the currently locked gage <PM-001> ?", "Prüfmittel Sperrung aufheben",
         "Entsperren", "1|7"},
        {"store",
         [] {
             showDialogAuslagern();
             return DialogAuslagern::get();
         },
         1, 1, "Soll das ausgewählte Prüfmittel <PM-001> ausgelagert werden?",
         "Do you want to store the selected gage <PM-001> ?", "Prüfmittel auslagern", "Auslagern", "6|11"},
        {"restore",
         [] {
             showDialogEinlagern();
             return DialogEinlagern::get();
         },
         1, 6, "Soll das ausgewählte Prüfmittel <PM-001> eingelagert werden?",
         "Do you want to restore the selected gage <PM-001> ?", "Prüfmittel einlagern", "Einlagern", "1|12"},
        {"external",
         [] {
             showDialogNachExtern();
             return DialogNachExtern::get();
         },
         1, 1, "Soll das ausgewählte Prüfmittel <PM-001> auf den Status »Externe Prüfung« gesetzt werden?",
         "Should the selected gage <PM-001> be changed to status »External calibration« ?", "Extern setzen",
         "Extern setzen", nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each action leaves the gauge in another state, so the state the next one starts from is
        // set afresh before the dialog opens.
        exec(QStringLiteral("update artikel set status_id = ? where artikel_id = 1"), {tc.state});
        const QString kinds = gauge(1, "vorgang_id, vorgangart_id");
        const int rowsBefore = count("vorgang");
        App.index = tc.gauge;
        App.pmidentnr = QStringLiteral("PM-001");
        // English question; captions stay German. Cancel, Return and (where
        // there is one) the close box write nothing.
        App.sprachversion = 1;
        OneStepDialog* d = tc.open();
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(d->StaticText2->text(), u(tc.english));
        EXPECT_EQ(d->windowTitle(), u(tc.title));
        EXPECT_EQ(d->PushButton1->text(), u(tc.ok));
        EXPECT_TRUE(d->PushButton2->isDefault());
        // Cancel is the default button, so Return must not carry out the action. settle() after
        // each way out lets the following open() start with a new dialog.
        press(d, Qt::Key_Return);
        settle();
        d = tc.open();
        d->PushButton2->click();
        settle();
        EXPECT_EQ(gauge(1, "status_id"), QString::number(tc.state));
        EXPECT_EQ(count("vorgang"), rowsBefore);

        App.sprachversion = 0;
        d = tc.open();
        EXPECT_EQ(d->StaticText2->text(), u(tc.question));
        if (GetParam() == trvdb::BackendKind::SqliteFile)
            ctltest::saveShot(d->grab(), QStringLiteral("onestep-%1.png").arg(QLatin1String(tc.name)));
        // Not each of the dialogs has to offer a remark field, hence the check of the pointer
        // before the text is set.
        if (d->TextArea1) d->TextArea1->setText(remark);
        App.index = 2; // the dialog keeps the gauge it named
        d->PushButton1->click();
        settle();
        if (tc.after) {
            EXPECT_EQ(gauge(1, "status_id, vorgangart_id"), u(tc.after));
            EXPECT_EQ(
                one(QStringLiteral("select notes from vorgang where vorgang_id = (select max(vorgang_id)"
                                   " from vorgang)")),
                remark);
        } else {
            // State 5 is reached while the gauge still points at its previous transaction, with
            // the same id and kind as before.
            EXPECT_EQ(gauge(1, "status_id, vorgang_id, vorgangart_id"), QStringLiteral("5|") + kinds);
        }
        // App pointed at gauge 2 when the button was pressed, so a dialog that read it again at
        // that moment would have changed this row.
        EXPECT_EQ(gauge(2, "status_id"), "1");
    }
}

// Follows gauge 3 through both steps while App moves on to gauge 1. The gauge has to travel from
// step to step, forward and back, and App.schrotttext carries the remark between openings until
// the scrapping succeeds.
TEST_P(Wizards, ScrappingTakesTheGaugeStepOneWasOpenedFor) {
    App.index = 3;
    App.toolid = u("PM-ÄÖ");
    App.schrotttext = QStringLiteral("alt");
    showWizzardSchrott();
    wizzardSchrott* s1 = wizzardSchrott::current();
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->EditToolId->text(), u("PM-ÄÖ"));
    EXPECT_EQ(s1->EditField1->text(), "alt");
    if (GetParam() == trvdb::BackendKind::SqliteFile)
        ctltest::saveShot(s1->grab(), QStringLiteral("schrott1.png"));
    // Cancelled: the remark is kept for the next opening.
    s1->EditField1->setText(remark);
    s1->PushButton2->click();
    EXPECT_EQ(App.schrotttext, remark);
    // current() is empty as soon as the step is closed, without waiting for the deferred deletion.
    EXPECT_EQ(wizzardSchrott::current(), nullptr);

    showWizzardSchrott();
    s1 = wizzardSchrott::current();
    EXPECT_EQ(s1->EditField1->text(), remark);
    App.index = 1; // the main list moves on
    App.toolid = QStringLiteral("PM-001");
    s1->PushButton1->click();
    wizzardSchrott2* s2 = wizzardSchrott2::current();
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->StaticToolId->text(), u("PM-ÄÖ"));
    EXPECT_EQ(s2->StaticText4->text(), "3");
    if (GetParam() == trvdb::BackendKind::SqliteFile)
        ctltest::saveShot(s2->grab(), QStringLiteral("schrott2.png"));
    // Back and on again: still gauge 3.
    s2->ButtonZurueck->click();
    s1 = wizzardSchrott::current();
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->EditToolId->text(), u("PM-ÄÖ"));
    s1->PushButton1->click();
    s2 = wizzardSchrott2::current();
    ASSERT_NE(s2, nullptr);
    s2->ButtonWeiter->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Prüfmittel wurde entgültig verschrottet.")});
    EXPECT_EQ(gauge(3, "status_id"), "3");
    EXPECT_EQ(gauge(1, "status_id"), "1");
    EXPECT_EQ(
        one(QStringLiteral("select vorgangart_id from vorgang where artikel_id = 3 and vorgang_id = 6")),
        "2");
    // The remark has been used up; the next gauge to be scrapped must not inherit it.
    EXPECT_EQ(App.schrotttext, "");
    EXPECT_EQ(wizzardSchrott2::current(), nullptr);

    // Scrapped meanwhile: step 2 refuses and stays.
    App.index = 3;
    App.toolid = u("PM-ÄÖ");
    showWizzardSchrott();
    // Step 1 lets the gauge pass although it is already scrapped. The refusal comes in step 2,
    // when the change is to be written.
    wizzardSchrott::current()->PushButton1->click();
    s2 = wizzardSchrott2::current();
    ASSERT_NE(s2, nullptr);
    responder.shown.clear();
    s2->ButtonWeiter->click();
    EXPECT_EQ(shownTexts(),
              QStringList{u("Es ist ein Fehler aufgetreten. Das ausgewählte Prüfmittel konnte nicht "
                            "verschrottet werden.")});
    EXPECT_EQ(wizzardSchrott2::current(), s2);
    // Still the one scrapping transaction from the first run; the refused second attempt has added
    // no other.
    EXPECT_EQ(count("vorgang", "artikel_id = 3 and vorgangart_id = 2"), 1);

    // An empty ident number and an unknown one are refused in step 1.
    s2->ButtonAbbruch->click();
    App.toolid.clear();
    showWizzardSchrott();
    responder.shown.clear();
    wizzardSchrott::current()->PushButton1->click();
    // Step 1 stays open after a refusal, so it is closed by hand before it is opened again with
    // another ident number.
    wizzardSchrott::current()->close();
    App.toolid = QStringLiteral("gibt es nicht");
    App.sprachversion = 1;
    showWizzardSchrott();
    wizzardSchrott::current()->PushButton1->click();
    // The recorded boxes were cleared once, before the first attempt, so both messages are listed
    // in order. The first is German and the second English because the language was switched
    // between the two.
    EXPECT_EQ(shownTexts(),
              (QStringList{u("Bitte geben Sie eine gültige Prüfmittel Ident-Nr an"), "Gage not found"}));
}
