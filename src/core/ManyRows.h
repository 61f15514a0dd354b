#pragma once

#include "core/StatementGroup.h"
#include "db/Marks.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

// Rows of one table inserted in statements of many rows each
// ("insert into t (a, b) values (?,?),(?,?),..."): one statement for a
// hundred rows, where a statement a row would cost a round trip each on a
// server. The rows go in the order they were added.
class ManyRows {
  public:
    // `charsPerStatement`: fewer rows a statement once their texts pass
    // that many characters (0: no limit), well within a server's packet.
    ManyRows(QString table, QStringList columns, int rowsPerStatement = 100, qsizetype charsPerStatement = 0)
        : table_(std::move(table)), columns_(std::move(columns)),
          perStatement_(std::max(1, rowsPerStatement)), charsPerStatement_(charsPerStatement) {}

    // One row: a value for each column, in the columns' order.
    void add(trvdb::Params values) { rows_.push_back(std::move(values)); }
    bool empty() const { return rows_.empty(); }

    // The statements, each its text and values, for a caller that sends them itself.
    std::vector<std::pair<QString, trvdb::Params>> statements() const {
        std::vector<std::pair<QString, trvdb::Params>> out;
        const QString one = QLatin1Char('(') + trvdb::valueMarks(columns_.size()) + QLatin1Char(')');
        const QString head =
            QStringLiteral("insert into %1 (%2) values ").arg(table_, columns_.join(QStringLiteral(", ")));
        for (std::size_t first = 0, last = 0; first < rows_.size(); first = last) {
            last = std::min(rows_.size(), first + std::size_t(perStatement_));
            if (charsPerStatement_ > 0) {
                qsizetype chars = 0;
                for (std::size_t r = first; r < last; ++r) {
                    for (const QVariant& v : rows_[r])
                        if (v.typeId() == QMetaType::QString) chars += v.toString().size();
                    if (chars > charsPerStatement_ && r > first) {
                        last = r;
                        break;
                    }
                }
            }
            QString sql = head;
            trvdb::Params params;
            for (std::size_t r = first; r < last; ++r) {
                if (r > first) sql += QLatin1Char(',');
                sql += one;
                params += rows_[r];
            }
            out.emplace_back(std::move(sql), std::move(params));
        }
        return out;
    }

    void addTo(StatementGroup& group) const {
        for (const auto& [sql, params] : statements())
            group.add(sql, params);
    }

  private:
    QString table_;
    QStringList columns_;
    int perStatement_;
    qsizetype charsPerStatement_;
    std::vector<trvdb::Params> rows_;
};
