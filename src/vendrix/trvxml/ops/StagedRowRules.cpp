#include "vendrix/trvxml/ops/StagedRowRules.h"

#include "core/Boxes.h"
#include "core/Core.h"

#include <QSet>

namespace vendrix {

QString identKey(int kind, const QString& ident) {
    QString s = ident;
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    if (kind == 1 || kind == 2) return s.toCaseFolded();
    // The file database folds ASCII letters only.
    for (QChar& c : s)
        if (c.unicode() < 128) c = c.toLower();
    return s;
}

QString refusalOfStagedWork(const trvdb::DbError& error) {
    const int kind = core().netdb;
    const bool missing =
        kind == 0 ? (error.code & 0xff) == 1 && error.message.contains(QLatin1String("no such table"))
                  : error.code == 1146;
    if (missing)
        return deEn("In der Datenbank fehlt eine Tabelle, die diese Arbeit braucht (ihre Meldung steht im "
                    "Protokoll).",
                    "A table this work needs is missing from the database (its message is in the log).");
    return refusalCause(error);
}

bool placeholderValue(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0;
}

const char* const UnknownManufacturerSql =
    "select hersteller_id from hersteller where lower(benennung1) in ('unbekannt', 'unknown')"
    " order by hersteller_id";

QString noManufacturerText() {
    return deEn("Die Datei nennt keinen Hersteller, und die Datenbank hat keinen Hersteller "
                "„unbekannt“; legen Sie ihn in Tarvelo an.",
                "The file names no manufacturer, and the database has no manufacturer "
                "\"unknown\"; add it in Tarvelo.");
}

std::optional<QList<int>> rowsWithoutManufacturer(int importType) {
    const trvdb::Cursor unknown = core().SQLSELEKT(QLatin1String(UnknownManufacturerSql), core().netdb);
    if (unknown.isNil()) return std::nullopt;
    if (!unknown.eof() && unknown.integer(1) > 0) return QList<int>{};
    const trvdb::Cursor toCreate = core().SQLSELEKT(
        QStringLiteral(
            "select data_id from vendrixdaten where stationkey = ? and pm_id = 0 order by data_id"),
        core().netdb, {core().stationkey});
    if (toCreate.isNil()) return std::nullopt;
    QList<int> rows;
    for (trvdb::Cursor c = toCreate; !c.eof(); c.moveNext())
        rows << c.integer(1);
    // Only a Decabase or Prokal file has a manufacturer to name, in its
    // master data; the transfer takes the first such value of a row.
    const char* section = importType == 1 ? "STAMMDATEN" : importType == 2 ? "PMSTAMM" : nullptr;
    if (!section || rows.isEmpty()) return rows;
    const trvdb::Cursor named = core().SQLSELEKT(
        QStringLiteral("select data_id, wert from vendrixdatenpos where stationkey = ? and sektion = ?"
                       " and benennung = 'Hersteller' order by data_id, datapos_id"),
        core().netdb, {core().stationkey, QLatin1String(section)});
    if (named.isNil()) return std::nullopt;
    QSet<int> seen, naming;
    for (trvdb::Cursor c = named; !c.eof(); c.moveNext()) {
        const int id = c.integer(1);
        if (seen.contains(id)) continue;
        seen.insert(id);
        if (!placeholderValue(c.text(2))) naming.insert(id);
    }
    rows.removeIf([&](int id) { return naming.contains(id); });
    return rows;
}

} // namespace vendrix
