/*
 * Lets the user pick one characteristic from a list and hands it to a callback, with at most one
 * dialog held at a time. The show function gets or builds the dialog, stores the callback and
 * brings the window up. Building it also copies the selected gauge from App and loads the list, so
 * a later change there does not redirect the addition. Ok and a double click both end in the same
 * method, which calls the callback and closes.
 */
#include "masterdata/DialogMerkmaleV.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/DialogFrame.h"
#include "db/Cursor.h"
#include "masterdata/Merkmale.h"
#include "masterdata/WindowLayout.h"

#include <QKeyEvent>
#include <QPointer>

namespace {
// Becomes null by itself when the dialog is destroyed, so the next get builds a fresh one.
QPointer<DialogMerkmaleV> g_instance;
}

DialogMerkmaleV* DialogMerkmaleV::get(QWidget* parent) {
    if (!g_instance) {
        g_instance = new DialogMerkmaleV(parent);
        // Runs after the pointer is set: a call to get while the list loads finds this dialog
        // instead of building a second.
        g_instance->Event_Open();
    }
    return g_instance;
}

DialogMerkmaleV::DialogMerkmaleV(QWidget* parent) : QDialog(parent) {
    using masterdata::place;
    controls::frameDialog(this, QString::fromUtf8("Verfügbare Merkmale:"),
                          {.width = 300, .height = 300, .sheet = true, .font = controls::FrameFont::Points});

    ListBox1 = place(this, new controls::ListBox, 20, 14, 260, 231);
    ListBox1->setColumnCount(2);
    ListBox1->setHasHeading(false);
    ListBox1->setColumnWidths(QStringLiteral("0"));
    ListBox1->setTextSize(12);
    masterdata::stripeRows(ListBox1);
    PushButton2 = place(this, new controls::PushButton(QStringLiteral("Abbrechen")), 108, 260, 91, 20);
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Ok")), 211, 260, 69, 20);
    // Enter therefore cancels by default; Ok is disabled until a row is selected.
    PushButton2->setDefault(true);
    PushButton2->setAutoDefault(true);
    PushButton1->setAutoDefault(false);
    PushButton1->setEnabled(false);
    setTabOrder(ListBox1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(ListBox1, &controls::ListBox::change, this, &DialogMerkmaleV::ListBox1_Change);
    connect(ListBox1, &controls::ListBox::doubleClick, this, &DialogMerkmaleV::ListBox1_DoubleClick);
    connect(PushButton1, &controls::PushButton::action, this, &DialogMerkmaleV::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &DialogMerkmaleV::PushButton2_Action);
}

void DialogMerkmaleV::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (!controls::swallowEscape(event)) QDialog::keyPressEvent(event);
}

void DialogMerkmaleV::Event_Open() {
    setWindowTitle(App.sprachversion == 0 ? QString::fromUtf8("Verfügbare Merkmale")
                                          : QStringLiteral("Available Properties"));
    artikelId = App.index;
    ident = App.toolid;
    LoadMerkmaleDialogV(artikelId);
}

void DialogMerkmaleV::ListBox1_Change() {
    PushButton1->setEnabled(ListBox1->listIndex() >= 0);
}

void DialogMerkmaleV::addSelected() {
    const int row = ListBox1->listIndex();
    // Without a selected row nothing is added and the dialog stays open.
    if (row < 0) return;
    // The cells are read before close, while the list still exists. With no callback set, the
    // dialog just closes.
    if (onAdd)
        onAdd(artikelId, ident, trvdb::textToInt(ListBox1->cell(row, 0)),
              trvdb::textToInt(ListBox1->cell(row, 2)), ListBox1->cell(row, 1));
    close();
}

void DialogMerkmaleV::ListBox1_DoubleClick() {
    addSelected();
}

void DialogMerkmaleV::PushButton1_Action() {
    addSelected();
}

void DialogMerkmaleV::PushButton2_Action() {
    close();
}

void showDialogMerkmaleV(QWidget* parent, DialogMerkmaleV::AddHandler onAdd) {
    DialogMerkmaleV* d = DialogMerkmaleV::get(parent);
    // Replaces the callback even on a dialog that is already open, while its gauge stays the one
    // it was built with.
    d->onAdd = std::move(onAdd);
    controls::bringUp(d);
}
