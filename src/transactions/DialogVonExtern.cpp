/*
 * Asks for confirmation and then sets an external gauge back to in use. get() builds the dialog
 * and fills in its question, and the two button handlers end it. Since closeEvent refuses a close
 * that no button has announced, both handlers set closing_ before they call close(). If the change
 * does not succeed, the stored state decides whether a message is needed.
 */
#include "transactions/DialogVonExtern.h"

#include "app/Application.h"
#include "transactions/Everyday.h"
#include "transactions/Recorder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {
// Cleared in closeEvent or, failing that, by the deletion of the dialog; in both cases get()
// builds a new one.
QPointer<DialogVonExtern> g_instance;

// Whether the gauge still has the external state; true when it cannot be read
// (the failure has been reported then).
bool stillExternal(int artikelId) {
    try {
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select status_id from artikel where artikel_id = ?"),
                                        App.netdb, {artikelId});
        // State 5 means external. A gauge whose row no longer exists counts as not external, so
        // the user gets the message for it as well.
        const bool external = !c.eof() && c.integer(1) == 5;
        c.close();
        return external;
    } catch (const std::exception&) {
        // Answering true keeps PushButton1_Action from claiming that the gauge has left the
        // external state when this could not be read.
        return true;
    }
}
} // namespace

DialogVonExtern* DialogVonExtern::get() {
    if (!g_instance) {
        // The question is written once per instance; a call while the dialog exists returns it
        // with the gauge ident it already shows.
        g_instance = new DialogVonExtern();
        g_instance->Event_Open();
    }
    return g_instance;
}

DialogVonExtern::DialogVonExtern() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Extern zurücksetzen"));
    // No close box: the two buttons are the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(480, 120);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);

    Canvas1 = new controls::Canvas(this);
    Canvas1->setGeometry(20, 19, 48, 48);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // The hook runs at paint time, so the warning icon comes from the style the dialog has then.
    Canvas1->setPaintHook([this](QPainter& g) {
        g.drawPixmap(0, 0, style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    });
    StaticText2 = new controls::StaticText(this);
    StaticText2->setGeometry(87, 19, 376, 48);
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = StaticText2->font();
    bold.setBold(true);
    StaticText2->setFont(bold);
    StaticText2->setTextColor(Qt::black);

    PushButton2 = new controls::PushButton(QStringLiteral("Abbrechen"), this);
    PushButton2->setGeometry(249, 82, 89, 20);
    PushButton1 = new controls::PushButton(QString::fromUtf8("Zurücksetzen"), this);
    PushButton1->setGeometry(350, 82, 113, 20);
    PushButton1->setAutoDefault(false);
    // Return cancels; the state change needs an explicit press of the other button.
    PushButton2->setDefault(true);
    setTabOrder(PushButton1, PushButton2);
    connect(PushButton1, &controls::PushButton::action, this, &DialogVonExtern::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &DialogVonExtern::PushButton2_Action);
}

void DialogVonExtern::Event_Open() {
    if (App.sprachversion == 0)
        StaticText2->setText(QString::fromUtf8("Soll das ausgewählte Prüfmittel <") + App.pmidentnr +
                             QString::fromUtf8("> auf den Status »Im Gebrauch«  zurückgesetzt werden?"));
    else
        StaticText2->setText(QStringLiteral("Should the selected gage <") + App.pmidentnr +
                             QString::fromUtf8("> be changed to status »In Use« ?"));
}

void DialogVonExtern::PushButton1_Action() {
    // The id is read once, so the change and the check after it concern the same gauge.
    const int g = App.index;
    // The second test runs only when the change returned false. If the gauge is still external, or
    // its state cannot be read, the message below would be wrong and is left out.
    if (!AddVorgangVonExtern(g) && !stillExternal(g))
        // Taken back or changed on another desk meanwhile: say that nothing was saved.
        transactions::showStop(
            transactions::deEn("Extern zurücksetzen", "Reset external"),
            transactions::deEn("Das Prüfmittel ist nicht mehr extern. Sein Status wurde nicht geändert.",
                               "The gage is no longer external. Its status was not changed."));
    // Has to come before close(), otherwise closeEvent ignores the request. The dialog closes
    // whether or not the change succeeded.
    closing_ = true;
    close();
}

void DialogVonExtern::PushButton2_Action() {
    closing_ = true;
    close();
}

void DialogVonExtern::keyPressEvent(QKeyEvent* event) {
    // Escape presses neither button.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would turn Escape into reject(), so the key is accepted here and
        // goes no further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogVonExtern::closeEvent(QCloseEvent* event) {
    // Only the buttons end the dialog.
    if (!closing_) {
        event->ignore();
        return;
    }
    // The next opening asks about the gauge selected then, even before this
    // instance is gone.
    if (g_instance == this) g_instance.clear();
    QDialog::closeEvent(event);
}
