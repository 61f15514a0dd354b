#pragma once

#include "core/OtherDesk.h"
#include "db/Connection.h"
#include "prefs/PreferencesFormat.h"
#include "prefs/ops/Folders.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reads Tarvelo.preferences into App at start-up; without a file, writes the
// default file for the start mode (0 ordinary start, anything else the first
// start of an installation) and takes its values.
void LoadPreferences(int startMode);

namespace prefs {
// What a save of the App values writes: the file's document and the values
// of rows 1-4 of trv_prefs (currency, archiving, archive period, certificate
// folder).
struct SavedValues {
    PreferencesDocument file;
    QStringList rows;
};
SavedValues savedFromApp();

// The column of row id (1-4) in a reading of the rows.
QString rowColumn(int id);

// What the preferences window holds of the settings: what its save would
// have written from its controls as it showed them, and rows 1-4 as they
// stood when it read them (each row's shown text is its value in shown.rows).
// Only the window's opening and its save set it.
struct Reading {
    SavedValues shown;
    otherdesk::Reading rows;
};
// The reading of a window that shows `shown`: rows 1-4 are read as they
// stand while a database is open (a missing or unreadable row as empty).
Reading readingOf(const SavedValues& shown);

enum class RowsEnd { Written, Refused, ChangedElsewhere };

// Adds to the guard's group the writes of rows 1-4 (values[i] for row i + 1),
// the rows first read again with a locking read. Without a reading every row
// is written. With one, only a row whose control no longer shows what the
// window showed (texts[i], the value before a default took the place of an
// empty one) is written, and not when it stands as this desk writes it; a
// row another desk changed since the reading to another value than this
// one's is ChangedElsewhere, nothing is written and standing holds rows 1-4
// as they stand. A written row that is missing or doubled is written whole.
// Refused when a statement was refused: the group is rolled back and refused
// says why. Throws trvdb::NilObjectException when a read fails.
RowsEnd writeRows(trvdb::TransactionGuard& guard, const QStringList& values, const QStringList& texts,
                  const otherdesk::Reading* reading, trvdb::DbError& refused, QStringList& standing);
} // namespace prefs

// How a window's save ended.
enum class PreferencesSaved { Stood, NotSaved, ChangedElsewhere };

// Writes the database's preference rows (while a database is open), the whole
// preferences file and the two passwords in the credential store. The file
// and the rows are one decision: when either cannot be written, neither
// changes. False when they were not written; the user has been told why.
bool SavePreferences();
// The same for a window that holds `reading`: only the values its controls
// changed are written, onto the file and the rows as they stand at the save,
// so a save of another window or desk meanwhile keeps what it changed. When
// another desk changed a row this window changes, nothing is written, the
// user is told, and the reading's rows become the rows as they stand
// (ChangedElsewhere: the window shows them).
PreferencesSaved SavePreferences(prefs::Reading& reading);

// Reads rows 1-4 of trv_prefs: currency, archiving, archive period and the
// certificate folder, which take precedence over the file's values.
void LoadPreferencesDB();
// The same without a word: the rows as another desk may have stored them
// since the start, taken before a window shows them.
void ReloadPreferencesDB();

// Writes rows 1-4 of trv_prefs from App, in one group.
void SavePreferencesDB();

namespace prefs {
// Row 4, the shared certificate folder, as stored, when this desk cannot
// use it: the row as the window shows it and a word why, naming the folder
// this desk uses instead (App.pref_kspath, as the start left it). nullopt
// for an empty row or a folder that is there to use.
struct FolderNote {
    QString shown;
    QString why;
};
std::optional<FolderNote> folderNote(const QString& stored);
} // namespace prefs

namespace prefs {

inline constexpr const char* FileName = "Tarvelo.preferences";
inline constexpr const char* ProductName = "Tarvelo";
inline constexpr const char* FileVersion = "3.9.0";

// The user's preferences folder and the file in it; empty when the platform
// gives no such folder.
QString preferencesFolder();
QString preferencesFilePath();

// True after LoadPreferences when a server connection's password was to come
// from the credential store and the store could not give it (the login
// window then asks for it).
bool dbPasswordUnavailable();
// Of those: the store answered, but the last save could not put the password
// there (it said the password would be asked for at each start).
bool dbPasswordNotKept();
// Of those: the store's collection is locked.
bool dbPasswordStoreLocked();

// After the server refused the stored database password: the password that
// has just connected (App's, for the back-end in use) replaces it in the
// credential store. False, with the box that says it will be asked for at
// each start, when the store did not take it.
bool keepPasswordThatConnected();

// After the server took the database password read at the start: an older
// version's entry for every installation that held it moves to this one.
void serverTookPassword();

// True when a DBNAME value is one of the single-user file's own names
// (or empty), not a server database or data source.
bool namesSingleUserFile(const QString& name);

// The document SavePreferences writes for the current App values.
PreferencesDocument documentFromApp();

// The default file of a start mode.
PreferencesDocument defaultDocument(int startMode, int sprachversion, const QString& ksPath);

} // namespace prefs
