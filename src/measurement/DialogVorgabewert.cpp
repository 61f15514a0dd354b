/*
 * Lets the user edit a test step's tolerances as absolute limits. Event_Open adds the nominal
 * value to the tolerances held in App and shows the sums; PushButton2_Action subtracts it again
 * from the typed limits and writes the results to the tab's fields named in tab(). App holds these
 * values as hundred-thousandths of the displayed unit, hence the factor 100000.
 */
#include "measurement/DialogVorgabewert.h"

#include "app/Application.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/Layout.h"
#include "measurement/GraphCanvas.h"
#include "measurement/ops/NumberMask.h"

#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>

namespace vorgabewert {

bool readLimit(const QString& text, double& value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(t).hasMatch()) return false;
    value = t.toDouble();
    return true;
}

} // namespace vorgabewert

namespace {

QPointer<DialogVorgabewert> gDialog;

QString shown(double value) {
    return FormatMask(value, QStringLiteral("-#.00000"));
}

controls::StaticText* label(QWidget* parent, const char* text, int x, int y, int w, int h, int points = 0) {
    auto* l = controls::place(parent, new controls::StaticText(QString::fromUtf8(text)), x, y, w, h);
    if (points > 0) l->setTextSize(points);
    return l;
}

controls::PushButton* button(QWidget* parent, const char* caption, int x, int y, int w, int h) {
    return controls::place(parent, new controls::PushButton(QString::fromUtf8(caption)), x, y, w, h);
}

} // namespace

DialogVorgabewert* DialogVorgabewert::get() {
    // gDialog turns null by itself when the dialog is destroyed, and the next call then builds a
    // new one. An existing dialog comes back without another Event_Open, its fields as they stand.
    if (!gDialog) {
        gDialog = new DialogVorgabewert();
        gDialog->Event_Open();
    }
    return gDialog;
}

bool DialogVorgabewert::exists() {
    return !gDialog.isNull();
}

DialogVorgabewert::DialogVorgabewert() {
    controls::frameDialog(
        this, QString::fromUtf8("Vorgabewert (Abmaße)"),
        {.width = 335, .height = 173, .closeBox = false, .centring = controls::FrameCentring::RectCentre});

    // Created before the labels that lie on it: later siblings are stacked above earlier ones, so
    // built last it would cover them.
    Rectangle1 = new QFrame(this);
    Rectangle1->setGeometry(0, 25, 335, 24);
    Rectangle1->setAutoFillBackground(true);
    QPalette white = Rectangle1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Rectangle1->setPalette(white);
    StaticText5 = label(this, "Sollwert", 20, 25, 77, 20);
    StaticText6 = label(this, "OT", 109, 25, 80, 20);
    StaticText7 = label(this, "UT", 201, 25, 81, 20);
    EditField1 = new controls::EditField(this);
    EditField1->setGeometry(132, 56, 80, 22);
    EditField2 = new controls::EditField(this);
    EditField2->setGeometry(132, 83, 80, 22);
    StaticText1 = label(this, "Oberes Abmaß:", 20, 57, 100, 20);
    StaticText2 = label(this, "Unteres Abmaß:", 20, 84, 100, 20);
    StaticText3 = label(this, "mm", 217, 57, 42, 20);
    StaticText4 = label(this, "mm", 217, 84, 42, 20);
    PushButton1 = button(this, "Schliessen", 230, 133, 87, 20);
    PushButton1->setDefault(true);
    StaticText8 = label(this, "Sollwert", 20, 8, 77, 20, 10);
    StaticText9 = label(this, "Obere Tol.", 109, 8, 80, 20, 10);
    StaticText10 = label(this, "Untere Tol.", 201, 8, 81, 20, 10);
    PushButton2 = button(this, "Ändern", 20, 133, 80, 20);
    // With autoDefault on, this button would take over Enter from PushButton1 while it has the
    // focus.
    PushButton2->setAutoDefault(false);
    StaticText11 = label(this, "0", 252, 57, 65, 20);
    StaticText12 = label(this, "0", 252, 84, 65, 20);
    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    connect(PushButton1, &controls::PushButton::action, this, &DialogVorgabewert::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &DialogVorgabewert::PushButton2_Action);
}

DialogVorgabewert::~DialogVorgabewert() = default;

void DialogVorgabewert::keyPressEvent(QKeyEvent* event) {
    // No control answers the cancel key.
    if (!controls::swallowEscape(event)) QDialog::keyPressEvent(event);
}

// Widens both limits outwards by half of App.vorgabemuvalue. With 200 there, an upper limit of
// 10.02 shows 10.021 and a lower one of 9.98 shows 9.979. At zero or below both labels go blank.
void DialogVorgabewert::showOuterLimits(double upper, double lower) {
    if (App.vorgabemuvalue > 0) {
        const double half = App.vorgabemuvalue / 2.0;
        StaticText12->setText(shown((lower * 100000.0 - half) / 100000.0));
        StaticText11->setText(shown((upper * 100000.0 + half) / 100000.0));
    } else {
        StaticText12->setText(QString());
        StaticText11->setText(QString());
    }
}

// One set for the whole program. Its QPointers turn null when the tab's controls are destroyed, so
// each use tests them first.
DialogVorgabewert::TabFields& DialogVorgabewert::tab() {
    static TabFields fields;
    return fields;
}

namespace {
QString textOf(const controls::EditField* f) {
    return f ? f->text() : QString();
}
} // namespace

void DialogVorgabewert::Event_Open() {
    const TabFields& t = tab();
    const QString unit = t.unit ? t.unit->text() : QString();
    StaticText3->setText(unit);
    StaticText4->setText(unit);
    StaticText5->setText(textOf(t.sollwert));
    StaticText6->setText(textOf(t.ot));
    StaticText7->setText(textOf(t.ut));
    // A nominal value of 1000000 with tolerances 2000 and -2000 gives the limits 10.02 and 9.98.
    const double n = App.vorgabesollwertvalue;
    const double upper = (n + App.vorgabeotvalue) / 100000.0;
    const double lower = (n + App.vorgabeutvalue) / 100000.0;
    EditField1->setText(shown(upper));
    EditField2->setText(shown(lower));
    showOuterLimits(upper, lower);
}

void DialogVorgabewert::PushButton2_Action() {
    double a = 0.0;
    double b = 0.0;
    // An empty or unreadable limit would turn into a tolerance of minus the
    // nominal value, which the tab's save would then store.
    if (!vorgabewert::readLimit(EditField1->text(), a) || !vorgabewert::readLimit(EditField2->text(), b)) {
        controls::msgBox(
            App.sprachversion == 0
                ? QString::fromUtf8("Bitte geben Sie das obere und das untere Abmaß als Zahl ein.")
                : QStringLiteral("Please enter the upper and the lower limit as numbers."));
        return;
    }
    // The reverse of Event_Open: 10.02 against a nominal 1000000 leaves 2000, shown as 0.02. Both
    // limits were read before this point, so one bad entry leaves both tolerances unchanged.
    const double n = App.vorgabesollwertvalue;
    const QString ot = shown((a * 100000.0 - n) / 100000.0);
    const QString ut = shown((b * 100000.0 - n) / 100000.0);
    if (tab().ot) tab().ot->setText(ot);
    if (tab().ut) tab().ut->setText(ut);
    StaticText6->setText(ot);
    StaticText7->setText(ut);
    showOuterLimits(a, b);
}

// Limits typed but not yet taken over by PushButton2_Action are dropped here.
void DialogVorgabewert::PushButton1_Action() {
    if (tab().graph) tab().graph->DrawStdScale();
    close();
}
