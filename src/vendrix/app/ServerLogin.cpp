#include "vendrix/app/ServerLogin.h"

#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "db/Connection.h"
#include "prefs/ops/CredentialStore.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"

namespace vendrix {

namespace {

PasswordAsker& passwordAsker() {
    static PasswordAsker ask;
    return ask;
}

bool& givenUp() {
    static bool up = false;
    return up;
}

void say(const QString& text) {
    logLine(text);
    controls::msgBox(text);
}

// A password that cannot be read is asked for before any login is tried:
// the server would refuse one that was never sent. So is one kept nowhere
// for a server (a data source may hold its own).
std::optional<PasswordAsk> unreadable(PasswordFrom from) {
    switch (from) {
    case PasswordFrom::NoEntry:
        if (App.netdb != 2) return std::nullopt;
        return PasswordAsk::NotKept;
    case PasswordFrom::NotKept:
        return PasswordAsk::NotKept;
    case PasswordFrom::StoreLocked:
        return PasswordAsk::StoreLocked;
    case PasswordFrom::StoreUnreachable:
        return PasswordAsk::StoreUnreachable;
    default:
        return std::nullopt;
    }
}

// What the user is told when the login ends without a password: that the
// program ends, and what provides the password on this computer.
QString givenUpWords(PasswordAsk why) {
    const QString start =
        deEn("Ohne das Kennwort der Datenbank „%1“ kann TarveloVendrix nicht arbeiten und wird beendet. ",
             "Without the password of the database \"%1\" TarveloVendrix cannot work and ends. ")
            .arg(App.pref_databasename);
    switch (why) {
    case PasswordAsk::Refused:
        return start + deEn("Melden Sie sich einmal mit Tarvelo auf diesem Rechner an: das Kennwort, mit dem "
                            "die Anmeldung gelingt, legt Tarvelo im Kennwortspeicher des Systems ab, und "
                            "TarveloVendrix nimmt es beim nächsten Start von dort.",
                            "Log in once with Tarvelo on this computer: Tarvelo keeps the password that "
                            "logs in in the system's password store, and TarveloVendrix takes it from there "
                            "at its next start.");
    case PasswordAsk::NotKept:
        return start + deEn("Das Kennwort ist nicht im Kennwortspeicher des Systems abgelegt: TarveloVendrix "
                            "fragt bei jedem Start danach, bis Tarvelo es dort ablegt (wenn Sie die "
                            "Voreinstellungen von Tarvelo auf diesem Rechner speichern).",
                            "The password is not kept in the system's password store: TarveloVendrix asks "
                            "for it at each start until Tarvelo keeps it there (when you save Tarvelo's "
                            "preferences on this computer).");
    case PasswordAsk::StoreLocked:
        return start + deEn("Der Kennwortspeicher des Systems ist gesperrt: entsperren Sie ihn und starten "
                            "Sie TarveloVendrix erneut.",
                            "The system's password store is locked: unlock it and start TarveloVendrix "
                            "again.");
    case PasswordAsk::StoreUnreachable:
        break;
    }
    return start + deEn("Der Kennwortspeicher des Systems ist nicht erreichbar: TarveloVendrix fragt bei "
                        "jedem Start nach dem Kennwort, bis er wieder antwortet.",
                        "The system's password store cannot be reached: TarveloVendrix asks for the "
                        "password at each start until it answers again.");
}

prefs::CredentialKey connectionKey() {
    const Application& a = App;
    return prefs::databasePasswordKey(a.netdb, a.pref_hostip, a.pref_portnumber, a.pref_databasename,
                                      a.pref_databaseuser);
}

// After the server refused the stored password: the one that has just
// logged in replaces it, as Tarvelo's login window does. A clear password
// of Tarvelo's file that the store cannot take stays where it is, in the
// file, and logs in as before: nothing is lost, so nobody is told or asked.
void keepPasswordThatLoggedIn(bool fromTarvelosFile = false) {
    const prefs::CredentialKey key = connectionKey();
    if (key.isNull()) return;
    const QString& password = App.pref_databasepasswd;
    if (password.isEmpty() || password == QLatin1String("NA")) {
        // The server took no password: the refused one opens nothing.
        prefs::forgetPassword(key);
        prefs::notePasswordNotKept(key, false);
        return;
    }
    const bool kept = prefs::storePassword(key, password);
    if (!kept && fromTarvelosFile) {
        logLine(
            QStringLiteral("the password of Tarvelo's file was not kept in the store; it stays in the file"));
        return;
    }
    prefs::notePasswordNotKept(key, !kept);
    if (kept) {
        App.passwordFrom = PasswordFrom::Store;
        return;
    }
    controls::msgBox(deEn("Das Datenbank-Kennwort konnte nicht im Kennwortspeicher des Systems abgelegt "
                          "werden. Es wird bei jedem Start abgefragt.",
                          "The database password could not be kept in the system's password store. It "
                          "will be asked for at each start."));
}

} // namespace

QString passwordAskNote(PasswordAsk why) {
    switch (why) {
    case PasswordAsk::Refused:
        return deEn("Der Datenbank-Server hat das Kennwort abgelehnt. Ein Kennwort, mit dem die Anmeldung "
                    "gelingt, ersetzt es im Kennwortspeicher des Systems.",
                    "The database server refused the password. A password that logs in replaces it in "
                    "the system's password store.");
    case PasswordAsk::NotKept:
        return deEn(
            "Das Kennwort ist nicht im Kennwortspeicher des Systems abgelegt. Bitte geben Sie es ein.",
            "The password is not kept in the system's password store. Please enter it.");
    case PasswordAsk::StoreLocked:
        return deEn("Der Kennwortspeicher des Systems ist gesperrt. Bitte geben Sie das Kennwort ein.",
                    "The system's password store is locked. Please enter the password.");
    case PasswordAsk::StoreUnreachable:
        break;
    }
    return deEn("Der Kennwortspeicher des Systems ist nicht erreichbar. Bitte geben Sie das Kennwort ein.",
                "The system's password store cannot be reached. Please enter the password.");
}

AskingForPasswords::AskingForPasswords(PasswordAsker ask) : previous_(std::move(passwordAsker())) {
    passwordAsker() = std::move(ask);
    givenUp() = false;
}

AskingForPasswords::~AskingForPasswords() {
    passwordAsker() = std::move(previous_);
}

bool loginGivenUp() {
    return givenUp();
}

std::shared_ptr<trvdb::Connection> logInToServer(const QString& logName,
                                                 const std::function<ServerAttempt()>& attempt) {
    givenUp() = false;
    std::optional<PasswordAsk> ask = unreadable(App.passwordFrom);
    bool storedRefused = false;
    for (;;) {
        if (ask) {
            std::optional<QString> typed;
            if (passwordAsker()) typed = passwordAsker()(*ask);
            if (!typed) {
                say(givenUpWords(*ask));
                givenUp() = true;
                return {};
            }
            App.pref_databasepasswd = *typed;
        }
        ServerAttempt tried = attempt();
        if (tried.conn) {
            // A clear password of the file that the server took is kept
            // under the connection's key, as a typed one is.
            if (storedRefused || App.passwordFrom == PasswordFrom::NoEntry)
                keepPasswordThatLoggedIn();
            else if (App.passwordFrom == PasswordFrom::File && !ask)
                keepPasswordThatLoggedIn(true);
            else if (!ask)
                takeOverOlderPassword();
            return tried.conn;
        }
        logLine(QStringLiteral("%1: %2").arg(logName, tried.log));
        say(tried.words);
        if (!tried.refused) return {};
        // Without a window to ask in, the refusal's words are all there is.
        if (!passwordAsker()) {
            givenUp() = true;
            return {};
        }
        // The password that did not come from the user is refused: the one
        // that logs in replaces it. A typed one refused is asked for again
        // for the reason it was asked for.
        if (!ask) {
            storedRefused = true;
            ask = PasswordAsk::Refused;
        }
    }
}

} // namespace vendrix
