#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace trvdb {

// The rows of one query, held in memory: the back-end's own statement is
// finished before the cursor is handed out, so any number of cursors may stay
// open while other statements run on the same connection. Cells are kept as
// the back-end's bytes in one buffer and become text only when a caller reads
// them: a large list pays for no conversion it does not use.
//
// While one thread fills the set, another may read the rows it has finished
// (rowCount()): a finished row and its cells never move or change, until its
// reader lets it go (letGo()).
class ResultSet {
  public:
    enum class Encoding { Utf8, Cp1252 };

    explicit ResultSet(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

    int columnCount = 0;

    Encoding encoding() const { return encoding_; }
    std::size_t rowCount() const { return rows_.load(std::memory_order_acquire); }

    // Filling, row by row: the cells of a row, then endRow(), which fills
    // missing cells with NULL.
    void reserve(std::size_t rows);
    void addCell(const char* data, qsizetype length);
    void addNull();
    void endRow();
    // A row of texts, stored in the set's encoding.
    void addTextRow(const std::vector<std::optional<QString>>& cells);

    // A set read once through, by one reader, need not hold all its rows:
    // the reader lets the rows before `row` go as it passes them, and the
    // filling reuses their room for the rows still to come. No one may read
    // a row let go, nor keep its bytes. While a reader lets rows go, the
    // filling keeps no more than a stretch of rows ahead of it (waiting a
    // while at most: a reader that stops does not hold it up for good).
    void letGo(std::size_t row) const;
    // The reader reads no more: the filling goes on at its own pace.
    void letGoAll() const;

    bool isNull(std::size_t row, int column) const { return cell(row, column).length < 0; }
    // The cell's bytes; empty for NULL.
    QByteArrayView bytes(std::size_t row, int column) const;
    QString text(std::size_t row, int column) const;

  private:
    struct Cell {
        const char* data;
        qsizetype length; // -1 = NULL
    };
    // Cells in pages that never move either. A reader finds a page through
    // the newest directory; a directory that grows is copied, and the old
    // copy stays for a reader that still looks at it.
    static constexpr std::size_t kPageBits = 12;
    static constexpr std::size_t kPageMask = (std::size_t(1) << kPageBits) - 1;
    const Cell& cellAt(std::size_t i) const {
        return pageDirectory_.load(std::memory_order_acquire)[i >> kPageBits][i & kPageMask];
    }
    const Cell& cell(std::size_t row, int column) const {
        return cellAt(row * static_cast<std::size_t>(columnCount) + static_cast<std::size_t>(column));
    }
    void pushCell(Cell c);
    void reserveDirectory(std::size_t pages);
    // The cells before this one belong to rows let go.
    std::size_t goneCells() const {
        const std::size_t gone = std::min(gone_.load(std::memory_order_acquire), rowCount());
        return gone * static_cast<std::size_t>(std::max(columnCount, 0));
    }
    void newBlock(qsizetype length);
    void keepPace();
    void wakeFiller() const;
    std::size_t cellsAhead() const;

    // What a reader looks at on every cell lies apart from what the filling
    // writes on every cell: a shared cache line would pass between the two
    // threads at each read.
    Encoding encoding_;
    std::atomic<Cell* const*> pageDirectory_{nullptr};
    // The bytes, in blocks that never move, so filling copies each byte once;
    // each block notes the end of its cells once the next one is begun.
    struct Block {
        std::unique_ptr<char[]> bytes;
        qsizetype size = 0;
        std::size_t endCell = 0;
    };
    alignas(64) std::vector<Block> blocks_;
    std::size_t firstKeptBlock_ = 0;
    qsizetype blockFree_ = 0;
    char* blockEnd_ = nullptr;
    std::vector<std::unique_ptr<Cell[]>> pages_;
    std::size_t firstKeptPage_ = 0;
    alignas(64) mutable std::atomic<std::size_t> gone_{0};
    mutable std::atomic<bool> paced_{false}; // a reader lets rows go
    mutable std::atomic<bool> fillerWaits_{false};
    mutable std::mutex paceLock_;
    mutable std::condition_variable readerMoved_;
    std::vector<std::unique_ptr<Cell*[]>> directories_; // the newest last
    std::size_t directorySize_ = 0;
    std::size_t cellCount_ = 0;
    std::size_t rowStart_ = 0; // the first cell of the row being filled
    alignas(64) std::atomic<std::size_t> rows_{0};
};

// A forward-only cursor. A nil cursor (a failed query) throws
// NilObjectException on any use, which is how operations notice a missing
// result. Fields are counted from 1; NULL and the fields of a cursor at its
// end read as empty text and 0.
class Cursor {
  public:
    Cursor() = default;
    explicit Cursor(std::shared_ptr<const ResultSet> rows) : rs_(std::move(rows)) {}

    bool isNil() const { return rs_ == nullptr; }
    explicit operator bool() const { return rs_ != nullptr; }

    bool eof() const;
    void moveNext();
    QString text(int field) const;
    // The field's bytes as the back-end gave them, valid while the cursor
    // holds its rows and has not let the row go; empty for NULL.
    QByteArrayView bytes(int field) const;
    int integer(int field) const;
    // The number the field's text begins with, as textToNumber reads it.
    double number(int field) const;
    bool isNull(int field) const;
    int fieldCount() const;
    // The rows from this one on that the set has finished: what can be read
    // now, while a filling set may still get more.
    std::size_t rowsReady() const;
    // The rows before the current one are not read again (ResultSet::letGo).
    void letGoBehind() const;
    // No row is read again (ResultSet::letGoAll).
    void letGoAll() const;
    void close() {
        rs_.reset();
        row_ = 0;
        finished_ = 0;
    }

  private:
    // False for a cursor at its end; throws for a nil cursor or a bad field.
    bool onRow(int field) const;
    void requireCursor() const;
    // Whether the row is one the set has finished; asks the set only past
    // the rows it had finished when last asked.
    bool finished(std::size_t row) const { return row < finished_ || row < (finished_ = rs_->rowCount()); }

    std::shared_ptr<const ResultSet> rs_;
    std::size_t row_ = 0;
    mutable std::size_t finished_ = 0;
};

// Integer value of a text the way the cursor reads it: leading blanks, an
// optional sign and the leading digits; anything else gives 0.
int textToInt(const QString& s);

// The decimal number a text begins with (leading blanks, sign, digits and a
// fraction after '.'); 0 when it begins with none.
double textToNumber(const QString& s);

} // namespace trvdb
