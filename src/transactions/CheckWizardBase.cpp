/*
 * Creates the controls the check wizards have in common and carries a certificate handed to the
 * program into a wizard and, if it was not used, back out again. takeHandedOverCertificate()
 * passes the file through the field's own drop handler and remembers its path in handed_, which
 * closeEvent() consults. tellEmptyInspectorsOnShow() likewise only stores a title, which
 * showEvent() uses up. Both belong at the end of opening, when the field and the inspector popup
 * are set up.
 */
#include "transactions/CheckWizardBase.h"

#include "core/FileTypes.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QShowEvent>
#include <QUrl>
#include <utility>

CheckWizardBase::CheckWizardBase() {
    setAttribute(Qt::WA_DeleteOnClose);
    PopupKST = new controls::PopupMenu(this);
    PopupKST1 = new controls::PopupMenu(this);
    PopupKST2 = new controls::PopupMenu(this);
}

CheckWizard::CheckWizard() {
    StaticText1 = new controls::StaticText(this);
    StaticText1->hide();
    TestIntListBox1 = new controls::ListBox(this);
    // The column count has to match the headings set below, seven here and three in the second
    // list. Width 0 keeps "Art" out of sight in both lists.
    TestIntListBox1->setColumnCount(7);
    TestIntListBox1->setColumnWidths(QStringLiteral("0,*,*,*,*,*,*"));
    TestIntListBox1->setHasHeading(true);
    int c = 0;
    for (const char* h : {"Art", "Prüfschritt", "Sollwert", "OT", "UT", "Istwert", "Ergebnis"})
        TestIntListBox1->setHeading(c++, QString::fromUtf8(h));
    TestIntListBox2 = new controls::ListBox(this);
    TestIntListBox2->setColumnCount(3);
    TestIntListBox2->setColumnWidths(QStringLiteral("0,*,60"));
    TestIntListBox2->setHasHeading(true);
    c = 0;
    for (const char* h : {"Art", "Prüfschritt", "Mark"})
        TestIntListBox2->setHeading(c++, QString::fromUtf8(h));
    TestIntListBox2->setColumnType(2, controls::ListBox::CellType::CheckBox);
    EditField5 = new controls::EditField(this);
    EditField6 = new controls::TextArea(this);
    PopupMenu1 = new controls::PopupMenu(this);
    PopupMenu2 = new controls::PopupMenu(this);
    EditFieldKalibschein = new wizardparts::DropField(this);
    EditFieldKalibschein->setAlignment(Qt::AlignCenter);
    EditFieldKalibschein->setSuffixes(FileTypes::pApplicationPdf.suffixes() + FileTypes::pLList.suffixes());
    ContextualMenu1 = wizardparts::editMenu(EditField5);
    ContextualMenu2 = wizardparts::editMenu(EditField6);
    connect(ContextualMenu1, &QMenu::triggered, this,
            [this](QAction* a) { ContextualMenu1_Action(a->text()); });
    connect(ContextualMenu2, &QMenu::triggered, this,
            [this](QAction* a) { ContextualMenu2_Action(a->text()); });
}

void CheckWizard::ContextualMenu1_Action(const QString& item) {
    wizardparts::editMenuAction(EditField5, item);
}

void CheckWizard::ContextualMenu2_Action(const QString& item) {
    wizardparts::editMenuAction(EditField6, item);
}

void CheckWizard::takeHandedOverCertificate() {
    // isVisibleTo() also holds while the wizard itself is not shown yet, when isVisible() would be
    // false. Returning before the path is taken leaves the file for a later wizard.
    if (!EditFieldKalibschein->isVisibleTo(this)) return;
    const QString path = wizardparts::takeHandedOverCertificate();
    if (path.isEmpty() || !EditFieldKalibschein->accepts({QUrl::fromLocalFile(path)})) return;
    if (EditFieldKalibschein->dropObject) EditFieldKalibschein->dropObject(path);
    // A field still empty means that the drop handler did not take the file, so there is nothing
    // to give back on closing.
    if (!EditFieldKalibschein->text().isEmpty()) handed_ = path;
}

// The field holds a bare file name and handed_ a full path: /tmp/a.pdf is given back while the
// field reads "a.pdf", but not after another file has replaced it. The exchange empties handed_,
// so a second close event does not hand the file over again.
void CheckWizard::closeEvent(QCloseEvent* event) {
    // A saved check empties the field; a cancelled one must not use the file up.
    if (!handed_.isEmpty() && EditFieldKalibschein->text() == QFileInfo(handed_).fileName())
        wizardparts::handOverCertificate(std::exchange(handed_, QString()));
    CheckWizardBase::closeEvent(event);
}

void CheckWizard::tellEmptyInspectorsOnShow(const QString& title) {
    // The popup is counted at this moment, so it must be filled before the call. An inspector in
    // the list also drops a title set earlier.
    emptyInspectorsTitle_ = PopupMenu2->listCount() == 0 && wizardparts::speaks() ? title : QString();
}

void CheckWizard::showEvent(QShowEvent* event) {
    CheckWizardBase::showEvent(event);
    // The check cannot be saved without an inspector: said once, with the
    // wizard in view, before anything is entered.
    if (!emptyInspectorsTitle_.isEmpty())
        wizardparts::showNoInspector(std::exchange(emptyInspectorsTitle_, {}));
}

// ksfilename is read from the field, so acceptCertificate() has to run first; a refused file
// leaves the old name in place.
bool CheckWizard::takeCertificate(const QString& path) {
    if (!wizardparts::acceptCertificate(EditFieldKalibschein, path)) return false;
    ksfilename = EditFieldKalibschein->text();
    return true;
}
