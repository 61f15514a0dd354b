#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace controls {

// The texts of a row on its way into a list box: one block of exactly the
// room reserved (a list of texts carries a header and slack besides), which
// the list box then keeps as it is. A list may hold a year of rows.
class RowTexts {
  public:
    RowTexts() = default;
    RowTexts(std::initializer_list<QString> texts);
    RowTexts(const QStringList& texts);
    RowTexts(QStringList&& texts);
    RowTexts(const RowTexts& other);
    RowTexts(RowTexts&& other) noexcept
        : texts_(std::exchange(other.texts_, nullptr)), size_(std::exchange(other.size_, 0)),
          room_(std::exchange(other.room_, 0)) {}
    RowTexts& operator=(const RowTexts& other);
    RowTexts& operator=(RowTexts&& other) noexcept;
    ~RowTexts();

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const QString& at(qsizetype i) const { return texts_[i]; }
    const QString& operator[](qsizetype i) const { return texts_[i]; }
    QString& operator[](qsizetype i) { return texts_[i]; }
    const QString* begin() const { return texts_; }
    const QString* end() const { return texts_ + size_; }

    // Room for n texts in all; growing past it moves them to a larger block.
    void reserve(qsizetype n);
    RowTexts& operator<<(const QString& text) {
        append(QString(text));
        return *this;
    }
    RowTexts& operator<<(QString&& text) {
        append(std::move(text));
        return *this;
    }
    void append(QString&& text);

    QStringList toList() const { return QStringList(begin(), end()); }

    // The block and the number of texts in it, handed over: the taker
    // destroys the texts and frees the block with releaseBlock().
    std::pair<QString*, int> takeBlock();
    static void releaseBlock(QString* texts, int count);
    // A block of room for count texts, not yet made.
    static QString* newBlock(qsizetype count);

  private:
    void regrow(qsizetype room);

    QString* texts_ = nullptr;
    int size_ = 0;
    int room_ = 0;
};

} // namespace controls
