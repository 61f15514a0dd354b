#pragma once

// The login to a server database (ODBC or MySQL) on Tarvelo's settings. A
// password that could not be read is asked for before anything is sent; a
// password the server refuses is told in Tarvelo's words and asked for again.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace trvdb {
class Connection;
}

namespace vendrix {

// Why the password is asked for.
enum class PasswordAsk { NotKept, StoreLocked, StoreUnreachable, Refused };

// The line the password window shows for it, in the words of Tarvelo's
// login window.
QString passwordAskNote(PasswordAsk why);

// Asks the user for the database password; nothing when the user gave up.
// Without an asker nothing is asked and the login ends with its words.
using PasswordAsker = std::function<std::optional<QString>(PasswordAsk why)>;

// The asker of a start's connect, for the life of the object (the main
// window's start asks in its login window); it also clears what an earlier
// login gave up.
class AskingForPasswords {
  public:
    explicit AskingForPasswords(PasswordAsker ask);
    ~AskingForPasswords();
    AskingForPasswords(const AskingForPasswords&) = delete;
    AskingForPasswords& operator=(const AskingForPasswords&) = delete;

  private:
    PasswordAsker previous_;
};

// One try to connect with the password in App.
struct ServerAttempt {
    std::shared_ptr<trvdb::Connection> conn; // null when it failed
    bool refused = false;                    // the server refused the login
    QString words;                           // what the user is told of a failure
    QString log;                             // the client library's own words
};

// Tries until a connection stands, a failure is not a refusal, or the user
// gives up; every failure has been told. A password that logs in after the
// stored one was refused replaces it in the credential store, and an older
// entry's password that logs in is taken over.
std::shared_ptr<trvdb::Connection> logInToServer(const QString& logName,
                                                 const std::function<ServerAttempt()>& attempt);

// Whether the last login ended without a password: the user gave up, or
// none could be read and none asked for. The user has been told what
// provides it; the program does not go on without a database.
bool loginGivenUp();

} // namespace vendrix
