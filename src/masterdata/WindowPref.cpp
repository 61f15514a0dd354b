/*
 * Builds the options window with five tabs for master data and keeps each tab's list, fields and
 * buttons in step. Choosing a row runs that list's change handler, which has the entry read,
 * copies its cells into the fields, remembers its id in a member and enables the buttons according
 * to whether the entry is in use. The button handlers mostly pass on to the maintenance
 * operations, whose edit and delete calls take no arguments, so the id and the field contents have
 * to be right in the window beforehand. The controls are created first, then connected, and the
 * lists are loaded only once the accessor knows the instance.
 */
#include "masterdata/WindowPref.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/NumberDisplay.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/Maintenance.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/WindowMerkmale.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MasterData.h"

#include <QEvent>
#include <QPointer>
#include <QTreeWidget>

using masterdata::intOf;
using masterdata::place;

namespace {

// Falls back to null when the closed window is destroyed, which is how get() knows that it must
// build and load a fresh one.
QPointer<WindowPref> g_instance;

using controls::CheckBox;
using controls::EditField;
using controls::PopupMenu;
using controls::PushButton;
using controls::StaticText;
using controls::TextArea;

StaticText* label(const char* text) {
    return new StaticText(QString::fromUtf8(text));
}

PushButton* button(const char* caption) {
    return new PushButton(QString::fromUtf8(caption));
}

// The order of the rows matters: handlers choose and compare entries by index, not by caption. The
// first row is selected from the start, so the list passed in must not be empty.
PopupMenu* popup(std::initializer_list<const char*> rows) {
    auto* p = new PopupMenu;
    for (const char* r : rows)
        p->addRow(QString::fromUtf8(r));
    p->setListIndex(0);
    return p;
}

// Starts at the lower end of its range of 10 to 15 and hidden, like the labels around it on both
// tabs. It still takes the score of the chosen row, so it carries a value without being seen.
controls::Slider* factorSlider() {
    auto* s = new controls::Slider;
    s->setRange(10, 15);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setValue(10);
    s->setVisible(false);
    return s;
}

// The three buttons stand at the same place on every tab.
void placeButtons(QWidget* page, PushButton* edit, PushButton* del, PushButton* add) {
    // The buttons arrive without a parent and are put on the page here. The order is edit, delete,
    // add; swapping arguments at a call would swap the buttons on that tab only.
    place(page, edit, 330, 258, 84, 26);
    place(page, del, 418, 258, 84, 26);
    place(page, add, 506, 258, 84, 26);
}

// Shared by both sliders, so the users and the cost centres show their factor in the same format.
QString factorText(int value) {
    return numbers::shownScaled(value, QStringLiteral("#.0"));
}

} // namespace

WindowPref* WindowPref::get() {
    if (!g_instance) {
        // The opening steps reach the window through this accessor, so the
        // instance is known before they run.
        g_instance = new WindowPref();
        g_instance->Event_Open();
    }
    return g_instance;
}

WindowPref::WindowPref() : QWidget(nullptr, Qt::Window) {
    // Closing destroys the window together with the remembered ids and any text not yet stored.
    // Code that needs the window later has to go through get() again rather than keep a pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    masterdata::frameWindow(this, QStringLiteral("Optionen"));
    createControls();
    // Must follow createControls, because the connections and the event filter use the control
    // pointers, which are set there.
    connectHandlers();
}

void WindowPref::createControls() {
    using namespace masterdata;
    TabPanel1 = place(this, new controls::TabPanel, 10, 10, 600, 332);
    // The order of the addPage calls fixes the tab indexes that Event_Open uses to set the
    // captions.
    QWidget* users = TabPanel1->addPage(QStringLiteral("Benutzer"));
    QWidget* makers = TabPanel1->addPage(QStringLiteral("Hersteller"));
    QWidget* kst = TabPanel1->addPage(QStringLiteral("Kostenstellen"));
    QWidget* types = TabPanel1->addPage(QString::fromUtf8("Prüfmitteltypen"));
    QWidget* props = TabPanel1->addPage(QStringLiteral("Merkmale"));
    TabPanel1->setValue(0);
    PushButtonClose = place(this, button("Schliessen"), 510, 350, 100, 26);
    PushButtonClose->setDefault(true);

    // The width of 0 hides the first column, which holds the id. Cells beyond the two columns are
    // kept but not shown: the change handler finds notes, status, mail and score in cells 2 to 5.
    UserListBox1 = place(users, makeList(nullptr, {"-", "Name"}, "0"), 10, 10, 250, 274);
    StaticText8 = place(users, label("Name:"), 272, 10, 70, 22);
    EditField1User = place(users, new EditField, 345, 10, 240, 22);
    StaticText13 = place(users, label("E-Mail:"), 272, 38, 70, 22);
    EditField3user = place(users, new EditField, 345, 38, 240, 22);
    StaticText9 = place(users, label("Notizen:"), 272, 66, 70, 22);
    EditField2User = place(users, new TextArea, 345, 66, 240, 100);
    CheckBoxUser = place(users, new CheckBox(QStringLiteral("Benutzer ausblenden")), 345, 172, 240, 22);
    StaticText17 = place(users, label("Faktor:"), 272, 200, 70, 22);
    StaticText17->setVisible(false);
    Slider1 = place(users, factorSlider(), 345, 200, 190, 22);
    StaticText18 = place(users, label("0"), 540, 200, 40, 22);
    StaticText18->setVisible(false);
    // The members are assigned inside the argument list, so each button is stored and placed in
    // one step; the same form is used on every tab.
    placeButtons(users, PushEditUser = button("Ändern"), PushDeleteUser = button("Löschen"),
                 PushAddUser = makeAddButton(nullptr));

    HerstellerListBox1 = place(makers, makeList(nullptr, {"-", "Name"}, "0"), 10, 10, 250, 274);
    StaticText10 = place(makers, label("Name:"), 272, 10, 70, 22);
    EditField1Hersteller = place(makers, new EditField, 345, 10, 240, 22);
    StaticText11 = place(makers, label("Notizen:"), 272, 38, 70, 22);
    EditField2Hersteller = place(makers, new TextArea, 345, 38, 240, 120);
    CheckBoxHersteller =
        place(makers, new CheckBox(QStringLiteral("Hersteller ausblenden")), 345, 164, 240, 22);
    placeButtons(makers, PushEditHersteller = button("Ändern"), PushDeleteHersteller = button("Löschen"),
                 PushAddHersteller = makeAddButton(nullptr));

    // Wide enough for the heading and its sort mark in the window's text size.
    KSTListBox1 =
        place(kst, makeList(nullptr, {"-", "Kostenst.", "Beschreibung"}, "0,105"), 10, 10, 250, 274);
    StaticText1 = place(kst, label("Kostenstelle:"), 266, 10, 116, 22);
    EditField1KST = place(kst, new EditField, 384, 10, 201, 22);
    StaticText2 = place(kst, label("Beschreibung:"), 266, 38, 116, 22);
    EditField2Kst = place(kst, new EditField, 384, 38, 201, 22);
    StaticText3 = place(kst, label("Notizen:"), 266, 66, 116, 22);
    EditField3Kst = place(kst, new TextArea, 384, 66, 201, 100);
    StaticText14 = place(kst, label("Status:"), 266, 174, 116, 22);
    // These rows are tied to numbers elsewhere: KSTListBox1_Change translates a status into an
    // index, and PushEditKst_Action takes index 1 for "Deaktiviert". Inserting or reordering rows
    // means changing both.
    PopupMenuKST = place(kst, popup({"Aktiviert", "Deaktiviert", "Ausgabe"}), 384, 174, 150, 24);
    // Usable only while a cost centre other than the one with id 1 is selected; the change handler
    // unlocks it.
    PopupMenuKST->setEnabled(false);
    StaticText19 = place(kst, label("Faktor:"), 266, 204, 116, 22);
    StaticText19->setVisible(false);
    Slider2 = place(kst, factorSlider(), 384, 204, 151, 22);
    StaticText20 = place(kst, label("0"), 540, 204, 40, 22);
    StaticText20->setVisible(false);
    placeButtons(kst, PushEditKst = button("Ändern"), PushDeleteKst = button("Löschen"),
                 PushAddKst = makeAddButton(nullptr));

    PMTypListBox1 =
        place(types, makeList(nullptr, {"-", "Benennung1", "Benennung2"}, "0,265"), 10, 10, 575, 150);
    StaticText4 = place(types, label("Benennung1:"), 10, 170, 106, 22);
    EditField1PMTyp = place(types, new EditField, 118, 170, 200, 22);
    StaticText5 = place(types, label("Benennung2:"), 10, 198, 106, 22);
    EditField2PMTyp = place(types, new EditField, 118, 198, 200, 22);
    BevelButton1 = place(types, new controls::BevelButton(QStringLiteral("Merkmale")), 118, 228, 100, 22);
    BevelButton1->setTextSize(10);
    // The characteristics window saves for the type in artikelart_id, so the button stays locked
    // until a row has set that id.
    BevelButton1->setEnabled(false);
    StaticText15 = place(types, label("Prüfintervall:"), 332, 170, 106, 22);
    // Holds the interval in months. The value 0 is reserved for types without interval checks and
    // is entered through the check box below.
    EditField3PMTyp = place(types, new EditField, 440, 170, 44, 22);
    StaticText16 = place(types, label("Monat(e)"), 490, 170, 90, 22);
    CheckBox1 = place(types, new CheckBox(QString::fromUtf8("nicht im Prüfintervall")), 332, 198, 250, 22);
    CheckBox1->setToolTip(QString::fromUtf8("Wenn aktiviert, keine Intervallprüfung"));
    placeButtons(types, PushEditPMTyp = button("Ändern"), PushDeletePMTyp = button("Löschen"),
                 PushAddPMTyp = makeAddButton(nullptr));

    MerkmaleListBox1 = place(props, makeList(nullptr, {"-", "Name"}, "0"), 10, 10, 250, 190);
    StaticText6 = place(props, label("Name:"), 272, 10, 70, 22);
    EditField1Merkmale = place(props, new EditField, 345, 10, 240, 22);
    StaticText12 = place(props, label("Art:"), 272, 38, 70, 22);
    // The index is the stored kind itself, 0 for "nummerisch" and 1 for "text", so a new kind can
    // only be appended at the end.
    PopupMenuMerkmale = place(props, popup({"nummerisch", "text"}), 345, 38, 150, 24);
    StaticText7 = place(props, label("Notizen:"), 272, 68, 70, 22);
    EditField2Merkmale = place(props, new TextArea, 345, 68, 240, 130);
    placeButtons(props, PushEditMerkmale = button("Ändern"), PushDeleteMerkmale = button("Löschen"),
                 PushAddMerkmale = makeAddButton(nullptr));
    // Each call continues from the widget where the one before it ended, so the calls have to stay
    // in this order to form one chain. It starts at the list's inner tree widget and leaves the
    // kind popup until last.
    setTabOrder(MerkmaleListBox1->treeWidget(), EditField1Merkmale);
    setTabOrder(EditField1Merkmale, EditField2Merkmale);
    setTabOrder(EditField2Merkmale, PushAddMerkmale);
    setTabOrder(PushAddMerkmale, PushDeleteMerkmale);
    setTabOrder(PushDeleteMerkmale, PushEditMerkmale);
    setTabOrder(PushEditMerkmale, PopupMenuMerkmale);

    // A list added on a new tab has to be named here as well, or its rows stay plain.
    for (controls::ListBox* list :
         {UserListBox1, HerstellerListBox1, KSTListBox1, PMTypListBox1, MerkmaleListBox1})
        stripeRows(list);
}

void WindowPref::connectHandlers() {
    using controls::ListBox;
    connect(PushButtonClose, &PushButton::action, this, &WindowPref::PushButtonClose_Action);

    connect(UserListBox1, &ListBox::change, this, &WindowPref::UserListBox1_Change);
    connect(PushAddUser, &PushButton::action, this, &WindowPref::PushAddUser_Action);
    connect(PushEditUser, &PushButton::action, this, &WindowPref::PushEditUser_Action);
    connect(PushDeleteUser, &PushButton::action, this, &WindowPref::PushDeleteUser_Action);
    connect(Slider1, &controls::Slider::valueChange, this, &WindowPref::Slider1_ValueChanged);

    connect(HerstellerListBox1, &ListBox::change, this, &WindowPref::HerstellerListBox1_Change);
    connect(PushAddHersteller, &PushButton::action, this, &WindowPref::PushAddHersteller_Action);
    connect(PushEditHersteller, &PushButton::action, this, &WindowPref::PushEditHersteller_Action);
    connect(PushDeleteHersteller, &PushButton::action, this, &WindowPref::PushDeleteHersteller_Action);

    connect(KSTListBox1, &ListBox::change, this, &WindowPref::KSTListBox1_Change);
    connect(PushAddKst, &PushButton::action, this, &WindowPref::PushAddKst_Action);
    connect(PushEditKst, &PushButton::action, this, &WindowPref::PushEditKst_Action);
    connect(PushDeleteKst, &PushButton::action, this, &WindowPref::PushDeleteKst_Action);
    connect(Slider2, &controls::Slider::valueChange, this, &WindowPref::Slider2_ValueChanged);

    connect(PMTypListBox1, &ListBox::change, this, &WindowPref::PMTypListBox1_Change);
    // The interval field's loss of focus is watched through eventFilter, which needs this
    // registration to see the field's events.
    EditField3PMTyp->installEventFilter(this);
    connect(CheckBox1, &CheckBox::action, this, &WindowPref::CheckBox1_Action);
    connect(PushAddPMTyp, &PushButton::action, this, &WindowPref::PushAddPMTyp_Action);
    connect(PushEditPMTyp, &PushButton::action, this, &WindowPref::PushEditPMTyp_Action);
    connect(PushDeletePMTyp, &PushButton::action, this, &WindowPref::PushDeletePMTyp_Action);
    connect(BevelButton1, &controls::BevelButton::action, this, &WindowPref::BevelButton1_Action);

    connect(MerkmaleListBox1, &ListBox::change, this, &WindowPref::MerkmaleListBox1_Change);
    connect(PushAddMerkmale, &PushButton::action, this, &WindowPref::PushAddMerkmale_Action);
    connect(PushEditMerkmale, &PushButton::action, this, &WindowPref::PushEditMerkmale_Action);
    connect(PushDeleteMerkmale, &PushButton::action, this, &WindowPref::PushDeleteMerkmale_Action);
}

bool WindowPref::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditField3PMTyp && event->type() == QEvent::FocusOut) EditField3PMTyp_LostFocus();
    // The event is passed on and not consumed, so the field still does its own work on losing the
    // focus.
    return QWidget::eventFilter(watched, event);
}

void WindowPref::Event_Open() {
    // All five tabs are filled at once, so switching tabs needs no loading.
    LoadUserListbox();
    LoadHerstellerListbox();
    LoadKSTListbox();
    LoadPMTypListbox();
    LoadMerkmaleListbox();
    // Done after loading, so that this state wins even if a change handler ran meanwhile and
    // enabled something. The add buttons are left out because they need no selected row.
    for (PushButton* b :
         {PushEditUser, PushDeleteUser, PushEditHersteller, PushDeleteHersteller, PushEditKst, PushDeleteKst,
          PushEditPMTyp, PushDeletePMTyp, PushEditMerkmale, PushDeleteMerkmale})
        b->setEnabled(false);
    // Both arrays follow the order of the tabs and need one caption for each of the five. They
    // replace the captions given at creation, so the third tab, built as "Kostenstellen", reads
    // "Kostenstelle" in German.
    static const char* const german[] = {"Benutzer", "Hersteller", "Kostenstelle", "Prüfmitteltyp",
                                         "Merkmale"};
    static const char* const english[] = {"Users", "Manufacturers", "Locations", "Gage Types", "Properties"};
    for (int i = 0; i < 5; ++i)
        TabPanel1->setCaption(i, QString::fromUtf8(App.sprachversion == 0 ? german[i] : english[i]));
}

void WindowPref::PushButtonClose_Action() {
    close();
}

// ---- Users -----------------------------------------------------------------------

void WindowPref::UserListBox1_Change() {
    const int i = UserListBox1->listIndex();
    // Without a selection the fields are emptied and edit and delete are locked. The id in user_id
    // is not reset, so it is the locked buttons that keep it from being used.
    if (i < 0) {
        PushEditUser->setEnabled(false);
        PushDeleteUser->setEnabled(false);
        EditField1User->setText(QString());
        EditField2User->setText(QString());
        EditField3user->setText(QString());
        CheckBoxUser->setValue(false);
        Slider1->setValue(0);
        return;
    }
    // The cells are read only after this has succeeded. On failure the handler stops here, before
    // it touches the fields, the id or the buttons.
    if (!ReadChosenEntry(masterdata::Kind::User)) return;
    EditField1User->setText(UserListBox1->cell(i, 1));
    EditField2User->setText(UserListBox1->cell(i, 2));
    EditField3user->setText(UserListBox1->cell(i, 4));
    // A row with "7" in cell 0, "2" in cell 3 and "12" in cell 5 gives user_id 7, a ticked check
    // box and a slider at 12.
    const int status = intOf(UserListBox1->cell(i, 3));
    const int score = intOf(UserListBox1->cell(i, 5));
    user_id = intOf(UserListBox1->cell(i, 0));
    // Asked once and used for two locks, so the delete button and the check box agree.
    const bool inUse = InUseUser(user_id);
    CheckBoxUser->setValue(status == 2);
    PushEditUser->setEnabled(true);
    PushDeleteUser->setEnabled(!inUse);
    // A user still in use can be neither deleted nor switched between hidden and visible, while
    // the name, mail and notes stay editable.
    CheckBoxUser->setEnabled(!inUse);
    Slider1->setValue(score);
}

void WindowPref::PushAddUser_Action() {
    AddUser();
}

void WindowPref::PushEditUser_Action() {
    EditUser();
}

void WindowPref::PushDeleteUser_Action() {
    DeleteUser();
}

void WindowPref::Slider1_ValueChanged() {
    // The label is formatted from the slider's whole number, not from the list cell, so it shows
    // what the slider really holds.
    StaticText18->setText(factorText(Slider1->value()));
}

// ---- Manufacturers ---------------------------------------------------------------

void WindowPref::HerstellerListBox1_Change() {
    const int i = HerstellerListBox1->listIndex();
    if (i < 0) {
        PushEditHersteller->setEnabled(false);
        PushDeleteHersteller->setEnabled(false);
        EditField1Hersteller->setText(QString());
        EditField2Hersteller->setText(QString());
        CheckBoxHersteller->setValue(false);
        return;
    }
    // Comes before the first cell is read, as on the other tabs; a false result leaves the
    // previous entry's fields and id in place.
    if (!ReadChosenEntry(masterdata::Kind::Hersteller)) return;
    EditField1Hersteller->setText(HerstellerListBox1->cell(i, 1));
    EditField2Hersteller->setText(HerstellerListBox1->cell(i, 2));
    // Cell 3 carries the status, and only the value 2 counts as hidden. With "2" there the box is
    // ticked, with "1" it is clear.
    const int status = intOf(HerstellerListBox1->cell(i, 3));
    hersteller_id = intOf(HerstellerListBox1->cell(i, 0));
    const bool inUse = InUseHersteller(hersteller_id);
    CheckBoxHersteller->setValue(status == 2);
    PushEditHersteller->setEnabled(true);
    // Use elsewhere blocks deleting and hiding but not editing, the same rule as for users.
    PushDeleteHersteller->setEnabled(!inUse);
    CheckBoxHersteller->setEnabled(!inUse);
}

void WindowPref::PushAddHersteller_Action() {
    AddHersteller();
}

void WindowPref::PushEditHersteller_Action() {
    EditHersteller();
}

void WindowPref::PushDeleteHersteller_Action() {
    DeleteHersteller();
}

// ---- Cost centres ----------------------------------------------------------------

void WindowPref::KSTListBox1_Change() {
    const int i = KSTListBox1->listIndex();
    if (i < 0) {
        PushEditKst->setEnabled(false);
        PushDeleteKst->setEnabled(false);
        EditField1KST->setText(QString());
        EditField2Kst->setText(QString());
        EditField3Kst->setText(QString());
        // The popup returns to "Aktiviert" and is locked, so no status can be picked without a
        // cost centre to apply it to.
        PopupMenuKST->setListIndex(0);
        PopupMenuKST->setEnabled(false);
        Slider2->setValue(0);
        return;
    }
    if (!ReadChosenEntry(masterdata::Kind::KST)) return;
    EditField1KST->setText(KSTListBox1->cell(i, 1));
    EditField2Kst->setText(KSTListBox1->cell(i, 2));
    EditField3Kst->setText(KSTListBox1->cell(i, 3));
    // The status counts from 1, the popup from 0, and they do not simply differ by one for every
    // row. Status 2 gives index 1 and status 3 gives index 2, but status 1 gives index 0 or, for
    // id 1, index 2. Any other status leaves the popup on its previous entry.
    const int status = intOf(KSTListBox1->cell(i, 4));
    const int score = intOf(KSTListBox1->cell(i, 5));
    kst_id = intOf(KSTListBox1->cell(i, 0));
    // Has to follow the line that sets kst_id, since the question is about the newly chosen cost
    // centre.
    const bool inUse = InUseKST(kst_id);
    // The cost centre with id 1 is the default issue point whatever its status.
    if (status == 1)
        PopupMenuKST->setListIndex(kst_id == 1 ? 2 : 0);
    else if (status == 2)
        PopupMenuKST->setListIndex(1);
    else if (status == 3)
        PopupMenuKST->setListIndex(2);
    // This cost centre is fixed: it can be looked at, but neither edited, deleted nor given
    // another status, whether it is in use or not.
    if (kst_id == 1) {
        PushEditKst->setEnabled(false);
        PushDeleteKst->setEnabled(false);
        PopupMenuKST->setEnabled(false);
    } else {
        PushEditKst->setEnabled(true);
        // In contrast to users and manufacturers, the status control is not locked by use.
        // Deactivating is therefore checked later, when the edit button is pressed.
        PushDeleteKst->setEnabled(!inUse);
        PopupMenuKST->setEnabled(true);
    }
    Slider2->setValue(score);
}

void WindowPref::PushAddKst_Action() {
    AddKST();
}

void WindowPref::PushEditKst_Action() {
    // Use is asked again at the moment of the click, and only for "Deaktiviert". A cost centre in
    // use may still have its name, description or notes changed.
    if (PopupMenuKST->listIndex() == 1 && InUseKST(kst_id)) {
        controls::msgBox(
            App.sprachversion == 0
                ? QStringLiteral("Diese Kostenstelle kann nicht deaktiviert werden, da noch in Benutzung")
                : QStringLiteral("This location can't be deactivated because it's in use"));
        // The refused choice is taken back and nothing is stored. Other typed changes stay in the
        // fields, so pressing the button again stores them.
        PopupMenuKST->setListIndex(0);
        return;
    }
    EditKST();
}

void WindowPref::PushDeleteKst_Action() {
    DeleteKST();
}

void WindowPref::Slider2_ValueChanged() {
    StaticText20->setText(factorText(Slider2->value()));
}

// ---- Gauge types -----------------------------------------------------------------

void WindowPref::PMTypListBox1_Change() {
    const int i = PMTypListBox1->listIndex();
    if (i < 0) {
        PushEditPMTyp->setEnabled(false);
        PushDeletePMTyp->setEnabled(false);
        EditField1PMTyp->setText(QString());
        EditField2PMTyp->setText(QString());
        CheckBox1->setValue(false);
        BevelButton1->setEnabled(false);
        return;
    }
    // As long as this fails, artikelart_id keeps the type chosen before, and the lines below do
    // not run.
    if (!ReadChosenEntry(masterdata::Kind::PMTyp)) return;
    EditField1PMTyp->setText(PMTypListBox1->cell(i, 1));
    EditField2PMTyp->setText(PMTypListBox1->cell(i, 2));
    EditField3PMTyp->setText(PMTypListBox1->cell(i, 3));
    // Read from outside this class too: WindowMerkmale passes it on when saving, so it must name
    // the selected type before BevelButton1 is enabled.
    artikelart_id = intOf(PMTypListBox1->cell(i, 0));
    const bool inUse = InUseArtikelart(artikelart_id);
    PushEditPMTyp->setEnabled(true);
    PushDeletePMTyp->setEnabled(!inUse);
    // Compared as text, so exactly "0" ticks the box. A type with "12" shows 12 months and a clear
    // box, and an empty cell leaves it clear as well.
    CheckBox1->setValue(PMTypListBox1->cell(i, 3) == QLatin1String("0"));
    BevelButton1->setEnabled(true);
}

void WindowPref::EditField3PMTyp_LostFocus() {
    // Only a fraction of a month is rounded up to one month. An empty field,
    // letters, 0 or a negative number stay as typed, so that "Einfügen" and
    // "Ändern" refuse them with their message rather than store 1 unasked.
    bool number = false;
    const double months = EditField3PMTyp->text().trimmed().replace(u',', u'.').toDouble(&number);
    if (number && months > 0 && months < 1) EditField3PMTyp->setText(QStringLiteral("1"));
}

void WindowPref::CheckBox1_Action() {
    // Ticking writes the reserved 0 and locks the field, so no other interval can be typed while
    // the box is set. Clearing only unlocks the field; the 0 remains until the user replaces it.
    if (CheckBox1->value()) {
        EditField3PMTyp->setEnabled(false);
        EditField3PMTyp->setText(QStringLiteral("0"));
    } else {
        EditField3PMTyp->setEnabled(true);
    }
}

void WindowPref::PushAddPMTyp_Action() {
    // The check box decides before the text does. A ticked box passes 0 even though the field
    // holds text, an unticked one needs some text and passes 1, and only an empty field without a
    // tick ends in the message. Whether the text is a usable number is not examined here.
    if (!EditField3PMTyp->text().isEmpty() && !CheckBox1->value()) {
        AddPMTyp(1);
    } else if (CheckBox1->value()) {
        AddPMTyp(0);
    } else {
        // ShowMeldungStop takes no arguments, so the title and the text are placed in App before
        // the call.
        App.titlestop = App.sprachversion == 0 ? QStringLiteral("Fehler") : QStringLiteral("Error");
        App.stopmeldung = App.sprachversion == 0 ? QString::fromUtf8("Bitte geben Sie ein Prüfinterval an.")
                                                 : QStringLiteral("Please set a interval for the gage type.");
        ShowMeldungStop();
    }
}

void WindowPref::PushEditPMTyp_Action() {
    // No interval check is made here, unlike when adding; the operation is called whatever the
    // field holds.
    EditPMTyp();
}

void WindowPref::PushDeletePMTyp_Action() {
    DeletePMTyp();
}

void WindowPref::BevelButton1_Action() {
    // Reachable only with a type selected, since the button is locked otherwise.
    showWindowMerkmale();
}

// ---- Characteristics -------------------------------------------------------------

void WindowPref::MerkmaleListBox1_Change() {
    const int i = MerkmaleListBox1->listIndex();
    if (i < 0) {
        // Only the buttons and the two text fields are reset; merkmalid keeps its last value
        // behind the locked buttons.
        PushEditMerkmale->setEnabled(false);
        PushDeleteMerkmale->setEnabled(false);
        EditField1Merkmale->setText(QString());
        EditField2Merkmale->setText(QString());
        return;
    }
    // Guards the cells below: the kind, the notes and the id are taken from the row only if this
    // succeeded.
    if (!ReadChosenEntry(masterdata::Kind::Merkmal)) return;
    EditField1Merkmale->setText(MerkmaleListBox1->cell(i, 1));
    // A kind the popup does not offer leaves it as it was.
    const int kind = intOf(MerkmaleListBox1->cell(i, 2));
    // The bounds are checked against the popup's own row count, so with two rows the kinds 0 and 1
    // are accepted and a 2 is passed over.
    if (kind >= 0 && kind < PopupMenuMerkmale->listCount()) PopupMenuMerkmale->setListIndex(kind);
    EditField2Merkmale->setText(MerkmaleListBox1->cell(i, 3));
    merkmalid = intOf(MerkmaleListBox1->cell(i, 0));
    PushEditMerkmale->setEnabled(true);
    // Uses the id set two lines above. A characteristic in use can still be edited, only deleting
    // is blocked.
    PushDeleteMerkmale->setEnabled(!InUseMerkmale(merkmalid));
}

void WindowPref::PushAddMerkmale_Action() {
    AddMerkmal();
}

void WindowPref::PushEditMerkmale_Action() {
    EditMerkmal();
}

void WindowPref::PushDeleteMerkmale_Action() {
    DeleteMerkmal();
}
