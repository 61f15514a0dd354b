/*
 * Brings an older database up to later schema levels: it adds missing columns, a table and a
 * unique index, and fills values that older rows lack. The level 350 and 390 steps run inside
 * runStep, which turns an exception into a message or log line and a false result. They work on
 * core().netdb through SQLEXE and SQLSELEKT, while AddIdentIndex uses the connection it is handed.
 * Schema changes are preceded by a probe for what is already there, so a step that stopped half
 * way can be taken up again.
 */
#include "core/Upgrade.h"

#include "controls/Dialogs.h"
#include "core/Backend.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "db/NilObject.h"

const char* textColumnType(int kind) {
    return backend::server(kind) ? "text" : "varchar";
}

namespace {

// Whether a table has a column; a failed probe only goes to the log.
bool columnExists(const char* table, const char* column) {
    // The condition is never true, so no row is read; what counts is whether the back-end accepts
    // the statement. An empty cursor that is not nil means the column exists, and a missing table
    // gives false just as a missing column does.
    return !core()
                .SQLSELEKT(QStringLiteral("select %1 from %2 where 1 = 0")
                               .arg(QLatin1String(column), QLatin1String(table)),
                           core().netdb)
                .isNil();
}

// A column that is there already counts as success whatever its type; only the name is compared.
bool addColumn(const char* table, const char* column, const char* type) {
    if (columnExists(table, column)) return true;
    return core().SQLEXE(core().netdb,
                         QStringLiteral("alter table %1 add %2 %3")
                             .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)),
                         1);
}

// Sets `to` from the number in `from` row by row, keyed by catalogue, step and position.
bool copyUnitColumn(const char* from, const char* to) {
    // One failed row makes the result false, but the loop goes on with the remaining rows. The
    // callers drop the source column only on true.
    bool ok = true;
    auto cur = core().SQLSELEKT(
        QStringLiteral("select pruefkatalog_id, pruefpos_id, pos, %1 from pruefkatalogpos_extern")
            .arg(QLatin1String(from)),
        core().netdb);
    while (!cur.eof()) {
        // The selected number is column 4 and comes first here because the placeholders are bound
        // in the order of the statement: new value, then the three key parts.
        ok &= core().SQLEXE(
            core().netdb,
            QStringLiteral("update pruefkatalogpos_extern set %1 = ? where pruefkatalog_id = ? and "
                           "pruefpos_id = ? and pos = ?")
                .arg(QLatin1String(to)),
            1, {cur.integer(4), cur.integer(1), cur.integer(2), cur.integer(3)});
        cur.moveNext();
    }
    cur.close();
    return ok;
}

// Runs a step inside its missing-object handler: the message names the step,
// any other failure goes to the log; either way the step did not complete.
template <class Body> bool runStep(const char* messageName, Body body) {
    // The body's own result passes through unchanged; only an exception leads to the false at the
    // end.
    try {
        return body();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:") + QLatin1String(messageName));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("%1: %2").arg(QLatin1String(messageName), QString::fromUtf8(e.what())));
    }
    return false;
}

} // namespace

bool UpdateToVersion350() {
    return runStep("UpdateToVersion310", [] {
        const char* text = textColumnType(core().netdb);
        bool ok = true;
        // The unit column becomes an integer by way of a temporary column; a
        // run that stopped after dropping the text column is finished here.
        const bool textUnit = columnExists("pruefkatalogpos_extern", "external_unit");
        // With external_unit present the whole round trip runs. With only external_unit_temp left,
        // the text column was dropped earlier, so the first half is skipped and the numbers are
        // copied back from the temporary column.
        if (textUnit || columnExists("pruefkatalogpos_extern", "external_unit_temp")) {
            if (textUnit) {
                ok &= addColumn("pruefkatalogpos_extern", "external_unit_temp", "integer");
                ok = ok && copyUnitColumn("external_unit", "external_unit_temp");
                // From the first copy on, each step runs only if all before it succeeded. The drop
                // removes the source of the copy, so it must not follow a copy that missed a row.
                ok = ok &&
                     core().SQLEXE(
                         core().netdb,
                         QStringLiteral("alter table pruefkatalogpos_extern drop column external_unit"), 1);
            }
            ok = ok && addColumn("pruefkatalogpos_extern", "external_unit", "integer");
            ok = ok && copyUnitColumn("external_unit_temp", "external_unit");
            ok = ok &&
                 core().SQLEXE(
                     core().netdb,
                     QStringLiteral("alter table pruefkatalogpos_extern drop column external_unit_temp"), 1);
        }
        // With the unit column unfinished, the other additions wait for the next run.
        if (!ok) return false;
        // Here &= is used rather than &&: these additions don't depend on each other, so each is
        // tried even after one has failed, and a later run adds just those still missing.
        ok &= addColumn("artikel", "score", "integer");
        ok &= addColumn("artikel", "nextkal_score", text);
        ok &= addColumn("kostenstelle", "score", "integer");
        ok &= addColumn("pruefkatalogpos_extern", "mu", text);
        ok &= addColumn("user", "score", "integer");
        ok &= addColumn("vorgangundo", "alt_score", "integer");
        ok &= addColumn("vorgangundo", "neu_score", "integer");
        // Probing one column stands for asking whether the table exists, since the select fails
        // without the table too.
        if (!columnExists("temp_kslist", "kslist_id"))
            ok &= core().SQLEXE(
                core().netdb,
                QStringLiteral("create table temp_kslist (kslist_id integer, ksfilename %1, status integer)")
                    .arg(QLatin1String(text)),
                1);
        return ok;
    });
}

bool UpdateToVersion390() {
    // Being static, the text can be used in the lambda without a capture. Rows where either column
    // is null drop out as well, because a comparison with null is not true.
    static const QString where = QStringLiteral(
        " from artikel where kalib_vorgangid <> '0' and kalib_vorgangid <> '' and kalib_schein <> ''");
    return runStep("UpdateToVersion390", [] {
        auto count = core().SQLSELEKT(QStringLiteral("select count(*)") + where, core().netdb);
        const int n = count.integer(1);
        count.close();
        // Having nothing to copy counts as a completed step. The final test is therefore false
        // only when gauges were counted but the second query delivered none.
        if (n < 1) return true;
        auto cur =
            core().SQLSELEKT(QStringLiteral("select kalib_schein, kalib_vorgangid") + where, core().netdb);
        int processed = 0;
        while (!cur.eof()) {
            core().SQLEXE(core().netdb,
                          QStringLiteral("update vorgang set kalib_schein = ? where vorgang_id = ?"), 1,
                          {cur.text(1), cur.integer(2)});
            ++processed;
            cur.moveNext();
        }
        cur.close();
        return processed > 0;
    });
}

// Names already present are kept, since only null or empty ones match, and rows without a date are
// left alone.
void UpdateToVersion3() {
    const QString& user = core().pref_databaseuser;
    core().SQLEXE(core().netdb,
                  QStringLiteral("update artikel set user_erstellt = ? where datum_erstellt <> '' and "
                                 "(user_erstellt is null or user_erstellt = '')"),
                  1, {user});
    core().SQLEXE(core().netdb,
                  QStringLiteral("update artikel set user_geaendert = ? where datum_geaendert <> '' and "
                                 "(user_geaendert is null or user_geaendert = '')"),
                  1, {user});
    core().SQLEXE(core().netdb,
                  QStringLiteral("update vorgang set user_erstellt = ? where datum_erstellt <> '' and "
                                 "(user_erstellt is null or user_erstellt = '')"),
                  1, {user});
}

// The dialect comes from the connection's own rules; the kind argument is not used.
bool AddIdentIndex(trvdb::Connection& c, int /*kind*/) {
    const bool server = c.rules().server;
    const QString name = QLatin1String(schema::IdentIndexName);
    trvdb::Cursor there =
        server
            ? c.query(QStringLiteral("select count(*) from information_schema.statistics where table_schema ="
                                     " database() and table_name = 'artikel' and index_name = ?"),
                      {name})
            : c.query(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?"),
                      {name});
    if (there.isNil()) {
        logLine(QStringLiteral("ident index: cannot look for it: %1").arg(c.lastError().message));
        return false;
    }
    // The server's statistics view holds one row per indexed column, so the test is for more than
    // zero rather than exactly one.
    if (there.integer(1) > 0) return true;
    {
        // The inner block ends the guard's life before the search for duplicates starts on the
        // same connection.
        trvdb::TransactionGuard group(c);
        if (group.execute(
                schema::identIndexStatement(server ? schema::Dialect::MariaDB : schema::Dialect::Sqlite)) &&
            group.commit())
            return true;
        logLine(QStringLiteral("ident index not added: %1").arg(group.error().message));
    }
    // Idents stored twice already stay as they are; the log names them.
    trvdb::Cursor twice = c.query(
        QStringLiteral("select min(ident_nr), count(*) from artikel group by %1 having "
                       "count(*) > 1")
            .arg(server ? QStringLiteral("ident_nr") : QStringLiteral("rtrim(ident_nr) collate nocase")));
    for (; !twice.isNil() && !twice.eof(); twice.moveNext())
        logLine(QStringLiteral("ident stored %1 times: %2").arg(twice.text(2), twice.text(1)));
    // Reached after any failure to add the index, also when no duplicates were found to log.
    return false;
}
