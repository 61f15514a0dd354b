#include "preview/Vorschau.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/Dialogs.h"
#include "controls/Layout.h"
#include "controls/PopupMenu.h"
#include "controls/TextEditMenu.h"
#include "controls/TextView.h"
#include "email/ShowWindowEmail.h"
#include "preview/ListLines.h"
#include "preview/ops/ReportText.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Selection colours that show the selection, or hide it in the text's own.
void showSelection(controls::TextView* area, bool shown) {
    QPalette p = area->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight,
                   shown ? QApplication::palette().color(group, QPalette::Highlight)
                         : p.color(group, QPalette::Base));
        p.setColor(group, QPalette::HighlightedText,
                   shown ? QApplication::palette().color(group, QPalette::HighlightedText)
                         : p.color(group, QPalette::Text));
    }
    area->setPalette(p);
}

QPointer<Vorschau> g_instance;

// The page in points: the text's left top corner, its width and the height
// of one block.
constexpr double kLeft = 20;
constexpr double kTop = 20;
constexpr double kWidth = 540;
constexpr double kBlock = 720;
// 88 characters, the longest line of a report, fit 540 points at this size.
constexpr int kPrintPoints = 10;

// Whether every character of the reports takes the same room: the columns
// line up only then. Measured, since fontconfig calls some monospaced fonts
// proportional and some fixed-pitch ones carry wide letters.
bool monospacedInFact(const QFont& f) {
    const QFontMetricsF m(f);
    const double width = m.horizontalAdvance(QStringLiteral("WWWW"));
    if (width <= 0) return false;
    for (const QString& sample : {QStringLiteral("iiii"), QStringLiteral("    "), QStringLiteral("...."),
                                  QStringLiteral("MMMM"), QStringLiteral("\u00c4\u00d6\u00dc\u00df")})
        if (!qFuzzyCompare(m.horizontalAdvance(sample), width)) return false;
    return true;
}

QFont sized(const QString& family) {
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(12);
    return f;
}

// "Courier New" where it is installed; else the first monospaced font there is.
QFont reportFont() {
    const QStringList installed = QFontDatabase::families();
    const auto usable = [&](const QString& family) {
        return installed.contains(family, Qt::CaseInsensitive) && monospacedInFact(sized(family));
    };
    for (const QString& family :
         {QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"),
          QStringLiteral("Liberation Mono"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()})
        if (usable(family)) return sized(family);
    for (const QString& family : installed)
        if (QFontDatabase::isFixedPitch(family) && usable(family)) return sized(family);
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

} // namespace

Vorschau* Vorschau::current() {
    return g_instance;
}

Vorschau* Vorschau::get(preview::Source source) {
    if (!g_instance) {
        g_instance = new Vorschau(std::move(source));
        g_instance->ContextualMenu1_Open();
        g_instance->Event_Open();
        controls::bringUpNear(g_instance);
    }
    return g_instance;
}

void showVorschau(preview::Source source) {
    if (Vorschau* open = Vorschau::current()) {
        controls::bringUp(open);
        return;
    }
    Vorschau::get(std::move(source));
}

Vorschau::Vorschau(preview::Source source) : QWidget(nullptr, Qt::Window), source_(std::move(source)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Vorschau"));
    setWindowTitle(QStringLiteral("Vorschau"));
    resize(680, 490);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    EditField1 = controls::place(this, new controls::TextView, 15, 15, 650, 416);
    EditField1->setReadOnly(true);
    EditField1->setFont(reportFont());
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette p = EditField1->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    EditField1->setPalette(p);
    // The selection shows only while the text area has the focus.
    showSelection(EditField1, false);
    EditField1->installEventFilter(this);

    PushButton1 = controls::place(this, new QPushButton(QStringLiteral("Schliessen")), 571, 450, 94, 20);
    PushButton1->setDefault(true);
    PushButton2 = controls::place(this, new QPushButton(QStringLiteral("Drucken")), 490, 450, 69, 20);
    PushButton3 = controls::place(this, new QPushButton(QStringLiteral("E-Mail")), 15, 450, 69, 20);
    for (QPushButton* b : {PushButton1, PushButton2, PushButton3})
        controls::setPixelFont(b, 12);
    PopupMenu1 = controls::place(this, new controls::PopupMenu, 276, 450, 115, 20);
    PopupMenu1->addRow(QStringLiteral("PM-Details"));
    PopupMenu1->addRow(QStringLiteral("PM-Liste"));
    PopupMenu1->setListIndex(0);

    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, PopupMenu1);

    connect(PushButton1, &QPushButton::clicked, this, &Vorschau::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &Vorschau::PushButton2_Action);
    connect(PushButton3, &QPushButton::clicked, this, &Vorschau::PushButton3_Action);
    connect(PopupMenu1, &controls::PopupMenu::change, this, &Vorschau::PopupMenu1_Change);
}

bool Vorschau::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditField1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showSelection(EditField1, event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void Vorschau::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dx = width() - 680;
    const int dy = height() - 490;
    EditField1->setGeometry(15, 15, std::max(0, 650 + dx), std::max(0, 416 + dy));
    PushButton1->move(571 + dx, 450 + dy);
    PushButton2->move(490 + dx, 450 + dy);
    // These two follow the bottom edge too, or a taller window's text area
    // would cover them.
    PushButton3->move(15, 450 + dy);
    PopupMenu1->move(276, 450 + dy);
}

void Vorschau::Event_Open() {
    PushButton3->setEnabled(App.pref_emailsmtpserver != QLatin1String("NA") &&
                            App.pref_emailuser != QLatin1String("NA") && App.pref_emailsmtpserverport != 0);
    preview::Values values = source_ ? source_() : preview::Values{};
    const int kind = preview::reportKindForTab(App.printlisttype);
    const bool list = preview::isGaugeList(values, kind);
    {
        // The popup names what the page shows; the page is built below, once.
        const QSignalBlocker quiet(PopupMenu1);
        PopupMenu1->setListIndex(list ? 1 : 0);
    }
    if (list)
        showList(std::move(values.list));
    else if (const std::optional<preview::Report> r = PrintViews(values, kind))
        showReport(*r);
    PopupMenu1->setEnabled(values.tab < 1);
}

void Vorschau::showReport(const preview::Report& report) {
    setWindowTitle(report.title);
    // A failed report leaves no earlier gauge's text under this title.
    EditField1->setText(report.failed ? QString() : report.text);
}

void Vorschau::showList(preview::ListRows rows) {
    // The title and the head lines as the gauge list writes them.
    const preview::Report head = PrintViews5(preview::Values{});
    setWindowTitle(head.title);
    QStringList lines = head.text.split(preview::kCR);
    lines.removeLast(); // after the last carriage return
    EditField1->setLines(std::make_shared<preview::ListLines>(std::move(lines), std::move(rows)));
}

QString Vorschau::reportText() {
    return EditField1->text();
}

void Vorschau::PushButton1_Action() {
    close();
}

void Vorschau::ContextualMenu1_Open() {
    ContextualMenu1 = controls::textEditMenu(EditField1, App.sprachversion);
    // The entries go through this window's handler: the user cannot type into
    // the report, but Cut and Paste change it.
    for (QAction* a : ContextualMenu1->actions()) {
        QObject::disconnect(a, &QAction::triggered, EditField1, nullptr);
        connect(a, &QAction::triggered, this, [this, a] { ContextualMenu1_Action(a->text()); });
    }
}

void Vorschau::ContextualMenu1_Action(const QString& item) {
    controls::TextEditCommand command;
    if (!controls::textEditCommandFor(item, App.sprachversion, &command)) return;
    // Copy takes the whole report when nothing is selected; Cut and Paste
    // change it.
    EditField1->setReadOnly(false);
    controls::textEditCommand(EditField1, command);
    EditField1->setReadOnly(true);
}

void Vorschau::PushButton3_Action() {
    showWindowEmailWithMessage(preview::platformLines(reportText()));
}

void Vorschau::PopupMenu1_Change() {
    preview::Values values = source_ ? source_() : preview::Values{};
    if (values.tab != 0) return;
    const bool german = App.sprachversion == 0;
    // Without a selected gauge the details have nothing to show: the list, as
    // at opening, and a box says why the popup went back to it.
    if (PopupMenu1->listIndex() == 0 && values.statuspm >= 1) {
        showReport(german ? PrintViews0(values) : PrintViews0e(values));
    } else if (PopupMenu1->listIndex() == 0 || PopupMenu1->listIndex() == 1) {
        const bool detailsRefused = PopupMenu1->listIndex() == 0;
        {
            const QSignalBlocker quiet(PopupMenu1);
            PopupMenu1->setListIndex(1);
        }
        showList(std::move(values.list));
        if (detailsRefused)
            controls::msgBox(german
                                 ? QString::fromUtf8("Es ist kein Prüfmittel ausgewählt. Die Vorschau zeigt "
                                                     "die PM-Liste; wählen Sie für die PM-Details ein "
                                                     "Prüfmittel in der Liste aus.")
                                 : QStringLiteral("No gage is selected. The preview shows the PM-Liste; "
                                                  "select a gage in the list for the PM-Details."));
    }
}

void Vorschau::PushButton2_Action() {
    QPrinter printer;
    QPrintDialog dialog(&printer, nullptr);
    if (controls::runModal(&dialog, controls::DialogRequest{controls::DialogKind::Print}) !=
        QDialog::Accepted)
        return;
    printText(printer);
}

void Vorschau::printText(QPrinter& printer) {
    printer.setFullPage(true);
    QTextDocument doc;
    doc.setDocumentMargin(0);
    QFont font = EditField1->font();
    font.setPixelSize(kPrintPoints);
    doc.setDefaultFont(font);
    QTextOption wrap = doc.defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    doc.setPlainText(reportText());
    doc.setTextWidth(kWidth);

    // The laid-out lines in document units (points). Each is drawn alone, so
    // no part of a line of the next block comes onto a page.
    struct Line {
        const QTextLayout* layout;
        int index;
        double top, bottom;
    };
    std::vector<Line> lines;
    doc.size(); // lays the whole text out
    // Blank lines at the end print nothing: the carriage return that ends
    // every report would otherwise start an empty sheet.
    std::size_t printed = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const double y = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            lines.push_back({layout, i, y + l.y(), y + l.y() + l.height()});
            if (!b.text().mid(l.textStart(), l.textLength()).trimmed().isEmpty()) printed = lines.size();
        }
    }
    if (printed > 0) lines.resize(printed);

    QPainter g;
    if (!g.begin(&printer)) return;
    g.setPen(Qt::black);
    const double scale = printer.resolution() / 72.0;
    std::size_t next = 0;
    while (next < lines.size()) {
        // As many whole lines as fit one block.
        const double top = lines[next].top;
        std::size_t end = next + 1;
        while (end < lines.size() && lines[end].bottom - top <= kBlock)
            ++end;
        g.save();
        g.scale(scale, scale);
        g.translate(kLeft, kTop - top);
        const double bottom = lines[end - 1].bottom;
        // Only the lines of this block: the clip keeps out the lines that just
        // touch its edges.
        const QRectF clip(0, top + 0.5, kWidth, bottom - top - 1);
        const QTextLayout* drawn = nullptr;
        for (std::size_t i = next; i < end; ++i)
            if (lines[i].layout != drawn) {
                drawn = lines[i].layout;
                drawn->draw(&g, QPointF(0, 0), {}, clip);
            }
        g.restore();
        next = end;
        if (next < lines.size()) printer.newPage();
    }
    g.end();
}
