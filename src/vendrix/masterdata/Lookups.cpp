/*
 * Looks up master data by name and gives back an id, an interval or a note for the user.
 * rowsByName() lets the database preselect rows and then decides on each name itself; it keeps
 * "query failed" apart from "no such name". For the Read and Find functions named() turns a failed
 * query into an exception, and reported() turns that into a message box and a fallback value.
 * verdictTranslation() goes past both and hands the failure to its caller.
 */
#include "vendrix/masterdata/Lookups.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "db/Connection.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"

namespace vendrix {

// Reads the first row only, so the query's order decides which of several rows with the same name
// counts. Columns count from 0 over the requested ones, without the name; no row or no such column
// gives an empty text.
QString NamedRows::text(std::size_t column) const {
    return rows.empty() || column >= rows.front().size() ? QString() : rows.front()[column];
}

int NamedRows::integer(std::size_t column) const {
    return trvdb::textToInt(text(column));
}

// Table, column and condition texts go into the SQL as they are, so values belong in params. An
// empty result with failed unset means that no row bears the name.
NamedRows rowsByName(const QString& table, const QStringList& columns, const QString& nameColumn,
                     const QString& name, const QString& orderColumn, const QString& where,
                     const trvdb::Params& params) {
    NamedRows out;
    const QString sql =
        QStringLiteral("select %1, %2 from %3 where %4upper(trim(%1)) like upper(?) escape '!'"
                       " order by %5")
            .arg(nameColumn, columns.join(QStringLiteral(", ")), table,
                 where.isEmpty() ? QString() : where + QStringLiteral(" and "), orderColumn);
    // Bound in the order of the question marks: the condition stands before the name in the SQL,
    // so its values come first. For verdictTranslation() that is format, then the name.
    trvdb::Params all = params;
    all << nameCandidates(name);
    const trvdb::Cursor cur = core().SQLSELEKT(sql, core().netdb, all);
    if (cur.isNil()) {
        out.failed = true;
        return out;
    }
    for (trvdb::Cursor c = cur; !c.eof(); c.moveNext()) {
        // The like pattern only narrows the rows down; sameName() has the last word.
        if (!sameName(c.text(1), name)) continue;
        std::vector<QString> row;
        // The cursor counts from 1 and column 1 is the name, so requested column 0 is read from 2.
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(c.text(i + 2));
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Three answers: no value when the query failed, 0 when no row names a verdict, otherwise a
// positive id. With rows 0, 3 and 7 in that order the result is 3.
std::optional<int> verdictTranslation(const QString& text, int format) {
    const NamedRows found = rowsByName(QStringLiteral("befund_extern"), {QStringLiteral("xlation")},
                                       QStringLiteral("benennung1"), text, QStringLiteral("xlation"),
                                       QStringLiteral("imptype_id = ? and vendor_id = 94"), {format});
    if (found.failed) return std::nullopt;
    // The first translation that names a verdict.
    for (const auto& row : found.rows)
        if (const int id = trvdb::textToInt(row.front()); id > 0) return id;
    return 0;
}

namespace {

// No failure reaches the loader or the window that asks: a missing object
// (a refused query, no connection) is shown with the operation's text and
// reads as "not found".
template <class R, class F> R reported(const QString& nilText, R fallback, F&& body) {
    // The missing object is caught first and gets the box; other standard exceptions go to the log
    // without one. Both end in the fallback.
    try {
        return body();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(nilText);
    } catch (const std::exception& e) {
        logLine(QString::fromLocal8Bit(e.what()));
    }
    return fallback;
}

// A look-up by name that failed: what was looked for, and why it failed.
QString lookupFailed(const char* whatDe, const char* whatEn, const QString& name) {
    // Callers build this text as an argument of reported(), so the connection is looked at before
    // the query runs.
    const trvdb::Connection* c = core().connectionFor(core().netdb);
    const QString why =
        c && c->isOpen()
            ? deEn("die Datenbank hat die Abfrage abgelehnt", "the database refused the query")
            : deEn("es besteht keine Verbindung zur Datenbank", "there is no connection to the database");
    return deEn("%1 „%2“ konnte nicht nachgeschlagen werden: %3.", "%1 “%2” could not be looked up: %3.")
        .arg(deEn(whatDe, whatEn), name, why);
}

QString debugNil(const char* operation) {
    return QStringLiteral("DEBUG %1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!")
        .arg(QLatin1String(operation));
}

} // namespace

namespace {

// A row by its name, by the one rule; a failed query throws the missing
// object the caller reports.
NamedRows named(const char* table, const char* column, const char* nameColumn, const QString& name,
                const char* order, const char* operation, const QString& where = {},
                const trvdb::Params& params = {}) {
    NamedRows found = rowsByName(QLatin1String(table), {QLatin1String(column)}, QLatin1String(nameColumn),
                                 name, QLatin1String(order), where, params);
    // Thrown here so that a failed query is not taken for an unknown name; an empty result is
    // returned as it is.
    if (found.failed) {
        logLine(QStringLiteral("%1: query failed").arg(QLatin1String(operation)));
        throw trvdb::NilObjectException(QLatin1String(operation));
    }
    return found;
}

// If several types share the name, the first by artikelart_id counts.
int typeField(const QString& name, const char* column, const char* operation) {
    return named("artikelart", column, "benennung1", name, "artikelart_id", operation).integer(0);
}

} // namespace

int ReadBenennung(const QString& name) {
    return reported(lookupFailed("Der Prüfmitteltyp", "The gauge type", name), 0,
                    [&] { return typeField(name, "artikelart_id", "ReadBenennung"); });
}

int ReadIntervall(const QString& name) {
    return reported(
        lookupFailed("Das Prüfintervall des Prüfmitteltyps", "The test interval of the gauge type", name), 0,
        [&] { return typeField(name, "intervall", "ReadIntervall"); });
}

// Searches only catalogues that are not intern and belong to the import type set in App at the
// time of the call, so that has to be set first.
int ReadKatalogname(const QString& name) {
    return reported(lookupFailed("Der externe Prüfkatalog", "The external test catalogue", name), 0, [&] {
        return named("pruefkatalog", "pruefkatalog_id", "benennung1", name, "pruefkatalog_id",
                     "ReadKatalogname", QStringLiteral("intern = 0 and imptype_id = ?"), {App.importfiletype})
            .integer(0);
    });
}

// Reads the same field as ReadIntervall(); only the text shown on failure differs.
int FindIntervall(const QString& name) {
    return reported(debugNil("FindIntervall"), 0,
                    [&] { return typeField(name, "intervall", "FindIntervall"); });
}

namespace {

// Only looks the name up and words the result; it creates no manufacturer.
QString manufacturerNote(const QString& name) {
    const bool found =
        !named("hersteller", "hersteller_id", "benennung1", name, "hersteller_id", "findhersteller").empty();
    const bool de = core().sprachversion == 0;
    if (found) return de ? QStringLiteral("Herstellername vorhanden") : QStringLiteral("Manufacturer found");
    return de ? QStringLiteral("Herstellername nicht vorhanden. Wird erstellt.")
              : QStringLiteral("Manufacturer not found. Will be created.");
}

} // namespace

// An empty text means that the query failed, as both notes have words.
QString findhersteller(const QString& name) {
    return reported(debugNil("findhersteller"), QString(), [&] { return manufacturerNote(name); });
}

} // namespace vendrix
