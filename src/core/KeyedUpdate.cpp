/*
 * Collects changed rows in memory and writes them out as update statements with positional marks.
 * add() keeps the rows that change something; addTo() builds one statement per batch, binding
 * values in the order their marks appear in the text. The rows stay afterwards, so a second
 * addTo() adds the same statements again.
 */
#include "core/KeyedUpdate.h"

#include "core/StatementGroup.h"

#include <algorithm>
#include <utility>

namespace keyedupdate {

KeyedUpdate::KeyedUpdate(QString table, QString key, QStringList columns, QString condition,
                         trvdb::Params conditionParams)
    : table_(std::move(table)), key_(std::move(key)), columns_(std::move(columns)),
      condition_(std::move(condition)), conditionParams_(std::move(conditionParams)) {}

void KeyedUpdate::add(const QVariant& key, std::vector<Value> values, const QVariant& found) {
    // A short list is padded with "keep the value" and a longer one cut, so addTo() can index
    // every column.
    values.resize(std::size_t(columns_.size()));
    // Leaving out a row without any value also guarantees each batch at least one set clause.
    if (std::none_of(values.begin(), values.end(), [](const Value& v) { return v.has_value(); })) return;
    rows_.push_back({key, std::move(values), found});
}

void KeyedUpdate::addTo(StatementGroup& group) const {
    // 250 rows make batches of 100, 100 and 50.
    for (std::size_t first = 0; first < rows_.size(); first += kRowsPerStatement) {
        const std::size_t last = std::min(rows_.size(), first + kRowsPerStatement);
        QStringList sets;
        trvdb::Params params;
        for (qsizetype c = 0; c < columns_.size(); ++c) {
            QString whens;
            for (std::size_t r = first; r < last; ++r) {
                const Value& v = rows_[r].values[std::size_t(c)];
                if (!v) continue;
                params << rows_[r].key;
                if (v->isNull()) {
                    whens += QStringLiteral(" when ? then null");
                } else {
                    whens += QStringLiteral(" when ? then ?");
                    params << *v;
                }
            }
            // A case without a when is not valid SQL, so a column that no row of the batch changes
            // is left out.
            if (whens.isEmpty()) continue;
            sets << QStringLiteral("%1 = case %2%3 else %1 end").arg(columns_[c], key_, whens);
        }
        const QString& in = foundBy_.isEmpty() ? key_ : foundBy_;
        QString marks;
        for (std::size_t r = first; r < last; ++r) {
            marks += r == first ? QStringLiteral("?") : QStringLiteral(",?");
            params << (foundBy_.isEmpty() ? rows_[r].key : rows_[r].found);
        }
        QString pairs;
        // The in list alone would let key 7 pass with the found value of key 9; the case ties each
        // key to its own, and an unlisted key yields null, which equals nothing.
        if (!foundBy_.isEmpty()) {
            QString whens;
            for (std::size_t r = first; r < last; ++r) {
                whens += QStringLiteral(" when ? then ?");
                params << rows_[r].key << rows_[r].found;
            }
            pairs = QStringLiteral(" and case %1%2 end = %3").arg(key_, whens, foundBy_);
        }
        // Bound last because the condition ends the text, and again for each batch.
        params += conditionParams_;
        group.add(QStringLiteral("update %1 set %2 where %3 in (%4)%5%6")
                      .arg(table_, sets.join(QStringLiteral(", ")), in, marks, pairs, condition_),
                  params);
    }
}

} // namespace keyedupdate
