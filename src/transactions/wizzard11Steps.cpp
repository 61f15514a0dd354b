// The two step tabs of the interval-check wizard: entering and rating a
// measured value, marking attributive steps, and the rating of the check.
#include "app/Application.h"
#include "measurement/GraphCanvas.h"
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/NumberText.h"
#include "measurement/ops/RatingScore.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard11.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The leading decimal number of a cell (a point as separator); 0 when none.
double leading(const QString& text) {
    const QString t = text.trimmed();
    // Takes an optional sign, then digits and points, and converts that stretch as a whole: "12.5
    // mm" gives 12.5 and "12,5" gives 12, but "1.2.3" fails to convert and gives 0, not 1.2. A
    // lone sign or an empty cell gives 0 as well.
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

// Cuts toward zero, so "-2.7" gives -2; a cell without a leading number gives 0.
int leadingInt(const QString& text) {
    return static_cast<int>(std::trunc(leading(text)));
}

// Fills rows 0, 2, 4 and so on, leaving the lowest pixel line of the cell free. The result is
// false whether or not anything was filled.
bool paintRow(QPainter& g, int row, const QSize& cell) {
    if (App.pref_listboxcolor && row % 2 == 0)
        g.fillRect(0, 0, cell.width(), cell.height() - 1, QColor(App.rgb_r, App.rgb_g, App.rgb_b));
    return false;
}

} // namespace

bool wizzard11::TestIntListBox1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintRow(g, row, cell);
}

bool wizzard11::TestIntListBox2_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return paintRow(g, row, cell);
}

// Copies the selected row into the fields and into the members PushButton1_Action rates with. That
// method also calls it directly to reload a row it has just changed.
void wizzard11::TestIntListBox1_Change() {
    controls::ListBox* list = TestIntListBox1;
    const int r = list->listIndex();
    // With no row selected the fields are emptied and locked, while soll, ot, ut, ist, mu, ezone
    // and evaluation keep the values of the last row.
    if (r < 0) {
        for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5}) {
            f->setText(QString());
            f->setEnabled(false);
        }
        PushButton1->setEnabled(false);
        BevelButton2->setEnabled(false);
        GraphCanvas1->update();
        return;
    }
    // Kept so that PushButton1_Action can select this row again after saving or refusing a value.
    listenbox1row = r;
    EditField1->setText(list->cell(r, 1));
    EditField3->setText(list->cell(r, 2));
    soll = list->cell(r, 2);
    ot = list->cell(r, 3);
    ut = list->cell(r, 4);
    ist = list->cell(r, 5);
    EditField4->setText(list->cell(r, 5));
    EditField5->setText(list->cell(r, 11));
    EditField7->setText(list->cell(r, 12));
    evaluation = leadingInt(list->cell(r, 14));
    mu = leadingInt(list->cell(r, 15));
    ezone = leadingInt(list->cell(r, 16));
    App.testpmpref = list->cell(r, 17);
    for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5})
        f->setEnabled(true);
    StaticText5->setText(list->cell(r, 7));
    StaticText6->setText(list->cell(r, 7));
    PushButton1->setEnabled(true);
    BevelButton2->setEnabled(true);
    GraphCanvas1->update();
}

void wizzard11::GraphCanvas1_Paint() {
    const int r = TestIntListBox1->listIndex();
    if (r < 0) {
        GraphCanvas1->DrawStdScale();
        return;
    }
    // Everything drawn is read from the row's cells, not from the edit fields, so a typed value
    // appears only once it has been saved to column 22.
    mu = leadingInt(TestIntListBox1->cell(r, 15));
    const int nominal = leadingInt(TestIntListBox1->cell(r, 19));
    const int actual = leadingInt(TestIntListBox1->cell(r, 22));
    const int upper = leadingInt(TestIntListBox1->cell(r, 20));
    const int lower = leadingInt(TestIntListBox1->cell(r, 21));
    GraphCanvas1->DrawMU(nominal, upper, lower, mu);
    GraphCanvas1->DrawScale(nominal, actual, upper, lower, mu, false, 0, 0);
}

void wizzard11::PushButton1_Action() {
    controls::ListBox* list = TestIntListBox1;
    const int r = list->listIndex();
    // A row marked "X" in column 0 takes no value.
    if (r < 0 || list->cell(r, 0) == QLatin1String("X")) return;
    const QString text = EditField4->text();
    // The characters alone let "1.2.3" or a lone sign through: the value must
    // read as one number, and the same reading is rated, drawn and stored.
    const std::optional<qint64> value =
        Rangechecknum(text) ? decimaltext::fixedPoint5(text) : std::optional<qint64>();
    // The value counts hundred-thousandths and must fit an int, so 21474.83647 is the largest one
    // accepted. A refused entry leaves the row's cells as they were.
    if (!value || *value > INT_MAX || *value < INT_MIN) {
        transactions::showStop(
            transactions::deEn("Eingabefehler", "Input Error"),
            transactions::deEn("Bitte geben Sie nur Zahlenwerte ein", "Please enter numerical data only"));
        list->setListIndex(listenbox1row);
        return;
    }
    // An entry of 12.5 arrives here as 1250000: column 22 keeps that integer for rating and
    // drawing, column 5 the readable number with five decimals.
    const int actual = static_cast<int>(*value);
    list->setCell(r, 5, FormatMask(actual / 100000.0, QStringLiteral("-#.00000")));
    list->setCell(r, 22, QString::number(actual));
    ist = text;
    // The stored integers of the step, exactly as the database holds them.
    const int nominal = leadingInt(list->cell(r, 19));
    const int upper = leadingInt(list->cell(r, 20));
    const int lower = leadingInt(list->cell(r, 21));
    // The remark has to be in the row before the closing TestIntListBox1_Change, which refills
    // EditField5 from this cell and would otherwise discard what was typed.
    list->setCell(r, 11, EditField5->text());
    const int zone = DoRatingZone(actual, nominal, upper, lower, mu, App.ratingtype, ezone, evaluation);
    const bool de = App.sprachversion == 0;
    static const char* const german[] = {"i.O.", "n.i.O.", "Uns.Ber."};
    static const char* const english[] = {"O.K.", "n.O.K.", "Unc.zone."};
    // Keeps the zone inside the three-entry text tables. Column 18 stores the number, which does
    // not depend on the language of the text in column 6.
    const int z = std::clamp(zone, 0, 2);
    list->setCell(r, 6, QString::fromUtf8(de ? german[z] : english[z]));
    list->setCell(r, 18, QString::number(z));
    int v = DoRatingValue(actual, nominal, upper, lower, mu, App.ratingtype, ezone, evaluation);
    // A rating above 100 other than 101 would give a grade above 11, whose
    // negative points would be taken from the other steps.
    if (v != 101) v = std::clamp(v, 0, 100);
    // Column 13 holds the grade, where lower is better: a rating of 85 becomes 8.5 and earns 11 -
    // 8.5 = 2.5 points, 0 earns the full 11, and 101 becomes 11 and earns none.
    list->setCell(r, 13, v == 101 ? QStringLiteral("11") : QString::number(v / 10.0));
    list->setCellItalic(r, 5, zone == 1);
    updateRating();
    list->setListIndex(listenbox1row);
    // Shows the row as stored (the formatted value) and draws it.
    TestIntListBox1_Change();
}

// Needs column 13 to be up to date, so callers write the grade first. The sum is cut to a whole
// number after each row: two grades of 8.5 give 2, then 4.5 cut to 4. An empty grade cell reads as
// 0 and adds 11.
void wizzard11::updateRating() {
    bewertung = 0;
    for (const controls::ListBox* list : {TestIntListBox1, TestIntListBox2})
        for (int r = 0; r < list->listCount(); ++r)
            bewertung = static_cast<int>(bewertung + (11.0 - leading(list->cell(r, 13))));
    // Shown and booked is the rating the check keeps: the one every later
    // rating of its stored steps gives it again.
    rating = wizardRating(*this);
    StaticText20->setText(ratingLabel(rating));
}

void wizzard11::TestIntListBox2_Change() {
    const int r = TestIntListBox2->listIndex();
    if (r < 0) return;
    StaticText5->setText(QString());
    StaticText6->setText(QString());
    evaluation = leadingInt(TestIntListBox2->cell(r, 14));
    for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5})
        f->setText(QString());
    EditField8->setText(TestIntListBox2->cell(r, 5));
    for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5})
        f->setEnabled(false);
    // evaluation now belongs to the attributive step, so saving a measured value stays locked
    // until TestIntListBox1_Change has read a measured row again.
    PushButton1->setEnabled(false);
}

// Follows the box as it now stands: ticked stores grade 0, worth 11 points in updateRating, and
// unticked stores 11, worth none.
void wizzard11::TestIntListBox2_CellAction(int row, int column) {
    if (column != 2) return;
    TestIntListBox2->setCell(row, 13,
                             TestIntListBox2->cellCheck(row, 2) ? QStringLiteral("0") : QStringLiteral("11"));
    updateRating();
}

// A click on the text in column 1 flips the box in column 2. ticked is the state before the click,
// so the two grades stand the other way round than in TestIntListBox2_CellAction.
bool wizzard11::TestIntListBox2_CellClick(int row, int column) {
    if (column != 1) return false;
    const bool ticked = TestIntListBox2->cellCheck(row, 2);
    TestIntListBox2->setCell(row, 13, ticked ? QStringLiteral("11") : QStringLiteral("0"));
    TestIntListBox2->setCellCheck(row, 2, !ticked);
    updateRating();
    return false;
}
