#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class StatementGroup;

// Rows of one table, each found by its key, given new values in a few
// statements of many rows each:
//   update t set c = case k when ? then ? ... else c end, ... where k in (...)
// A column a row leaves out keeps its value; a null value sets it to null.
// Every statement goes through the group, so its texts are held against
// their columns like those of any other update.
namespace keyedupdate {

// Rows per statement: each row's whens are read for every row of the
// statement, so a statement stays short enough to stay linear.
constexpr int kRowsPerStatement = 100;

// A column's new value for one row: none keeps the value, a null QVariant
// writes null.
using Value = std::optional<QVariant>;

class KeyedUpdate {
  public:
    // condition, when given, narrows every statement further (" and ..."),
    // its values after the keys'.
    KeyedUpdate(QString table, QString key, QStringList columns, QString condition = {},
                trvdb::Params conditionParams = {});

    // The rows are found by another column than their key (one with an
    // index, where the key has none): each row names its value there, and
    // a row is written only where that column and its key both match
    //   ... where f in (...) and case k when ? then ? ... end = f
    void foundBy(QString column) { foundBy_ = std::move(column); }

    // One row: its key and a value for each column, in the columns' order;
    // found, the row's value of the foundBy column.
    void add(const QVariant& key, std::vector<Value> values, const QVariant& found = {});
    bool empty() const { return rows_.empty(); }
    int size() const { return int(rows_.size()); }

    // The statements, kRowsPerStatement rows to each, into the group.
    void addTo(StatementGroup& group) const;

  private:
    struct Row {
        QVariant key;
        std::vector<Value> values;
        QVariant found;
    };
    QString table_, key_;
    QStringList columns_;
    QString condition_;
    trvdb::Params conditionParams_;
    QString foundBy_;
    std::vector<Row> rows_;
};

} // namespace keyedupdate
