#include "core/CompanionTables.h"

#include "core/Indexes.h"
#include "core/Log.h"
#include "core/RatingColumns.h"
#include "core/Schema.h"
#include "db/Connection.h"

namespace schema {

const QStringList& companionTables() {
    static const QStringList names = {
        QStringLiteral("trv_prefs"),         QStringLiteral("befund_extern"),
        QStringLiteral("vendrix"),           QStringLiteral("vendrix_defaults"),
        QStringLiteral("vendrix_messdaten"), QStringLiteral("vendrix_pmdaten"),
        QStringLiteral("vendrix_pmindex"),   QStringLiteral("vendrix_stammdaten"),
        QStringLiteral("vendrix_xferdaten"), QStringLiteral("vendrix_xlations"),
        QStringLiteral("vendrixdaten"),      QStringLiteral("vendrixdatenpos"),
        QStringLiteral("vendrixvorgang"),    QStringLiteral("trv_lastid"),
    };
    return names;
}

namespace {

QStringList tableNames(trvdb::Connection& c) {
    QStringList names;
    for (trvdb::Cursor list = c.tableList(); !list.isNil() && !list.eof(); list.moveNext())
        names << list.text(1).toLower();
    return names;
}

bool hasColumn(trvdb::Connection& c, const QString& table, const char* column) {
    const trvdb::Cursor cur =
        c.query(QStringLiteral("select %1 from %2 where 1 = 0").arg(QLatin1String(column), table));
    return !cur.isNil();
}

bool run(trvdb::TransactionGuard& group, const QString& sql, const trvdb::Params& params = {}) {
    if (group.executeTolerated(sql, params)) return true;
    logLine(QStringLiteral("%1: %2").arg(sql, group.error().message));
    return false;
}

} // namespace

bool addMissingCompanionTables(trvdb::Connection& c) {
    const QStringList present = tableNames(c);
    if (present.isEmpty()) return false;
    const Dialect d = c.kind() == trvdb::BackendKind::SqliteFile ? Dialect::Sqlite : Dialect::MariaDB;
    bool ok = true;
    // One group of the caller's, whose refused statements are logged and
    // leave the rest standing.
    trvdb::TransactionGuard group(c);
    for (const QString& name : companionTables()) {
        const Table* t = findTable(name);
        if (!t) continue;
        if (!present.contains(name)) {
            const bool made = run(group, createStatement(*t, d, false));
            ok = made && ok;
            // A table made here comes with its rows, as in a new database.
            if (made && name == QLatin1String("befund_extern"))
                for (const Row& r : verdictTranslationRows())
                    if (!group.executeTolerated(insertStatement(r), r.values)) {
                        logLine(QStringLiteral("befund_extern: %1").arg(group.error().message));
                        ok = false;
                    }
            continue;
        }
        // Staging tables made before rows were kept apart by installation.
        for (const Column& col : t->columns)
            if (qstrcmp(col.name, "stationkey") == 0 && !hasColumn(c, name, col.name))
                ok = run(group, QStringLiteral("alter table %1 add column stationkey %2")
                                    .arg(name, d == Dialect::MariaDB ? QStringLiteral("text")
                                                                     : QStringLiteral("varchar"))) &&
                     ok;
    }
    // Every kept table has its row, also where a row was lost.
    for (const Row& r : idMarkRows()) {
        const trvdb::Cursor there = c.query(
            QStringLiteral("select count(*) from trv_lastid where lastid_id = ?"), {r.values.first()});
        if (there.isNil() || there.integer(1) > 0) continue;
        ok = run(group, insertStatement(r), r.values) && ok;
    }
    // Order numbers such as "2024-117" are text; older server databases made
    // the column an integer (the file keeps any text in it as it is).
    if (d == Dialect::MariaDB && present.contains(QStringLiteral("vendrix"))) {
        const trvdb::Cursor type =
            c.query(QStringLiteral("select data_type from information_schema.columns where table_schema ="
                                   " database() and table_name = 'vendrix' and column_name = 'auftrag_id'"));
        if (!type.isNil() && !type.eof() && type.text(1).contains(QLatin1String("int"), Qt::CaseInsensitive))
            ok = run(group, QStringLiteral("alter table vendrix modify auftrag_id text")) && ok;
    }
    if (!group.commit()) {
        logLine(QStringLiteral("companion tables not committed: %1").arg(group.error().message));
        ok = false;
    }
    addMissingIndexes(c);
    // A gauge never rated is stored without a rating in older databases too.
    return allowUnratedRows(c) && ok;
}

} // namespace schema
