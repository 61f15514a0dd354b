/*
 * Builds and runs the one-step transaction dialogs from a table of Kind constants, which hold the
 * texts, the layout and the operation to record. get() creates a dialog, whose constructor notes
 * the selected gauge, and Event_Open then writes the question. OK passes the gauge and the remarks
 * to the operation; true closes the dialog, false leaves it to the refusal handling. The flag
 * closing_ links the buttons, closeEvent and get(): it must be set before close(), or a dialog
 * that only its buttons may close stays open.
 */
#include "transactions/OneStepDialogWindows.h"

#include "app/Application.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/Recorder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {

// The values are matched to Kind by position, so a field added in the middle shifts the rest. Here
// the height is 120, the icon sits at 20/19, the text at 87/19 with width 376, the buttons at y
// 82, cancel at x 249 and OK at x 350 with width 113. The operation ignores its second argument,
// as this dialog has no remarks field.
const OneStepDialog::Kind kNachExtern{
    "Extern setzen",
    "Extern setzen",
    "Soll das ausgewählte Prüfmittel <",
    "> auf den Status »Externe Prüfung« gesetzt werden?",
    "Should the selected gage <",
    "> be changed to status »External calibration« ?",
    false,
    false,
    120,
    20,
    19,
    87,
    19,
    376,
    82,
    249,
    350,
    113,
    [](const transactions::ShownGauge& g, const QString&) { return AddVorgangNachExtern(g); }};
// With remarks the dialog is 180 high: the text area runs from y 66 to 128 and the buttons start
// at 140.
const OneStepDialog::Kind kSperren{
    "Prüfmittel sperren",
    "Sperren",
    "Soll das ausgewählte Prüfmittel <",
    "> geperrt werden?",
    "Do you want to lock the selected gage <",
    "> ?",
    true,
    false,
    180,
    20,
    19,
    87,
    19,
    373,
    140,
    270,
    371,
    89,
    [](const transactions::ShownGauge& g, const QString& r) { return AddVorgangSperre(g, r); }};
const OneStepDialog::Kind kEntsperren{
    "Prüfmittel Sperrung aufheben",
    "Entsperren",
    "Soll die Sperrung für das momentan ausgewählte Prüfmittel <",
    "> aufgehoben werden?",
    "Do you want to unlock the currently locked gage <",
    "> ?",
    true,
    false,
    180,
    20,
    19,
    87,
    19,
    376,
    140,
    273,
    374,
    89,
    [](const transactions::ShownGauge& g, const QString& r) { return AddVorgangEntsperre(g, r); }};
// Unlike locking and unlocking, this kind and kAuslagern set closeBox, so the title bar and Escape
// can cancel them.
const OneStepDialog::Kind kEinlagern{
    "Prüfmittel einlagern",
    "Einlagern",
    "Soll das ausgewählte Prüfmittel <",
    "> eingelagert werden?",
    "Do you want to restore the selected gage <",
    "> ?",
    true,
    true,
    180,
    19,
    19,
    86,
    19,
    373,
    140,
    245,
    346,
    113,
    [](const transactions::ShownGauge& g, const QString& r) { return AddVorgangEinlagern(g, r); }};
const OneStepDialog::Kind kAuslagern{
    "Prüfmittel auslagern",
    "Auslagern",
    "Soll das ausgewählte Prüfmittel <",
    "> ausgelagert werden?",
    "Do you want to store the selected gage <",
    "> ?",
    true,
    true,
    180,
    20,
    18,
    87,
    18,
    373,
    140,
    246,
    347,
    113,
    [](const transactions::ShownGauge& g, const QString& r) { return AddVorgangAuslagern(g, r); }};

// Whether the gauge shown still has the external state; true when it cannot be read
// (the failure has been reported then).
bool stillExternal(const transactions::ShownGauge& g) {
    // A missing row, a status other than 5 or a different ident all count as no longer external.
    try {
        trvdb::Cursor c =
            App.SQLSELEKT(QStringLiteral("select status_id, ident_nr from artikel where artikel_id = ?"),
                          App.netdb, {g.artikelId});
        // Another gauge under the id is not the one sent out.
        const bool external = !c.eof() && c.integer(1) == 5 && c.text(2) == g.ident;
        c.close();
        return external;
    } catch (const std::exception&) {
        // Answering true keeps the caller from adding its "no longer external" notice to the error
        // already reported.
        return true;
    }
}

// The three trailing flags set buttonsOnly, gaugeAtAction and blackText, which the other kinds
// leave false.
const OneStepDialog::Kind kVonExtern{
    "Extern zurücksetzen",
    "Zurücksetzen",
    "Soll das ausgewählte Prüfmittel <",
    "> auf den Status »Im Gebrauch«  zurückgesetzt werden?",
    "Should the selected gage <",
    "> be changed to status »In Use« ?",
    false,
    false,
    120,
    20,
    19,
    87,
    19,
    376,
    82,
    249,
    350,
    113,
    [](const transactions::ShownGauge& g, const QString&) {
        // A false result has several causes, sorted out in this order: a gauge that is gone keeps
        // the dialog open, one no longer external gets a notice, and otherwise nothing more is
        // said. The last two return true, so the dialog closes although nothing was recorded.
        if (AddVorgangVonExtern(g)) return true;
        // Gone or another gauge under the id: told so already; the dialog
        // stays, no longer offering its button, as every transaction's does.
        if (transactions::refusedAsGone()) return false;
        if (!stillExternal(g))
            // Taken back or changed on another desk meanwhile: say that nothing was saved.
            transactions::showStop(
                transactions::deEn("Extern zurücksetzen", "Reset external"),
                transactions::deEn("Das Prüfmittel ist nicht mehr extern. Sein Status wurde nicht geändert.",
                                   "The gage is no longer external. Its status was not changed."));
        return true;
    },
    true,
    true,
    true};

} // namespace

// Only a reference to the kind is kept, so it must outlive the dialog, as the constants above do.
OneStepDialog::OneStepDialog(const Kind& kind) : kind_(kind) {
    // An accepted close also deletes the window, which is why get() and PushButton1_Action hold it
    // through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kind.title));
    // CustomizeWindowHint drops the default title bar buttons, so a close box appears only where
    // it is added here.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (kind.closeBox) flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(480, kind.height);
    // Fixes the gauge now; a later change of selection does not alter it unless the kind sets
    // gaugeAtAction.
    artikelId = App.index;
    // The ident its question names.
    ident = App.pmidentnr;

    Canvas1 = new controls::Canvas(this);
    Canvas1->setGeometry(kind.canvasX, kind.canvasY, 48, 48);
    Canvas1->setPaintHook([](QPainter& g) {
        // The caution icon, top left at the origin.
        g.drawPixmap(0, 0, QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    });
    StaticText2 = new controls::StaticText(this);
    StaticText2->setGeometry(kind.textX, kind.textY, kind.textWidth, 48);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = font();
    bold.setPixelSize(12);
    bold.setBold(true);
    StaticText2->setFont(bold);
    if (kind.blackText) StaticText2->setTextColor(Qt::black);
    // Without remarks TextArea1 stays null, and every use has to test for that.
    if (kind.remarks) {
        TextArea1 = wizardparts::field<controls::TextArea>(this, kind.textX, 66, kind.textWidth, 62);
        TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    PushButton2 = wizardparts::button(this, "Abbrechen", kind.cancelX, kind.buttonY);
    PushButton1 = wizardparts::button(this, kind.okCaption, kind.okX, kind.buttonY, kind.okWidth);
    QFont buttons = font();
    buttons.setPixelSize(12);
    PushButton1->setFont(buttons);
    PushButton2->setFont(buttons);
    // Makes cancelling the default answer, so an unconsidered Return does not record a
    // transaction.
    PushButton2->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &OneStepDialog::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &OneStepDialog::PushButton2_Action);
}

// Puts the ident between prefix and suffix: for kEinlagern and "M-12", language 0 gives "Soll das
// ausgewählte Prüfmittel <M-12> eingelagert werden?". Any other language value takes the English
// pair.
void OneStepDialog::Event_Open() {
    const bool de = App.sprachversion == 0;
    StaticText2->setText(QString::fromUtf8(de ? kind_.dePrefix : kind_.enPrefix) + App.pmidentnr +
                         QString::fromUtf8(de ? kind_.deSuffix : kind_.enSuffix));
}

void OneStepDialog::keyPressEvent(QKeyEvent* event) {
    // Escape cancels only where "Abbrechen" is also the cancel button.
    if (event->key() == Qt::Key_Escape && !kind_.closeBox) {
        // Accepting the event ends it here; QDialog would reject the dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OneStepDialog::PushButton1_Action() {
    // The gauge named in the question; a transaction that did not stand has
    // said why, and the dialog stays with its remarks. Another desk changed
    // or deleted the gauge: the refusal closed it (showAsStored), the list
    // showing the gauge as it stands.
    if (kind_.gaugeAtAction) {
        // Id and ident are replaced together because stillExternal compares them as a pair.
        artikelId = App.index;
        ident = App.pmidentnr;
    }
    // The operation can lead to closeAsStored and so to the deletion of this dialog; no member may
    // be touched afterwards before self is tested.
    const QPointer<OneStepDialog> self(this);
    if (!kind_.operation({artikelId, ident, {}, {}}, TextArea1 ? TextArea1->text() : QString())) {
        // Closed by the refusal, it may be gone already.
        if (self && transactions::refusedForAnotherDesk()) PushButton1->setEnabled(false);
        return;
    }
    if (!self) return;
    closing_ = true;
    close();
}

void OneStepDialog::PushButton2_Action() {
    closing_ = true;
    close();
}

void OneStepDialog::closeAsStored() {
    // A hidden window is left alone: setting closing_ on it would make a buttonsOnly dialog count
    // as closed for good before it was ever shown.
    if (!isVisible()) return;
    closing_ = true;
    close();
}

void OneStepDialog::showEvent(QShowEvent* event) {
    PushButton1->setEnabled(true);
    QDialog::showEvent(event);
}

void OneStepDialog::closeEvent(QCloseEvent* event) {
    // Turns away a close that comes from neither a button nor closeAsStored, such as one from the
    // window system.
    if (kind_.buttonsOnly && !closing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Defines get() and the constructor for one dialog class. The QPointer becomes null once the
// window is deleted, but deletion on close is deferred, so closedForGood covers the time between
// for a buttonsOnly dialog and a new one is built at once. Event_Open runs only for a new window;
// one still open keeps its question and its gauge.
#define TARVELO_ONE_STEP_DIALOG(Name, kind)                                                                  \
    namespace {                                                                                              \
    QPointer<Name> g_##Name;                                                                                 \
    }                                                                                                        \
    Name* Name::get() {                                                                                      \
        if (!g_##Name || g_##Name->closedForGood()) {                                                        \
            g_##Name = new Name();                                                                           \
            g_##Name->Event_Open();                                                                          \
        }                                                                                                    \
        return g_##Name;                                                                                     \
    }                                                                                                        \
    Name::Name() : OneStepDialog(kind) {                                                                     \
        setObjectName(QStringLiteral(#Name));                                                                \
    }
// Ties each class to its kind. The header's macro of the same name is undefined by then, so the
// name is free for this definition.
TARVELO_ONE_STEP_DIALOG(DialogNachExtern, kNachExtern)
TARVELO_ONE_STEP_DIALOG(DialogSperren, kSperren)
TARVELO_ONE_STEP_DIALOG(DialogEntsperren, kEntsperren)
TARVELO_ONE_STEP_DIALOG(DialogEinlagern, kEinlagern)
TARVELO_ONE_STEP_DIALOG(DialogAuslagern, kAuslagern)
TARVELO_ONE_STEP_DIALOG(DialogVonExtern, kVonExtern)
