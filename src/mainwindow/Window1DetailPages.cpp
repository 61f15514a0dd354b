// The Properties, History, Standard values and Expenses pages of the main window.
#include "mainwindow/Window1.h"

#include "mainwindow/Window1Build.h"
#include "measurement/GraphCanvas.h"

#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace w1;

namespace {

// Shared by the lists of all four pages. The column count is set first because widths and headings
// refer to columns by position. The widths are one comma-separated text, in pixels or percent as
// the caller writes them.
void listSettings(controls::ListBox* l, int columns, const char* widths, const QStringList& headings) {
    l->setColumnCount(columns);
    l->setHasHeading(true);
    l->setColumnWidths(QString::fromLatin1(widths));
    // Runs over the headings, not the columns, so a list may have more columns than titles and the
    // surplus ones stay untitled.
    for (int c = 0; c < headings.size(); ++c)
        l->setHeading(c, headings[c]);
    l->treeWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->treeWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The rating-history picture: a small bar chart with a trend line.
QPixmap diagramPicture() {
    // Drawn on the first call and kept for later ones. Being local, it is also created no earlier
    // than that call, which matters because a QPixmap needs the running GUI application.
    static QPixmap pm;
    if (!pm.isNull()) return pm;
    pm = QPixmap(32, 32);
    // A new pixmap has undefined content, so it must be filled before anything is drawn over it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(4, 4, 4, 28);
    p.drawLine(4, 28, 29, 28);
    const int heights[] = {10, 16, 12, 20};
    // y grows downwards, so a bar starts at 27 minus its height and ends just above the axis. The
    // first is 10 high and covers y 17 to 26. A step of 5 with a width of 4 leaves a gap of one
    // pixel.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(8 + i * 5, 27 - heights[i], 4, heights[i]), QColor(80, 130, 200));
    p.setPen(QPen(QColor(200, 60, 40), 2));
    // Drawn last to lie over the bars. It rises to the right, as y falls from 14 to 6.
    p.drawLine(8, 14, 27, 6);
    return pm;
}

// The certificate-file picture: a sheet with a folded corner and a seal.
QPixmap certificatePicture() {
    // Kept after the first call in the same way as the diagram picture.
    static QPixmap pm;
    if (!pm.isNull()) return pm;
    pm = QPixmap(24, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The step from (16, 1) to (22, 7) cuts off the top right corner. drawPolygon() closes the
    // outline itself, so the first point is not repeated.
    const QPolygon sheet({QPoint(2, 1), QPoint(16, 1), QPoint(22, 7), QPoint(22, 30), QPoint(2, 30)});
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    // These two lines and the cut edge make the triangle of the fold; move them together with the
    // corner points.
    p.drawLine(16, 1, 16, 7);
    p.drawLine(16, 7, 22, 7);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // Gives three lines of writing, at y 11, 15 and 19.
    for (int y = 11; y <= 19; y += 4)
        p.drawLine(5, y, 19, y);
    // Without this the seal would get the grey outline of the pen used for the writing.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    // Radius 4 around y 25 reaches from 21 to 29, below the last line of writing and above the
    // lower edge at 30.
    p.drawEllipse(QPoint(15, 25), 4, 4);
    return pm;
}

} // namespace

// Makes the controls first and wires them at the end, so each member is set before a handler is
// tied to it. The make calls here pass 3, where the other pages pass 4, 5 and 6; a control copied
// from another page needs that number changed.
void Window1::createPropertiesPage() {
    // The buttons share one column and differ in height on the page, focus number and caption.
    // They start disabled and must be enabled elsewhere before they can be used.
    auto button = [this](const char* name, int y, int focus, const char* caption) {
        auto* b = make<controls::PushButton>(name, 3, 666, y, 100, 20, B, 12);
        setFocusOrder(b, focus);
        b->setCaption(QString::fromUtf8(caption));
        b->setEnabled(false);
        return b;
    };
    auto propList = [this](const char* name, int y, int anchors, int focus) {
        auto* l = make<controls::ListBox>(name, 3, 187, y, 439, 182, anchors, 12);
        setFocusOrder(l, focus);
        // Column 0 has no title and width 0. In the lower list it carries the number
        // PushButton6_Action() needs to delete a property, so it must stay although the user can't
        // see it.
        listSettings(l, 3, "0,250", {QString(), QStringLiteral("Merkmal"), QStringLiteral("Wert")});
        return l;
    };

    StaticText34 = make<controls::StaticText>("StaticText34", 3, 187, 56, 300, 20, 0, 12);
    // Starts empty and red; the text comes later.
    labelText(StaticText34, QString());
    StaticText34->setTextColor(QColor(255, 0, 0));
    // The lower list is made first and gets focus number 1; the upper one follows with 5.
    ListBoxprop2 = propList("ListBoxprop2", 330, L | B, 1);
    PushSaveMerkmale1 = button("PushSaveMerkmale1", 492, 2, "Speichern");
    PushButton6 = button("PushButton6", 460, 3, "Löschen");
    PushButton7 = button("PushButton7", 428, 4, "Neu");
    ListBoxprop1 = propList("ListBoxprop1", 101, L | T | B, 5);
    // Easily confused with PushSaveMerkmale1: this one saves the fixed properties of the upper
    // list through EditPMMerkmale(), the other the variable ones through EditPMMerkmaleV().
    pushsaveMerkmale = button("pushsaveMerkmale", 263, 6, "Speichern");
    PushButton8 = button("PushButton8", 231, 7, "Aktualisieren");
    StaticText38 = make<controls::StaticText>("StaticText38", 3, 187, 81, 160, 20, L | T, 12);
    labelText(StaticText38, QStringLiteral("Feste Merkmale:"));
    StaticText38->setBold(true);
    StaticText39 = make<controls::StaticText>("StaticText39", 3, 187, 310, 136, 20, L | B, 12);
    labelText(StaticText39, QStringLiteral("Variable Merkmale:"));
    StaticText39->setBold(true);

    using PB = controls::PushButton;
    // A hook rather than a signal, because the handler returns a bool to the list. A click in
    // column 2, the value, makes that cell editable and opens it; clicks in other columns change
    // nothing.
    ListBoxprop2->setCellClickHook(
        [this](int row, int column, int x, int y) { return ListBoxprop2_CellClick(row, column, x, y); });
    // Leads to paintStripe(), which colours the even rows, starting with row 0, if the preference
    // for it is on.
    ListBoxprop2->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return ListBoxprop2_CellBackgroundPaint(g, row, column, cell);
    });
    // This keeps Delete and the lower Save button in step with the selection: both are enabled
    // with a selected row and disabled without one.
    connect(ListBoxprop2, &controls::ListBox::change, this, &Window1::ListBoxprop2_Change);
    connect(PushSaveMerkmale1, &PB::action, this, &Window1::PushSaveMerkmale1_Action);
    connect(PushButton6, &PB::action, this, &Window1::PushButton6_Action);
    connect(PushButton7, &PB::action, this, &Window1::PushButton7_Action);
    ListBoxprop1->setCellClickHook(
        [this](int row, int column, int x, int y) { return ListBoxprop1_CellClick(row, column, x, y); });
    ListBoxprop1->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return ListBoxprop1_CellBackgroundPaint(g, row, column, cell);
    });
    connect(pushsaveMerkmale, &PB::action, this, &Window1::pushsaveMerkmale_Action);
    connect(PushButton8, &PB::action, this, &Window1::PushButton8_Action);
}

// The list is on top, with the details of an entry and its rating below. The fields only display,
// so they are read-only.
void Window1::createHistoryPage() {
    auto label = [this](const char* name, int x, int y, int w, int h, int focus, const char* text, int size,
                        Qt::Alignment align = Qt::AlignLeft) {
        auto* s = make<controls::StaticText>(name, 4, x, y, w, h, B, size);
        setFocusOrder(s, focus);
        labelText(s, QString::fromUtf8(text), align);
        return s;
    };
    // The icon size is set from the pixmap because a button otherwise scales its icon to the
    // style's own size. Without keyboard focus, a click leaves the focus where it was.
    auto picture = [this](const char* name, int x, int w, int focus, const QPixmap& pm) {
        auto* b = make<controls::BevelButton>(name, 4, x, 459, w, 42, R | B, 12);
        setFocusOrder(b, focus);
        b->setIcon(pm);
        b->setIconSize(pm.size());
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        return b;
    };

    HistorieListBox1 = make<controls::ListBox>("HistorieListBox1", 4, 181, 84, 638, 330, L | T | R | B, 11);
    setFocusOrder(HistorieListBox1, 0);
    // Five columns but four titles. The widths of columns 1 to 3 add up to 100%, so column 0 is
    // hidden and the fifth gets no width or title.
    listSettings(
        HistorieListBox1, 5, "0%,19%,26%,55%",
        {QStringLiteral("-"), QStringLiteral("Datum"), QStringLiteral("Vorgang"), QStringLiteral("Notizen")});
    PushButton2 = make<controls::PushButton>("PushButton2", 4, 729, 504, 90, 20, R | B, 12);
    setFocusOrder(PushButton2, 1);
    PushButton2->setCaption(QStringLiteral("Details..."));
    PushButton2->setEnabled(false);
    StaticText17 = make<controls::StaticText>("StaticText17", 4, 187, 56, 300, 20, 0, 12);
    labelText(StaticText17, QString());
    StaticText17->setTextColor(QColor(255, 0, 0));
    EditField1 = make<controls::EditField>("EditField1", 4, 245, 431, 200, 22, B, 12);
    setFocusOrder(EditField1, 3);
    // Read-only as well as disabled: enabling the field later lets the user select and copy, but
    // still not type.
    EditField1->setReadOnly(true);
    EditField1->setEnabled(false);
    // This label and StaticText29 start blank and get their words later.
    StaticText28 = label("StaticText28", 182, 431, 59, 20, 4, "", 12);
    EditField2 = make<controls::TextArea>("EditField2", 4, 245, 459, 377, 60, L | R | B, 11);
    setFocusOrder(EditField2, 5);
    EditField2->setReadOnly(true);
    EditField2->setEnabled(false);
    EditField2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    EditField2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StaticText29 = label("StaticText29", 182, 459, 59, 20, 6, "", 12);
    ProgressBar1 = make<controls::ProgressBar>("ProgressBar1", 4, 572, 436, 50, 12, B, 0);
    // The range makes the value a percentage, the same unit as the "0%" in StaticText31. That
    // label shows the number, so the bar's own text is turned off.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    StaticText30 = label("StaticText30", 449, 431, 117, 22, 7, "Wertungsdurchschnitt:", 10, Qt::AlignRight);
    StaticText31 = label("StaticText31", 629, 431, 42, 20, 8, "0%", 10);
    StaticText32 = label("StaticText32", 673, 431, 150, 20, 9, "Bewertung:", 10);
    StaticText32->setBold(true);
    // The 32 by 32 picture leaves 5 pixels on each side of the 42 by 42 button.
    BevelButtonDiagram = picture("BevelButtonDiagram", 629, 42, 10, diagramPicture());
    BevelButtonDiagram->setToolTip(QStringLiteral("Zeigt den Bewertungsverlauf an"));
    EditField11 = make<controls::EditField>("EditField11", 4, 729, 459, 90, 22, R | B, 11);
    setFocusOrder(EditField11, 11);
    EditField11->setReadOnly(true);
    EditField11->setEnabled(false);
    BevelButtonKS = picture("BevelButtonKS", 683, 32, 12, certificatePicture());

    connect(HistorieListBox1, &controls::ListBox::doubleClick, this, &Window1::HistorieListBox1_DoubleClick);
    HistorieListBox1->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return HistorieListBox1_CellBackgroundPaint(g, row, column, cell);
    });
    connect(HistorieListBox1, &controls::ListBox::change, this, &Window1::HistorieListBox1_Change);
    connect(PushButton2, &controls::PushButton::action, this, &Window1::PushButton2_Action);
    // The bar has no action signal to connect, so a mouse hook makes it clickable.
    ProgressBar1->setMouseDownHook([this](int x, int y) { return ProgressBar1_MouseDown(x, y); });
    connect(BevelButtonDiagram, &controls::BevelButton::action, this, &Window1::BevelButtonDiagram_Action);
    connect(BevelButtonKS, &controls::BevelButton::action, this, &Window1::BevelButtonKS_Action);
}

// Builds the list of test steps above and the fields for their standard values below. Four local
// helpers keep size, font and the disabled start the same for each kind of control.
void Window1::createValuesPage() {
    auto label = [this](const char* name, int x, int y, int w, int focus, const char* text,
                        Qt::Alignment align = Qt::AlignLeft) {
        auto* s = make<controls::StaticText>(name, 5, x, y, w, 20, B, 12);
        setFocusOrder(s, focus);
        labelText(s, QString::fromUtf8(text), align);
        return s;
    };
    auto value = [this](const char* name, int x, int y, int w, int focus, Qt::Alignment align) {
        auto* e = make<controls::EditField>(name, 5, x, y, w, 22, B, 12);
        setFocusOrder(e, focus);
        // setAlignment() replaces the whole alignment, so the vertical part must be given again or
        // the text would lose its centring.
        e->setAlignment(align | Qt::AlignVCenter);
        e->setEnabled(false);
        return e;
    };
    auto popup = [this](const char* name, int x, int y, int w, int focus, const QStringList& rows) {
        auto* p = make<controls::PopupMenu>(name, 5, x, y, w, 20, B, 12);
        setFocusOrder(p, focus);
        for (const QString& r : rows)
            p->addRow(r);
        // Selects the first row only if there is one. EinheitPopupMenu1 is made with no rows and
        // so starts without a choice.
        if (!rows.isEmpty()) p->setListIndex(0);
        p->setEnabled(false);
        return p;
    };
    auto button = [this](const char* name, int x, int y, int w, int focus, const char* caption) {
        auto* b = make<controls::PushButton>(name, 5, x, y, w, 20, R | B, 12);
        setFocusOrder(b, focus);
        b->setCaption(QString::fromUtf8(caption));
        b->setEnabled(false);
        return b;
    };

    VorgabewerteListBox1 =
        make<controls::ListBox>("VorgabewerteListBox1", 5, 204, 106, 591, 216, L | T | R | B, 11);
    setFocusOrder(VorgabewerteListBox1, 0);
    // Six columns and titles but five widths, which add up to 90%; the unit in the last column has
    // no width of its own.
    listSettings(VorgabewerteListBox1, 6, "0%,53%,13%,12%,12%",
                 {QStringLiteral("M"), QStringLiteral("Beschreibung"), QStringLiteral("Sollwert"),
                  QStringLiteral("OT"), QStringLiteral("UT"), QStringLiteral("Einheit")});
    VorgabewerteListBox1->setToolTip(QString::fromUtf8("Zeigt die zugeordneten Prüfschritte an"));
    // Made after the list, and a later sibling lies on top, which is why it has to be moved under
    // the list afterwards.
    GroupBox1 = make<QGroupBox>("GroupBox1", 5, 187, 84, 625, 283, L | T | R | B, 12);
    GroupBox1->setTitle(QString::fromUtf8("Prüfschritte"));
    // A group box frames the controls around it; it must not cover them.
    GroupBox1->stackUnder(VorgabewerteListBox1);
    // From here on, creation order and focus numbers differ. The inputs have the low numbers and
    // the labels those from 10 up, so a new input needs a number that fits its place on the page.
    VorgabeEditField1 = value("VorgabeEditField1", 277, 417, 70, 1, Qt::AlignRight);
    StaticText13 = label("StaticText13", 202, 418, 69, 10, "Sollwert:");
    VorgabeEditField2 = value("VorgabeEditField2", 277, 453, 70, 2, Qt::AlignRight);
    VorgabeEditField2->setToolTip(QStringLiteral("Geben Sie hier den oberen Toleranzwert ein"));
    VorgabeEditField3 = value("VorgabeEditField3", 277, 481, 70, 3, Qt::AlignRight);
    VorgabeEditField3->setToolTip(QStringLiteral("Geben Sie hier den unteren Toleranzwert ein"));
    EinheitPopupMenu1 = popup("EinheitPopupMenu1", 422, 418, 80, 5, {});
    VorgabePushButton1 = button("VorgabePushButton1", 711, 496, 101, 9, "Aktualisieren");
    StaticText14 = label("StaticText14", 369, 418, 48, 11, "Einheit:", Qt::AlignRight);
    StaticText15 = label("StaticText15", 202, 454, 69, 12, "Obere Tol.:");
    StaticText16 = label("StaticText16", 202, 482, 69, 13, "Untere Tol.:");
    GroupBox2 = make<QGroupBox>("GroupBox2", 5, 187, 385, 512, 135, B, 12);
    GroupBox2->setTitle(QStringLiteral("Vorgabewerte"));
    // VorgabeEditField1 is the first made of the controls in this frame. Going under it puts the
    // frame under the later ones too, so it must stay the earliest of them.
    GroupBox2->stackUnder(VorgabeEditField1);
    StaticText18 = make<controls::StaticText>("StaticText18", 5, 187, 56, 300, 20, 0, 12);
    labelText(StaticText18, QString());
    StaticText18->setTextColor(QColor(255, 0, 0));
    // Lies in the gap between the target value, which ends at y 439, and the upper tolerance,
    // which starts at 453.
    Separator1 = make<QFrame>("Separator1", 5, 202, 443, 145, 4, B, 0);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    PushButton3 = make<controls::PushButton>("PushButton3", 5, 354, 467, 40, 20, B, 12);
    // Made late but numbered 4, right after the two tolerance fields it works on, which have 2 and
    // 3.
    setFocusOrder(PushButton3, 4);
    PushButton3->setCaption(QStringLiteral("+/-"));
    PushButton3->setToolTip(QStringLiteral("Macht die OT und UT symetrisch"));
    PushButton3->setEnabled(false);
    // Starts on "S", the first row; putting another row first would change the preset choice.
    EvaluationPopupMenu = popup("EvaluationPopupMenu", 596, 417, 87, 6,
                                {QStringLiteral("S"), QStringLiteral("NF"), QStringLiteral("PF")});
    EZonePopupMenu = popup("EZonePopupMenu", 596, 481, 87, 8,
                           {QStringLiteral("T"), QStringLiteral("T+MU"), QStringLiteral("T-MU")});
    StaticText35 = label("StaticText35", 543, 482, 48, 17, "E-Zone:", Qt::AlignRight);
    StaticText36 = label("StaticText36", 543, 450, 48, 18, "MU:", Qt::AlignRight);
    StaticText37 = label("StaticText37", 514, 418, 77, 19, "Bewertung:", Qt::AlignRight);
    // Left-aligned, unlike the three value fields on the left of the page.
    EditFieldMU = value("EditFieldMU", 596, 448, 87, 7, Qt::AlignLeft);
    StaticText40 = make<controls::StaticText>("StaticText40", 5, 204, 328, 215, 20, B, 9);
    labelText(StaticText40, QString());
    StaticText40->setToolTip(QString::fromUtf8("Zeigt die Aktualität des Prüfpositionen"));
    // Has the same caption as VorgabePushButton1 but its own handler; this one sits beside the
    // list, the other at the bottom.
    VorgabePushButton11 = button("VorgabePushButton11", 693, 334, 101, 22, "Aktualisieren");
    GraphCanvas1 = make<GraphCanvas>("GraphCanvas1", 5, 431, 460, 64, 32, B, 0);
    // The canvas is worked with the mouse only, through the hook set below, so it stays out of the
    // keyboard order.
    GraphCanvas1->setFocusPolicy(Qt::NoFocus);

    VorgabewerteListBox1->setCellBackgroundPaintHook(
        [this](QPainter& g, int row, int column, const QSize& cell) {
            return VorgabewerteListBox1_CellBackgroundPaint(g, row, column, cell);
        });
    connect(VorgabewerteListBox1, &controls::ListBox::change, this, &Window1::VorgabewerteListBox1_Change);
    connect(VorgabePushButton1, &controls::PushButton::action, this, &Window1::VorgabePushButton1_Action);
    connect(PushButton3, &controls::PushButton::action, this, &Window1::PushButton3_Action);
    connect(VorgabePushButton11, &controls::PushButton::action, this, &Window1::VorgabePushButton11_Action);
    GraphCanvas1->setMouseDownHook([this](int x, int y) { return GraphCanvas1_MouseDown(x, y); });
    // This hook returns nothing, unlike the paint hooks of the lists, whose handlers give back a
    // bool.
    GraphCanvas1->setPaintHook([this](QPainter& g) { GraphCanvas1_Paint(g); });
}

// Shows the costs of the gauge with their total, and one field to change the amount of the
// selected entry.
void Window1::createExpensesPage() {
    KostenListBox = make<controls::ListBox>("KostenListBox", 6, 181, 84, 638, 404, L | T | R | B, 11);
    setFocusOrder(KostenListBox, 0);
    // Seven columns but six titles. The hidden column 0 is read by KostenListBox_Change() into
    // App.kstvorgangid, and column 3 is copied into the amount field, so the column order can't be
    // changed here alone.
    listSettings(KostenListBox, 7, "0%,16%,33%,17%,8%,27%",
                 {QStringLiteral("-"), QStringLiteral("Datum"), QStringLiteral("Vorgang"),
                  QStringLiteral("Betrag"), QString::fromUtf8("Währ."), QStringLiteral("Kostenstelle")});
    // Amounts line up at their right edge, as they do in EditFieldBetrag below.
    KostenListBox->setColumnAlignment(3, Qt::AlignRight);
    KostenListBox->setColumnAlignment(4, Qt::AlignHCenter);
    SummeKosten = make<controls::StaticText>("SummeKosten", 6, 187, 503, 300, 20, B, 10);
    labelText(SummeKosten, QStringLiteral("Gesamtbetrag:"));
    SummeKosten->setTextColor(QColor(255, 0, 0));
    StaticText24 = make<controls::StaticText>("StaticText24", 6, 182, 56, 300, 20, 0, 12);
    labelText(StaticText24, QString());
    PushButtonEditBetrag = make<controls::PushButton>("PushButtonEditBetrag", 6, 740, 501, 79, 20, R | B, 12);
    setFocusOrder(PushButtonEditBetrag, 3);
    PushButtonEditBetrag->setCaption(QString::fromUtf8("Ändern"));
    // The button and the amount field start disabled. KostenListBox_Change() enables or disables
    // both together, depending on the selected row.
    PushButtonEditBetrag->setEnabled(false);
    EditFieldBetrag = make<controls::EditField>("EditFieldBetrag", 6, 648, 500, 80, 22, R | B, 12);
    setFocusOrder(EditFieldBetrag, 4);
    EditFieldBetrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditFieldBetrag->setEnabled(false);
    StaticText27 = make<controls::StaticText>("StaticText27", 6, 546, 503, 100, 20, R | B, 12);
    labelText(StaticText27, QStringLiteral("Betrag:"), Qt::AlignRight);

    KostenListBox->setCellBackgroundPaintHook([this](QPainter& g, int row, int column, const QSize& cell) {
        return KostenListBox_CellBackgroundPaint(g, row, column, cell);
    });
    // The selection must come first: it stores the numbers of the cost entry in App, and the
    // button's handler passes them on with the typed amount.
    connect(KostenListBox, &controls::ListBox::change, this, &Window1::KostenListBox_Change);
    // The handler turns the text into whole cents before storing it; a text that is no amount
    // brings a stop box and changes nothing.
    connect(PushButtonEditBetrag, &controls::PushButton::action, this, &Window1::PushButtonEditBetrag_Action);
}
