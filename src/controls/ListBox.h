#pragma once

#include "controls/RowTexts.h"

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QModelIndex;
class QPainter;
class QTreeView;

namespace controls {

class ListBoxDelegate;
class ListModel;
class ListTree;
struct ListRow;

// A multi-column list box over a model of its own, shown by a QTreeView. A
// row keeps its cells as they were given, hidden cells and tags included, and
// top-level rows live in one vector, so a list of tens of thousands of rows
// loads and sorts quickly. It behaves as the windows expect:
//  - rows are addressed by their index among the shown rows, counted from 0;
//  - a row keeps cells beyond the shown columns (hidden cells), set and read by number;
//  - setting the list index in code fires change() as a user's click does;
//  - folder rows: expanding one (by the user or by code) fires expandRow() at once,
//    and rows added while that signal runs become the folder's children, below the
//    children added before them; collapsing removes the folder's shown descendants
//    and fires collapseRow().
class ListBox : public QWidget {
    Q_OBJECT
  public:
    enum class CellType { Default, Normal, CheckBox, Editable };
    enum SortDirection { Descending = -1, NoSort = 0, Ascending = 1 };
    enum class SelectionType { Single, Multiple };

    // Painting hooks. The painter is moved to the cell's top left corner and
    // clipped to the cell. Returning true means the hook has drawn the cell's
    // background (or text) itself and the list box's own drawing is skipped.
    using CellBackgroundPaintHook = std::function<bool(QPainter& g, int row, int column, const QSize& cell)>;
    // The pen colour the hook leaves on the painter is the colour the text is drawn in.
    using CellTextPaintHook = std::function<bool(QPainter& g, int row, int column, int x, int y)>;
    // Clicks: returning true means the hook has handled the click.
    using CellClickHook = std::function<bool(int row, int column, int x, int y)>;
    using HeaderPressedHook = std::function<bool(int column)>;

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // ---- columns and heading ------------------------------------------------
    int columnCount() const;
    void setColumnCount(int count);
    // Widths as one text, one entry per column separated by ",": pixels ("100"),
    // percent of the list's width ("33%") or shares of what is left ("*", "2*").
    // Columns without an entry share what is left as "*" does.
    void setColumnWidths(const QString& widths);
    QString columnWidths() const { return columnWidths_; }
    int columnWidth(int column) const; // the actual width on screen, in pixels
    bool hasHeading() const;
    void setHasHeading(bool on);
    QString heading(int column) const;
    void setHeading(int column, const QString& text);
    Qt::Alignment columnAlignment(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    CellType columnType(int column) const;
    void setColumnType(int column, CellType type);

    // ---- rows ---------------------------------------------------------------
    int listCount() const; // the number of shown rows
    int lastIndex() const; // the row added or inserted last, -1 when none
    void addRow(const QStringList& cells = {});
    void addRow(const QString& firstCell) { addRow(QStringList{firstCell}); }
    // Rows for addRows: the cells, and a span of them shown in bold or italic.
    struct NewRow {
        RowTexts cells;
        int markFirst = 0;
        int markLast = -1;
        bool bold = false;
        bool italic = false;
    };
    // Many rows at the end as addRow would add them one by one, with the view
    // told once: for filling a large list.
    void addRows(std::vector<NewRow> rows);
    // Rows made for addRows ahead of it, on any thread: they belong to no
    // list yet, so a year's rows cost the window only their taking.
    class MadeRows {
      public:
        MadeRows();
        MadeRows(MadeRows&& other) noexcept;
        MadeRows& operator=(MadeRows&& other) noexcept;
        ~MadeRows();
        std::size_t size() const;

      private:
        friend class ListBox;
        std::vector<std::unique_ptr<ListRow>> rows_;
    };
    static MadeRows makeRows(std::vector<NewRow> rows);
    // The same, the row at i made of rows[order[i]] (a permutation): made in
    // the order the list shows them, the rows lie in memory as it walks them.
    static MadeRows makeRows(std::vector<NewRow> rows, const std::vector<std::size_t>& order);
    void addRows(MadeRows rows);
    void addFolder(const QStringList& cells = {});
    void addFolder(const QString& firstCell) { addFolder(QStringList{firstCell}); }
    // Inserts at the top level so that the new row is shown at index row.
    void insertRow(int row, const QStringList& cells = {});
    void insertFolder(int row, const QStringList& cells = {});
    void removeRow(int row); // a folder row goes with its shown descendants
    void deleteAllRows();
    // Empties the list at once, as deleteAllRows does, and lets its rows go
    // a slice at a time, the event loop turning in between without user
    // input: a year's rows take longer to free than the window may be held.
    void deleteAllRowsGivingWay();

    // ---- cells --------------------------------------------------------------
    QString cell(int row, int column) const;
    // Of every shown row, count cells from column first on (hidden columns
    // too; a missing cell is empty), row after row in one block: texts shared
    // with the list, which a later change to a row leaves as they are.
    std::vector<QString> shownCells(int first, int count) const;
    void setCell(int row, int column, const QString& text);
    QString list(int row) const { return cell(row, 0); }
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    QVariant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    bool cellBold(int row, int column) const;
    void setCellBold(int row, int column, bool on);
    bool cellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool on);
    bool cellUnderline(int row, int column) const;
    void setCellUnderline(int row, int column, bool on);
    // Cell alignment; Qt::Alignment() means "as the column".
    Qt::Alignment cellAlignment(int row, int column) const;
    void setCellAlignment(int row, int column, Qt::Alignment alignment);
    CellType cellType(int row, int column) const;
    void setCellType(int row, int column, CellType type);
    // Check cells: setting the check in code fires cellAction() as a click does.
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    // Opens the in-place editor of an editable cell; cellAction() fires when the
    // edited text is committed.
    void editCell(int row, int column);

    // ---- selection ----------------------------------------------------------
    int listIndex() const; // -1 when no row is selected
    void setListIndex(int row);
    SelectionType selectionType() const { return selectionType_; }
    void setSelectionType(SelectionType type);
    bool selected(int row) const;
    void setSelected(int row, bool on);
    int selCount() const;

    // ---- hierarchy ----------------------------------------------------------
    bool hierarchical() const { return hierarchical_; }
    void setHierarchical(bool on);
    bool rowIsFolder(int row) const;
    bool expanded(int row) const;
    void setExpanded(int row, bool on);
    int rowDepth(int row) const; // 0 at the top level

    // ---- sorting ------------------------------------------------------------
    int sortedColumn() const { return sortedColumn_; } // -1: none
    void setSortedColumn(int column);
    SortDirection columnSortDirection(int column) const;
    void setColumnSortDirection(int column, SortDirection direction);
    // Sorts the rows by the sorted column's texts in its direction (children
    // among their siblings); the selected row stays selected and change() does not fire.
    void sort();
    // A sort of a long flat list works out its order on a thread of its own
    // while the event loop turns, and then puts the rows in that order at
    // once; the rows stay as they were until then. Off by default: with it,
    // other events run before sort() returns, and a later sort that ends
    // meanwhile has the last word.
    void setSortsBeside(bool on) { sortsBeside_ = on; }
    // A press on a heading as a user's click: the header-pressed hook may take it;
    // otherwise the column becomes the sorted column (a second press on it turns
    // its direction round) and the rows are sorted.
    void pressHeader(int column);

    // ---- look ---------------------------------------------------------------
    QString textFont() const;
    void setTextFont(const QString& family);
    int textSize() const; // points
    void setTextSize(int points);
    void setGridLines(bool on);
    // Cell texts wrap at word boundaries within what their column shows and
    // keep their line breaks; each row is as tall as its tallest cell.
    bool wrapsText() const { return wrapsText_; }
    void setWrapsText(bool on);

    // ---- hooks --------------------------------------------------------------
    void setCellBackgroundPaintHook(CellBackgroundPaintHook hook);
    void setCellTextPaintHook(CellTextPaintHook hook);
    void setCellClickHook(CellClickHook hook);
    void setHeaderPressedHook(HeaderPressedHook hook);

    // The underlying view, for what the wrapper does not cover (focus, scrolling).
    QTreeView* treeWidget() const { return tree_; }
    // The model index of a shown row's first cell, and the shown row of an index.
    QModelIndex rowIndex(int row) const;
    int rowOf(const QModelIndex& index) const;

  signals:
    void change();
    void doubleClick();
    void expandRow(int row);
    void collapseRow(int row);
    void cellAction(int row, int column);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class ListBoxDelegate;
    friend class ListModel;
    friend class ListTree;

    // Empties the list and hands its rows over.
    std::vector<std::unique_ptr<ListRow>> takeAllRows();
    ListRow* rowAt(int row) const;
    int shownRowOf(const ListRow* r) const;
    ListRow* newRow(bool folder, const QStringList& cells) const;
    void placeRow(ListRow* r);
    void insertAt(int row, ListRow* r);
    void rowsChanged();
    void releaseCurrent(const ListRow* root, bool withRoot);
    void rebuildRowCache() const;
    void applyColumnWidths();
    void onViewExpanded(const QModelIndex& index);
    void onViewCollapsed(const QModelIndex& index);
    void runExpand(ListRow* r);
    void runCollapse(ListRow* r);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void onSelectionChanged();
    void updateSortIndicator();
    void setCellFontFlag(int row, int column, int flag, bool on);
    bool cellFontFlag(int row, int column, int flag) const;
    CellType effectiveCellType(const ListRow* r, int column) const;

    QTreeView* tree_ = nullptr;
    ListModel* model_ = nullptr;
    ListBoxDelegate* delegate_ = nullptr;
    QString columnWidths_;
    std::vector<Qt::Alignment> columnAlignments_;
    std::vector<CellType> columnTypes_;
    std::vector<SortDirection> sortDirections_;
    int sortedColumn_ = -1;
    SelectionType selectionType_ = SelectionType::Single;
    bool hierarchical_ = false;
    bool wrapsText_ = false;
    bool hasChildRows_ = false; // any row below the top level: row indexes need the walk
    bool sortsBeside_ = false;
    quint64 sorts_ = 0; // sorts begun
    ListRow* lastRow_ = nullptr;
    std::vector<ListRow*> expandTargets_; // folders whose expandRow() is running
    int muteSelection_ = 0;
    int muteExpandSignals_ = 0;
    int muteCellAction_ = 0;
    quintptr lastEmittedKey_ = 0; // the selected rows at the last change()
    mutable std::vector<ListRow*> rowCache_;
    mutable bool rowCacheValid_ = false;

    CellBackgroundPaintHook backgroundHook_;
    CellTextPaintHook textHook_;
    CellClickHook clickHook_;
    HeaderPressedHook headerHook_;
};

} // namespace controls
