/*
 * Builds the two windows that list the results of a check and show the selected row in fields and
 * a tolerance graph. get() creates an instance and then runs Event_Open, which has the loaders of
 * MeasuredValueLists fill the list. A change of selection runs the window's ListBox1_Change, which
 * fills or empties the fields and refreshes the graph, and the graph reads the selected row again
 * while painting. The flag mark decides whether a numeric field shows a converted number or stays
 * empty, so it has to be set before the fields are written. WinMesswerte also stores and resets
 * the rating choice, then reloads its list.
 */
#include "measurement/WinMesswerte.h"

#include "app/Application.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/Layout.h"
#include "masterdata/WindowLayout.h"
#include "measurement/MeasuredValueLists.h"
#include "measurement/MeasurementWindows.h"
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/Rating.h"

#include <QPainter>
#include <QPointer>

namespace {

using measuredvalues::leadingInt;
using MesswerteWindowDesign = MesswerteWindow::Design;

// A size of 0 leaves the widget's font alone, which the list and the graph use.
template <class W> W* placed(QWidget* page, W* w, const int (&b)[4], int points) {
    controls::place(page, w, b[0], b[1], b[2], b[3]);
    if (points > 0) controls::setPixelFont(w, points);
    return w;
}

controls::EditField* valueField(QWidget* parent, const int (&b)[4], Qt::Alignment alignment) {
    auto* f = placed(parent, new controls::EditField, b, 11);
    f->setReadOnly(true);
    f->setAlignment(alignment);
    return f;
}

controls::StaticText* caption(QWidget* parent, const char* text, const int (&b)[4]) {
    return placed(parent, new controls::StaticText(QString::fromUtf8(text)), b, 12);
}

// The two numbers after the height are cell indexes: uncertainty in 14, tolerance marker in 17.
// They must match the rows LoadMesswerteListbox appends, or the graph and the red text would read
// other cells.
const MesswerteWindowDesign kDetails{
    "Prüfergebnisse (Details)",
    400,
    14,
    17,
    {{20, 25, 560, 180}, {494, 361, 95, 20}, {20, 237, 204, 22}, {236, 237, 80, 22}, {332, 237, 80, 22},
     {427, 237, 65, 22}, {427, 263, 65, 22}, {510, 237, 70, 22}, {20, 289, 392, 22}, {510, 263, 70, 22},
     {20, 217, 100, 20}, {236, 217, 80, 20}, {332, 217, 80, 20}, {427, 217, 80, 20}, {510, 217, 80, 20},
     {20, 269, 100, 20}, {12, 366, 400, 20}, {582, 290, 18, 20}, {408, 290, 16, 20}, {428, 289, 151, 22}}};

// The rows of LoadMesswerteListbox2 are two cells shorter, so the uncertainty is in 12 and the
// marker in 15.
const MesswerteWindowDesign kLastCalibration{
    "Prüfergebnisse der letzten Kalibrierung",
    370,
    12,
    15,
    {{20, 14, 560, 180}, {485, 331, 95, 20},  {20, 226, 204, 22},  {236, 226, 80, 22}, {332, 226, 80, 22},
     {428, 226, 65, 22}, {428, 252, 65, 22},  {510, 226, 70, 22},  {20, 278, 392, 22}, {510, 252, 70, 22},
     {20, 206, 100, 20}, {236, 206, 100, 20}, {332, 206, 100, 20}, {428, 206, 80, 20}, {510, 206, 80, 20},
     {20, 258, 100, 20}, {25, 336, 400, 20},  {583, 278, 18, 20},  {409, 278, 16, 20}, {428, 278, 152, 24}}};

// A QPointer turns null when its window is destroyed, so the next get() builds a new one instead
// of returning a dangling pointer.
QPointer<WinMesswerte> gDetails;
QPointer<WinMesswerte2> gLastCalibration;

} // namespace

// ---- the shared part -------------------------------------------------------------

MesswerteWindow::MesswerteWindow(const Design& d) : design_(d) {
    controls::frameDialog(
        this, QString::fromUtf8(d.title),
        {.width = 600, .height = d.height, .centring = controls::FrameCentring::RectCentre});
    // However it ends (Escape too), the next opening loads a new instance.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    // The indexes into b follow the order of Design::bounds; inserting a control in the middle
    // shifts the entries behind it in both designs.
    const auto& b = d.bounds;
    ListBox1 = placed(this, new controls::ListBox, b[0], 0);
    ListBox1->setColumnCount(5);
    ListBox1->setHasHeading(true);
    const char* headings[] = {"-", "Prüfschritt", "Sollwert", "Messwert", "Mark"};
    for (int k = 0; k < 5; ++k)
        ListBox1->setHeading(k, QString::fromUtf8(headings[k]));
    // The first column has width 0 and so hides cell 0, from which WinMesswerte reads the
    // transaction id. Cells from 5 on lie beyond the five columns and carry the stored values for
    // the fields and the graph.
    ListBox1->setColumnWidths(QStringLiteral("0,250,120,120,*"));
    ListBox1->setTextSize(11);
    PushButton1 = placed(this, new controls::PushButton(QStringLiteral("Schliessen")), b[1], 12);
    PushButton1->setDefault(true);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    MesswerteEditField1 = valueField(this, b[2], left);
    MesswerteEditField2 = valueField(this, b[3], right);
    MesswerteEditField3 = valueField(this, b[4], right);
    MesswerteEditField4 = valueField(this, b[5], right);
    MesswerteEditField5 = valueField(this, b[6], right);
    MesswerteEditField6 = valueField(this, b[7], right);
    MesswerteEditField7 = valueField(this, b[8], left);
    MesswerteEditField8 = valueField(this, b[9], Qt::AlignHCenter | Qt::AlignVCenter);
    StaticText1 = caption(this, "Prüfschritt:", b[10]);
    StaticText2 = caption(this, "Sollwert:", b[11]);
    StaticText3 = caption(this, "Messwert:", b[12]);
    StaticText4 = caption(this, "Toleranz:", b[13]);
    StaticText5 = caption(this, "Abweichung", b[14]);
    StaticText6 = caption(this, "Bemerkung:", b[15]);
    StaticText8 =
        placed(this,
               new controls::StaticText(QString::fromUtf8("Hinweis: Kursive Daten in der Liste liegen "
                                                          "außerhalb des Toleranzbereichs.")),
               b[16], 10);
    StaticText8->setTextColor(QColor(255, 0, 0));
    StaticText9 = caption(this, "+", b[17]);
    StaticText10 = caption(this, "-", b[18]);
    StaticText10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GraphCanvas1 = placed(this, new GraphCanvas, b[19], 0);

    masterdata::stripeRows(ListBox1);
    ListBox1->setCellTextPaintHook([this](QPainter& g, int row, int column, int x, int y) {
        return ListBox1_CellTextPaint(g, row, column, x, y);
    });
    connect(PushButton1, &controls::PushButton::action, this, &MesswerteWindow::PushButton1_Action);
    // Just the five numeric fields are connected to the conversion; fields 1, 7 and 8 hold text
    // that must stay as written.
    connect(MesswerteEditField2, &controls::EditField::textChange, this,
            &MesswerteWindow::MesswerteEditField2_TextChange);
    connect(MesswerteEditField3, &controls::EditField::textChange, this,
            &MesswerteWindow::MesswerteEditField3_TextChange);
    connect(MesswerteEditField4, &controls::EditField::textChange, this,
            &MesswerteWindow::MesswerteEditField4_TextChange);
    connect(MesswerteEditField5, &controls::EditField::textChange, this,
            &MesswerteWindow::MesswerteEditField5_TextChange);
    connect(MesswerteEditField6, &controls::EditField::textChange, this,
            &MesswerteWindow::MesswerteEditField6_TextChange);
    // The painter of the hook is not used; the handler draws through the operations of
    // GraphCanvas, which work on the canvas's own surface.
    GraphCanvas1->setPaintHook([this](QPainter& g) { GraphCanvas1_Paint(g); });
}

QList<controls::EditField*> MesswerteWindow::valueFields() const {
    return {MesswerteEditField1, MesswerteEditField2, MesswerteEditField3, MesswerteEditField4,
            MesswerteEditField5, MesswerteEditField6, MesswerteEditField7, MesswerteEditField8};
}

bool MesswerteWindow::ListBox1_CellTextPaint(QPainter& g, int row, int, int, int) {
    const QString marker = ListBox1->cell(row, design_.markerColumn);
    // An empty marker or exactly "1" keeps the pen as it is; any other content turns it red. The
    // test depends on the row alone, so the whole row gets one colour.
    if (!marker.isEmpty() && marker != QLatin1String("1")) g.setPen(QColor(255, 0, 0));
    return false;
}

void MesswerteWindow::PushButton1_Action() {
    close();
}

void MesswerteWindow::GraphCanvas1_Paint(QPainter&) {
    const int r = ListBox1->listIndex();
    // An attributive or an unmeasured step has no value to draw.
    if (r < 0 || !ListBox1->cell(r, 4).isEmpty() || ListBox1->cell(r, 9).trimmed().isEmpty()) {
        GraphCanvas1->DrawStdScale();
        return;
    }
    // The cells hold whole numbers in 1/100000 of the unit, as GraphCanvas expects, so they are
    // passed on without scaling.
    const int soll = leadingInt(ListBox1->cell(r, 8));
    const int ist = leadingInt(ListBox1->cell(r, 9));
    const int ot = leadingInt(ListBox1->cell(r, 5));
    const int ut = leadingInt(ListBox1->cell(r, 6));
    const int mu = leadingInt(ListBox1->cell(r, design_.muColumn));
    // DrawMU clears the canvas and DrawScale does not, so the bands have to come first; in the
    // other order the scale and the bar would be erased.
    GraphCanvas1->DrawMU(soll, ot, ut, mu);
    GraphCanvas1->DrawScale(soll, ist, ot, ut, mu, false, 0, 0);
}

// Turns the stored whole number in a field into its display form, or empties the field while mark
// is true. Example: "1250000" is divided by 100000 to 12.5 and then formatted with five decimals.
void MesswerteWindow::convertField(controls::EditField* field) {
    // The handler's own write-back is a change too; it must not be converted again.
    if (converting_) return;
    // Without this guard the text written below would run through the handler again, and 12.5
    // would be divided once more to 0.000125.
    converting_ = true;
    field->setText(mark ? QString()
                        : FormatMask(measuredvalues::leadingNumber(field->text()) / 100000.0,
                                     QStringLiteral("-#####.00000")));
    converting_ = false;
}

// Writes a stored value so that it is converted exactly once, either by the change handler or by
// the direct call.
void MesswerteWindow::setNumber(controls::EditField* field, const QString& raw) {
    const QString before = field->text();
    field->setText(raw);
    // Writing the text the field already holds reports no change.
    if (before == raw) convertField(field);
}

// Callers set mark to true beforehand. With mark false, clearing a filled numeric field would
// start the conversion, which would write a formatted number back.
void MesswerteWindow::emptyFields() {
    for (controls::EditField* f : valueFields()) {
        f->setText(QString());
        f->setEnabled(false);
    }
}

void MesswerteWindow::showMeasuredStep(int r) {
    // This has to precede the setNumber calls, since the conversion empties the fields while mark
    // is true.
    mark = false;
    for (controls::EditField* f : valueFields())
        f->setEnabled(true);
    MesswerteEditField1->setText(ListBox1->cell(r, 1));
    setNumber(MesswerteEditField2, ListBox1->cell(r, 8));
    setNumber(MesswerteEditField3, ListBox1->cell(r, 9));
    setNumber(MesswerteEditField4, ListBox1->cell(r, 5));
    setNumber(MesswerteEditField5, ListBox1->cell(r, 6));
    MesswerteEditField7->setText(ListBox1->cell(r, 7));
    MesswerteEditField8->setText(ListBox1->cell(r, 10));
    // The subtraction is done unsigned so that extreme values wrap around instead of overflowing a
    // signed int. Example: measured 1000250 minus nominal 1000000 gives 250, which the field shows
    // as 0.0025 in five-decimal form.
    const auto deviation = static_cast<int>(static_cast<unsigned>(leadingInt(ListBox1->cell(r, 9))) -
                                            static_cast<unsigned>(leadingInt(ListBox1->cell(r, 8))));
    setNumber(MesswerteEditField6, QString::number(deviation));
    // This correction must follow the setNumber calls above, because they have already converted
    // the empty cell and a deviation calculated from it.
    if (ListBox1->cell(r, 9).trimmed().isEmpty()) {
        // Not measured: no actual value and no deviation rather than zeros.
        converting_ = true;
        // With converting_ set, the handler returns at once and the display text of cell 3 stays
        // as it is in the list.
        MesswerteEditField3->setText(ListBox1->cell(r, 3));
        MesswerteEditField6->setText(QString());
        converting_ = false;
    }
}

// ---- WinMesswerte ----------------------------------------------------------------

WinMesswerte* WinMesswerte::get() {
    if (!gDetails) {
        // The pointer is stored before Event_Open runs, because the loader called there fetches
        // the window through get() again. If it were still null, each call would create another
        // window without end.
        gDetails = new WinMesswerte();
        gDetails->Event_Open();
    }
    return gDetails;
}

bool WinMesswerte::exists() {
    return !gDetails.isNull();
}

WinMesswerte::WinMesswerte() : MesswerteWindow(kDetails) {
    CheckBox1 = new controls::CheckBox(QString::fromUtf8("Prüfergebnis für Bewertung berücksichtigen"), this);
    CheckBox1->setGeometry(20, 323, 300, 20);
    controls::setPixelFont(CheckBox1, 12);
    // The check box and the save button stay disabled until a row is selected, since both need its
    // transaction and step ids.
    CheckBox1->setEnabled(false);
    PushButtonSave = new controls::PushButton(QStringLiteral("Speichern"), this);
    PushButtonSave->setGeometry(391, 323, 80, 20);
    controls::setPixelFont(PushButtonSave, 12);
    PushButtonSave->setEnabled(false);
    // Without autoDefault, a focused button does not take over the default role, so Enter stays
    // with PushButton1.
    PushButtonSave->setAutoDefault(false);
    PushButtonReset = new controls::PushButton(QString::fromUtf8("Zurücksetzen"), this);
    PushButtonReset->setGeometry(483, 323, 96, 20);
    controls::setPixelFont(PushButtonReset, 12);
    PushButtonReset->setAutoDefault(false);
    BevelButton1 = new controls::BevelButton(QStringLiteral("History"), this);
    BevelButton1->setGeometry(317, 322, 60, 22);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setVisible(false);

    connect(ListBox1, &controls::ListBox::change, this, &WinMesswerte::ListBox1_Change);
    connect(PushButtonSave, &controls::PushButton::action, this, &WinMesswerte::PushButtonSave_Action);
    connect(PushButtonReset, &controls::PushButton::action, this, &WinMesswerte::PushButtonReset_Action);
    connect(BevelButton1, &controls::BevelButton::action, this, &WinMesswerte::BevelButton1_Action);
}

WinMesswerte::~WinMesswerte() = default;

// Runs once for an instance, from get(). Calling get() for another gauge while the window is open
// therefore keeps the gauge and check copied here.
void WinMesswerte::Event_Open() {
    shownGauge_ = App.index;
    shownIdent_ = App.toolid;
    shownCheck_ = App.vorgangid;
    LoadMesswerteListbox(shownGauge_, shownCheck_);
    mark = true;
    emptyFields();
}

void WinMesswerte::ListBox1_Change() {
    const int r = ListBox1->listIndex();
    // Without a selection both ids go back to 0 and saving is disabled, so no earlier row's ids
    // remain for the buttons.
    if (r < 0) {
        vorgangid = 0;
        pruefposid = 0;
        mark = true;
        emptyFields();
        CheckBox1->setEnabled(false);
        CheckBox1->setValue(false);
        PushButtonSave->setEnabled(false);
        BevelButton1->setVisible(false);
        GraphCanvas1->refresh();
        return;
    }
    // Set for the emptyFields path; showMeasuredStep switches it to false itself.
    mark = true;
    vorgangid = leadingInt(ListBox1->cell(r, 0));
    pruefposid = leadingInt(ListBox1->cell(r, 13));
    MesswerteEditField6->setTextColor(QColor(0, 0, 0));
    // Cell 4 is filled for an attributive step, which has a verdict instead of a number; the graph
    // tests the same cell.
    const bool attribute = !ListBox1->cell(r, 4).isEmpty();
    if (attribute)
        emptyFields();
    else
        showMeasuredStep(r);
    // Only the value 1 ticks the box; 0 or any other number leaves it unticked.
    CheckBox1->setValue(leadingInt(ListBox1->cell(r, 12)) == 1);
    CheckBox1->setEnabled(true);
    PushButtonSave->setEnabled(true);
    // The step's history is offered for a measured step, the one it charts.
    BevelButton1->setVisible(!attribute);
    // The graph takes its values from the selected row at paint time, so it needs a repaint for
    // each new selection.
    GraphCanvas1->refresh();
}

void WinMesswerte::reload() {
    LoadMesswerteListbox(shownGauge_, shownCheck_);
    // Emptying the list may not report the lost selection.
    if (ListBox1->listIndex() < 0) ListBox1_Change();
    mark = true;
    emptyFields();
}

void WinMesswerte::PushButtonSave_Action() {
    const bool german = App.sprachversion == 0;
    const int answer = controls::askCaution(
        german ? QString::fromUtf8("Möchten Sie die Bewertung für diesen Prüfmittel neu durchführen?")
               : QStringLiteral("Do you want to update the ratings for the selected gage?"),
        QString(),
        german
            ? QStringList{QStringLiteral("Bewerten"), QStringLiteral("Nicht bewerten"),
                          QStringLiteral("Abbrechen")}
            : QStringList{QStringLiteral("Update"), QStringLiteral("Don't update"), QStringLiteral("Cancel")},
        0, 2);
    // The answers are button positions: 0 stores the choice and rates the gauge anew, 1 stores it
    // without rating, and the rest leaves everything unchanged.
    if (answer != 0 && answer != 1) return;
    // Refused in words when the check's gauge is gone or another; then nothing is rated either.
    if (UpdateRatingVorgangPos(vorgangid, pruefposid, CheckBox1->value() ? 1 : 0, shownGauge_, shownIdent_) &&
        answer == 0)
        startratingitem(shownGauge_);
    // Also runs after a refused update, so the list again shows what is stored; the user has to
    // select a row anew.
    reload();
}

void WinMesswerte::PushButtonReset_Action() {
    const bool german = App.sprachversion == 0;
    const int answer = controls::askCaution(
        german ? QString::fromUtf8("Möchten Sie wirklich die Einstellungen zurücksetzen?")
               : QStringLiteral("Do you want to reset the setings?"),
        QString(),
        german ? QStringList{QString::fromUtf8("Zurücksetzen"), QStringLiteral("Abbrechen")}
               : QStringList{QStringLiteral("Reset"), QStringLiteral("Cancel")},
        0, 1);
    if (answer != 0) return;
    // Takes the check and the gauge but no step id, so it does not depend on the selected row. No
    // new rating is started here.
    ResetratingVorgangPos(shownCheck_, shownGauge_, shownIdent_);
    reload();
}

void WinMesswerte::BevelButton1_Action() {
    // The step id travels through App and must be set before the window is shown, because a new
    // WindowDiagram2 reads it in its Event_Open.
    App.winmesswertepruefpos = pruefposid;
    showWindowDiagram2();
}

// ---- WinMesswerte2 ---------------------------------------------------------------

WinMesswerte2* WinMesswerte2::get() {
    if (!gLastCalibration) {
        // Stored before Event_Open for the same reason as in WinMesswerte::get():
        // LoadMesswerteListbox2 calls get() again.
        gLastCalibration = new WinMesswerte2();
        gLastCalibration->Event_Open();
    }
    return gLastCalibration;
}

bool WinMesswerte2::exists() {
    return !gLastCalibration.isNull();
}

WinMesswerte2::WinMesswerte2() : MesswerteWindow(kLastCalibration) {
    // Minimum and maximum are equal, which fixes the size; the height must agree with the one in
    // kLastCalibration.
    setMinimumSize(600, 370);
    setMaximumSize(600, 370);
    connect(ListBox1, &controls::ListBox::change, this, &WinMesswerte2::ListBox1_Change);
}

WinMesswerte2::~WinMesswerte2() = default;

void WinMesswerte2::Event_Open() {
    LoadMesswerteListbox2(App.index, App.kalibvorgangid);
    mark = true;
    emptyFields();
}

// Keeps no transaction or step id, as nothing can be stored from this window; the selected row
// just feeds the fields and the graph.
void WinMesswerte2::ListBox1_Change() {
    const int r = ListBox1->listIndex();
    if (r >= 0) {
        mark = true;
        MesswerteEditField6->setTextColor(QColor(0, 0, 0));
        if (!ListBox1->cell(r, 4).isEmpty())
            emptyFields();
        else
            showMeasuredStep(r);
    }
    GraphCanvas1->refresh();
}
