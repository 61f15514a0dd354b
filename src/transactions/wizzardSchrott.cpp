/*
 * Runs the two windows that take a gauge out of use. Step 1 checks that the ident exists, stores
 * the remark in App.schrotttext, closes and opens step 2 with the same id and ident; step 2
 * archives the gauge through ArchiviereArtikel(). Going back closes step 2 and opens step 1 again,
 * which reloads the remark from App. Each step has one shared window, and its get() fills in the
 * gauge only when it creates that window.
 */
#include "transactions/wizzardSchrott.h"

#include "app/Application.h"
#include "gauges/ops/GaugeRecords.h"
#include "transactions/WizardParts.h"
#include "transactions/ops/Recorder.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {
// Both become null when their window is destroyed, and closeEvent() clears them earlier, since
// deletion on close is deferred.
QPointer<wizzardSchrott> g_step1;
QPointer<wizzardSchrott2> g_step2;

using transactions::deEn;
using wizardparts::button;
using wizardparts::label;

controls::StaticText* heading(QWidget* parent, int width) {
    controls::StaticText* l = label(parent, "Prüfmittel verschrotten", 36, 19, width, 33);
    QFont f = l->font();
    f.setPixelSize(24);
    f.setBold(true);
    l->setFont(f);
    return l;
}

controls::StaticText* warning(QWidget* parent, const char* text, int y, int w, int h) {
    controls::StaticText* l = label(parent, text, 36, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextColor(Qt::red);
    return l;
}

// Callers write "return stop(...)" to end their handler; the handler ends even when speaks()
// suppresses the box.
void stop(const char* de, const char* en) {
    if (wizardparts::speaks()) transactions::showStop(deEn("Verschrotten", "Scrap"), deEn(de, en));
}

} // namespace

wizzardSchrott* wizzardSchrott::get(int artikelId, const QString& toolid) {
    if (!g_step1) {
        g_step1 = new wizzardSchrott();
        g_step1->artikelId = artikelId;
        g_step1->EditToolId_Open(toolid);
        g_step1->Event_Open();
    }
    return g_step1;
}

wizzardSchrott* wizzardSchrott::current() {
    return g_step1;
}

wizzardSchrott::wizzardSchrott() {
    setAttribute(Qt::WA_DeleteOnClose);
    wizardparts::wizardFrame(this, QStringLiteral("Verschrotten (1 von 2)"), 480, 310);
    StaticText2 = heading(this, 348);
    Label1 = warning(
        this,
        "Mit dieser Aktion wird das Prüfmittel entgültig aus der Verwendung genommen. Das Prüfmittel "
        "wird archiviert und verbleibt dort 10 Jahre (Aufbewahrungsflicht). In dieser Zeit kann kein "
        "Prüfmittel mit der gleichen Bezeichnung eingegeben werden. Erst nach dieser Zeit kann es aus "
        "dem Archiv gelöscht werden. ",
        64, 426, 83);
    StaticText3 = label(this, "Prüfmittel Ident.-Nr:", 36, 160, 125);
    EditToolId = wizardparts::field<controls::EditField>(this, 158, 159, 304);
    // Read-only because step 1 takes the ident from this field but the id from artikelId; the two
    // must go on naming the same gauge.
    EditToolId->setReadOnly(true);
    QFont bold = EditToolId->font();
    bold.setBold(true);
    EditToolId->setFont(bold);
    wizardparts::followCaption(StaticText3, EditToolId);
    EditField1 = wizardparts::field<controls::TextArea>(this, 37, 191, 426, 62);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette red = EditField1->palette();
    red.setColor(QPalette::Text, Qt::red);
    EditField1->setPalette(red);
    PushButton2 = button(this, "Abbrechen", 249, 272);
    PushButton1 = button(this, "Verschrotten", 350, 272, 113);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &wizzardSchrott::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &wizzardSchrott::PushButton2_Action);
}

void wizzardSchrott::EditToolId_Open(const QString& toolid) {
    EditToolId->setText(toolid);
}

// Brings back the remark left by an earlier step 1, so it survives the way to step 2 and back.
void wizzardSchrott::Event_Open() {
    EditField1->setText(App.schrotttext);
}

// Return is handled here because the default-button behaviour belongs to QDialog, and this is a
// plain QWidget. With the focus in the remark the key never triggers scrapping.
void wizzardSchrott::keyPressEvent(QKeyEvent* event) {
    if (controls::swallowEscape(event)) return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!EditField1->hasFocus()) PushButton1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The comparison keeps a window that closes late from clearing the pointer to its successor.
void wizzardSchrott::closeEvent(QCloseEvent* event) {
    // The next request builds a fresh step, even before this one is gone.
    if (g_step1 == this) g_step1.clear();
    QWidget::closeEvent(event);
}

// Nothing is scrapped here. A missing or unknown ident leaves the window open with a message;
// otherwise the remark must reach App before close(), because step 2 reads it only from there.
void wizzardSchrott::PushButton1_Action() {
    const QString toolid = EditToolId->text();
    const bool found = ArtikelVorhanden(toolid);
    if (toolid.isEmpty())
        return stop("Bitte geben Sie eine gültige Prüfmittel Ident-Nr an", "Please enter a valid gage id");
    if (!found) return stop("Prüfmittel nicht gefunden", "Gage not found");
    App.schrotttext = EditField1->text();
    App.toolid = toolid;
    const int id = artikelId;
    close();
    // Step 2 scraps this wizard's gauge, whatever the main list shows by now.
    wizzardSchrott2::get(id, toolid)->show();
}

// Cancelling keeps the remark as well, so the next step 1 starts with it.
void wizzardSchrott::PushButton2_Action() {
    App.schrotttext = EditField1->text();
    close();
}

// While step 2 is open, the arguments are ignored and the window keeps the gauge it was created
// for.
wizzardSchrott2* wizzardSchrott2::get(int artikelId, const QString& toolid) {
    if (!g_step2) {
        g_step2 = new wizzardSchrott2();
        g_step2->Event_Open(artikelId, toolid);
    }
    return g_step2;
}

wizzardSchrott2* wizzardSchrott2::current() {
    return g_step2;
}

wizzardSchrott2::wizzardSchrott2() {
    setAttribute(Qt::WA_DeleteOnClose);
    wizardparts::wizardFrame(this, QStringLiteral("Verschrotten (2 von 2)"), 480, 180);
    StaticText2 = heading(this, 319);
    StaticText1 =
        warning(this,
                "Hiermit wird das Prüfmittel entgültig gelöscht. Diese Aktion kann danach nicht mehr "
                "rückgängig gemacht werden.",
                60, 356, 40);
    StaticText3 = label(this, "Prüfmittel Ident.-Nr:", 36, 101, 125);
    StaticToolId = label(this, "", 163, 100, 300);
    StaticToolId->setBold(true);
    wizardparts::followCaption(StaticText3, StaticToolId);
    ButtonZurueck = button(this, "< Zurück", 148, 142);
    ButtonAbbruch = button(this, "Abbrechen", 252, 142);
    ButtonWeiter = button(this, "Verschrotten", 355, 142, 108);
    ButtonWeiter->setDefault(true);
    // This hidden label is the only place step 2 keeps the gauge's id: Event_Open() writes 42 as
    // "42", and the handlers and concerns() turn it back with toInt(). Changing its text changes
    // which gauge is scrapped.
    StaticText4 = label(this, "", 367, 6, 100);
    StaticText4->setTextSize(8);
    StaticText4->hide();
    connect(ButtonWeiter, &QPushButton::clicked, this, &wizzardSchrott2::ButtonWeiter_Action);
    connect(ButtonAbbruch, &QPushButton::clicked, this, &wizzardSchrott2::ButtonAbbruch_Action);
    connect(ButtonZurueck, &QPushButton::clicked, this, &wizzardSchrott2::ButtonZurueck_Action);
}

void wizzardSchrott2::Event_Open(int artikelId, const QString& toolid) {
    StaticToolId->setText(toolid);
    StaticText4->setText(QString::number(artikelId));
}

// Step 2 has no text input, so Return always means the scrap button. click() does nothing while
// that button is disabled.
void wizzardSchrott2::keyPressEvent(QKeyEvent* event) {
    if (controls::swallowEscape(event)) return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ButtonWeiter->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void wizzardSchrott2::closeEvent(QCloseEvent* event) {
    if (g_step2 == this) g_step2.clear();
    QWidget::closeEvent(event);
}

// Ends in one of three ways: the gauge is gone and the refusal is shown, the attempt failed and
// the window stays open for another try, or it succeeded and the window closes.
void wizzardSchrott2::ButtonWeiter_Action() {
    const int id = StaticText4->text().toInt();
    // A gauge scrapped meanwhile (from another window or desk) is not
    // scrapped a second time; another gauge under the id is not this one.
    bool scrapped = false;
    // Looked at after the catch and before scrapped, so a gauge reported as gone is not also
    // announced as a general error.
    bool gone = false;
    try {
        scrapped = ArchiviereArtikel(id, App.schrotttext, StaticToolId->text(), &gone);
    } catch (const std::exception&) {
        // An exception is treated like a false result and leads to the same error message below.
        scrapped = false;
    }
    if (gone) {
        // Told in the transactions' words; the gauge named here is no more,
        // and the wizard closes.
        ButtonWeiter->setEnabled(false);
        // The id goes in negated, so gauge 42 is passed as -42.
        transactions::showRefusedAsStored(-id);
        return;
    }
    if (!scrapped)
        return stop(
            "Es ist ein Fehler aufgetreten. Das ausgewählte Prüfmittel konnte nicht verschrottet werden.",
            "A Error occured. Selected Gage could not be deleted.");
    if (wizardparts::speaks())
        transactions::showNote(
            deEn("Verschrotten", "Scrap"),
            deEn("Prüfmittel wurde entgültig verschrottet.", "Gage successfuly removed from database."));
    // The remark belonged to the gauge just scrapped; without this the next step 1 would open with
    // it.
    App.schrotttext.clear();
    close();
}

// An id of 0 concerns the window whatever its gauge; with "42" in the hidden label, 0 and 42 match
// and 43 does not.
bool wizzardSchrott2::concerns(int gaugeId) const {
    return gaugeId == 0 || gaugeId == StaticText4->text().toInt();
}

// App.schrotttext is left alone, so the remark is still there when the wizard is opened again.
void wizzardSchrott2::ButtonAbbruch_Action() {
    close();
}

// Id and ident are read before the window closes. If a step 1 is already open, get() returns that
// one unchanged, with its own gauge.
void wizzardSchrott2::ButtonZurueck_Action() {
    const int id = StaticText4->text().toInt();
    const QString toolid = StaticToolId->text();
    close();
    wizzardSchrott::get(id, toolid)->show();
}
