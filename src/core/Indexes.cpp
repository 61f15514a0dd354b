#include "core/Indexes.h"

#include "core/Log.h"
#include "db/Connection.h"

#include <QStringList>
#include <optional>

namespace schema {

const std::vector<Index>& secondaryIndexes() {
    static const std::vector<Index> all = {
        {"idx_vorgang_artikel", "vorgang", "artikel_id"},
        {"idx_kosten_vorgang", "kosten", "vorgang_id"},
        {"idx_kosten_kostenstelle", "kosten", "kostenstelle_id"},
        {"idx_vorgabewerte_artikel", "vorgabewerte", "artikel_id"},
        {"idx_vorgangpos_vorgang", "vorgangpos", "vorgang_id"},
        {"idx_metasearch_artikel", "metasearch", "artikel_id"},
        {"idx_artikelmerkmale_artikel", "artikelmerkmale", "artikel_id"},
        {"idx_vorgangundo_artikel", "vorgangundo", "artikel_id"},
        {"idx_pruefkatalogpos_katalog", "pruefkatalogpos", "pruefkatalog_id"},
        {"idx_vendrixdatenpos_data", "vendrixdatenpos", "data_id"},
        {"idx_vendrixdaten_station", "vendrixdaten", "stationkey"},
        // The server uses no long unique key for a look-up: gauges by ident.
        {"idx_artikel_ident", "artikel", "ident_nr", 100},
        // The staged-row checks find and update rows by id and by ident.
        {"idx_vendrixdaten_data", "vendrixdaten", "data_id"},
        {"idx_vendrixdaten_ident", "vendrixdaten", "pmidentnr", 100},
        {"idx_vendrixvorgang_data", "vendrixvorgang", "data_id"},
        // The certificate scan asks per archived file which transaction names it.
        {"idx_vorgang_kalibschein", "vorgang", "kalib_schein", 100},
        // The in-use test of a cost centre, on every row chosen in its list.
        {"idx_vorgang_kostenstelle", "vorgang", "kostenstelle_id"},
        // The same test on the gauges, which would read them all without it.
        {"idx_artikel_kostenstelle", "artikel", "kostenstelle_id"},
        // The in-use test of an inspector, which would read every transaction.
        {"idx_vorgang_pruefer", "vorgang", "pruefer_id"},
        // The same of a user.
        {"idx_vorgang_user", "vorgang", "user_id"},
    };
    return all;
}

const std::vector<Index>& serverIndexes() {
    // A range of gauges' checks, read in the rating's gauge and index-row
    // passes, without reading each gauge's other transactions. The file's
    // planner, without statistics, would take it for the checks' walk by
    // their ids and read every check for each range.
    static const std::vector<Index> all = {
        {"idx_vorgang_art_artikel", "vorgang", "vorgangart_id", 0, "artikel_id"},
    };
    return all;
}

QString createIndexStatement(const Index& i, bool server) {
    QString column = server && i.prefix > 0
                         ? QStringLiteral("%1(%2)").arg(QLatin1String(i.column)).arg(i.prefix)
                         : QString::fromLatin1(i.column);
    if (i.second) column += QStringLiteral(", ") + QLatin1String(i.second);
    return QStringLiteral("create index %1 on %2 (%3)")
        .arg(QLatin1String(i.name), QLatin1String(i.table), column);
}

bool createSecondaryIndexes(trvdb::TransactionGuard& group, trvdb::BackendKind kind) {
    const bool server = kind != trvdb::BackendKind::SqliteFile;
    for (const Index& i : secondaryIndexes())
        if (!group.execute(createIndexStatement(i, server))) return false;
    if (server)
        for (const Index& i : serverIndexes())
            if (!group.execute(createIndexStatement(i, true))) return false;
    return true;
}

namespace {

QStringList tableNames(trvdb::Connection& c) {
    QStringList names;
    for (trvdb::Cursor list = c.tableList(); !list.isNil() && !list.eof(); list.moveNext())
        names << list.text(1);
    return names;
}

// Whether some index of the table starts with the column; empty when the
// back-end cannot say. The server's long unique keys (HASH) serve no look-up.
std::optional<bool> hasIndexOn(trvdb::Connection& c, const Index& i) {
    const bool sqlite = c.kind() == trvdb::BackendKind::SqliteFile;
    if (i.second && !sqlite) {
        const trvdb::Cursor cur = c.query(
            QStringLiteral(
                "select count(*) from information_schema.statistics a, information_schema.statistics b"
                " where a.table_schema = database() and a.table_name = ? and a.seq_in_index = 1"
                " and a.column_name = ? and a.index_type <> 'HASH'"
                " and b.table_schema = a.table_schema and b.table_name = a.table_name"
                " and b.index_name = a.index_name and b.seq_in_index = 2 and b.column_name = ?"),
            {QString::fromLatin1(i.table), QString::fromLatin1(i.column), QString::fromLatin1(i.second)});
        if (cur.isNil() || cur.eof()) return std::nullopt;
        return cur.integer(1) > 0;
    }
    const QString sql =
        sqlite ? QStringLiteral("select count(*) from sqlite_master as m, pragma_index_info(m.name) as x"
                                " where m.type = 'index' and m.tbl_name = ? and x.seqno = 0 and x.name = ?")
               : QStringLiteral("select count(*) from information_schema.statistics"
                                " where table_schema = database() and table_name = ?"
                                " and seq_in_index = 1 and column_name = ? and index_type <> 'HASH'");
    const trvdb::Cursor cur = c.query(sql, {QString::fromLatin1(i.table), QString::fromLatin1(i.column)});
    if (cur.isNil() || cur.eof()) return std::nullopt;
    return cur.integer(1) > 0;
}

} // namespace

int addMissingIndexes(trvdb::Connection& c) {
    int added = 0;
    const QStringList tables = tableNames(c);
    // An index the back-end refuses leaves the others standing.
    trvdb::TransactionGuard group(c);
    std::vector<Index> all = secondaryIndexes();
    if (c.kind() != trvdb::BackendKind::SqliteFile)
        all.insert(all.end(), serverIndexes().begin(), serverIndexes().end());
    for (const Index& i : all) {
        if (!tables.contains(QLatin1String(i.table), Qt::CaseInsensitive)) continue;
        const std::optional<bool> present = hasIndexOn(c, i);
        if (present.value_or(false)) continue;
        if (group.executeTolerated(createIndexStatement(i, c.kind() != trvdb::BackendKind::SqliteFile)))
            ++added;
        else
            // A table without the column, or a server that does not allow it:
            // the program works without the index, only slower.
            logLine(
                QStringLiteral("Index %1 not created: %2").arg(QLatin1String(i.name), group.error().message));
    }
    if (!group.commit() && added > 0)
        logLine(QStringLiteral("Indexes not committed: %1").arg(group.error().message));
    return added;
}

} // namespace schema
