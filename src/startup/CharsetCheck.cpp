#include "startup/CharsetCheck.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "db/Connection.h"

namespace {
const char* const CheckTable = "trv_charset_check";
}

bool umlautRoundTripHolds(trvdb::Connection& c) {
    const QString umlaut = QString::fromUtf8("ü");
    // Nothing of the check stays.
    trvdb::TransactionGuard group(c);
    // A temporary table takes the database's character set, so the server
    // converts between it and the driver's: a plain "select ?" would hand
    // the bytes back untouched whatever the driver speaks.
    if (!group.executeTolerated(
            QStringLiteral("create temporary table %1 (t varchar(8))").arg(QLatin1String(CheckTable)))) {
        // Not every source knows temporary tables; no check then.
        logLine(QStringLiteral("character set check skipped: %1").arg(group.error().message));
        return true;
    }
    QString back;
    if (group.executeTolerated(QStringLiteral("insert into %1 (t) values (?)").arg(QLatin1String(CheckTable)),
                               {umlaut})) {
        const trvdb::Cursor cur = c.query(QStringLiteral("select t from %1").arg(QLatin1String(CheckTable)));
        if (!cur.isNil() && !cur.eof()) back = cur.text(1);
    }
    group.executeTolerated(QStringLiteral("drop temporary table %1").arg(QLatin1String(CheckTable)));
    group.rollback();
    if (back != umlaut)
        logLine(QStringLiteral("character set check: \"%1\" came back as \"%2\"").arg(umlaut, back));
    return back == umlaut;
}

void warnWhenUmlautsChange(trvdb::Connection& c) {
    if (umlautRoundTripHolds(c)) return;
    // Too long for the fixed note box: a box that wraps the whole text.
    controls::askCautionTitled(
        deEn("Verbindung - ODBC", "Connect - ODBC.. "),
        deEn("Die ODBC-Datenquelle gibt Umlaute verändert zurück: Namen wie „Müller“ würden falsch angezeigt "
             "und gespeichert, und das Speichern eines Textes mit Umlaut kann fehlschlagen.",
             "The ODBC data source returns accented letters changed: names such as \"Müller\" would be shown "
             "and stored wrongly, and saving a text with an accented letter may fail."),
        deEn("Bitte stellen Sie den Zeichensatz der Datenquelle auf Latin-1 (beim MariaDB-Treiber: CHARSET = "
             "latin1).",
             "Please set the data source's character set to Latin-1 (for the MariaDB driver: CHARSET = "
             "latin1)."),
        {QStringLiteral("OK")}, 0, 0);
}
