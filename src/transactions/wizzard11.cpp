/*
 * Runs the interval check of one gauge, from building its three tab pages to booking the result.
 * The constructor only makes the controls; openFor() then runs Event_Open(), which takes the gauge
 * id and fills lists, popups, costs and the starting rating. ButtonOK_Action() goes through its
 * refusals, reads the gauge again, works out the due date, copies the certificate and books with
 * AddVorgangCheckInt(), closing only if that succeeds. Widgets that the build methods merely
 * re-parent exist before the constructor's body starts; the others are created there.
 */
#include "transactions/wizzard11.h"

#include "app/Application.h"
#include "controls/CalendarWindow.h"
#include "controls/Dialogs.h"
#include "measurement/GraphCanvas.h"
#include "transactions/CheckWizardPictures.h"
#include "transactions/CostCentrePopups.h"
#include "transactions/MasterDataFills.h"
#include "transactions/StepLists.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardDate.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Recorder.h"
#include "transactions/referencedialog.h"
#include "transactions/wizzard1.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace {
// Becomes null when the window is destroyed, which is what lets get() build the next one.
QPointer<wizzard11> g_instance;

using wizardparts::button;
using wizardparts::field;
using wizardparts::iconButton;
using wizardparts::label;
using wizardparts::textSize;

// Children of the box are placed from the box's own corner, not the page's, so moving a group
// moves its contents along.
QGroupBox* group(QWidget* parent, const char* title, int x, int y, int w, int h) {
    auto* g = new QGroupBox(QString::fromUtf8(title), parent);
    g->setGeometry(x, y, w, h);
    return g;
}

// The white panel with the hint picture, and the hint text beside it.
void hintGroup(QGroupBox* g, QWidget*& rectangle, controls::Canvas*& canvas, controls::TextArea*& text) {
    // The three pointers are references to the caller's members and receive their widgets here, so
    // one routine serves the hint boxes of both step pages.
    rectangle = new QWidget(g);
    rectangle->setGeometry(12, 22, 68, 97);
    // A plain child widget shows its parent's background; without this switch the white palette
    // set below would have no effect.
    rectangle->setAutoFillBackground(true);
    QPalette p = rectangle->palette();
    p.setColor(QPalette::Window, Qt::white);
    rectangle->setPalette(p);
    canvas = new controls::Canvas(rectangle);
    canvas->setGeometry(2, 16, 64, 64);
    canvas->setBackdrop(checkwizard::picture(QStringLiteral("Hint")));
    text = field<controls::TextArea>(g, 88, 22, 522, 110);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

} // namespace

wizzard11* wizzard11::get() {
    // Gives the new window no gauge, unlike wizzard1::get(), because the opening needs an id that
    // only openFor() receives.
    if (!g_instance) g_instance = new wizzard11();
    return g_instance;
}

wizzard11* wizzard11::openFor(int artikelId, const QString& toolid) {
    wizzard11* w = get();
    // An opened window keeps its gauge and entries: a call for gauge 8 while gauge 5 is open
    // returns the window of 5 and ignores both arguments.
    if (!w->opened_) w->Event_Open(artikelId, toolid);
    return w;
}

wizzard11::wizzard11() {
    wizardparts::wizardFrame(this, QString::fromUtf8("Wizard - Intervallprüfung (2 von 2)"), 668, 500);
    CreateControls();
}

void wizzard11::CreateControls() {
    TabPanel1 = new controls::TabPanel(this);
    TabPanel1->setGeometry(9, 9, 650, 400);
    // The order of these three calls gives the pages the numbers 0, 1 and 2, by which Event_Open()
    // sets their captions.
    buildMeasured(TabPanel1->addPage(QStringLiteral("Messwerte")));
    buildAttributive(TabPanel1->addPage(QStringLiteral("Attributiv")));
    buildResults(TabPanel1->addPage(QStringLiteral("Ergebnisse und Kosten")));
    TabPanel1->setValue(0);
    buildStrip();
}

void wizzard11::buildMeasured(QWidget* page) {
    GroupBox1 = group(page, "Messwerte", 8, 4, 628, 196);
    // setParent() moves a widget to 0, 0 of its new parent, so the geometry has to be set
    // afterwards. The same order holds for the other re-parented controls.
    TestIntListBox1->setParent(GroupBox1);
    TestIntListBox1->setGeometry(12, 22, 590, 101);
    // Column 0 has no width and stays out of sight. The fixed widths add up to 520 of the list's
    // 590 pixels, which leaves at most 70 for the last column. Rows also hold cells beyond these
    // seven columns: confirmUnmeasured() reads cell 18.
    TestIntListBox1->setColumnWidths(QStringLiteral("0,180,100,80,80,80,*"));
    for (int c = 2; c <= 5; ++c)
        TestIntListBox1->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const int y = 132;
    EditField1 = field<controls::EditField>(GroupBox1, 12, y, 150);
    StaticText2 = label(GroupBox1, "Soll:", 164, y, 34, 22, true);
    EditField3 = field<controls::EditField>(GroupBox1, 200, y, 90);
    EditField3->setAlignment(Qt::AlignRight);
    StaticText6 = label(GroupBox1, "mm", 293, y, 34, 22);
    StaticText23 = label(GroupBox1, "-", 318, y, 10, 22, true);
    GraphCanvas1 = new GraphCanvas(GroupBox1);
    GraphCanvas1->setGeometry(330, y, 64, 22);
    StaticText22 = label(GroupBox1, "+", 396, y, 10, 22);
    StaticText4 = label(GroupBox1, "Ist:", 408, y, 30, 22, true);
    EditField4 = field<controls::EditField>(GroupBox1, 440, y, 100);
    EditField4->setAlignment(Qt::AlignRight);
    EditField4->setToolTip(QStringLiteral("Gemessener Wert"));
    StaticText5 = label(GroupBox1, "mm", 544, y, 50, 22);
    // The step's name and nominal value are for display; of the four fields in this line, only the
    // actual value and the remark can be typed.
    for (controls::EditField* f : {EditField1, EditField3})
        f->setReadOnly(true);
    StaticText8 = label(GroupBox1, "Bemerkung:", 12, y + 32, 80, 22);
    EditField5->setParent(GroupBox1);
    EditField5->setGeometry(94, y + 32, 330, 22);
    BevelButton2 = iconButton(GroupBox1, checkwizard::picture(QStringLiteral("reference")), 428, y + 32);
    PushButton1 = button(GroupBox1, "Speichern", 513, y + 33);
    PushButton1->setCancel(true);
    textSize({TestIntListBox1, EditField1, StaticText2, EditField3, StaticText6, StaticText23, StaticText22,
              StaticText4, EditField4, StaticText5, EditField5},
             11);
    // No step is chosen yet, so there is nothing these entries could belong to.
    for (QWidget* off : std::initializer_list<QWidget*>{EditField1, EditField3, EditField4, EditField5,
                                                        BevelButton2, PushButton1})
        off->setEnabled(false);

    GroupBox5 = group(page, "Hinweise", 8, 206, 628, 150);
    hintGroup(GroupBox5, Rectangle1, Canvas2, EditField7);
    textSize({EditField7}, 11);

    TestIntListBox1->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return TestIntListBox1_CellBackgroundPaint(g, row, column, cell);
    });
    connect(TestIntListBox1, &controls::ListBox::change, this, &wizzard11::TestIntListBox1_Change);
    connect(PushButton1, &QPushButton::clicked, this, &wizzard11::PushButton1_Action);
    connect(BevelButton2, &controls::BevelButton::clicked, this, &wizzard11::BevelButton2_Action);
    GraphCanvas1->setPaintHook([this](QPainter&) { GraphCanvas1_Paint(); });
}

void wizzard11::buildAttributive(QWidget* page) {
    GroupBox2 = group(page, "Attributiv", 8, 4, 628, 196);
    TestIntListBox2->setParent(GroupBox2);
    TestIntListBox2->setGeometry(12, 22, 590, 165);
    // The hidden column 0 and the 490 pixels of text leave about 100 for column 2, which
    // Event_Open() turns into the tick box.
    TestIntListBox2->setColumnWidths(QStringLiteral("0,490,*"));
    TestIntListBox2->setColumnAlignment(2, Qt::AlignCenter);
    textSize({TestIntListBox2}, 11);
    GroupBox6 = group(page, "Hinweise", 8, 206, 628, 150);
    hintGroup(GroupBox6, Rectangle2, Canvas10, EditField8);
    textSize({EditField8}, 11);

    TestIntListBox2->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return TestIntListBox2_CellBackgroundPaint(g, row, column, cell);
    });
    TestIntListBox2->setCellClickHook(
        [this](int row, int column, int, int) { return TestIntListBox2_CellClick(row, column); });
    connect(TestIntListBox2, &controls::ListBox::change, this, &wizzard11::TestIntListBox2_Change);
    connect(TestIntListBox2, &controls::ListBox::cellAction, this, &wizzard11::TestIntListBox2_CellAction);
}

void wizzard11::buildResults(QWidget* page) {
    GroupBox3 = group(page, "Prüfergebnisse", 8, 4, 628, 150);
    EditField6->setParent(GroupBox3);
    // Several lines: Return in the remark starts a new line, never the save.
    EditField6->setGeometry(12, 22, 300, 116);
    wizardparts::limitText(EditField6, 255);
    textSize({EditField6}, 11);
    StaticText7 = label(GroupBox3, "Prüfergebnis:", 330, 24, 95);
    PopupMenu1->setParent(GroupBox3);
    PopupMenu1->setGeometry(428, 22, 186, 22);
    StaticText9 = label(GroupBox3, "Datum:", 330, 59, 95);
    EditFieldKalibDatum = field<controls::EditField>(GroupBox3, 428, 57, 120);
    // With typing off, the text comes from wizarddate::text(), either at the opening or after the
    // calendar, so it has the form that ButtonOK_Action() parses.
    EditFieldKalibDatum->setReadOnly(true);
    EditFieldKalibDatum->setFrame(true);
    BevelButton1 = iconButton(GroupBox3, checkwizard::picture(QStringLiteral("calendaricon")), 552, 57);
    StaticText10 = label(GroupBox3, "Prüfer:", 330, 94, 95);
    PopupMenu2->setParent(GroupBox3);
    PopupMenu2->setGeometry(428, 92, 186, 22);

    GroupBox4 = group(page, "Kosten (optional)", 8, 160, 628, 196);
    CheckBox1 = new controls::CheckBox(QStringLiteral("Kosten erfassen"), GroupBox4);
    CheckBox1->setGeometry(12, 22, 200, 20);
    RBgesamtkosten = new QRadioButton(QStringLiteral("Gesamtkosten"), GroupBox4);
    RBgesamtkosten->setGeometry(12, 46, 200, 20);
    RBeinzelkosten = new QRadioButton(QStringLiteral("Geteilte Kosten"), GroupBox4);
    RBeinzelkosten->setGeometry(12, 102, 200, 20);
    // Builds one line of amount, currency and cost centre. Captions and amount field are created
    // here and returned through the references; the popup exists already and is only moved in.
    auto row = [&](int y, controls::StaticText*& amountCaption, controls::EditField*& amount,
                   controls::StaticText*& currency, controls::StaticText*& kstCaption,
                   controls::PopupMenu* kst) {
        amountCaption = label(GroupBox4, "Betrag:", 24, y, 60, 22, true);
        amount = field<controls::EditField>(GroupBox4, 88, y, 100);
        amount->setAlignment(Qt::AlignRight);
        currency = label(GroupBox4, "EUR", 192, y, 40, 22);
        kstCaption = label(GroupBox4, "Kostenstelle:", 236, y, 100, 22, true);
        kst->setParent(GroupBox4);
        kst->setGeometry(340, y, 270, 22);
    };
    // The line at 70 belongs to the total cost button above it at 46, the lines at 126 and 156 to
    // the split cost button at 102.
    row(70, StaticText14, EditBetrag, StaticText17, StaticText11, PopupKST);
    row(126, StaticText15, EditBetrag1, StaticText18, StaticText12, PopupKST1);
    row(156, StaticText16, EditBetrag2, StaticText19, StaticText13, PopupKST2);
    // The cost box starts unticked, so everything that depends on it starts disabled.
    for (QWidget* off :
         std::initializer_list<QWidget*>{RBgesamtkosten, RBeinzelkosten, EditBetrag, EditBetrag1, EditBetrag2,
                                         PopupKST, PopupKST1, PopupKST2})
        off->setEnabled(false);

    connect(BevelButton1, &controls::BevelButton::clicked, this, &wizzard11::BevelButton1_Action);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { costs().CheckBox1_Action(); });
    connect(RBgesamtkosten, &QRadioButton::clicked, this, [this] { costs().RBgesamtkosten_Action(); });
    connect(RBeinzelkosten, &QRadioButton::clicked, this, [this] { costs().RBeinzelkosten_Action(); });
}

void wizzard11::buildStrip() {
    CheckBox2 = new controls::CheckBox(QString::fromUtf8("Status EXTERN zurücksetzen"), this);
    CheckBox2->setGeometry(10, 414, 300, 20);
    // The tick counts even while the box is hidden: ButtonOK_Action() copies it into resetextern
    // whatever the state. Event_Open() shows the box for state 5 only, so just there can the user
    // take the tick away.
    CheckBox2->setValue(true);
    CheckBox2->hide();
    StaticTextKalibschein = label(this, "Kalibrierschein:", 10, 440, 100, 22);
    EditFieldKalibschein->setGeometry(112, 440, 230, 22);
    EditFieldKalibschein->setToolTip(QStringLiteral("Kalibrierscheindatei hier per Drag&Drop einfügen"));
    StaticText3 = label(this, "Ident-Nr.:", 10, 472, 70);
    statictoolid = label(this, "statictoolid", 82, 472, 270);
    statictoolid->setBold(true);
    StaticText20 = label(this, "Bewertung: 0 %", 360, 440, 298, 20, true);
    textSize({StaticText3, statictoolid, StaticText20}, 11);
    ButtonZurueck = button(this, "< Zurück", 371, 472);
    PushButton2 = button(this, "Abbrechen", 470, 472);
    ButtonOK = button(this, "OK", 569, 472);
    ButtonOK->setDefault(true);
    StaticText1->setGeometry(0, 0, 100, 14);
    textSize({StaticText1}, 8);

    connect(CheckBox2, &QCheckBox::clicked, this, &wizzard11::CheckBox2_Action);
    EditFieldKalibschein->dropObject = [this](const QString& path) { EditFieldKalibschein_DropObject(path); };
    connect(ButtonZurueck, &QPushButton::clicked, this, &wizzard11::ButtonZurueck_Action);
    connect(PushButton2, &QPushButton::clicked, this, &wizzard11::PushButton2_Action);
    connect(ButtonOK, &QPushButton::clicked, this, &wizzard11::ButtonOK_Action);
}

// Makes a new bundle of pointers on each call; amounts and choices live in the widgets alone. The
// nine are matched by position, so swapping two of the same type, such as EditBetrag1 and
// EditBetrag2, would still compile but mix up the cost shares.
wizardparts::Costs wizzard11::costs() const {
    return {CheckBox1,   RBgesamtkosten, RBeinzelkosten, EditBetrag, EditBetrag1,
            EditBetrag2, PopupKST,       PopupKST1,      PopupKST2};
}

void wizzard11::Event_Open(int artikelId, const QString& gaugeToolid) {
    // Set before anything is loaded, so an openFor() that arrives during the opening does not
    // start it a second time.
    opened_ = true;
    const QDate today = wizarddate::today();
    const bool de = App.sprachversion == 0;
    TabPanel1->setCaption(0, de ? QStringLiteral("Messwerte") : QStringLiteral("Measuring Values"));
    TabPanel1->setCaption(1, de ? QStringLiteral("Attributiv") : QStringLiteral("Attributive"));
    TabPanel1->setCaption(2, de ? QStringLiteral("Kosten und Ergebnisse")
                                : QStringLiteral("Expenses and Results"));
    TestIntListBox2->setColumnType(2, controls::ListBox::CellType::CheckBox);
    // The loaders below are given no gauge, and readGauge() needs the id, so both members are set
    // before them.
    toolid = gaugeToolid;
    index = artikelId;
    statictoolid->setText(toolid);
    StaticText1->setText(QString::number(index));
    EditFieldKalibDatum->setText(wizarddate::text(today));
    LoadCheckIntListbox();
    LoadCheckIntListbox1();
    LoadBefundPopup();
    LoadPrueferPopup();
    tellEmptyInspectorsOnShow(transactions::deEn("Intervallprüfung", "Interval calibration"));
    LoadKSTPopupKosten(QStringLiteral("testint"));
    // State and cost centre of the window's own gauge, not of whatever the
    // main list shows by now.
    const std::optional<wizardparts::Gauge> g = wizardparts::readGauge(index, QStringLiteral("wizzard11"));
    // If the gauge cannot be read, the main window's values in App stand in, here for the state
    // and in the next line for the cost centre. ButtonOK_Action() has no such fallback and books
    // nothing then.
    const int state = g ? g->statusId : App.statuspm;
    wizardparts::displayCostCentre(QStringLiteral("testint"), g ? g->kostenstelleId : App.kostenstelle);
    for (controls::StaticText* currency : {StaticText17, StaticText18, StaticText19})
        currency->setText(App.pref_waehrung);
    // Needs both lists loaded. Each step counts 11, whichever list it is in: three measured and
    // two attributive steps give 55, and a gauge without steps gives 0.
    bewertungstart = 11 * (TestIntListBox1->listCount() + TestIntListBox2->listCount());
    // The rating the steps give before any is rated: an OK now books it.
    updateRating();
    CheckBox2->setVisible(state == 5);
    // Without a certificate path in the settings, the caption and the drop field are both hidden.
    const bool certificates = !App.pref_kspath.isEmpty();
    StaticTextKalibschein->setVisible(certificates);
    EditFieldKalibschein->setVisible(certificates);
    takeHandedOverCertificate();
}

void wizzard11::keyPressEvent(QKeyEvent* event) {
    // Escape belongs to "Speichern" alone; it never closes the window.
    if (controls::swallowEscape(event)) return;
    CheckWizard::keyPressEvent(event);
}

void wizzard11::CheckBox2_Action() {
    // Keeps the member in step with each click; ButtonOK_Action() reads the box again, so one that
    // was never touched counts too.
    resetextern = CheckBox2->value();
}

void wizzard11::BevelButton1_Action() {
    // Closing the calendar without a day leaves the old date. A future day is accepted here and
    // refused only on OK.
    if (const std::optional<QDate> d = controls::CalendarWindow::pickDate())
        EditFieldKalibDatum->setText(wizarddate::text(*d));
}

void wizzard11::BevelButton2_Action() {
    // Must come before the dialog is used: 11 makes its writeRemark() put the ident number into
    // this window's EditField5.
    App.referencedlg = 11;
    showReferencedialog();
}

void wizzard11::EditFieldKalibschein_DropObject(const QString& path) {
    takeCertificate(path);
}

// True means the booking may go on. One row with something in cell 18 is enough, so with three
// steps and one saved value no question appears.
bool wizzard11::confirmUnmeasured() {
    const int rows = TestIntListBox1->listCount();
    for (int r = 0; r < rows; ++r)
        if (!TestIntListBox1->cell(r, 18).isEmpty()) return true;
    // A gauge without measured steps has no values to miss, and when wizardparts::speaks() is
    // false nobody is asked; both count as consent.
    if (rows == 0 || !wizardparts::speaks()) return true;
    using transactions::deEn;
    // The answers are numbered from 0 in the order of the list, so only "Speichern" gives true;
    // any other answer leaves the wizard open with its entries.
    return controls::askQuestion(
               deEn("Intervallprüfung", "Interval calibration"),
               deEn("Für keinen Prüfschritt wurde ein Istwert gespeichert. Soll die Intervallprüfung ohne "
                    "Messwerte gespeichert werden?",
                    "No actual value has been saved for any test step. Save the interval calibration without "
                    "measured values?"),
               {deEn("Speichern", "Save"), deEn("Abbrechen", "Cancel")}, 1, 1) == 0;
}

void wizzard11::ButtonOK_Action() {
    using transactions::deEn;
    const QString title = deEn("Intervallprüfung", "Interval calibration");
    // Each refusal tells its reason, if messages are on, and leaves the window open. As it returns
    // nothing, it can stand directly in a return statement.
    auto refuse = [&](const char* de, const char* en) {
        if (wizardparts::speaks()) transactions::showStop(title, deEn(de, en));
    };
    const QString dateText = EditFieldKalibDatum->text();
    const QDate today = wizarddate::today();
    // These App values are written before the checks, so they also change when the click ends in a
    // refusal.
    App.checkbefund = PopupMenu1->text();
    App.checkpruefer = PopupMenu2->text();
    resetextern = CheckBox2->value();
    // Tested before the selection: an empty popup has no chosen row either and would otherwise get
    // the general message, though the user has nothing to choose from.
    if (PopupMenu2->listCount() == 0) {
        if (wizardparts::speaks()) wizardparts::showNoInspector(title);
        return;
    }
    if (PopupMenu1->listIndex() < 0 || PopupMenu2->listIndex() < 0)
        return refuse("Bitte geben Sie einen Prüfer und das Prüfergebnis an",
                      "Please choose a inspector and test result");
    const QDate date = wizarddate::parse(dateText);
    // Validity comes before the comparison, which means nothing for an invalid date. Today itself
    // is allowed; tomorrow is refused.
    if (!date.isValid()) return refuse("Ungültige Datumsformat", "Invalid date format");
    if (date > today) return refuse(FutureDateDe, FutureDateEn);
    // Asked after the plain refusals, so nobody answers the question for an entry that would be
    // turned down anyway.
    if (!confirmUnmeasured()) return;
    const std::optional<wizardparts::Costs::Choice> cost = costs().choice();
    if (!cost) return;
    // Interval and state of the window's gauge: the main list may show another.
    const std::optional<wizardparts::Gauge> g =
        wizardparts::readGauge(index, QStringLiteral("AddVorgangCheckInt"), toolid);
    // A gauge another desk deleted or replaced: told, and OK no longer offered.
    if (!g) return ButtonOK->setEnabled(!transactions::refusedForAnotherDesk());
    // Counts from the entered calibration date, not from today, and uses the interval just read,
    // so a change made to the gauge while the window stood open is taken into account.
    App.nextkal = CalcNextCal(date.day(), date.month(), date.year(), g->intervall);
    // CalcNextCal has said why; an empty date must not become the due date.
    if (App.nextkal.isEmpty()) return;
    // Decided once, since the copy, the file name passed to the booking, the undo and the clearing
    // of the field must all agree.
    const bool copies = !EditFieldKalibschein->text().isEmpty();
    // The copy comes before the booking, which is given ksfilename, so no check is booked with a
    // file that could not be copied.
    if (copies && !wizardparts::copyCertificate(title)) return;
    // Only a true result closes the window. On false the copied certificate is taken back, so no
    // file stays behind without its check.
    if (!AddVorgangCheckInt(g->intervall, App.nextkal, transactions::dateText(date), cost->mode,
                            cost->betrag1, cost->betrag2, cost->kst1, cost->kst2, g->statusId,
                            copies ? ksfilename : QString(), resetextern, rating)) {
        // The check did not stand and has said why; the wizard keeps its entries.
        if (copies) wizardparts::uncopyCertificate();
        return;
    }
    // The certificate now belongs to the booked check. Emptying the field keeps it from being
    // booked again, and the default palette drops any colours set on it.
    if (copies) {
        EditFieldKalibschein->setText(QString());
        EditFieldKalibschein->setPalette(QPalette());
    }
    // Closed before the note, so the message does not appear over a finished wizard. What follows
    // uses local values and free functions, no members of the window.
    close();
    if (wizardparts::speaks())
        transactions::showNote(title, deEn("Intervallprüfung erfolgreich durchgeführt",
                                           "Interval calibration successfuly completed"));
}

void wizzard11::PushButton2_Action() {
    close();
}

void wizzard11::ButtonZurueck_Action() {
    // Ends this check without booking. If no first step is open, showWizzard1() builds one from
    // the main window's selection at that moment, not from this window's index.
    close();
    showWizzard1();
}
