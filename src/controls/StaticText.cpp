/*
 * Draws a label's text so that it fits a box of fixed size, once setFitToBox() is on; until then
 * QLabel paints as usual. shownFont() shrinks the font step by step until fits() agrees. Measuring
 * and painting both wrap through wrapped(), so they break the lines at the same places. Nothing is
 * cached: the size is worked out anew from the current text, font and box at each call.
 */
#include "controls/StaticText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace controls {

StaticText::StaticText(QWidget* parent) : QLabel(parent) {}

StaticText::StaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void StaticText::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor StaticText::textColor() const {
    return palette().color(QPalette::WindowText);
}

void StaticText::setBold(bool on) {
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void StaticText::setTextSize(int points) {
    // A font size must be above zero; other values leave the font as it is.
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void StaticText::setTextFont(const QString& family) {
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

void StaticText::setFitToBox(bool on) {
    fit_ = on;
    update();
}

namespace {

constexpr int SmallestPoints = 7;
// The same smallest size for a font set in pixels (7 points at 96 dpi).
constexpr int SmallestPixels = 9;

// The lines the text wraps into at `width`, each as its range in the text.
QList<QTextLine> wrapped(QTextLayout& layout, int width) {
    QTextOption option;
    // Breaks between words, and inside a word only where it is wider than the box by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The lines refer to the layout's own data, so the caller's layout must outlive the list.
    QList<QTextLine> lines;
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first, as it decides how much text the line takes; its height then
        // places the next line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines << line;
    }
    layout.endLayout();
    return lines;
}

bool fits(const QString& text, const QFont& font, const QRect& box) {
    QTextLayout layout(text, font);
    const QList<QTextLine> lines = wrapped(layout, box.width());
    return lines.isEmpty() || lines.last().y() + lines.last().height() <= box.height();
}

} // namespace

QFont StaticText::shownFont() const {
    QFont f = font();
    if (!fit_ || text().isEmpty()) return f;
    // A size set in pixels has no point size to shrink: it shrinks in pixels.
    if (f.pixelSize() > 0) {
        for (int pixels = f.pixelSize(); pixels > SmallestPixels && !fits(text(), f, contentsRect());
             --pixels)
            f.setPixelSize(pixels - 1);
        return f;
    }
    // At 12 points, a text that first fits at 10 is tested at 12, 11 and 10 and stays there. The
    // smallest size is taken without a test, and a font already that small or smaller is left
    // alone.
    for (int points = f.pointSize(); points > SmallestPoints && !fits(text(), f, contentsRect()); --points)
        f.setPointSize(points - 1);
    return f;
}

bool StaticText::showsAll() const {
    // Tested again, because shownFont() also returns its smallest size when the text does not fit.
    return !fit_ || fits(text(), shownFont(), contentsRect());
}

void StaticText::paintEvent(QPaintEvent* event) {
    if (!fit_ || text().isEmpty() || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect box = contentsRect();
    const QFont f = shownFont();
    QTextLayout layout(text(), f);
    const QList<QTextLine> lines = wrapped(layout, box.width());
    QPainter painter(this);
    painter.setFont(f);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(f);
    for (const QTextLine& line : lines) {
        // True where another line of the same height would pass the bottom. In a box 40 high with
        // lines of 15, the line at y 0 ends its successor at 30, but the one at y 15 would need
        // 45, so it is the last.
        const bool lastThatFits = line.y() + 2 * line.height() > box.height();
        if (line.y() + line.height() > box.height()) break;
        // drawText() takes the baseline, which lies the ascent below the line's top.
        const QPointF at(box.left(), box.top() + line.y() + metrics.ascent());
        // Compares addresses, which works because the loop goes over the list's own elements by
        // reference. The text's true last line is drawn as it is.
        if (lastThatFits && &line != &lines.last()) {
            // The rest of the text does not fit: its first line ends in "…".
            const QString rest = text().mid(line.textStart());
            // simplified() turns line breaks into spaces, so the rest is measured and drawn as one
            // line.
            painter.drawText(at, metrics.elidedText(rest.simplified(), Qt::ElideRight, box.width()));
            break;
        }
        painter.drawText(at, text().mid(line.textStart(), line.textLength()));
    }
}

} // namespace controls
