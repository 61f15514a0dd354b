#pragma once

// The list box's own model: private to the list box.
#include "controls/RowTexts.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace controls {

class ListBox;

// What a cell carries beyond its text; only cells that have any keep one.
struct CellExtra {
    int column = 0;
    QVariant tag;
    int fontFlags = 0;
    int alignment = 0;
    int type = 0; // a ListBox::CellType, 0 = as the column
    Qt::CheckState check = Qt::Unchecked;
};

struct ListRow;
using RowList = std::vector<std::unique_ptr<ListRow>>;

// What few rows carry: cells with more than text, a row tag, and the child
// rows of a folder.
struct RowExtras {
    std::vector<CellExtra> cells;
    QVariant tag;
    RowList children;
};

// One row: its cells as they were given (shown and hidden alike), its tags,
// and its child rows when it is an open folder. A list may hold a year of
// rows: what few rows carry lives apart, made when first set, and the texts
// sit in a block of exactly their number.
struct ListRow {
    ListRow* parent = nullptr;
    std::unique_ptr<RowExtras> more;
    int position = 0;  // among its siblings
    int shownRow = -1; // among the shown rows, while the list box's row cache is valid
    bool folder = false;
    bool expanded = false;
    bool editable = false; // an editor was opened on it in code

    ListRow() = default;
    ListRow(const ListRow&) = delete;
    ListRow& operator=(const ListRow&) = delete;
    ~ListRow() { dropCells(); }

    const RowList& children() const {
        static const RowList none;
        return more ? more->children : none;
    }
    RowList& childList() {
        if (!more) more = std::make_unique<RowExtras>();
        return more->children;
    }

    const CellExtra* extra(int column) const {
        if (!more) return nullptr;
        for (const CellExtra& e : more->cells)
            if (e.column == column) return &e;
        return nullptr;
    }
    CellExtra& extraFor(int column) {
        if (!more) more = std::make_unique<RowExtras>();
        for (CellExtra& e : more->cells)
            if (e.column == column) return e;
        more->cells.push_back(CellExtra{});
        more->cells.back().column = column;
        return more->cells.back();
    }
    QVariant tag() const { return more ? more->tag : QVariant(); }
    void setTag(const QVariant& tag) {
        if (!more && !tag.isValid()) return;
        if (!more) more = std::make_unique<RowExtras>();
        more->tag = tag;
    }

    int cellCount() const { return cellCount_; }
    const QString& cell(int column) const {
        static const QString none;
        return column >= 0 && column < cellCount_ ? cells_[column] : none;
    }
    // Takes the texts over as they are.
    void setCells(RowTexts&& cells);
    // Sets one text; a row with fewer cells grows to it with empty ones.
    void setCell(int column, const QString& text);

  private:
    void dropCells();

    int cellCount_ = 0;
    QString* cells_ = nullptr; // a block of RowTexts
};
// The allocator hands out 48-byte pieces for it.
static_assert(sizeof(void*) != 8 || sizeof(ListRow) <= 40);

class ListModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    static constexpr int CellTagRole = Qt::UserRole + 2;
    static constexpr int FontFlagsRole = Qt::UserRole + 3;
    static constexpr int AlignmentRole = Qt::UserRole + 4;

    explicit ListModel(ListBox* owner);

    ListRow root; // its children are the top-level rows
    QStringList headings;

    QModelIndex indexOf(const ListRow* row, int column = 0) const;
    ListRow* rowAt(const QModelIndex& index) const;

    // Changes, each with the notifications the view needs.
    void append(ListRow* parent, std::unique_ptr<ListRow> row);
    // Many rows at the end, announced to the view once.
    void appendAll(ListRow* parent, std::vector<std::unique_ptr<ListRow>> rows);
    void insert(ListRow* parent, int position, std::unique_ptr<ListRow> row);
    void remove(ListRow* row);
    void removeChildren(ListRow* parent);
    void clear();
    // Empties the list and hands its rows over.
    RowList takeAll();
    void setColumns(int count);
    void cellChanged(ListRow* row, int column, const QList<int>& roles);
    // Sorts every row among its siblings by one column's text, without regard
    // to case; equal rows keep their order.
    void sortRows(int column, bool descending);
    // The same sort of the top-level rows in three steps: the column's texts
    // taken here (copies that share the rows' texts), the order worked out
    // from those alone (on any thread), and the order applied here, which
    // refuses when the rows have changed since the texts were taken.
    struct SortPlan {
        std::vector<QString> keys;
        int column = 0;
        bool descending = false;
        bool ordered = false; // the rows are in that order already
        bool strict = false;  // and no two of them have equal keys
        std::vector<std::size_t> order;
        quint64 taken = 0;
    };
    SortPlan sortPlan(int column, bool descending) const;
    static void plan(SortPlan& p);
    bool applySortPlan(const SortPlan& p);
    // True when the last sort left the rows strictly in the column's order
    // the other way and nothing changed since: the order asked for is then
    // their reversal, and turnRound() makes it without reading a key.
    bool turnsRoundTo(int column, bool descending) const;
    void turnRound();
    // A row now has a cell type of its own or an editor opened in code.
    void rowsNotPlain() { plainRows_ = false; }

    int columns() const { return columns_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    ListRow* parentOf(const QModelIndex& parent) const;
    void sortChildren(ListRow* parent, int column, bool descending);
    // Runs a change of the rows' order, the view told and its held indexes
    // (selection, current row) moved with their rows.
    void rearrange(const std::function<void()>& change);
    // The stable order of the texts, folded; `strict` (when given) tells
    // whether no two of them are equal.
    static std::vector<std::size_t> orderOf(const std::vector<QString>& keys, bool descending,
                                            bool* strict = nullptr);
    // The order of the texts when they are shared, or empty when they are
    // too many texts of their own for that to pay.
    static std::vector<std::size_t> sharedTextOrder(const std::vector<QString>& keys, bool descending);
    static bool isOrdered(const ListRow* parent, int column, bool descending);
    static bool isOrdered(const std::vector<QString>& keys, bool descending);
    static std::vector<QString> keysOf(const ListRow* parent, int column);
    // Moves a level's rows into the order.
    static void reorder(ListRow* parent, const std::vector<std::size_t>& order);

    void noteRow(const ListRow* parent, const ListRow* row);

    ListBox* owner_;
    int columns_ = 1;
    quint64 changes_ = 0; // counts every change of the rows or their cells
    // The order the last planned sort left, as of the change it was made at.
    struct Standing {
        int column = -1;
        bool descending = false;
        quint64 at = 0;
    } standing_;
    // No row has a cell type of its own, an editor opened in code, a folder's
    // arrow or rows below it: every row's flags are its column's. The view
    // asks for the flags of every row on each layout, and then need not
    // look at a year of rows.
    bool plainRows_ = true;
};

} // namespace controls
