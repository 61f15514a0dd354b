/*
 * Runs the dialog that issues a gauge to a user. The constructor keeps the gauge selected at that
 * moment, and get then fills the fields; while the window is open, further calls return the same
 * one. OK calls AddVorgangAusgabe, which fetches the chosen user and the notes through current, so
 * the window must still be open during that call. Success closes it, while a failure leaves it
 * open.
 */
#include "transactions/WindowAusgabe.h"

#include "app/Application.h"
#include "transactions/DialogBuild.h"
#include "transactions/MasterDataFills.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/Recorder.h"

#include <QPointer>

namespace {
QPointer<WindowAusgabe> g_instance;
}

WindowAusgabe* WindowAusgabe::get() {
    if (!g_instance) {
        // Set before the two opening steps, so that current already finds the window while its
        // fields are filled.
        g_instance = new WindowAusgabe();
        g_instance->EditToolId_Open();
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowAusgabe* WindowAusgabe::current() {
    return g_instance;
}

// Id and ident are copied together, so a later change of the selection does not change which gauge
// this dialog issues.
WindowAusgabe::WindowAusgabe() : artikelId_(App.index), ident_(App.toolid) {
    // Closing destroys the dialog, so the next get builds a fresh one for the gauge selected then.
    setAttribute(Qt::WA_DeleteOnClose);
    transactions::build::sheet(this, QString::fromUtf8("Prüfmittelausgabe"));
    CreateControls();
}

void WindowAusgabe::CreateControls() {
    namespace b = transactions::build;
    // Created in the keyboard focus order.
    PushAusgabe = b::button(this, "OK", 374);
    PushButton2 = b::button(this, "Abbrechen", 266);
    PushButton2->setDefault(true);
    EditToolId = b::readOnlyField(this, 158, 127, 304, 22);
    QFont bold = EditToolId->font();
    bold.setBold(true);
    EditToolId->setFont(bold);
    EditToolId->setToolTip(QStringLiteral("selected gage for check out"));
    PopupMenuUser = new controls::PopupMenu(this);
    PopupMenuUser->setGeometry(158, 161, 183, 20);
    EditField1Notes = new controls::TextArea(this);
    EditField1Notes->setGeometry(158, 193, 302, 65);
    EditField1Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Canvas1 = b::icon(this);
    StaticText2 = b::heading(this, "Prüfmittelausgabe", 348);
    StaticText6 = b::instruction(
        this, "Bitte wählen Sie den Benutzer für das gewählte Prüfmittel für die Ausgabe aus.", 340, 52);
    StaticText3 = b::label(this, "Prüfmittel Ident.-Nr:", 36, 128, 125, 20);
    StaticTextIndex = b::label(this, "", 36, 300, 100, 20);
    StaticTextIndex->setVisible(false);
    StaticText5 = b::label(this, "Benutzer:", 36, 161, 100, 20);
    StaticText1 = b::label(this, "Notizen:", 36, 194, 100, 20);
    wizardparts::followCaption(StaticText3, {EditToolId, PopupMenuUser, EditField1Notes});

    connect(PushAusgabe, &QPushButton::clicked, this, &WindowAusgabe::PushAusgabe_Action);
    connect(PushButton2, &QPushButton::clicked, this, &WindowAusgabe::PushButton2_Action);
}

void WindowAusgabe::EditToolId_Open() {
    // Runs straight after the constructor in get, so App.toolid still equals the ident kept in
    // ident_.
    EditToolId->setText(App.toolid);
}

void WindowAusgabe::Event_Open() {
    StaticTextIndex->setText(QString::number(artikelId_));
    LoadUserPopup();
    PushAusgabe->setEnabled(true);
}

void WindowAusgabe::PushAusgabe_Action() {
    using transactions::deEn;
    // Without a user no issue is attempted, and the dialog stays open with its notes.
    if (PopupMenuUser->text().isEmpty()) {
        transactions::showStop(deEn("Prüfmittelausgabe", "Gage check out"),
                               deEn("Bitte wählen Sie einen Benutzer", "Please select a user"));
        return;
    }
    // A failed issue has told the user why; the dialog stays with its entries.
    // Another desk changed or deleted the gauge: the list shows it as it
    // stands, and the issue of the state it had is offered no more.
    if (!AddVorgangAusgabe({artikelId_, ident_, {}, {}})) {
        // After other failures OK stays enabled for another try. Here it stays off for the life of
        // this window, as only Event_Open enables it; a new dialog has to be opened.
        if (transactions::refusedForAnotherDesk()) PushAusgabe->setEnabled(false);
        return;
    }
    // Closed only now, because AddVorgangAusgabe reads the popup and the notes from this window.
    close();
    transactions::showNote(deEn("Prüfmittelausgabe", "Gage check out"),
                           deEn("Prüfmittel erfolgreich ausgegeben", "Gage check out successfuly completed"));
}

void WindowAusgabe::PushButton2_Action() {
    close();
}

// Qt deletes a closed window only later, from the event loop, so the pointer is cleared here and
// does not wait for that. The comparison keeps an old window from clearing the pointer to a newer
// one.
void WindowAusgabe::forget() {
    if (g_instance == this) g_instance.clear();
}
