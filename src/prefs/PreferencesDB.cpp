#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/TextFit.h"
#include "db/Connection.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "prefs/PreferencesIO.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <vector>

namespace {

// The first row's wert of a preference; empty when there is no row.
QString readRow(int prefId) {
    trvdb::Cursor c =
        App.SQLSELEKT(QStringLiteral("select wert from trv_prefs where pref_id = ?"), App.netdb, {prefId});
    const QString text = c.text(1);
    c.close();
    return text;
}

QString certificatePathMessage(const QString& path) {
    if (App.sprachversion == 0)
        return QStringLiteral("Der voreingestellte Kalibrierschein-Pfad '") + path +
               QStringLiteral("' existiert nicht. Bitte passen Sie die Voreinstellungen an.");
    return QStringLiteral("The defined certificate path '") + path +
           QStringLiteral("' does not exists. Please change your preferences settings.");
}

} // namespace

void LoadPreferencesDB() {
    QString badPath; // the row-4 text, when it names no folder at all
    try {
        const QString currency = readRow(1);
        if (!currency.isEmpty()) App.pref_waehrung = currency;
        App.pref_Archive = trvdb::textToInt(readRow(2)) != 0;
        App.pref_ArchiveYears = trvdb::textToInt(readRow(3));
        const QString folder = readRow(4);
        if (folder.isEmpty()) {
            const QString def = prefs::defaultKSPath();
            if (def.isEmpty()) throw trvdb::NilObjectException(QStringLiteral("no documents folder"));
            App.pref_kspath = def;
            return;
        }
        const QString path = prefs::posixFolderPath(folder);
        if (!QDir::isAbsolutePath(path)) {
            badPath = folder;
            throw trvdb::NilObjectException(QStringLiteral("no folder item for ") + folder);
        }
        if (QFileInfo(path).isDir()) App.pref_kspath = path;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(certificatePathMessage(badPath));
    } catch (const std::exception&) {
        controls::msgBox(
            App.sprachversion == 0
                ? QStringLiteral("Es ist ein unbekannter Fehler aufgetreten. Bitte kontaktieren Sie "
                                 "den Hersteller.  Errorcode: Undefied.LoadPreferencesDB")
                : QStringLiteral("An undefiened error occured. Please contact the developer.  "
                                 "Errorcode: Undefied.LoadPreferencesDB"));
    }
}

bool prefs::writeRows(trvdb::TransactionGuard& guard, const QStringList& values, const QStringList* opened,
                      trvdb::DbError& refused) {
    static const char* const labels[] = {"Waehrungssymbol", "Archivieren", "Archivierungsdauer", "KS Pfad"};
    std::vector<std::pair<QString, trvdb::Params>> statements;
    for (int id = 1; id <= 4; ++id) {
        // Locked up to the save's commit on a server, so the row is written
        // as it stands.
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select wert from trv_prefs where pref_id = ?") +
                                            otherdesk::lockClause(),
                                        App.netdb, {id});
        int count = 0;
        for (; !c.eof(); c.moveNext())
            ++count;
        c.close();
        const QString value = values.value(id - 1);
        // A row the window left as it opened stays as it stands, another
        // desk's value included.
        if (count == 1 && opened && opened->value(id - 1) == value) continue;
        const QString label = QString::fromLatin1(labels[id - 1]);
        if (count == 1) {
            statements.emplace_back(
                QStringLiteral("update trv_prefs set wert = ?, notes = ? where pref_id = ?"),
                trvdb::Params{value, label, id});
        } else {
            // Delete and insert stand or fall together, so a rejected insert
            // never leaves the preference without its row.
            statements.emplace_back(QStringLiteral("delete from trv_prefs where pref_id = ?"),
                                    trvdb::Params{id});
            statements.emplace_back(
                QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (?, ?, ?)"),
                trvdb::Params{id, value, label});
        }
    }
    for (const auto& [sql, params] : statements)
        if (std::optional<trvdb::DbError> misfit = textfit::refusal(App.netdb, sql, params)) {
            guard.rollback();
            refused = *misfit;
            return false;
        }
    for (const auto& [sql, params] : statements)
        if (!guard.execute(sql, params)) {
            refused = guard.error();
            return false;
        }
    return true;
}

void SavePreferencesDB() {
    trvdb::DbError refused;
    bool stood = false;
    try {
        if (App.pref_kspath.isEmpty()) {
            App.pref_kspath = prefs::defaultKSPath();
            if (App.pref_kspath.isEmpty())
                throw trvdb::NilObjectException(QStringLiteral("no documents folder"));
        }
        trvdb::Connection* c = core().connectionFor(App.netdb);
        if (!c) throw trvdb::NilObjectException(QStringLiteral("no connection"));
        {
            trvdb::TransactionGuard guard(*c);
            stood = prefs::writeRows(guard, prefs::savedFromApp().rows, nullptr, refused);
            if (stood && !guard.commit()) {
                refused = guard.error();
                stood = false;
            }
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:SavePreferencesDB"));
        return;
    } catch (const std::exception&) {
        return;
    }
    if (!stood) newids::reportRefused(App.netdb, refused);
}
