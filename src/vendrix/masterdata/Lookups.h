#pragma once

#include "db/Connection.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QString>

#include <optional>

// Master data found by name, for the loaders and the correction. Each runs
// on the open connection with the name as a bound parameter. No failure
// reaches the caller: a refused query or a missing connection is shown
// (":ReadBenennung", "DEBUG FindIntervall: ...") and reads as "not found".
namespace vendrix {

// The rows of `table` (a fixed text) whose `nameColumn` holds `name` by that
// rule, with the caller's own fixed condition `where` (and its bound
// `params`) if any: the selected `columns` after the name, lowest
// `orderColumn` first. A condition in the statement takes the candidates on
// any back-end (a superset), sameName picks them. Nil when the query failed.
struct NamedRows {
    bool failed = false;
    std::vector<std::vector<QString>> rows; // each: the columns, in order
    bool empty() const { return rows.empty(); }
    // The first row's column (from 0) as text, empty without a row.
    QString text(std::size_t column) const;
    int integer(std::size_t column) const;
};
NamedRows rowsByName(const QString& table, const QStringList& columns, const QString& nameColumn,
                     const QString& name, const QString& orderColumn, const QString& where = {},
                     const trvdb::Params& params = {});

// The verdict id of a lab's verdict text among the translations of import
// type `format` (vendor 94): 0 when none translates it to a verdict;
// nullopt when the query failed.
std::optional<int> verdictTranslation(const QString& text, int format);

// The gauge type's artikelart_id, or 0.
int ReadBenennung(const QString& name);
// The gauge type's interval in months, or 0 (also for an empty interval).
int ReadIntervall(const QString& name);
// The external catalogue (intern 0) of the current import format, or 0.
int ReadKatalogname(const QString& name);
// The gauge type's interval, or 0; one query.
int FindIntervall(const QString& name);
// Whether a manufacturer of that name exists, as a text in the user's language.
QString findhersteller(const QString& name);

} // namespace vendrix
