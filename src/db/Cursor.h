#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace trvdb {

// The rows of one query, held in memory: the back-end's own statement is
// finished before the cursor is handed out, so any number of cursors may stay
// open while other statements run on the same connection.
struct ResultSet {
    int columnCount = 0;
    std::vector<std::vector<std::optional<QString>>> rows; // nullopt = NULL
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
    int integer(int field) const;
    bool isNull(int field) const;
    int fieldCount() const;
    void close() {
        rs_.reset();
        row_ = 0;
    }

  private:
    const std::optional<QString>* cell(int field) const;
    void requireCursor() const;

    std::shared_ptr<const ResultSet> rs_;
    std::size_t row_ = 0;
};

// Integer value of a text the way the cursor reads it: leading blanks, an
// optional sign and the leading digits; anything else gives 0.
int textToInt(const QString& s);

// The decimal number a text begins with (leading blanks, sign, digits and a
// fraction after '.'); 0 when it begins with none.
double textToNumber(const QString& s);

} // namespace trvdb
