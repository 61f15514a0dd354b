#pragma once

// Loaders that return the rows of a list or popup; the window that owns the
// control fills it. Every loader gives way to the background jobs once per
// row. A query that gives no cursor throws the missing-object failure.

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace masterdata {

// One popup loader's fixed query: the shown name in column 1, the id in
// column 2.
struct PopupQuery {
    const char* messageName; // follows "Keine Daten gefunden:"
    const char* statement;
    bool tagged; // rows carry their id as a floating-point tag
};

struct PopupRow {
    QString name;
    std::optional<double> tag;
};
using PopupRows = std::vector<PopupRow>;

PopupRows popupRows(const PopupQuery& q, const trvdb::Params& params = {});
// The same, but nullopt when the query gives no cursor.
std::optional<PopupRows> popupRowsOrNone(const PopupQuery& q, const trvdb::Params& params = {});

// The rows of a list query, every column as text; each row's column 1 raises
// the counter (when there is one), never lowering it.
using ListRows = std::vector<QStringList>;
ListRows listRows(const char* statement, const trvdb::Params& params = {}, int* counter = nullptr);

// The months by which the gauge's test period can be extended: its interval;
// 0 when there is no such gauge.
int extendableMonths(int artikelId);

// The ident numbers of the reference gauges in use (mastergage 1, state 1)
// that contain the text anywhere, in ident order; every one of them for the
// empty text. The text keeps the LIKE meaning of "%" and "_".
QStringList referenceGauges(const QString& text);

// The names of the users that have an e-mail address, in the database's order.
QStringList emailRecipients();

} // namespace masterdata
