#include "controls/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

// The room between the frame and the text, as a plain text area leaves it.
constexpr int kMargin = 4;

QString platformEnds(QString text) {
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    return text;
}

bool inWord(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString TextLines::text() const {
    QString out;
    const qsizetype n = count();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0) out += QLatin1Char('\n');
        out += line(i);
    }
    return out;
}

PlainLines::PlainLines(QStringView text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines_.append(text.mid(start, i - start).toString());
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    lines_.append(text.mid(start).toString());
    measure();
}

PlainLines::PlainLines(QStringList lines) : lines_(std::move(lines)) {
    if (lines_.isEmpty()) lines_.append(QString());
    measure();
}

void PlainLines::measure() {
    for (const QString& l : std::as_const(lines_)) {
        qsizetype n = l.size();
        while (n > longest_ && l[n - 1] == QLatin1Char(' '))
            --n;
        longest_ = std::max(longest_, n);
    }
}

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), lines_(std::make_shared<PlainLines>(u"")) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

void TextView::setLines(std::shared_ptr<const TextLines> lines) {
    lines_ = lines ? std::move(lines) : std::make_shared<PlainLines>(u"");
    caret_ = anchor_ = TextPos{};
    goalColumn_ = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit textChange();
}

int TextView::lineHeight() const {
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

int TextView::visibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

namespace {

qsizetype piecesOf(const QString& block) {
    return block.count(QLatin1Char('\n')) + 1;
}

// The piece of a block a column lies in: its number and its first column.
std::pair<qsizetype, qsizetype> pieceAt(const QString& block, qsizetype column) {
    const qsizetype start = column > 0 ? block.lastIndexOf(QLatin1Char('\n'), column - 1) + 1 : 0;
    return {QStringView(block).left(column).count(QLatin1Char('\n')), start};
}

qsizetype pieceEnd(const QString& block, qsizetype start) {
    const qsizetype end = block.indexOf(QLatin1Char('\n'), start);
    return end < 0 ? block.size() : end;
}

} // namespace

qsizetype TextView::firstFittingAbove(TextPos at) const {
    // The first block from which the screen reaches down to this place.
    const int rows = visibleLines();
    qsizetype used = pieceAt(lines_->line(at.line), at.column).first + 1;
    qsizetype first = at.line;
    while (first > 0) {
        const qsizetype above = piecesOf(lines_->line(first - 1));
        if (used + above > rows) break;
        used += above;
        --first;
    }
    return first;
}

void TextView::updateScrollBars() {
    const int page = visibleLines();
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(page);
    const qsizetype last = lines_->count() - 1;
    v->setRange(0, int(std::min<qsizetype>(firstFittingAbove(TextPos{last, lineLength(last)}), INT_MAX)));
    // Characters are as wide as one another, but not a whole pixel each.
    const qreal each = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
    const qsizetype wide = qsizetype(std::ceil(qreal(lines_->longest()) * each)) + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    h->setSingleStep(int(std::ceil(each)));
    h->setPageStep(viewport()->width());
    h->setRange(0, int(std::clamp<qsizetype>(wide - viewport()->width(), 0, INT_MAX)));
}

TextPos TextView::clamped(TextPos at) const {
    at.line = std::clamp<qsizetype>(at.line, 0, lines_->count() - 1);
    at.column = std::clamp<qsizetype>(at.column, 0, lineLength(at.line));
    return at;
}

qsizetype TextView::rowOf(TextPos at) const {
    // Screen rows from the first block shown; far off the screen only
    // roughly, a block a row.
    const qsizetype first = verticalScrollBar()->value();
    const qsizetype piece = pieceAt(lines_->line(at.line), at.column).first;
    const qsizetype reach = visibleLines() + 2;
    if (at.line >= first) {
        if (at.line - first > reach) return at.line - first + piece;
        qsizetype row = 0;
        for (qsizetype b = first; b < at.line; ++b)
            row += piecesOf(lines_->line(b));
        return row + piece;
    }
    if (first - at.line > reach) return at.line - first + piece;
    qsizetype row = 0;
    for (qsizetype b = at.line; b < first; ++b)
        row -= piecesOf(lines_->line(b));
    return row + piece;
}

QPoint TextView::pointOf(TextPos at) const {
    at = clamped(at);
    const QString block = lines_->line(at.line);
    const qsizetype start = pieceAt(block, at.column).second;
    const QFontMetrics fm(font());
    const int x = kMargin - horizontalScrollBar()->value() +
                  fm.horizontalAdvance(QStringView(block).mid(start, at.column - start).toString());
    const int y = kMargin + int(rowOf(at)) * lineHeight();
    return {x, y};
}

TextPos TextView::posAt(const QPoint& p) const {
    const int dy = p.y() - kMargin;
    qsizetype row = dy < 0 ? -1 : dy / lineHeight();
    qsizetype b = verticalScrollBar()->value();
    const qsizetype last = lines_->count() - 1;
    QString block = lines_->line(b);
    qsizetype piece = 0;
    if (row < 0) {
        // Above the first block shown: the one before it, at its last piece.
        b = std::max<qsizetype>(0, b - 1);
        block = lines_->line(b);
        piece = piecesOf(block) - 1;
    } else {
        for (;;) {
            const qsizetype n = piecesOf(block);
            if (row < n || b == last) {
                piece = std::min(row, n - 1);
                break;
            }
            row -= n;
            block = lines_->line(++b);
        }
    }
    qsizetype start = 0;
    for (qsizetype k = 0; k < piece; ++k)
        start = block.indexOf(QLatin1Char('\n'), start) + 1;
    const QString text = block.mid(start, pieceEnd(block, start) - start);
    const QFontMetrics fm(font());
    const int x = p.x() - kMargin + horizontalScrollBar()->value();
    // The character boundary nearest the point.
    TextPos at{b, start};
    int before = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int after = fm.horizontalAdvance(text.left(i + 1));
        if (x < (before + after) / 2) return at;
        at.column = start + i + 1;
        before = after;
    }
    return at;
}

void TextView::ensureVisible(TextPos at) {
    QScrollBar* v = verticalScrollBar();
    if (at.line < v->value())
        v->setValue(int(at.line));
    else if (rowOf(at) >= visibleLines())
        v->setValue(int(firstFittingAbove(at)));
    QScrollBar* h = horizontalScrollBar();
    const QString block = lines_->line(at.line);
    const qsizetype start = pieceAt(block, at.column).second;
    const int x =
        QFontMetrics(font()).horizontalAdvance(QStringView(block).mid(start, at.column - start).toString());
    const int room = std::max(0, viewport()->width() - 2 * kMargin);
    if (x < h->value())
        h->setValue(x);
    else if (x > h->value() + room)
        h->setValue(x - room);
}

void TextView::setCaret(TextPos at, bool keepAnchor) {
    caret_ = clamped(at);
    goalColumn_ = -1;
    if (!keepAnchor) anchor_ = caret_;
    ensureVisible(caret_);
    viewport()->update();
}

void TextView::selectAll() {
    anchor_ = TextPos{};
    caret_ = clamped(TextPos{lines_->count() - 1, INT_MAX});
    viewport()->update();
}

QString TextView::selectedText() const {
    const TextPos s = std::min(anchor_, caret_);
    const TextPos e = std::max(anchor_, caret_);
    if (s == e) return QString();
    const qsizetype last = lines_->count() - 1;
    if (s == TextPos{} && e == clamped(TextPos{last, INT_MAX})) return lines_->text();
    if (s.line == e.line) return lines_->line(s.line).mid(s.column, e.column - s.column);
    QString out = lines_->line(s.line).mid(s.column);
    for (qsizetype i = s.line + 1; i < e.line; ++i) {
        out += QLatin1Char('\n');
        out += lines_->line(i);
    }
    out += QLatin1Char('\n');
    out += lines_->line(e.line).left(e.column);
    return out;
}

void TextView::replaceSelection(const QString& text) {
    if (readOnly_) return;
    const TextPos from = std::min(anchor_, caret_);
    const TextPos to = std::max(anchor_, caret_);
    // The text becomes lines of its own, a line for each shown: the
    // selection's ends move along.
    TextPos s = from, e = to;
    QStringList all;
    if (const auto* plain = dynamic_cast<const PlainLines*>(lines_.get())) {
        all = plain->lines();
    } else {
        for (qsizetype b = 0; b < lines_->count(); ++b) {
            const QString block = lines_->line(b);
            for (const auto& [was, now] : {std::pair{from, &s}, std::pair{to, &e}})
                if (was.line == b) {
                    const auto [piece, start] = pieceAt(block, was.column);
                    *now = TextPos{all.size() + piece, was.column - start};
                }
            all.append(block.split(QLatin1Char('\n')));
        }
    }
    QStringList pieces = PlainLines(text).lines();
    const QString suffix = all[e.line].mid(e.column);
    pieces.first().prepend(all[s.line].left(s.column));
    const TextPos end{s.line + pieces.size() - 1, pieces.last().size()};
    pieces.last().append(suffix);
    all.remove(s.line, e.line - s.line + 1);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        all.insert(s.line + i, pieces[i]);
    lines_ = std::make_shared<PlainLines>(std::move(all));
    updateScrollBars();
    setCaret(end);
    emit textChange();
}

void TextView::copySelection() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(platformEnds(selectedText()));
}

void TextView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const QFontMetrics fm(font());
    const int lh = lineHeight();
    const int left = kMargin - horizontalScrollBar()->value();
    const int rows = viewport()->height() / lh + 2;
    const TextPos s = std::min(anchor_, caret_);
    const TextPos e = std::max(anchor_, caret_);
    const QPalette& pal = palette();
    int row = 0;
    for (qsizetype b = verticalScrollBar()->value(); b < lines_->count() && row < rows; ++b) {
        const QString block = lines_->line(b);
        for (qsizetype start = 0; row < rows; ++row) {
            const qsizetype end = pieceEnd(block, start);
            const QString text = block.mid(start, end - start);
            const int top = kMargin + row * lh;
            const QPointF base(left, top + fm.ascent());
            p.setPen(pal.color(QPalette::Text));
            p.drawText(base, text);
            // The selected part again in the selection's colours; a line
            // break taken along shows as a blank's width.
            const TextPos from{b, start}, to{b, end};
            const bool breakTaken = e.line > b || (e.line == b && e.column > end);
            if (s != e && from < e && (s < to || (s == to && breakTaken))) {
                const qsizetype c0 = s.line == b && s.column > start ? s.column - start : 0;
                const qsizetype c1 = e.line == b && e.column <= end ? e.column - start : text.size();
                const int x0 = left + fm.horizontalAdvance(text.left(c0));
                const int x1 = left + fm.horizontalAdvance(text.left(c1)) +
                               (breakTaken ? fm.horizontalAdvance(QLatin1Char(' ')) : 0);
                const QRect band(x0, top, x1 - x0, lh);
                p.save();
                p.setClipRect(band);
                p.fillRect(band, pal.brush(QPalette::Highlight));
                p.setPen(pal.color(QPalette::HighlightedText));
                p.drawText(base, text);
                p.restore();
            }
            if (hasFocus() && caret_.line == b && caret_.column >= start && caret_.column <= end)
                p.fillRect(QRect(left + fm.horizontalAdvance(text.left(caret_.column - start)), top, 1, lh),
                           pal.color(QPalette::Text));
            if (end == block.size()) {
                ++row;
                break;
            }
            start = end + 1;
        }
    }
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollBars();
        viewport()->update();
    }
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

namespace {

enum class Move {
    None,
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Start,
    Finish
};

struct KeyMove {
    QKeySequence::StandardKey move, select;
    Move to;
};

const KeyMove kMoves[] = {
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::Left},
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::Right},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::WordLeft},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::WordRight},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Up},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Down},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PageUp},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::PageDown},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::Home},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::End},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::Start},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::Finish},
};

} // namespace

bool TextView::event(QEvent* event) {
    // The keys this area acts on come to it before any window's shortcut
    // for them (a menu's Ctrl+A, Ctrl+C).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool ours = key == QKeySequence::SelectAll || key == QKeySequence::Copy;
        for (const KeyMove& m : kMoves)
            ours = ours || key->matches(m.move) || key->matches(m.select);
        if (ours) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        copySelection();
        return;
    }
    Move to = Move::None;
    bool select = false;
    for (const KeyMove& m : kMoves) {
        if (event->matches(m.move))
            to = m.to;
        else if (event->matches(m.select))
            to = m.to, select = true;
        if (to != Move::None) break;
    }
    if (to == Move::None) {
        // Typing changes nothing; the key goes on to the window.
        event->ignore();
        return;
    }
    const qsizetype lines = lines_->count();
    const int page = visibleLines();
    TextPos at = caret_;
    // Up and down go by the lines shown: a block's pieces, then the next
    // block's; the column they aim at is the one they started from.
    const QString block = lines_->line(at.line);
    const auto [piece, start] = pieceAt(block, at.column);
    const bool vertical = to == Move::Up || to == Move::Down || to == Move::PageUp || to == Move::PageDown;
    if (vertical && goalColumn_ < 0) goalColumn_ = caret_.column - start;
    if (!vertical) goalColumn_ = -1;
    const auto onto = [&](qsizetype line, const QString& text, qsizetype from) {
        at = {line, from + std::min(goalColumn_, pieceEnd(text, from) - from)};
    };
    const auto toLine = [&](qsizetype line) {
        line = std::clamp<qsizetype>(line, 0, lines - 1);
        onto(line, lines_->line(line), 0);
    };
    switch (to) {
    case Move::Left:
        // A selection given up by an arrow leaves the caret at its edge.
        if (!select && hasSelection())
            at = std::min(anchor_, caret_);
        else if (at.column > 0)
            --at.column;
        else if (at.line > 0)
            at = {at.line - 1, lineLength(at.line - 1)};
        break;
    case Move::Right:
        if (!select && hasSelection())
            at = std::max(anchor_, caret_);
        else if (at.column < lineLength(at.line))
            ++at.column;
        else if (at.line + 1 < lines)
            at = {at.line + 1, 0};
        break;
    case Move::WordLeft: {
        if (at.column == 0) {
            if (at.line > 0) at = {at.line - 1, lineLength(at.line - 1)};
            break;
        }
        const QString text = lines_->line(at.line);
        qsizetype c = at.column;
        while (c > 0 && !inWord(text[c - 1]))
            --c;
        while (c > 0 && inWord(text[c - 1]))
            --c;
        at.column = c;
        break;
    }
    case Move::WordRight: {
        const QString text = lines_->line(at.line);
        if (at.column >= text.size()) {
            if (at.line + 1 < lines) at = {at.line + 1, 0};
            break;
        }
        qsizetype c = at.column;
        while (c < text.size() && inWord(text[c]))
            ++c;
        while (c < text.size() && !inWord(text[c]))
            ++c;
        at.column = c;
        break;
    }
    case Move::Up:
        if (piece > 0) {
            onto(at.line, block, start >= 2 ? block.lastIndexOf(QLatin1Char('\n'), start - 2) + 1 : 0);
        } else if (at.line > 0) {
            const QString above = lines_->line(at.line - 1);
            onto(at.line - 1, above, above.lastIndexOf(QLatin1Char('\n')) + 1);
        } else {
            at.column = 0;
        }
        break;
    case Move::Down:
        if (const qsizetype end = pieceEnd(block, start); end < block.size())
            onto(at.line, block, end + 1);
        else if (at.line + 1 < lines)
            toLine(at.line + 1);
        else
            at.column = block.size();
        break;
    // A page past the text's start or end goes there.
    case Move::PageUp:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
        if (at.line - page < 0)
            at = TextPos{};
        else
            toLine(at.line - page);
        break;
    case Move::PageDown:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        if (at.line + page >= lines)
            at = TextPos{lines - 1, lineLength(lines - 1)};
        else
            toLine(at.line + page);
        break;
    case Move::Home:
        at.column = start;
        break;
    case Move::End:
        at.column = pieceEnd(block, start);
        break;
    case Move::Start:
        at = TextPos{};
        break;
    case Move::Finish:
        at = TextPos{lines - 1, lineLength(lines - 1)};
        break;
    case Move::None:
        break;
    }
    const qsizetype goal = goalColumn_;
    setCaret(at, select);
    goalColumn_ = goal;
}

void TextView::mousePressEvent(QMouseEvent* event) {
    // Another button (the contextual click) leaves the caret where it is.
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    goalColumn_ = -1;
    setCaret(posAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    setCaret(posAt(event->position().toPoint()), true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The word under the pointer.
    const TextPos at = posAt(event->position().toPoint());
    const QString text = lines_->line(at.line);
    qsizetype from = at.column, to = at.column;
    while (from > 0 && inWord(text[from - 1]))
        --from;
    while (to < text.size() && inWord(text[to]))
        ++to;
    if (from == to) return;
    anchor_ = {at.line, from};
    caret_ = {at.line, to};
    ensureVisible(caret_);
    viewport()->update();
}

} // namespace controls
