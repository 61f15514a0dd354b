#include "vendrix/app/Maintenance.h"

#include "controls/Dialogs.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace vendrix {

namespace {

bool knownKind(int kind) {
    return kind >= 0 && kind <= 2;
}

void needConnection(const char* name) {
    if (!App.connectionFor(App.netdb))
        throw trvdb::NilObjectException(QStringLiteral("%1: no connection").arg(QLatin1String(name)));
}

bool hasTable(const char* name) {
    trvdb::Connection* c = App.connectionFor(App.netdb);
    for (trvdb::Cursor l = c->tableList(); !l.isNil() && !l.eof(); l.moveNext())
        if (l.text(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

void deletealldata() {
    const int kind = App.netdb;
    if (!knownKind(kind)) {
        controls::msgBox(QStringLiteral("Error in ImportData:DBtype"));
        return;
    }
    needConnection("deletealldata");
    static const char* const tables[] = {"artikel",           "artikelart",       "customfind",
                                         "hersteller",        "kosten",           "kostenstelle",
                                         "vendrix",           "vendrix_defaults", "vendrix_messdaten",
                                         "vendrix_pmdaten",   "vendrix_pmindex",  "vendrix_stammdaten",
                                         "vendrix_xferdaten", "vendrix_xlations", "pruefer",
                                         "pruefkatalog",      "pruefkatalogpos",  "pruefkatalogpos_extern",
                                         "pruefpos",          "pruefpos_extern",  "user",
                                         "vorgabewerte",      "vorgang",          "vorgangpos",
                                         "vorgangundo",       "metasearch"};
    for (const char* t : tables)
        App.SQLEXE(kind, QStringLiteral("delete from %1").arg(QLatin1String(t)), 0);
    App.SQLEXE(kind, QStringLiteral("delete from trv_version where id = ?"), 1, {4});
    // A table of an older schema; asking first keeps a refusal out of the group.
    if (hasTable("vendrixdefaults")) App.SQLEXE(kind, QStringLiteral("drop table vendrixdefaults"), 1);
    App.SQLEXE(kind,
               QStringLiteral("insert into user (user_id, status_id, name1, notes) values (?, ?, ?, ?)"), 0,
               {0, 1, QString(), QStringLiteral("Do not delete")});
    App.SQLEXE(
        kind,
        QStringLiteral(
            "insert into pruefer (pruefer_id, status_id, name1, notes, intern) values (?, ?, ?, ?, ?)"),
        0, {0, 1, QString(), QStringLiteral("Do not delete"), QStringLiteral("1")});
    App.SQLEXE(kind,
               QStringLiteral("insert into kostenstelle (kostenstelle_id, status_id, benennung1, benennung2, "
                              "notes) values (?, ?, ?, ?, ?)"),
               1,
               {1, 1, QStringLiteral("PMA"), QString::fromUtf8("Prüfmittelausgabe"),
                QStringLiteral("Do not delete")});
    controls::msgBox(QString::fromUtf8("Alle Daten gelöscht"));
}

void DeleteVorgaenge() {
    const int kind = App.netdb;
    bool stood = true;
    if (knownKind(kind)) {
        needConnection("DeleteVorgaenge");
        // Only the deleted checks' positions; the other transactions keep theirs.
        stood = App.SQLEXE(kind,
                           QStringLiteral("delete from vorgangpos where vorgang_id in (select vorgang_id "
                                          "from vorgang where vorgangart_id = ?)"),
                           0, {8}) &&
                App.SQLEXE(kind, QStringLiteral("delete from vorgang where vorgangart_id = ?"), 0, {8}) &&
                App.SQLEXE(kind, QStringLiteral("delete from vendrix"), 1);
        // A refused statement rolled the group back; end it so nothing of it is kept.
        if (!stood) App.SQLEXE(kind, QStringLiteral("select 1"), 1);
    }
    if (stood) controls::msgBox(QStringLiteral("Daten erfolgreich gelöscht"));
}

void LoadDefaults() {
    const QString file = App.xfername + QStringLiteral(".defnt");
    try {
        const QString folder = paths::programFolder();
        if (folder.isEmpty()) throw trvdb::NilObjectException(QStringLiteral("no program folder"));
        const QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path)) {
            controls::msgBox(QStringLiteral("Fehler: Die Definitionsdatei ") + file +
                             QStringLiteral(" ist nicht vorhanden"));
            return;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw trvdb::NilObjectException(QStringLiteral("cannot open ") + path);
        QStringDecoder cp1252("windows-1252");
        QStringList lines = cp1252(f.readAll()).operator QString().split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r')) l.chop(1);
        qsizetype at = 0;
        // An empty line and the end of the file both read as an empty text.
        auto next = [&]() -> QString { return at < lines.size() ? lines[at++] : QString(); };
        QString format;
        if (!lines.isEmpty() && lines.first() == u"#info") {
            next();
            format = next();
            next();
        }
        if (format != App.xfername) {
            controls::msgBox(QStringLiteral("Fehler in der Definitionsdatei ") + file);
            return;
        }
        const int kind = App.netdb;
        if (knownKind(kind)) needConnection("LoadDefaults");
        while (at < lines.size()) {
            const QString title = next();
            if (title.isEmpty()) continue;
            for (QString entry = next(); !entry.isEmpty(); entry = next()) {
                const qsizetype eq = entry.indexOf(u'=');
                if (eq < 0 || !knownKind(kind)) continue;
                App.SQLEXE(
                    kind,
                    QStringLiteral(
                        "insert into vendrix_defaults (defaultname, ex_code, in_code) values (?, ?, ?)"),
                    1, {title.mid(1), entry.mid(eq + 1), entry.left(eq)});
            }
        }
    } catch (const trvdb::NilObjectException& e) {
        logLine(QStringLiteral("LoadDefaults: %1").arg(QString::fromUtf8(e.what())));
        controls::msgBox(
            QStringLiteral("DEBUG LaodDefaults: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
    }
}

} // namespace vendrix
