/*
 * Builds and runs the dialog that books a gauge back in. The constructor copies the selected gauge
 * from App, and Event_Open adds its present holder, by id for the booking and by name for the user
 * to see. The OK button hands these copies to AddVorgangRuecknahme; success closes the window
 * before the note appears, while failure normally leaves it open.
 */
#include "transactions/WindowRuecknahme.h"

#include "app/Application.h"
#include "transactions/DialogBuild.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/Recorder.h"

#include <QPointer>

namespace {
// The window deletes itself on closing, which sets this pointer to null, so the next get() builds
// a fresh window instead of returning a dead one.
QPointer<WindowRuecknahme> g_instance;
}

// While a window is open it is returned as it is: its gauge stays the one it was opened for, even
// if the selection in App has moved on. The open handlers run once for each window.
WindowRuecknahme* WindowRuecknahme::get() {
    if (!g_instance) {
        g_instance = new WindowRuecknahme();
        g_instance->EditToolId_Open();
        g_instance->EditUser_Open();
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowRuecknahme* WindowRuecknahme::current() {
    return g_instance;
}

WindowRuecknahme::WindowRuecknahme() : artikelId_(App.index), ident_(App.toolid) {
    setAttribute(Qt::WA_DeleteOnClose);
    transactions::build::sheet(this, QString::fromUtf8("Prüfmittelrücknahme"));
    CreateControls();
}

void WindowRuecknahme::CreateControls() {
    namespace b = transactions::build;
    // Created in the keyboard focus order.
    PushRuecknahme = b::button(this, "OK", 374);
    PushButton2 = b::button(this, "Abbrechen", 266);
    // The default button is the one that books nothing.
    PushButton2->setDefault(true);
    StaticText2 = b::heading(this, "Prüfmittelrücknahme", 348);
    EditToolId = b::readOnlyField(this, 158, 127, 302, 22);
    QFont bold = EditToolId->font();
    bold.setBold(true);
    EditToolId->setFont(bold);
    StaticText3 = b::label(this, "Prüfmittel Ident.-Nr:", 36, 128, 125, 20);
    StaticText5 = b::label(this, "Benutzer:", 36, 161, 100, 20);
    StaticText4 = b::label(this, "Notizen:", 36, 201, 100, 20);
    StaticText4->setVisible(false);
    EditUser = b::readOnlyField(this, 158, 160, 302, 22);
    StaticText6 =
        b::instruction(this, "Bitte bestätigen Sie die Rücknahme des ausgewählten Prüfmittels.", 319, 43);
    EditField1Notes = new controls::EditField(this);
    EditField1Notes->setGeometry(158, 194, 302, 65);
    wizardparts::followCaption(StaticText3, {EditToolId, EditUser, EditField1Notes});
    Canvas1 = b::icon(this);

    connect(PushRuecknahme, &QPushButton::clicked, this, &WindowRuecknahme::PushRuecknahme_Action);
    connect(PushButton2, &QPushButton::clicked, this, &WindowRuecknahme::PushButton2_Action);
}

void WindowRuecknahme::EditToolId_Open() {
    EditToolId->setText(App.toolid);
}

void WindowRuecknahme::Event_Open() {
    PushRuecknahme->setEnabled(true);
    // The id is kept beside the displayed name because the booking names the holder the user saw,
    // not whoever holds the gauge when OK is pressed.
    holderId_ = AusgabeUserId(artikelId_);
    EditUser->setText(DisplayAusgabeUser(artikelId_));
}

void WindowRuecknahme::PushRuecknahme_Action() {
    using transactions::deEn;
    // A failed return has told the user why; the dialog stays with its entries.
    // Another desk changed or deleted the gauge: the refusal closed the
    // window (showAsStored), the list showing the gauge as it stands.
    const QPointer<WindowRuecknahme> self(this);
    if (!AddVorgangRuecknahme({artikelId_, ident_, {}, holderId_})) {
        // Closed by the refusal, it may be gone already.
        if (self && transactions::refusedForAnotherDesk()) PushRuecknahme->setEnabled(false);
        return;
    }
    // The booking can outlive the window, so no member may be touched before this test.
    if (!self) return;
    close();
    transactions::showNote(
        deEn("Prüfmittelrücknahme", "Gage check in"),
        deEn("Prüfmittelrücknahme erfolgreich durchgeführt", "Gage check in successfuly completed"));
}

void WindowRuecknahme::PushButton2_Action() {
    close();
}

// Only the registered window clears the pointer; an older one on its way out leaves a newer one
// registered.
void WindowRuecknahme::forget() {
    if (g_instance == this) g_instance.clear();
}
