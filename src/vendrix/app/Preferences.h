#pragma once

#include <QString>

// TarveloVendrix's own preferences file, Tarvelo's file as it reads it, and
// the database's preference rows.
namespace vendrix {

inline constexpr const char* PreferencesFileName = "TarveloVendrix.preferences";
// The credential-store entry of the companion's database password (Tarvelo
// keeps its own under prefs::DbPasswordEntry).
inline constexpr const char* DbPasswordEntry = "VENDRIXDBPASSWD";

QString preferencesFilePath();

// Reads TarveloVendrix.preferences at start (writes the default file when
// there is none). Bad files are reported in boxes; start-up goes on.
void LoadPreferences();

// Rewrites TarveloVendrix.preferences whole. ADDNEWPM, EXPERTMODE and
// EXPERTOPTION1 come from App.addnewpm, App.expertmode and App.usegeneric; the
// password goes to the credential store, never the file. False, with the
// reason in why, when the file could not be written: then nothing is changed.
bool SavePreferences(int kind, const QString& databasename, const QString& databaseuser,
                     const QString& databasepasswd, const QString& host, const QString& port,
                     const QString& importformat, const QString& unused1, const QString& kspath,
                     const QString& unused2, const QString& customerno, bool unused3, bool unused4,
                     QString* why = nullptr);

// Reads Tarvelo.preferences (never writes it): back-end and connection,
// currency, certificate folder, list colours and the product name.
void LoadPrefs();

// Reads rows 1 (currency) and 4 (certificate folder) of trv_prefs once connected.
void LoadPreferencesDB();

} // namespace vendrix
