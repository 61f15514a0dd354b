#include "vendrix/masterdata/Lookups.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "db/Connection.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"

namespace vendrix {

namespace {

// The first column of the first row as a whole number; 0 for no row, an
// empty or non-numeric text, or a failed query (which throws the missing
// object its caller reports).
int firstNumber(const QString& sql, const trvdb::Params& params, const char* operation) {
    const trvdb::Cursor cur = core().SQLSELEKT(sql, core().netdb, params);
    if (cur.isNil()) {
        logLine(QStringLiteral("%1: query failed").arg(QLatin1String(operation)));
        throw trvdb::NilObjectException(QLatin1String(operation));
    }
    if (cur.eof()) return 0;
    bool ok = false;
    const int n = cur.text(1).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Count first, then the value: the value query runs only when a row exists.
int countThenRead(const QString& table, const QString& column, const QString& where,
                  const trvdb::Params& params, const char* operation) {
    if (firstNumber(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params,
                    operation) <= 0)
        return 0;
    return firstNumber(QStringLiteral("select %1 from %2 where %3").arg(column, table, where), params,
                       operation);
}

// No failure reaches the loader or the window that asks: a missing object
// (a refused query, no connection) is shown with the operation's text and
// reads as "not found".
template <class R, class F> R reported(const QString& nilText, R fallback, F&& body) {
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

int ReadBenennung(const QString& name) {
    return reported(lookupFailed("Der Prüfmitteltyp", "The gauge type", name), 0, [&] {
        return countThenRead(QStringLiteral("artikelart"), QStringLiteral("artikelart_id"),
                             QStringLiteral("benennung1 = ?"), {name}, "ReadBenennung");
    });
}

int ReadIntervall(const QString& name) {
    return reported(
        lookupFailed("Das Prüfintervall des Prüfmitteltyps", "The test interval of the gauge type", name), 0,
        [&] {
            return countThenRead(QStringLiteral("artikelart"), QStringLiteral("intervall"),
                                 QStringLiteral("benennung1 = ?"), {name}, "ReadIntervall");
        });
}

int ReadKatalogname(const QString& name) {
    return reported(lookupFailed("Der externe Prüfkatalog", "The external test catalogue", name), 0, [&] {
        return countThenRead(QStringLiteral("pruefkatalog"), QStringLiteral("pruefkatalog_id"),
                             QStringLiteral("intern = 0 and imptype_id = ? and benennung1 = ?"),
                             {App.importfiletype, name}, "ReadKatalogname");
    });
}

int FindIntervall(const QString& name) {
    return reported(debugNil("FindIntervall"), 0, [&] {
        return firstNumber(QStringLiteral("select intervall from artikelart where benennung1 = ?"), {name},
                           "FindIntervall");
    });
}

namespace {

QString manufacturerNote(const QString& name) {
    const trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select count(*) from hersteller where benennung1 = ?"), core().netdb, {name});
    if (cur.isNil()) {
        logLine(QStringLiteral("findhersteller: query failed"));
        throw trvdb::NilObjectException(QStringLiteral("findhersteller"));
    }
    const bool found = !cur.eof() && cur.integer(1) > 0;
    const bool de = core().sprachversion == 0;
    if (found) return de ? QStringLiteral("Herstellername vorhanden") : QStringLiteral("Manufacturer found");
    return de ? QStringLiteral("Herstellername nicht vorhanden. Wird erstellt.")
              : QStringLiteral("Manufacturer not found. Will be created.");
}

} // namespace

QString findhersteller(const QString& name) {
    return reported(debugNil("findhersteller"), QString(), [&] { return manufacturerNote(name); });
}

} // namespace vendrix
