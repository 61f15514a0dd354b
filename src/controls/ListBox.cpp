#include "controls/ListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

constexpr int RowTagRole = Qt::UserRole + 1;
constexpr int CellTagRole = Qt::UserRole + 2;
constexpr int FontFlagsRole = Qt::UserRole + 3;
constexpr int AlignmentRole = Qt::UserRole + 4;
constexpr int CellTypeRole = Qt::UserRole + 5;
constexpr int FolderRole = Qt::UserRole + 6;

constexpr int BoldFlag = 1;
constexpr int ItalicFlag = 2;
constexpr int UnderlineFlag = 4;

// A row. Cells beyond the view's columns are kept here, away from the model, so
// writing them never reaches the view with a column it does not have.
class Row : public QTreeWidgetItem {
  public:
    Row() : QTreeWidgetItem(QTreeWidgetItem::UserType) {}

    QVariant data(int column, int role) const override {
        if (column >= shownColumns()) {
            const int r = role == Qt::EditRole ? int(Qt::DisplayRole) : role;
            for (const Extra& e : extra_)
                if (e.column == column && e.role == r) return e.value;
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override {
        if (column < 0) return;
        if (column >= shownColumns()) {
            const int r = role == Qt::EditRole ? int(Qt::DisplayRole) : role;
            for (Extra& e : extra_) {
                if (e.column == column && e.role == r) {
                    e.value = value;
                    return;
                }
            }
            extra_.push_back({column, r, value});
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // Moves kept cells of columns that the view now shows into the model.
    void showColumns(int from, int to) {
        std::vector<Extra> keep;
        std::vector<Extra> move;
        for (Extra& e : extra_)
            (e.column >= from && e.column < to ? move : keep).push_back(std::move(e));
        extra_ = std::move(keep);
        for (const Extra& e : move)
            QTreeWidgetItem::setData(e.column, e.role, e.value);
    }

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = data(column, Qt::DisplayRole).toString();
        const QString b = other.data(column, Qt::DisplayRole).toString();
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }

  private:
    struct Extra {
        int column;
        int role;
        QVariant value;
    };

    int shownColumns() const { return treeWidget() ? treeWidget()->columnCount() : 0x7fffffff; }

    std::vector<Extra> extra_; // a row has few hidden cells: a short list beats a hash
};

} // namespace

// The view, so the list box can reach protected parts and see clicks first.
class ListTree : public QTreeWidget {
  public:
    explicit ListTree(ListBox* owner) : QTreeWidget(owner), owner_(owner) {}
    using QTreeWidget::indexFromItem;
    using QTreeWidget::itemFromIndex;
    std::function<bool(int, int, int, int)>* clickHook = nullptr;
    bool inClick = false;
    QTreeWidgetItem* pendingEditItem = nullptr;
    int pendingEditColumn = -1;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (clickHook && *clickHook && event->button() == Qt::LeftButton) {
            const QPoint pos = event->position().toPoint();
            QTreeWidgetItem* item = itemAt(pos);
            const int column = columnAt(pos.x());
            if (item && column >= 0) {
                const QRect r = visualItemRect(item);
                const int x = pos.x() - columnViewportPosition(column);
                inClick = true;
                const bool taken = (*clickHook)(owner_->rowOf(item), column, x, pos.y() - r.top());
                inClick = false;
                if (taken) {
                    pendingEditItem = nullptr;
                    event->accept();
                    return;
                }
            }
        }
        QTreeWidget::mousePressEvent(event);
        // An editor opened by the click hook opens after the click has selected its row.
        if (QTreeWidgetItem* item = pendingEditItem) {
            pendingEditItem = nullptr;
            editItem(item, pendingEditColumn);
        }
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
        auto* tree = static_cast<ListTree*>(owner_->tree_);
        QTreeWidgetItem* item = tree->itemFromIndex(index);
        const int row = owner_->hasChildRows_ ? owner_->rowOf(item) : index.row();
        const int column = index.column();

        const int flags = index.data(FontFlagsRole).toInt();
        opt.font.setBold(flags & BoldFlag);
        opt.font.setItalic(flags & ItalicFlag);
        opt.font.setUnderline(flags & UnderlineFlag);
        const Qt::Alignment align = effectiveAlignment(index);
        opt.displayAlignment = align | Qt::AlignVCenter;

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
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w); // check box, icon, focus

        QColor color = selected ? opt.palette.color(group, QPalette::HighlightedText)
                                : opt.palette.color(group, QPalette::Text);
        const QRect textRect =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(3, 0, -3, 0);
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
            p->drawText(textRect, int(opt.displayAlignment),
                        fm.elidedText(text, opt.textElideMode, textRect.width()));
            p->restore();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString before = index.data(Qt::DisplayRole).toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        if (index.data(Qt::DisplayRole).toString() != before) {
            auto* tree = static_cast<ListTree*>(owner_->tree_);
            const int row = owner_->rowOf(tree->itemFromIndex(index));
            emit owner_->cellAction(row, index.column());
        }
    }

  private:
    Qt::Alignment effectiveAlignment(const QModelIndex& index) const {
        const QVariant cellAlign = index.data(AlignmentRole);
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
    layout->addWidget(tree_);
    delegate_ = new ListBoxDelegate(this);
    tree_->setItemDelegate(delegate_);
    tree_->setColumnCount(1);
    tree_->headerItem()->setText(0, QString());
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

    connect(tree_, &QTreeWidget::itemExpanded, this, &ListBox::onItemExpanded);
    connect(tree_, &QTreeWidget::itemCollapsed, this, &ListBox::onItemCollapsed);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { emit doubleClick(); });
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!muteSelection_) onSelectionChanged();
    });
    connect(tree_->model(), &QAbstractItemModel::dataChanged, this, &ListBox::onDataChanged);
    connect(tree_->header(), &QHeaderView::sectionClicked, this, &ListBox::pressHeader);
}

ListBox::~ListBox() = default;

// ---- columns and heading ----------------------------------------------------

int ListBox::columnCount() const {
    return tree_->columnCount();
}

void ListBox::setColumnCount(int count) {
    const int before = tree_->columnCount();
    count = std::max(1, count);
    if (count == before) return;
    tree_->setColumnCount(count);
    for (int c = before; c < count; ++c)
        tree_->headerItem()->setText(c, QString());
    if (count > before) {
        QTreeWidgetItemIterator it(tree_);
        for (; *it; ++it)
            static_cast<Row*>(*it)->showColumns(before, count);
    }
    applyColumnWidths();
}

void ListBox::setColumnWidths(const QString& widths) {
    columnWidths_ = widths;
    applyColumnWidths();
}

void ListBox::applyColumnWidths() {
    const int count = tree_->columnCount();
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
}

int ListBox::columnWidth(int column) const {
    if (column < 0 || column >= tree_->columnCount()) return 0;
    return tree_->header()->sectionSize(column);
}

bool ListBox::hasHeading() const {
    return !tree_->header()->isHidden();
}

void ListBox::setHasHeading(bool on) {
    tree_->header()->setHidden(!on);
}

QString ListBox::heading(int column) const {
    if (column < 0 || column >= tree_->columnCount()) return {};
    return tree_->headerItem()->text(column);
}

void ListBox::setHeading(int column, const QString& text) {
    if (column < 0) return;
    if (column >= tree_->columnCount()) setColumnCount(column + 1);
    tree_->headerItem()->setText(column, text);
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

void ListBox::setColumnType(int column, CellType type) {
    if (column < 0) return;
    if (column >= int(columnTypes_.size())) columnTypes_.resize(column + 1, CellType::Normal);
    columnTypes_[column] = type == CellType::Default ? CellType::Normal : type;
    ++muteCellAction_;
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it)
        applyCellType(*it, column);
    --muteCellAction_;
}

// ---- rows -------------------------------------------------------------------

int ListBox::listCount() const {
    if (!hasChildRows_) return tree_->topLevelItemCount();
    rebuildRowCache();
    return int(rowCache_.size());
}

int ListBox::lastIndex() const {
    if (!lastItem_) return -1;
    if (lastIndexKnown_ >= 0) return lastIndexKnown_;
    return rowOf(lastItem_);
}

QTreeWidgetItem* ListBox::newItem(bool folder) const {
    auto* item = new Row;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    item->setFlags(flags);
    if (folder)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    else
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->setData(0, FolderRole, folder);
    return item;
}

void ListBox::placeItem(QTreeWidgetItem* item) {
    ++muteSelection_;
    if (!expandTargets_.empty()) {
        expandTargets_.back()->addChild(item);
        hasChildRows_ = true;
    } else {
        tree_->addTopLevelItem(item);
    }
    --muteSelection_;
    lastItem_ = item;
    rowsChanged();
    // Loaders ask for the row just added after every add; a flat list knows it.
    if (expandTargets_.empty() && !hasChildRows_) lastIndexKnown_ = tree_->topLevelItemCount() - 1;
}

void ListBox::insertItem(int row, QTreeWidgetItem* item) {
    ++muteSelection_;
    int position = tree_->topLevelItemCount();
    if (row < 0) row = 0;
    if (!hasChildRows_) {
        position = std::min(row, position);
    } else {
        for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
            if (rowOf(tree_->topLevelItem(i)) >= row) {
                position = i;
                break;
            }
        }
    }
    tree_->insertTopLevelItem(position, item);
    --muteSelection_;
    lastItem_ = item;
    rowsChanged();
}

void ListBox::fillRow(QTreeWidgetItem* item, const QStringList& cells) {
    ++muteCellAction_;
    for (int c = 0; c < cells.size(); ++c)
        item->setText(c, cells[c]);
    for (int c = 0; c < int(columnTypes_.size()); ++c)
        if (columnTypes_[c] != CellType::Normal) applyCellType(item, c);
    --muteCellAction_;
}

// Rows are filled before they are placed: a cell written into a row that is
// already in the list costs a model update each, which long loads feel.
void ListBox::addRow(const QStringList& cells) {
    QTreeWidgetItem* item = newItem(false);
    fillRow(item, cells);
    placeItem(item);
}

void ListBox::addFolder(const QStringList& cells) {
    QTreeWidgetItem* item = newItem(true);
    fillRow(item, cells);
    placeItem(item);
}

void ListBox::insertRow(int row, const QStringList& cells) {
    QTreeWidgetItem* item = newItem(false);
    insertItem(row, item);
    fillRow(item, cells);
}

void ListBox::insertFolder(int row, const QStringList& cells) {
    QTreeWidgetItem* item = newItem(true);
    insertItem(row, item);
    fillRow(item, cells);
}

void ListBox::removeRow(int row) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item) return;
    for (QTreeWidgetItem* p = lastItem_; p; p = p->parent())
        if (p == item) lastItem_ = nullptr;
    ++muteSelection_;
    releaseCurrent(item, true);
    delete item;
    --muteSelection_;
    rowsChanged();
    onSelectionChanged();
}

void ListBox::deleteAllRows() {
    ++muteSelection_;
    tree_->clear();
    --muteSelection_;
    lastItem_ = nullptr;
    hasChildRows_ = false;
    rowsChanged();
    onSelectionChanged();
}

void ListBox::rowsChanged() {
    rowCacheValid_ = false;
    lastIndexKnown_ = -1;
}

void ListBox::releaseCurrent(QTreeWidgetItem* root, bool withRoot) {
    // The view would make a neighbour of a removed current row current and selected;
    // a removed row leaves no row selected instead.
    auto* tree = static_cast<ListTree*>(tree_);
    if (tree->pendingEditItem) tree->pendingEditItem = nullptr;
    for (QTreeWidgetItem* p = tree_->currentItem(); p; p = p->parent()) {
        if (p == root && (withRoot || p != tree_->currentItem())) {
            tree_->setCurrentItem(nullptr);
            return;
        }
    }
}

void ListBox::rebuildRowCache() const {
    if (rowCacheValid_) return;
    rowCache_.clear();
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        rowCache_.push_back(item);
        if (item->isExpanded())
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        walk(tree_->topLevelItem(i));
    rowCacheValid_ = true;
}

QTreeWidgetItem* ListBox::rowItem(int row) const {
    if (row < 0) return nullptr;
    if (!hasChildRows_) return tree_->topLevelItem(row);
    rebuildRowCache();
    return row < int(rowCache_.size()) ? rowCache_[row] : nullptr;
}

int ListBox::rowOf(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    if (!hasChildRows_) return tree_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    rebuildRowCache();
    auto it = std::find(rowCache_.begin(), rowCache_.end(), item);
    return it == rowCache_.end() ? -1 : int(it - rowCache_.begin());
}

// ---- cells ------------------------------------------------------------------

QString ListBox::cell(int row, int column) const {
    QTreeWidgetItem* item = rowItem(row);
    return item && column >= 0 ? item->text(column) : QString();
}

void ListBox::setCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = rowItem(row); item && column >= 0) item->setText(column, text);
}

QVariant ListBox::rowTag(int row) const {
    QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, RowTagRole) : QVariant();
}

void ListBox::setRowTag(int row, const QVariant& tag) {
    if (QTreeWidgetItem* item = rowItem(row)) item->setData(0, RowTagRole, tag);
}

QVariant ListBox::cellTag(int row, int column) const {
    QTreeWidgetItem* item = rowItem(row);
    return item && column >= 0 ? item->data(column, CellTagRole) : QVariant();
}

void ListBox::setCellTag(int row, int column, const QVariant& tag) {
    if (QTreeWidgetItem* item = rowItem(row); item && column >= 0) item->setData(column, CellTagRole, tag);
}

bool ListBox::cellFontFlag(int row, int column, int flag) const {
    QTreeWidgetItem* item = rowItem(row);
    return item && column >= 0 && (item->data(column, FontFlagsRole).toInt() & flag);
}

void ListBox::setCellFontFlag(int row, int column, int flag, bool on) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item || column < 0) return;
    int flags = item->data(column, FontFlagsRole).toInt();
    flags = on ? (flags | flag) : (flags & ~flag);
    item->setData(column, FontFlagsRole, flags);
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
    QTreeWidgetItem* item = rowItem(row);
    return item && column >= 0 ? Qt::Alignment(item->data(column, AlignmentRole).toInt()) : Qt::Alignment();
}

void ListBox::setCellAlignment(int row, int column, Qt::Alignment alignment) {
    if (QTreeWidgetItem* item = rowItem(row); item && column >= 0)
        item->setData(column, AlignmentRole, int(alignment));
}

ListBox::CellType ListBox::cellType(int row, int column) const {
    QTreeWidgetItem* item = rowItem(row);
    if (!item || column < 0) return CellType::Normal;
    const int stored = item->data(column, CellTypeRole).toInt();
    if (stored > 0) return CellType(stored);
    return columnType(column);
}

void ListBox::setCellType(int row, int column, CellType type) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item || column < 0) return;
    item->setData(column, CellTypeRole, type == CellType::Default ? 0 : int(type));
    ++muteCellAction_;
    applyCellType(item, column);
    --muteCellAction_;
}

void ListBox::applyCellType(QTreeWidgetItem* item, int column) const {
    const int stored = item->data(column, CellTypeRole).toInt();
    const CellType type = stored > 0 ? CellType(stored) : columnType(column);
    // Flags are per row in the view; a row is checkable or editable when any of its cells is.
    Qt::ItemFlags flags = item->flags();
    if (type == CellType::CheckBox) {
        flags |= Qt::ItemIsUserCheckable;
        if (!item->data(column, Qt::CheckStateRole).isValid()) item->setCheckState(column, Qt::Unchecked);
    } else if (item->data(column, Qt::CheckStateRole).isValid()) {
        item->setData(column, Qt::CheckStateRole, QVariant());
    }
    if (type == CellType::Editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

bool ListBox::cellCheck(int row, int column) const {
    QTreeWidgetItem* item = rowItem(row);
    return item && column >= 0 && item->data(column, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void ListBox::setCellCheck(int row, int column, bool checked) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item || column < 0) return;
    if (cellType(row, column) != CellType::CheckBox) setCellType(row, column, CellType::CheckBox);
    item->setCheckState(column, checked ? Qt::Checked : Qt::Unchecked);
}

void ListBox::editCell(int row, int column) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item || column < 0 || column >= columnCount()) return;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    auto* tree = static_cast<ListTree*>(tree_);
    if (tree->inClick) {
        tree->pendingEditItem = item;
        tree->pendingEditColumn = column;
        return;
    }
    tree_->editItem(item, column);
}

void ListBox::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                            const QList<int>& roles) {
    if (muteCellAction_ || !roles.contains(Qt::CheckStateRole)) return;
    auto* tree = static_cast<ListTree*>(tree_);
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        QTreeWidgetItem* item = tree->itemFromIndex(topLeft.siblingAtColumn(column));
        if (item) emit cellAction(rowOf(item), column);
    }
}

// ---- selection ----------------------------------------------------------------

int ListBox::listIndex() const {
    const QList<QTreeWidgetItem*> items = tree_->selectedItems();
    if (items.isEmpty()) return -1;
    if (items.size() == 1) return rowOf(items.first());
    int best = -1;
    for (QTreeWidgetItem* item : items) {
        const int r = rowOf(item);
        if (r >= 0 && (best < 0 || r < best)) best = r;
    }
    return best;
}

void ListBox::setListIndex(int row) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item) {
        tree_->clearSelection();
        tree_->setCurrentItem(nullptr);
        return;
    }
    if (selectionType_ == SelectionType::Multiple) tree_->clearSelection();
    tree_->setCurrentItem(item);
    item->setSelected(true);
    tree_->scrollToItem(item);
}

void ListBox::onSelectionChanged() {
    // A change is a different selected row (or set of rows), however it came about.
    QList<QTreeWidgetItem*> now = tree_->selectedItems();
    static_assert(sizeof(quintptr) >= sizeof(void*));
    quintptr key = 0;
    for (QTreeWidgetItem* i : now)
        key = key * 31 + quintptr(i);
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
    QTreeWidgetItem* item = rowItem(row);
    return item && item->isSelected();
}

void ListBox::setSelected(int row, bool on) {
    if (QTreeWidgetItem* item = rowItem(row)) item->setSelected(on);
}

int ListBox::selCount() const {
    return int(tree_->selectedItems().size());
}

// ---- hierarchy ----------------------------------------------------------------

void ListBox::setHierarchical(bool on) {
    hierarchical_ = on;
    tree_->setRootIsDecorated(on);
    tree_->setItemsExpandable(on);
}

bool ListBox::rowIsFolder(int row) const {
    QTreeWidgetItem* item = rowItem(row);
    return item && item->data(0, FolderRole).toBool();
}

bool ListBox::expanded(int row) const {
    QTreeWidgetItem* item = rowItem(row);
    return item && item->isExpanded();
}

void ListBox::setExpanded(int row, bool on) {
    QTreeWidgetItem* item = rowItem(row);
    if (!item || item->isExpanded() == on) return;
    if (on && !item->data(0, FolderRole).toBool()) return; // plain rows never open
    ++muteExpandSignals_;
    item->setExpanded(on);
    --muteExpandSignals_;
    rowsChanged();
    if (on)
        runExpand(item);
    else
        runCollapse(item);
}

int ListBox::rowDepth(int row) const {
    int depth = 0;
    for (QTreeWidgetItem* p = rowItem(row); p && p->parent(); p = p->parent())
        ++depth;
    return depth;
}

void ListBox::onItemExpanded(QTreeWidgetItem* item) {
    if (muteExpandSignals_) return;
    rowsChanged();
    runExpand(item);
}

void ListBox::onItemCollapsed(QTreeWidgetItem* item) {
    if (muteExpandSignals_) return;
    rowsChanged();
    runCollapse(item);
}

void ListBox::runExpand(QTreeWidgetItem* item) {
    expandTargets_.push_back(item);
    emit expandRow(rowOf(item));
    expandTargets_.pop_back();
}

void ListBox::runCollapse(QTreeWidgetItem* item) {
    if (item->childCount() > 0) {
        for (QTreeWidgetItem* p = lastItem_; p; p = p->parent())
            if (p->parent() == item) lastItem_ = nullptr;
        ++muteSelection_;
        releaseCurrent(item, false);
        const QList<QTreeWidgetItem*> children = item->takeChildren();
        qDeleteAll(children);
        --muteSelection_;
        rowsChanged();
        onSelectionChanged();
    }
    emit collapseRow(rowOf(item));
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
    const SortDirection direction = columnSortDirection(sortedColumn_);
    if (direction == NoSort) return;
    ++muteSelection_;
    tree_->sortItems(sortedColumn_, direction == Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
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
