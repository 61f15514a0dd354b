/*
 * Builds the window of the repair wizard's second step and carries a repair from its entry to its
 * record. openFor returns the one shared window and fills it through Event_Open, which stores the
 * gauge's id and toolid for later. ButtonOK_Action checks date and costs, reads the gauge again by
 * these two, copies the attachment and only then records the repair. A copy whose record fails is
 * taken back. The cost controls are handed as a group to wizardparts::Costs, which handles their
 * clicks and delivers the choice.
 */
#include "transactions/wizzard13.h"

#include "app/Application.h"
#include "controls/CalendarWindow.h"
#include "core/FileTypes.h"
#include "transactions/CheckWizardPictures.h"
#include "transactions/CostCentrePopups.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardDate.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard1.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace {
// A QPointer turns null when the window is destroyed, so get() then builds a new one and never
// returns a dangling pointer.
QPointer<wizzard13> g_instance;

using wizardparts::button;
using wizardparts::field;
using wizardparts::label;
} // namespace

wizzard13* wizzard13::get() {
    if (!g_instance) g_instance = new wizzard13();
    return g_instance;
}

wizzard13* wizzard13::openFor(int artikelId, const QString& toolid) {
    wizzard13* w = get();
    // Event_Open runs once per window, as nothing here sets opened_ back. While the window exists,
    // a call for another gauge still returns it with its first gauge, so a caller must not assume
    // that its own arguments are shown.
    if (!w->opened_) w->Event_Open(artikelId, toolid);
    return w;
}

wizzard13::wizzard13() {
    wizardparts::wizardFrame(this, QString::fromUtf8("Wizard - Reparatur (2 von 2)"), 530, 400);
    CreateControls();
}

void wizzard13::CreateControls() {
    TabPanel1 = new controls::TabPanel(this);
    TabPanel1->setGeometry(10, 78, 510, 282);
    QWidget* repair = TabPanel1->addPage(QStringLiteral("Reparatur"));
    QWidget* cost = TabPanel1->addPage(QStringLiteral("Kosten"));
    TabPanel1->setValue(0);

    // In the keyboard order of the pages.
    EditField1 = field<controls::TextArea>(repair, 10, 66, 482, 140);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wizardparts::limitText(EditField1, 255);
    StaticText1 = label(repair, "Bemerkungen/Reparaturbeschreibung:", 10, 44, 320);
    RBgesamtkosten = new QRadioButton(QStringLiteral("Gesamtkosten"), cost);
    RBgesamtkosten->setGeometry(10, 36, 200, 20);
    RBeinzelkosten = new QRadioButton(QStringLiteral("Geteilte Kosten"), cost);
    RBeinzelkosten->setGeometry(10, 96, 200, 20);
    EditBetrag = field<controls::EditField>(cost, 80, 60, 100);
    // The three cost-centre popups are inherited, so they exist before this constructor body runs.
    // setParent moves a widget to position 0, 0 of its new parent, which is why the geometry has
    // to be set after it.
    PopupKST1->setParent(cost);
    PopupKST1->setGeometry(320, 120, 170, 22);
    StaticText4 = label(cost, "Kostenstelle:", 216, 120, 100, 22, true);
    PopupKST2->setParent(cost);
    PopupKST2->setGeometry(320, 150, 170, 22);
    StaticText5 = label(cost, "Kostenstelle:", 216, 150, 100, 22, true);
    EditBetrag1 = field<controls::EditField>(cost, 80, 120, 100);
    EditBetrag2 = field<controls::EditField>(cost, 80, 150, 100);
    PopupKST->setParent(cost);
    PopupKST->setGeometry(320, 60, 170, 22);
    StaticText6 = label(cost, "Kostenstelle:", 216, 60, 100, 22, true);
    CheckBox1 = new controls::CheckBox(QStringLiteral("Kosten erfassen"), cost);
    CheckBox1->setGeometry(10, 10, 200, 20);
    StaticText7 = label(cost, "Betrag:", 16, 60, 60, 22, true);
    StaticText8 = label(cost, "Betrag:", 16, 120, 60, 22, true);
    StaticText9 = label(cost, "Betrag:", 16, 150, 60, 22, true);
    StaticText10 = label(cost, "EUR", 184, 60, 40, 22);
    StaticText11 = label(cost, "EUR", 184, 120, 40, 22);
    StaticText12 = label(cost, "EUR", 184, 150, 40, 22);
    for (controls::EditField* f : {EditBetrag, EditBetrag1, EditBetrag2})
        f->setAlignment(Qt::AlignRight);
    // The cost page starts locked except for CheckBox1, whose click goes to the handlers of
    // costs().
    for (QWidget* off :
         std::initializer_list<QWidget*>{RBgesamtkosten, RBeinzelkosten, EditBetrag, EditBetrag1, EditBetrag2,
                                         PopupKST, PopupKST1, PopupKST2})
        off->setEnabled(false);
    EditFieldRepDatum = field<controls::EditField>(repair, 62, 12, 110);
    // The date changes only through the calendar button, but ButtonOK_Action still parses and
    // checks it.
    EditFieldRepDatum->setReadOnly(true);
    StaticText13 = label(repair, "Datum:", 10, 12, 50, 22);
    CheckBox2 = new controls::CheckBox(QString::fromUtf8("Status EXTERN zurücksetzen"), repair);
    CheckBox2->setGeometry(220, 12, 272, 22);
    // ButtonOK_Action reads the box even while it is hidden, so this tick also counts for gauges
    // whose window never shows it.
    CheckBox2->setValue(true);
    CheckBox2->hide();
    BevelButton1 =
        wizardparts::iconButton(repair, checkwizard::picture(QStringLiteral("calendaricon")), 176, 12);
    EditField2 = new wizardparts::DropField(repair);
    EditField2->setGeometry(82, 216, 300, 22);
    EditField2->setSuffixes(FileTypes::pApplicationPdf.suffixes());
    // Label and field stay hidden until Event_Open finds a certificate folder in the preferences.
    EditField2->hide();
    StaticText14 = label(repair, "Anhang:", 10, 216, 70, 22);
    StaticText14->hide();
    ButtonOK = button(this, "OK", 431, 370);
    ButtonOK->setDefault(true);
    PushButton2 = button(this, "Abbrechen", 332, 370);
    StaticText2 = label(this, "Reparatur", 20, 8, 300, 33);
    QFont heading = StaticText2->font();
    heading.setPixelSize(24);
    heading.setBold(true);
    StaticText2->setFont(heading);
    StaticText3 = label(this, "Prüfmittel Ident.-Nr:", 20, 48, 130);
    ButtonZurueck = button(this, "< Zurück", 233, 370);
    StaticToolId = label(this, "statictoolid", 152, 48, 300);
    StaticToolId->setBold(true);
    wizardparts::followCaption(StaticText3, StaticToolId);

    ContextualMenu1 = wizardparts::editMenu(EditField1);
    // The chosen entry is passed on by its text, not by its action.
    connect(ContextualMenu1, &QMenu::triggered, this,
            [this](QAction* a) { ContextualMenu1_Action(a->text()); });
    // clicked comes from the user and, unlike toggled, not from setChecked. costs() is built anew
    // at each click, so the lambdas hold nothing but this, and the connections end with the
    // window.
    connect(RBgesamtkosten, &QRadioButton::clicked, this, [this] { costs().RBgesamtkosten_Action(); });
    connect(RBeinzelkosten, &QRadioButton::clicked, this, [this] { costs().RBeinzelkosten_Action(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { costs().CheckBox1_Action(); });
    connect(CheckBox2, &QCheckBox::clicked, this, &wizzard13::CheckBox2_Action);
    connect(BevelButton1, &controls::BevelButton::clicked, this, &wizzard13::BevelButton1_Action);
    // dropObject is a plain callback and not a signal: it has one receiver, and a second
    // assignment would replace this one.
    EditField2->dropObject = [this](const QString& path) { EditField2_DropObject(path); };
    connect(ButtonOK, &QPushButton::clicked, this, &wizzard13::ButtonOK_Action);
    connect(PushButton2, &QPushButton::clicked, this, &wizzard13::PushButton2_Action);
    connect(ButtonZurueck, &QPushButton::clicked, this, &wizzard13::ButtonZurueck_Action);
}

wizardparts::Costs wizzard13::costs() const {
    // The entries are matched by position to the members of wizardparts::Costs, and widgets of the
    // same type stand side by side, so the compiler would not notice a swap.
    return {CheckBox1,   RBgesamtkosten, RBeinzelkosten, EditBetrag, EditBetrag1,
            EditBetrag2, PopupKST,       PopupKST1,      PopupKST2};
}

// Fills the window for one gauge and marks it as opened, after which openFor leaves it alone.
void wizzard13::Event_Open(int artikelId, const QString& gaugeToolid) {
    opened_ = true;
    const QDate today = wizarddate::today();
    const bool de = App.sprachversion == 0;
    TabPanel1->setCaption(0, de ? QStringLiteral("Reparatur") : QStringLiteral("Repair"));
    TabPanel1->setCaption(1, de ? QStringLiteral("Kosten") : QStringLiteral("Expenses"));
    StaticText14->setText(de ? QStringLiteral("Anhang:") : QStringLiteral("Appendix:"));
    // Without a certificate folder an attachment could not be kept. The field then stays hidden
    // and empty, and ButtonOK_Action records the repair without one.
    const bool certificates = !App.pref_kspath.isEmpty();
    StaticText14->setVisible(certificates);
    EditField2->setVisible(certificates);
    toolid = gaugeToolid;
    // ButtonOK_Action reads the gauge again by this id, so the repair stays tied to it even if
    // another gauge is selected in the main list meanwhile.
    index = artikelId;
    // The popups are loaded first, so that displayCostCentre below works on the finished lists.
    LoadKSTPopupKosten(QStringLiteral("rep"));
    // The window's own gauge, not whatever the main list shows by now.
    const std::optional<wizardparts::Gauge> g = wizardparts::readGauge(index, QStringLiteral("wizzard13"));
    // If the gauge cannot be read, the cost centre held in App is used instead; the status below
    // falls back in the same way.
    wizardparts::displayCostCentre(QStringLiteral("rep"), g ? g->kostenstelleId : App.kostenstelle);
    StaticToolId->setText(toolid);
    for (controls::StaticText* currency : {StaticText10, StaticText11, StaticText12})
        currency->setText(App.pref_waehrung);
    EditFieldRepDatum->setText(wizarddate::text(today));
    // Only a gauge with status 5 gets the choice to reset it.
    CheckBox2->setVisible((g ? g->statusId : App.statuspm) == 5);
}

void wizzard13::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape, and it does not close the window.
    if (controls::swallowEscape(event)) return;
    CheckWizardBase::keyPressEvent(event);
}

void wizzard13::CheckBox2_Action() {
    resetextern = CheckBox2->value();
}

void wizzard13::BevelButton1_Action() {
    // A cancelled calendar returns nothing, and the field keeps its date.
    if (const std::optional<QDate> d = controls::CalendarWindow::pickDate())
        EditFieldRepDatum->setText(wizarddate::text(*d));
}

void wizzard13::EditField2_DropObject(const QString& path) {
    wizardparts::acceptCertificate(EditField2, path);
}

void wizzard13::ContextualMenu1_Action(const QString& item) {
    wizardparts::editMenuAction(EditField1, item);
}

// Each check returns with the window open and the entries kept, and nothing is written before all
// of them have passed.
void wizzard13::ButtonOK_Action() {
    using transactions::deEn;
    const QString title = deEn("Vorgang Reparatur", "Repair");
    const QDate today = wizarddate::today();
    const QString dateText = EditFieldRepDatum->text();
    resetextern = CheckBox2->value();
    const QDate date = wizarddate::parse(dateText);
    if (!date.isValid()) {
        // In a language without messages the method still stops here, only silently.
        if (wizardparts::speaks())
            transactions::showStop(title, deEn("Ungültige Datumsformat", "Invalid date format"));
        return;
    }
    // A repair dated today passes; tomorrow is refused.
    if (date > today) {
        if (wizardparts::speaks()) transactions::showNote(title, deEn(FutureDateDe, FutureDateEn));
        return;
    }
    const std::optional<wizardparts::Costs::Choice> cost = costs().choice();
    // An empty result ends the saving, and this method adds no message of its own.
    if (!cost) return;
    // Read again because the window may have been open for a while: the status recorded below is
    // the gauge's current one, not the one Event_Open saw. toolid is given as well, so that an id
    // alone is not enough to match.
    const std::optional<wizardparts::Gauge> g =
        wizardparts::readGauge(index, QStringLiteral("AddVorgangRep"), toolid);
    // A gauge another desk deleted or replaced: told, and OK no longer offered.
    if (!g) return ButtonOK->setEnabled(!transactions::refusedForAnotherDesk());
    // The attachment is kept like an interval check's certificate: copied into
    // the certificate folder and named on the repair.
    const bool copies = !EditField2->text().isEmpty();
    // The copy comes before the record, so a repair never names an attachment whose copying
    // failed.
    if (copies && !wizardparts::copyCertificate(title)) return;
    if (!AddVorgangRep(transactions::dateText(date), cost->mode, cost->betrag1, cost->betrag2, cost->kst1,
                       cost->kst2, g->statusId, resetextern, copies ? EditField2->text() : QString())) {
        // Without its record the copy would be left over in the folder. The window stays open, and
        // a further try can copy the file again.
        if (copies) wizardparts::uncopyCertificate();
        return;
    }
    close();
    // title is a local string, so the note needs nothing from the window that has just been
    // closed.
    if (wizardparts::speaks())
        transactions::showNote(
            title, deEn("Reparatur erfolgreich festgehalten", "Gage repair successfuly completed"));
}

void wizzard13::PushButton2_Action() {
    close();
}

void wizzard13::ButtonZurueck_Action() {
    // Leads back to the first step without recording anything.
    close();
    showWizzard1();
}
