#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace prefs {

// The desktop's credential store (Secret Service), where the database and SMTP
// passwords live instead of the preferences file. Both programs use the same
// service and entry names.
inline constexpr const char* DbPasswordEntry = "DBPASSWD";
inline constexpr const char* SmtpPasswordEntry = "EMAILSMTPPASSWD";

// What a read found: the text, no such entry, or a store that could not give
// it (none reachable, locked, access refused).
// Locked: the store's collection is locked, so it cannot tell whether it
// holds the entry (a locked collection answers a read as if it did not).
enum class CredentialStatus { Found, NoEntry, Unreachable, Locked };
struct CredentialRead {
    CredentialStatus status = CredentialStatus::NoEntry;
    QString text;
    // Found under an older version's name for every installation, not yet
    // under the key's own.
    bool older = false;
};
CredentialRead readCredentialEntry(const QString& entry);

// The text stored under an entry; nothing when there is no such entry or the
// store cannot be reached.
std::optional<QString> readCredential(const QString& entry);

// Stores a text under an entry, replacing the earlier one. False (with a log
// line that never carries the text) when the store refused it.
bool writeCredential(const QString& entry, const QString& text);

// Removes an entry; true also when there was none.
bool deleteCredential(const QString& entry);

// What a stored password opens. One login keeps several installations and
// servers, so an entry is named by its kind and by the account it opens, never
// by the kind alone.
struct CredentialKey {
    QString entry; // DbPasswordEntry or SmtpPasswordEntry
    QList<std::pair<QString, QString>> opens;

    bool isNull() const { return entry.isEmpty(); }
    // The entry's key in the store: the kind, then what it opens.
    QString storeKey() const;
    bool operator==(const CredentialKey&) const = default;
};

// The database password's key: an ODBC data source (kind 1) with its user, or
// a MySQL server (kind 2) with its port, database and user, spelled as the
// connection takes them. Null for the single-user file, which has none.
CredentialKey databasePasswordKey(int kind, const QString& host, const QString& port, const QString& database,
                                  const QString& user);
// The SMTP password's key: host and user. Null without a host.
CredentialKey smtpPasswordKey(const QString& host, const QString& user);

// The password kept for a key. Where the store has none, an entry of an older
// version (kept under the kind's name alone, for every installation) is
// answered, and left where it is: only what it opens may take it over.
CredentialRead readPassword(const CredentialKey& key);

// Moves the older version's entry to this key when it holds this password,
// once the password was taken by what the key opens, so the installation that
// wrote it still connects and no other one takes it afterwards. True when it
// moved.
// `olderEntry` names that entry where it is not the key's bare name.
bool takeOverOlderPassword(const CredentialKey& key, const QString& password, const QString& olderEntry = {});

// Keeps a password under its key. An empty text or the file's "NA" is no
// password and is never written (true: nothing to keep). False when the store
// refused it.
bool storePassword(const CredentialKey& key, const QString& password);

// Removes the password kept for a key; true also when there was none.
bool forgetPassword(const CredentialKey& key);

// Passwords that a save could not keep, noted beside the preferences file: the
// store's entry for such a key is older than the password last given, so it
// must not be used in its place.
bool passwordNotKept(const CredentialKey& key);
void notePasswordNotKept(const CredentialKey& key, bool notKept);

// Where a server connection's database password comes from, decided alike
// by both programs: the store's entry for what the connection opens wins
// over a clear password left in the preferences file (a file of old, which
// may be stale); then the file's; then the first of the older versions'
// entries (one name for every installation) that holds one. Nothing is moved
// or deleted here: a clear or an older password is kept under the key only
// once the server has taken it. A store that cannot say is named as such,
// never taken for no password needed.
enum class DbPasswordFrom { Store, File, OlderEntry, NoEntry, NotKept, StoreLocked, StoreUnreachable };
struct DbPasswordChoice {
    DbPasswordFrom from = DbPasswordFrom::NoEntry;
    QString text;       // the password to log in with (empty: none)
    QString olderEntry; // the older entry's name, with OlderEntry
};
DbPasswordChoice chooseDbPassword(const CredentialKey& key, const QString& inFile,
                                  const QStringList& olderEntries);

// The service the entries are filed under: "Tarvelo". Tests running side by
// side give each process a service of its own.
QString credentialService();
void setCredentialService(const QString& service);

// Called with true once the store has kept the program waiting for a moment,
// and with false when it has answered, so the program can say what it waits
// for.
void setCredentialWaitNote(std::function<void(bool waiting)> note);

// Tests: while on, every read and write answers as a store that cannot be
// reached.
void setCredentialStoreUnreachable(bool on);

} // namespace prefs
