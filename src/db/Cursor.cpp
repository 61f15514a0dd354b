#include "db/Cursor.h"

#include "db/Connection.h"
#include "db/Encoding.h"
#include "db/NilObject.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

namespace trvdb {

void ResultSet::reserve(std::size_t rows) {
    const std::size_t pages = (rows * static_cast<std::size_t>(std::max(columnCount, 1)) >> kPageBits) + 1;
    pages_.reserve(pages);
    reserveDirectory(pages);
}

void ResultSet::reserveDirectory(std::size_t pages) {
    if (pages <= directorySize_) return;
    auto grown = std::make_unique<Cell*[]>(pages);
    for (std::size_t i = 0; i < pages_.size(); ++i)
        grown[i] = pages_[i].get();
    directorySize_ = pages;
    pageDirectory_.store(grown.get(), std::memory_order_release);
    directories_.push_back(std::move(grown));
}

void ResultSet::pushCell(Cell c) {
    const std::size_t page = cellCount_ >> kPageBits;
    if ((cellCount_ & kPageMask) == 0 && page == pages_.size()) {
        // The oldest page, once its rows are let go, takes the new cells.
        std::unique_ptr<Cell[]> room;
        if (firstKeptPage_ < page && ((firstKeptPage_ + 1) << kPageBits) <= goneCells())
            room = std::move(pages_[firstKeptPage_++]);
        else
            room = std::make_unique_for_overwrite<Cell[]>(kPageMask + 1);
        pages_.push_back(std::move(room));
        if (page >= directorySize_) reserveDirectory(std::max<std::size_t>(8, 2 * directorySize_));
        directories_.back()[page] = pages_.back().get();
    }
    pages_[page][cellCount_ & kPageMask] = c;
    ++cellCount_;
}

void ResultSet::newBlock(qsizetype length) {
    constexpr qsizetype kBlock = 64 * 1024;
    if (!blocks_.empty()) blocks_.back().endCell = cellCount_;
    Block block;
    // Blocks whose rows are all let go are freed; a plain one takes the new bytes.
    const std::size_t gone = goneCells();
    while (firstKeptBlock_ + 1 < blocks_.size() && blocks_[firstKeptBlock_].endCell <= gone) {
        Block& old = blocks_[firstKeptBlock_++];
        if (!block.bytes && old.size == kBlock && length <= kBlock)
            block = std::move(old);
        else
            old.bytes.reset();
    }
    if (!block.bytes) {
        block.size = std::max(kBlock, length);
        block.bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(block.size));
    }
    blockEnd_ = block.bytes.get();
    blockFree_ = block.size;
    blocks_.push_back(std::move(block));
}

void ResultSet::addCell(const char* data, qsizetype length) {
    if (length <= 0) {
        pushCell({nullptr, 0});
        return;
    }
    if (length > blockFree_) newBlock(length);
    std::memcpy(blockEnd_, data, static_cast<std::size_t>(length));
    pushCell({blockEnd_, length});
    blockEnd_ += length;
    blockFree_ -= length;
}

void ResultSet::addNull() {
    pushCell({nullptr, -1});
}

void ResultSet::endRow() {
    const std::size_t end = rowStart_ + static_cast<std::size_t>(columnCount);
    while (cellCount_ < end)
        addNull();
    cellCount_ = end; // a row never holds more cells than the set has columns
    rowStart_ = end;
    // Publishes the row's cells to a reader on another thread.
    rows_.store(rows_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    if (paced_.load(std::memory_order_relaxed)) keepPace();
}

namespace {

// How far the filling may run ahead of a reader that lets rows go, in cells,
// and how long it waits for the reader at most.
constexpr std::size_t kCellsAhead = std::size_t(1) << 17;
constexpr auto kPatience = std::chrono::milliseconds(200);

} // namespace

void ResultSet::letGo(std::size_t row) const {
    gone_.store(row, std::memory_order_seq_cst);
    paced_.store(true, std::memory_order_relaxed);
    // Either the filling sees the rows gone before it waits, or the reader
    // sees it waiting here; it is woken once, when it may go on.
    if (fillerWaits_.load(std::memory_order_seq_cst) && cellsAhead() <= kCellsAhead / 2) wakeFiller();
}

void ResultSet::letGoAll() const {
    gone_.store(std::numeric_limits<std::size_t>::max(), std::memory_order_seq_cst);
    paced_.store(false, std::memory_order_relaxed);
    if (fillerWaits_.load(std::memory_order_seq_cst)) wakeFiller();
}

std::size_t ResultSet::cellsAhead() const {
    const std::size_t rows = rows_.load(std::memory_order_relaxed);
    return (rows - std::min(rows, gone_.load(std::memory_order_seq_cst))) *
           static_cast<std::size_t>(std::max(columnCount, 1));
}

void ResultSet::wakeFiller() const {
    const std::lock_guard<std::mutex> hold(paceLock_);
    readerMoved_.notify_one();
}

void ResultSet::keepPace() {
    if (cellsAhead() <= kCellsAhead) return;
    std::unique_lock<std::mutex> hold(paceLock_);
    fillerWaits_.store(true, std::memory_order_seq_cst);
    const bool caughtUp =
        readerMoved_.wait_for(hold, kPatience, [&] { return cellsAhead() <= kCellsAhead / 2; });
    fillerWaits_.store(false, std::memory_order_relaxed);
    // A reader that has stopped does not hold the filling up again.
    if (!caughtUp) paced_.store(false, std::memory_order_relaxed);
}

void ResultSet::addTextRow(const std::vector<std::optional<QString>>& cells) {
    for (const auto& c : cells) {
        if (!c) {
            addNull();
            continue;
        }
        const QByteArray b = encoding_ == Encoding::Utf8 ? c->toUtf8() : toCp1252(*c);
        addCell(b.constData(), b.size());
    }
    endRow();
}

QByteArrayView ResultSet::bytes(std::size_t row, int column) const {
    const Cell& c = cell(row, column);
    if (c.length <= 0) return {};
    return QByteArrayView(c.data, c.length);
}

QString ResultSet::text(std::size_t row, int column) const {
    const QByteArrayView b = bytes(row, column);
    if (b.isEmpty()) return QString();
    return encoding_ == Encoding::Utf8 ? QString::fromUtf8(b) : fromCp1252(b.data(), b.size());
}

void Cursor::requireCursor() const {
    if (!rs_) throw NilObjectException(QStringLiteral("nil cursor"));
}

bool Cursor::eof() const {
    requireCursor();
    return !finished(row_);
}

void Cursor::letGoBehind() const {
    requireCursor();
    rs_->letGo(row_);
}

void Cursor::letGoAll() const {
    if (rs_) rs_->letGoAll();
}

void Cursor::moveNext() {
    requireCursor();
    if (finished(row_)) ++row_;
}

std::size_t Cursor::rowsReady() const {
    requireCursor();
    finished_ = rs_->rowCount();
    return finished_ > row_ ? finished_ - row_ : 0;
}

int Cursor::fieldCount() const {
    requireCursor();
    return rs_->columnCount;
}

bool Cursor::onRow(int field) const {
    requireCursor();
    if (field < 1 || field > rs_->columnCount)
        throw NilObjectException(QStringLiteral("no field %1").arg(field));
    return finished(row_);
}

QString Cursor::text(int field) const {
    return onRow(field) ? rs_->text(row_, field - 1) : QString();
}

QByteArrayView Cursor::bytes(int field) const {
    return onRow(field) ? rs_->bytes(row_, field - 1) : QByteArrayView();
}

namespace {

// textToInt over the bytes; both encodings agree with ASCII on blanks, signs
// and digits.
int leadingInt(const char* s, qsizetype n) {
    qsizetype i = 0;
    while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool neg = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    long long v = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        if (v > std::numeric_limits<int>::max()) {
            v = std::numeric_limits<int>::max();
            break;
        }
        ++i;
    }
    return static_cast<int>(neg ? -v : v);
}

// A sign, ASCII digits and a fraction of at most 15 digits in all: the
// digits and the power of ten are exact doubles, so one division rounds the
// value as the full parser does. Nothing for any other text.
template <class Char> std::optional<double> shortDecimal(const Char* s, qsizetype n) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = n > 0 && s[0] == '-';
    if (n > 0 && (s[0] == '-' || s[0] == '+')) ++i;
    long long digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (s[i] == '.' && !point) {
            point = true;
            continue;
        }
        if (s[i] < '0' || s[i] > '9' || ++count > 15) return std::nullopt;
        digits = digits * 10 + (s[i] - '0');
        if (point) ++decimals;
    }
    if (count == 0) return std::nullopt;
    const double v = double(digits) / kTens[decimals];
    return negative ? -v : v;
}

} // namespace

int Cursor::integer(int field) const {
    if (!onRow(field)) return 0;
    const QByteArrayView b = rs_->bytes(row_, field - 1);
    // Other blanks than ASCII ones are rare enough to take the long road.
    if (!b.isEmpty() && static_cast<unsigned char>(b.front()) >= 0x80)
        return textToInt(rs_->text(row_, field - 1));
    return leadingInt(b.data(), b.size());
}

double Cursor::number(int field) const {
    if (!onRow(field)) return 0;
    const QByteArrayView b = rs_->bytes(row_, field - 1);
    // Plain ASCII reads the same in either encoding; the rest takes the long road.
    qsizetype i = 0;
    while (i < b.size() && (b[i] == ' ' || (b[i] >= '\t' && b[i] <= '\r')))
        ++i;
    qsizetype end = i;
    if (end < b.size() && (b[end] == '-' || b[end] == '+')) ++end;
    while (end < b.size() && b[end] >= '0' && b[end] <= '9')
        ++end;
    if (end < b.size() && b[end] == '.') ++end;
    while (end < b.size() && b[end] >= '0' && b[end] <= '9')
        ++end;
    if (end == b.size() || static_cast<unsigned char>(b[end]) < 0x80)
        if (const std::optional<double> v = shortDecimal(b.data() + i, end - i)) return *v;
    return textToNumber(rs_->text(row_, field - 1));
}

bool Cursor::isNull(int field) const {
    return !onRow(field) || rs_->isNull(row_, field - 1);
}

ParamKind paramKind(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return ParamKind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return ParamKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ParamKind::Double;
    default:
        return ParamKind::Text;
    }
}

int textToInt(const QString& s) {
    int i = 0;
    const int n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    bool neg = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        neg = s[i] == u'-';
        ++i;
    }
    long long v = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > std::numeric_limits<int>::max()) {
            v = std::numeric_limits<int>::max();
            break;
        }
        ++i;
    }
    return static_cast<int>(neg ? -v : v);
}

double textToNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    // Ids and amounts are short plain numbers; a list reads one per row.
    const QStringView number = QStringView(text).mid(start, i - start);
    if (const std::optional<double> v = shortDecimal(number.utf16(), number.size())) return *v;
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace trvdb
