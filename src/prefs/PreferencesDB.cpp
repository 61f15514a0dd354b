#include "app/Application.h"
#include "controls/Dialogs.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "prefs/PreferencesIO.h"

#include <QDir>
#include <QFileInfo>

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

void SavePreferencesDB() {
    try {
        const QString archive = App.pref_Archive ? QStringLiteral("1") : QStringLiteral("0");
        static const char* const labels[] = {"Waehrungssymbol", "Archivieren", "Archivierungsdauer",
                                             "KS Pfad"};
        for (int id = 1; id <= 4; ++id) {
            trvdb::Cursor c = App.SQLSELEKT(
                QStringLiteral("select count(*) from trv_prefs where pref_id = ?"), App.netdb, {id});
            const int count = trvdb::textToInt(c.text(1));
            c.close();
            if (id == 4 && App.pref_kspath.isEmpty()) {
                App.pref_kspath = prefs::defaultKSPath();
                if (App.pref_kspath.isEmpty())
                    throw trvdb::NilObjectException(QStringLiteral("no documents folder"));
            }
            QString value;
            switch (id) {
            case 1:
                value = App.pref_waehrung;
                break;
            case 2:
                value = archive;
                break;
            case 3:
                value = QString::number(App.pref_ArchiveYears);
                break;
            default:
                value = App.pref_kspath;
                break;
            }
            const QString label = QString::fromLatin1(labels[id - 1]);
            if (count == 1) {
                App.SQLEXE(App.netdb,
                           QStringLiteral("update trv_prefs set wert = ?, notes = ? where pref_id = ?"), 1,
                           {value, label, id});
            } else {
                // Delete and insert stand or fall together, so a rejected insert
                // never leaves the preference without its row.
                App.SQLEXE(App.netdb, QStringLiteral("delete from trv_prefs where pref_id = ?"), 0, {id});
                App.SQLEXE(App.netdb,
                           QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (?, ?, ?)"), 1,
                           {id, value, label});
            }
        }
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:SavePreferencesDB"));
    } catch (const std::exception&) {
    }
}
