/*
 * Builds and drives the second step of extending a gauge's test period, with one shared window at
 * a time. openFor() creates the dialog if there is none, and Event_Open() then stores the gauge
 * and has the list of months filled. OK passes the gauge to AddVorgangExtendInterval() and closes
 * when that succeeds; "Abbrechen" only closes, and "Zurück" closes and shows the first step. The
 * dialog deletes itself on closing, so each new window starts without a gauge.
 */
#include "transactions/wizzard14.h"

#include "app/Application.h"
#include "transactions/MasterDataFills.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/Recorder.h"
#include "transactions/wizzard1.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace {
// Turns null by itself once the dialog is destroyed, which is how get() knows to build a new one.
QPointer<wizzard14> g_instance;
}

wizzard14* wizzard14::get() {
    if (!g_instance) g_instance = new wizzard14();
    return g_instance;
}

// Only the first call binds the window to a gauge. While it is open for gauge 7, a call with 9
// returns it still set to 7 and drops the new arguments.
wizzard14* wizzard14::openFor(int artikelId, const QString& toolid) {
    wizzard14* w = get();
    if (!w->opened_) w->Event_Open(artikelId, toolid);
    return w;
}

wizzard14::wizzard14() {
    using wizardparts::button;
    using wizardparts::label;
    setAttribute(Qt::WA_DeleteOnClose);
    wizardparts::wizardFrame(this, QString::fromUtf8("Wizard - Prüfzeitraum verlängern (2 von 2)"), 480, 290);
    StaticText2 = label(this, "Prüfzeitraum verlängern", 28, 21, 330, 33);
    QFont heading = StaticText2->font();
    heading.setPixelSize(22);
    heading.setBold(true);
    StaticText2->setFont(heading);
    StaticText3 = label(this, "Prüfmittel Ident.-Nr.:", 28, 66, 125);
    StaticToolId = label(this, "", 154, 66, 298);
    StaticToolId->setBold(true);
    wizardparts::followCaption(StaticText3, StaticToolId);
    StaticText4 = label(this, "Verlängern um:", 28, 96, 125);
    PopupMenuExtendInterval = new controls::PopupMenu(this);
    PopupMenuExtendInterval->setGeometry(154, 96, 60, 20);
    StaticText7 = label(this, "Monat(e)", 220, 96, 100);
    StaticText6 = label(this, "Bemerkungen:", 28, 128, 125);
    EditField1Notes = wizardparts::field<controls::TextArea>(this, 154, 127, 298, 91);
    EditField1Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wizardparts::limitText(EditField1Notes, 255);
    // Puts these captions on the application's default font; the heading and the bold ident keep
    // their own.
    for (controls::StaticText* plain : {StaticText3, StaticText4, StaticText7, StaticText6})
        plain->setFont(QFont());
    ButtonZurueck = button(this, "< Zurück", 145, 250);
    PushButton2 = button(this, "Abbrechen", 255, 250);
    ButtonOK = button(this, "OK", 363, 250);
    ButtonOK->setDefault(true);
    ContextualMenu1 = wizardparts::editMenu(EditField1Notes);
    connect(ContextualMenu1, &QMenu::triggered, this,
            [this](QAction* a) { ContextualMenu1_Action(a->text()); });
    connect(ButtonOK, &QPushButton::clicked, this, &wizzard14::ButtonOK_Action);
    connect(PushButton2, &QPushButton::clicked, this, &wizzard14::PushButton2_Action);
    connect(ButtonZurueck, &QPushButton::clicked, this, &wizzard14::ButtonZurueck_Action);
}

// From here on openFor() leaves the window alone. OK and concerns() work from index, so it must be
// the id that belongs to the ident shown.
void wizzard14::Event_Open(int artikelId, const QString& toolid) {
    opened_ = true;
    index = artikelId;
    this->toolid = toolid;
    StaticToolId->setText(toolid);
    LoadExtendIntervalPopup(artikelId);
}

void wizzard14::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape, and it does not close the window.
    if (controls::swallowEscape(event)) return;
    QDialog::keyPressEvent(event);
}

void wizzard14::ContextualMenu1_Action(const QString& item) {
    wizardparts::editMenuAction(EditField1Notes, item);
}

namespace {

// False only when the gauge's row is known to be gone.
bool gaugeStillThere(int artikelId) {
    trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select count(*) from artikel where artikel_id = ?"),
                                    App.netdb, {artikelId});
    // A nil cursor says nothing about the row, so the gauge counts as present and the user gets
    // the ordinary request to choose a period.
    if (c.isNil()) return true;
    const bool there = c.integer(1) > 0;
    c.close();
    return there;
}

} // namespace

void wizzard14::ButtonOK_Action() {
    using transactions::deEn;
    if (PopupMenuExtendInterval->text().isEmpty()) {
        // No months to offer for a gauge another desk deleted: told as the
        // transactions tell it.
        if (!gaugeStillThere(index)) {
            transactions::refuseGone();
            transactions::showRefusedAsStored(-index);
            return;
        }
        // speaks() decides only whether the message appears; with no month chosen, nothing is
        // extended either way.
        if (wizardparts::speaks())
            transactions::showStop(deEn("Prüfintervall verlängern", "Extend check interval"),
                                   deEn("Bitte wählen Sie eine Zeitraum aus", "Please choose a interval"));
        return;
    }
    // The window's own gauge; a failed extension has said why and keeps the
    // window, one another desk overtook has closed it.
    if (AddVorgangExtendInterval({index, toolid, {}, {}})) close();
}

void wizzard14::PushButton2_Action() {
    close();
}

// Deletion on close waits for the event loop, so the handler can still finish after close(). The
// gauge is not passed to the first step.
void wizzard14::ButtonZurueck_Action() {
    close();
    showWizzard1();
}
