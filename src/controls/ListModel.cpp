#include "controls/ListModel.h"

#include "controls/ListBox.h"
#include "controls/TextOrder.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace controls {

void ListRow::dropCells() {
    RowTexts::releaseBlock(cells_, cellCount_);
    cells_ = nullptr;
    cellCount_ = 0;
}

void ListRow::setCells(RowTexts&& cells) {
    dropCells();
    std::tie(cells_, cellCount_) = cells.takeBlock();
}

void ListRow::setCell(int column, const QString& text) {
    if (column < 0) return;
    if (column < cellCount_) {
        cells_[column] = text;
        return;
    }
    const QString kept = text; // it may be one of the texts that move
    const int count = column + 1;
    QString* made = RowTexts::newBlock(count);
    if (cells_) std::uninitialized_move(cells_, cells_ + cellCount_, made);
    std::uninitialized_default_construct(made + cellCount_, made + count);
    dropCells();
    cells_ = made;
    cellCount_ = count;
    cells_[column] = kept;
}

ListModel::ListModel(ListBox* owner) : QAbstractItemModel(owner), owner_(owner) {}

// An index's internal pointer is the row's parent row (the root for the top level).
QModelIndex ListModel::indexOf(const ListRow* row, int column) const {
    if (!row || row == &root || !row->parent) return {};
    return createIndex(row->position, column, row->parent);
}

ListRow* ListModel::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    auto* parent = static_cast<ListRow*>(index.internalPointer());
    const RowList& rows = parent->children();
    if (index.row() < 0 || index.row() >= int(rows.size())) return nullptr;
    return rows[std::size_t(index.row())].get();
}

ListRow* ListModel::parentOf(const QModelIndex& parent) const {
    if (!parent.isValid()) return const_cast<ListRow*>(&root);
    return parent.column() == 0 ? rowAt(parent) : nullptr;
}

namespace {

void renumber(ListRow* parent, std::size_t from) {
    const RowList& rows = parent->children();
    for (std::size_t i = from; i < rows.size(); ++i)
        rows[i]->position = int(i);
}

} // namespace

void ListModel::noteRow(const ListRow* parent, const ListRow* row) {
    if (parent != &root || row->folder || row->editable || !row->children().empty()) plainRows_ = false;
}

void ListModel::append(ListRow* parent, std::unique_ptr<ListRow> row) {
    insert(parent, int(parent->children().size()), std::move(row));
}

void ListModel::appendAll(ListRow* parent, std::vector<std::unique_ptr<ListRow>> rows) {
    if (rows.empty()) return;
    ++changes_;
    const int first = int(parent->children().size());
    beginInsertRows(indexOf(parent), first, first + int(rows.size()) - 1);
    RowList& children = parent->childList();
    // Filled in batches: growing by the batch alone would copy the list each time.
    if (children.capacity() < children.size() + rows.size())
        children.reserve(std::max(children.size() + rows.size(), 2 * children.capacity()));
    for (auto& r : rows) {
        noteRow(parent, r.get());
        r->parent = parent;
        r->position = int(children.size());
        children.push_back(std::move(r));
    }
    endInsertRows();
}

void ListModel::insert(ListRow* parent, int position, std::unique_ptr<ListRow> row) {
    ++changes_;
    RowList& children = parent->childList();
    position = std::clamp(position, 0, int(children.size()));
    noteRow(parent, row.get());
    row->parent = parent;
    beginInsertRows(indexOf(parent), position, position);
    children.insert(children.begin() + position, std::move(row));
    renumber(parent, std::size_t(position));
    endInsertRows();
}

void ListModel::remove(ListRow* row) {
    ++changes_;
    ListRow* parent = row->parent;
    const int position = row->position;
    beginRemoveRows(indexOf(parent), position, position);
    RowList& children = parent->childList();
    children.erase(children.begin() + position);
    renumber(parent, std::size_t(position));
    endRemoveRows();
}

void ListModel::removeChildren(ListRow* parent) {
    if (parent->children().empty()) return;
    ++changes_;
    beginRemoveRows(indexOf(parent), 0, int(parent->children().size()) - 1);
    parent->childList().clear();
    endRemoveRows();
}

void ListModel::clear() {
    // The list's rows go, and with them the room they took.
    takeAll();
}

RowList ListModel::takeAll() {
    RowList rows;
    ++changes_;
    beginResetModel();
    if (root.more) rows.swap(root.more->children);
    plainRows_ = true;
    endResetModel();
    return rows;
}

void ListModel::setColumns(int count) {
    if (count == columns_) return;
    if (count > columns_) {
        beginInsertColumns(QModelIndex(), columns_, count - 1);
        columns_ = count;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), count, columns_ - 1);
        columns_ = count;
        endRemoveColumns();
    }
}

void ListModel::cellChanged(ListRow* row, int column, const QList<int>& roles) {
    ++changes_;
    if (column < 0 || column >= columns_) return;
    const QModelIndex i = indexOf(row, column);
    emit dataChanged(i, i, roles);
}

void ListModel::sortRows(int column, bool descending) {
    // A list already in that order keeps it, and the view is told nothing.
    if (isOrdered(&root, column, descending)) return;
    rearrange([&] { sortChildren(&root, column, descending); });
}

void ListModel::rearrange(const std::function<void()>& change) {
    ++changes_;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<ListRow*, int>> held;
    held.reserve(std::size_t(before.size()));
    for (const QModelIndex& i : before)
        held.emplace_back(rowAt(i), i.column());
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [row, col] : held)
        after << indexOf(row, col);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ListModel::SortPlan ListModel::sortPlan(int column, bool descending) const {
    SortPlan p;
    p.keys = keysOf(&root, column);
    p.column = column;
    p.descending = descending;
    p.taken = changes_;
    return p;
}

void ListModel::plan(SortPlan& p) {
    p.ordered = isOrdered(p.keys, p.descending);
    if (p.ordered) {
        p.strict = true;
        for (std::size_t i = 1; i < p.keys.size() && p.strict; ++i)
            p.strict = foldedCompare(p.keys[i - 1], p.keys[i]) != 0;
    } else {
        p.order = orderOf(p.keys, p.descending, &p.strict);
    }
    // The copies go where they were used: the last holder of a text that
    // changed meanwhile frees it.
    std::vector<QString>().swap(p.keys);
}

bool ListModel::applySortPlan(const SortPlan& p) {
    if (p.taken != changes_) return false;
    if (!p.ordered) rearrange([&] { reorder(&root, p.order); });
    if (p.strict) standing_ = {p.column, p.descending, changes_};
    return true;
}

bool ListModel::turnsRoundTo(int column, bool descending) const {
    return standing_.at == changes_ && standing_.column == column && standing_.descending != descending &&
           root.children().size() > 1;
}

void ListModel::turnRound() {
    rearrange([&] {
        RowList& rows = root.childList();
        std::reverse(rows.begin(), rows.end());
        renumber(&root, 0);
    });
    standing_ = {standing_.column, !standing_.descending, changes_};
}

void ListModel::reorder(ListRow* parent, const std::vector<std::size_t>& order) {
    RowList& rows = parent->childList();
    std::vector<std::unique_ptr<ListRow>> sorted(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = std::move(rows[order[i]]);
    rows = std::move(sorted);
    renumber(parent, 0);
}

int foldedCompare(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = pa[i].unicode(), y = pb[i].unicode();
        // Folding goes character by character: the same character folds
        // alike wherever it stands, so only texts that differ in one that is
        // not plain ASCII need folding (characteristic names share an umlaut).
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) {
            const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
            return fa < fb ? -1 : fb < fa ? 1 : 0;
        }
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    // Folding never empties a character, so the longer text stays the later.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

// How many texts ahead of the one read a read of memory is asked for.
constexpr std::size_t kAhead = 8;

void prefetchText(const QString& text) {
    __builtin_prefetch(text.constData());
}

// Whether folding leaves the text as it is: plain ASCII without capitals, as
// ids, numbers and dates are.
bool foldsToItself(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z')) return false;
    }
    return true;
}

// QString's own order of two texts, code unit by code unit, without its call
// for every pair: a sort compares each row's key a dozen times.
bool textLess(const QString& a, const QString& b) {
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i];
    return a.size() < b.size();
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// textLess of the two texts with their ASCII capitals as small letters: the
// order of the folded texts, where a text that is not ASCII alone comes
// folded already (folding leaves no ASCII capital).
bool lowerLess(const QString& a, const QString& b) {
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = asciiLower(pa[i]), y = asciiLower(pb[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace

bool ListModel::isOrdered(const ListRow* parent, int column, bool descending) {
    // A stable sort moves no row of a level whose keys never fall (or rise).
    const RowList& rows = parent->children();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const int c = foldedCompare(rows[i - 1]->cell(column), rows[i]->cell(column));
        if (descending ? c < 0 : c > 0) return false;
    }
    for (const auto& r : rows)
        if (!r->children().empty() && !isOrdered(r.get(), column, descending)) return false;
    return true;
}

bool ListModel::isOrdered(const std::vector<QString>& keys, bool descending) {
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const int c = foldedCompare(keys[i - 1], keys[i]);
        if (descending ? c < 0 : c > 0) return false;
    }
    return true;
}

std::vector<QString> ListModel::keysOf(const ListRow* parent, int column) {
    // A sorted list's rows lie anywhere in memory: each row, its cell and
    // the cell's text are asked for ahead of their turn, so that the reads
    // overlap instead of waiting one after the other.
    const RowList& rows = parent->children();
    const std::size_t n = rows.size();
    std::vector<QString> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 3 * kAhead < n) __builtin_prefetch(rows[i + 3 * kAhead].get());
        if (i + 2 * kAhead < n) __builtin_prefetch(&rows[i + 2 * kAhead]->cell(column));
        if (i + kAhead < n) prefetchText(rows[i + kAhead]->cell(column));
        keys.push_back(rows[i]->cell(column));
    }
    return keys;
}

std::vector<std::size_t> ListModel::sharedTextOrder(const std::vector<QString>& keys, bool descending) {
    // A long list's loads make each distinct text once and its rows share
    // it: a type or cost centre is then folded and ordered once, not once
    // per row, and the rows are counted into place by its rank.
    struct Text {
        const QChar* data;
        qsizetype size;
        bool operator==(const Text&) const = default;
    };
    struct TextHash {
        std::size_t operator()(const Text& t) const noexcept {
            return std::hash<const void*>()(t.data) ^ (std::size_t(t.size) * 0x9e3779b97f4a7c15ull);
        }
    };
    const std::size_t n = keys.size();
    std::unordered_map<Text, int, TextHash> seen;
    std::vector<QString> distinct;
    std::vector<int> textOf(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QString& cell = keys[i];
        const auto [at, added] = seen.try_emplace(Text{cell.constData(), cell.size()}, int(distinct.size()));
        if (added) {
            distinct.push_back(foldsToItself(cell) ? cell : cell.toCaseFolded());
            // Texts of their own (idents, ids) gain nothing here.
            if (distinct.size() > 1024 && distinct.size() * 2 > i) return {};
        }
        textOf[i] = at->second;
    }
    // Equal texts that are not shared get one rank.
    std::vector<int> byText(distinct.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::stable_sort(byText.begin(), byText.end(), [&](int a, int b) {
        return textLess(distinct[std::size_t(a)], distinct[std::size_t(b)]);
    });
    std::vector<int> rankOf(distinct.size());
    int ranks = 0;
    for (std::size_t k = 0; k < byText.size(); ++k) {
        if (k > 0 && textLess(distinct[std::size_t(byText[k - 1])], distinct[std::size_t(byText[k])]))
            ++ranks;
        rankOf[std::size_t(byText[k])] = ranks;
    }
    // Counted into place: rows of one rank keep their order, in either direction.
    std::vector<std::size_t> start(std::size_t(ranks) + 2, 0);
    const auto rank = [&](std::size_t i) {
        const int r = rankOf[std::size_t(textOf[i])];
        return std::size_t(descending ? ranks - r : r);
    };
    for (std::size_t i = 0; i < n; ++i)
        ++start[rank(i) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[start[rank(i)]++] = i;
    return order;
}

std::vector<std::size_t> ListModel::orderOf(const std::vector<QString>& cells, bool descending,
                                            bool* strict) {
    // A second press on a sorted column's heading: keys that stand strictly
    // the other way are turned round, which with no two equal is the stable
    // order too.
    const std::size_t n = cells.size();
    bool reversed = n > 1;
    for (std::size_t i = 1; i < n && reversed; ++i) {
        const int c = foldedCompare(cells[i - 1], cells[i]);
        reversed = descending ? c < 0 : c > 0;
    }
    if (reversed) {
        if (strict) *strict = true;
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = n - 1 - i;
        return order;
    }
    std::vector<std::size_t> order = sharedTextOrder(cells, descending);
    if (!order.empty()) {
        if (strict) {
            *strict = true;
            for (std::size_t i = 1; i < n && *strict; ++i)
                *strict = foldedCompare(cells[order[i - 1]], cells[order[i]]) != 0;
        }
        return order;
    }
    // A text of ASCII alone folds to its small letters, which are taken as
    // it is compared; any other is folded once. The first code units are
    // compared as two numbers, the rest only where those are equal: sixteen
    // of a byte each when every text is ASCII (an ident is told apart by
    // them alone, without reading its text again), else eight of two bytes.
    std::vector<QString> folded(n);
    std::vector<const QString*> keys(n);
    bool allAscii = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetchText(cells[i + kAhead]);
        const QString& cell = cells[i];
        const bool ascii = std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            folded[i] = cell.toCaseFolded();
            allAscii = false;
        }
        keys[i] = ascii ? &cell : &folded[i];
    }
    struct Prefixed {
        quint64 high, low;
        std::size_t row;
    };
    std::vector<Prefixed> prefixed(n);
    const int half = allAscii ? 8 : 4;
    const int bits = allAscii ? 8 : 16;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetchText(*keys[i + kAhead]);
        const char16_t* text = reinterpret_cast<const char16_t*>(keys[i]->constData());
        const qsizetype size = keys[i]->size();
        quint64 part[2] = {0, 0};
        for (int h = 0; h < 2; ++h)
            for (int k = h * half; k < (h + 1) * half; ++k)
                part[h] = (part[h] << bits) | (k < size ? quint64(asciiLower(text[k])) : 0);
        prefixed[i] = {part[0], part[1], i};
    }
    const auto less = [&](const Prefixed& a, const Prefixed& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return lowerLess(*keys[a.row], *keys[b.row]);
    };
    if (descending)
        std::stable_sort(prefixed.begin(), prefixed.end(),
                         [&](const Prefixed& a, const Prefixed& b) { return less(b, a); });
    else
        std::stable_sort(prefixed.begin(), prefixed.end(), less);
    if (strict) {
        // Neighbours in the order are equal when neither comes first.
        *strict = true;
        for (std::size_t i = 1; i < n && *strict; ++i) {
            const Prefixed &a = prefixed[i - 1], &b = prefixed[i];
            *strict = a.high != b.high || a.low != b.low || lowerLess(*keys[a.row], *keys[b.row]) ||
                      lowerLess(*keys[b.row], *keys[a.row]);
        }
    }
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = prefixed[i].row;
    return order;
}

void ListModel::sortChildren(ListRow* parent, int column, bool descending) {
    if (parent->children().size() > 1) reorder(parent, orderOf(keysOf(parent, column), descending));
    for (const auto& r : parent->children())
        if (!r->children().empty()) sortChildren(r.get(), column, descending);
}

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
    ListRow* p = parentOf(parent);
    if (!p || row < 0 || row >= int(p->children().size()) || column < 0 || column >= columns_) return {};
    return createIndex(row, column, p);
}

QModelIndex ListModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexOf(static_cast<ListRow*>(child.internalPointer()));
}

int ListModel::rowCount(const QModelIndex& parent) const {
    const ListRow* p = parentOf(parent);
    return p ? int(p->children().size()) : 0;
}

int ListModel::columnCount(const QModelIndex&) const {
    return columns_;
}

bool ListModel::hasChildren(const QModelIndex& parent) const {
    const ListRow* p = parentOf(parent);
    if (!p) return false;
    // A folder shows its arrow before it has rows: they come when it opens.
    return !p->children().empty() || (p != &root && p->folder);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    const ListRow* r = rowAt(index);
    if (!r) return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r->cell(column);
    case Qt::CheckStateRole:
        if (owner_->effectiveCellType(r, column) != ListBox::CellType::CheckBox) return {};
        if (const CellExtra* e = r->extra(column)) return int(e->check);
        return int(Qt::Unchecked);
    case FontFlagsRole:
        if (const CellExtra* e = r->extra(column)) return e->fontFlags;
        return 0;
    case AlignmentRole:
        if (const CellExtra* e = r->extra(column)) return e->alignment;
        return 0;
    case CellTagRole:
        if (const CellExtra* e = r->extra(column)) return e->tag;
        return {};
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    ListRow* r = rowAt(index);
    if (!r) return false;
    const int column = index.column();
    if (role == Qt::EditRole || role == Qt::DisplayRole) {
        const QString text = value.toString();
        if (r->cell(column) == text) return true;
        ++changes_;
        r->setCell(column, text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    if (role == Qt::CheckStateRole) {
        const auto state = Qt::CheckState(value.toInt());
        const CellExtra* e = r->extra(column);
        if ((e ? e->check : Qt::Unchecked) == state) return true;
        ++changes_;
        r->extraFor(column).check = state;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    return false;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (plainRows_) {
        // Every row a plain one of the top level: its flags are its column's.
        // A view laying out a year's rows asks twice for each.
        if (index.model() != this || index.internalPointer() != &root || index.row() < 0 ||
            std::size_t(index.row()) >= root.children().size())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
        const ListBox::CellType type = owner_->columnType(index.column());
        if (type == ListBox::CellType::CheckBox) f |= Qt::ItemIsUserCheckable;
        if (type == ListBox::CellType::Editable) f |= Qt::ItemIsEditable;
        return f;
    }
    const ListRow* r = rowAt(index);
    if (!r) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const ListBox::CellType type =
        plainRows_ ? owner_->columnType(index.column()) : owner_->effectiveCellType(r, index.column());
    if (type == ListBox::CellType::CheckBox) f |= Qt::ItemIsUserCheckable;
    if (plainRows_) {
        if (type == ListBox::CellType::Editable) f |= Qt::ItemIsEditable;
        return f | Qt::ItemNeverHasChildren;
    }
    if (type == ListBox::CellType::Editable || r->editable) f |= Qt::ItemIsEditable;
    if (!r->folder && r->children().empty()) f |= Qt::ItemNeverHasChildren;
    return f;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section >= 0 && section < headings.size() ? headings.at(section) : QString();
}

} // namespace controls
