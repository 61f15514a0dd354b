// The Standard-values tab: the selected step's values, its tolerance graph
// and saving them.
#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/StandardValues.h"
#include "mainwindow/Window1.h"
#include "measurement/GraphCanvas.h"
#include "measurement/MeasurementWindows.h"
#include "measurement/ops/NumberText.h"

#include <cstdlib>

namespace standardvalues {

// Integer halving means an odd mu loses its last unit before either test. With ot 2000 and ut
// -1000 the limit is 1000: mu 2001 gives half 1000 and passes, mu 2002 gives 1001 and fails. With
// ot 3000 and ut 1000 the zone is 2000 wide, so the same two values pass and fail again, as 2 *
// half is 2000 and then 2002.
bool uncertaintyFits(qint64 ot, qint64 ut, qint64 mu) {
    const qint64 half = mu / 2;
    if (ut < 0 && ot > 0) return half <= std::min(ot, -ut);
    return 2 * half <= std::llabs(ot - ut);
}

// Because unreadable text and a real zero both come out as 0, this suits display and drawing; the
// save handler calls fixedPoint5 itself where it has to tell them apart.
qint64 cellValue(const QString& text) {
    return decimaltext::fixedPoint5(text).value_or(0);
}

// The number is parsed only to decide whether there is something to negate. The sign is then
// changed in the text itself, so the digits and the decimal mark stay as typed: "0.020" gives
// "-0.020", "-0.02" gives "0.02" and "+0.5" gives "-0.5".
QString negated(const QString& text) {
    const auto value = decimaltext::fixedPoint5(text);
    if (!value || *value == 0) return text;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-'))) return t.mid(1);
    if (t.startsWith(QLatin1Char('+'))) return QLatin1Char('-') + t.mid(1);
    return QLatin1Char('-') + t;
}

} // namespace standardvalues

// The enabled state set here is read elsewhere too: the save handler demands a number only in
// enabled fields, and a click on the graph opens its dialog only while VorgabeEditField1 is
// enabled.
void Window1::enableStepEditor(bool save, bool plusMinus, bool values) {
    VorgabePushButton1->setEnabled(save);
    PushButton3->setEnabled(plusMinus);
    for (QWidget* c :
         std::initializer_list<QWidget*>{VorgabeEditField1, VorgabeEditField2, VorgabeEditField3,
                                         EinheitPopupMenu1, EvaluationPopupMenu, EditFieldMU, EZonePopupMenu})
        c->setEnabled(values);
}

void Window1::VorgabewerteListBox1_Change() {
    if (App.connected != 0) return;
    controls::ListBox* l = VorgabewerteListBox1;
    const int row = l->listIndex();
    if (row < 0) {
        for (controls::EditField* f : {VorgabeEditField1, VorgabeEditField2, VorgabeEditField3, EditFieldMU})
            f->setText(QString());
        // With no row selected there is nothing to save or mirror, so the buttons are locked
        // together with the emptied fields.
        enableStepEditor(false, false, false);
        GraphCanvas1->refresh();
        return;
    }
    // Tested after the branch for an empty selection, so losing the selection still clears the
    // editor in this state.
    if (App.statuspm == 3) return;
    using standardvalues::cellValue;
    // The graph works on whole numbers in 1/100000 of the unit, so a cell "0.02" becomes 2000
    // here. The edit fields below get the cell texts instead and show the digits as listed.
    const qint64 soll = cellValue(l->cell(row, 2)), ot = cellValue(l->cell(row, 3)),
                 ut = cellValue(l->cell(row, 4)), mu = cellValue(l->cell(row, 10));
    App.vorgabesollwertvalue = double(soll);
    App.vorgabeotvalue = double(ot);
    App.vorgabeutvalue = double(ut);
    App.vorgabemuvalue = static_cast<int>(mu);
    const bool intern = CheckBoxIntern->value();
    if (!intern) GraphCanvas1->refresh();
    VorgabeEditField1->setText(l->cell(row, 2));
    VorgabeEditField2->setText(l->cell(row, 3));
    VorgabeEditField3->setText(l->cell(row, 4));
    // The unit rows carry their ids as tags: the ids may have gaps.
    if (!EinheitPopupMenu1->setListIndexByTag(l->cell(row, 6).trimmed().toInt()))
        EinheitPopupMenu1->setListIndex(-1);
    // Unlike the unit, the evaluation and the zone are stored as row positions and used directly;
    // an empty cell converts to 0 and selects the first row.
    EvaluationPopupMenu->setListIndex(l->cell(row, 9).trimmed().toInt());
    EditFieldMU->setText(l->cell(row, 10));
    EZonePopupMenu->setListIndex(l->cell(row, 11).trimmed().toInt());
    // A row marked "X" is locked completely, even in an internal catalogue, so this test has to
    // come before the one for intern.
    const bool attribute = l->cell(row, 0) == QLatin1String("X");
    if (attribute) {
        enableStepEditor(false, false, false);
    } else if (intern) {
        // Drawn only now because DrawScale reads the evaluation and zone popups, which must
        // already show this row's choices.
        GraphCanvas1->DrawMU(int(soll), int(ot), int(ut), int(mu));
        GraphCanvas1->DrawScale(int(soll), int(soll), int(ot), int(ut), int(mu), true,
                                EvaluationPopupMenu->listIndex(), EZonePopupMenu->listIndex());
        enableStepEditor(true, true, true);
    } else {
        // For an external catalogue the save button works while all value fields stay locked.
        enableStepEditor(true, false, false);
    }
}

// Checks run from the selection through empty and unreadable fields to the tolerance rule, and
// each failure returns before EditVorgabewerte is called, leaving the typed text in place for
// correction.
void Window1::VorgabePushButton1_Action() {
    if (VorgabewerteListBox1->listIndex() < 0) {
        controls::msgBox(deEn("Bitte wählen Sie zuerst eine Prüfposition aus.",
                              "Please select a calibration step first."));
        return;
    }
    // An emptied nominal or tolerance would be stored as 0, and a step whose
    // tolerances are 0 drops out of every check.
    for (const auto& [f, label] : {std::pair{VorgabeEditField1, StaticText13},
                                   {VorgabeEditField2, StaticText15},
                                   {VorgabeEditField3, StaticText16}}) {
        // An external catalogue's save keeps the stored values.
        if (!CheckBoxIntern->value() || !f->isEnabled() || !f->text().trimmed().isEmpty()) continue;
        QString name = label->text();
        // The label's colon is dropped so that the message quotes the bare field name.
        if (name.endsWith(QLatin1Char(':'))) name.chop(1);
        App.titlestop = deEn("Eingabefehler", "Input Error");
        App.stopmeldung =
            deEn("Bitte geben Sie unter „%1“ einen Zahlenwert ein.", "Please enter a number under \"%1\".")
                .arg(name);
        ShowMeldungStop();
        f->setFocus();
        return;
    }
    // A value that is no number would be stored as 0 or as a part of it.
    for (controls::EditField* f : {VorgabeEditField1, VorgabeEditField2, VorgabeEditField3, EditFieldMU}) {
        // Empty text passes here: the loop above has already refused it where a number is
        // required, and the uncertainty may be left blank.
        if (f->text().trimmed().isEmpty() || decimaltext::fixedPoint5(f->text())) continue;
        App.titlestop = deEn("Eingabefehler", "Input Error");
        App.stopmeldung = deEn("Bitte geben Sie nur Zahlenwerte ein", "Please enter numerical data only");
        ShowMeldungStop();
        f->setFocus();
        return;
    }
    // The tolerance rule applies to internal catalogues only, and the same flag selects the mode
    // passed to EditVorgabewerte.
    const bool intern = CheckBoxIntern->value();
    if (intern) {
        const qint64 ot = CorrectFloat(VorgabeEditField2->text()).toLongLong();
        const qint64 ut = CorrectFloat(VorgabeEditField3->text()).toLongLong();
        const qint64 mu = CorrectFloat(EditFieldMU->text()).toLongLong();
        if (!standardvalues::uncertaintyFits(ot, ut, mu)) {
            controls::msgBox(
                deEn("Die halbe Messunsicherheitsangabe muss keiner als der kleinste Toleranzwert sein.",
                     "The half uncertainty value must be lower then lowest tolerance value"));
            GraphCanvas1->DrawStdScale();
            return;
        }
    }
    EditVorgabewerte(intern ? 0 : 1);
    // After saving, the editor is emptied and its fields locked; they open again when
    // VorgabewerteListBox1_Change runs for an editable row.
    for (controls::EditField* f : {VorgabeEditField1, VorgabeEditField2, VorgabeEditField3, EditFieldMU})
        f->setText(QString());
    for (controls::PopupMenu* p : {EinheitPopupMenu1, EvaluationPopupMenu, EZonePopupMenu})
        p->setListIndex(0);
    for (QWidget* c :
         std::initializer_list<QWidget*>{VorgabeEditField1, VorgabeEditField2, VorgabeEditField3,
                                         EinheitPopupMenu1, EvaluationPopupMenu, EditFieldMU, EZonePopupMenu})
        c->setEnabled(false);
    GraphCanvas1->DrawStdScale();
}

void Window1::PushButton3_Action() {
    // The lower tolerance mirrors the upper one as a number: joining a "-"
    // to "-0.02" or to nothing would be saved as 0.
    VorgabeEditField3->setText(standardvalues::negated(VorgabeEditField2->text()));
}

void Window1::VorgabePushButton11_Action() {
    const QStringList buttons{QStringLiteral("OK"), deEn("Abbrechen", "Cancel")};
    const int pressed = controls::askCautionTitled(
        deEn("Prüfpositionen aktualisieren", "Update calibriation steps"),
        deEn("Möchten Sie wirklich die Aktualisierung durchführen?",
             "Do you really want to update the calibrations steps?"),
        deEn("Bei der Aktualisierung werden die nicht mehr im Prüfkatalog vorhandenen  "
             "Prüfpositionen unwiederbringlich gelöscht.",
             "The update process deletes irrentrivably all calibration steps that are not  in "
             "the updated calibration catalog (template)."),
        buttons, 0, 1);
    // Only button 0, "OK", starts the update, which deletes steps for good; any other answer
    // leaves everything as it is.
    if (pressed == 0) UpdateVorgabewerte(App.index);
}

// The field's enabled state stands in for "this step may be edited", which saves repeating the
// tests for catalogue and "X" rows.
bool Window1::GraphCanvas1_MouseDown(int, int) {
    if (VorgabeEditField1->isEnabled()) showDialogVorgabewert();
    return false;
}

// Each repaint reads the selected row's cells again, not the edit fields, so typing that has not
// been saved does not alter the graph.
void Window1::GraphCanvas1_Paint(QPainter&) {
    if (App.connected != 0) return;
    controls::ListBox* l = VorgabewerteListBox1;
    const int row = l->listIndex();
    if (row < 0 || App.statuspm == 3) return;
    using standardvalues::cellValue;
    const int soll = int(cellValue(l->cell(row, 2))), ot = int(cellValue(l->cell(row, 3))),
              ut = int(cellValue(l->cell(row, 4))), mu = int(cellValue(l->cell(row, 10)));
    App.vorgabemuvalue = mu;
    // External catalogues and "X" rows get the standard scale without tolerances or uncertainty of
    // their own.
    if (!CheckBoxIntern->value() || l->cell(row, 0) == QLatin1String("X")) {
        GraphCanvas1->DrawStdScale();
        return;
    }
    // Same calls in the same order as in VorgabewerteListBox1_Change; keep the two in step, or the
    // graph would change its look on the next repaint.
    GraphCanvas1->DrawMU(soll, ot, ut, mu);
    GraphCanvas1->DrawScale(soll, soll, ot, ut, mu, true, EvaluationPopupMenu->listIndex(),
                            EZonePopupMenu->listIndex());
}
