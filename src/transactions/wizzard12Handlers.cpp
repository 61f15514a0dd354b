// The handlers of the check step: the measured-values tab, saving and rating a
// value, the attributive tab, results and costs, finishing and the remark
// fields' edit menus.
#include "transactions/wizzard12.h"

#include "app/Application.h"
#include "controls/CalendarWindow.h"
#include "core/Boxes.h"
#include "measurement/GraphCanvas.h"
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/NumberText.h"
#include "measurement/ops/RatingScore.h"
#include "prefs/PreferencesIO.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardDate.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/KSFiles.h"
#include "transactions/ops/Recorder.h"
#include "transactions/referencedialog.h"
#include "transactions/wizzard1.h"

#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Columns of the measured steps' rows.
enum Measured {
    // PushButton1_Action takes no value for a row whose cell here is "X".
    Kind = 0,
    StepName = 1,
    Nominal = 2,
    Upper = 3,
    Lower = 4,
    Actual = 5,
    Result = 6,
    Unit = 7,
    Remark = 11,
    HintText = 12,
    // Both lists keep their points in this column, so computeScore can run one loop over them. A
    // cell of 11 loses nothing and a cell of 0 loses the full 11.
    Points = 13,
    Evaluation = 14,
    Uncertainty = 15,
    ZoneCode = 16,
    RefType = 17,
    // Holds the zone 0, 1 or 2 as text, or nothing while the step has no usable rating.
    // ButtonOK_Action refuses to finish as long as one measured row is empty here.
    ResultCode = 18,
    // The four raw columns hold whole numbers for GraphCanvas1_Paint, next to the display texts in
    // Nominal to Actual. PushButton1_Action writes ActualRaw in 1/100000 of the unit, so 1.5 is
    // stored as 150000.
    NominalRaw = 19,
    UpperRaw = 20,
    LowerRaw = 21,
    ActualRaw = 22,
};
// Columns of the attributive steps' rows.
constexpr int kMark = 2;
constexpr int kAttrHint = 5;

// With the preference on, rows 0, 2, 4 and so on are filled. The rectangle ends one pixel above
// the cell's bottom edge, so that line keeps what was painted there before.
bool stripe(QPainter& g, int row, const QSize& cell) {
    if (App.pref_listboxcolor && row % 2 == 0)
        g.fillRect(QRect(0, 0, cell.width(), cell.height() - 1), QColor(App.rgb_r, App.rgb_g, App.rgb_b));
    return false;
}

// A cell's whole number; empty or not a number gives 0.
int wholeOf(const QString& text) {
    const double v = trvdb::textToNumber(text);
    // Infinity and NaN have to be sorted out before llround, which has no defined result for them.
    if (!std::isfinite(v)) return 0;
    // Halves round away from zero, so 2.5 gives 3. The result is pinned to the int range before
    // the cast: 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int>(std::clamp(std::llround(v), qint64(std::numeric_limits<int>::min()),
                                       qint64(std::numeric_limits<int>::max())));
}

// A value text in 1/100000 of its unit, read exactly; nothing when the text is
// not one number or does not fit the rating's 32 bits.
std::optional<int> fixed5(const QString& text) {
    const std::optional<qint64> v = decimaltext::fixedPoint5(text);
    // The largest value that fits is 21474.83647. A text such as 30000 would scale to 3000000000
    // and is refused here, where the cast would turn it into a different number.
    if (!v || *v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(*v);
}

// German for 0, English for 1 and nothing for any other language value.
bool boxLanguage(const char* deTitle, const char* enTitle, const QString& de, const QString& en,
                 QString& title, QString& text) {
    // On a false return title and text are left untouched, so a caller may use them only after
    // true.
    if (App.sprachversion == 0) {
        title = QString::fromUtf8(deTitle);
        text = de;
    } else if (App.sprachversion == 1) {
        title = QString::fromUtf8(enTitle);
        text = en;
    } else {
        return false;
    }
    return true;
}

void stopBox(const char* deTitle, const char* enTitle, const QString& de, const QString& en) {
    // With a language value other than 0 or 1 no box appears at all. Callers therefore have to end
    // their own work after this call and cannot count on the user having seen a reason.
    QString title, text;
    if (boxLanguage(deTitle, enTitle, de, en, title, text)) showStop(title, text);
}

void stopBox(const char* deTitle, const char* enTitle, const char* de, const char* en) {
    // The literals hold umlauts as UTF-8 bytes, which is why they are decoded explicitly before
    // the other overload takes them.
    stopBox(deTitle, enTitle, QString::fromUtf8(de), QString::fromUtf8(en));
}

QString twoDigits(int n) {
    // Pads with a zero on the left: 7 gives "07" and 12 stays "12". A longer number keeps all its
    // digits.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

int scoreWhole(double value) {
    // lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. computeScore depends on
    // this at each row, so another rounding rule would change the totals.
    return static_cast<int>(std::lround(value));
}

// ---- measured-values tab -------------------------------------------------------

bool wizzard12::TestIntListBox1_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return stripe(g, row, cell);
}

// Loads the selected row into the entry fields and into the members soll, ot, ut, ist, mu, ezone
// and evaluation. PushButton1_Action rates with those members and not with the cells, so a row has
// to pass through here before its value is saved. Without a selection the fields are emptied and
// locked, and the last row is then selected again if it still exists.
void wizzard12::TestIntListBox1_Change() {
    controls::ListBox& list = *TestIntListBox1;
    const int row = list.listIndex();
    if (row >= 0) {
        // Remembered so that a lost selection can be restored below and PushButton1_Action can
        // reload the row after saving.
        Listenboxrow = row;
        EditField4->setTextColor(QColor(0, 0, 0));
        StaticText5->setText(QString());
        StaticText6->setText(QString());
        for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5})
            f->setText(QString());
        EditField7->setText(QString());
        EditField1->setText(list.cell(row, StepName));
        EditField3->setText(list.cell(row, Nominal));
        // The nominal value and both limits stay texts here; they are turned into 1/100000 steps
        // only when a value is rated.
        soll = list.cell(row, Nominal);
        ot = list.cell(row, Upper);
        ut = list.cell(row, Lower);
        ist = list.cell(row, Actual);
        EditField4->setText(list.cell(row, Actual));
        EditField5->setText(list.cell(row, Remark));
        EditField7->setText(list.cell(row, HintText));
        evaluation = wholeOf(list.cell(row, Evaluation));
        mu = wholeOf(list.cell(row, Uncertainty));
        ezone = wholeOf(list.cell(row, ZoneCode));
        App.testpmpref = list.cell(row, RefType);
        for (QWidget* w : std::initializer_list<QWidget*>{EditField1, EditField3, EditField4, EditField5})
            w->setEnabled(true);
        StaticText5->setText(list.cell(row, Unit));
        StaticText6->setText(list.cell(row, Unit));
        PushButton1->setEnabled(true);
        BevelButton2->setEnabled(true);
    } else {
        for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5})
            f->setText(QString());
        EditField7->setText(QString());
        for (QWidget* w : std::initializer_list<QWidget*>{EditField1, EditField3, EditField4, EditField5,
                                                          PushButton1, BevelButton2})
            w->setEnabled(false);
        EditField4->setTextColor(QColor(0, 0, 0));
    }
    // GraphCanvas1_Paint reads the list itself, so the drawing follows the row that is selected
    // when it runs.
    GraphCanvas1->update();
    // Back to the row selected last; a row the list no longer has leaves it
    // without a selection, and the re-entered handler finds its row selected.
    if (!changing_ && Listenboxrow < list.listCount() && list.listIndex() != Listenboxrow) {
        // setListIndex enters this handler again. The flag keeps that inner call from trying to
        // restore the selection a second time, which could otherwise repeat without end if the
        // list did not take the row.
        changing_ = true;
        list.setListIndex(Listenboxrow);
        changing_ = false;
    }
}

void wizzard12::GraphCanvas1_Paint(QPainter&) {
    const controls::ListBox& list = *TestIntListBox1;
    const int row = list.listIndex();
    if (row >= 0) {
        // Sets the member again from the same cell TestIntListBox1_Change read, so the drawing
        // does not depend on that handler having run first.
        mu = wholeOf(list.cell(row, Uncertainty));
        const int nominal = wholeOf(list.cell(row, NominalRaw));
        const int upper = wholeOf(list.cell(row, UpperRaw));
        const int lower = wholeOf(list.cell(row, LowerRaw));
        const int actual = wholeOf(list.cell(row, ActualRaw));
        GraphCanvas1->DrawMU(nominal, upper, lower, mu);
        GraphCanvas1->DrawScale(nominal, actual, upper, lower, mu, false, 0, 0);
    } else {
        GraphCanvas1->DrawStdScale();
    }
}

void wizzard12::selectRow(int row) {
    controls::ListBox& list = *TestIntListBox1;
    // Listenboxrow may point past a list that has become shorter, or at no row; such a request
    // does nothing.
    if (row < 0 || row >= list.listCount()) return;
    if (list.listIndex() == row)
        TestIntListBox1_Change(); // the list reports no change for its selected row
    else
        list.setListIndex(row);
}

// Saves the typed value into the selected row, rates it, and updates the total. The text is first
// turned into a whole number of 1/100000 steps, so the comparison with the limits runs on integers
// without binary rounding. Afterwards selectRow loads the row again, so fields, members and
// drawing show what the cells now hold.
void wizzard12::PushButton1_Action() {
    controls::ListBox& list = *TestIntListBox1;
    const int row = list.listIndex();
    if (row < 0 || list.cell(row, Kind) == QLatin1String("X")) return;
    const QString typed = EditField4->text();
    // One well-formed number only: the value rated is the value recorded.
    const std::optional<int> actual = Rangechecknum(typed) ? fixed5(typed) : std::nullopt;
    if (!actual) {
        const bool de = App.sprachversion == 0;
        App.titlestop = de ? QStringLiteral("Eingabefehler") : QStringLiteral("Input Error");
        App.stopmeldung = de ? QStringLiteral("Bitte geben Sie nur Zahlenwerte ein")
                             : QStringLiteral("Please enter numercal data only");
        ShowMeldungStop();
        // The row is selected already, so this runs the change handler directly. It puts the
        // stored value back into EditField4 and drops the refused text, and no cell has been
        // changed.
        selectRow(Listenboxrow);
        return;
    }
    // The text cell and the raw cell are both made from the same integer, so the shown and the
    // drawn value cannot drift apart.
    list.setCell(row, Actual, StoredInMask(QString::number(*actual), QStringLiteral("-#.00000")));
    list.setCell(row, ActualRaw, QString::number(*actual));
    ist = typed;
    // The limits use the same scale as the actual value: a nominal text of 10 becomes 1000000. A
    // text that fixed5 cannot read counts as 0.
    const int nominal = fixed5(soll).value_or(0);
    const int upper = fixed5(ot).value_or(0);
    const int lower = fixed5(ut).value_or(0);
    list.setCell(row, Remark, EditField5->text());

    const int zone = DoRatingZone(*actual, nominal, upper, lower, mu, App.ratingtype, ezone, evaluation);
    const bool de = App.sprachversion == 0;
    const char* texts[3][2] = {{"i.O.", "O.K."}, {"n.i.O.", "n.O.K."}, {"Uns.Ber.", "Unc.zone."}};
    // Zone 0 is within tolerance, 1 outside it and 2 in the uncertainty zone, as the texts say.
    // ResultCode carries the number because the text depends on the language.
    if (zone >= 0 && zone <= 2) {
        list.setCell(row, Result, QString::fromLatin1(texts[zone][de ? 0 : 1]));
        list.setCell(row, ResultCode, QString::number(zone));
    } else {
        // Both cells are emptied so that an earlier rating of this row does not survive;
        // ButtonOK_Action then treats the step as not yet rated.
        list.setCell(row, Result, QString());
        list.setCell(row, ResultCode, QString());
    }

    int value = DoRatingValue(*actual, nominal, upper, lower, mu, App.ratingtype, ezone, evaluation);
    // 101 is the one value that brings the full 11 points. Everything else is a scale from 0 to
    // 100 that becomes 0 to 10 points, so 85 is stored as 8.5 and costs the check 2.5.
    if (value == 101) {
        list.setCell(row, Points, QStringLiteral("11"));
    } else {
        // A step never loses more than its own 11 points.
        value = std::clamp(value, 0, 100);
        list.setCell(row, Points, QString::number(value / 10.0, 'g', 12));
    }
    // Called for each zone, so that a value corrected from zone 1 to another one loses its italics
    // again.
    list.setCellItalic(row, Actual, zone == 1);
    computeScore();
    selectRow(Listenboxrow);
}

// Adds up what the rows of both lists lose against 11 points and derives the rating from the
// result. It starts from zero each time, so it can be called after any change of a row.
void wizzard12::computeScore() {
    double total = 0;
    for (const controls::ListBox* list : {TestIntListBox1, TestIntListBox2})
        for (int row = 0; row < list->listCount(); ++row) {
            // An empty or unreadable points cell reads as 0, so that row costs the full 11.
            const double d = list->cell(row, Points).toDouble();
            // Rounding happens after each row and not once at the end. Two rows with 8.5 points
            // give 2.5, rounded to 3, then 5.5, rounded to 6, while the plain sum would be 5.
            // Moving the rounding out of the loop changes results.
            total = scoreWhole(total + (11 - d));
        }
    bewertung = static_cast<int>(total);
    // Shown and booked is the rating the check keeps: the one every later
    // rating of its stored steps gives it again.
    rating = wizardRating(*this);
    StaticText20->setText(ratingLabel(rating));
}

// ---- attributive tab -----------------------------------------------------------

bool wizzard12::TestIntListBox2_CellBackgroundPaint(QPainter& g, int row, int, const QSize& cell) {
    return stripe(g, row, cell);
}

// Attributive steps have no value to type, so the measured entry fields are emptied and saving is
// locked. Selecting a measured row unlocks them again. Without a selection everything stays as it
// is.
void wizzard12::TestIntListBox2_Change() {
    const int row = TestIntListBox2->listIndex();
    if (row < 0) return;
    StaticText5->setText(QString());
    StaticText6->setText(QString());
    for (controls::EditField* f : {EditField1, EditField3, EditField4, EditField5})
        f->setText(QString());
    EditField8->setText(TestIntListBox2->cell(row, kAttrHint));
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditField1, EditField3, EditField4, EditField5, PushButton1})
        w->setEnabled(false);
}

void wizzard12::TestIntListBox2_CellAction(int row, int column) {
    if (column != kMark) return;
    // A tick costs the step its full 11 points and removing it gives them back.
    TestIntListBox2->setCell(
        row, Points, TestIntListBox2->cellCheck(row, kMark) ? QStringLiteral("0") : QStringLiteral("11"));
    computeScore();
}

bool wizzard12::TestIntListBox2_CellClick(int row, int column, int, int) {
    // A click on the text in column 1 works like one on the tick box. Clicks outside the rows are
    // ignored.
    if (column != 1 || row < 0 || row >= TestIntListBox2->listCount()) return false;
    const bool ticked = TestIntListBox2->cellCheck(row, kMark);
    // ticked is the state before the click, so the points are those of the opposite state: a row
    // that was ticked is about to be cleared and gets 11.
    TestIntListBox2->setCell(row, Points, ticked ? QStringLiteral("11") : QStringLiteral("0"));
    TestIntListBox2->setCellCheck(row, kMark, !ticked);
    computeScore();
    return false;
}

// ---- results and costs ---------------------------------------------------------

wizardparts::Costs wizzard12::costs() const {
    // The order has to match the members of wizardparts::Costs. Several neighbours share a type,
    // so two swapped entries would still compile and book an amount to the wrong place.
    return {CheckBox1,   RBgesamtkosten, RBeinzelkosten, EditBetrag, EditBetrag1,
            EditBetrag2, PopupKST,       PopupKST1,      PopupKST2};
}

void wizzard12::BevelButton1_Action() {
    // A cancelled calendar brings no date, and the field keeps its own.
    if (const std::optional<QDate> picked = controls::CalendarWindow::pickDate())
        EditFieldKalibDatum->setText(wizarddate::text(*picked));
}

void wizzard12::BevelButton2_Action() {
    App.referencedlg = 12;
    showReferencedialog();
}

void wizzard12::CheckBox2_Action() {
    // ButtonOK_Action reads the box once more, so what is recorded does not depend on this handler
    // having run.
    resetextern = CheckBox2->value();
}

void wizzard12::EditFieldKalibschein_DropObject(const QMimeData* item) {
    // The field's own test of a drag: a local file of a certificate type first.
    if (!item || !item->hasUrls() || !EditFieldKalibschein->accepts(item->urls())) return;
    // Only the first of several dropped files is taken.
    EditFieldKalibschein_DropObject(item->urls().constFirst().toLocalFile());
}

void wizzard12::EditFieldKalibschein_DropObject(const QString& path) {
    // When the file is not taken, App.ksfilename keeps the name it had.
    if (takeCertificate(QFileInfo(path).absoluteFilePath())) App.ksfilename = ksfilename;
}

void wizzard12::ButtonZurueck_Action() {
    close();
    showWizzard1();
}

void wizzard12::PushButton2_Action() {
    close();
}

// ---- finishing -----------------------------------------------------------------

void wizzard12::ButtonOK_Action() {
    // The order matters: all entries are checked first, then the certificate is copied, then the
    // check is recorded, and only then does the window close. A return during the checks leaves
    // neither a file nor a record behind.
    const QString dateText = EditFieldKalibDatum->text();
    const QDate today = wizarddate::today();
    const int finding = PopupMenu1->listIndex();
    const int inspector = PopupMenu2->listIndex();
    App.checkpruefer = PopupMenu2->text();
    resetextern = CheckBox2->value();

    // Tested before the general selection check, because with an empty list the request to choose
    // an inspector could not be met.
    if (PopupMenu2->listCount() == 0) {
        if (wizardparts::speaks()) wizardparts::showNoInspector(deEn("Prüfung", "Calibration"));
        return;
    }
    if (finding < 0 || inspector < 0) {
        stopBox("Prüfung", "Calibration", "Bitte wählen Sie einen Prüfer und das Prüfergebnis aus",
                "Please choose a inspector and test result");
        return;
    }
    const QDate date = wizarddate::parse(dateText);
    if (!date.isValid()) {
        stopBox("Prüfung", "Calibration", "Ungültige Datumsformat", "Invalid date format");
        return;
    }
    // Today itself is accepted; only a later day is refused.
    if (date > today) {
        stopBox("Intervallprüfung", "Interval calibration", FutureDateDe, FutureDateEn);
        return;
    }
    // A measured step without a saved value has no result to record.
    for (int row = 0; row < TestIntListBox1->listCount(); ++row)
        if (TestIntListBox1->cell(row, ResultCode).isEmpty()) {
            const QString step = TestIntListBox1->cell(row, StepName);
            stopBox(
                "Prüfung", "Calibration",
                QString::fromUtf8("Der Prüfschritt \"%1\" ist noch nicht bewertet. Bitte speichern Sie "
                                  "einen Istwert.")
                    .arg(step),
                QStringLiteral("The test step \"%1\" has not been rated yet. Please save an actual value.")
                    .arg(step));
            // Brings the user to the first unrated step: the page is switched and the row
            // selected, which also fills the entry fields.
            TabPanel1->setValue(0);
            TestIntListBox1->setListIndex(row);
            return;
        }

    // 0 records no costs, 1 one total and 2 two separate amounts. amounts and centres are filled
    // in parallel, so the same position in both belongs together.
    int mode = 0;
    QString kst1, kst2;
    QList<controls::EditField*> amounts;
    QList<controls::PopupMenu*> centres;
    if (CheckBox1->value()) {
        if (RBeinzelkosten->isChecked()) {
            mode = 2;
            amounts = {EditBetrag1, EditBetrag2};
            centres = {PopupKST1, PopupKST2};
            kst1 = PopupKST1->text();
            kst2 = PopupKST2->text();
        } else {
            mode = 1;
            amounts = {EditBetrag};
            centres = {PopupKST};
            kst1 = PopupKST->text();
        }
    }
    // An amount left empty stays 0 and needs no cost centre. With a single total the second entry
    // is 0 too.
    double betrag[2] = {0, 0};
    for (int k = 0; k < amounts.size(); ++k) {
        const QString text = amounts[k]->text().trimmed();
        if (text.isEmpty()) continue;
        // Without its cost centre the amount would be booked to none and
        // vanish from every cost list.
        if (centres[k]->text().isEmpty()) {
            if (wizardparts::speaks()) wizardparts::showMissingCostCentre();
            TabPanel1->setValue(2);
            centres[k]->setFocus();
            return;
        }
        // An amount that is no number would be booked as 0.
        if (!decimaltext::wholeCents(text)) {
            stopBox("Prüfung", "Calibration", decimaltext::amountRefusal(text, true),
                    decimaltext::amountRefusal(text, false));
            TabPanel1->setValue(2);
            amounts[k]->setFocus();
            return;
        }
        betrag[k] = CorrectEuro(text).toDouble();
    }

    // The state and interval of the step's own gauge, not of the main list's selection.
    int state = App.statuspm;
    int interval = App.pruefintervall;
    {
        trvdb::Cursor c =
            App.SQLSELEKT(QStringLiteral("select status_id, intervall from artikel where artikel_id = ?"),
                          App.netdb, {index});
        // If the query fails or finds no row, the two values taken from App above remain in use.
        // Result columns count from 1.
        if (!c.isNil() && !c.eof()) {
            state = c.integer(1);
            interval = c.integer(2);
        }
        if (!c.isNil()) c.close();
    }
    // The interval runs from the entered check date, not from today, so a check entered late does
    // not shift the next one.
    App.nextkal = CalcNextCal(date.day(), date.month(), date.year(), interval);

    const bool withCertificate = !EditFieldKalibschein->text().isEmpty();
    if (withCertificate) {
        // Copied before anything is recorded, so a failed copy cannot leave a record that names a
        // file the folder does not have.
        if (!CopyKSFile(App.ksfilenameandpath, prefs::defaultKSPath())) {
            stopBox("Prüfung", "Calibration",
                    "Der Kalibrierschein konnte nicht in den Kalibrierschein-Ordner kopiert werden. Die "
                    "Prüfung wurde nicht gespeichert.",
                    "The calibration certificate could not be copied into the certificate folder. The "
                    "calibration was not saved.");
            return;
        }
    }

    // Year, month and day with leading zeros: 7 March 2025 gives 2025-03-07.
    const QString dateArg = QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) +
                            QLatin1Char('-') + twoDigits(date.day());
    if (!AddVorgangCheck(dateArg, mode, betrag[0], betrag[1], kst1, kst2, state, ksfilename, resetextern,
                         rating)) {
        // The entries stay, the certificate among them: the copy would
        // otherwise block its own name when it is saved again.
        if (withCertificate) wizardparts::uncopyCertificate();
        // Refused for another desk's change: told so, and the wizard closed.
        if (transactions::refusedForAnotherDesk()) return;
        stopBox("Prüfung", "Calibration",
                "Die Prüfung konnte nicht gespeichert werden. Ihre Eingaben bleiben erhalten.",
                "The calibration could not be saved. Your entries are kept.");
        return;
    }
    // Cleared only after the check has been recorded, since a failed save keeps the entries for
    // another try.
    if (withCertificate) {
        EditFieldKalibschein->setText(QString());
        QPalette pal = EditFieldKalibschein->palette();
        pal.setColor(QPalette::Base, QColor(255, 255, 255));
        EditFieldKalibschein->setPalette(pal);
    }
    close();
    QString title, text;
    // For a language value other than 0 or 1 the check is recorded all the same, just without this
    // note.
    if (boxLanguage("Prüfung", "Calibration", QString::fromUtf8("Prüfung erfolgreich durchgefürt"),
                    QStringLiteral("Calibration successfuly completed"), title, text)) {
        App.titlenote = title;
        App.notemeldung = text;
        ShowMeldungNote();
    }
}
