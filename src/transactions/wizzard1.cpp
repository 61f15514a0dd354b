/*
 * Offers the actions that fit one gauge and passes that gauge to the step the user picks. get()
 * builds the single window and runs Event_Open(), which takes ident and id from the main window
 * once and enables the radio buttons from the state values in App. From then on the window works
 * with its own toolid and index. A click on a radio button stores a number through choose();
 * ButtonWeiter_Action() switches on it, opens the next step and closes this window.
 */
#include "transactions/wizzard1.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/GreyReason.h"
#include "core/Boxes.h"
#include "transactions/CheckWizardPictures.h"
#include "transactions/OneStepDialogs.h"
#include "transactions/WizardParts.h"
#include "transactions/wizzard12.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Emptied in closeEvent() and, as a QPointer, also when the window is destroyed in another way.
QPointer<wizzard1> g_instance;

using wizardparts::button;
using wizardparts::label;
using wizardparts::textSize;

QRadioButton* radio(QWidget* parent, const char* text, QRect r) {
    auto* b = new QRadioButton(QString::fromUtf8(text), parent);
    b->setGeometry(r);
    // Each choice starts disabled and stays so until the opening code finds that the gauge's state
    // allows it.
    b->setEnabled(false);
    return b;
}

} // namespace

void showWizzard1() {
    // An open step comes to the front as it is; a new one reads the main
    // window's selection.
    controls::bringUp(wizzard1::get());
}

wizzard1* wizzard1::current() {
    // Null while no first step is open; unlike get(), this never builds one.
    return g_instance.data();
}

wizzard1* wizzard1::get() {
    if (!g_instance) {
        auto* w = new wizzard1();
        // Set before Event_Open(), so code that asks for the window during the opening finds this
        // one.
        g_instance = w;
        w->Event_Open();
    }
    return g_instance;
}

wizzard1::wizzard1() {
    setAttribute(Qt::WA_DeleteOnClose);
    wizardparts::wizardFrame(this, QString::fromUtf8("Wizard - Prüfmittel (1 von 2)"), 560, 310);

    Canvas1 = new controls::Canvas(this);
    Canvas1->setGeometry(20, 19, 167, 245);
    Canvas1->setBackdrop(checkwizard::picture(QStringLiteral("lane_split_left")));
    StaticText2 = label(this, "Prüfmittel Wizard", 203, 19, 319, 33);
    // Two lines inside the window's right margin: one line of this width
    // would run past the window's edge.
    StaticText1 =
        label(this, "Bitte wählen Sie eine Aktion für das ausgewählte Prüfmittel aus.", 203, 56, 345, 32);
    StaticText1->setWordWrap(true);
    StaticText3 = label(this, "Prüfmittel Ident.-Nr:", 203, 89, 125);
    StaticToolId = label(this, "", 330, 88, 220);
    RadioTestInt = radio(this, "Intervallprüfung", QRect(203, 121, 178, 20));
    RadioTest = radio(this, "Prüfung", QRect(203, 148, 120, 20));
    RadioRep = radio(this, "Reparatur", QRect(203, 175, 120, 20));
    RadioKST = radio(this, "Prüfzeitraum verlängern (vorübergehend)", QRect(203, 203, 300, 20));
    ButtonAbbruch = button(this, "Abbrechen", 340, 269);
    ButtonAbbruch->setDefault(true);
    ButtonWeiter = button(this, "Weiter >", 448, 269);
    ButtonWeiter->setEnabled(false);
    StaticText4 = label(this, "", 110, 283, 100);
    // Never shown: the label only carries the gauge id as text, which Event_Open() writes and
    // reads back.
    StaticText4->hide();
    textSize({StaticText2}, 24, true);
    textSize({StaticToolId}, 12, true);
    textSize({StaticText1}, 11);
    textSize({StaticText4}, 8);
    wizardparts::followCaption(StaticText3, StaticToolId);

    // clicked comes from the user's click, not from setChecked() or from a neighbour losing its
    // mark, so choose() runs just for the button that was pressed.
    connect(RadioTestInt, &QRadioButton::clicked, this, [this] { RadioTestInt_Action(); });
    connect(RadioTest, &QRadioButton::clicked, this, [this] { RadioTest_Action(); });
    connect(RadioRep, &QRadioButton::clicked, this, [this] { RadioRep_Action(); });
    connect(RadioKST, &QRadioButton::clicked, this, [this] { RadioKST_Action(); });
    connect(ButtonWeiter, &controls::PushButton::action, this, [this] { ButtonWeiter_Action(); });
    connect(ButtonAbbruch, &controls::PushButton::action, this, [this] { ButtonAbbruch_Action(); });
    RadioTestInt_Open();
    // Handed over as a function and not as a text, because extensionGreyWhy is still empty here;
    // Event_Open() fills it after the constructor has finished.
    controls::tellWhyGrey(RadioKST, [this] { return extensionGreyWhy; });
    // Two reasons can keep this button grey. If at least one action is enabled, the user has yet
    // to choose; if none is, the gauge's state leaves nothing to choose.
    controls::tellWhyGrey(ButtonWeiter, [this] {
        for (const QRadioButton* b : {RadioTestInt, RadioTest, RadioRep, RadioKST})
            if (b->isEnabled())
                return deEn("Bitte wählen Sie zuerst eine Aktion aus.", "Please choose an action first.");
        return deEn("In seinem Status bietet dieses Prüfmittel hier keine Aktion an.",
                    "In its state this gage offers no action here.");
    });
}

void wizzard1::RadioTestInt_Open() {
    RadioTestInt->setEnabled(App.statuspm == 1 && App.keinintervall);
}

void wizzard1::Event_Open() {
    const auto [shownIdent, shownId] = wizardparts::shownGauge();
    toolid = shownIdent;
    // Text that is not a number gives 0.
    index = shownId.trimmed().toInt();

    const bool noInterval = App.keinintervall;
    // Both parts are needed: a catalogue id alone does not count unless testintern is 1.
    const bool catalogue = App.testintern == 1 && App.pruefkatalog_id > 0;
    const bool calibrated = App.kalibvorgangid > 0;
    struct Choice {
        bool testInt, test, rep, kst;
    };
    // Sets all four buttons at once, so no branch below can leave one in an earlier state.
    auto set = [this](Choice c) {
        RadioTestInt->setEnabled(c.testInt);
        RadioTest->setEnabled(c.test);
        RadioRep->setEnabled(c.rep);
        RadioKST->setEnabled(c.kst);
    };
    // Example: state 1 with an interval, a catalogue and kalibvorgangid 0 enables interval check,
    // check and repair, but not the extension. Without an interval, states 1 and 5 drop the
    // interval check and offer the check even without a catalogue. State 4 and unknown states
    // offer nothing.
    switch (App.statuspm) {
    case 1:
        if (noInterval)
            set({false, true, true, calibrated});
        else
            set({catalogue, catalogue, true, calibrated});
        break;
    case 2:
        set({false, !noInterval && catalogue, true, false});
        break;
    case 4:
        set({false, false, false, false});
        break;
    case 5:
        if (noInterval)
            set({false, true, true, false});
        else
            set({catalogue, catalogue, true, false});
        break;
    default:
        set({false, false, false, false});
        break;
    }

    // The extension lengthens the period of a calibration of a gauge in use.
    if (App.statuspm != 1)
        extensionGreyWhy =
            deEn("Nur für ein Prüfmittel im Status „Im Gebrauch“.", "Only for a gage in the state “In use”.");
    else if (!calibrated)
        extensionGreyWhy = deEn("Dieses Prüfmittel hat noch keine Kalibrierung, deren Prüfzeitraum "
                                "verlängert werden kann.",
                                "This gage has no calibration yet whose period could be extended.");
    else
        extensionGreyWhy.clear();

    StaticToolId->setText(shownIdent);
    StaticText4->setText(shownId);
    // Both values are read back from the labels, so the gauge handed to the next step is the one
    // the window displays.
    toolid = StaticToolId->text();
    index = StaticText4->text().trimmed().toInt();
}

// The number must match the cases in ButtonWeiter_Action(). "Weiter" is never disabled again,
// since a click can move the mark between the radio buttons but not remove it.
void wizzard1::choose(int choice) {
    RadioClicked = choice;
    ButtonWeiter->setEnabled(true);
}

void wizzard1::RadioTestInt_Action() {
    choose(1);
}
void wizzard1::RadioTest_Action() {
    choose(2);
}
void wizzard1::RadioRep_Action() {
    choose(3);
}
void wizzard1::RadioKST_Action() {
    choose(4);
}

void wizzard1::ButtonWeiter_Action() {
    // The next step is shown while this one still exists; it works on this
    // step's gauge, whatever the main list shows by now.
    switch (RadioClicked) {
    case 1:
        showWizzard11(index, toolid);
        break;
    case 2: {
        // openFor() only returns the window, so it is brought to the front here; the other cases
        // call a show function instead.
        controls::bringUp(wizzard12::openFor(index, toolid));
        break;
    }
    case 3:
        showWizzard13(index, toolid);
        break;
    case 4:
        showWizzard14(index, toolid);
        break;
    default:
        // Reached while RadioClicked is still 0. The message has texts for languages 0 and 1; with
        // any other the click ends silently.
        if (App.sprachversion == 0 || App.sprachversion == 1) {
            const bool de = App.sprachversion == 0;
            // ShowMeldungStop() takes no arguments: title and text travel through App and must be
            // set before the call.
            App.titlestop = QStringLiteral("Wizard");
            App.stopmeldung = de ? QString::fromUtf8("Bitte wählen Sie eine Aktion aus")
                                 : QStringLiteral("Please choose a task");
            ShowMeldungStop();
        }
        // Leaves before close(), so the window stays open for a choice.
        return;
    }
    close();
}

void wizzard1::ButtonAbbruch_Action() {
    close();
}

void wizzard1::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button: Escape ends nothing.
    if (!controls::swallowEscape(event)) QDialog::keyPressEvent(event);
}

// WA_DeleteOnClose destroys the window only later, from the event loop. Clearing the pointer at
// once keeps a get() in between from returning the closing window. The comparison protects the
// pointer if it already names another one.
void wizzard1::closeEvent(QCloseEvent* event) {
    // A closed window is gone: the next request builds a new one.
    if (g_instance == this) g_instance.clear();
    QDialog::closeEvent(event);
}
