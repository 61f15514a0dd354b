/*
 * Manages one raw block in which the first size_ of room_ slots hold made strings and the rest is
 * bare memory. The constructors reserve the exact room, make the texts in place and only then set
 * size_. The block has a single owner: moves and takeBlock() leave the source empty.
 */
#include "controls/RowTexts.h"

#include <algorithm>
#include <memory>
#include <new>

namespace controls {

QString* RowTexts::newBlock(qsizetype count) {
    return static_cast<QString*>(::operator new(std::size_t(count) * sizeof(QString)));
}

void RowTexts::releaseBlock(QString* texts, int count) {
    if (!texts) return;
    // Only the made texts are destroyed; count must not take in the bare slots behind them.
    std::destroy_n(texts, count);
    ::operator delete(texts);
}

RowTexts::RowTexts(std::initializer_list<QString> texts) {
    reserve(qsizetype(texts.size()));
    std::uninitialized_copy(texts.begin(), texts.end(), texts_);
    size_ = int(texts.size());
}

RowTexts::RowTexts(const QStringList& texts) {
    reserve(texts.size());
    std::uninitialized_copy(texts.cbegin(), texts.cend(), texts_);
    size_ = int(texts.size());
}

RowTexts::RowTexts(QStringList&& texts) {
    reserve(texts.size());
    // begin() of a list no one else holds is its own storage: the texts move.
    std::uninitialized_move(texts.begin(), texts.end(), texts_);
    size_ = int(texts.size());
    texts.clear();
}

RowTexts::RowTexts(const RowTexts& other) {
    reserve(other.size_);
    std::uninitialized_copy(other.begin(), other.end(), texts_);
    size_ = other.size_;
}

RowTexts& RowTexts::operator=(const RowTexts& other) {
    // The copy is complete before the move assignment frees the old block.
    if (this != &other) *this = RowTexts(other);
    return *this;
}

RowTexts& RowTexts::operator=(RowTexts&& other) noexcept {
    if (this != &other) {
        releaseBlock(texts_, size_);
        texts_ = std::exchange(other.texts_, nullptr);
        size_ = std::exchange(other.size_, 0);
        room_ = std::exchange(other.room_, 0);
    }
    return *this;
}

RowTexts::~RowTexts() {
    releaseBlock(texts_, size_);
}

void RowTexts::reserve(qsizetype n) {
    if (n > room_) regrow(n);
}

void RowTexts::append(QString&& text) {
    // Room grows 4, 8, 16 and so on, so appending one by one seldom moves the texts; reserve()
    // takes exactly what is asked.
    if (size_ == room_) regrow(std::max<qsizetype>(4, 2 * qsizetype(room_)));
    new (texts_ + size_) QString(std::move(text));
    ++size_;
}

void RowTexts::regrow(qsizetype room) {
    QString* block = newBlock(room);
    if (texts_) std::uninitialized_move(texts_, texts_ + size_, block);
    // Strings that were moved from still need destroying, so the old block is released with its
    // full size_.
    releaseBlock(texts_, size_);
    texts_ = block;
    room_ = int(room);
}

std::pair<QString*, int> RowTexts::takeBlock() {
    // With the old room_ kept, a later append() would skip regrow() and make its text at a null
    // address.
    room_ = 0;
    return {std::exchange(texts_, nullptr), std::exchange(size_, 0)};
}

} // namespace controls
