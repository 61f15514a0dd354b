/*
 * Shows the test catalogues and, below them, the steps of the chosen one, with buttons to add,
 * change and delete both. Opening fills the catalogue list and the step popup. Choosing a
 * catalogue copies its row into the fields, records its id in the window and in App, and loads its
 * steps; choosing a step fills the lower fields and points the popup at that step. These two
 * handlers also switch the buttons. The button handlers call functions without arguments, so
 * whatever those need must already stand in the window or in App.
 */
#include "masterdata/WindowKataloge.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/DialogFrame.h"
#include "controls/Pictures.h"
#include "masterdata/KatalogMaintenance.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/Maintenance.h"
#include "masterdata/PopupLoaders.h"
#include "masterdata/WindowLayout.h"
#include "masterdata/ops/LoaderSupport.h"
#include "masterdata/ops/MasterData.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>

using masterdata::intOf;
using masterdata::place;

namespace {

// A guarded pointer: it turns null when the window is destroyed, and the next get() builds a new
// one.
QPointer<WindowKataloge> g_instance;

controls::StaticText* label(const char* text) {
    return new controls::StaticText(QString::fromUtf8(text));
}

controls::PushButton* button(const char* caption) {
    auto* b = new controls::PushButton(QString::fromUtf8(caption));
    // In a dialog a focused auto-default button takes the Enter key. With this off, Enter stays
    // with the default button, PushButton7.
    b->setAutoDefault(false);
    return b;
}

} // namespace

WindowKataloge* WindowKataloge::get() {
    if (!g_instance) {
        g_instance = new WindowKataloge();
        // Runs after g_instance is set, not in the constructor: LoadTestposPopup calls get()
        // itself, and with the pointer still null that would build a second window, and so on
        // without end. It also means the lists are loaded once for each window built, not each
        // time it is shown.
        g_instance->Event_Open();
    }
    return g_instance;
}

void showWindowKataloge() {
    controls::bringUp(WindowKataloge::get());
}

WindowKataloge::WindowKataloge() : QDialog(nullptr) {
    // Movable and modal; it closes only through "Schliessen". Sizes are the
    // layout's points, one pixel each; the controls inherit it.
    controls::frameDialog(this, QString::fromUtf8("Prüfkataloge verwalten"),
                          {.width = 575,
                           .height = 580,
                           .closeBox = false,
                           .font = controls::FrameFont::Pixels,
                           .centring = controls::FrameCentring::HalfSize});
    // The controls have to exist before connectHandlers uses their pointers as signal senders and
    // installs the event filter.
    createControls();
    connectHandlers();
}

void WindowKataloge::createControls() {
    using namespace masterdata;
    // The frames go first and stay at the back; the controls inside them are
    // placed by window coordinates.
    GroupBox1 = place(this, new QGroupBox(QStringLiteral("Kataloge")), 20, 14, 530, 175);
    GroupBox2 = place(this, new QGroupBox(QString::fromUtf8("Prüfschritte")), 20, 201, 530, 320);

    Rectangle1 = place(this, new QWidget, 30, 429, 68, 83);
    // A plain QWidget does not paint its palette background unless told to. Created before
    // Canvas1, this white area lies behind the picture: 68 wide around a canvas of 64 leaves 2
    // pixels on either side.
    Rectangle1->setAutoFillBackground(true);
    QPalette white = Rectangle1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Rectangle1->setPalette(white);

    ListBoxKatalog = place(this, makeList(nullptr, {"No", "Benennung"}, "0"), 30, 37, 198, 141);
    PushAddKatalog = place(this, makeAddButton(nullptr), 440, 92, 100, 20);
    PushAddKatalog->setAutoDefault(false);
    PushDeleteKatalog = place(this, button("Löschen"), 440, 124, 100, 20);
    PushEditKatalog = place(this, button("Ändern"), 440, 156, 100, 20);
    // Three columns have headings, but the rows carry more: ListBoxKatalogpos_Change also reads
    // the step id, the hints and the reference from cells 3 to 5.
    ListBoxKatalogpos =
        place(this, makeList(nullptr, {"No", "Benennung", "J/N"}, "0,347"), 30, 225, 398, 142);
    PushAddKatalogpos = place(this, makeAddButton(nullptr), 440, 230, 100, 20);
    PushAddKatalogpos->setAutoDefault(false);
    PushDeleteKatalogpos = place(this, button("Löschen"), 440, 262, 100, 20);
    PushEditKatalogpos = place(this, button("Ändern"), 440, 294, 100, 20);

    EditField1Katalogname = place(this, new controls::EditField, 315, 37, 225, 22);
    StaticText1 = place(this, label("Benennung:"), 240, 38, 75, 20);
    EditField1KatalogNotes = place(this, new controls::TextArea, 240, 91, 159, 85);
    EditField1KatalogNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StaticText2 = place(this, label("Notizen:"), 240, 73, 100, 20);

    EditField3 = place(this, new controls::EditField, 383, 374, 31, 22);
    // Read-only because the J/N mark is set by the program, from the chosen row or from the step
    // picked in the popup.
    EditField3->setReadOnly(true);
    EditField3->setAlignment(Qt::AlignCenter);
    PopupMenuPruefPos = place(this, new controls::PopupMenu, 105, 375, 269, 21);
    EditFieldHints = place(this, new controls::TextArea, 102, 429, 438, 83);
    EditFieldHints->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont small = font();
    small.setPixelSize(10);
    EditFieldHints->setFont(small);
    EditFieldHints->setToolTip(
        QString::fromUtf8("Hinweise für den Prüfschritt können hier eingegeben werden"));
    Canvas1 = place(this, new controls::Canvas, 32, 439, 64, 64);
    Canvas1->setBackdrop(controls::picture(QStringLiteral("Hint.pict")));
    StaticKatalogPos = place(this, label("Pos"), 470, 343, 40, 20);
    // Never shown to the user; it holds the position of the chosen step, which
    // ListBoxKatalogpos_Change writes into it.
    StaticKatalogPos->setVisible(false);
    StaticText3 = place(this, label("Benennung:"), 30, 376, 68, 20);
    EditFieldref = place(this, new controls::EditField, 106, 400, 149, 22);
    StaticText4 = place(this, label("Referenz:"), 30, 403, 68, 20);
    PushButton7 = place(this, new controls::PushButton(QStringLiteral("Schliessen")), 452, 540, 98, 20);
    PushButton7->setDefault(true);

    // These wait for a chosen row. PushAddKatalog is left out, since a catalogue can be added
    // without choosing one.
    for (controls::PushButton* b :
         {PushDeleteKatalog, PushEditKatalog, PushAddKatalogpos, PushDeleteKatalogpos, PushEditKatalogpos})
        b->setEnabled(false);
    EditFieldHints->setEnabled(false);
    stripeRows(ListBoxKatalog);
    stripeRows(ListBoxKatalogpos);
}

void WindowKataloge::connectHandlers() {
    using controls::ListBox;
    using controls::PushButton;
    connect(ListBoxKatalog, &ListBox::change, this, &WindowKataloge::ListBoxKatalog_Change);
    connect(PushAddKatalog, &PushButton::action, this, &WindowKataloge::PushAddKatalog_Action);
    connect(PushDeleteKatalog, &PushButton::action, this, &WindowKataloge::PushDeleteKatalog_Action);
    connect(PushEditKatalog, &PushButton::action, this, &WindowKataloge::PushEditKatalog_Action);
    connect(ListBoxKatalogpos, &ListBox::change, this, &WindowKataloge::ListBoxKatalogpos_Change);
    connect(PushAddKatalogpos, &PushButton::action, this, &WindowKataloge::PushAddKatalogpos_Action);
    connect(PushDeleteKatalogpos, &PushButton::action, this, &WindowKataloge::PushDeleteKatalogpos_Action);
    connect(PushEditKatalogpos, &PushButton::action, this, &WindowKataloge::PushEditKatalogpos_Action);
    // Mouse presses on this field reach the window through eventFilter rather than through a
    // connected signal.
    EditField3->installEventFilter(this);
    connect(PopupMenuPruefPos, &controls::PopupMenu::change, this, &WindowKataloge::PopupMenuPruefPos_Change);
    connect(PushButton7, &PushButton::action, this, &WindowKataloge::PushButton7_Action);
}

bool WindowKataloge::eventFilter(QObject* watched, QEvent* event) {
    // A true answer from EditField3_MouseDown would swallow the press; with false it goes on to
    // the field as usual.
    if (watched == EditField3 && event->type() == QEvent::MouseButtonPress && EditField3_MouseDown())
        return true;
    return QDialog::eventFilter(watched, event);
}

void WindowKataloge::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape.
    if (!controls::swallowEscape(event)) QDialog::keyPressEvent(event);
}

void WindowKataloge::Event_Open() {
    LoadKatalogListbox();
    LoadTestposPopup();
    PushEditKatalog->setEnabled(false);
    PushDeleteKatalog->setEnabled(false);
}

// ---- Catalogues ------------------------------------------------------------------

void WindowKataloge::ListBoxKatalog_Change() {
    const int i = ListBoxKatalog->listIndex();
    if (i < 0) {
        PushEditKatalog->setEnabled(false);
        PushDeleteKatalog->setEnabled(false);
        return;
    }
    // When this fails but the row is still chosen, the handler stops as well, and the fields and
    // pruefkatalog_id keep their earlier values.
    if (!ReadChosenEntry(masterdata::Kind::Katalog)) {
        // Gone: its steps are not shown beside another catalogue's fields.
        if (ListBoxKatalog->listIndex() < 0) ForgetKatalog();
        return;
    }
    EditField1Katalogname->setText(ListBoxKatalog->cell(i, 1));
    EditField1KatalogNotes->setText(ListBoxKatalog->cell(i, 2));
    // Catalogue rows hold the id, name, notes and intern flag in cells 0 to 3.
    const QString intern = ListBoxKatalog->cell(i, 3);
    pruefkatalog_id = intOf(ListBoxKatalog->cell(i, 0));
    // The same id is kept in App, so code without access to this window can read it; both must
    // change together.
    App.pruefkatalog_id = pruefkatalog_id;
    const bool inUse = InUsePruefkatalog(pruefkatalog_id);
    // Reset before the steps are loaded, so the previous catalogue's value does not carry over.
    App.newmaxkatalogpos = 0;
    LoadKatalogPosListbox(pruefkatalog_id);
    // Only an intern catalogue may be changed here. With "1" and in use, editing and adding steps
    // are on but delete is off; with "1" and not in use, all three are on; with another value, all
    // three are off.
    const bool own = intern == QLatin1String("1");
    PushEditKatalog->setEnabled(own);
    PushAddKatalogpos->setEnabled(own);
    PushDeleteKatalog->setEnabled(own && !inUse);
    // For an intern catalogue these two are left to ListBoxKatalogpos_Change, which turns them on
    // once a step is chosen.
    if (!own) {
        PushEditKatalogpos->setEnabled(false);
        PushDeleteKatalogpos->setEnabled(false);
    }
}

void WindowKataloge::PushAddKatalog_Action() {
    AddKatalog();
}

void WindowKataloge::PushDeleteKatalog_Action() {
    DeleteKatalog();
}

void WindowKataloge::PushEditKatalog_Action() {
    EditKatalog();
}

// ---- Steps -----------------------------------------------------------------------

void WindowKataloge::ListBoxKatalogpos_Change() {
    const int i = ListBoxKatalogpos->listIndex();
    // Without a chosen step there is nothing to change or delete. The add button is left alone,
    // because it depends on the catalogue and not on a step.
    if (i < 0) {
        EditFieldref->setEnabled(false);
        EditFieldref->setText(QString());
        PushEditKatalogpos->setEnabled(false);
        PushDeleteKatalogpos->setEnabled(false);
        EditField3->setEnabled(false);
        EditFieldHints->setEnabled(false);
        return;
    }
    // Read before the popup is touched, so the stored mark can be put back if the step is not
    // found there.
    const QString mark = ListBoxKatalogpos->cell(i, 2);
    StaticKatalogPos->setText(ListBoxKatalogpos->cell(i, 0));
    EditField3->setText(mark);
    EditFieldHints->setText(ListBoxKatalogpos->cell(i, 4));
    EditFieldref->setText(ListBoxKatalogpos->cell(i, 5));
    // The popup shows the row's own step, found by its id: a name may be
    // shared by two steps.
    const int step = intOf(ListBoxKatalogpos->cell(i, 3));
    // Tags are looked up as doubles, so cell text "12" is searched as 12.0. The fallback index 0
    // is the empty row that LoadTestposPopup puts first.
    if (!PopupMenuPruefPos->setListIndexByTag(double(step))) {
        // Not among the internal steps: the popup shows none and the kind
        // field keeps the row's stored kind.
        PopupMenuPruefPos->setListIndex(0);
        EditField3->setText(mark);
    }
    PushEditKatalogpos->setEnabled(true);
    PushDeleteKatalogpos->setEnabled(true);
    EditField3->setEnabled(true);
    EditFieldHints->setEnabled(true);
    EditFieldref->setEnabled(true);
}

void WindowKataloge::PopupMenuPruefPos_Change() {
    // The empty first row has no tag and passes on 0 as its id; a real step passes its
    // pruefpos_id, and its kind then goes into EditField3.
    const QVariant tag = PopupMenuPruefPos->rowTag(PopupMenuPruefPos->listIndex());
    InsertTestposartInEditfield(PopupMenuPruefPos->text(), tag.isValid() ? intOf(tag.toString()) : 0);
}

void WindowKataloge::PushAddKatalogpos_Action() {
    AddKatalogPos();
}

void WindowKataloge::PushDeleteKatalogpos_Action() {
    DeleteKatalogPos();
}

void WindowKataloge::PushEditKatalogpos_Action() {
    EditKatalogPos();
}

bool WindowKataloge::EditField3_MouseDown() {
    return false;
}

void WindowKataloge::PushButton7_Action() {
    close();
}
