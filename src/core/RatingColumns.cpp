/*
 * Takes the NOT NULL constraint off the rating columns, in a way that depends on the back-end. On
 * the SQLite file it rewrites the table's stored create statement: it asks which columns are
 * constrained, splits the column list, strips those definitions and writes the text back with a
 * raised schema version. On a server it alters one column at a time. Columns that already allow no
 * value are passed over, so a second run changes nothing, and a failure is logged while the
 * remaining columns are still tried.
 */
#include "core/RatingColumns.h"

#include "core/Log.h"

#include <QRegularExpression>
#include <QStringList>

namespace schema {

namespace {

struct RatingColumn {
    const char* table;
    const char* column;
};

// Both ways walk this list, but allowOnSqlite also names its tables in its own loop; a column of a
// further table needs both.
constexpr RatingColumn kColumns[] = {{"artikel", "rating"}, {"artikel", "ratingavg"}, {"vorgang", "rating"}};

// The parts of a table's column list, split at the commas outside brackets.
QStringList definitions(const QString& body) {
    QStringList parts;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < body.size(); ++i) {
        const QChar ch = body.at(i);
        if (ch == QLatin1Char('(')) ++depth;
        if (ch == QLatin1Char(')')) --depth;
        // A comma inside brackets belongs to a type or constraint: "a int, b decimal(10,2)" gives
        // "a int" and " b decimal(10,2)". Blanks are kept, so joining the parts with commas gives
        // the same text again.
        if (ch == QLatin1Char(',') && depth == 0) {
            parts << body.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << body.mid(start);
    return parts;
}

// The column a definition names, without quotes.
QString definedName(const QString& definition) {
    // The first word is the name, so "Rating" in quotes gives rating, in the lower case of
    // kColumns. A table constraint gives a word such as primary, which matches no rating column.
    QString name = definition.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    static const QString quotes = QStringLiteral("\"'`[]");
    while (!name.isEmpty() && quotes.contains(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && quotes.contains(name.back()))
        name.chop(1);
    return name.toLower();
}

// The single-user file keeps a table's statement; SQLite's own way to drop a
// NOT NULL constraint without copying the table is to rewrite that text.
bool allowOnSqlite(trvdb::Connection& c) {
    bool ok = true;
    for (const char* table : {"artikel", "vorgang"}) {
        QStringList notNull;
        trvdb::Cursor info = c.query(QStringLiteral("pragma table_info(%1)").arg(QLatin1String(table)));
        if (info.isNil()) continue; // the connection check tells of a missing table
        // The cursor counts its columns from 1: in table_info 2 is the name and 4 the not-null
        // mark.
        for (; !info.eof(); info.moveNext())
            for (const RatingColumn& col : kColumns)
                if (qstrcmp(col.table, table) == 0 &&
                    info.text(2).compare(QLatin1String(col.column), Qt::CaseInsensitive) == 0 &&
                    info.integer(4) != 0)
                    notNull << QLatin1String(col.column);
        info.close();
        if (notNull.isEmpty()) continue;
        trvdb::Cursor master = c.query(
            QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"), {table});
        const QString sql = master.isNil() || master.eof() ? QString() : master.text(1);
        master.close();
        trvdb::Cursor version = c.query(QStringLiteral("pragma schema_version"));
        const qint64 schemaVersion = version.isNil() || version.eof() ? -1 : version.integer(1);
        version.close();
        // The first opening and the last closing bracket enclose the column list; what follows the
        // list, such as "without rowid", is carried over by sql.mid(close).
        const qsizetype open = sql.indexOf(QLatin1Char('('));
        const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open || schemaVersion < 0) {
            logLine(QStringLiteral("rating columns of %1: the table's statement could not be read")
                        .arg(QLatin1String(table)));
            ok = false;
            continue;
        }
        // The blanks before the constraint go with it, and so does a conflict clause: "rating
        // integer not null on conflict ignore" becomes "rating integer".
        static const QRegularExpression constraint(
            QStringLiteral("\\s+not\\s+null(\\s+on\\s+conflict\\s+\\w+)?"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList parts = definitions(sql.mid(open + 1, close - open - 1));
        for (QString& part : parts)
            if (notNull.contains(definedName(part))) part.remove(constraint);
        const QString relaxed = sql.left(open + 1) + parts.join(QLatin1Char(',')) + sql.mid(close);
        trvdb::TransactionGuard group(c);
        // The order matters: SQLite refuses to update sqlite_master until writable_schema is on,
        // and the raised schema_version makes connections read the changed statement again. The
        // chain stops at the first step that fails.
        const bool stood =
            group.execute(QStringLiteral("pragma writable_schema = on")) &&
            group.execute(
                QStringLiteral("update sqlite_master set sql = ? where type = 'table' and name = ?"),
                {relaxed, table}) &&
            group.execute(QStringLiteral("pragma schema_version = %1").arg(schemaVersion + 1)) &&
            group.execute(QStringLiteral("pragma writable_schema = off")) && group.commit();
        if (!stood) {
            logLine(
                QStringLiteral("rating columns of %1: %2").arg(QLatin1String(table), group.error().message));
            ok = false;
            continue;
        }
        logLine(QStringLiteral("rating columns of %1 may now be empty: %2")
                    .arg(QLatin1String(table), notNull.join(QStringLiteral(", "))));
    }
    return ok;
}

// The number types a server's rating column may have; each keeps its type.
const char* numberType(const QString& dataType) {
    static const char* const types[] = {"tinyint", "smallint", "mediumint", "int",    "integer",
                                        "bigint",  "double",   "float",     "decimal"};
    // The entry of this list is returned, not the server's text, so the alter statement is built
    // from fixed words; nullptr means a type that is not a number.
    for (const char* t : types)
        if (dataType.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

bool allowOnServer(trvdb::Connection& c) {
    bool ok = true;
    for (const RatingColumn& col : kColumns) {
        // The query asks only for a NOT NULL column, so an empty result also means that nothing is
        // left to do.
        trvdb::Cursor type = c.query(QStringLiteral("select data_type from information_schema.columns where"
                                                    " table_schema = database() and table_name = ? and"
                                                    " column_name = ? and is_nullable = 'NO'"),
                                     {QLatin1String(col.table), QLatin1String(col.column)});
        // A source without the server's catalogue cannot have been made NOT NULL by us.
        if (type.isNil() || type.eof()) continue;
        const QString dataType = type.text(1);
        type.close();
        const char* keep = numberType(dataType);
        if (!keep) {
            logLine(QStringLiteral("rating column %1.%2 is of type %3 and stays NOT NULL")
                        .arg(QLatin1String(col.table), QLatin1String(col.column), dataType));
            ok = false;
            continue;
        }
        trvdb::TransactionGuard group(c);
        // A modify states the column's definition anew: the type must be repeated to be kept, and
        // a default that is not repeated is lost.
        if (!group.execute(
                QStringLiteral("alter table %1 modify %2 %3 null")
                    .arg(QLatin1String(col.table), QLatin1String(col.column), QLatin1String(keep))) ||
            !group.commit()) {
            logLine(QStringLiteral("rating column %1.%2: %3")
                        .arg(QLatin1String(col.table), QLatin1String(col.column), group.error().message));
            ok = false;
            continue;
        }
        logLine(QStringLiteral("rating column %1.%2 may now be empty")
                    .arg(QLatin1String(col.table), QLatin1String(col.column)));
    }
    return ok;
}

} // namespace

bool allowUnratedRows(trvdb::Connection& c) {
    return c.kind() == trvdb::BackendKind::SqliteFile ? allowOnSqlite(c) : allowOnServer(c);
}

} // namespace schema
