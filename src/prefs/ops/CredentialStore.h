#pragma once

#include <QString>
#include <optional>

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
};
CredentialRead readCredentialEntry(const QString& entry);

// The text stored under an entry; nothing when there is no such entry or the
// store cannot be reached.
std::optional<QString> readCredential(const QString& entry);

// Stores a text under an entry, replacing the earlier one. False (with a log
// line that never carries the text) when the store refused it.
bool writeCredential(const QString& entry, const QString& text);

// The service the entries are filed under: "Tarvelo". Tests running side by
// side give each process a service of its own.
QString credentialService();
void setCredentialService(const QString& service);

// Tests: while on, every read and write answers as a store that cannot be
// reached.
void setCredentialStoreUnreachable(bool on);

} // namespace prefs
