#include "preview/Vorschau.h"

#include "app/Application.h"
#include "controls/BringUp.h"
#include "controls/Dialogs.h"
#include "controls/EditField.h"
#include "controls/Layout.h"
#include "controls/PopupMenu.h"
#include "controls/TextEditMenu.h"
#include "email/ShowWindowEmail.h"
#include "preview/ops/ReportText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace {

// Selection colours that show the selection, or hide it in the text's own.
void showSelection(QPlainTextEdit* area, bool shown) {
    QPalette p = area->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, shown ? QApplication::palette().color(group, QPalette::Highlight)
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

QFont reportFont() {
    const QString family = QStringLiteral("Courier New");
    QFont f = QFontDatabase::families().contains(family, Qt::CaseInsensitive)
                  ? QFont(family)
                  : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(12);
    return f;
}

// A list longer than this shows these rows at once, more than a screen
// holds, and gets the rest from a fill.
constexpr std::size_t kFirstScreenRows = 400;
// The most a turn of the event loop spends on a fill, and the rows it adds
// at a time.
constexpr qint64 kFillTurnMs = 20;
constexpr std::size_t kFillPieceRows = 500;

} // namespace

Vorschau* Vorschau::current() {
    return g_instance;
}

Vorschau* Vorschau::get(preview::Source source) {
    if (!g_instance) {
        g_instance = new Vorschau(std::move(source));
        g_instance->ContextualMenu1_Open();
        g_instance->Event_Open();
        controls::bringUp(g_instance);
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

    EditField1 = controls::place(this, new controls::TextArea, 15, 15, 650, 416);
    EditField1->setReadOnly(true);
    EditField1->setFont(reportFont());
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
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

    // Bound to this window: closing it ends a fill.
    fillTimer_ = new QTimer(this);
    fillTimer_->setSingleShot(true);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, [this] { fillPiece(kFillTurnMs); });
}

bool Vorschau::eventFilter(QObject* watched, QEvent* event) {
    // A key may select all, copy or go to the end: of the whole report.
    if (watched == EditField1 && event->type() == QEvent::KeyPress) finishFill();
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
    if (preview::isGaugeList(values, kind))
        showList(std::move(values.list));
    else if (const std::optional<preview::Report> r = PrintViews(values, kind))
        showReport(*r);
    PopupMenu1->setEnabled(values.tab < 1);
}

void Vorschau::showReport(const preview::Report& report) {
    stopFill();
    setWindowTitle(report.title);
    // A failed report leaves no earlier gauge's text under this title.
    EditField1->setText(report.failed ? QString() : preview::platformLines(report.text));
}

void Vorschau::showList(preview::Rows rows) {
    stopFill();
    // The title and the head lines; the rows follow as the gauge list writes them.
    const preview::Report head = PrintViews5(preview::Values{});
    setWindowTitle(head.title);
    QString first = head.text;
    preview::appendGaugeListRows(first, rows, 0, kFirstScreenRows);
    first = preview::platformLines(first);
    EditField1->setText(first);
    if (rows.size() <= kFirstScreenRows) return;
    // A text document of tens of thousands of lines takes longer to build
    // than the window may wait: the first screen now; the whole in a document
    // of its own, piece by piece, which then replaces it. A document in view
    // would lay out its last screen again after every piece.
    const QTextDocument* shown = EditField1->document();
    fillDoc_ = new QTextDocument(this);
    fillDoc_->setDefaultFont(shown->defaultFont());
    fillDoc_->setDefaultTextOption(shown->defaultTextOption());
    fillDoc_->setDocumentMargin(shown->documentMargin());
    fillDoc_->setDocumentLayout(new QPlainTextDocumentLayout(fillDoc_));
    fillDoc_->setUndoRedoEnabled(false);
    QTextCursor(fillDoc_).insertText(first);
    fillRows_ = std::move(rows);
    fillAt_ = kFirstScreenRows;
    fillTimer_->start();
}

void Vorschau::fillPiece(qint64 budgetMs) {
    if (!filling()) return;
    QElapsedTimer spent;
    spent.start();
    QTextCursor end(fillDoc_);
    end.movePosition(QTextCursor::End);
    QString piece;
    bool added = false;
    while (fillAt_ < fillRows_.size() && (budgetMs < 0 || spent.elapsed() < budgetMs)) {
        const std::size_t upTo = std::min(fillRows_.size(), fillAt_ + kFillPieceRows);
        piece.clear();
        preview::appendGaugeListRows(piece, fillRows_, fillAt_, upTo);
        end.insertText(preview::platformLines(piece));
        fillAt_ = upTo;
        added = true;
    }
    // Taking the whole over lays out every line once: a turn of its own.
    if (fillAt_ < fillRows_.size() || (budgetMs >= 0 && added)) {
        fillTimer_->start();
        return;
    }
    QTextDocument* whole = fillDoc_;
    fillDoc_ = nullptr;
    fillRows_ = preview::Rows();
    whole->setUndoRedoEnabled(true);
    // The selection and the scrolling made on the first screen stay: its
    // text is the start of the whole.
    const int anchor = EditField1->textCursor().anchor();
    const int caret = EditField1->textCursor().position();
    const int scrolled = EditField1->verticalScrollBar()->value();
    // The text area's own part deletes the document it replaces.
    whole->setParent(EditField1->document()->parent());
    EditField1->setDocument(whole);
    QTextCursor after(whole);
    after.setPosition(anchor);
    after.setPosition(caret, QTextCursor::KeepAnchor);
    EditField1->setTextCursor(after);
    EditField1->verticalScrollBar()->setValue(scrolled);
}

void Vorschau::stopFill() {
    if (!filling()) return;
    fillTimer_->stop();
    delete fillDoc_;
    fillDoc_ = nullptr;
    fillRows_ = preview::Rows();
}

void Vorschau::finishFill() {
    fillPiece(-1);
}

QString Vorschau::reportText() {
    finishFill();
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
    finishFill();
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
    // at opening.
    if (PopupMenu1->listIndex() == 0 && values.statuspm >= 1)
        showReport(german ? PrintViews0(values) : PrintViews0e(values));
    else if (PopupMenu1->listIndex() == 0 || PopupMenu1->listIndex() == 1)
        showList(std::move(values.list));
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
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const double y = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            lines.push_back({layout, i, y + l.y(), y + l.y() + l.height()});
        }
    }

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
