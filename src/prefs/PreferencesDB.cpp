/*
 * Carries four preference rows of trv_prefs between the database and App: 1 the currency, 2 the
 * archive switch, 3 the archive years, 4 the certificate folder. Loading and reloading share
 * takeRows and differ only in whether a failure shows a message. Saving goes through writeRows
 * inside a transaction that its caller opens and commits. readingOf notes what was shown and what
 * the rows held, so that a later writeRows can tell whether someone else changed them meanwhile.
 */
#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/LockedRead.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "core/TextFit.h"
#include "db/Connection.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "prefs/PreferencesIO.h"

#include <QDir>
#include <QFileInfo>
#include <map>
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

// Takes rows 1-4 into the program; told, a row it cannot take says so.
void takeRows(bool tell) {
    QString badPath; // the row-4 text, when it names no folder at all
    // The rows are taken one after the other, so a failure at row 3 leaves rows 1 and 2 already in
    // App and the folder as it was.
    try {
        const QString currency = readRow(1);
        // An empty or missing row 1 leaves the program's current currency in place.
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
        // A relative text names no folder; it goes to the handler below, which quotes it in the
        // message as it was stored.
        if (!QDir::isAbsolutePath(path)) {
            badPath = folder;
            throw trvdb::NilObjectException(QStringLiteral("no folder item for ") + folder);
        }
        // An absolute folder that is not there is passed over without a message, and App keeps the
        // folder it had; folderNote is what puts this into words.
        if (QFileInfo(path).isDir()) App.pref_kspath = path;
    } catch (const trvdb::NilObjectException&) {
        if (tell) controls::msgBox(certificatePathMessage(badPath));
    } catch (const std::exception&) {
        if (tell)
            controls::msgBox(
                App.sprachversion == 0
                    ? QStringLiteral("Es ist ein unbekannter Fehler aufgetreten. Bitte kontaktieren Sie "
                                     "den Hersteller.  Errorcode: Undefied.LoadPreferencesDB")
                    : QStringLiteral("An undefiened error occured. Please contact the developer.  "
                                     "Errorcode: Undefied.LoadPreferencesDB"));
    }
}

} // namespace

// No note means there is nothing to tell: the text is empty, or the folder exists and can be read.
// Otherwise the note pairs the folder with a reason, and for an unreachable one adds the folder
// App uses instead.
std::optional<prefs::FolderNote> prefs::folderNote(const QString& folder) {
    if (folder.isEmpty()) return std::nullopt;
    const QString path = posixFolderPath(folder);
    const bool absolute = QDir::isAbsolutePath(path);
    const QFileInfo info(path);
    const bool german = App.sprachversion == 0;
    // The converted path is shown only if it is absolute; other text appears as it was entered.
    const QString shown = absolute ? path : folder;
    // As the start decides: a folder that is there is taken, readable or not.
    if (absolute && info.isDir()) {
        if (info.isReadable()) return std::nullopt;
        return FolderNote{shown, german ? QString::fromUtf8("An diesem Arbeitsplatz nicht lesbar.")
                                        : QStringLiteral("Not readable at this workstation.")};
    }
    const QString inUse = App.pref_kspath;
    if (inUse.isEmpty())
        return FolderNote{shown, german ? QString::fromUtf8("An diesem Arbeitsplatz nicht erreichbar; hier "
                                                            "wird kein KS-Ordner verwendet.")
                                        : QStringLiteral("Not reachable at this workstation; no certificate "
                                                         "folder is used here.")};
    return FolderNote{
        shown, german ? QString::fromUtf8("An diesem Arbeitsplatz nicht erreichbar; verwendet "
                                          "wird %1")
                            .arg(inUse)
                      : QStringLiteral("Not reachable at this workstation; in use here: %1").arg(inUse)};
}

void LoadPreferencesDB() {
    takeRows(true);
}

void ReloadPreferencesDB() {
    takeRows(false);
}

QString prefs::rowColumn(int id) {
    return QString::number(id);
}

prefs::Reading prefs::readingOf(const SavedValues& shown) {
    Reading r{shown, {}};
    r.rows.known = true;
    for (int id = 1; id <= 4; ++id) {
        const QString column = rowColumn(id);
        // Ids start at 1 and the list at 0; value() gives an empty string when the list is
        // shorter, where an index would run past its end.
        r.rows.shown[column] = shown.rows.value(id - 1);
        // Without an open database the rows are not written; a row that
        // cannot be read is read again by the save.
        QString value;
        if (App.connected == 0) try {
                value = readRow(id);
            } catch (const trvdb::NilObjectException&) {
            }
        // Every column gets an entry, even an empty one when the row was not read, so shown and
        // row always hold the same four keys.
        r.rows.row[column] = value;
    }
    return r;
}

// Writes the rows but never commits; that is left to the caller, who does so only after Written.
// With a reading, planSave decides which rows are written and whether the save must give way;
// without one, all four are written. standing returns the values found before the write, in id
// order, whatever the outcome once all rows are read.
prefs::RowsEnd prefs::writeRows(trvdb::TransactionGuard& guard, const QStringList& values,
                                const QStringList& texts, const otherdesk::Reading* reading,
                                trvdb::DbError& refused, QStringList& standing) {
    // Stored in the notes column beside each value; the label of preference id is at id - 1.
    static const char* const labels[] = {"Waehrungssymbol", "Archivieren", "Archivierungsdauer", "KS Pfad"};
    std::map<QString, std::size_t> counts;
    std::map<QString, QVariant> stored;
    std::vector<otherdesk::Control> controls;
    standing.clear();
    for (int id = 1; id <= 4; ++id) {
        const QString column = rowColumn(id);
        // Locked up to the save's commit, so the row is written as it stands.
        const std::vector<QStringList> found =
            otherdesk::lockedRows(QStringLiteral("select wert from trv_prefs where pref_id = ?"), {id});
        counts[column] = found.size();
        // A reader takes the first row.
        standing << (found.empty() ? QString() : found.front().value(0));
        stored[column] = standing.back();
        controls.push_back({column, texts.value(id - 1), values.value(id - 1)});
    }
    std::vector<std::pair<QString, QVariant>> writes;
    if (reading) {
        const otherdesk::Plan plan = otherdesk::planSave(
            otherdesk::fieldsOf(*reading, controls), [&](const QString& column) { return stored[column]; });
        if (plan.changedElsewhere) {
            // Nothing has been written yet; the rollback ends the transaction, so the rows locked
            // above are free again.
            guard.rollback();
            return RowsEnd::ChangedElsewhere;
        }
        writes = plan.writes;
    } else {
        for (const otherdesk::Control& c : controls)
            writes.emplace_back(c.column, c.value);
    }
    std::vector<std::pair<QString, trvdb::Params>> statements;
    for (const auto& [column, value] : writes) {
        const int id = column.toInt();
        const QString label = QString::fromLatin1(labels[id - 1]);
        // Only a single existing row can simply be updated. With no row, or with several, delete
        // and insert leave exactly one: three rows for id 2 become one.
        if (counts[column] == 1) {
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
    // All statements are checked before the first one runs, so a folder text too long for row 4 is
    // found while rows 1 to 3 are still untouched.
    for (const auto& [sql, params] : statements)
        if (std::optional<trvdb::DbError> misfit = textfit::refusal(App.netdb, sql, params)) {
            guard.rollback();
            refused = *misfit;
            return RowsEnd::Refused;
        }
    // The order matters: for a replaced row the delete comes directly before its insert.
    for (const auto& [sql, params] : statements)
        if (!guard.execute(sql, params)) {
            refused = guard.error();
            return RowsEnd::Refused;
        }
    return RowsEnd::Written;
}

void SavePreferencesDB() {
    trvdb::DbError refused;
    bool stood = false;
    try {
        if (App.pref_kspath.isEmpty()) {
            // The default folder stays in App even if the save fails afterwards.
            App.pref_kspath = prefs::defaultKSPath();
            if (App.pref_kspath.isEmpty())
                throw trvdb::NilObjectException(QStringLiteral("no documents folder"));
        }
        trvdb::Connection* c = core().connectionFor(App.netdb);
        if (!c) throw trvdb::NilObjectException(QStringLiteral("no connection"));
        {
            // The inner block ends the guard's life before a refusal is reported, so the guard is
            // gone by the time reportRefused runs.
            trvdb::TransactionGuard guard(*c);
            const QStringList values = prefs::savedFromApp().rows;
            QStringList standing;
            // The null reading means no comparison with other desks: App's values replace all four
            // rows.
            stood = prefs::writeRows(guard, values, values, nullptr, refused, standing) ==
                    prefs::RowsEnd::Written;
            // A commit that fails counts as a refusal too, and its error is the one reported
            // below.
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
