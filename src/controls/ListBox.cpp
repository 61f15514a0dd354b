#include "controls/ListBox.h"

#include <QHash>

#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/ListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace controls {

namespace {

constexpr int BoldFlag = 1;
constexpr int ItalicFlag = 2;
constexpr int UnderlineFlag = 4;

// Wrapped cell text: lines break between words, and inside a word that is
// wider than the cell. Stored texts may break their lines with LF, CR LF or
// a lone CR.
QTextOption wrapOption(Qt::Alignment alignment) {
    QTextOption o(alignment);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

QString asLines(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char('\n')); // the view's display text has them
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// The lines of a text side by side, for a row one line high.
QString sideBySide(QString text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QChar::LineSeparator))
        return text;
    text.replace(QChar::LineSeparator, QLatin1Char('\n')); // the view's display text has them
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Lays the text out in lines of the width; gives the height they take.
qreal layOut(QTextLayout& layout, Qt::Alignment alignment, int width) {
    layout.setTextOption(wrapOption(alignment & Qt::AlignHorizontal_Mask));
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int wrappedHeight(const QString& text, const QFont& font, int width) {
    QTextLayout layout(asLines(text), font);
    return int(std::ceil(layOut(layout, Qt::AlignLeft, width)));
}

} // namespace

// The view, so the list box can see clicks first.
class ListTree : public QTreeView {
  public:
    explicit ListTree(ListBox* owner) : QTreeView(owner), owner_(owner) {}
    std::function<bool(int, int, int, int)>* clickHook = nullptr;
    bool inClick = false;
    QPersistentModelIndex pendingEdit;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (clickHook && *clickHook && event->button() == Qt::LeftButton) {
            const QPoint pos = event->position().toPoint();
            const QModelIndex index = indexAt(pos);
            const int column = columnAt(pos.x());
            if (index.isValid() && column >= 0) {
                const QRect r = visualRect(index);
                const int x = pos.x() - columnViewportPosition(column);
                inClick = true;
                const bool taken = (*clickHook)(owner_->rowOf(index), column, x, pos.y() - r.top());
                inClick = false;
                if (taken) {
                    pendingEdit = QPersistentModelIndex();
                    event->accept();
                    return;
                }
            }
        }
        QTreeView::mousePressEvent(event);
        // An editor opened by the click hook opens after the click has selected its row.
        if (pendingEdit.isValid()) {
            const QModelIndex index = pendingEdit;
            pendingEdit = QPersistentModelIndex();
            edit(index);
        }
    }

  protected:
    // The indentation left of a child row's first cell belongs to that cell:
    // the background hook fills it too.
    void drawBranches(QPainter* p, const QRect& rect, const QModelIndex& index) const override {
        if (owner_->backgroundHook_ && rect.width() > 0) {
            p->save();
            p->translate(rect.topLeft());
            p->setClipRect(QRect(QPoint(0, 0), rect.size()));
            owner_->backgroundHook_(*p, owner_->rowOf(index), 0, rect.size());
            p->restore();
        }
        QTreeView::drawBranches(p, rect, index);
    }

  private:
    ListBox* owner_;
};

class ListBoxDelegate : public QStyledItemDelegate {
  public:
    explicit ListBoxDelegate(ListBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const int row = owner_->rowOf(index);
        const int column = index.column();

        // A font changed to what it already is would still be a new font,
        // looked up again for every cell.
        const int flags = index.data(ListModel::FontFlagsRole).toInt();
        if (opt.font.bold() != bool(flags & BoldFlag)) opt.font.setBold(flags & BoldFlag);
        if (opt.font.italic() != bool(flags & ItalicFlag)) opt.font.setItalic(flags & ItalicFlag);
        if (opt.font.underline() != bool(flags & UnderlineFlag)) opt.font.setUnderline(flags & UnderlineFlag);
        const Qt::Alignment align = effectiveAlignment(index);
        opt.displayAlignment = align | (owner_->wrapsText_ ? Qt::AlignTop : Qt::AlignVCenter);

        const QRect cellRect = opt.rect;
        bool backgroundDone = false;
        if (owner_->backgroundHook_) {
            p->save();
            p->translate(cellRect.topLeft());
            p->setClipRect(QRect(QPoint(0, 0), cellRect.size()));
            backgroundDone = owner_->backgroundHook_(*p, row, column, cellRect.size());
            p->restore();
        }
        const QString text = opt.text;
        opt.text.clear();
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const bool selected = !backgroundDone && (opt.state & QStyle::State_Selected);
        // The highlight of a selected row goes over whatever the hook painted.
        if (selected)
            p->fillRect(cellRect, opt.palette.brush(group, QPalette::Highlight));
        else if (!backgroundDone && opt.backgroundBrush.style() != Qt::NoBrush)
            p->fillRect(cellRect, opt.backgroundBrush);
        opt.backgroundBrush = Qt::NoBrush;
        opt.state &= ~QStyle::State_Selected;
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // The check box, the icon, the focus frame.
        if (!styleAddsNothing(opt, style)) style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

        QColor color = selected ? opt.palette.color(group, QPalette::HighlightedText)
                                : opt.palette.color(group, QPalette::Text);
        const QRect textRect = textRectOf(opt, style, w);
        const QFontMetrics fm(opt.font);
        bool textDone = false;
        if (owner_->textHook_) {
            p->save();
            p->translate(cellRect.topLeft());
            p->setClipRect(QRect(QPoint(0, 0), cellRect.size()));
            p->setPen(color);
            p->setFont(opt.font);
            const int x = textRect.left() - cellRect.left();
            const int y =
                textRect.top() - cellRect.top() + (textRect.height() - fm.height()) / 2 + fm.ascent();
            textDone = owner_->textHook_(*p, row, column, x, y);
            color = p->pen().color();
            p->restore();
        }
        if (!textDone && !text.isEmpty()) {
            p->save();
            p->setFont(opt.font);
            p->setPen(color);
            if (owner_->wrapsText_) {
                QTextLayout layout(asLines(text), opt.font);
                layOut(layout, opt.displayAlignment, std::max(1, textRect.width()));
                p->setClipRect(textRect, Qt::IntersectClip);
                layout.draw(p, textRect.topLeft());
            } else {
                // A row of one line shows a text of several on that line.
                const QString shown =
                    elided(sideBySide(text), opt.font, fm, opt.textElideMode, textRect.width());
                if (!drawKeptLine(p, shown, textRect, int(opt.displayAlignment)))
                    p->drawText(textRect, int(opt.displayAlignment), shown);
            }
            p->restore();
        }
    }

    // Rows of a wrapping list are as tall as their tallest cell's text,
    // wrapped at the width the cell shows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!owner_->wrapsText_) {
            // As the default size, but one line high whatever breaks the text holds.
            if (const QVariant size = index.data(Qt::SizeHintRole); size.isValid()) return size.toSize();
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            opt.text = sideBySide(opt.text);
            const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
        }
        // The view asks for every row above the one it shows; a long list
        // repeats its texts, so each size is worked out once per width.
        const int width = owner_->columnWidth(index.column());
        const QString text = index.data(Qt::DisplayRole).toString();
        QString key;
        key.reserve(text.size() + 40);
        for (const int n :
             {index.column(), width, owner_->tree_->header()->sectionViewportPosition(index.column()),
              owner_->tree_->viewport()->width(), index.data(ListModel::FontFlagsRole).toInt(),
              index.data(Qt::CheckStateRole).isValid() ? 1 : 0}) {
            key += QString::number(n);
            key += QLatin1Char('|');
        }
        // A column not shown takes one line whatever its single-line text.
        const bool oneLine = width <= 0 && !text.contains(QLatin1Char('\n')) &&
                             !text.contains(QLatin1Char('\r')) && !text.contains(QChar::LineSeparator);
        if (!oneLine) key += text;
        if (const auto it = sizes_.constFind(key); it != sizes_.cend()) return it.value();
        const QSize size = wrappingSizeHint(option, index, width, oneLine ? QString() : text);
        if (sizes_.size() >= kMaxSizes) sizes_.clear();
        sizes_.insert(key, size);
        return size;
    }

    QSize wrappingSizeHint(const QStyleOptionViewItem& option, const QModelIndex& index, int width,
                           const QString& text) const {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (width <= 0 || text.isEmpty()) return size;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.rect =
            QRect(owner_->tree_->header()->sectionViewportPosition(index.column()), 0, width, size.height());
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const QRect textRect = textRectOf(opt, style, w);
        const int needed = wrappedHeight(text, opt.font, std::max(1, textRect.width()));
        // The style's height of one line gives the margins around the text.
        opt.text = QStringLiteral("X");
        const int oneLine = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).height();
        size.setHeight(std::max(oneLine, needed + oneLine - QFontMetrics(opt.font).height()));
        return size;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A cell takes a pasted text whole; the save refuses in words what
        // its column cannot hold.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(WholeText);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString before = index.data(Qt::DisplayRole).toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        if (index.data(Qt::DisplayRole).toString() != before)
            emit owner_->cellAction(owner_->rowOf(index), index.column());
    }

  private:
    static constexpr qsizetype kMaxSizes = 100000;
    mutable QHash<QString, QSize> sizes_;

    // Every paint of a row shapes its texts again to elide them; a list shows
    // the same texts in the same columns paint after paint.
    struct Elided {
        QFont font;
        int width;
        Qt::TextElideMode mode;
        QString text;
    };
    static constexpr qsizetype kMaxElided = 20000;
    mutable QHash<QString, Elided> elided_;

    QString elided(const QString& text, const QFont& font, const QFontMetrics& fm, Qt::TextElideMode mode,
                   int width) const {
        if (surelyFits(text, font, fm, width)) return text;
        if (const auto it = elided_.constFind(text);
            it != elided_.cend() && it->width == width && it->mode == mode && it->font == font)
            return it->text;
        QString shown = fm.elidedText(text, mode, width);
        if (elided_.size() >= kMaxElided) elided_.clear();
        elided_.insert(text, {font, width, mode, shown});
        return shown;
    }

    // drawText() shapes its text at every paint. A line of plain Latin-1,
    // laid out once, is drawn where drawText() would draw it: on the same
    // font and device, at its offsets in the rect, clipped to the rect when
    // it does not fit. Texts that need drawText()'s own handling (marks,
    // tabs, breaks, decorations, right-to-left) are left to it.
    struct KeptLine {
        QFont font;
        int dpi = 0;
        std::shared_ptr<QTextLayout> layout;
        qreal width = 0;
        qreal height = 0;
        qreal advance = 0;
    };
    static constexpr qsizetype kMaxKeptLines = 1024;
    mutable QHash<QString, KeptLine> keptLines_;

    static bool plainLatin1(const QString& text) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u > 0xff || u == u'&') return false;
        }
        return true;
    }

    bool drawKeptLine(QPainter* p, const QString& text, const QRect& rect, int flags) const {
        const QFont& font = p->font();
        if (text.isEmpty() || p->layoutDirection() != Qt::LeftToRight ||
            (flags & (Qt::AlignJustify | Qt::AlignAbsolute)) || font.underline() || font.strikeOut() ||
            font.overline() || !p->device() || !plainLatin1(text))
            return false;
        const int dpi = p->device()->logicalDpiY();
        auto it = keptLines_.find(text);
        if (it == keptLines_.end() || it->dpi != dpi || it->font != font) {
            if (it == keptLines_.end() && keptLines_.size() >= kMaxKeptLines) keptLines_.clear();
            KeptLine k;
            k.font = font;
            k.dpi = dpi;
            k.layout = std::make_shared<QTextLayout>(text, font, p->device());
            QTextOption o;
            o.setFlags(QTextOption::IncludeTrailingSpaces);
            o.setTextDirection(Qt::LeftToRight);
            k.layout->setTextOption(o);
            k.layout->setCacheEnabled(true);
            k.layout->beginLayout();
            QTextLine line = k.layout->createLine();
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            k.layout->endLayout();
            k.width = line.naturalTextWidth();
            k.height = line.ascent() + line.descent();
            k.advance = line.horizontalAdvance();
            it = keptLines_.insert(text, std::move(k));
        }
        const KeptLine& k = *it;
        const QRectF r(rect);
        qreal y = 0;
        if (flags & Qt::AlignBottom)
            y = r.height() - k.height;
        else if (flags & Qt::AlignVCenter)
            y = (r.height() - k.height) / 2;
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = r.width() - k.width;
        else if (flags & Qt::AlignHCenter)
            x = (r.width() - k.width) / 2;
        const bool clip = !r.contains(QRectF(r.x() + x, r.y() + y, k.width, k.height));
        if (clip) {
            p->save();
            p->setClipRect(r, Qt::IntersectClip);
        }
        x = 0;
        if (flags & Qt::AlignRight)
            x = r.width() - k.advance;
        else if (flags & Qt::AlignHCenter)
            x = (r.width() - k.advance) / 2;
        k.layout->lineAt(0).draw(p, QPointF(r.x() + x, r.y() + y));
        if (clip) p->restore();
        return true;
    }

    // A text of printable Latin-1 whose characters' advances, one more of
    // the widest added for what shaping may move, stay within the width is
    // shown whole: known without shaping it. After a jump most of the rows
    // shown are texts not painted before.
    struct Advances {
        QFont font;
        std::array<int, 256> of{};
        int widest = 0;
    };
    static constexpr std::size_t kMaxAdvances = 16;
    mutable std::vector<Advances> advances_;

    const Advances& advancesOf(const QFont& font, const QFontMetrics& fm) const {
        for (const Advances& a : advances_)
            if (a.font == font) return a;
        if (advances_.size() >= kMaxAdvances) advances_.clear();
        Advances& a = advances_.emplace_back();
        a.font = font;
        for (char16_t u = 0x20; u <= 0xff; ++u) {
            if (u >= 0x7f && u < 0xa0) continue;
            a.of[u] = fm.horizontalAdvance(QChar(u));
            a.widest = std::max(a.widest, a.of[u]);
        }
        return a;
    }

    bool surelyFits(const QString& text, const QFont& font, const QFontMetrics& fm, int width) const {
        if (width <= 0) return false;
        const Advances& a = advancesOf(font, fm);
        int used = a.widest;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u > 0xff) return false;
            used += a.of[u];
            if (used > width) return false;
        }
        return true;
    }

    // Where a cell's text goes: inside the style's margins, and in a wrapping
    // list no further right than the list shows (its columns may be wider).
    QRect textRectOf(const QStyleOptionViewItem& opt, QStyle* style, const QWidget* w) const {
        QRect r = styleTextRect(opt, style, w).adjusted(3, 0, -3, 0);
        if (owner_->wrapsText_) r.setRight(std::min(r.right(), owner_->tree_->viewport()->width() - 4));
        return r;
    }

    // The style lays a cell out by measuring its text each time; the place it
    // gives the text depends on the cell's size, kind and font alone, the
    // same for every cell of a column in that font. Kept relative to the cell.
    struct TextPlace {
        int column = -1;
        QSize size;
        QStyleOptionViewItem::ViewItemFeatures features;
        QStyleOptionViewItem::Position decoration = QStyleOptionViewItem::Left;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QFont font;
        int lineHeight = 0;
        const QStyle* style = nullptr;
        QRect place;
    };
    static constexpr std::size_t kMaxTextPlaces = 64;
    mutable std::vector<TextPlace> textPlaces_;

    QRect styleTextRect(const QStyleOptionViewItem& opt, QStyle* style, const QWidget* w) const {
        // A check box or an icon takes room by its own size, and a text by
        // its own: asked each time. A cell's paint asks without its text.
        const int column = opt.index.column();
        if (!opt.text.isEmpty() ||
            (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)))
            return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        const int lineHeight = opt.fontMetrics.height();
        for (const TextPlace& k : textPlaces_)
            if (k.column == column && k.style == style && k.size == opt.rect.size() &&
                k.features == opt.features && k.decoration == opt.decorationPosition &&
                k.direction == opt.direction && k.lineHeight == lineHeight && k.font == opt.font)
                return k.place.translated(opt.rect.topLeft());
        QStyleOptionViewItem at(opt);
        at.rect.moveTopLeft(QPoint(0, 0));
        if (textPlaces_.size() >= kMaxTextPlaces) textPlaces_.clear();
        TextPlace& k = textPlaces_.emplace_back();
        k.column = column;
        k.size = opt.rect.size();
        k.features = opt.features;
        k.decoration = opt.decorationPosition;
        k.direction = opt.direction;
        k.font = opt.font;
        k.lineHeight = lineHeight;
        k.style = style;
        k.place = style->subElementRect(QStyle::SE_ItemViewItemText, &at, w);
        return k.place.translated(opt.rect.topLeft());
    }

    // What is left for the style once the background and the text are done
    // here: a check box, an icon, the focus frame. Without them the plain
    // style draws nothing, only works out its colours; another style may mark
    // a row under the mouse or draw a style sheet's border, and is asked.
    static bool styleAddsNothing(const QStyleOptionViewItem& opt, const QStyle* style) {
        if (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
            return false;
        if (opt.state & QStyle::State_HasFocus) return false;
        return style->name() == QLatin1String("fusion");
    }

    Qt::Alignment effectiveAlignment(const QModelIndex& index) const {
        const QVariant cellAlign = index.data(ListModel::AlignmentRole);
        if (cellAlign.isValid() && cellAlign.toInt() != 0) return Qt::Alignment(cellAlign.toInt());
        return owner_->columnAlignment(index.column());
    }

    ListBox* owner_;
};

ListBox::ListBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new ListTree(this);
    tree->clickHook = &clickHook_;
    tree_ = tree;
    model_ = new ListModel(this);
    model_->headings << QString();
    tree_->setModel(model_);
    layout->addWidget(tree_);
    delegate_ = new ListBoxDelegate(this);
    tree_->setItemDelegate(delegate_);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSortingEnabled(false);
    tree_->setExpandsOnDoubleClick(true);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->header()->setMinimumSectionSize(0);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::Fixed);
    tree_->header()->setSectionsClickable(true);
    tree_->header()->setSectionsMovable(false);
    tree_->header()->setSortIndicatorShown(false);
    tree_->header()->hide();
    tree_->viewport()->installEventFilter(this);

    connect(tree_, &QTreeView::expanded, this, &ListBox::onViewExpanded);
    connect(tree_, &QTreeView::collapsed, this, &ListBox::onViewCollapsed);
    connect(tree_, &QTreeView::doubleClicked, this, [this] { emit doubleClick(); });
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!muteSelection_) onSelectionChanged();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, &ListBox::onDataChanged);
    connect(tree_->header(), &QHeaderView::sectionClicked, this, &ListBox::pressHeader);
}

ListBox::~ListBox() {
    // The view asks the model, and the model this list box, while it goes:
    // it goes first, while this is still a list box, and tells no one.
    ++muteSelection_;
    tree_->viewport()->removeEventFilter(this);
    delete tree_;
    tree_ = nullptr;
}

// ---- columns and heading ----------------------------------------------------

int ListBox::columnCount() const {
    return model_->columns();
}

void ListBox::setColumnCount(int count) {
    count = std::max(1, count);
    if (count == model_->columns()) return;
    while (model_->headings.size() < count)
        model_->headings << QString();
    model_->setColumns(count);
    applyColumnWidths();
}

void ListBox::setColumnWidths(const QString& widths) {
    columnWidths_ = widths;
    applyColumnWidths();
}

void ListBox::applyColumnWidths() {
    const int count = model_->columns();
    int available = tree_->viewport()->width();
    if (!tree_->isVisible() || available <= 0) available = std::max(0, width() - 2 * tree_->frameWidth());
    const QStringList entries = columnWidths_.split(',', Qt::KeepEmptyParts);
    std::vector<double> fixed(count, -1.0), stars(count, 0.0);
    double used = 0, starTotal = 0;
    for (int c = 0; c < count; ++c) {
        QString e = c < entries.size() ? entries[c].trimmed() : QString();
        if (columnWidths_.trimmed().isEmpty() || e.isEmpty()) e = QStringLiteral("*");
        if (e.endsWith('%')) {
            fixed[c] = available * e.chopped(1).toDouble() / 100.0;
        } else if (e.endsWith('*')) {
            const QString n = e.chopped(1).trimmed();
            stars[c] = n.isEmpty() ? 1.0 : n.toDouble();
            starTotal += stars[c];
        } else {
            fixed[c] = e.toDouble();
        }
        if (fixed[c] >= 0) used += fixed[c];
    }
    const double rest = std::max(0.0, available - used);
    for (int c = 0; c < count; ++c) {
        double w = fixed[c] >= 0 ? fixed[c] : (starTotal > 0 ? rest * stars[c] / starTotal : 0.0);
        tree_->header()->resizeSection(c, int(std::floor(w)));
    }
    // Wrapped rows take their heights from the new widths.
    if (wrapsText_) tree_->doItemsLayout();
}

int ListBox::columnWidth(int column) const {
    if (column < 0 || column >= columnCount()) return 0;
    return tree_->header()->sectionSize(column);
}

bool ListBox::hasHeading() const {
    return !tree_->header()->isHidden();
}

void ListBox::setHasHeading(bool on) {
    tree_->header()->setHidden(!on);
}

QString ListBox::heading(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return model_->headings.value(column);
}

void ListBox::setHeading(int column, const QString& text) {
    if (column < 0) return;
    if (column >= columnCount()) setColumnCount(column + 1);
    model_->headings[column] = text;
    emit model_->headerDataChanged(Qt::Horizontal, column, column);
}

Qt::Alignment ListBox::columnAlignment(int column) const {
    if (column < 0 || column >= int(columnAlignments_.size())) return Qt::AlignLeft;
    return columnAlignments_[column];
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column < 0) return;
    if (column >= int(columnAlignments_.size())) columnAlignments_.resize(column + 1, Qt::AlignLeft);
    columnAlignments_[column] = alignment ? alignment : Qt::AlignLeft;
    tree_->viewport()->update();
}

ListBox::CellType ListBox::columnType(int column) const {
    if (column < 0 || column >= int(columnTypes_.size())) return CellType::Normal;
    return columnTypes_[column];
}

namespace {

// Calls f on every row, folders' children included.
template <class F> void forEachRow(ListRow* parent, const F& f) {
    for (const auto& r : parent->children()) {
        f(r.get());
        forEachRow(r.get(), f);
    }
}

} // namespace

void ListBox::setColumnType(int column, CellType type) {
    if (column < 0) return;
    if (column >= int(columnTypes_.size())) columnTypes_.resize(column + 1, CellType::Normal);
    columnTypes_[column] = type == CellType::Default ? CellType::Normal : type;
    // A cell that stops being a check cell loses its check.
    forEachRow(&model_->root, [&](ListRow* r) {
        if (!r->more) return;
        for (CellExtra& e : r->more->cells)
            if (e.column == column && effectiveCellType(r, column) != CellType::CheckBox)
                e.check = Qt::Unchecked;
    });
    tree_->viewport()->update();
}

ListBox::CellType ListBox::effectiveCellType(const ListRow* r, int column) const {
    const CellExtra* e = r->extra(column);
    if (e && e->type > 0) return CellType(e->type);
    return columnType(column);
}

// ---- rows -------------------------------------------------------------------

int ListBox::listCount() const {
    if (!hasChildRows_) return int(model_->root.children().size());
    rebuildRowCache();
    return int(rowCache_.size());
}

int ListBox::lastIndex() const {
    return lastRow_ ? shownRowOf(lastRow_) : -1;
}

ListRow* ListBox::newRow(bool folder, const QStringList& cells) const {
    auto* r = new ListRow;
    r->setCells(RowTexts(cells));
    r->folder = folder;
    return r;
}

void ListBox::placeRow(ListRow* r) {
    ++muteSelection_;
    if (!expandTargets_.empty()) {
        hasChildRows_ = true;
        model_->append(expandTargets_.back(), std::unique_ptr<ListRow>(r));
    } else {
        model_->append(&model_->root, std::unique_ptr<ListRow>(r));
    }
    --muteSelection_;
    lastRow_ = r;
    rowsChanged();
}

void ListBox::insertAt(int row, ListRow* r) {
    ++muteSelection_;
    const RowList& top = model_->root.children();
    int position = int(top.size());
    if (row < 0) row = 0;
    if (!hasChildRows_) {
        position = std::min(row, position);
    } else {
        for (std::size_t i = 0; i < top.size(); ++i) {
            if (shownRowOf(top[i].get()) >= row) {
                position = int(i);
                break;
            }
        }
    }
    model_->insert(&model_->root, position, std::unique_ptr<ListRow>(r));
    --muteSelection_;
    lastRow_ = r;
    rowsChanged();
}

// Rows are filled before they are placed: the view hears of each row once.
void ListBox::addRow(const QStringList& cells) {
    placeRow(newRow(false, cells));
}

ListBox::MadeRows::MadeRows() = default;
ListBox::MadeRows::MadeRows(MadeRows&& other) noexcept = default;
ListBox::MadeRows& ListBox::MadeRows::operator=(MadeRows&& other) noexcept = default;
ListBox::MadeRows::~MadeRows() = default;

std::size_t ListBox::MadeRows::size() const {
    return rows_.size();
}

namespace {

std::unique_ptr<ListRow> madeRow(ListBox::NewRow& n) {
    auto r = std::make_unique<ListRow>();
    r->setCells(std::move(n.cells));
    const int flags = (n.bold ? BoldFlag : 0) | (n.italic ? ItalicFlag : 0);
    if (flags && n.markFirst >= 0 && n.markLast >= n.markFirst) {
        r->more = std::make_unique<RowExtras>();
        r->more->cells.reserve(std::size_t(n.markLast - n.markFirst + 1));
        for (int c = n.markFirst; c <= n.markLast; ++c)
            r->extraFor(c).fontFlags = flags;
    }
    return r;
}

} // namespace

ListBox::MadeRows ListBox::makeRows(std::vector<NewRow> rows) {
    MadeRows made;
    made.rows_.reserve(rows.size());
    for (NewRow& n : rows)
        made.rows_.push_back(madeRow(n));
    return made;
}

ListBox::MadeRows ListBox::makeRows(std::vector<NewRow> rows, const std::vector<std::size_t>& order) {
    MadeRows made;
    made.rows_.reserve(order.size());
    for (const std::size_t from : order)
        made.rows_.push_back(madeRow(rows[from]));
    return made;
}

void ListBox::addRows(std::vector<NewRow> rows) {
    addRows(makeRows(std::move(rows)));
}

void ListBox::addRows(MadeRows rows) {
    if (rows.rows_.empty()) return;
    ListRow* last = rows.rows_.back().get();
    ++muteSelection_;
    if (!expandTargets_.empty()) {
        hasChildRows_ = true;
        model_->appendAll(expandTargets_.back(), std::move(rows.rows_));
    } else {
        model_->appendAll(&model_->root, std::move(rows.rows_));
    }
    --muteSelection_;
    lastRow_ = last;
    rowsChanged();
}

void ListBox::addFolder(const QStringList& cells) {
    placeRow(newRow(true, cells));
}

void ListBox::insertRow(int row, const QStringList& cells) {
    insertAt(row, newRow(false, cells));
}

void ListBox::insertFolder(int row, const QStringList& cells) {
    insertAt(row, newRow(true, cells));
}

void ListBox::removeRow(int row) {
    ListRow* r = rowAt(row);
    if (!r) return;
    for (ListRow* p = lastRow_; p; p = p->parent)
        if (p == r) lastRow_ = nullptr;
    ++muteSelection_;
    releaseCurrent(r, true);
    model_->remove(r);
    --muteSelection_;
    rowsChanged();
    onSelectionChanged();
}

void ListBox::deleteAllRows() {
    takeAllRows();
}

void ListBox::deleteAllRowsGivingWay() {
    RowList gone = takeAllRows();
    // Gone before the caller fills the list again: a fill made while they go
    // would find its room in pieces. Freed here, not beside the loop: the
    // window made most of what its rows hold, and a thread freeing that in
    // one stretch made the window's own allocations (its paints meanwhile)
    // wait for the heap's lock and then sort out the freed pieces, 100 ms
    // and more on busy cores.
    runHereHoldingInput(
        [&gone] {
            for (int i = 0; i < 512 && !gone.empty(); ++i)
                gone.pop_back();
            return gone.empty();
        },
        10);
}

RowList ListBox::takeAllRows() {
    ++muteSelection_;
    static_cast<ListTree*>(tree_)->pendingEdit = QPersistentModelIndex();
    RowList gone = model_->takeAll();
    --muteSelection_;
    lastRow_ = nullptr;
    hasChildRows_ = false;
    rowsChanged();
    onSelectionChanged();
    return gone;
}

void ListBox::rowsChanged() {
    rowCacheValid_ = false;
}

void ListBox::releaseCurrent(const ListRow* root, bool withRoot) {
    // The view would make a neighbour of a removed current row current and selected;
    // a removed row leaves no row selected instead.
    auto* tree = static_cast<ListTree*>(tree_);
    tree->pendingEdit = QPersistentModelIndex();
    const ListRow* current = model_->rowAt(tree_->currentIndex());
    for (const ListRow* p = current; p; p = p->parent) {
        if (p == root && (withRoot || p != current)) {
            tree_->selectionModel()->clear();
            return;
        }
    }
}

void ListBox::rebuildRowCache() const {
    if (rowCacheValid_) return;
    rowCache_.clear();
    const auto walk = [&](const auto& self, ListRow* parent, bool shown) -> void {
        for (const auto& r : parent->children()) {
            r->shownRow = shown ? int(rowCache_.size()) : -1;
            if (shown) rowCache_.push_back(r.get());
            self(self, r.get(), shown && r->expanded);
        }
    };
    walk(walk, &model_->root, true);
    rowCacheValid_ = true;
}

ListRow* ListBox::rowAt(int row) const {
    if (row < 0) return nullptr;
    if (!hasChildRows_)
        return row < int(model_->root.children().size()) ? model_->root.children()[std::size_t(row)].get()
                                                         : nullptr;
    rebuildRowCache();
    return row < int(rowCache_.size()) ? rowCache_[std::size_t(row)] : nullptr;
}

int ListBox::shownRowOf(const ListRow* r) const {
    if (!r) return -1;
    if (!hasChildRows_) return r->parent == &model_->root ? r->position : -1;
    rebuildRowCache();
    return r->shownRow;
}

QModelIndex ListBox::rowIndex(int row) const {
    return model_->indexOf(rowAt(row));
}

int ListBox::rowOf(const QModelIndex& index) const {
    if (!hasChildRows_) return index.isValid() && !index.parent().isValid() ? index.row() : -1;
    return shownRowOf(model_->rowAt(index));
}

// ---- cells ------------------------------------------------------------------

QString ListBox::cell(int row, int column) const {
    const ListRow* r = rowAt(row);
    return r ? r->cell(column) : QString();
}

std::vector<QString> ListBox::shownCells(int first, int count) const {
    std::vector<QString> out;
    if (count <= 0) return out;
    const auto take = [&](const ListRow* r) {
        for (int c = first; c < first + count; ++c)
            out.push_back(r->cell(c));
    };
    if (!hasChildRows_) {
        const RowList& rows = model_->root.children();
        out.reserve(rows.size() * std::size_t(count));
        for (const auto& r : rows)
            take(r.get());
        return out;
    }
    rebuildRowCache();
    out.reserve(rowCache_.size() * std::size_t(count));
    for (const ListRow* r : rowCache_)
        take(r);
    return out;
}

void ListBox::setCell(int row, int column, const QString& text) {
    ListRow* r = rowAt(row);
    if (!r || column < 0 || r->cell(column) == text) return;
    r->setCell(column, text);
    model_->cellChanged(r, column, {Qt::DisplayRole, Qt::EditRole});
}

QVariant ListBox::rowTag(int row) const {
    const ListRow* r = rowAt(row);
    return r ? r->tag() : QVariant();
}

void ListBox::setRowTag(int row, const QVariant& tag) {
    if (ListRow* r = rowAt(row)) r->setTag(tag);
}

QVariant ListBox::cellTag(int row, int column) const {
    const ListRow* r = rowAt(row);
    const CellExtra* e = r ? r->extra(column) : nullptr;
    return e ? e->tag : QVariant();
}

void ListBox::setCellTag(int row, int column, const QVariant& tag) {
    if (ListRow* r = rowAt(row); r && column >= 0) r->extraFor(column).tag = tag;
}

bool ListBox::cellFontFlag(int row, int column, int flag) const {
    const ListRow* r = rowAt(row);
    const CellExtra* e = r ? r->extra(column) : nullptr;
    return e && (e->fontFlags & flag);
}

void ListBox::setCellFontFlag(int row, int column, int flag, bool on) {
    ListRow* r = rowAt(row);
    if (!r || column < 0) return;
    int& flags = r->extraFor(column).fontFlags;
    flags = on ? (flags | flag) : (flags & ~flag);
    model_->cellChanged(r, column, {ListModel::FontFlagsRole});
}

bool ListBox::cellBold(int row, int column) const {
    return cellFontFlag(row, column, BoldFlag);
}
void ListBox::setCellBold(int row, int column, bool on) {
    setCellFontFlag(row, column, BoldFlag, on);
}
bool ListBox::cellItalic(int row, int column) const {
    return cellFontFlag(row, column, ItalicFlag);
}
void ListBox::setCellItalic(int row, int column, bool on) {
    setCellFontFlag(row, column, ItalicFlag, on);
}
bool ListBox::cellUnderline(int row, int column) const {
    return cellFontFlag(row, column, UnderlineFlag);
}
void ListBox::setCellUnderline(int row, int column, bool on) {
    setCellFontFlag(row, column, UnderlineFlag, on);
}

Qt::Alignment ListBox::cellAlignment(int row, int column) const {
    const ListRow* r = rowAt(row);
    const CellExtra* e = r ? r->extra(column) : nullptr;
    return e ? Qt::Alignment(e->alignment) : Qt::Alignment();
}

void ListBox::setCellAlignment(int row, int column, Qt::Alignment alignment) {
    ListRow* r = rowAt(row);
    if (!r || column < 0) return;
    r->extraFor(column).alignment = int(alignment);
    model_->cellChanged(r, column, {ListModel::AlignmentRole});
}

ListBox::CellType ListBox::cellType(int row, int column) const {
    const ListRow* r = rowAt(row);
    if (!r || column < 0) return CellType::Normal;
    return effectiveCellType(r, column);
}

void ListBox::setCellType(int row, int column, CellType type) {
    ListRow* r = rowAt(row);
    if (!r || column < 0) return;
    CellExtra& e = r->extraFor(column);
    e.type = type == CellType::Default ? 0 : int(type);
    model_->rowsNotPlain();
    if (effectiveCellType(r, column) != CellType::CheckBox) e.check = Qt::Unchecked;
    model_->cellChanged(r, column, {Qt::CheckStateRole});
}

bool ListBox::cellCheck(int row, int column) const {
    const ListRow* r = rowAt(row);
    if (!r || column < 0 || effectiveCellType(r, column) != CellType::CheckBox) return false;
    const CellExtra* e = r->extra(column);
    return e && e->check == Qt::Checked;
}

void ListBox::setCellCheck(int row, int column, bool checked) {
    if (!rowAt(row) || column < 0) return;
    if (cellType(row, column) != CellType::CheckBox) {
        ++muteCellAction_;
        setCellType(row, column, CellType::CheckBox);
        --muteCellAction_;
    }
    if (column >= columnCount()) {
        // A hidden cell has no view to tell.
        rowAt(row)->extraFor(column).check = checked ? Qt::Checked : Qt::Unchecked;
        return;
    }
    model_->setData(model_->indexOf(rowAt(row), column), int(checked ? Qt::Checked : Qt::Unchecked),
                    Qt::CheckStateRole);
}

void ListBox::editCell(int row, int column) {
    ListRow* r = rowAt(row);
    if (!r || column < 0 || column >= columnCount()) return;
    r->editable = true;
    model_->rowsNotPlain();
    auto* tree = static_cast<ListTree*>(tree_);
    const QModelIndex index = model_->indexOf(r, column);
    if (tree->inClick) {
        tree->pendingEdit = index;
        return;
    }
    tree_->edit(index);
}

void ListBox::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    if (muteCellAction_ || !roles.contains(Qt::CheckStateRole)) return;
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
        emit cellAction(rowOf(topLeft), column);
}

// ---- selection ----------------------------------------------------------------

namespace {

// The rows of the selection, each once, in the model's order of selection.
std::vector<ListRow*> selectedRows(const ListModel* model, const QItemSelectionModel* sm) {
    std::vector<ListRow*> rows;
    for (const QModelIndex& i : sm->selectedIndexes()) {
        if (i.column() != 0) continue;
        if (ListRow* r = model->rowAt(i)) rows.push_back(r);
    }
    return rows;
}

} // namespace

int ListBox::listIndex() const {
    const std::vector<ListRow*> rows = selectedRows(model_, tree_->selectionModel());
    int best = -1;
    for (ListRow* r : rows) {
        const int i = shownRowOf(r);
        if (i >= 0 && (best < 0 || i < best)) best = i;
    }
    return best;
}

void ListBox::setListIndex(int row) {
    ListRow* r = rowAt(row);
    if (!r) {
        tree_->selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->indexOf(r);
    auto command = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (selectionType_ == SelectionType::Single) command |= QItemSelectionModel::Clear;
    if (selectionType_ == SelectionType::Multiple) tree_->selectionModel()->clearSelection();
    // Shown first, then selected: the view finds the row's place from the
    // rows shown, not from the heights of every row above it.
    tree_->scrollTo(index);
    tree_->selectionModel()->setCurrentIndex(index, command);
}

void ListBox::onSelectionChanged() {
    // A change is a different selected row (or set of rows), however it came about.
    static_assert(sizeof(quintptr) >= sizeof(void*));
    quintptr key = 0;
    for (ListRow* r : selectedRows(model_, tree_->selectionModel()))
        key = key * 31 + quintptr(r);
    if (key == lastEmittedKey_) return;
    lastEmittedKey_ = key;
    emit change();
}

void ListBox::setSelectionType(SelectionType type) {
    selectionType_ = type;
    tree_->setSelectionMode(type == SelectionType::Multiple ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
}

bool ListBox::selected(int row) const {
    const ListRow* r = rowAt(row);
    return r && tree_->selectionModel()->isRowSelected(r->position, model_->indexOf(r->parent));
}

void ListBox::setSelected(int row, bool on) {
    if (ListRow* r = rowAt(row))
        tree_->selectionModel()->select(model_->indexOf(r),
                                        (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                            QItemSelectionModel::Rows);
}

int ListBox::selCount() const {
    return int(selectedRows(model_, tree_->selectionModel()).size());
}

// ---- hierarchy ----------------------------------------------------------------

void ListBox::setHierarchical(bool on) {
    hierarchical_ = on;
    tree_->setRootIsDecorated(on);
    tree_->setItemsExpandable(on);
}

bool ListBox::rowIsFolder(int row) const {
    const ListRow* r = rowAt(row);
    return r && r->folder;
}

bool ListBox::expanded(int row) const {
    const ListRow* r = rowAt(row);
    return r && r->expanded;
}

void ListBox::setExpanded(int row, bool on) {
    ListRow* r = rowAt(row);
    if (!r || r->expanded == on) return;
    if (on && !r->folder) return; // plain rows never open
    r->expanded = on;
    ++muteExpandSignals_;
    tree_->setExpanded(model_->indexOf(r), on);
    --muteExpandSignals_;
    rowsChanged();
    if (on)
        runExpand(r);
    else
        runCollapse(r);
}

int ListBox::rowDepth(int row) const {
    int depth = 0;
    for (const ListRow* p = rowAt(row); p && p->parent && p->parent != &model_->root; p = p->parent)
        ++depth;
    return depth;
}

void ListBox::onViewExpanded(const QModelIndex& index) {
    ListRow* r = model_->rowAt(index);
    if (muteExpandSignals_ || !r || r->expanded) return;
    r->expanded = true;
    rowsChanged();
    runExpand(r);
}

void ListBox::onViewCollapsed(const QModelIndex& index) {
    ListRow* r = model_->rowAt(index);
    if (muteExpandSignals_ || !r || !r->expanded) return;
    r->expanded = false;
    rowsChanged();
    runCollapse(r);
}

void ListBox::runExpand(ListRow* r) {
    expandTargets_.push_back(r);
    emit expandRow(shownRowOf(r));
    expandTargets_.pop_back();
}

void ListBox::runCollapse(ListRow* r) {
    if (!r->children().empty()) {
        for (ListRow* p = lastRow_; p; p = p->parent)
            if (p->parent == r) lastRow_ = nullptr;
        ++muteSelection_;
        releaseCurrent(r, false);
        model_->removeChildren(r);
        --muteSelection_;
        rowsChanged();
        onSelectionChanged();
    }
    emit collapseRow(shownRowOf(r));
}

// ---- sorting --------------------------------------------------------------------

void ListBox::setSortedColumn(int column) {
    sortedColumn_ = column < 0 ? -1 : column;
    updateSortIndicator();
}

ListBox::SortDirection ListBox::columnSortDirection(int column) const {
    if (column < 0 || column >= int(sortDirections_.size())) return Ascending;
    return sortDirections_[column];
}

void ListBox::setColumnSortDirection(int column, SortDirection direction) {
    if (column < 0) return;
    if (column >= int(sortDirections_.size())) sortDirections_.resize(column + 1, Ascending);
    sortDirections_[column] = direction;
    updateSortIndicator();
}

void ListBox::sort() {
    if (sortedColumn_ < 0 || sortedColumn_ >= columnCount()) return;
    SortDirection direction = columnSortDirection(sortedColumn_);
    if (direction == NoSort) return;
    const quint64 mine = ++sorts_;
    // A second press on the heading a planned sort left strictly ordered.
    if (!hasChildRows_ && model_->turnsRoundTo(sortedColumn_, direction == Descending)) {
        ++muteSelection_;
        model_->turnRound();
        --muteSelection_;
        rowsChanged();
        updateSortIndicator();
        return;
    }
    // Below this the order takes less than a turn of the loop would wait.
    constexpr std::size_t kBesideRows = 20000;
    if (sortsBeside_ && !hasChildRows_ && model_->root.children().size() >= kBesideRows) {
        ListModel::SortPlan plan = model_->sortPlan(sortedColumn_, direction == Descending);
        const QPointer<ListBox> alive(this);
        runBeside([&plan] { ListModel::plan(plan); });
        // Gone with its window, or a later sort has put the rows in its order.
        if (!alive || sorts_ != mine) return;
        ++muteSelection_;
        const bool applied = model_->applySortPlan(plan);
        --muteSelection_;
        if (applied) {
            rowsChanged();
            updateSortIndicator();
            return;
        }
        // The rows changed meanwhile: they are sorted here, as they are now.
        if (sortedColumn_ < 0 || sortedColumn_ >= columnCount()) return;
        direction = columnSortDirection(sortedColumn_);
        if (direction == NoSort) return;
    }
    ++muteSelection_;
    model_->sortRows(sortedColumn_, direction == Descending);
    --muteSelection_;
    rowsChanged();
    updateSortIndicator();
}

void ListBox::pressHeader(int column) {
    if (column < 0 || column >= columnCount()) return;
    if (headerHook_ && headerHook_(column)) return;
    if (column == sortedColumn_)
        setColumnSortDirection(column, columnSortDirection(column) == Descending ? Ascending : Descending);
    setSortedColumn(column);
    sort();
}

void ListBox::updateSortIndicator() {
    QHeaderView* header = tree_->header();
    if (sortedColumn_ < 0 || sortedColumn_ >= columnCount()) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(sortedColumn_, columnSortDirection(sortedColumn_) == Descending
                                                ? Qt::DescendingOrder
                                                : Qt::AscendingOrder);
}

// ---- look -----------------------------------------------------------------------

QString ListBox::textFont() const {
    return tree_->font().family();
}

void ListBox::setTextFont(const QString& family) {
    QFont f = tree_->font();
    f.setFamily(family);
    tree_->setFont(f);
}

int ListBox::textSize() const {
    return tree_->font().pointSize();
}

void ListBox::setTextSize(int points) {
    if (points <= 0) return;
    QFont f = tree_->font();
    f.setPointSize(points);
    tree_->setFont(f);
}

void ListBox::setWrapsText(bool on) {
    wrapsText_ = on;
    tree_->setUniformRowHeights(!on);
    tree_->doItemsLayout();
}

void ListBox::setGridLines(bool on) {
    tree_->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-bottom: 1px solid #d0d0d0; }")
                            : QString());
}

// ---- hooks ----------------------------------------------------------------------

void ListBox::setCellBackgroundPaintHook(CellBackgroundPaintHook hook) {
    backgroundHook_ = std::move(hook);
    tree_->viewport()->update();
}

void ListBox::setCellTextPaintHook(CellTextPaintHook hook) {
    textHook_ = std::move(hook);
    tree_->viewport()->update();
}

void ListBox::setCellClickHook(CellClickHook hook) {
    clickHook_ = std::move(hook);
}

void ListBox::setHeaderPressedHook(HeaderPressedHook hook) {
    headerHook_ = std::move(hook);
}

// ---- events ---------------------------------------------------------------------

void ListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyColumnWidths();
}

bool ListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::Resize) applyColumnWidths();
    return QWidget::eventFilter(watched, event);
}

} // namespace controls
