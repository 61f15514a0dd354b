#include "vendrix/prefs/Preferences.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Layout.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "core/Boxes.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace vendrix {

using controls::place;

namespace {

controls::StaticText* label(QWidget* page, const QString& text, int l, int t, int w, int h, int size = 0) {
    auto* s = place(page, new controls::StaticText(text), l, t, w, h);
    if (size) controls::setPixelFont(s, size);
    return s;
}

controls::EditField* field(QWidget* page, int l, int t, int w, int h, int size) {
    auto* e = place(page, new controls::EditField, l, t, w, h);
    controls::setPixelFont(e, size);
    return e;
}

} // namespace

Preferences* Preferences::get() {
    if (!instance_) instance_ = new Preferences;
    return instance_;
}

Preferences::Preferences() {
    controls::frameDialog(
        this, QStringLiteral("Voreinstellungen"),
        {440, 354, true, true, false, controls::FrameFont::Inherited, 12, controls::FrameCentring::HalfSize});
    CreateControls();
    Event_Open();
}

void Preferences::CreateControls() {
    TabPanel1 = place(this, new controls::TabPanel, 9, 14, 422, 288);
    auto* general = new QWidget;
    auto* connections = new QWidget;
    TabPanel1->addTab(general, QStringLiteral("Allgemein"));
    TabPanel1->addTab(connections, QStringLiteral("Verbindungen"));
    TabPanel1->show();
    // Pages take the table's window coordinates, shifted to the page's corner.
    const QPoint o = TabPanel1->geometry().topLeft() + QPoint(2, 26);
    auto at = [&](int x, int y) { return QPoint(x - o.x(), y - o.y()); };
    auto put = [&](QWidget* w, int l, int t) { w->move(at(l, t)); };

    RadioButtonSingle =
        place(connections, new QRadioButton(QStringLiteral("Einzelbenutzer")), 41, 55, 200, 20);
    RadioButtonDatabase = place(connections, new QRadioButton(QStringLiteral("Netzwerk")), 41, 81, 80, 20);
    for (QRadioButton* r : {RadioButtonSingle, RadioButtonDatabase})
        r->setEnabled(false);
    EditField2 = field(connections, 133, 108, 118, 22, 12);
    EditField2->setText(QStringLiteral("trvdb30"));
    StaticText2 = label(connections, QStringLiteral("Datenbank:"), 62, 109, 100, 20);
    EditField3 = field(connections, 133, 132, 118, 22, 12);
    StaticText3 = label(connections, QStringLiteral("Benutzer:"), 62, 133, 100, 20);
    EditField4 = field(connections, 133, 157, 118, 22, 12);
    EditField4->setEchoMode(QLineEdit::Password);
    StaticText4 = label(connections, QStringLiteral("Kennwort:"), 62, 158, 100, 20);
    StaticText6 = label(connections,
                        QString::fromUtf8("Hinweis:\nÄnderungen werden erst nach Programmneustart wirksam."),
                        62, 236, 350, 35, 10);
    StaticText7 = label(connections,
                        QStringLiteral("Weitere Informationen zum ODBC Setup finden Sie im Anhang des "
                                       "Benutzerhandbuchs."),
                        285, 69, 127, 128, 11);
    StaticText7->setWordWrap(true);
    StaticText7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EditField6 = field(connections, 133, 183, 118, 22, 12);
    PopupMenu1 = place(connections, new controls::PopupMenu, 133, 81, 118, 20);
    PopupMenu1->addRow(QStringLiteral("ODBC"));
    PopupMenu1->addRow(QStringLiteral("MySQL"));
    PopupMenu1->setListIndex(0);
    StaticText10 = label(connections, QStringLiteral("Host:"), 62, 184, 100, 20);
    StaticText11 = label(connections, QStringLiteral("(Name oder IP-Adresse)"), 257, 184, 150, 20);
    StaticText11->hide();
    EditField7 = field(connections, 133, 210, 46, 22, 12);
    EditField7->setText(QStringLiteral("3306"));
    StaticText12 = label(connections, QStringLiteral("Port:"), 62, 211, 66, 20);
    for (QWidget* w : std::initializer_list<QWidget*>{EditField2, EditField3, EditField4, EditField6,
                                                      EditField7, PopupMenu1})
        w->setEnabled(false);

    StaticText5 = label(general, QStringLiteral("Importformat:"), 19, 53, 100, 20);
    StaticText5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PopupMenu2 = place(general, new controls::PopupMenu, 125, 53, 146, 20);
    PopupMenu2->addRow(QStringLiteral("Tarvelo (xml)"));
    PopupMenu2->addRow(QStringLiteral("Decabase4 (dat)"));
    PopupMenu2->addRow(QStringLiteral("Prokal (mpv)"));
    PopupMenu2->setListIndex(0);
    PopupMenu2->setEnabled(false);
    EditField8 = field(general, 106, 163, 314, 22, 10);
    EditField8->setEnabled(false);
    StaticText8 = label(general, QStringLiteral("KS-Ordner:"), 39, 164, 139, 20, 12);
    StaticText9 = label(general,
                        QStringLiteral("Der Ordnername wird im Doumentenordner angelegt, wenn noch nicht "
                                       "vorhanden."),
                        62, 189, 358, 27, 10);
    StaticText9->setWordWrap(true);
    CheckBox2 =
        place(general, new controls::CheckBox(QString::fromUtf8("Nicht vorhandene Prüfmittel neu anlegen.")),
              39, 225, 333, 20);
    CheckBox2->setEnabled(false);
    EditField1 = field(general, 140, 85, 80, 22, 12);
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    StaticText1 = label(general, QStringLiteral("Kundennummer:"), 31, 86, 108, 20);
    StaticText14 =
        label(general,
              QString::fromUtf8("Bitte geben Sie hier die Kundennummer, die Sie vom Kalibrierlabor "
                                "erhalten haben ein. Im \"Expert Modus\" wird die Kundennummer "
                                "nicht beachtet."),
              62, 115, 358, 40, 10);
    StaticText14->setWordWrap(true);
    CheckBoxExpert = place(general, new controls::CheckBox(QStringLiteral("Expert Modus")), 232, 86, 130, 20);
    CheckBox1 = place(
        general, new controls::CheckBox(QString::fromUtf8("Generischen Prüfkatalog für alle PM benutzen")),
        39, 271, 333, 20);
    CheckBox1->setEnabled(false);
    // The explanation wraps under its box as the others do; in a wide font it
    // takes a second line, and the box below it moves down rather than cut it.
    // What the option does, and only in expert mode: it creates no gauge type.
    StaticText13 = label(general,
                         deEn("Legt im „Expert Modus“ beim Übertragen fehlende Prüfmittel an, und ggf. ihren "
                              "Hersteller; PM-Typ und Katalog müssen vorhanden sein.",
                              "In \"Expert Modus\" the transfer creates missing gages, and their "
                              "manufacturer if needed; gage type and catalogue must exist."),
                         62, 245, 358, 26, 10);
    StaticText13->setWordWrap(true);
    if (const int needed = StaticText13->heightForWidth(StaticText13->width());
        needed > StaticText13->height()) {
        StaticText13->resize(StaticText13->width(), needed);
        CheckBox1->move(CheckBox1->x(), std::max(CheckBox1->y(), StaticText13->y() + needed));
    }
    PushButton1 = place(this, new controls::PushButton(QStringLiteral("Speichern")), 346, 314, 85, 20);
    PushButton2 = place(this, new controls::PushButton(QStringLiteral("Abbrechen")), 251, 314, 85, 20);
    PushButton1->setAutoDefault(false);
    PushButton2->setDefault(true);

    // Page controls were placed in window coordinates; move them onto their page.
    for (QWidget* page : {general, connections})
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            put(w, w->x(), w->y());

    connect(RadioButtonSingle, &QRadioButton::clicked, this, &Preferences::RadioButtonSingle_Action);
    connect(RadioButtonDatabase, &QRadioButton::clicked, this, &Preferences::RadioButtonDatabase_Action);
    connect(PopupMenu1, &controls::PopupMenu::change, this, &Preferences::PopupMenu1_Change);
    connect(CheckBox2, &controls::CheckBox::action, this, &Preferences::CheckBox2_Action);
    connect(CheckBoxExpert, &controls::CheckBox::action, this, &Preferences::CheckBoxExpert_Action);
    connect(CheckBox1, &controls::CheckBox::action, this, &Preferences::CheckBox1_Action);
    connect(PushButton1, &controls::PushButton::action, this, &Preferences::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &Preferences::PushButton2_Action);
}

void Preferences::Event_Open() {
    Application& a = App;
    switch (a.netdb) {
    case 0:
        RadioButtonSingle->setChecked(true);
        StaticText11->hide();
        break;
    case 1:
    case 2:
        RadioButtonDatabase->setChecked(true);
        EditField2->setText(a.pref_databasename);
        EditField3->setText(a.pref_databaseuser);
        EditField4->setText(a.pref_databasepasswd);
        if (a.netdb == 2) {
            EditField6->setText(a.pref_hostip);
            EditField7->setText(a.pref_portnumber);
        }
        PopupMenu1->setListIndex(a.netdb == 2 ? 1 : 0);
        StaticText11->setVisible(a.netdb == 2);
        break;
    default:
        break;
    }
    EditField8->setText(a.pref_kspath);
    EditField1->setText(a.customerid);
    PopupMenu2->setListIndex(1);
    // Setting the boxes runs their handlers, which only repeat these values.
    const bool expert = a.expertmode;
    const bool generic = a.usegeneric;
    CheckBox2->setValue(a.addnewpm);
    CheckBox1->setValue(generic);
    // Outside expert mode no gauge is created: the option waits, greyed, with its tick.
    CheckBox2->setEnabled(expert);
    StaticText13->setEnabled(expert);
    if (expert) {
        CheckBoxExpert->setValue(true);
        CheckBox1->setEnabled(true);
        CheckBox1->setValue(generic);
    } else {
        CheckBoxExpert->setValue(false);
        CheckBox1->setEnabled(false);
        CheckBox1->setValue(false);
        a.usegeneric = false;
    }
    addnewpm0_ = a.addnewpm;
    expertmode0_ = a.expertmode;
    usegeneric0_ = a.usegeneric;
}

void Preferences::RadioButtonSingle_Action() {
    RadioButtonDatabase_Action();
}

void Preferences::RadioButtonDatabase_Action() {
    for (QWidget* w : std::initializer_list<QWidget*>{EditField2, EditField3, EditField4, EditField6,
                                                      EditField7, PopupMenu1})
        w->setEnabled(false);
}

void Preferences::PopupMenu1_Change() {
    const int i = PopupMenu1->listIndex();
    if (i != 0 && i != 1) return;
    EditField6->setEnabled(false);
    EditField7->setEnabled(false);
    StaticText11->setVisible(i == 1);
}

void Preferences::CheckBox2_Action() {
    App.addnewpm = CheckBox2->isChecked();
}

void Preferences::CheckBoxExpert_Action() {
    App.expertmode = CheckBoxExpert->isChecked();
    CheckBox1->setEnabled(CheckBoxExpert->isChecked());
    CheckBox2->setEnabled(CheckBoxExpert->isChecked());
    StaticText13->setEnabled(CheckBoxExpert->isChecked());
}

void Preferences::CheckBox1_Action() {
    App.usegeneric = CheckBox1->isChecked();
}

void Preferences::PushButton1_Action() {
    int kind = 0;
    QString name, user, password, host, port;
    if (RadioButtonSingle->isChecked()) {
        kind = 0;
    } else if (RadioButtonDatabase->isChecked() && PopupMenu1->listIndex() == 0) {
        kind = 1;
        name = EditField2->text();
        user = EditField3->text();
        password = EditField4->text();
    } else if (RadioButtonDatabase->isChecked() && PopupMenu1->listIndex() == 1) {
        kind = 2;
        name = EditField2->text();
        user = EditField3->text();
        password = EditField4->text();
        host = EditField6->text();
        port = EditField7->text();
    }
    App.addnewpm = CheckBox2->isChecked();
    App.usegeneric = CheckBox1->isChecked();
    QString why;
    if (!SavePreferences(kind, name, user, password, host, port, PopupMenu2->currentText(), QString(),
                         EditField8->text(),
                         CheckBox2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                         EditField1->text(), CheckBoxExpert->isChecked(), CheckBox1->isChecked(), &why)) {
        // The window stays, so nothing typed is lost.
        controls::msgBox(deEn("Die Voreinstellungen konnten nicht gespeichert werden: %1",
                              "The preferences could not be saved: %1")
                             .arg(why));
        return;
    }
    saved_ = true;
    close();
}

void Preferences::PushButton2_Action() {
    close();
}

void Preferences::restoreOptions() {
    App.addnewpm = addnewpm0_;
    App.expertmode = expertmode0_;
    App.usegeneric = usegeneric0_;
}

void Preferences::closeEvent(QCloseEvent* event) {
    // A cancelled window leaves the running program's options as they were.
    if (!saved_) restoreOptions();
    QDialog::closeEvent(event);
}

void Preferences::keyPressEvent(QKeyEvent* event) {
    if (controls::swallowEscape(event)) return;
    QDialog::keyPressEvent(event);
}

} // namespace vendrix
