#pragma once

#include <QString>

// TarveloVendrix's own preferences file, Tarvelo's file as it reads it, and
// the database's preference rows.
namespace vendrix {

inline constexpr const char* PreferencesFileName = "TarveloVendrix.preferences";
// The entry under which older versions kept one database password for every
// installation. The companion now takes Tarvelo's password for the connection
// (its entry keyed by what it opens); an old entry is taken over once the
// server has accepted it, and never written.
inline constexpr const char* OlderDbPasswordEntry = "VENDRIXDBPASSWD";

QString preferencesFilePath();

// Reads TarveloVendrix.preferences at start (writes the default file when
// there is none). Bad files are reported in boxes; start-up goes on.
void LoadPreferences();

// Rewrites TarveloVendrix.preferences whole. ADDNEWPM, EXPERTMODE and
// EXPERTOPTION1 come from App.addnewpm, App.expertmode and App.usegeneric. No
// password is kept: neither in the file nor in the credential store, where
// Tarvelo keeps the connection's password. False, with the
// reason in why, when the file could not be written: then nothing is changed.
bool SavePreferences(int kind, const QString& databasename, const QString& databaseuser,
                     const QString& databasepasswd, const QString& host, const QString& port,
                     const QString& importformat, const QString& unused1, const QString& kspath,
                     const QString& unused2, const QString& customerno, bool unused3, bool unused4,
                     QString* why = nullptr);

// Reads Tarvelo.preferences (never writes it): back-end and connection,
// currency, certificate folder, list colours and the product name. The
// server password comes from Tarvelo's entry for the connection
// (App.passwordFrom says from where, or why there is none).
void LoadPrefs();

// The database the run will open, as Tarvelo.preferences names it, read
// without a word to the user: the single-user file by its device and inode
// (every name of it the same), a data source or a server database by its
// name and address.
QString databaseIdentity();

// After the server accepted the password of an older entry: it is kept under
// the connection's key, and the older entry goes once that stood.
void takeOverOlderPassword();

// Reads rows 1 (currency) and 4 (certificate folder) of trv_prefs once connected.
void LoadPreferencesDB();

} // namespace vendrix
