#include "search/ops/GlobalSearchQueries.h"

#include "db/Like.h"

#include <QStringList>

namespace {

// The 26 columns of a hit; fill() puts them into the list's row layout.
const char* const kColumns = "    artikel.artikel_id"
                             "   ,artikel.ident_nr "
                             "   ,artikelart.benennung1 "
                             "   ,kostenstelle.benennung1 "
                             "   ,hersteller.benennung1 "
                             "   ,artikel.rating "
                             "   ,artikel.benennung1 "
                             "   ,artikel.benennung2 "
                             "   ,artikel.artikelart_id "
                             "   ,artikel.kostenstelle_id "
                             "   ,artikel.hersteller_id "
                             "   ,artikel.datum_erstellt "
                             "   ,artikel.notes "
                             "   ,artikel.vorgang_id "
                             "   ,artikel.pruefkatalog_id "
                             "   ,artikel.datum_geaendert "
                             "   ,artikel.status_id "
                             "   ,status.benennung1 "
                             "   ,artikel.intervall "
                             "   ,artikel.nextkal "
                             "   ,artikel.betrag "
                             "   ,artikel.waehrung "
                             "   ,artikel.kalib_schein "
                             "   ,artikel.intern "
                             "   ,artikel.kalib_vorgangid "
                             "   ,artikel.mastergage ";

// The gauges whose key the sub-query finds, with their names: the hits come
// from one pass over the search rows, and each finds its gauge by its key.
// Asked as "artikel_id in (...)", a server reads every gauge and looks up
// its search rows one gauge at a time, each through the pattern. Grouped by
// an expression of the key, the search rows are read in one pass on every
// back-end: grouped by the key itself, or made distinct, SQLite and a
// server read them in the order of the gauge index, a look-up per row.
const char* const kJoined = ") found, artikel, kostenstelle, hersteller, artikelart, status "
                            "   where artikel.artikel_id = found.artikel_id"
                            "   and  artikel.artikelart_id = artikelart.artikelart_id"
                            "   and  artikel.hersteller_id = hersteller.hersteller_id"
                            "   and  artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                            "   and  artikel.status_id = status.status_id";

// " and column in (?,?)" for the ids of a comma list, bound as integers.
void addIdList(globalsearch::Statement& s, const char* column, const QString& list) {
    if (list.isEmpty()) return;
    QStringList marks;
    for (const QString& id : list.split(QLatin1Char(','))) {
        marks << QStringLiteral("?");
        s.params << trvdb::textToInt(id);
    }
    s.sql += QStringLiteral(" and %1 in (%2)").arg(QLatin1String(column), marks.join(QLatin1Char(',')));
}

// The index search's condition on the states of the view.
QString indexStates(int findtype) {
    const QList<int> states = globalsearch::indexStateIds(findtype);
    if (states.isEmpty()) return QString();
    if (states.size() == 1) return QStringLiteral("   and artikel.status_id=%1").arg(states.front());
    QStringList ids;
    for (int id : states)
        ids << QString::number(id);
    return QStringLiteral("   and artikel.status_id in (%1)").arg(ids.join(QLatin1Char(',')));
}

// The characteristic search's states per view: the same but for views 1
// and 2, which list every state.
QString characteristicStates(int findtype) {
    return findtype == 1 || findtype == 2 ? QString() : indexStates(findtype);
}

// The sub-query's key. A server plans a derived table grouped by an indexed
// key as a look-up per gauge (a lateral table, or the key's index walked in
// order) whenever its statistics make that look cheap: grouped by an
// expression of the key, with the hits joined in the order written, it can
// only read the search rows once and then find each gauge by its key.
QString foundKey(const char* table, bool server) {
    return server ? QStringLiteral("select %1.artikel_id + 0 as artikel_id from %1").arg(QLatin1String(table))
                  : QStringLiteral("select +%1.artikel_id as artikel_id from %1").arg(QLatin1String(table));
}

// The list query: the gauges that the sub-query (one value, the pattern)
// finds, narrowed by the listed ids, the interval, the states and the type.
globalsearch::Statement query(const QString& found, const char* idColumn, const QString& text,
                              int artikelartId, const QString& ids, const QString& states, bool server) {
    globalsearch::Statement hits{found, {}};
    hits.params << QStringLiteral("%") + trvdb::likeText(text) + QStringLiteral("%");
    addIdList(hits, idColumn, ids);
    hits.sql += QStringLiteral(" group by 1");
    globalsearch::Statement s{(server ? QStringLiteral("select straight_join ") : QStringLiteral("select ")) +
                                  QString::fromLatin1(kColumns) + QStringLiteral("   from (") + hits.sql +
                                  QString::fromLatin1(kJoined),
                              hits.params};
    s.sql += QStringLiteral("   and artikel.intervall > 0");
    s.sql += states;
    if (artikelartId > 0) {
        s.sql += QStringLiteral("   and artikel.artikelart_id = ?");
        s.params << artikelartId;
    }
    s.sql += QStringLiteral("   order by ident_nr");
    return s;
}

} // namespace

namespace globalsearch {

QList<int> indexStateIds(int findtype) {
    switch (findtype) {
    case 0:
    case 7:
        return {1};
    case 1:
    case 2:
        return {1, 2, 4};
    case 3:
        return {4};
    case 4:
        return {2};
    case 5:
        return {5};
    case 8:
        return {6};
    case 9:
        return {3};
    default:
        return {};
    }
}

Statement indexQuery(const QString& text, int artikelartId, const QString& fields, int findtype,
                     bool server) {
    return query(foundKey("metasearch", server) + QStringLiteral(" where metasearch.metadata like ?") +
                     QLatin1String(trvdb::kLikeEscape) +
                     QStringLiteral(" and metasearch.metadata_id not in ('15','16')"),
                 "metasearch.metadata_id", text, artikelartId, fields, indexStates(findtype), server);
}

Statement characteristicQuery(const QString& text, int artikelartId, const QString& merkmale, int findtype,
                              bool server) {
    return query(foundKey("artikelmerkmale", server) + QStringLiteral(" where artikelmerkmale.wert like ?") +
                     QLatin1String(trvdb::kLikeEscape),
                 "artikelmerkmale.merkmal_id", text, artikelartId, merkmale, characteristicStates(findtype),
                 server);
}

} // namespace globalsearch
