// The frame of the main window and its List and Edit pages.
#include "mainwindow/Window1.h"

#include "controls/Pictures.h"
#include "mainwindow/Window1Build.h"

#include "app/Application.h"
#include "core/Schema.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QTreeWidget>

namespace {

// The cut state lives in dynamic properties on the fields themselves. A property that was never
// set reads as false or as an empty text, so a field counts as uncut until something marks it.
const char* const kCutProperty = "cutAtColumnLimit";
// Set once by limitToTextColumn and read back by cutFields and storedCuts, so the note names a
// field without a second table of captions.
const char* const kCaptionProperty = "fieldCaption";
// The stored text a field shows only the start of (empty: it shows it whole).
const char* const kStoredProperty = "storedLongerThanField";

// Language 0 gets German quotation marks, any other value plain double quotes. The note in
// showCutMarks switches on the same value, so quotes and sentence match.
QString quotedCaption(const QString& caption) {
    return (App.sprachversion == 0 ? QString::fromUtf8("„%1“") : QStringLiteral("\"%1\"")).arg(caption);
}

} // namespace

// Gives a field the column's length limit and the two connections that raise and drop its cut
// mark. The limit comes first, since Qt emits inputRejected for typed or pasted text that runs
// past the maximum length.
void Window1::limitToTextColumn(controls::EditField* e, const char* caption) {
    e->setMaxLength(schema::TextColumnChars);
    e->setProperty(kCaptionProperty, QString::fromUtf8(caption));
    // The cut stays told until the user shortens or replaces the text: a
    // cut field is full, so a shorter text is no longer the cut one.
    connect(e, &QLineEdit::inputRejected, this, [this, e] { markCut(e, true); });
    // Runs on each text change, so the cheap property test comes first. With a limit of 40, going
    // from 40 to 39 characters drops the mark, while swapping one full text for another keeps it.
    connect(e, &QLineEdit::textChanged, this, [this, e] {
        if (e->property(kCutProperty).toBool() && e->text().size() < e->maxLength()) markCut(e, false);
    });
}

// Sets only the flag for typed text; a longer stored text noted on the field stays. The redraw
// covers all three fields, because the note is one label they share.
void Window1::markCut(controls::EditField* e, bool cut) {
    e->setProperty(kCutProperty, cut);
    showCutMarks();
}

// Puts a loaded text into a field and remembers the whole of it if the field cannot hold it. With
// a limit of 40, a stored text of 45 characters is kept in the property and its first 40 are
// shown; one of exactly 40 fits and leaves the property empty.
void Window1::showStoredText(controls::EditField* e, const QString& stored) {
    // Cleared before setText, so that the textChanged handler finds no mark and does not redraw in
    // between. The single redraw at the end then sees both properties in their final state.
    e->setProperty(kCutProperty, false);
    e->setProperty(kStoredProperty, stored.size() > e->maxLength() ? stored : QString());
    e->setText(stored);
    showCutMarks();
}

// Rebuilds the red backgrounds and the whole note from the properties, so it can be called after
// any change and in any order. It reaches through all three fields and the note label, which
// createEditPage must have built by then.
void Window1::showCutMarks() {
    for (controls::EditField* e : {EditierenEditField1, EditierenEditField2, EditierenEditField3}) {
        // Either reason colours the field: typed text that was cut, or a stored text longer than
        // what is shown. The note below tells the two apart.
        const bool marked =
            e->property(kCutProperty).toBool() || !e->property(kStoredProperty).toString().isEmpty();
        if (marked) {
            QPalette p = e->palette();
            // Without a colour group the colour is set for the active, inactive and disabled state
            // alike, so a disabled field shows its mark too.
            p.setColor(QPalette::Base, QColor(255, 220, 220));
            e->setPalette(p);
        } else if (e->palette().color(QPalette::Base) == QColor(255, 220, 220)) {
            // Reached only when the background is the very red set above, so a field with another
            // palette is left alone. The colour in this test and the one in the marking branch
            // must stay the same, or marks would no longer be removed.
            e->setPalette(QPalette());
        }
    }
    // One sentence for every field that cut a typed text: a line each would
    // not fit the note. A stored text shown cut has its own.
    QStringList quoted;
    // Captions are quoted here, not in cutFields, which returns them bare.
    for (const QString& caption : cutFields())
        quoted << quotedCaption(caption);
    // Made a text because the arg call that fills several places in one pass takes strings.
    // Filling them together also means that a percent sign inside a caption is not taken for a
    // place.
    const QString n = QString::number(schema::TextColumnChars);
    QStringList note;
    if (quoted.size() == 1)
        note << (App.sprachversion == 0
                     ? QString::fromUtf8("%1: Das Feld nimmt höchstens %2 Zeichen auf; der Text wurde dort "
                                         "abgeschnitten.")
                           .arg(quoted.first(), n)
                     : QStringLiteral("%1: The field holds at most %2 characters; the text was cut there.")
                           .arg(quoted.first(), n));
    else if (quoted.size() > 1)
        note << (App.sprachversion == 0
                     ? QString::fromUtf8("%1: Die Felder nehmen höchstens %2 Zeichen auf; die Texte wurden "
                                         "dort abgeschnitten.")
                           .arg(quoted.join(QStringLiteral(", ")), n)
                     : QStringLiteral("%1: The fields hold at most %2 characters; the texts were cut there.")
                           .arg(quoted.join(QStringLiteral(", ")), n));
    // One sentence for each of these fields, since the stored length differs from field to field.
    // With a limit of 40 and 45 stored characters, the sentence gives 45 and 40.
    for (const StoredCut& c : storedCuts())
        note << (App.sprachversion == 0
                     ? QString::fromUtf8("%1: Gespeichert sind %2 Zeichen, das Feld zeigt nur die ersten %3. "
                                         "Beim Sichern geht der Rest verloren.")
                           .arg(quotedCaption(c.caption), QString::number(c.stored.size()), n)
                     : QStringLiteral("%1: %2 characters are stored, the field shows only the first %3. "
                                      "Saving loses the rest.")
                           .arg(quotedCaption(c.caption), QString::number(c.stored.size()), n));
    // With no cut at all the list is empty and joins to an empty text, which clears the previous
    // note.
    EditierenCutNote->setText(note.join(QLatin1Char(' ')));
}

// Captions of the fields whose typed text was cut, in field order. A field that also has a longer
// stored text is left out, so that the note does not name it twice; storedCuts reports it instead.
QStringList Window1::cutFields() const {
    QStringList captions;
    for (const controls::EditField* e : {EditierenEditField1, EditierenEditField2, EditierenEditField3})
        if (e->property(kCutProperty).toBool() && e->property(kStoredProperty).toString().isEmpty())
            captions << e->property(kCaptionProperty).toString();
    return captions;
}

// One entry for each field with a longer stored text: its caption, the full stored text and what
// the field holds now. The last may differ from the start of the stored text, because typing does
// not empty the stored property; in this file only showStoredText and clearCutMarks write it.
std::vector<Window1::StoredCut> Window1::storedCuts() const {
    std::vector<StoredCut> cuts;
    for (const controls::EditField* e : {EditierenEditField1, EditierenEditField2, EditierenEditField3})
        if (const QString stored = e->property(kStoredProperty).toString(); !stored.isEmpty())
            cuts.push_back({e->property(kCaptionProperty).toString(), stored, e->text()});
    return cuts;
}

// Forgets both kinds of cut for all three fields and leaves their texts as they are. The
// properties are reset first and the marks redrawn once, which also empties the note.
void Window1::clearCutMarks() {
    for (controls::EditField* e : {EditierenEditField1, EditierenEditField2, EditierenEditField3}) {
        e->setProperty(kCutProperty, false);
        e->setProperty(kStoredProperty, QString());
    }
    showCutMarks();
}

using namespace w1;

namespace {

// The status and due-date displays: one centred line on a colour the selection sets.
void singleLineArea(controls::TextArea* a) {
    // Without wrapping and scroll bars a long text runs out of the box instead of starting a
    // second line or having a bar laid over its only one.
    a->setLineWrapMode(QPlainTextEdit::NoWrap);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // These boxes are 22 pixels high; Qt's larger default margin would take room the single line
    // needs.
    a->document()->setDocumentMargin(1);
    a->setReadOnly(true);
}

} // namespace

// Builds the search field, the navigation tree and the tab panel. The number after the name in
// make is 0 for frame controls, 1 in createListPage and 2 in createEditPage, whereas the tab
// panel's own values count from 0. The position and size follow, then the anchors and the text
// size.
void Window1::createFrameTop() {
    DWSearchField1 = make<DWSearchField>("DWSearchField1", 0, 224, 542, 180, 30, B, 0);
    setFocusOrder(DWSearchField1, 0);
    DWSearchField1->setHasCancelButton(false);
    DWSearchField1->setHasMenu(false);
    DWSearchField1->setLiveSearch(false);
    DWSearchField1->setUseFocusRing(false);
    // The four edit actions are handed over as they are at this moment, so they must exist before
    // this method runs.
    DWSearchField1->attachEditMenu(EditCopy, EditCut, EditClear, EditPaste);
    connect(DWSearchField1, &DWSearchField::Action, this, &Window1::DWSearchField1_Action);
    connect(DWSearchField1, &DWSearchField::BeginSearch, this,
            [this](const QString& t) { DWSearchField1_BeginSearch(t); });
    connect(DWSearchField1, &DWSearchField::BeginEmptySearch, this,
            &Window1::DWSearchField1_BeginEmptySearch);

    ListBox1 = make<NavigationTree>("ListBox1", 0, 14, 35, 150, 486, L | T | B, 11);
    setFocusOrder(ListBox1, 1);
    ListBox1->setColumnCount(1);
    ListBox1->setHasHeading(false);
    ListBox1->setHierarchical(true);
    // A stored search's name may be longer than the tree is wide: shown whole.
    ListBox1->setWrapsText(true);
    // Names too wide for the tree are wrapped, which makes rows taller rather than wider: a
    // vertical bar may be needed, a horizontal one is not.
    ListBox1->treeWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->treeWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return ListBox1_CellBackgroundPaint(g, row, column, cell);
    });
    connect(ListBox1, &controls::ListBox::change, this, &Window1::ListBox1_Change);

    // Its six pages are added in the order of the captions, so a page's value is its place in that
    // list: 0 for "Listenansicht", 1 for "Editieren", 5 for "Kosten". Moving a caption shifts the
    // values after it.
    TabPanel1 = make<controls::TabPanel>("TabPanel1", 0, 171, 16, 660, 520, L | T | R | B, 12);
    setFocusOrder(TabPanel1, 0);
    for (const char* caption :
         {"Listenansicht", "Editieren", "Merkmale", "Historie", "Vorgabewerte", "Kosten"})
        TabPanel1->addPage(QString::fromUtf8(caption));
    TabPanel1->setValue(0);
    // Connected after the pages are added and the first one is chosen, so building the panel does
    // not run the handler. On a change the new page is shown first, and TabPanel1_Change then
    // works with it in place.
    connect(TabPanel1, &controls::TabPanel::change, this, [this] {
        showCurrentPage();
        TabPanel1_Change();
    });
}

// Builds the type filter, the gauge list, the status line and the button under the list. Each
// control gets its starting content before its signals are connected, so that filling it does not
// call the window's handlers.
void Window1::createListPage() {
    ListePopupMenu1 = make<controls::PopupMenu>("ListePopupMenu1", 1, 187, 59, 284, 20, L | T, 12);
    setFocusOrder(ListePopupMenu1, 2);
    ListePopupMenu1->setToolTip(QString::fromUtf8("Wählen Sie einen Prüfmitteltyp aus der Liste aus"));
    ListePopupMenu1->addRow(QStringLiteral("Alle"));
    // "Alle" is the only row so far and is selected here, so the filter starts with a valid choice
    // before any types are loaded.
    ListePopupMenu1->setListIndex(0);
    connect(ListePopupMenu1, &controls::PopupMenu::change, this, &Window1::ListePopupMenu1_Change);

    ListeListBox1 = make<controls::ListBox>("ListeListBox1", 1, 187, 91, 626, 400, L | T | R | B, 12);
    setFocusOrder(ListeListBox1, 0);
    ListeListBox1->setColumnCount(6);
    ListeListBox1->setHasHeading(true);
    // The shares add up to 100 (33 + 26 + 18 + 23). The first and last columns get no width, so
    // their cells exist in each row but are not seen.
    ListeListBox1->setColumnWidths(QStringLiteral("0%,33%,26%,18%,23%,0%"));
    // It may hold every gauge: its sorts must not hold the window.
    ListeListBox1->setSortsBeside(true);
    // One entry per column, hidden ones included: a heading's place in the list is its column
    // number. Changing the number of columns means changing this list, the widths and the column
    // count together.
    const QStringList headings{QStringLiteral("-"),
                               QStringLiteral("Ident-Nr."),
                               QString::fromUtf8("Prüfmitteltyp"),
                               QStringLiteral("Kostenstelle"),
                               QStringLiteral("Hersteller"),
                               QString()};
    for (int c = 0; c < headings.size(); ++c)
        ListeListBox1->setHeading(c, headings[c]);
    ListeListBox1->treeWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListeListBox1->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return ListeListBox1_CellBackgroundPaint(g, row, column, cell);
    });
    connect(ListeListBox1, &controls::ListBox::doubleClick, this, &Window1::ListeListBox1_DoubleClick);
    connect(ListeListBox1, &controls::ListBox::change, this, &Window1::ListeListBox1_Change);
    ListeListBox1->setCellTextPaintHook([this](QPainter& g, int row, int column, int x, int y) {
        return ListeListBox1_CellTextPaint(g, row, column, x, y);
    });
    // The hook's row and column are dropped; the handler gets only the position of the click.
    ListeListBox1->setCellClickHook([this](int, int, int x, int y) { return ListeListBox1_MouseDown(x, y); });
    // The context menu comes up on the gauge list.
    ListeListBox1->treeWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListeListBox1->treeWidget(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // The menu is emptied and filled anew at each request, so its entries can follow
                // the current selection and do not pile up. ContextualMenu1 is looked up only when
                // a request comes in, so it is enough that createFrameBottom has built it by then.
                ContextualMenu1->clear();
                ContextualMenu1_Open();
                // For a scrolling widget Qt reports the position relative to the viewport, so the
                // viewport has to map it; the tree itself would be off by its frame and header.
                // The call returns at once, and the choice arrives through the menu's triggered
                // signal.
                ContextualMenu1->popup(ListeListBox1->treeWidget()->viewport()->mapToGlobal(pos));
            });

    // The status line takes the room up to the button and grows with the
    // window: its longest text ("Keine Datenbank verbunden. ...") names the
    // way out and must show whole.
    StatusText1 = make<controls::StaticText>("StatusText1", 1, 187, 506, 512, 20, L | R | B, 10);
    setFocusOrder(StatusText1, 3);
    labelText(StatusText1, QStringLiteral("Keine Prüfmittel gefunden"));

    // The status line ends at 187 + 512 = 699, 8 pixels before this button. The button ends at 707
    // + 106 = 813, level with the right edge of the list (187 + 626).
    ButtonBearbeiten = make<controls::PushButton>("ButtonBearbeiten", 1, 707, 506, 106, 20, R | B, 12);
    setFocusOrder(ButtonBearbeiten, 1);
    ButtonBearbeiten->setCaption(QStringLiteral("Wizard..."));
    ButtonBearbeiten->setEnabled(false);
    connect(ButtonBearbeiten, &controls::PushButton::action, this, &Window1::ButtonBearbeiten_Action);
}

// Builds the edit page through small local builders that fix the page number 2 and the shared
// settings, so the calls below read as a table of positions. Nearly all inputs and buttons start
// disabled; they have to be enabled elsewhere before the page can be used.
void Window1::createEditPage() {
    auto label = [this](const char* name, int x, int y, int w, int h, const char* text,
                        Qt::Alignment align = Qt::AlignLeft, int size = 12) {
        auto* s = make<controls::StaticText>(name, 2, x, y, w, h, 0, size);
        labelText(s, QString::fromUtf8(text), align);
        return s;
    };
    // The focus number sets the place in the tab order and does not follow the order of the calls.
    // Enabled and read-only are separate: the certificate and user fields are both, so their text
    // can be selected and copied but not changed.
    auto field = [this](const char* name, int x, int y, int w, int h, int focus, bool enabled,
                        bool readOnly = false, Qt::Alignment align = Qt::AlignLeft) {
        auto* e = make<controls::EditField>(name, 2, x, y, w, h, 0, 12);
        setFocusOrder(e, focus);
        e->setEnabled(enabled);
        e->setReadOnly(readOnly);
        // Setting the alignment replaces both directions at once, so the vertical centring has to
        // be added to each horizontal choice.
        e->setAlignment(align | Qt::AlignVCenter);
        return e;
    };
    auto popup = [this](const char* name, int x, int y, int focus) {
        auto* p = make<controls::PopupMenu>(name, 2, x, y, 200, 20, 0, 12);
        setFocusOrder(p, focus);
        p->setEnabled(false);
        return p;
    };
    auto button = [this](const char* name, int x, int y, int w, int focus, const char* caption, int anchors) {
        auto* b = make<controls::PushButton>(name, 2, x, y, w, 20, anchors, 12);
        setFocusOrder(b, focus);
        b->setCaption(QString::fromUtf8(caption));
        b->setEnabled(false);
        return b;
    };
    // The bar shows no text of its own; the label placed to its right has room for the percentage
    // and starts at "0%", matching the value 0 here.
    auto bar = [this](const char* name, int x, int y) {
        auto* p = make<controls::ProgressBar>(name, 2, x, y, 50, 12, 0, 0);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    };
    // Both boxes stand in the same column at 587, so only the height varies.
    auto check = [this](const char* name, int y, int focus, const char* caption) {
        auto* c = make<controls::CheckBox>(name, 2, 587, y, 200, 20, 0, 12);
        setFocusOrder(c, focus);
        c->setCaption(QString::fromUtf8(caption));
        c->setEnabled(false);
        return c;
    };

    // Identity and classification.
    StaticText3 = label("StaticText3", 187, 75, 84, 16, "Ident-Nr.:");
    EditierenEditField1 = field("EditierenEditField1", 278, 71, 200, 22, 0, false);
    StaticText1 = label("StaticText1", 187, 105, 84, 16, "Benennung1:");
    EditierenEditField2 = field("EditierenEditField2", 278, 101, 200, 22, 1, false);
    StaticText2 = label("StaticText2", 187, 135, 84, 16, "Benennung2:");
    EditierenEditField3 = field("EditierenEditField3", 278, 131, 200, 22, 2, false);
    // Below the button "Prüfergebnisse", where the column is free.
    EditierenCutNote = label("EditierenCutNote", 187, 425, 291, 70, "", Qt::AlignLeft, 11);
    EditierenCutNote->setWordWrap(true);
    EditierenCutNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EditierenCutNote->setTextColor(QColor(175, 0, 0));
    // Done after the three fields and the note exist, because any change of a mark goes over all
    // of them. The captions are the labels' texts without the colon, as the note puts them in
    // quotes.
    limitToTextColumn(EditierenEditField1, "Ident-Nr.");
    limitToTextColumn(EditierenEditField2, "Benennung1");
    limitToTextColumn(EditierenEditField3, "Benennung2");
    StaticText7 = label("StaticText7", 187, 165, 84, 16, "Prüfmitteltyp:");
    PopupMenuArtikelart = popup("PopupMenuArtikelart", 278, 161, 3);
    StaticText5 = label("StaticText5", 187, 195, 84, 16, "Hersteller:");
    PopupMenuHersteller = popup("PopupMenuHersteller", 278, 194, 4);
    StaticText6 = label("StaticText6", 187, 225, 84, 16, "Kostenstelle:");
    PopupMenuKST = popup("PopupMenuKST", 278, 224, 5);
    StaticText11 = label("StaticText11", 187, 253, 84, 20, "Benennung:");
    StaticTextKSTName = label("StaticTextKSTName", 278, 253, 200, 20, "");
    StaticText9 = label("StaticText9", 187, 285, 84, 16, "Prüfkatalog:");
    PopupMenuPruefkatalog = popup("PopupMenuPruefkatalog", 278, 284, 6);

    // Price, costs, certificate and test results.
    StaticText23 = label("StaticText23", 187, 315, 80, 20, "Kaufpreis:");
    EditFieldKosten = field("EditFieldKosten", 278, 314, 80, 22, 7, false, false, Qt::AlignRight);
    StaticWaehrung = label("StaticWaehrung", 362, 316, 100, 20, "EUR");
    // Two captions are wider than their boxes in a plain desktop font: a
    // smaller size keeps their colons and a gap to the fields.
    SummeKosten1 = label("SummeKosten1", 187, 345, 84, 20, "Gesamtbetrag:", Qt::AlignLeft, 11);
    EditFieldKosten1 = field("EditFieldKosten1", 278, 343, 80, 22, 8, false, false, Qt::AlignRight);
    StaticWaehrung1 = label("StaticWaehrung1", 362, 345, 100, 20, "EUR");
    StaticText26 = label("StaticText26", 187, 371, 90, 20, "Kalibrierschein:", Qt::AlignLeft, 11);
    EditFieldKalibschein = field("EditFieldKalibschein", 278, 370, 116, 22, 37, true, true);
    PushButton4 = button("PushButton4", 402, 371, 76, 39, "Zeigen", 0);
    PushButton5 = button("PushButton5", 277, 397, 116, 40, "Prüfergebnisse", 0);

    // Notes, creation and change.
    StaticText4 = label("StaticText4", 505, 70, 76, 16, "Notizen:");
    EditierenEditField4 = make<controls::TextArea>("EditierenEditField4", 2, 587, 70, 226, 81, 0, 10);
    setFocusOrder(EditierenEditField4, 8);
    EditierenEditField4->setEnabled(false);
    EditierenEditField4->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    EditierenEditField4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control as in the single-line fields, instead of putting a tab
    // character into the notes.
    EditierenEditField4->setTabChangesFocus(true);
    StaticText8 = label("StaticText8", 505, 165, 76, 16, "Erstellt:");
    EditierenEditField5 = field("EditierenEditField5", 587, 162, 116, 22, 18, false, true);
    EditierenAddUser = field("EditierenAddUser", 715, 162, 97, 22, 43, true, true);
    StaticText12 = label("StaticText12", 505, 195, 70, 16, "Geändert");
    EditierenEditField6 = field("EditierenEditField6", 587, 192, 116, 22, 22, false, true);
    EditierenEditUser = field("EditierenEditUser", 715, 193, 97, 22, 44, true, true);

    // Status, interval and due date.
    StaticText10 = label("StaticText10", 505, 225, 76, 16, "Status:");
    EditierenEditField7 = make<controls::TextArea>("EditierenEditField7", 2, 587, 223, 116, 22, 0, 12);
    setFocusOrder(EditierenEditField7, 24);
    singleLineArea(EditierenEditField7);
    EditierenEditField7->setEnabled(false);
    StaticText19 = label("StaticText19", 505, 255, 80, 20, "Kal. Intervall:");
    // Typed or stepped by the arrows; a text it cannot take is told below it.
    EditierenEditField8 = field("EditierenEditField8", 587, 253, 40, 21, 26, false, false, Qt::AlignRight);
    // Sits one pixel right of the interval field, which ends at 587 + 40 = 627. Field and arrows
    // both start disabled and need to be switched together.
    LittleArrows1 = make<LittleArrows>("LittleArrows1", 2, 628, 253, 13, 23, 0, 0);
    LittleArrows1->setEnabled(false);
    StaticText20 = label("StaticText20", 648, 255, 100, 20, "Monat(e)");
    StaticText22 = label("StaticText22", 587, 281, 225, 27,
                         "Die Änderungen des Kalibrierintervalls berücksichtigt die nächsten Prüfung.",
                         Qt::AlignLeft, 10);
    StaticText22->setWordWrap(true);
    // Keeps the usual wording, since this label is also the place where a text the interval field
    // cannot take is told. It is read back from the label so that the sentence is written only
    // once.
    intervalNoteText_ = StaticText22->text();
    StaticText21 = label("StaticText21", 505, 316, 76, 20, "Fällig am:");
    EditierenEditField9 = make<controls::TextArea>("EditierenEditField9", 2, 587, 315, 116, 22, 0, 12);
    setFocusOrder(EditierenEditField9, 29);
    singleLineArea(EditierenEditField9);
    EditierenEditField9->setEnabled(false);

    // Flags.
    CheckBoxIntern = check("CheckBoxIntern", 345, 41, "Interne Kalibrierung");
    CheckBoxMasterGage = check("CheckBoxMasterGage", 371, 42, "Referenzprüfmittel");

    // Ratings and catalogue status.
    StaticText41 = label("StaticText41", 505, 413, 136, 22, "Wertungsdurchschnitt:", Qt::AlignRight);
    ProgressBar2 = bar("ProgressBar2", 643, 418);
    StaticText42 = label("StaticText42", 700, 413, 42, 20, "0%");
    StaticText44 = label("StaticText44", 505, 437, 136, 22, "Letzte Bewertung:", Qt::AlignRight);
    ProgressBar3 = bar("ProgressBar3", 644, 442);
    StaticText43 = label("StaticText43", 700, 438, 42, 20, "0%");
    StaticText46 = label("StaticText46", 505, 464, 136, 22, "Prüfkatalogstatus:", Qt::AlignRight);
    StaticText45 = label("StaticText45", 648, 466, 170, 20, "");
    StaticText45->setToolTip(QString::fromUtf8("Zeigt die Aktualität des Prüfpositionen"));

    // Button row.
    PushButtonDuplicate = button("PushButtonDuplicate", 386, 503, 98, 17, "Duplizieren", R | B);
    PushButtonModify = button("PushButtonModify", 495, 503, 98, 8, "Neu", R | B);
    PushButtonDelete = button("PushButtonDelete", 605, 503, 98, 7, "Löschen", R | B);
    PushButtonAdd = button("PushButtonAdd", 715, 503, 98, 9, "Speichern", R | B);

    using PB = controls::PushButton;
    using PM = controls::PopupMenu;
    connect(PushButtonDelete, &PB::action, this, &Window1::PushButtonDelete_Action);
    connect(PushButtonModify, &PB::action, this, &Window1::PushButtonModify_Action);
    connect(PushButtonAdd, &PB::action, this, &Window1::PushButtonAdd_Action);
    connect(PopupMenuArtikelart, &PM::change, this, &Window1::PopupMenuArtikelart_Change);
    connect(PopupMenuKST, &PM::change, this, &Window1::PopupMenuKST_Change);
    connect(PushButtonDuplicate, &PB::action, this, &Window1::PushButtonDuplicate_Action);
    connect(PopupMenuPruefkatalog, &PM::change, this, &Window1::PopupMenuPruefkatalog_Change);
    // Emitted before the text change it comes with: that change is the user's.
    connect(EditierenEditField8, &QLineEdit::textEdited, this, [this] { intervalTyped_ = true; });
    connect(EditierenEditField8, &controls::EditField::textChange, this,
            &Window1::EditierenEditField8_TextChange);
    connect(LittleArrows1, &LittleArrows::Up, this, &Window1::LittleArrows1_Up);
    connect(LittleArrows1, &LittleArrows::Down, this, &Window1::LittleArrows1_Down);
    connect(EditFieldKosten, &controls::EditField::textChange, this, &Window1::EditFieldKosten_TextChange);
    connect(PushButton4, &PB::action, this, &Window1::PushButton4_Action);
    connect(PushButton5, &PB::action, this, &Window1::PushButton5_Action);
    connect(CheckBoxIntern, &controls::CheckBox::action, this, &Window1::CheckBoxIntern_Action);
    ProgressBar2->setMouseDownHook([this](int x, int y) { return ProgressBar2_MouseDown(x, y); });
    ProgressBar3->setMouseDownHook([this](int x, int y) { return ProgressBar3_MouseDown(x, y); });
}

// Builds the rest of the frame: the hidden index display, the context menu, the search label, the
// buttons under the tree, the toolbar and the progress wheel.
void Window1::createFrameBottom() {
    indextext = make<controls::StaticText>("indextext", 0, 738, 11, 100, 20, 0, 12);
    labelText(indextext, QStringLiteral("0"), Qt::AlignRight);
    indextext->setAutoFillBackground(true);
    indextext->setVisible(false);

    // The menu stays empty here; the request handler set up in createListPage fills it each time
    // it opens.
    ContextualMenu1 = new QMenu(this);
    ContextualMenu1->setObjectName(QStringLiteral("ContextualMenu1"));
    // The handler learns the chosen entry by its text alone. Two entries with the same text could
    // not be told apart, and a reworded entry must be reworded in the handler as well.
    connect(ContextualMenu1, &QMenu::triggered, this,
            [this](QAction* a) { ContextualMenu1_Action(a->text()); });

    StaticText33 = make<controls::StaticText>("StaticText33", 0, 156, 549, 65, 20, B, 12);
    labelText(StaticText33, QStringLiteral("Suchen:"), Qt::AlignRight);

    // The three buttons join without gaps: 14 + 16 = 30, 30 + 16 = 46, and 46 + 118 = 164, the
    // right edge of the tree above (14 + 150).
    auto bevel = [this](const char* name, int x, int w, const char* caption, const char* tip) {
        auto* b = make<controls::BevelButton>(name, 0, x, 520, w, 16, L | B, 12);
        b->setCaption(QString::fromUtf8(caption));
        setBold(b);
        b->setEnabled(false);
        // A click leaves the keyboard focus where it was, for instance in the tree whose selection
        // the button acts on.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // An empty text ends at its first character, so the button without a hint sets none.
        if (*tip) b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    BevelButton3 = bevel("BevelButton3", 14, 16, "+", "Suchset hinzufügen");
    BevelButton4 = bevel("BevelButton4", 30, 16, "-", "Ausgewähltes Suchset löschen");
    BevelButton5 = bevel("BevelButton5", 46, 118, "", "");
    connect(BevelButton3, &controls::BevelButton::action, this, &Window1::BevelButton3_Action);
    connect(BevelButton4, &controls::BevelButton::action, this, &Window1::BevelButton4_Action);

    // Not built by make, so its object name and its entry in byName_ are set by hand. The name has
    // to come first, because it is the key of the entry.
    Toolbar11 = new controls::Toolbar1(this, controls::picture);
    Toolbar11->setObjectName(QStringLiteral("Toolbar11"));
    Toolbar11->setMovable(false);
    addToolBar(Toolbar11);
    byName_.insert(Toolbar11->objectName(), Toolbar11);
    connect(Toolbar11, &controls::Toolbar1::action, this, &Window1::Toolbar11_Action);

    ProgressWheel1 = make<controls::ProgressWheel>("ProgressWheel1", 0, 815, 548, 16, 16, 0, 0);
    // Starts hidden; it has to be shown explicitly when there is progress to display.
    ProgressWheel1->setVisible(false);
}
