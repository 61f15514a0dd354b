// Builds the preferences window: its properties and every control, each given
// its properties before any handler is attached.
#include "prefs/PreferencesWindow.h"

#include "controls/Layout.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTabBar>

namespace prefs {

// The paint hook reads fill_ and border_ at each repaint, so a later change needs only an
// update(), not a new hook. NoFocus keeps the swatches out of keyboard navigation, and the tab
// order set up in _CreateControls1 leaves them out too.
Swatch::Swatch(const QColor& fill, QWidget* parent) : controls::Canvas(parent), fill_(fill) {
    setFocusPolicy(Qt::NoFocus);
    setPaintHook([this](QPainter& g) {
        g.fillRect(rect(), fill_);
        // Four filled strips form the border, drawn inside the widget, so its outer size stays the
        // same at any width. On a 40 by 25 swatch with border_ 3, the left strip covers x 0 to 2
        // and the right one x 37 to 39.
        g.fillRect(0, 0, width(), border_, Qt::black);
        g.fillRect(0, height() - border_, width(), border_, Qt::black);
        g.fillRect(0, 0, border_, height(), Qt::black);
        g.fillRect(width() - border_, 0, border_, height(), Qt::black);
    });
}

// The width is stored unchecked. It must stay below half the swatch's shorter side for the colour
// to show: on a height of 25, a width of 13 makes the top and bottom strips meet and cover it all.
void Swatch::setBorderWidth(int width) {
    border_ = width;
    update();
}

// Drops are off from the start; the area takes them only after acceptFileDrops().
FolderDropArea::FolderDropArea(QWidget* parent) : controls::TextArea(parent) {
    setAcceptDrops(false);
}

// The flag is kept because the drag handlers test it and setTypingEnabled() needs it to restore
// the viewport's setting. The viewport is switched on as well as the area, since in a scroll area
// it is the child that lies under the mouse and receives the drag.
void FolderDropArea::acceptFileDrops() {
    acceptsDrops_ = true;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void FolderDropArea::setTypingEnabled(bool on) {
    setReadOnly(!on);
    // Making the area read-only switches drops off; the folder is still dropped here.
    if (acceptsDrops_) viewport()->setAcceptDrops(true);
}

namespace {

// One local file among the URLs is enough. A drag with a web link and a local file passes, while
// one with only links, only text or no data is refused.
bool carriesFiles(const QMimeData* m) {
    if (!m || !m->hasUrls()) return false;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) return true;
    return false;
}

} // namespace

void FolderDropArea::dragEnterEvent(QDragEnterEvent* e) {
    // Accepting the enter event is what lets Qt go on to deliver the move and drop events, so a
    // refusal here ends the drag for this widget.
    if (acceptsDrops_ && carriesFiles(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// Repeats the test of dragEnterEvent, and the base class's own move handling does not run. The two
// tests must agree, or a drag accepted on entry would be turned down while it moves.
void FolderDropArea::dragMoveEvent(QDragMoveEvent* e) {
    if (acceptsDrops_ && carriesFiles(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The base class is not called, so dropped items are not inserted as text; what happens to them is
// up to the hook.
void FolderDropArea::dropEvent(QDropEvent* e) {
    if (!acceptsDrops_) {
        e->ignore();
        return;
    }
    // The hook gets the whole mime data, which may hold non-local URLs beside the local file that
    // let the drag in. Qt owns that data and it is valid only during the event, so the hook must
    // not keep the pointer. Without a hook the drop is accepted and has no effect.
    if (dropHook_) dropHook_(e->mimeData(), e->dropAction());
    e->acceptProposedAction();
}

} // namespace prefs

using controls::CheckBox;
using controls::EditField;
using controls::PopupMenu;
using controls::PushButton;
using controls::StaticText;

namespace {

// The values are page indexes in the tab panel and must follow the order in which _CreateControls0
// adds the captions; a new tab in the middle shifts the ones after it in both places.
enum Page { Allgemein = 0, Anzeige = 1, Verbindungen = 2, EMail = 3 };

// Text sizes are pixel heights, so the texts fit their fixed control sizes
// whatever the screen's resolution.
void setFontSize(QWidget* w, int pixels) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// A size of 0 keeps the control's own font.
StaticText* label(const QString& text, int size = 0) {
    auto* l = new StaticText(text);
    if (size > 0) setFontSize(l, size);
    return l;
}

EditField* field(const QString& text, int size = 12) {
    auto* f = new EditField;
    f->setText(text);
    setFontSize(f, size);
    return f;
}

// The first row is selected at once if there is one; an empty list stays without a selection.
// Building happens before the handlers are connected, so this selection runs none of them.
PopupMenu* popup(const QStringList& rows, bool sized) {
    auto* p = new PopupMenu;
    for (const QString& r : rows)
        p->addRow(r);
    if (!rows.isEmpty()) p->setListIndex(0);
    if (sized) setFontSize(p, 12);
    return p;
}

} // namespace

// Needs TabPanel1 and its page to exist already. The page becomes the parent and so owns the
// control; placements_ holds a plain pointer beside the rectangle in window coordinates, from
// which placeOnPages() works.
template <class W> W* Preferences::onPage(int page, W* w, int left, int top, int width, int height) {
    w->setParent(TabPanel1->page(page));
    const QRect r(left, top, width, height);
    placements_.push_back({w, page, r});
    // A provisional place, which takes the page's corner to be the panel's. With the panel at (9,
    // 14), a control given at (53, 62) lands at (44, 48) until placeOnPages() uses the page's real
    // origin.
    w->setGeometry(r.translated(-TabPanel1->pos()));
    return w;
}

// Nothing goes into placements_ here: the window is the parent, so the coordinates apply as they
// are and placeOnPages() leaves these controls alone.
template <class W> W* Preferences::onWindow(W* w, int left, int top, int width, int height) {
    w->setParent(this);
    w->setGeometry(left, top, width, height);
    return w;
}

// Positions are given in window coordinates; the pages' origin is known once
// the tab panel has laid itself out.
void Preferences::showFolderNote(const QString& why) {
    // The folder's area makes room for the note beneath it.
    for (Placement& p : placements_) {
        // The stored rectangle is changed, not the widget, so the height survives later calls of
        // placeOnPages(). The area starts at y 193: with 38 it ends at 231, just above the note at
        // 233, and with 65 it reaches 258 and covers the note's place.
        if (p.widget == EditField9) p.rect.setHeight(why.isEmpty() ? 65 : 38);
    }
    StaticKSNote->setText(why);
    StaticKSNote->setVisible(!why.isEmpty());
    // Applies the changed height; until this call the area keeps its old size on screen.
    placeOnPages();
}

// Works from the stored rectangles each time, so it can be repeated without controls drifting. If
// a page's corner lies at (11, 44) in the window, a control stored at (53, 62) goes to (42, 18) on
// the page. A control moved by setGeometry() alone is put back here, so a lasting move must change
// its Placement.
void Preferences::placeOnPages() {
    for (const Placement& p : placements_) {
        const QPoint origin = TabPanel1->page(p.page)->mapTo(this, QPoint(0, 0));
        p.widget->setGeometry(p.rect.translated(-origin));
    }
}

void Preferences::Layout() {
    setWindowTitle(QStringLiteral("Voreinstellungen"));
    // CustomizeWindowHint drops the default decorations, leaving the title and the close button.
    // Changing flags hides a window that is already visible, and modality takes effect only on
    // showing, so both belong before show().
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // The controls stand at fixed coordinates, so the window cannot be resized. The size must be
    // set before the centring below, which reads width() and height().
    setFixedSize(440, 357);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// The order matters: the handlers are connected once every control exists and has its starting
// value, so building triggers none of them. The Open methods run last and find the complete
// window.
void Preferences::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    connectHandlers();
    EditField8_Open();
    EditField10_Open();
    EditField11_Open();
    EditField12_Open();
    EditField9_Open();
}

void Preferences::_CreateControls0() {
    // The panel comes first, because onPage() takes both the parent page and the provisional
    // offset from it.
    TabPanel1 = onWindow(new controls::TabPanel, 9, 14, 422, 258);
    for (const char* caption : {"Allgemein", "Anzeige", "Verbindungen", "E-Mail"})
        TabPanel1->addPage(QString::fromUtf8(caption));
    setFontSize(TabPanel1->tabBar(), 12);
    TabPanel1->setValue(0);

    CheckBoxHistorie = onPage(Allgemein, new CheckBox(QStringLiteral("archivierte Prüfmittel löschen nach")),
                              53, 62, 244, 20);
    EditField1 = onPage(Allgemein, field(QStringLiteral("0")), 297, 61, 26, 22);
    EditField1->setEnabled(false);
    EditField1->setAlignment(Qt::AlignRight);
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    StaticText1 = onPage(Allgemein, label(QStringLiteral("Jahr(en)")), 330, 62, 59, 20);

    // The captions of this page stand a little left of the other pages' ones,
    // so "Datenbank:" keeps a gap to its field in a plain desktop font.
    EditField2 = onPage(Verbindungen, field(QStringLiteral("trvdb30")), 124, 99, 118, 22);
    StaticText2 = onPage(Verbindungen, label(QStringLiteral("Datenbank:")), 47, 100, 76, 20);
    EditField3 = onPage(Verbindungen, field(QString()), 124, 123, 118, 22);
    StaticText3 = onPage(Verbindungen, label(QStringLiteral("Benutzer:")), 47, 124, 66, 20);
    EditField4 = onPage(Verbindungen, field(QString()), 124, 148, 118, 22);
    EditField4->setPassword(true);
    StaticText4 = onPage(Verbindungen, label(QStringLiteral("Kennwort:")), 47, 149, 66, 20);

    // These two labels and PopupMenu4, which _CreateControls1 sets between them at x 101 to 181,
    // read as one sentence: "Nutze EUR als Währungssymbol".
    StaticText8 = onPage(Allgemein, label(QStringLiteral("Nutze")), 53, 125, 43, 20);
    StaticText9 = onPage(Allgemein, label(QStringLiteral("als Währungssymbol")), 187, 125, 150, 20);

    EditField6 = onPage(Verbindungen, field(QStringLiteral("localhost")), 124, 174, 118, 22);
    EditField6->setEnabled(false);
    PopupMenu1 =
        onPage(Verbindungen,
               popup({QStringLiteral("ODBC"), QStringLiteral("MySQL"), QStringLiteral("Einzelplatz")}, true),
               124, 72, 118, 20);
    StaticText10 = onPage(Verbindungen, label(QStringLiteral("Host:")), 47, 175, 100, 20);
    StaticText11 = onPage(Verbindungen, label(QStringLiteral("(Name oder IP-Adresse)")), 248, 175, 164, 20);
    StaticText11->setVisible(false);
    // A port has up to five digits; all of them show.
    EditField7 = field(QStringLiteral("3306"));
    // The field is made before it is placed because widthToShow() takes the field itself, already
    // carrying its text and font size.
    onPage(Verbindungen, EditField7, 124, 201,
           controls::widthToShow(EditField7, 46, 22, QStringLiteral("65535")), 22);
    EditField7->setEnabled(false);
    StaticText12 = onPage(Verbindungen, label(QStringLiteral("Port:")), 47, 202, 66, 20);

    // All five start with the same border of 1, so none is marked as chosen yet.
    Rectangle1 = onPage(Anzeige, new prefs::Swatch(QColor(210, 225, 210), nullptr), 57, 90, 40, 25);
    Rectangle2 = onPage(Anzeige, new prefs::Swatch(QColor(170, 170, 170), nullptr), 106, 90, 40, 25);
    Rectangle3 = onPage(Anzeige, new prefs::Swatch(QColor(212, 212, 212), nullptr), 155, 90, 40, 25);
    Rectangle4 = onPage(Anzeige, new prefs::Swatch(QColor(225, 210, 210), nullptr), 203, 90, 40, 25);
    Rectangle5 = onPage(Anzeige, new prefs::Swatch(QColor(210, 210, 225), nullptr), 253, 90, 40, 25);
    CheckBoxColor =
        onPage(Anzeige, new CheckBox(QStringLiteral("Listeneinträge hervorheben")), 53, 62, 232, 20);
    CheckBoxColor->setToolTip(QStringLiteral("Zeigt in den Listenansichten die gewählte Farbe mit Weiss"));

    StaticText16 = onPage(Allgemein, label(QStringLiteral("KS-Ordner:")), 53, 193, 75, 20);
    StaticText18 = onPage(Verbindungen, label(QStringLiteral("Typ:")), 47, 72, 66, 20);
    popupmenuKST = onPage(Allgemein, popup({}, true), 222, 160, 181, 20);
    StaticText14 =
        onPage(Allgemein, label(QStringLiteral("Prüfmittel-Ausgabestelle:"), 12), 53, 161, 152, 20);
    StaticText14->setAutoFillBackground(true);
    StaticText7 = onPage(Anzeige, label(QStringLiteral("Doppelklick in Liste öffnet:")), 57, 186, 176, 20);
}

void Preferences::_CreateControls1() {
    PopupMenu2 = onPage(Anzeige, popup({QStringLiteral("Prüfmitteldetails"), QStringLiteral("Wizard")}, true),
                        229, 186, 140, 20);
    CheckBox1 = onPage(Verbindungen, new CheckBox(QStringLiteral("Zeige Login-Dialog")), 266, 100, 150, 20);
    CheckBox2 = onPage(Verbindungen, new CheckBox(QStringLiteral("Zeige Benutzername")), 266, 124, 154, 20);

    // Left of the other pages' captions for the same reason as on "Verbindungen".
    StaticText15 = onPage(EMail, label(QStringLiteral("SMTP Server:")), 31, 72, 100, 20);
    EditField8 = onPage(EMail, field(QString()), 119, 71, 189, 22);
    StaticText20 = onPage(EMail, label(QStringLiteral("z.B. smtp.intern"), 10), 315, 72, 100, 20);
    EditField10 = field(QStringLiteral("25"));
    onPage(EMail, EditField10, 119, 98, controls::widthToShow(EditField10, 30, 22, QStringLiteral("65535")),
           22);
    StaticText21 = onPage(EMail, label(QStringLiteral("Port:")), 31, 99, 80, 20);
    EditField11 = onPage(EMail, field(QString()), 119, 126, 200, 22);
    EditField12 = onPage(EMail, field(QString()), 119, 154, 200, 22);
    EditField12->setPassword(true);
    StaticText22 = onPage(EMail, label(QStringLiteral("Benutzer:")), 31, 127, 100, 20);
    StaticText23 = onPage(EMail, label(QStringLiteral("Kennwort:")), 31, 155, 100, 20);

    PopupMenu4 = onPage(
        Allgemein,
        popup({QStringLiteral("EUR"), QStringLiteral("GBR"), QStringLiteral("USD"), QStringLiteral("CAD")},
              false),
        101, 123, 80, 20);
    PopupMenu4->setEnabled(false);
    StaticText27 = onPage(Anzeige, label(QStringLiteral("Fälligkeit (allgemein) ist:")), 57, 160, 167, 20);
    PopupMenu3 = onPage(Anzeige, popup({QStringLiteral("Heute"), QStringLiteral("diesen Monat")}, true), 229,
                        160, 140, 20);
    StaticText28 = onPage(Allgemein, label(QStringLiteral("Fortlaufende Nummerierung:")), 53, 93, 180, 20);
    // The rows run from 0 without gaps, so a row's index equals the number of digits it shows; a
    // row added in front or left out would break that match.
    PopupMenu6 = onPage(Allgemein,
                        popup({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
                              false),
                        237, 91, 80, 20);
    StaticText29 = onPage(Allgemein, label(QStringLiteral("Stellen.")), 324, 93, 49, 20);
    CheckBoxOptionLocked =
        onPage(Anzeige, new CheckBox(QStringLiteral("Bei fälligen Prüfmitteln auch gesperrte anzeigen")), 53,
               128, 350, 20);
    CheckBoxOptionLocked->setToolTip(QStringLiteral("Zeigt bei fälligen Prüfmitteln auch die gesperrten an"));
    StaticText31 = onPage(Anzeige, label(QStringLiteral("In der Quelliste anzeigen:")), 57, 211, 167, 20);
    CheckBoxOption2 =
        onPage(Anzeige, new CheckBox(QStringLiteral("verschrottete Prüfmittel")), 229, 212, 191, 20);

    EditField9 = onPage(Allgemein, new prefs::FolderDropArea(nullptr), 125, 193, 278, 65);
    EditField9->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField9->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StaticKSNote = onPage(Allgemein, label(QString(), 10), 125, 233, 278, 26);
    StaticKSNote->setWordWrap(true);
    StaticKSNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An explicit hide persists when the window is shown, so the note, which overlaps the folder's
    // full-height area, appears only through showFolderNote().
    StaticKSNote->setVisible(false);
    CheckBoxOption21 = onPage(Anzeige, new CheckBox(QStringLiteral("Fällige Prüfmittel farbig hervorheben")),
                              53, 237, 357, 20);

    // The buttons belong to the window rather than to a page, so they stay in view on each tab.
    PushButton1 = onWindow(new PushButton(QStringLiteral("Speichern")), 346, 317, 85, 20);
    setFontSize(PushButton1, 12);
    // Qt makes push buttons in a dialog auto-default, so a focused one would take over as the
    // default button. With this off for both, "Abbrechen" remains the default even while
    // "Speichern" has the focus.
    PushButton1->setAutoDefault(false);
    PushButton2 = onWindow(new PushButton(QStringLiteral("Abbrechen")), 251, 317, 85, 20);
    setFontSize(PushButton2, 12);
    PushButton2->setAutoDefault(false);
    PushButton2->setDefault(true);
    StaticText5 =
        onWindow(label(QStringLiteral("Hinweis:\nÄnderungen werden erst nach Programmneustart wirksam."), 10),
                 9, 284, 205, 53);
    StaticText5->setWordWrap(true);
    StaticText5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the connection's settings wait for the next start; the other
    // pages' take effect at once, so the hint stands under that page alone.
    const auto hint = [this] { StaticText5->setVisible(TabPanel1->value() == Verbindungen); };
    connect(TabPanel1, &controls::TabPanel::change, this, hint);
    // Run once by hand, since the first page was selected before the connection existed; the panel
    // stands on "Allgemein", so the hint starts hidden.
    hint();

    // Keyboard focus order, page by page.
    const std::vector<std::vector<QWidget*>> order = {
        {CheckBoxHistorie, EditField1, popupmenuKST, PopupMenu4, PopupMenu6, EditField9},
        {CheckBoxColor, PopupMenu2, PopupMenu3, CheckBoxOptionLocked, CheckBoxOption2, CheckBoxOption21},
        {PopupMenu1, EditField2, EditField3, EditField4, EditField6, EditField7, CheckBox1, CheckBox2},
        {EditField8, EditField10, EditField11, EditField12},
    };
    // Links each control to the one before it, so six controls give five links. The chains are not
    // joined to each other. setTabOrder() needs both widgets in the same window, which holds here
    // because all are already placed.
    for (const auto& chain : order)
        for (std::size_t i = 1; i < chain.size(); ++i)
            setTabOrder(chain[i - 1], chain[i]);
}

// To be called once per window: a second call would connect the signals again and run each action
// twice per click.
void Preferences::connectHandlers() {
    connect(CheckBoxHistorie, &CheckBox::action, this, &Preferences::CheckBoxHistorie_Action);
    connect(PopupMenu1, &PopupMenu::change, this, &Preferences::PopupMenu1_Change);
    // The swatches use a hook rather than a signal because the handler returns a bool to the
    // canvas.
    Rectangle1->setMouseDownHook([this](int x, int y) { return Rectangle1_MouseDown(x, y); });
    Rectangle2->setMouseDownHook([this](int x, int y) { return Rectangle2_MouseDown(x, y); });
    Rectangle3->setMouseDownHook([this](int x, int y) { return Rectangle3_MouseDown(x, y); });
    Rectangle4->setMouseDownHook([this](int x, int y) { return Rectangle4_MouseDown(x, y); });
    Rectangle5->setMouseDownHook([this](int x, int y) { return Rectangle5_MouseDown(x, y); });
    connect(CheckBoxColor, &CheckBox::action, this, &Preferences::CheckBoxColor_Action);
    connect(CheckBox1, &CheckBox::action, this, &Preferences::CheckBox1_Action);
    connect(CheckBox2, &CheckBox::action, this, &Preferences::CheckBox2_Action);
    connect(CheckBoxOptionLocked, &CheckBox::action, this, &Preferences::CheckBoxOptionLocked_Action);
    connect(CheckBoxOption2, &CheckBox::action, this, &Preferences::CheckBoxOption2_Action);
    EditField9->setDropHook([this](const QMimeData* m, Qt::DropAction a) { EditField9_DropObject(m, a); });
    connect(CheckBoxOption21, &CheckBox::action, this, &Preferences::CheckBoxOption21_Action);
    connect(PushButton1, &PushButton::action, this, &Preferences::PushButton1_Action);
    connect(PushButton2, &PushButton::action, this, &Preferences::PushButton2_Action);
}
