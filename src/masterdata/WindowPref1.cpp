/*
 * Builds the extended options window with a tab for inspectors and a tab for test steps, and hands
 * out one shared instance of it. get() constructs the window, which creates the controls and then
 * connects them, and afterwards runs Event_Open to fill the lists. Choosing a row copies its cells
 * into the fields, stores its id and asks an in-use test which buttons may be enabled. The buttons
 * pass control on to the maintenance operations without arguments, so the members of the window
 * are the shared state between the two sides.
 */
#include "masterdata/WindowPref1.h"

#include "app/Application.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/Maintenance.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MasterData.h"

#include <QEvent>
#include <QPointer>

using masterdata::intOf;
using masterdata::place;

namespace {

// Becomes null by itself when the window is destroyed, which is how get() notices after a close
// that it has to build a new one. A plain pointer would dangle here.
QPointer<WindowPref1> g_instance;

using controls::PushButton;
using controls::StaticText;

StaticText* label(const char* text) {
    return new StaticText(QString::fromUtf8(text));
}

// Captions such as "Ändern" are UTF-8 in the source. Read as Latin-1, the "Ä" would turn into two
// wrong characters.
PushButton* button(const char* caption) {
    return new PushButton(QString::fromUtf8(caption));
}

// Both tabs use the same positions, so the buttons do not jump when the tab changes. Each is 84
// wide at a step of 88, which leaves gaps of 4: 330 to 414, 418 to 502, 506 to 590.
void placeButtons(QWidget* page, PushButton* edit, PushButton* del, PushButton* add) {
    place(page, edit, 330, 258, 84, 26);
    place(page, del, 418, 258, 84, 26);
    place(page, add, 506, 258, 84, 26);
}

} // namespace

// Do not keep the returned pointer across a close, since closing deletes the window; call this
// again instead.
WindowPref1* WindowPref1::get() {
    if (!g_instance) {
        // The opening steps reach the window through this accessor.
        g_instance = new WindowPref1();
        // Has to follow the assignment. Inside the constructor g_instance is still null, so a
        // loader calling get() would build another window, whose loaders would do the same without
        // end.
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowPref1::WindowPref1() : QWidget(nullptr, Qt::Window) {
    // The window has no parent that would delete it, so closing is what frees it. The ids and
    // field contents go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    masterdata::frameWindow(this, QStringLiteral("Erweiterte Optionen"));
    createControls();
    // Needs the controls to exist, because it dereferences their pointers.
    connectHandlers();
}

void WindowPref1::createControls() {
    using namespace masterdata;
    TabPanel1 = place(this, new controls::TabPanel, 10, 10, 600, 332);
    // The order of the two addPage calls fixes the tab indexes, 0 for inspectors and 1 for test
    // steps. Event_Open uses these numbers to set the captions.
    QWidget* inspectors = TabPanel1->addPage(QString::fromUtf8("Prüfer"));
    QWidget* steps = TabPanel1->addPage(QString::fromUtf8("Prüfschritte"));
    TabPanel1->setValue(0);
    PushButtonClose = place(this, button("Schliessen"), 510, 350, 100, 26);
    PushButtonClose->setDefault(true);

    // Column 0 has width 0 and carries the row's id, which the change handler reads back from
    // there.
    PrueferListBox1 = place(inspectors, makeList(nullptr, {"-", "Name"}, "0"), 10, 10, 250, 274);
    StaticText6 = place(inspectors, label("Name:"), 272, 10, 70, 22);
    EditField1Pruefer = place(inspectors, new controls::EditField, 345, 10, 240, 22);
    StaticText7 = place(inspectors, label("Notizen:"), 272, 38, 70, 22);
    EditField2Pruefer = place(inspectors, new controls::TextArea, 345, 38, 240, 120);
    CheckBoxPruefer =
        place(inspectors, new controls::CheckBox(QString::fromUtf8("Prüfer ausblenden")), 345, 164, 240, 22);
    // The assignments inside the call set the members. The order in which the arguments are
    // evaluated does not matter, as each sets a different one.
    placeButtons(inspectors, PushEditPruefer = button("Ändern"), PushDeletePruefer = button("Löschen"),
                 PushAddPruefer = makeAddButton(nullptr));

    // The window's text is larger than the widths were first drawn for: the
    // kind column takes what its heading needs from the wide name column.
    TestposListBox1 = place(steps, makeList(nullptr, {"-", "Beschreibung", "Ja/Nein", "Bewert."}, "0,400,70"),
                            10, 10, 575, 180);
    StaticText12 = place(steps, label("Beschreibung:"), 10, 198, 200, 20);
    TestposEditField1 = place(steps, new controls::EditField, 10, 220, 380, 22);
    StaticText13 = place(steps, label("Ja/Nein:"), 400, 198, 70, 20);
    TestposEditField2 = place(steps, new controls::EditField, 400, 220, 60, 22);
    // Typing is blocked so that the user can change the mark only by a click, which eventFilter
    // turns into a switch between "-" and "X".
    TestposEditField2->setReadOnly(true);
    TestposEditField2->setAlignment(Qt::AlignCenter);
    TestposEditField2->setText(QStringLiteral("-"));
    StaticText1 = place(steps, label("Bewertung:"), 470, 198, 100, 20);
    // The order of the codes matters: TestposListBox1_Change uses cell 4 of a row as the index.
    // With S, NF, PF at 0, 1, 2, a cell of "2" selects PF.
    PopupMenu1 = place(steps, new controls::PopupMenu, 470, 220, 90, 24);
    for (const char* code : {"S", "NF", "PF"})
        PopupMenu1->addRow(QString::fromLatin1(code));
    PopupMenu1->setListIndex(0);
    placeButtons(steps, PushEditTestpos = button("Ändern"), PushDeleteTestpos = button("Löschen"),
                 PushAddTestpos = makeAddButton(nullptr));

    stripeRows(PrueferListBox1);
    stripeRows(TestposListBox1);
}

void WindowPref1::connectHandlers() {
    using controls::ListBox;
    connect(PushButtonClose, &PushButton::action, this, &WindowPref1::PushButtonClose_Action);
    connect(PrueferListBox1, &ListBox::change, this, &WindowPref1::PrueferListBox1_Change);
    connect(PushAddPruefer, &PushButton::action, this, &WindowPref1::PushAddPruefer_Action);
    connect(PushEditPruefer, &PushButton::action, this, &WindowPref1::PushEditPruefer_Action);
    connect(PushDeletePruefer, &PushButton::action, this, &WindowPref1::PushDeletePruefer_Action);
    connect(TestposListBox1, &ListBox::change, this, &WindowPref1::TestposListBox1_Change);
    // Mouse presses on this field arrive through the filter and not through a signal; without this
    // line a click would not switch the mark.
    TestposEditField2->installEventFilter(this);
    connect(PushAddTestpos, &PushButton::action, this, &WindowPref1::PushAddTestpos_Action);
    connect(PushEditTestpos, &PushButton::action, this, &WindowPref1::PushEditTestpos_Action);
    connect(PushDeleteTestpos, &PushButton::action, this, &WindowPref1::PushDeleteTestpos_Action);
}

bool WindowPref1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TestposEditField2 && event->type() == QEvent::MouseButtonPress &&
        TestposEditField2_MouseDown())
        return true;
    return QWidget::eventFilter(watched, event);
}

void WindowPref1::Event_Open() {
    LoadPrueferListbox();
    LoadTestposListbox();
    // Done after loading, so that whatever the loaders did to the buttons, Edit and Delete start
    // disabled until a row is chosen.
    for (PushButton* b : {PushEditPruefer, PushDeletePruefer, PushEditTestpos, PushDeleteTestpos})
        b->setEnabled(false);
    TabPanel1->setCaption(0, App.sprachversion == 0 ? QString::fromUtf8("Prüfer")
                                                    : QStringLiteral("Inspectors"));
    TabPanel1->setCaption(1, App.sprachversion == 0 ? QString::fromUtf8("Prüfschritte")
                                                    : QStringLiteral("Calibration Steps"));
}

void WindowPref1::PushButtonClose_Action() {
    close();
}

// ---- Inspectors ------------------------------------------------------------------

void WindowPref1::PrueferListBox1_Change() {
    const int i = PrueferListBox1->listIndex();
    if (i < 0) {
        PushEditPruefer->setEnabled(false);
        PushDeletePruefer->setEnabled(false);
        EditField1Pruefer->setText(QString());
        EditField2Pruefer->setText(QString());
        CheckBoxPruefer->setValue(false);
        return;
    }
    // On false the handler stops here, before the fields, the id or the buttons are touched.
    if (!ReadChosenEntry(masterdata::Kind::Pruefer)) return;
    EditField1Pruefer->setText(PrueferListBox1->cell(i, 1));
    EditField2Pruefer->setText(PrueferListBox1->cell(i, 2));
    pruefer_id = intOf(PrueferListBox1->cell(i, 0));
    // Cell 3 holds a status number, and 2 stands for hidden. A 1 leaves the box unticked.
    CheckBoxPruefer->setValue(intOf(PrueferListBox1->cell(i, 3)) == 2);
    // Also true when the query fails, so a database error leaves Delete and the hide box disabled.
    const bool inUse = InUsePruefer(pruefer_id);
    // Inspectors that the transfer program made can only be deleted here.
    const bool internal = PrueferListBox1->cell(i, 4) == QLatin1String("1");
    // Two independent conditions meet here. With cell 4 not "1" and no reference, only Delete is
    // enabled; with "1" and a reference, only Edit is. Hiding needs both "1" and no reference.
    PushEditPruefer->setEnabled(internal);
    PushDeletePruefer->setEnabled(!inUse);
    CheckBoxPruefer->setEnabled(internal && !inUse);
}

void WindowPref1::PushAddPruefer_Action() {
    AddPruefer();
}

void WindowPref1::PushEditPruefer_Action() {
    EditPruefer();
}

void WindowPref1::PushDeletePruefer_Action() {
    DeletePruefer();
}

// ---- Test steps ------------------------------------------------------------------

void WindowPref1::TestposListBox1_Change() {
    const int i = TestposListBox1->listIndex();
    if (i < 0) {
        PushEditTestpos->setEnabled(false);
        PushDeleteTestpos->setEnabled(false);
        TestposEditField1->setText(QString());
        return;
    }
    if (!ReadChosenEntry(masterdata::Kind::Testpos)) return;
    TestposEditField1->setText(TestposListBox1->cell(i, 1));
    TestposEditField2->setText(TestposListBox1->cell(i, 2));
    testpos_id = intOf(TestposListBox1->cell(i, 0));
    // Looks in pruefkatalogpos and vorgangpos, so a step named by either table cannot be deleted.
    const bool inUse = InUseTestpos(testpos_id);
    PopupMenu1->setListIndex(intOf(TestposListBox1->cell(i, 4)));
    // Test steps have no origin flag as inspectors do, so a chosen one can be edited even while it
    // is in use.
    PushEditTestpos->setEnabled(true);
    PushDeleteTestpos->setEnabled(!inUse);
}

// Any text other than "-" becomes "-", so the field returns to a known mark from whatever a list
// cell put there. The result false tells eventFilter not to swallow the press, and the field still
// receives it.
bool WindowPref1::TestposEditField2_MouseDown() {
    TestposEditField2->setText(TestposEditField2->text() == QLatin1String("-") ? QStringLiteral("X")
                                                                               : QStringLiteral("-"));
    return false;
}

void WindowPref1::PushAddTestpos_Action() {
    AddTestpos();
}

void WindowPref1::PushEditTestpos_Action() {
    EditTestpos();
}

// In this class the button is enabled only by TestposListBox1_Change, after InUseTestpos has
// answered false for the chosen row.
void WindowPref1::PushDeleteTestpos_Action() {
    DeleteTestpos();
}
