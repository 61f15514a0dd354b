/*
 * Lets the user move characteristics between an available and an assigned list and stores the
 * assigned one for a gauge type. The accessor builds the window and then loads the lists; from
 * there on the change handlers copy the chosen row into members and decide which arrow button is
 * usable. The arrow buttons and double clicks share the same two move handlers, which work on the
 * lists alone. Storage is touched only when saving, after a question, and the type's id comes from
 * WindowPref at that moment.
 */
#include "masterdata/WindowMerkmale.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "db/Cursor.h"
#include "masterdata/Merkmale.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/WindowPref.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// Becomes null by itself when the window is destroyed, so the next get() builds a new one instead
// of returning a dangling pointer.
QPointer<WindowMerkmale> g_instance;

// Only the name has a column. The id, kind and notes travel as further cells of the row, which
// takeRow reads back by position.
controls::ListBox* nameList() {
    auto* list = new controls::ListBox;
    list->setColumnCount(1);
    list->setHasHeading(false);
    masterdata::stripeRows(list);
    return list;
}

} // namespace

WindowMerkmale* WindowMerkmale::get() {
    if (!g_instance) {
        g_instance = new WindowMerkmale();
        // Runs after the assignment above, not in the constructor: a loader calling get() while
        // g_instance was still empty would start building a second window.
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowMerkmale::WindowMerkmale() : QDialog(nullptr) {
    using masterdata::place;
    controls::frameDialog(this, QStringLiteral("Merkmale"),
                          {.width = 486, .height = 250, .font = controls::FrameFont::Points});

    StaticText1 =
        place(this, new controls::StaticText(QString::fromUtf8("Verfügbare Merkmale:")), 20, 20, 200, 20);
    ListBox1 = place(this, nameList(), 20, 42, 195, 156);
    StaticText2 =
        place(this, new controls::StaticText(QStringLiteral("Verwendete Merkmale:")), 276, 20, 200, 20);
    ListBox2 = place(this, nameList(), 276, 42, 195, 156);
    BevelButtonAdd = place(this, new controls::BevelButton(QStringLiteral(">")), 232, 64, 22, 22);
    BevelButtonRemove = place(this, new controls::BevelButton(QStringLiteral("<")), 232, 98, 22, 22);
    // Nothing is selected yet, so both arrows start locked; the change handlers later free at most
    // one of them.
    BevelButtonAdd->setEnabled(false);
    BevelButtonRemove->setEnabled(false);
    PushButton2 = place(this, new controls::PushButton(QStringLiteral("Abbrechen")), 283, 210, 88, 20);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Speichern")), 383, 210, 88, 20);
    // Enter therefore cancels instead of saving. With autoDefault off, "Speichern" does not become
    // the default button merely by taking the focus.
    PushButton2->setDefault(true);
    PushButton2->setAutoDefault(true);
    PushButton1->setAutoDefault(false);
    ListBox1->setFocus();

    // Connected during construction, so a selection change raised while Event_Open fills the lists
    // already reaches its handler.
    connect(ListBox1, &controls::ListBox::change, this, &WindowMerkmale::ListBox1_Change);
    connect(ListBox1, &controls::ListBox::doubleClick, this, &WindowMerkmale::ListBox1_DoubleClick);
    connect(ListBox2, &controls::ListBox::change, this, &WindowMerkmale::ListBox2_Change);
    connect(ListBox2, &controls::ListBox::doubleClick, this, &WindowMerkmale::ListBox2_DoubleClick);
    connect(BevelButtonAdd, &controls::BevelButton::action, this, &WindowMerkmale::BevelButtonAdd_Action);
    connect(BevelButtonRemove, &controls::BevelButton::action, this,
            &WindowMerkmale::BevelButtonRemove_Action);
    connect(PushButton1, &controls::PushButton::action, this, &WindowMerkmale::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &WindowMerkmale::PushButton2_Action);
}

void WindowMerkmale::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (!controls::swallowEscape(event)) QDialog::keyPressEvent(event);
}

void WindowMerkmale::Event_Open() {
    LoadMerkmaleListbox1();
}

// The caller must have made sure that a row is selected. The cell order is the one both move
// handlers write, so a row survives any number of moves: "Breite", "7", "0", "" becomes merkm 7
// and art 0 and goes back as the same four cells.
void WindowMerkmale::takeRow(const controls::ListBox* list) {
    const int row = list->listIndex();
    ben1 = list->cell(row, 0);
    merkm = trvdb::textToInt(list->cell(row, 1));
    art = trvdb::textToInt(list->cell(row, 2));
    note = list->cell(row, 3);
}

void WindowMerkmale::ListBox1_Change() {
    if (ListBox1->listIndex() >= 0) {
        takeRow(ListBox1);
        BevelButtonAdd->setEnabled(true);
        BevelButtonRemove->setEnabled(false);
    } else {
        // Losing the selection empties the members too, so a handler that removes a row here has
        // to use them first.
        ben1.clear();
        note.clear();
        merkm = 0;
        art = 0;
        BevelButtonAdd->setEnabled(false);
        BevelButtonRemove->setEnabled(false);
    }
}

void WindowMerkmale::ListBox2_Change() {
    if (ListBox2->listIndex() >= 0) {
        takeRow(ListBox2);
        BevelButtonAdd->setEnabled(false);
        BevelButtonRemove->setEnabled(true);
    } else {
        // Unlike in ListBox1_Change, the members keep the row read last; BevelButtonRemove_Action
        // relies on that.
        BevelButtonAdd->setEnabled(false);
        BevelButtonRemove->setEnabled(false);
    }
}

void WindowMerkmale::ListBox1_DoubleClick() {
    BevelButtonAdd_Action();
}

void WindowMerkmale::ListBox2_DoubleClick() {
    BevelButtonRemove_Action();
}

void WindowMerkmale::BevelButtonAdd_Action() {
    const int row = ListBox1->listIndex();
    // A double click gets here without regard to the button's enabled state, so a missing
    // selection has to be caught here.
    if (row < 0) return;
    // Read again because the members may hold a row of the other list: selecting there does not
    // clear the selection here.
    takeRow(ListBox1);
    // Added before the removal, which clears the current row.
    ListBox2->addRow(QStringList{ben1, QString::number(merkm), QString::number(art), note});
    ListBox1->removeRow(row);
}

void WindowMerkmale::BevelButtonRemove_Action() {
    const int row = ListBox2->listIndex();
    if (row < 0) return;
    takeRow(ListBox2);
    // Removing first works in this direction, since ListBox2_Change leaves the members alone when
    // the selection goes. Clearing them there would add an empty row below.
    ListBox2->removeRow(row);
    ListBox1->addRow(QStringList{ben1, QString::number(merkm), QString::number(art), note});
}

void WindowMerkmale::PushButton1_Action() {
    // Asked also when the assigned list is empty: saving it then takes every
    // characteristic away from the type.
    const bool german = App.sprachversion == 0;
    const int answer =
        german
            ? controls::askCaution(
                  QString::fromUtf8(
                      "Möchten sie wirklich die neue oder geänderten Merkmale dem Prüfmitteltyp "
                      "zuordnen?"),
                  QStringLiteral("Alle Änderungen werden auch auf bestehende Prüfmittel angewandt. "),
                  {QStringLiteral("OK"), QStringLiteral("Abbrechen")}, 0, 1)
            : controls::askCaution(
                  QStringLiteral(
                      "Would you really like to modify the preferences set  of the selected gage type?"),
                  QStringLiteral("This action modifies unreversible the current properties of all affected "
                                 "gages. "),
                  {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1);
    // The answer is the position in the button list, so 0 is "OK" and anything else leaves the
    // lists and the window as they are.
    if (answer != 0) return;
    // A failed save has said so; the window stays with the assignment.
    if (!AddMerkmaleToPmtyp(WindowPref::get()->artikelart_id)) return;
    close();
}

void WindowMerkmale::PushButton2_Action() {
    // Moves made so far exist only in the two lists, so closing drops them without any undo step.
    close();
}

void showWindowMerkmale() {
    controls::bringUp(WindowMerkmale::get());
}
