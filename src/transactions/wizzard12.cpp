/*
 * Builds the check window, connects its controls to their handlers and fills it for one gauge. A
 * single window is registered at a time: get() binds a new one to the gauge shown in the main
 * window, openFor() to the gauge passed in, and closing it frees the place. The constructor lays
 * out three tabs and the strip below them, partly from controls inherited from CheckWizard, and
 * connects the handlers last. Event_Open then settles the gauge, reads its state and cost centre,
 * loads the step lists and popups, and computes the starting rating from the loaded steps.
 */
#include "transactions/wizzard12.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "measurement/GraphCanvas.h"
#include "transactions/CheckWizardPictures.h"
#include "transactions/CostCentrePopups.h"
#include "transactions/MasterDataFills.h"
#include "transactions/StepLists.h"
#include "transactions/WizardDate.h"
#include "transactions/WizardParts.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>

namespace {

// Turns null by itself when the window is destroyed, so a window deleted without a close event
// leaves no dangling pointer.
QPointer<wizzard12> g_instance;

// Sizes are the layout's points, one pixel each.
template <class W> W* sized(W* w, QRect r, int size = 12) {
    w->setGeometry(r);
    // Starts from the widget's own font, so family and weight stay and only the size changes.
    QFont f = w->font();
    f.setPixelSize(size);
    w->setFont(f);
    return w;
}

using wizardparts::label;
using wizardparts::textSize;

// enabled and readOnly are independent: a read-only field stays so when it is enabled later. align
// carries only the horizontal part, as vertical centring is added here.
controls::EditField* field(QWidget* parent, QRect r, bool enabled, bool readOnly,
                           Qt::Alignment align = Qt::AlignLeft) {
    auto* f = sized(new controls::EditField(parent), r, 11);
    f->setEnabled(enabled);
    f->setReadOnly(readOnly);
    f->setAlignment(align | Qt::AlignVCenter);
    return f;
}

// The caption is read as UTF-8, which "Prüfergebnisse" needs to keep its umlaut.
QGroupBox* group(QWidget* parent, const char* caption, QRect r) {
    return sized(new QGroupBox(QString::fromUtf8(caption), parent), r);
}

controls::TextArea* hintArea(QWidget* parent, QRect r) {
    auto* a = sized(new controls::TextArea(parent), r, 11);
    a->setReadOnly(true);
    // With the bar always present, short and long hints wrap at the same width.
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return a;
}

// A framed rectangle holding the hint icon.
controls::Canvas* hintIcon(QWidget* parent, QFrame*& frame) {
    // The frame goes back through the reference parameter and the canvas is its child, so moving,
    // hiding or deleting the frame takes the icon along. The 32-pixel canvas sits centred: 6 + 32
    // + 6 = 44.
    frame = new QFrame(parent);
    frame->setGeometry(12, 24, 44, 44);
    frame->setFrameShape(QFrame::Box);
    auto* c = new controls::Canvas(frame);
    c->setGeometry(6, 6, 32, 32);
    c->setBackdrop(checkwizard::picture(QStringLiteral("Hint")));
    return c;
}

controls::BevelButton* iconButton(QWidget* parent, const char* picture, int x, int y) {
    return wizardparts::iconButton(parent, checkwizard::picture(QString::fromLatin1(picture)), x, y, {28, 26},
                                   20);
}

void stepList(controls::ListBox* list, QWidget* parent, QRect r, const char* widths) {
    // The list already exists and only changes its parent. This comes before the geometry because
    // Qt moves a widget to (0, 0) when it gets a new parent, and the coordinates count from that
    // parent.
    list->setParent(parent);
    list->setGeometry(r);
    list->setColumnWidths(QString::fromLatin1(widths));
    QFont f = list->font();
    f.setPixelSize(11);
    list->setFont(f);
}

} // namespace

// ---- the single instance -------------------------------------------------------

wizzard12* wizzard12::current() {
    return g_instance.data();
}

// A window that is already open comes back as it is, still bound to its first gauge even if the
// main window now shows another.
wizzard12* wizzard12::get() {
    if (!g_instance) {
        auto* w = new wizzard12();
        // The loaders of the open handler reach the window through get().
        g_instance = w;
        w->Event_Open();
    }
    return g_instance;
}

// Both arguments count only when a new window is built; an open one is returned unchanged,
// whatever gauge it belongs to.
wizzard12* wizzard12::openFor(int artikelId, const QString& toolid) {
    if (!g_instance) {
        auto* w = new wizzard12();
        g_instance = w;
        // The handed-over gauge must be in place before Event_Open, which reads these members once
        // to choose between it and the main window's gauge.
        w->handedOver_ = true;
        w->handedIndex_ = artikelId;
        w->handedToolid_ = toolid;
        w->Event_Open();
    }
    return g_instance;
}

// ---- layout --------------------------------------------------------------------

wizzard12::wizzard12() {
    wizardparts::wizardFrame(this, QString::fromUtf8("Wizard - Prüfung (2 von 2)"), 668, 500);

    TabPanel1 = sized(new controls::TabPanel(this), QRect(9, 8, 650, 400));
    // The order of the pages fixes the indexes 0, 1 and 2 under which Event_Open sets the captions
    // again in the chosen language.
    buildMeasuredTab(TabPanel1->addPage(QStringLiteral("Messwerte")));
    buildAttributiveTab(TabPanel1->addPage(QStringLiteral("Attributiv")));
    buildResultsTab(TabPanel1->addPage(QStringLiteral("Ergebnisse und Kosten")));
    TabPanel1->setValue(0);

    StaticText20 = label(this, "Bewertung: 0 %", 440, 414, 210, 20, true);
    CheckBox2 = sized(new controls::CheckBox(QStringLiteral("Status EXTERN zurücksetzen"), this),
                      QRect(14, 414, 250, 20));
    // Ticked while still hidden: when Event_Open shows the box, for a gauge whose status_id is 5,
    // it appears already ticked.
    CheckBox2->setValue(true);
    CheckBox2->hide();
    StaticTextKalibschein = label(this, "Kalibrierschein:", 14, 440, 100, 22);
    sized(EditFieldKalibschein, QRect(116, 440, 250, 22));
    EditFieldKalibschein->setPlaceholderText(
        QString::fromUtf8("Kalibrierscheindatei hier per Drag&Drop einfügen"));
    EditFieldKalibschein->setAutoFillBackground(true);
    StaticText3 = label(this, "Ident-Nr.:", 14, 470, 70);
    statictoolid = label(this, "statictoolid", 86, 470, 260);
    textSize({StaticText20, StaticText3, statictoolid}, 11);
    StaticText1->setParent(this);
    StaticText1->setGeometry(350, 470, 60, 20);
    StaticText1->setText(QStringLiteral("Label:"));
    {
        QFont small = StaticText1->font();
        small.setPixelSize(8);
        StaticText1->setFont(small);
    }
    // Never meant for the eye here: Event_Open writes the gauge's id into this hidden label as
    // text.
    StaticText1->hide();
    ButtonZurueck =
        sized(new controls::PushButton(QString::fromUtf8("< Zurück"), this), QRect(380, 468, 89, 22));
    PushButton2 = sized(new controls::PushButton(QStringLiteral("Abbrechen"), this), QRect(475, 468, 89, 22));
    ButtonOK = sized(new controls::PushButton(QStringLiteral("OK"), this), QRect(570, 468, 89, 22));
    // Without auto-default these buttons do not take over the Enter key when they have the focus;
    // it stays with OK.
    ButtonZurueck->setAutoDefault(false);
    PushButton2->setAutoDefault(false);
    ButtonOK->setDefault(true);

    // Comes last because it uses the control pointers the builders have just set. It also means
    // that the starting values, such as the tick in CheckBox2, run no handler.
    connectHandlers();
}

void wizzard12::buildMeasuredTab(QWidget* page) {
    GroupBox1 = group(page, "Messwerte", QRect(6, 4, 632, 212));
    stepList(TestIntListBox1, GroupBox1, QRect(10, 20, 612, 118), "0,180,100,80,80");
    // Replaces the five widths stepList has just set with seven entries. The leading 0 gives
    // column 0 no visible width.
    TestIntListBox1->setColumnWidths(QStringLiteral("0,180,100,80,80,*,*"));
    EditField1 = field(GroupBox1, QRect(10, 146, 150, 22), false, true);
    StaticText2 = label(GroupBox1, "Soll:", 162, 146, 36, 22, true);
    EditField3 = field(GroupBox1, QRect(200, 146, 86, 22), false, true, Qt::AlignRight);
    StaticText6 = label(GroupBox1, "mm", 289, 146, 34, 22);
    StaticText23 = label(GroupBox1, "-", 322, 146, 10, 22, true);
    GraphCanvas1 = new GraphCanvas(GroupBox1);
    GraphCanvas1->setGeometry(334, 146, 64, 22);
    GraphCanvas1->setFocusPolicy(Qt::NoFocus);
    StaticText22 = label(GroupBox1, "+", 400, 146, 10, 22);
    StaticText4 = label(GroupBox1, "Ist:", 410, 146, 30, 22, true);
    // Writable, unlike EditField1 and EditField3, but disabled at first like the remark,
    // BevelButton2 and PushButton1, since no step is selected yet.
    EditField4 = field(GroupBox1, QRect(442, 146, 120, 22), false, false, Qt::AlignRight);
    StaticText5 = label(GroupBox1, "mm", 566, 146, 56, 22);
    textSize({StaticText2, StaticText6, StaticText23, StaticText22, StaticText4, StaticText5}, 11);
    StaticText8 = label(GroupBox1, "Bemerkung:", 10, 178, 80, 22);
    EditField5->setParent(GroupBox1);
    sized(EditField5, QRect(92, 178, 380, 22), 11);
    EditField5->setEnabled(false);
    BevelButton2 = iconButton(GroupBox1, "reference", 478, 176);
    BevelButton2->setEnabled(false);
    PushButton1 =
        sized(new controls::PushButton(QStringLiteral("Speichern"), GroupBox1), QRect(512, 178, 110, 22));
    PushButton1->setAutoDefault(false);
    PushButton1->setEnabled(false);

    GroupBox5 = group(page, "Hinweise", QRect(6, 220, 632, 146));
    // Canvas10 belongs to the measured tab and Canvas2 to the attributive one, the reverse of
    // wizzard11.
    Canvas10 = hintIcon(GroupBox5, Rectangle1);
    EditField7 = hintArea(GroupBox5, QRect(64, 22, 558, 114));
}

void wizzard12::buildAttributiveTab(QWidget* page) {
    GroupBox2 = group(page, "Attributiv", QRect(6, 4, 632, 212));
    stepList(TestIntListBox2, GroupBox2, QRect(10, 20, 612, 182), "0,490");
    GroupBox6 = group(page, "Hinweise", QRect(6, 220, 632, 146));
    Canvas2 = hintIcon(GroupBox6, Rectangle2);
    EditField8 = hintArea(GroupBox6, QRect(64, 22, 558, 114));
}

void wizzard12::buildResultsTab(QWidget* page) {
    GroupBox3 = group(page, "Prüfergebnisse", QRect(6, 4, 632, 128));
    EditField6->setParent(GroupBox3);
    sized(EditField6, QRect(10, 22, 300, 96), 11);
    wizardparts::limitText(EditField6, 255);
    StaticText7 = label(GroupBox3, "Prüfergebnis:", 324, 24, 90, 22);
    PopupMenu1->setParent(GroupBox3);
    sized(PopupMenu1, QRect(416, 24, 206, 22));
    StaticText9 = label(GroupBox3, "Datum:", 324, 58, 90, 22);
    EditFieldKalibDatum = field(GroupBox3, QRect(416, 58, 110, 22), true, true);
    // Read-only and without focus, so no date can be typed; Event_Open fills in the current day.
    EditFieldKalibDatum->setFocusPolicy(Qt::NoFocus);
    BevelButton1 = iconButton(GroupBox3, "calendaricon", 530, 56);
    StaticText10 = label(GroupBox3, "Prüfer:", 324, 92, 90, 22);
    PopupMenu2->setParent(GroupBox3);
    sized(PopupMenu2, QRect(416, 92, 206, 22));

    GroupBox4 = group(page, "Kosten (optional)", QRect(6, 136, 632, 230));
    CheckBox1 =
        sized(new controls::CheckBox(QStringLiteral("Kosten erfassen"), GroupBox4), QRect(10, 22, 200, 20));
    RBgesamtkosten =
        sized(new QRadioButton(QStringLiteral("Gesamtkosten"), GroupBox4), QRect(10, 50, 200, 20));
    RBeinzelkosten =
        sized(new QRadioButton(QStringLiteral("Geteilte Kosten"), GroupBox4), QRect(10, 116, 200, 20));
    // The whole cost panel starts locked apart from CheckBox1: the radio buttons here, the amounts
    // and cost centres in the row helper below.
    RBgesamtkosten->setEnabled(false);
    RBeinzelkosten->setEnabled(false);
    // One amount row: "Betrag:", the amount, the currency, "Kostenstelle:", the cost centre.
    auto row = [&](int y, controls::StaticText*& caption, controls::EditField*& amount,
                   controls::StaticText*& currency, controls::StaticText*& kstCaption,
                   controls::PopupMenu* popup) {
        // The label and amount members are still null, so they come in by reference and are set
        // here. The popup already exists and is only moved into the group.
        caption = label(GroupBox4, "Betrag:", 30, y, 60, 22);
        amount = field(GroupBox4, QRect(92, y, 100, 22), false, false, Qt::AlignRight);
        currency = label(GroupBox4, "EUR", 196, y, 50, 22);
        kstCaption = label(GroupBox4, "Kostenstelle:", 260, y, 90, 22);
        popup->setParent(GroupBox4);
        sized(popup, QRect(352, y, 250, 22));
        popup->setEnabled(false);
    };
    // One row stands below "Gesamtkosten" at y 50, and two below "Geteilte Kosten" at y 116 for
    // the split amounts.
    row(78, StaticText14, EditBetrag, StaticText17, StaticText11, PopupKST);
    row(144, StaticText15, EditBetrag1, StaticText18, StaticText12, PopupKST1);
    row(176, StaticText16, EditBetrag2, StaticText19, StaticText13, PopupKST2);
}

void wizzard12::connectHandlers() {
    // Painting and cell clicks go through hooks instead of signals because the widget passes in a
    // painter or takes a bool back from the handler.
    TestIntListBox1->setCellBackgroundPaintHook([this](QPainter& g, int row, int col, const QSize& cell) {
        return TestIntListBox1_CellBackgroundPaint(g, row, col, cell);
    });
    connect(TestIntListBox1, &controls::ListBox::change, this, [this] { TestIntListBox1_Change(); });
    GraphCanvas1->setPaintHook([this](QPainter& g) { GraphCanvas1_Paint(g); });
    connect(PushButton1, &controls::PushButton::action, this, [this] { PushButton1_Action(); });
    TestIntListBox2->setCellBackgroundPaintHook([this](QPainter& g, int row, int col, const QSize& cell) {
        return TestIntListBox2_CellBackgroundPaint(g, row, col, cell);
    });
    connect(TestIntListBox2, &controls::ListBox::change, this, [this] { TestIntListBox2_Change(); });
    connect(TestIntListBox2, &controls::ListBox::cellAction, this,
            [this](int row, int col) { TestIntListBox2_CellAction(row, col); });
    TestIntListBox2->setCellClickHook(
        [this](int row, int col, int x, int y) { return TestIntListBox2_CellClick(row, col, x, y); });
    connect(CheckBox1, &controls::CheckBox::action, this, [this] { costs().CheckBox1_Action(); });
    // toggled also fires for the button that loses the choice. Both buttons share one parent and
    // exclude each other, so switching from one to the other runs both handlers.
    connect(RBgesamtkosten, &QRadioButton::toggled, this, [this] { costs().RBgesamtkosten_Action(); });
    connect(RBeinzelkosten, &QRadioButton::toggled, this, [this] { costs().RBeinzelkosten_Action(); });
    connect(BevelButton1, &controls::BevelButton::action, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &controls::BevelButton::action, this, [this] { BevelButton2_Action(); });
    connect(CheckBox2, &controls::CheckBox::action, this, [this] { CheckBox2_Action(); });
    // The handler has two overloads; the QString parameter picks the one that takes a path.
    EditFieldKalibschein->dropObject = [this](const QString& path) { EditFieldKalibschein_DropObject(path); };
    connect(ButtonZurueck, &controls::PushButton::action, this, [this] { ButtonZurueck_Action(); });
    connect(PushButton2, &controls::PushButton::action, this, [this] { PushButton2_Action(); });
    connect(ButtonOK, &controls::PushButton::action, this, [this] { ButtonOK_Action(); });
}

// ---- opening -------------------------------------------------------------------

void wizzard12::Event_Open() {
    // Taken once at opening: a window left open past midnight keeps showing the day it was opened,
    // unless the date is changed.
    const QDate today = wizarddate::today();
    if (App.sprachversion == 0) {
        TabPanel1->setCaption(0, QStringLiteral("Messwerte"));
        TabPanel1->setCaption(1, QStringLiteral("Attributiv"));
        TabPanel1->setCaption(2, QStringLiteral("Kosten und Ergebnisse"));
    } else {
        TabPanel1->setCaption(0, QStringLiteral("Measuring Values"));
        TabPanel1->setCaption(1, QStringLiteral("Attributive"));
        TabPanel1->setCaption(2, QStringLiteral("Expenses and Results"));
    }
    TestIntListBox2->setColumnType(2, controls::ListBox::CellType::CheckBox);

    // toolid and index must be settled first: the query below uses index, and the loaders are
    // called without being told a gauge.
    if (handedOver_) {
        toolid = handedToolid_;
        index = handedIndex_;
    } else {
        const auto [shownIdent, shownId] = wizardparts::shownGauge();
        toolid = shownIdent;
        // The id arrives as text; an empty or non-numeric one becomes 0.
        index = shownId.trimmed().toInt();
    }
    statictoolid->setText(toolid);
    StaticText1->setText(QString::number(index));
    EditFieldKalibDatum->setText(wizarddate::text(today));

    // The gauge's own state and cost centre: the main list's selection may
    // already show another gauge.
    int state = App.statuspm;
    int costCentre = App.kostenstelle;
    {
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select status_id, kostenstelle_id from artikel where artikel_id = ?"), App.netdb,
            {index});
        // Without a cursor or a matching row, state and costCentre keep the values taken from App
        // above.
        if (!c.isNil() && !c.eof()) {
            // Columns count from 1 in the order of the select, so swapping the two names there
            // would swap state and cost centre.
            state = c.integer(1);
            costCentre = c.integer(2);
        }
        if (!c.isNil()) c.close();
    }

    LoadCheckListbox();
    LoadCheckListbox1();
    LoadBefundPopup1();
    LoadPrueferPopup1();
    tellEmptyInspectorsOnShow(deEn("Prüfung", "Calibration"));
    LoadKSTPopupKosten(QStringLiteral("test"));
    {
        // DisplayKSTPopupKosten has no parameter for a cost centre, so the gauge's own is put into
        // App.kostenstelle just for this call.
        const int selected = App.kostenstelle;
        App.kostenstelle = costCentre;
        try {
            DisplayKSTPopupKosten(QStringLiteral("test"));
        } catch (const std::exception&) {
            controls::msgBox(QStringLiteral("Keine Daten gefunden:DisplayKSTPopupKosten"));
        }
        // Reached after a failed display too, because the catch ends the exception. Without this
        // line the rest of the program would go on with this gauge's cost centre.
        App.kostenstelle = selected;
    }

    for (controls::StaticText* currency : {StaticText17, StaticText18, StaticText19})
        currency->setText(App.pref_waehrung);
    // Adds 11 points for each step of both lists, the most a step can earn: four measured and two
    // attributive steps give 66. The lists must be loaded by now, or the total would be 0.
    bewertungstart = 0;
    for (int row = 0; row < TestIntListBox1->listCount(); ++row)
        bewertungstart += 11;
    for (int row = 0; row < TestIntListBox2->listCount(); ++row)
        bewertungstart += 11;
    // The rating the steps give before any is rated: an OK now books it.
    computeScore();
    // state comes from the gauge's own row where one was found, so the box follows the gauge of
    // this window and not a selection changed since.
    CheckBox2->setVisible(state == 5);
    // The label and the drop field appear only when App.pref_kspath is set; a handed-over
    // certificate is taken up in either case.
    const bool certificates = !App.pref_kspath.isEmpty();
    StaticTextKalibschein->setVisible(certificates);
    EditFieldKalibschein->setVisible(certificates);
    takeHandedOverCertificate();
}

void wizzard12::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button: Escape ends nothing.
    if (!controls::swallowEscape(event)) CheckWizard::keyPressEvent(event);
}

// Clears the entry at closing, without waiting for the object to be destroyed. The comparison with
// this keeps a window that closes late from removing a newer one's entry.
void wizzard12::closeEvent(QCloseEvent* event) {
    // A closed window is gone: the next request builds a new one.
    if (g_instance == this) g_instance.clear();
    CheckWizard::closeEvent(event);
}
