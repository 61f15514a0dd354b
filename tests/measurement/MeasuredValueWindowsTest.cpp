// The measured-value windows on every back-end: their lists, the selected
// step's fields, the rating choices and the step history.
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/HistoryLists.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/Window1.h"
#include "measurement/MeasuredValueLists.h"
#include "measurement/MeasurementWindows.h"
#include "measurement/WinMesswerte.h"
#include "measurement/WindowDiagram.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// One stored result: step, nominal, measured, mark, tolerances, uncertainty,
// unit and rating flag.
struct Result {
    // Numbers the result within its check. The lists come out in this order, not in the order
    // stored: kOwnResults begins with number 3, yet its row is the third one shown.
    int vorgangposId;
    // The step's id in the catalogue that the check's intern value selects. The same id can name
    // different steps: 1 is "Zylinder" in the own catalogue and "Außenmaß" in the external one.
    int pruefposId;
    // Nominal and measured values are whole numbers in hundred-thousandths of the unit, so 1000550
    // is shown as 10.00550 and -500 as -.00500.
    int soll;
    int ist;
    // Empty for a measured step. "X" and "-" make it an attribute step, whose number cells stay
    // blank and whose in-tolerance marker follows the mark alone: 1 for "X", 0 for "-".
    const char* mark;
    // The limits are offsets from the nominal value in the same hundred-thousandths, the lower one
    // with its sign. The uncertainty is stored whole, and half of it widens the band on each side
    // for the own catalogue only.
    int ot, ut, mu;
    // An id without a unit row is allowed: the result is still listed, with an empty unit cell.
    int unit;
    // 1 lets the result count in the rating, 0 excludes it. An excluded result stays in the lists.
    int ratingYn;
};

// Each test stores checks with addTransaction, points the App globals at one of them and then
// opens a window, which reads those globals while it is built. What a window wrote is read back
// through otherDesk(), so the tests see what is stored and not what the window holds.
class MeasuredValueWindows : public testenv::AppDatabaseTest {
  protected:
    // The App globals outlive a test, so the ones the windows depend on are set here again: gauge
    // 1 with its name PM-001, German texts and no list colours. A test that needs another language
    // or gauge changes them after this.
    void SetUp() override {
        openDatabase(QStringLiteral("mv"));
        // Takes id 1 in the external step table, which the own table uses for "Zylinder". A window
        // that read the wrong table would therefore show a wrong name and not merely an empty
        // cell.
        exec(QStringLiteral("insert into pruefpos_extern (pruefpos_id, benennung1) values (1, ?)"),
             {QString::fromUtf8("Außenmaß")});
        App.index = 1;
        App.toolid = QStringLiteral("PM-001");
        App.sprachversion = 0;
        App.pref_listboxcolor = false;
    }
    // The windows go before the base class takes down the database they were opened on.
    void TearDown() override {
        // Deleting a window deletes its own top-level popups too.
        QList<QPointer<QDialog>> open;
        // The dialogs are collected first and deleted afterwards. When deleting one takes another
        // with it, that other QPointer turns null and its delete does nothing; a plain pointer
        // would be deleted twice.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) open << d;
        for (const QPointer<QDialog>& d : open)
            delete d.data();
        testenv::AppDatabaseTest::TearDown();
    }

    // Stores a check and its results. For intern, "1" means the own step catalogue and "0" the
    // external one; a null pointer is stored as a database null, which the windows treat as an
    // unknown catalogue. Notes, befund_id, ezone and evaluation are the same for every result, so
    // expected rows can spell them out. user_id and pruefer_id are not filled; tests that go
    // through the main window's history set them afterwards.
    void addTransaction(int id, int artikelId, int kind, const char* intern, const char* date,
                        const std::vector<Result>& results, int rating = 50) {
        exec(
            QStringLiteral("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, intern,"
                           " rating) values (?,?,?,?,?,?)"),
            {id, QString::fromLatin1(date), kind, artikelId,
             intern ? QVariant(QString::fromLatin1(intern)) : QVariant(QMetaType::fromType<QString>()),
             rating});
        for (const Result& r : results)
            exec(QStringLiteral(
                     "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert,"
                     " mark, ot, ut, mu, einheiten_id, notes, befund_id, rating_yn, ezone, evaluation)"
                     " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {id, r.vorgangposId, r.pruefposId, r.soll, r.ist, QString::fromLatin1(r.mark), r.ot, r.ut,
                  r.mu, r.unit, QString::fromUtf8("Bemerkung ä"), 1, r.ratingYn, 1, 2});
    }

    // The check's row picked in the main window's history, then "Details...":
    // the measured values' window that opens, or null.
    static WinMesswerte* openDetails(Window1* main, int check) {
        // The history list carries the check's id in its first column. The row is selected before
        // the click because the button acts on the selection.
        for (int r = 0; r < main->HistorieListBox1->listCount(); ++r)
            if (main->HistorieListBox1->cell(r, 0) == QString::number(check)) {
                main->HistorieListBox1->setListIndex(r);
                QTest::mouseClick(main->PushButton2, Qt::LeftButton);
                // exists() is asked first because get() creates the window when there is none,
                // which would hide that the button opened nothing.
                return WinMesswerte::exists() ? WinMesswerte::get() : nullptr;
            }
        return nullptr;
    }

    QString value(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        return c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1);
    }

    // Joins the first cells with "|", so one comparison covers a whole row and a shifted column
    // shows up at once. Empty cells leave their bars standing next to each other.
    static QString row(const controls::ListBox* list, int r, int cells) {
        QStringList out;
        for (int k = 0; k < cells; ++k)
            out << list->cell(r, k);
        return out.join(QLatin1Char('|'));
    }
    // One letter for each of the first five cells: "iiii-" means the name, both values and the
    // mark column are italic and the upper limit is not.
    static QString italics(const controls::ListBox* list, int r) {
        QString out;
        for (int k = 0; k < 5; ++k)
            out += list->cellItalic(r, k) ? QLatin1Char('i') : QLatin1Char('-');
        return out;
    }
};

// Steps 1 "Zylinder" and 2 "Bohrung" of the own catalogue; unit 1 exists,
// unit 99 does not.
const std::vector<Result> kOwnResults = {
    {3, 2, 1000000, 999449, "", 500, -500, 100, 1, 1},   // below the band widened by half mu
    {1, 1, 1000000, 1000550, "", 500, -500, 100, 99, 1}, // on the widened upper limit, no unit row
    {2, 1, 1000000, 1000551, "", 500, -500, 100, 1, 0},  // just above it
    {4, 2, 0, 0, "X", 0, 0, 0, 1, 1},
    {5, 2, 0, 0, "-", 0, 0, 0, 1, 0},
};

// The band here is 1000000 plus and minus 500, widened by half of 100, so it runs from 999450 to
// 1000550. The results 1000550, 1000551 and 999449 therefore get the markers 1, 0 and 0 in the
// last column.
TEST_P(MeasuredValueWindows, TheDetailsListShowsEveryResultInPositionOrder) {
    addTransaction(20, 1, 9, "1", "2024-02-01", kOwnResults);
    App.vorgangid = 20;
    WinMesswerte* w = WinMesswerte::get();
    controls::ListBox* l = w->ListBox1;
    ASSERT_EQ(l->listCount(), 5);
    // The values appear twice, formatted in columns 2 and 3 and raw in 8 and 9. Column 12 is the
    // rating flag, 13 the step id, 14 the uncertainty and 17 the in-tolerance marker. Column 10,
    // the unit, is empty because unit 99 has no row.
    EXPECT_EQ(row(l, 0, 18),
              QString::fromUtf8("20|Zylinder|10.00000|10.00550||500|-500|Bemerkung ä|1000000|1000550||1|1|1|"
                                "100|1|2|1"));
    // The unit text is taken from the list itself, so this comparison holds whatever the unit row
    // says. That is why the cell must be checked for being filled separately below.
    EXPECT_EQ(row(l, 1, 18),
              QString::fromUtf8("20|Zylinder|10.00000|10.00551||500|-500|Bemerkung ä|1000000|1000551|"
                                "µm|1|0|1|100|1|2|0")
                  .replace(QString::fromUtf8("µm"), l->cell(1, 10)));
    EXPECT_FALSE(l->cell(1, 10).isEmpty());
    EXPECT_EQ(l->cell(2, 3), QStringLiteral("9.99449"));
    EXPECT_EQ(l->cell(2, 17), QStringLiteral("0"));
    // For an attribute step only the check, the name, the mark, the rating flag, the step id and
    // the marker are filled; the zeros stored as its numbers are not shown.
    EXPECT_EQ(row(l, 3, 18), QStringLiteral("20|Bohrung|||X||||||||1|2||||1"));
    EXPECT_EQ(row(l, 4, 18), QStringLiteral("20|Bohrung|||-||||||||0|2||||0"));
    // Italics mark measured results outside the tolerance. The last row has marker 0 as well but
    // stays upright, because it is an attribute step.
    const char* expectedItalics[] = {"-----", "iiii-", "iiii-", "-----", "-----"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(italics(l, r), QString::fromLatin1(expectedItalics[r])) << r;
    EXPECT_EQ(l->cellAlignment(0, 2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(l->cellAlignment(0, 4) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(l->listIndex(), -1);
    EXPECT_TRUE(responder.shown.empty());
}

// The limits are plus and minus 500 with an uncertainty of 300. If half of it were added as in the
// own catalogue, the band would reach 650 and 501 would pass; here 501 and -501 must fail while
// 500 and -500 still pass.
TEST_P(MeasuredValueWindows, AnExternalCatalogueIgnoresTheUncertainty) {
    addTransaction(21, 1, 8, "0", "2024-02-01",
                   {{1, 1, 0, 500, "", 500, -500, 300, 1, 1},
                    {2, 1, 0, 501, "", 500, -500, 300, 1, 1},
                    {3, 1, 0, -500, "", 500, -500, 300, 1, 1},
                    {4, 1, 0, -501, "", 500, -500, 300, 1, 1}});
    App.vorgangid = 21;
    controls::ListBox* l = WinMesswerte::get()->ListBox1;
    ASSERT_EQ(l->listCount(), 4);
    EXPECT_EQ(l->cell(0, 1), QString::fromUtf8("Außenmaß"));
    const char* markers[] = {"1", "0", "1", "0"};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(l->cell(r, 17), QString::fromLatin1(markers[r])) << r;
}

TEST_P(MeasuredValueWindows, AnUnknownCatalogueKindShowsTheNoDataDialog) {
    // Each language is paired with another unusable catalogue value, "2" for German and null for
    // English. All five results are stored both times, so the empty list comes from the catalogue
    // value and not from a lack of results.
    for (int language : {0, 1}) {
        addTransaction(22 + language, 1, 9, language == 0 ? "2" : nullptr, "2024-02-01", kOwnResults);
        App.vorgangid = 22 + language;
        App.sprachversion = language;
        responder.shown.clear();
        WinMesswerte* w = WinMesswerte::get();
        EXPECT_EQ(w->ListBox1->listCount(), 0);
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        EXPECT_EQ(responder.shown[0].title,
                  language == 0 ? QStringLiteral("Messwerte") : QStringLiteral("Measured data"));
        // The window loads when it is created, so the next pass needs the old one gone; otherwise
        // get() would hand back the window of the first check.
        delete w;
    }
}

TEST_P(MeasuredValueWindows, SelectingARowFillsTheFieldsOnce) {
    addTransaction(20, 1, 9, "1", "2024-02-01",
                   {{1, 1, 1000000, 999500, "", 500, -500, 100, 1, 1},
                    {2, 2, 0, 0, "X", 0, 0, 0, 1, 0},
                    {3, 1, 1000000, 1200000, "", 500, -500, 100, 1, 0}});
    App.vorgangid = 20;
    WinMesswerte* w = WinMesswerte::get();
    // The eight fields in order are name, nominal, measured, upper limit, lower limit, deviation,
    // notes and unit, so seven bars alone mean that all of them are empty.
    const auto texts = [w] {
        QStringList out;
        for (controls::EditField* f : w->valueFields())
            out << f->text();
        return out.join(QLatin1Char('|'));
    };
    const auto enabled = [w] {
        QString out;
        for (controls::EditField* f : w->valueFields())
            out += f->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    EXPECT_EQ(texts(), QStringLiteral("|||||||"));
    EXPECT_EQ(enabled(), QStringLiteral("00000000"));
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    EXPECT_FALSE(w->PushButtonSave->isEnabled());

    w->ListBox1->setListIndex(0);
    // The sixth field is the deviation, measured minus nominal: 999500 - 1000000 = -500, shown as
    // -.00500. It equals the lower limit only because the result lies exactly on it.
    EXPECT_EQ(texts(), QString::fromUtf8("Zylinder|10.00000|9.99500|.00500|-.00500|-.00500|Bemerkung ä|") +
                           w->ListBox1->cell(0, 10));
    EXPECT_EQ(enabled(), QStringLiteral("11111111"));
    EXPECT_FALSE(w->mark);
    EXPECT_TRUE(w->CheckBox1->value());
    EXPECT_TRUE(w->PushButtonSave->isEnabled());
    // isVisibleTo() asks whether the button would show if its window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(w->BevelButton1->isVisibleTo(w));
    EXPECT_EQ(w->selectedVorgangId(), 20);
    EXPECT_EQ(w->selectedPruefposId(), 1);

    // An attribute step has no numbers to show, so its fields are blank and disabled. The check
    // box stays usable, because such a step can be included in the rating or excluded like any
    // other.
    w->ListBox1->setListIndex(1); // attribute step
    EXPECT_EQ(texts(), QStringLiteral("|||||||"));
    EXPECT_EQ(enabled(), QStringLiteral("00000000"));
    EXPECT_TRUE(w->CheckBox1->isEnabled());
    EXPECT_FALSE(w->CheckBox1->value());
    EXPECT_FALSE(w->BevelButton1->isVisibleTo(w));

    w->ListBox1->setListIndex(2); // far out of tolerance, deviation without a sign
    // 1200000 - 1000000 = 200000, shown as 2.00000 without a plus sign. The text stays black
    // although the upper limit is only 500.
    EXPECT_EQ(w->MesswerteEditField6->text(), QStringLiteral("2.00000"));
    EXPECT_EQ(w->MesswerteEditField6->palette().color(QPalette::Text), QColor(0, 0, 0));

    w->ListBox1->setListIndex(-1);
    EXPECT_EQ(texts(), QStringLiteral("|||||||"));
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    EXPECT_FALSE(w->CheckBox1->value());
    EXPECT_FALSE(w->PushButtonSave->isEnabled());
    // Both ids fall back to 0 with the selection, so nothing can act on the step selected before.
    EXPECT_EQ(w->selectedVorgangId(), 0);
    EXPECT_EQ(w->selectedPruefposId(), 0);

    // A written number is converted exactly once; an empty field shows zero.
    w->mark = false;
    // Raw hundred-thousandths go in and the formatted number comes out, without a zero before the
    // point. Dividing twice would turn 100000 into .00001 instead of 1.00000. Text that is not a
    // number counts as zero.
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"100000", "1.00000"}, {"-500", "-.00500"}, {"0", ".00000"}, {"", ".00000"}, {"abc", ".00000"}};
    for (const auto& c : cases) {
        w->MesswerteEditField3->setText(QString::fromLatin1(c.raw));
        EXPECT_EQ(w->MesswerteEditField3->text(), QString::fromLatin1(c.shown)) << c.raw;
    }
    // With mark set, as for an attribute step, a written number leaves the field empty. The flag
    // must therefore be right before the fields are filled.
    w->mark = true;
    w->MesswerteEditField3->setText(QStringLiteral("100000"));
    EXPECT_EQ(w->MesswerteEditField3->text(), QString());
}

// The steps run on one window and build on each other: what one answer leaves in the database and
// in the check box is the starting point of the next. The queued answers are button positions: 0
// "Bewerten", 1 "Nicht bewerten", 2 "Abbrechen".
TEST_P(MeasuredValueWindows, SaveAndResetChangeTheFlagsAndRatingsAsAnswered) {
    addTransaction(20, 1, 9, "1", "2024-02-01",
                   {{1, 1, 1000, 1060, "", 100, -100, 0, 1, 1}, {2, 2, 1000, 1300, "", 100, -100, 0, 1, 1}},
                   77);
    exec(QStringLiteral("update artikel set rating = 77 where artikel_id = 1"));
    App.vorgangid = 20;
    WinMesswerte* w = WinMesswerte::get();
    // Both flags as one text, step 1 first: "10" means that step 2 is excluded from the rating.
    const auto flags = [this] {
        return value(QStringLiteral(
                   "select rating_yn from vorgangpos where vorgang_id = 20 and vorgangpos_id = 1")) +
               value(QStringLiteral(
                   "select rating_yn from vorgangpos where vorgang_id = 20 and vorgangpos_id = 2"));
    };
    const QString rating = QStringLiteral("select rating from vorgang where vorgang_id = 20");

    // "Abbrechen": nothing changes and the row stays selected.
    w->ListBox1->setListIndex(1);
    w->CheckBox1->setValue(false);
    responder.queueAnswer(2);
    w->PushButtonSave_Action();
    EXPECT_EQ(flags(), QStringLiteral("11"));
    EXPECT_EQ(w->ListBox1->listIndex(), 1);
    // The cancelled save leaves the fields filled as well: 1300 is still shown as .01300.
    EXPECT_EQ(w->MesswerteEditField3->text(), QStringLiteral(".01300"));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].buttons,
              (QStringList{QStringLiteral("Bewerten"), QStringLiteral("Nicht bewerten"),
                           QStringLiteral("Abbrechen")}));

    // "Nicht bewerten": the flag alone.
    responder.queueAnswer(1);
    // The check box was not touched again: it still holds the false set before the cancelled save,
    // and that is what gets written now.
    w->PushButtonSave_Action();
    EXPECT_EQ(flags(), QStringLiteral("10"));
    EXPECT_EQ(value(rating), QStringLiteral("77"));
    // A save that went through reloads the list, which drops the selection and with it the fields
    // and the save button.
    EXPECT_EQ(w->ListBox1->listIndex(), -1);
    EXPECT_EQ(w->ListBox1->cell(1, 12), QStringLiteral("0"));
    EXPECT_FALSE(w->PushButtonSave->isEnabled());
    EXPECT_EQ(w->MesswerteEditField3->text(), QString());
    EXPECT_FALSE(w->MesswerteEditField3->isEnabled());

    // "Bewerten": the gauge is rated without the excluded result.
    w->ListBox1->setListIndex(0);
    responder.queueAnswer(0);
    w->PushButtonSave_Action();
    EXPECT_EQ(flags(), QStringLiteral("10"));
    EXPECT_NE(value(rating), QStringLiteral("77"));
    const QString rated = value(rating);

    // "Zurücksetzen", English, with no row selected: every flag back to 1, ratings kept.
    App.sprachversion = 1;
    responder.shown.clear();
    responder.queueAnswer(0);
    w->PushButtonReset_Action();
    EXPECT_EQ(flags(), QStringLiteral("11"));
    // The reset brings step 2 back into the rating but does not rate anew, so the value worked out
    // without it must still stand.
    EXPECT_EQ(value(rating), rated);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, QStringLiteral("Do you want to reset the setings?"));
    EXPECT_EQ(w->ListBox1->cell(1, 12), QStringLiteral("1"));
}

// The window shows PM-001's check 20; another desk deletes both, and (as an
// older version gives ids) a new gauge NEU-1 takes id 1 and a check of its
// own id 20. Neither button writes onto NEU-1's check or rates it.
TEST_P(MeasuredValueWindows, SaveAndResetOnACheckWhoseGaugeWasReplacedWriteNothing) {
    // Both buttons run through the same story. Each pass first clears what the last one left and
    // gives gauge 1 its old name back, since the pass ends with NEU-1 in its place.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Speichern" : "Zurücksetzen");
        exec(QStringLiteral("delete from vorgangpos"));
        exec(QStringLiteral("delete from vorgang where vorgang_id = 20"));
        exec(QStringLiteral("update artikel set ident_nr = 'PM-001' where artikel_id = 1"));
        addTransaction(
            20, 1, 9, "1", "2024-02-01",
            {{1, 1, 1000, 1060, "", 100, -100, 0, 1, 1}, {2, 2, 1000, 1300, "", 100, -100, 0, 1, 1}}, 77);
        App.vorgangid = 20;
        App.index = 1;
        App.toolid = QStringLiteral("PM-001");
        WinMesswerte* w = WinMesswerte::get();
        w->ListBox1->setListIndex(1);
        w->CheckBox1->setValue(false);

        // The new rows reuse the gauge id, the check id and the step numbers, so a write guarded
        // by ids alone would find its rows. Only ident_nr tells the two gauges apart.
        for (const char* sql :
             {"delete from vorgangpos where vorgang_id = 20", "delete from vorgang where vorgang_id = 20",
              "update artikel set ident_nr = 'NEU-1' where artikel_id = 1",
              "insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, intern, rating)"
              " values (20, '2024-03-01', 9, 1, '1', 55)",
              "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert, mark, ot, "
              "ut,"
              " mu, einheiten_id, notes, befund_id, rating_yn, ezone, evaluation) values"
              " (20, 1, 1, 1000, 1000, '', 100, -100, 0, 1, 'x', 1, 0, 1, 2),"
              " (20, 2, 2, 1000, 1000, '', 100, -100, 0, 1, 'x', 1, 1, 1, 2)"})
            ASSERT_TRUE(otherDesk().execute(QString::fromLatin1(sql))) << sql;

        responder.shown.clear();
        responder.queueAnswer(0); // "Bewerten" or "Zurücksetzen"
        controls::PushButton* button = save ? w->PushButtonSave : w->PushButtonReset;
        ASSERT_TRUE(button->isEnabled());
        button->click();
        // The first box is the button's own question and the second the refusal, so the gauge is
        // compared after the answer and before anything is written.
        ASSERT_EQ(responder.shown.size(), 2u);
        EXPECT_EQ(responder.shown[1].text,
                  QString::fromUtf8("Das Prüfmittel PM-001 wurde inzwischen an einem anderen Arbeitsplatz "
                                    "gelöscht. Die Änderungen wurden nicht gespeichert."));
        // NEU-1's check as the other desk stored it.
        EXPECT_EQ(value(QStringLiteral(
                      "select rating_yn from vorgangpos where vorgang_id = 20 and vorgangpos_id = 1")) +
                      value(QStringLiteral(
                          "select rating_yn from vorgangpos where vorgang_id = 20 and vorgangpos_id = 2")),
                  QStringLiteral("01"));
        EXPECT_EQ(value(QStringLiteral("select rating from vorgang where vorgang_id = 20")),
                  QStringLiteral("55"));
        delete w;
    }
}

// The window shows PM-001's check 20; another desk deletes the check alone.
// Both buttons are refused with words that name the check, since PM-001
// still stands, and write nothing onto the gauge's other check.
TEST_P(MeasuredValueWindows, SaveAndResetOnACheckDeletedMeanwhileNameTheCheck) {
    exec(QStringLiteral("update artikel set ident_nr = 'PM-001' where artikel_id = 1"));
    addTransaction(20, 1, 9, "1", "2024-02-01",
                   {{1, 1, 1000, 1060, "", 100, -100, 0, 1, 0}, {2, 2, 1000, 1300, "", 100, -100, 0, 1, 0}},
                   77);
    // The later check 21 is what a wrong fallback to the gauge's latest check would hit. Its flag
    // is 0 and its rating 66, so a save, a reset or a new rating would each leave a trace.
    addTransaction(21, 1, 9, "1", "2024-03-01", {{1, 1, 2000, 2010, "", 100, -100, 0, 1, 0}}, 66);
    exec(QStringLiteral("update vorgang set user_id = 1, pruefer_id = 1 where vorgang_id in (20, 21)"));
    Window1* main = Window1::get();
    main->show();
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Speichern" : QString::fromUtf8("Zurücksetzen").toStdString());
        LoadHistorieListbox(1);
        WinMesswerte* w = openDetails(main, 20);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->ListBox1->listCount(), 2);
        w->ListBox1->setListIndex(0);
        // The stored flag is 0, so the click switches it to 1 and the save has a real change to
        // write.
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
        ASSERT_TRUE(w->CheckBox1->value());

        ASSERT_TRUE(otherDesk().execute(QStringLiteral("delete from vorgangpos where vorgang_id = 20")));
        ASSERT_TRUE(otherDesk().execute(QStringLiteral("delete from vorgang where vorgang_id = 20")));

        responder.shown.clear();
        responder.queueAnswer(0); // "Bewerten" or "Zurücksetzen"
        controls::PushButton* button = save ? w->PushButtonSave : w->PushButtonReset;
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Only the second box is compared. More may follow, as the list is loaded again for a
        // check that is gone.
        ASSERT_GE(responder.shown.size(), 2u);
        EXPECT_EQ(responder.shown[1].text,
                  QString::fromUtf8("Die Prüfung des Prüfmittels PM-001 wurde inzwischen an einem anderen "
                                    "Arbeitsplatz gelöscht. Die Änderungen wurden nicht gespeichert."));
        // Still no results under id 20: the refused button has not brought any of the deleted rows
        // back.
        EXPECT_EQ(value(QStringLiteral("select count(*) from vorgangpos where vorgang_id = 20")),
                  QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select rating_yn from vorgangpos where vorgang_id = 21")),
                  QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select rating from vorgang where vorgang_id = 21")),
                  QStringLiteral("66"));
        // The list shows the check as it stands: gone.
        EXPECT_EQ(w->ListBox1->listCount(), 0);
        delete w;
        // The check is put back for the second pass, which loads the history again and opens a new
        // window on it.
        addTransaction(
            20, 1, 9, "1", "2024-02-01",
            {{1, 1, 1000, 1060, "", 100, -100, 0, 1, 0}, {2, 2, 1000, 1300, "", 100, -100, 0, 1, 0}}, 77);
        exec(QStringLiteral("update vorgang set user_id = 1, pruefer_id = 1 where vorgang_id = 20"));
    }
    delete main;
}

// The window looks for the newest calibration of gauge 1 by itself. Check 30 is older although
// App.kalibvorgangid names it, 32 is newer but of kind 1, and 33 belongs to gauge 2, so 31 is
// left.
TEST_P(MeasuredValueWindows, TheLastCalibrationWindowShowsTheLatestCheck) {
    addTransaction(30, 1, 9, "1", "2024-01-01", {{1, 1, 0, 0, "", 10, -10, 3, 1, 1}});
    addTransaction(31, 1, 8, "1", "2024-02-01",
                   {{1, 1, 0, 11, "", 10, -10, 3, 1, 1},
                    {2, 1, 0, 12, "", 10, -10, 3, 1, 1},
                    {3, 1, 0, -11, "", 10, -10, 3, 99, 1},
                    {4, 1, 0, -12, "", 10, -10, 3, 1, 1},
                    {5, 2, 0, 0, "X", 0, 0, 0, 1, 1}});
    addTransaction(32, 1, 1, "1", "2024-03-01", {});
    addTransaction(33, 2, 9, "1", "2024-03-01", {{1, 1, 0, 0, "", 10, -10, 3, 1, 1}});
    App.index = 1;
    App.kalibvorgangid = 30;
    WinMesswerte2* w = WinMesswerte2::get();
    controls::ListBox* l = w->ListBox1;
    ASSERT_EQ(l->listCount(), 5);
    // Sixteen columns here against eighteen in the other window: the rating flag and the step id
    // are missing, so the uncertainty sits in column 12 and the marker in column 15.
    EXPECT_EQ(row(l, 0, 16), QString::fromUtf8("31|Zylinder|.00000|.00011||10|-10|Bemerkung ä|0|11|") +
                                 l->cell(0, 10) + QStringLiteral("|1|3|1|2|1"));
    EXPECT_EQ(row(l, 2, 16),
              QString::fromUtf8("31|Zylinder|.00000|-.00011||10|-10|Bemerkung ä|0|-11||1|3|1|2|1"));
    EXPECT_EQ(row(l, 4, 16), QStringLiteral("31|Bohrung|||X|||||||||||1"));
    // Check 31 is of kind 8 but uses the own catalogue, and the uncertainty counts: half of 3
    // widens the limit of 10 to 11.5, so 11 passes and 12 fails. The intern value decides this,
    // not the kind.
    const char* markers[] = {"1", "0", "1", "0", "1"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(l->cell(r, 15), QString::fromLatin1(markers[r])) << r;
    EXPECT_EQ(italics(l, 1), QStringLiteral("iiii-"));

    // Removing the selection keeps the fields of the step shown last.
    l->setListIndex(0);
    EXPECT_EQ(w->MesswerteEditField6->text(), QStringLiteral(".00011"));
    // This differs from the other window, which empties and disables its fields when the selection
    // goes.
    l->setListIndex(-1);
    EXPECT_EQ(w->MesswerteEditField6->text(), QStringLiteral(".00011"));
    EXPECT_TRUE(w->MesswerteEditField6->isEnabled());
}

TEST_P(MeasuredValueWindows, TheLastCalibrationWindowReportsAMissingCheck) {
    addTransaction(40, 2, 9, "5", "2024-01-01", {});
    // Gauge 3 has no check at all, while gauge 2 below has one with an unknown catalogue value.
    // Both leave the list empty, but the boxes differ, so the two cases can be told apart.
    App.index = 3;
    WinMesswerte2* w = WinMesswerte2::get();
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, QStringLiteral("Messwerte"));
    delete w;

    responder.shown.clear();
    App.index = 2;
    w = WinMesswerte2::get();
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, QStringLiteral("Error"));
}

// App.vorgangid is not itself the check to list. Its catalogue decides which checks of the gauge
// belong to the history: from 52 it is the own catalogue with 50 and 52, from 51 the external one
// with 51 alone.
TEST_P(MeasuredValueWindows, TheStepHistoryListsOneCatalogueKindInDateOrder) {
    // Step 1 exists in both step tables: own checks on two dates and an
    // external one in between, plus another gauge's check.
    addTransaction(52, 1, 9, "1", "2024-03-01", {{1, 1, 0, 150000, "", 1000, -2500, 0, 1, 0}});
    addTransaction(50, 1, 8, "1", "2024-01-01", {{1, 1, 100000, 100000, "", 1000, -2500, 0, 1, 1}});
    addTransaction(51, 1, 9, "0", "2024-02-01", {{1, 1, 0, 300000, "", 0, 0, 0, 1, 1}});
    addTransaction(53, 2, 9, "1", "2024-02-15", {{1, 1, 0, 900000, "", 0, 0, 0, 1, 1}});
    // With the nominal value null, the row below must show 0 there and still be listed.
    exec(QStringLiteral("update vorgangpos set sollwert = null where vorgang_id = 52"));

    App.index = 1;
    App.vorgangid = 52;
    App.winmesswertepruefpos = 1;
    WindowDiagram2* w = WindowDiagram2::get();
    EXPECT_EQ(w->PopupMenu1->text(), QStringLiteral("1.00"));
    controls::ListBox* l = w->ListBox1;
    ASSERT_EQ(l->listCount(), 2);
    // This list uses a shorter number form, without trailing zeros and with a zero before the
    // point: 100000 becomes 1, 1000 becomes 0.01 and -2500 becomes -0.025. Check 50 comes first
    // although it was stored after 52. The latter is listed despite its rating flag 0.
    EXPECT_EQ(row(l, 0, 6), QStringLiteral("50|1|1|0.01|-0.025|1"));
    EXPECT_EQ(row(l, 1, 6), QStringLiteral("52|0|1.5|0.01|-0.025|1"));
    EXPECT_EQ(l->cellAlignment(0, 4) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    delete w;

    App.vorgangid = 51;
    w = WindowDiagram2::get();
    ASSERT_EQ(w->ListBox1->listCount(), 1);
    EXPECT_EQ(row(w->ListBox1, 0, 6), QStringLiteral("51|0|3|0|0|1"));
    delete w;

    // A step without a row in the step table lists nothing.
    App.winmesswertepruefpos = 3;
    App.vorgangid = 51;
    EXPECT_EQ(WindowDiagram2::get()->ListBox1->listCount(), 0);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(MeasuredValueWindows, TheHistoryButtonOpensTheSelectedStepsChart) {
    addTransaction(50, 1, 8, "1", "2024-01-01", {{1, 2, 100000, 100000, "", 1000, -2500, 0, 1, 1}});
    App.vorgangid = 50;
    WinMesswerte* w = WinMesswerte::get();
    w->ListBox1->setListIndex(0);
    w->BevelButton1_Action();
    // The step is handed over through this global: the button writes it and the new chart window
    // reads it while loading.
    EXPECT_EQ(App.winmesswertepruefpos, 2);
    ASSERT_TRUE(WindowDiagram2::exists());
    WindowDiagram2* d = WindowDiagram2::get();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->ListBox1->listCount(), 1);
    // A second press brings the same window up again without loading anew.
    d->ListBox1->deleteAllRows();
    w->BevelButton1_Action();
    EXPECT_EQ(WindowDiagram2::get(), d);
    EXPECT_EQ(d->ListBox1->listCount(), 0);
}

TEST_P(MeasuredValueWindows, TheEditTabOpensTheLastCalibrationResults) {
    addTransaction(31, 1, 9, "1", "2024-02-01", {{1, 1, 0, 11, "", 10, -10, 3, 1, 1}});
    App.index = 1;
    Window1* main = Window1::get();
    main->PushButton5_Action();
    ASSERT_TRUE(WinMesswerte2::exists());
    EXPECT_TRUE(WinMesswerte2::get()->isVisible());
    EXPECT_EQ(WinMesswerte2::get()->ListBox1->listCount(), 1);
    // The click on either bar opens the same kind of window. The first one is deleted in between,
    // so the second click has to open its own.
    EXPECT_FALSE(main->ProgressBar2_MouseDown(1, 1));
    EXPECT_TRUE(WindowDiagram1::exists());
    delete WindowDiagram1::get();
    EXPECT_FALSE(main->ProgressBar3_MouseDown(1, 1));
    EXPECT_TRUE(WindowDiagram1::get()->isVisible());

    // Escape ends a window as its close box does: the next opening loads anew.
    for (QWidget* w : std::initializer_list<QWidget*>{WinMesswerte2::get(), WindowDiagram1::get()}) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &escape);
    }
    // A window that closes itself is deleted later, from the event loop. None is running here, so
    // the pending deletions are carried out by hand before exists() is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinMesswerte2::exists());
    EXPECT_FALSE(WindowDiagram1::exists());
    delete main;
}

// A refusal has the main window show the gauge as stored, which moves the
// program's current check to the gauge's latest while this window stays
// open on the check it was opened for: its next press and its reload stay
// on that check, never write onto the latest unseen.
TEST_P(MeasuredValueWindows, AfterARefusalTheWindowStaysOnTheCheckItShows) {
    // Both checks start with every result excluded, so a reset on the wrong check would show as
    // "11" and a save as "10".
    const std::vector<Result> excluded{{1, 1, 1000, 1060, "", 100, -100, 0, 1, 0},
                                       {2, 2, 1000, 1300, "", 100, -100, 0, 1, 0}};
    addTransaction(20, 1, 9, "1", "2024-02-01", excluded, 77);
    addTransaction(21, 1, 9, "1", "2024-03-01", excluded, 66);
    exec(QStringLiteral("update vorgang set user_id = 1, pruefer_id = 1 where vorgang_id in (20, 21)"));
    // Makes 21 the gauge's current check in the database, the one the main window moves to when it
    // shows the gauge again.
    exec(QStringLiteral("update artikel set vorgang_id = 21 where artikel_id = 1"));
    const auto flags = [this](int check) {
        return value(QStringLiteral(
                         "select rating_yn from vorgangpos where vorgang_id = ? and vorgangpos_id = 1"),
                     {check}) +
               value(QStringLiteral(
                         "select rating_yn from vorgangpos where vorgang_id = ? and vorgangpos_id = 2"),
                     {check});
    };
    Window1* main = Window1::get();
    main->show();
    // PM-001 clicked in the main list, its check 20 in the history.
    RefreshListbox(App.selecttype);
    // The list is filled by a job, so its rows can be searched only after it has ended. Selecting
    // the gauge is followed by a second wait before the history is used.
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    for (int r = 0; r < main->ListeListBox1->listCount(); ++r)
        if (main->ListeListBox1->cell(r, gaugelist::Id) == QStringLiteral("1"))
            main->ListeListBox1->setListIndex(r);
    ASSERT_EQ(App.index, 1);
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    WinMesswerte* w = openDetails(main, 20);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ListBox1->listCount(), 2);

    // Another desk renames the gauge: the save is refused, and the main
    // window shows the gauge as it now stands.
    ASSERT_TRUE(
        otherDesk().execute(QStringLiteral("update artikel set ident_nr = 'PM-001N' where artikel_id = 1")));
    w->ListBox1->setListIndex(0);
    QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
    responder.queueAnswer(1); // "Nicht bewerten"
    QTest::mouseClick(w->PushButtonSave, Qt::LeftButton);
    // Lets the refresh that follows the refusal run. Without the main window having moved on, the
    // checks below would prove nothing about this window staying behind.
    QCoreApplication::processEvents();
    ASSERT_EQ(main->EditierenEditField1->text(), QStringLiteral("PM-001N"))
        << "the main window was not refreshed";
    ASSERT_GE(w->ListBox1->listCount(), 1);
    // The reload after the refusal has kept to check 20, although the main window has gone on to
    // the gauge's latest.
    EXPECT_EQ(w->ListBox1->cell(0, 0), QStringLiteral("20"));

    // "Zurücksetzen" on the check shown: refused for the renamed gauge,
    // nothing reset on either check.
    responder.shown.clear();
    responder.queueAnswer(0);
    QTest::mouseClick(w->PushButtonReset, Qt::LeftButton);
    QCoreApplication::processEvents();
    // These flags cover both presses: neither the 1 of the refused save nor the reset has reached
    // check 20, and nothing has landed on 21.
    EXPECT_EQ(flags(20), QStringLiteral("00"));
    EXPECT_EQ(flags(21), QStringLiteral("00"));
    ASSERT_GE(responder.shown.size(), 2u);
    // The message names the gauge as it was when the window opened, PM-001, although the main
    // window already shows PM-001N.
    EXPECT_EQ(
        responder.shown[1].text,
        QString::fromUtf8("Das Prüfmittel PM-001 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. "
                          "Die Änderungen wurden nicht gespeichert."));
    ASSERT_GE(w->ListBox1->listCount(), 1);
    EXPECT_EQ(w->ListBox1->cell(0, 0), QStringLiteral("20"));
    delete w;
    delete main;
}

// GoogleTest runs the TEST_P bodies above only for the parameters a suite is instantiated with, so
// without this line none of them would run.
TARVELO_ON_ALL_BACKENDS(MeasuredValueWindows);

} // namespace
