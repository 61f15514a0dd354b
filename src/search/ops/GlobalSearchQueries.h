#pragma once

#include "db/Connection.h"

#include <QList>
#include <QString>

// The statements of the global searches over the search index and the
// characteristic values.
namespace globalsearch {

struct Statement {
    QString sql;
    trvdb::Params params;
};

// The list query of each search for the given view (findtype). The found
// gauges come from a sub-query, so any number of hits costs no more values.
// `server`: the form for a database server (ODBC or MySQL), whose plan
// reads the search rows once whatever its statistics say.
// The states the index search keeps for the view, in the order they are
// named; empty for every state.
QList<int> indexStateIds(int findtype);

Statement indexQuery(const QString& text, int artikelartId, const QString& fields, int findtype, bool server);
Statement characteristicQuery(const QString& text, int artikelartId, const QString& merkmale, int findtype,
                              bool server);

} // namespace globalsearch
