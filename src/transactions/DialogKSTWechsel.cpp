/*
 * Books a gauge to another cost centre through a single modal dialog. openFor copies the selected
 * gauge from App into the dialog once, and from then on the handlers work with these copies, not
 * with App. OK hands them to AddVorgangKSTChange1 and closes the dialog if that succeeds. When the
 * booking is refused because the gauge has changed meanwhile, showStoredCostCentre replaces the
 * copied cost centre with the stored one.
 */
#include "transactions/DialogKSTWechsel.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "transactions/MasterDataFills.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardDate.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/Recorder.h"

#include <QKeyEvent>
#include <QPointer>

namespace {
// Turns null by itself when the closed dialog is deleted, so get() then builds a new one.
QPointer<DialogKSTWechsel> g_instance;
}

DialogKSTWechsel* DialogKSTWechsel::get() {
    if (!g_instance) g_instance = new DialogKSTWechsel();
    return g_instance;
}

DialogKSTWechsel* DialogKSTWechsel::openFor() {
    DialogKSTWechsel* d = get();
    // An instance that is already open keeps its gauge and the user's entries; running Event_Open
    // again would overwrite them with the present selection.
    if (!d->opened_) d->Event_Open();
    return d;
}

DialogKSTWechsel::DialogKSTWechsel() {
    using wizardparts::label;
    // Closing deletes the dialog, so the next opening starts with opened_ false and empty fields.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kostenstellenwechsel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(480, 340);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    StaticText2 = label(this, "Kostenstellenwechsel", 36, 19, 330, 33);
    QFont heading = StaticText2->font();
    heading.setPixelSize(22);
    heading.setBold(true);
    StaticText2->setFont(heading);
    StaticText3 = label(this, "Prüfmittel Ident.-Nr.:", 36, 64, 125);
    StaticToolId = label(this, "", 162, 64, 125);
    StaticToolId->setBold(true);
    StaticText1 = label(this, "Von Kostenstelle:", 36, 90, 114);
    Statickst = label(this, "", 162, 89, 298, 22);
    Statickst->setFrameShape(QFrame::StyledPanel);
    StaticText4 = label(this, "Nach Kostenstelle:", 36, 117, 114);
    PopupMenuKST = new controls::PopupMenu(this);
    PopupMenuKST->setGeometry(162, 117, 298, 20);
    StaticText5 = label(this, "Datum:", 36, 146, 114);
    EditField1datum = wizardparts::field<controls::EditField>(this, 162, 145, 101);
    EditField1datum->setReadOnly(true);
    StaticText6 = label(this, "Bemerkungen", 36, 178, 114);
    EditField1Notes = wizardparts::field<controls::TextArea>(this, 162, 179, 298, 91);
    EditField1Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A default-constructed QFont sets no attribute of its own, so these captions take the font
    // inherited from the dialog.
    for (controls::StaticText* plain : {StaticText3, StaticText1, StaticText4, StaticText5, StaticText6})
        plain->setFont(QFont());
    wizardparts::followCaption(StaticText3,
                               {StaticToolId, Statickst, PopupMenuKST, EditField1datum, EditField1Notes});
    PushButton2 = wizardparts::button(this, "Abbrechen", 259, 295);
    // Return triggers "Abbrechen", so a booking needs a deliberate press of OK.
    PushButton2->setDefault(true);
    ButtonOK = wizardparts::button(this, "OK", 367, 295);
    // Only a user's choice is checked; the dialog's own choices are not.
    connect(PopupMenuKST, &QComboBox::activated, this, &DialogKSTWechsel::PopupMenuKST_Change);
    connect(ButtonOK, &QPushButton::clicked, this, &DialogKSTWechsel::ButtonOK_Action);
    connect(PushButton2, &QPushButton::clicked, this, &DialogKSTWechsel::PushButton2_Action);
}

void DialogKSTWechsel::Event_Open() {
    opened_ = true;
    // These three values identify the gauge for the rest of the dialog's life. They are taken
    // together so that id, ident and cost centre belong to the same selection.
    artikelId = App.index;
    ident = App.toolid;
    kostenstelleId = App.kostenstelle;
    StaticToolId->setText(App.toolid);
    LoadKSTPopupCH1();
    // Row 0 stands for no choice: PopupMenuKST_Change ignores it and falls back to it after a
    // refused choice.
    PopupMenuKST->setListIndex(0);
    Statickst->setText(KSTvonPM(kostenstelleId));
    EditField1datum->setText(wizarddate::text(wizarddate::today()));
}

void DialogKSTWechsel::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (controls::swallowEscape(event)) return;
    QDialog::keyPressEvent(event);
}

void DialogKSTWechsel::PopupMenuKST_Change() {
    const int row = PopupMenuKST->listIndex();
    // Neither row 0 nor an empty selection (-1) names a target, so there is nothing to compare.
    if (row <= 0) return;
    // By the entry's id: another cost centre may carry the same name.
    if (PopupMenuKST->rowTag(row).toInt() != kostenstelleId) return;
    controls::msgBox(transactions::deEn("Bitte wählen Sie eine andere Kostenstelle",
                                        "Plaese select a different location"));
    PopupMenuKST->setListIndex(0);
}

void DialogKSTWechsel::ButtonOK_Action() {
    using transactions::deEn;
    if (PopupMenuKST->text().isEmpty()) {
        // Whether the message appears depends on speaks(), but the return below does not: without
        // a target nothing is booked either way.
        if (wizardparts::speaks())
            transactions::showStop(deEn("Kostenstellenwechsel", "Change location/cost centre"),
                                   deEn("Bitte wählen Sie eine neue Kostenstelle aus",
                                        "Please choose a new location/cost centre"));
        return;
    }
    // The dialog's gauge; a failed change has said why and keeps the dialog.
    // Another desk changed or deleted the gauge: the refusal's showAsStored
    // has shown where it stands now.
    if (AddVorgangKSTChange1({artikelId, ident, kostenstelleId, {}})) close();
}

// Reads the gauge again and adopts its stored cost centre. Example: the dialog opened with cost
// centre 3 and another desk has since booked the gauge to 7. The dialog then shows 7 as the
// origin, and if 7 was also the chosen target, the choice goes back to row 0. showAsStored
// disables OK beforehand, so a failed read or a different gauge under the id leaves it disabled.
void DialogKSTWechsel::showStoredCostCentre() {
    try {
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select kostenstelle_id, ident_nr, status_id from artikel where artikel_id = ?"),
            App.netdb, {artikelId});
        // Another gauge under the id: the dialog keeps what it showed of its own.
        const bool same = !c.eof() && c.text(2) == ident;
        // The values are taken out before the cursor is closed; the 0 for a gauge that does not
        // match is never shown, because the method returns first.
        const int stored = same ? c.integer(1) : 0;
        const bool inUse = same && c.integer(3) == 1;
        c.close();
        if (!same) return;
        // The dialog's reading is the gauge as it stands: the next OK is
        // judged against what it shows now.
        kostenstelleId = stored;
        Statickst->setText(KSTvonPM(stored));
        const int row = PopupMenuKST->listIndex();
        // The chosen target has become the gauge's present cost centre, so it no longer describes
        // a change.
        if (row > 0 && PopupMenuKST->rowTag(row).toInt() == stored) PopupMenuKST->setListIndex(0);
        // State 1 is the in-use state; with any other state OK stays disabled while the dialog
        // remains open.
        ButtonOK->setEnabled(inUse);
    } catch (const std::exception&) {
    }
}

void DialogKSTWechsel::PushButton2_Action() {
    close();
}
