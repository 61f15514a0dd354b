/*
 * Runs the picker that puts the ident number of a reference gauge into the remark of a check step.
 * get() builds the single dialog and loads its list, narrowed by App.testpmpref. App.referencedlg
 * has to be set by the time a row is taken, since that number alone decides which wizard gets the
 * text. Selecting a row enables OK; OK and a double click both end in writeRemark(), which fills
 * the field and closes.
 */
#include "transactions/referencedialog.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/DialogFrame.h"
#include "masterdata/WindowLayout.h"
#include "transactions/ReferenceList.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// Turns null by itself when the dialog is destroyed, so get() never hands out a dangling pointer.
QPointer<referencedialog> g_instance;

// Hands back the pointer with its own type, so a control can be created, placed and stored in one
// expression.
template <class W> W* at(W* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace

referencedialog* referencedialog::get() {
    if (!g_instance) {
        // Stored before Event_Open() runs: the opening steps come back through get(), and with a
        // null pointer that call would start building another dialog.
        g_instance = new referencedialog();
        g_instance->Event_Open();
    }
    return g_instance;
}

void showReferencedialog() {
    controls::bringUp(referencedialog::get());
}

referencedialog::referencedialog() : QDialog(nullptr) {
    controls::frameDialog(this, QString::fromUtf8("Referenzprüfmittel"), {.width = 366, .height = 250});
    createControls();
    connectHandlers();
}

void referencedialog::createControls() {
    // Sizes are the layout's points, one pixel each.
    QFont twelve = font();
    twelve.setPixelSize(12);
    ListBox1 = at(new controls::ListBox(this), 20, 14, 322, 146);
    ListBox1->setColumnCount(1);
    ListBox1->setHasHeading(false);
    PushButtonOK = at(new controls::PushButton(QStringLiteral("OK"), this), 262, 211, 80, 20);
    // Buttons in a QDialog are auto-default and take Return while focused; with this off, Return
    // stays with "Abbrechen".
    PushButtonOK->setAutoDefault(false);
    PushButtonOK->setEnabled(false);
    PushButton2 = at(new controls::PushButton(QStringLiteral("Abbrechen"), this), 170, 211, 80, 20);
    PushButton2->setDefault(true);
    PopupMenu1 = at(new controls::PopupMenu(this), 97, 172, 195, 20);
    PopupMenu1->addRow(QStringLiteral("kein"));
    PopupMenu1->addRow(QString::fromUtf8("Rückführung:"));
    // Row 0 means no prefix. writeRemark() tests for row 1, so the order of the two rows matters.
    PopupMenu1->setListIndex(0);
    StaticText1 = at(new controls::StaticText(QStringLiteral("Textzusatz:"), this), 20, 172, 100, 20);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ListBox1, PushButtonOK, PushButton2, PopupMenu1, StaticText1})
        w->setFont(twelve);
    CheckBox1 = at(new controls::CheckBox(QStringLiteral("Alle zeigen"), this), 20, 210, 100, 20);
    masterdata::stripeRows(ListBox1);
}

void referencedialog::connectHandlers() {
    connect(ListBox1, &controls::ListBox::doubleClick, this, &referencedialog::ListBox1_DoubleClick);
    connect(ListBox1, &controls::ListBox::change, this, &referencedialog::ListBox1_Change);
    connect(PushButtonOK, &controls::PushButton::action, this, &referencedialog::PushButtonOK_Action);
    connect(PushButton2, &controls::PushButton::action, this, &referencedialog::PushButton2_Action);
    connect(CheckBox1, &controls::CheckBox::action, this, &referencedialog::CheckBox1_Action);
}

void referencedialog::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (!controls::swallowEscape(event)) QDialog::keyPressEvent(event);
}

void referencedialog::Event_Open() {
    LoadReferenceListbox(App.testpmpref);
}

void referencedialog::CheckBox1_Action() {
    // Unticking reads App.testpmpref afresh, not the text the dialog opened with.
    LoadReferenceListbox(CheckBox1->value() ? QString() : App.testpmpref);
}

void referencedialog::ListBox1_Change() {
    // The index is -1 while no row is selected, which turns OK off again.
    PushButtonOK->setEnabled(ListBox1->listIndex() >= 0);
}

void referencedialog::ListBox1_DoubleClick() {
    if (ListBox1->listIndex() < 0) {
        PushButtonOK->setEnabled(false);
        return;
    }
    writeRemark();
}

void referencedialog::PushButtonOK_Action() {
    if (ListBox1->listIndex() < 0) return;
    writeRemark();
}

void referencedialog::PushButton2_Action() {
    close();
}

void referencedialog::writeRemark() {
    const int row = ListBox1->listIndex();
    if (row < 0) return;
    controls::EditField* target = nullptr;
    // Any other number leaves target null: the dialog then closes without writing.
    if (App.referencedlg == 11)
        target = wizzard11::get()->EditField5;
    else if (App.referencedlg == 12)
        target = wizzard12::get()->EditField5;
    if (target) {
        const QString ident = ListBox1->cell(row, 0);
        QString prefix;
        // With the second row chosen and language 0, ident "R-17" becomes "Rückführung: R-17"; any
        // other language gives "Reference: R-17".
        if (PopupMenu1->listIndex() == 1)
            prefix =
                App.sprachversion == 0 ? QString::fromUtf8("Rückführung: ") : QStringLiteral("Reference: ");
        target->setText(prefix + ident);
    }
    close();
}
