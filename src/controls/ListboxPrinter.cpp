#include "controls/ListboxPrinter.h"

#include "controls/Dialogs.h"
#include "controls/ListBox.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTreeWidget>

#include <algorithm>

namespace controls {

namespace {

constexpr int kUnbounded = 1 << 24;

constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

// The height of a text wrapped to a width, at least one line.
int wrappedHeight(const QPainter& g, const QString& text, int width, int flags = kWrap) {
    const QFontMetrics fm(g.font(), g.device());
    const int lines =
        text.isEmpty() ? 0
                       : fm.boundingRect(QRect(0, 0, std::max(width, 1), kUnbounded), flags, text).height();
    return std::max(lines, fm.lineSpacing());
}

// Draws a text with its first baseline at y, wrapped to a width.
void drawWrapped(QPainter& g, const QString& text, int x, int baseline, int width, int flags = kWrap) {
    const QFontMetrics fm(g.font(), g.device());
    g.drawText(QRect(x, baseline - fm.ascent(), std::max(width, 1), kUnbounded), flags, text);
}

// The widest word of a text in the painter's font.
double widestWord(const QPainter& g, const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetricsF fm(g.font(), g.device());
    double widest = 0;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// A cell's text wraps at its blanks; a word wider than the cell makes the
// font smaller until it fits (to two thirds of its size), and is broken only
// past that: never cut by the next column. Returns the flags to draw with.
int fitCellText(QPainter& g, const QString& text, int room) {
    if (text.isEmpty() || widestWord(g, text) <= room) return kWrap;
    QFont f = g.font();
    const double least = f.pointSizeF() * 2 / 3;
    while (widestWord(g, text) > room && f.pointSizeF() - 0.5 >= least) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        g.setFont(f);
    }
    return widestWord(g, text) <= room ? kWrap : kWrap | Qt::TextWrapAnywhere;
}

// A cell's text keeps 3 points from either column line.
constexpr int kPad = 3;
int roomIn(int width) {
    return std::max(width - 2 * kPad, 1);
}

void setColour(QPainter& g, const QColor& c) {
    g.setPen(c);
}

} // namespace

ListboxPrinter::ListboxPrinter(QObject* parent)
    : QObject(parent), lineColor(221, 221, 221), TextColor(0, 0, 0), backColor(245, 245, 245) {}

void ListboxPrinter::print(ListBox* list, bool fit) {
    QPrinter printer(QPrinter::HighResolution);
    presetMargins(printer);
    printTo(list, fit, printer);
}

void ListboxPrinter::presetMargins(QPrinter& printer) {
    // Half an inch: more than the edge that laser and ink-jet printers leave.
    constexpr double kSafe = 36;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    printer.setPageMargins(QMarginsF(std::max(least.left(), kSafe), std::max(least.top(), kSafe),
                                     std::max(least.right(), kSafe), std::max(least.bottom(), kSafe)),
                           QPageLayout::Point);
}

int ListboxPrinter::scaledWidth(int column, float scale) const {
    return int(double(source->columnWidth(column)) * double(scale));
}

void ListboxPrinter::setListFont(QPainter& g, int row, int column) const {
    QFont f = source->treeWidget()->font();
    if (source->textSize() > 0) f.setPointSize(source->textSize());
    f.setBold(row >= 0 && source->cellBold(row, column));
    f.setItalic(row >= 0 && source->cellItalic(row, column));
    f.setUnderline(row >= 0 && source->cellUnderline(row, column));
    g.setFont(f);
}

void ListboxPrinter::printTo(ListBox* list, bool fit, QPrinter& printer) {
    std::vector<int> columnPositions;
    source = list;
    if (!source) return;

    QPageSetupDialog setup(&printer, nullptr);
    if (runModal(&setup, DialogRequest{DialogKind::PageSetup}) != QDialog::Accepted) return;
    QPrintDialog job(&printer, nullptr);
    if (runModal(&job, DialogRequest{DialogKind::Print}) != QDialog::Accepted) return;

    // One unit is one point, as on screen.
    printer.setResolution(72);
    QPainter g;
    if (!g.begin(&printer)) return;
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    pageWidth_ = area.width();
    pageHeight_ = area.height();

    float scale = 1.0f;
    if (fit) {
        int total = 0;
        for (int c = 0; c < source->columnCount(); ++c)
            total += source->columnWidth(c);
        if (total > 0) scale = float(double(pageWidth_) / double(total)); // no widths at all: keep them
    }

    int top = printHeaders(0, g, scale, columnPositions) + 3;
    int y = top;
    for (int row = 0; row < source->listCount(); ++row) {
        // A row goes to the next page as a whole when it does not fit below the
        // rows already printed; a row taller than a page is printed from its top.
        int rowHeight = 0;
        for (int column = 0; column < source->columnCount(); ++column)
            rowHeight = std::max(rowHeight, measureCell(row, column, g, scaledWidth(column, scale)));
        if (y > top && y + rowHeight > pageHeight_) {
            drawColumnLines(g, columnPositions);
            printer.newPage();
            top = printHeaders(0, g, scale, columnPositions) + 3;
            y = top;
        }
        int tallest = 0;
        for (int column = 0; column < source->columnCount(); ++column) {
            const int x = column < int(columnPositions.size()) ? columnPositions[column] : 0;
            int cellHeight = 0;
            printCell(row, column, g, x, y, scaledWidth(column, scale), cellHeight);
            tallest = std::max(tallest, cellHeight);
        }
        y += tallest + 2;
    }
    drawColumnLines(g, columnPositions);
    g.end();
}

int ListboxPrinter::printHeaders(int firstColumn, QPainter& g, float scale,
                                 std::vector<int>& columnPositions) {
    if (!source->hasHeading()) {
        // Without headings the cells still stand at their column positions.
        columnPositions.clear();
        int x = 0;
        for (int c = 0; c < firstColumn; ++c)
            columnPositions.push_back(0);
        for (int c = firstColumn; c < source->columnCount(); ++c) {
            columnPositions.push_back(x);
            x += scaledWidth(c, scale);
        }
        return 0;
    }
    columnPositions.clear();
    setListFont(g, -1, 0);
    headerHeight = drawHeader_ ? drawHeader_(g) : 0;
    const QFontMetrics fm(g.font(), g.device());
    int x = 0;
    int tallest = 0;
    for (int c = 0; c < firstColumn; ++c)
        columnPositions.push_back(0);
    for (int column = firstColumn; column < source->columnCount(); ++column) {
        const QString text = source->heading(column);
        const int width = scaledWidth(column, scale);
        tallest = std::max(tallest, wrappedHeight(g, text, width));
        const double textWidth = QFontMetricsF(g.font(), g.device()).horizontalAdvance(text);
        int offset = 3;
        if (textWidth < width) offset = int(width / 2.0 - textWidth / 2.0);
        drawWrapped(g, text, x + offset, headerHeight + fm.ascent(), width);
        columnPositions.push_back(x);
        x += width;
    }
    setColour(g, lineColor);
    g.drawLine(0, headerHeight + tallest, pageWidth_, headerHeight + tallest);
    setColour(g, TextColor);
    return headerHeight + tallest;
}

int ListboxPrinter::measureCell(int row, int column, QPainter& g, int width) const {
    const QString text = source->cell(row, column);
    setListFont(g, row, column);
    const int flags = fitCellText(g, text, roomIn(width));
    return wrappedHeight(g, text, roomIn(width), flags);
}

void ListboxPrinter::printCell(int row, int column, QPainter& g, int x, int y, int width, int& cellHeight) {
    const QString text = source->cell(row, column);
    setListFont(g, row, column);
    const int room = roomIn(width);
    const int flags = fitCellText(g, text, room);
    cellHeight = wrappedHeight(g, text, room, flags);
    if (row % 2 == 0) g.fillRect(x, y, width, cellHeight, backColor);
    setColour(g, TextColor);
    const int textWidth = int(QFontMetricsF(g.font(), g.device()).horizontalAdvance(text));
    const Qt::Alignment align = source->columnAlignment(column);
    // A text on one line stands where its alignment says; a wrapped one from the left.
    int left = x + kPad;
    if (textWidth <= room && (align & Qt::AlignHCenter))
        left = int(x + (width - textWidth) / 2.0);
    else if (textWidth <= room && (align & Qt::AlignRight))
        left = x + width - textWidth - kPad;
    const QFontMetrics fm(g.font(), g.device());
    drawWrapped(g, text, left, y + fm.ascent(), std::max(x + width - kPad - left, room), flags);
}

void ListboxPrinter::drawColumnLines(QPainter& g, const std::vector<int>& columnPositions) const {
    for (int x : columnPositions) {
        setColour(g, lineColor);
        g.drawLine(x, headerHeight, x, pageHeight_);
        setColour(g, TextColor);
    }
}

} // namespace controls
