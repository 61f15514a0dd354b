#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "prefs/PreferencesWindow.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <optional>

using prefstest::prefsLine;

namespace {

class CredentialStore : public prefstest::PrefsTest {};

// Every byte the program keeps in its preferences folder.
QByteArray everythingInThePreferencesFolder() {
    QByteArray all;
    QDirIterator it(prefs::preferencesFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    return all;
}

TEST_F(CredentialStore, TheRealStoreKeepsEntries) {
    ASSERT_TRUE(prefs::writeCredential("DBPASSWD", "s3cr3t")) << "no credential store on the session bus";
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("s3cr3t"));
    ASSERT_TRUE(prefs::writeCredential("DBPASSWD", "other"));
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("other"));
    EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::nullopt);
}

// The keys of the passwords the preferences in App name.
prefs::CredentialKey dbKey(int kind) {
    return prefs::databasePasswordKey(kind, App.pref_hostip, App.pref_portnumber, App.pref_databasename,
                                      App.pref_databaseuser);
}
prefs::CredentialKey mailKey() {
    return prefs::smtpPasswordKey(App.pref_emailsmtpserver, App.pref_emailuser);
}
std::optional<QString> storedFor(const prefs::CredentialKey& key) {
    const prefs::CredentialRead r = prefs::readPassword(key);
    return r.status == prefs::CredentialStatus::Found ? std::optional<QString>(r.text) : std::nullopt;
}

TEST_F(CredentialStore, PasswordsGoToTheStoreNeverIntoTheFile) {
    App.pref_netdbneu = 2;
    App.pref_databasepasswd = "db-Pässwörd";
    App.pref_emailsmtpserver = "mail.example";
    App.pref_emailpasswd = "smtp-secret";
    SavePreferences();
    const QByteArray files = everythingInThePreferencesFolder();
    EXPECT_TRUE(files.contains("<DBPASSWD>NA</DBPASSWD>"));
    EXPECT_TRUE(files.contains("<EMAILSMTPPASSWD>NA</EMAILSMTPPASSWD>"));
    EXPECT_FALSE(files.contains("db-P"));
    EXPECT_FALSE(files.contains("smtp-secret"));
    EXPECT_EQ(storedFor(dbKey(2)), std::optional<QString>("db-Pässwörd"));
    EXPECT_EQ(storedFor(mailKey()), std::optional<QString>("smtp-secret"));

    App.reset();
    App.applyStartValues();
    LoadPreferences(0);
    EXPECT_EQ(App.pref_databasepasswd, "db-Pässwörd");
    EXPECT_EQ(App.pref_emailpasswd, "smtp-secret");
}

TEST_F(CredentialStore, WithoutPasswordsNothingIsWrittenToTheStore) {
    App.pref_netdbneu = 0;
    App.pref_databasepasswd = "unused";
    App.pref_emailpasswd = "";
    SavePreferences();
    // A first write would have the desktop create a keyring for nothing.
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::nullopt);
    EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::nullopt);
    App.reset();
    App.applyStartValues();
    LoadPreferences(0);
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(App.pref_emailpasswd, "") << "the file's NA is no password";
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::nullopt);
}

TEST_F(CredentialStore, APasswordInAnOlderFileIsReadAndMovedToTheStore) {
    ASSERT_TRUE(prefs::writeCredential("DBPASSWD", "from-store"));
    writePrefsFile(prefsLine({{"NETWORKDB", "1"},
                              {"DBPASSWD", "from-file"},
                              {"EMAILSMTPSERVER", "mail.example"},
                              {"EMAILSMTPPASSWD", "mail-file"}}));
    LoadPreferences(0);
    EXPECT_EQ(App.pref_databasepasswd, "from-file");
    EXPECT_EQ(App.pref_emailpasswd, "mail-file");
    // The mail password moves at this first start already; the database's
    // waits for its server, as a stale one must never replace a stored one.
    EXPECT_TRUE(readPrefsFile().contains("from-file"));
    EXPECT_FALSE(readPrefsFile().contains("mail-file"));
    EXPECT_NE(storedFor(dbKey(1)), std::optional<QString>("from-file"));
    // The server took it: out of the file, into the store.
    prefs::serverTookPassword();
    EXPECT_FALSE(readPrefsFile().contains("from-file"));
    EXPECT_TRUE(readPrefsFile().contains("<NETWORKDB>1</NETWORKDB>"));
    EXPECT_EQ(storedFor(dbKey(1)), std::optional<QString>("from-file"));

    App.pref_netdbneu = 1;
    SavePreferences();
    EXPECT_FALSE(readPrefsFile().contains("from-file"));
    EXPECT_FALSE(readPrefsFile().contains("mail-file"));
    EXPECT_EQ(storedFor(dbKey(1)), std::optional<QString>("from-file"));
    EXPECT_EQ(storedFor(mailKey()), std::optional<QString>("mail-file"));
}

TEST_F(CredentialStore, WithoutAnEntryTheFileValueStays) {
    writePrefsFile(prefsLine({{"DBPASSWD", "NA"}, {"EMAILSMTPPASSWD", "NA"}}));
    App.pref_databasepasswd = "before";
    LoadPreferences(0);
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(App.pref_emailpasswd, "") << "the file's NA is no password";
    // An absent key is read from the store too.
    ASSERT_TRUE(prefs::writeCredential("EMAILSMTPPASSWD", "stored"));
    writePrefsFile(prefsLine({{"EMAILSMTPSERVER", "mail.example"}}));
    LoadPreferences(0);
    EXPECT_EQ(App.pref_emailpasswd, "stored");
}

} // namespace

namespace {

// Reads and writes answer as a store that cannot be reached, for one test.
struct StoreUnreachable {
    StoreUnreachable() { prefs::setCredentialStoreUnreachable(true); }
    ~StoreUnreachable() { prefs::setCredentialStoreUnreachable(false); }
};

TEST_F(CredentialStore, AnUnreachableStoreIsToldApartFromAMissingEntry) {
    {
        StoreUnreachable off;
        EXPECT_EQ(prefs::readCredentialEntry("DBPASSWD").status, prefs::CredentialStatus::Unreachable);
        EXPECT_FALSE(prefs::writeCredential("DBPASSWD", "x"));
    }
    EXPECT_EQ(prefs::readCredentialEntry("DBPASSWD").status, prefs::CredentialStatus::NoEntry);
}

// The program is ending: every wait returns at once, before the store has
// answered, until the main loop has run again.
struct ProgramEnding {
    ProgramEnding() { QCoreApplication::exit(0); }
    ~ProgramEnding() {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        QCoreApplication::exec();
    }
};

TEST_F(CredentialStore, AnAnswerAfterTheWaitEndedIsNeitherTakenNorFatal) {
    const bool stored = prefs::writeCredential("DBPASSWD", "s3cr3t");
    {
        ProgramEnding ending;
        // No answer is no password, never an empty one, and no stored one.
        EXPECT_EQ(prefs::readCredentialEntry("DBPASSWD").status, prefs::CredentialStatus::Unreachable);
        EXPECT_FALSE(prefs::writeCredential("EMAILSMTPPASSWD", "x"));
    }
    // The store works its jobs in turn: the late answers to the two above
    // come in before this one's.
    const prefs::CredentialRead again = prefs::readCredentialEntry("DBPASSWD");
    if (stored) {
        EXPECT_EQ(again.status, prefs::CredentialStatus::Found);
        EXPECT_EQ(again.text, "s3cr3t");
    } else {
        EXPECT_EQ(again.status, prefs::CredentialStatus::Unreachable);
    }
}

TEST_F(CredentialStore, ThePasswordIsUnavailableOnlyWhenAServerNeedsItFromAnUnreachableStore) {
    struct Case {
        const char* name;
        bool reachable;
        QList<prefs::Setting> settings;
        bool unavailable;
        QString password;
    };
    const Case cases[] = {
        {"server, no store", false, {{"NETWORKDB", "2"}, {"DBPASSWD", "NA"}}, true, ""},
        {"ODBC, no store, key absent", false, {{"NETWORKDB", "1"}}, true, ""},
        {"single-user file, no store", false, {{"NETWORKDB", "0"}}, false, ""},
        {"server, store without entry", true, {{"NETWORKDB", "2"}}, false, ""},
        {"server, clear text in an old file", false, {{"NETWORKDB", "2"}, {"DBPASSWD", "old"}}, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App.reset();
        App.applyStartValues();
        writePrefsFile(prefsLine(c.settings));
        {
            std::optional<StoreUnreachable> off;
            if (!c.reachable) off.emplace();
            LoadPreferences(0);
        }
        EXPECT_EQ(prefs::dbPasswordUnavailable(), c.unavailable);
        EXPECT_EQ(App.pref_databasepasswd, c.password);
    }
    // A later read that finds the store clears the flag.
    writePrefsFile(prefsLine({{"NETWORKDB", "2"}}));
    LoadPreferences(0);
    EXPECT_FALSE(prefs::dbPasswordUnavailable());
}

TEST_F(CredentialStore, SavingWithoutAStoreSaysThePasswordWillBeAskedFor) {
    const QString german =
        QString::fromUtf8("Das Datenbank-Kennwort konnte nicht im Kennwortspeicher des Systems "
                          "abgelegt werden. Es wird bei jedem Start abgefragt.");
    const QString english = "The database password could not be kept in the system's password store. It will "
                            "be asked for at each start.";
    StoreUnreachable off;
    App.pref_netdbneu = 2;
    App.pref_databasepasswd = "server-secret";
    SavePreferences();
    EXPECT_EQ(shownTexts(), QStringList{german});
    // Never kept in the file instead.
    EXPECT_TRUE(readPrefsFile().contains("<DBPASSWD>NA</DBPASSWD>"));
    EXPECT_FALSE(readPrefsFile().contains("server-secret"));

    App.sprachversion = 1;
    SavePreferences();
    EXPECT_EQ(shownTexts(), (QStringList{german, english}));

    // Nothing to keep: no word.
    App.pref_netdbneu = 0;
    SavePreferences();
    App.pref_netdbneu = 2;
    App.pref_databasepasswd.clear();
    SavePreferences();
    EXPECT_EQ(shownTexts().size(), 2);
}

} // namespace

namespace {

// Another installation of the same login: a preferences folder of its own,
// against the one credential store. In use while entered; the test's own
// folder comes back at the end.
class Installation {
  public:
    explicit Installation(const QString& name) : folder_(testenv::freshDir(name)) {}
    void enter() const { qputenv("XDG_CONFIG_HOME", folder_.toUtf8()); }

  private:
    QString folder_;
};

struct OwnInstallations {
    QByteArray before = qgetenv("XDG_CONFIG_HOME");
    ~OwnInstallations() { qputenv("XDG_CONFIG_HOME", before); }
};

// A start of the program in the installation in use.
void restart() {
    App.reset();
    App.applyStartValues();
    LoadPreferences(0);
}

// What a user types into the preferences window before "Speichern".
struct Typed {
    int row = 2; // "ODBC", "MySQL", "Einzelplatz"
    QString database, user, password, host, port;
    QString mailServer, mailUser, mailPassword;
};

void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void saveInTheWindow(const Typed& t) {
    Preferences* w = Preferences::get();
    w->PopupMenu1->setListIndex(t.row);
    if (t.row != 2) {
        retype(w->EditField2, t.database);
        retype(w->EditField3, t.user);
        retype(w->EditField4, t.password);
    }
    if (t.row == 1) {
        retype(w->EditField6, t.host);
        retype(w->EditField7, t.port);
    }
    retype(w->EditField8, t.mailServer);
    retype(w->EditField11, t.mailUser);
    retype(w->EditField12, t.mailPassword);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Preferences::instance(), nullptr) << "Speichern did not close the window";
}

// Each installation and each server keeps its own password: a save of one
// never writes over another's, and a spell on the single-user file leaves the
// server's password in place.
TEST_F(CredentialStore, EachInstallationAndServerKeepsItsOwnPassword) {
    OwnInstallations own;
    const Installation server("server"), single("single"), odbc("odbc");
    server.enter();
    restart();
    saveInTheWindow(
        {1, "tarvelo", "anna", "a-secret", "db1.example", "3306", "mail.a.example", "anna", "a-mail"});
    single.enter();
    restart();
    saveInTheWindow({});
    odbc.enter();
    restart();
    saveInTheWindow({0, "lager", "bert", "c-secret", {}, {}, "mail.c.example", "bert", "c-mail"});

    struct Case {
        const Installation& installation;
        int netdb;
        const char *password, *mail;
    };
    const Case cases[] = {
        {server, 2, "a-secret", "a-mail"}, {single, 0, "", ""}, {odbc, 1, "c-secret", "c-mail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.netdb);
        c.installation.enter();
        restart();
        EXPECT_EQ(App.netdb, c.netdb);
        EXPECT_EQ(App.pref_databasepasswd, c.password);
        EXPECT_EQ(App.pref_emailpasswd, c.mail);
        EXPECT_FALSE(prefs::dbPasswordUnavailable());
    }

    // The server installation moves to the single-user file and, after a
    // start there, back to its server, the password left empty.
    server.enter();
    restart();
    saveInTheWindow({2, {}, {}, {}, {}, {}, "mail.a.example", "anna", "a-mail"});
    restart();
    ASSERT_EQ(App.netdb, 0);
    saveInTheWindow({1, "tarvelo", "anna", "", "db1.example", "3306", "mail.a.example", "anna", "a-mail"});
    restart();
    EXPECT_EQ(App.netdb, 2);
    EXPECT_EQ(App.pref_databasepasswd, "a-secret");
    EXPECT_FALSE(prefs::dbPasswordUnavailable());
}

// An installation from before the passwords had keys of their own kept them
// under the bare names: the server installation that wrote them takes them
// over at its first start, once, and no other installation gets them.
TEST_F(CredentialStore, AnOlderSingleEntryIsTakenOverOnceByTheServerInstallation) {
    OwnInstallations own;
    ASSERT_TRUE(prefs::writeCredential("DBPASSWD", "old-secret"));
    ASSERT_TRUE(prefs::writeCredential("EMAILSMTPPASSWD", "old-mail"));
    const Installation single("single"), server("server"), other("other");
    single.enter();
    writePrefsFile(prefsLine({{"NETWORKDB", "0"}}));
    restart();
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("old-secret"))
        << "the single-user installation took what it never wrote";

    const QList<prefs::Setting> serverFile = {{"NETWORKDB", "2"},       {"DBNAME", "tarvelo"},
                                              {"DBUSERNAME", "anna"},   {"DBHOST", "db1.example"},
                                              {"DBPORT", "3306"},       {"EMAILSMTPSERVER", "mail.example"},
                                              {"EMAILSMTPUSER", "anna"}};
    server.enter();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        writePrefsFile(prefsLine(serverFile));
        restart();
        EXPECT_EQ(App.pref_databasepasswd, "old-secret");
        EXPECT_EQ(App.pref_emailpasswd, "old-mail");
        // The database password moves only once its server took it.
        if (start == 0) {
            EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("old-secret"));
        }
        prefs::serverTookPassword();
        EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::nullopt);
        EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::nullopt);
    }

    other.enter();
    QList<prefs::Setting> otherFile = serverFile;
    otherFile[3] = {"DBHOST", "db2.example"};
    otherFile[5] = {"EMAILSMTPSERVER", "mail2.example"};
    writePrefsFile(prefsLine(otherFile));
    restart();
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(App.pref_emailpasswd, "");
}

// An empty password and the file's "NA" are no passwords: a save never
// writes them, and the password kept for that server stays, also one the
// start read and the window's save then found empty.
TEST_F(CredentialStore, NoPlaceholderIsEverWrittenIntoTheStore) {
    restart();
    App.pref_hostip = "db1.example";
    App.pref_databasename = "tarvelo";
    App.pref_databaseuser = "anna";
    App.pref_emailsmtpserver = "mail.example";
    App.pref_emailuser = "anna";
    ASSERT_TRUE(prefs::storePassword(dbKey(2), "kept"));
    ASSERT_TRUE(prefs::storePassword(mailKey(), "kept-mail"));
    for (const char* placeholder : {"", "NA"}) {
        SCOPED_TRACE(placeholder);
        App.pref_netdbneu = 2;
        App.pref_databasepasswd = placeholder;
        App.pref_emailpasswd = placeholder;
        SavePreferences();
        EXPECT_EQ(storedFor(dbKey(2)), std::optional<QString>("kept"));
        EXPECT_EQ(storedFor(mailKey()), std::optional<QString>("kept-mail"));
        EXPECT_EQ(storedFor(dbKey(1)), std::nullopt);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(" | ").toStdString();
    }
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::nullopt);
    EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::nullopt);

    // Read at the start, empty in the window: the stored ones stay.
    restart();
    ASSERT_EQ(App.pref_databasepasswd, "kept");
    ASSERT_EQ(App.pref_emailpasswd, "kept-mail");
    saveInTheWindow({1, "tarvelo", "anna", "", "db1.example", "", "mail.example", "anna", ""});
    restart();
    EXPECT_EQ(App.pref_databasepasswd, "kept");
    EXPECT_EQ(App.pref_emailpasswd, "kept-mail");
}

// Two installations of one server that differ in one of port, database and
// user keep a password each: read back at their next starts, neither has the
// other's.
TEST_F(CredentialStore, InstallationsDifferingInOnePartOfTheLoginKeepTheirOwnPasswords) {
    OwnInstallations own;
    const Typed base{1, "tarvelo", "anna", {}, "db1.example", "3306", {}, {}, {}};
    struct Pair {
        const char* name;
        Typed second;
    };
    Pair pairs[] = {{"port", base}, {"database", base}, {"user", base}};
    pairs[0].second.port = "3307";
    pairs[1].second.database = "lager";
    pairs[2].second.user = "bert";
    for (Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const Installation first(QStringLiteral("first-%1").arg(p.name)),
            second(QStringLiteral("second-%1").arg(p.name));
        Typed one = base;
        one.password = QStringLiteral("first-%1").arg(p.name);
        p.second.password = QStringLiteral("second-%1").arg(p.name);
        first.enter();
        restart();
        saveInTheWindow(one);
        second.enter();
        restart();
        saveInTheWindow(p.second);
        for (const auto& [installation, expected] :
             {std::pair{&first, one.password}, std::pair{&second, p.second.password}}) {
            installation->enter();
            restart();
            EXPECT_EQ(App.pref_databasepasswd, expected);
        }
    }
}

// A start of a server installation whose passwords an earlier run saved in
// the window: "a-secret" and "a-mail".
void startWithAServersPasswords() {
    restart();
    saveInTheWindow(
        {1, "tarvelo", "anna", "a-secret", "db1.example", "3306", "mail.a.example", "anna", "a-mail"});
    restart();
    ASSERT_EQ(App.pref_databasepasswd, "a-secret");
}

// The single-user file and back to the server in one session, the password
// fields left as the window shows them: both stored passwords stay.
TEST_F(CredentialStore, ATypeSwitchAndBackInOneSessionKeepsTheStoredPasswords) {
    OwnInstallations own;
    const Installation server("switch");
    server.enter();
    ASSERT_NO_FATAL_FAILURE(startWithAServersPasswords());
    saveInTheWindow({2, {}, {}, {}, {}, {}, "mail.a.example", "anna", ""});
    saveInTheWindow({1, "tarvelo", "anna", "", "db1.example", "3306", "mail.a.example", "anna", ""});
    restart();
    EXPECT_EQ(App.netdb, 2);
    EXPECT_EQ(App.pref_databasepasswd, "a-secret");
    EXPECT_EQ(App.pref_emailpasswd, "a-mail");
    EXPECT_FALSE(prefs::dbPasswordUnavailable());
}

// A store that does not answer at "Speichern": the box names the password
// that could not be kept, and not the one that did not change.
TEST_F(CredentialStore, TheBoxNamesOnlyThePasswordsTheStoreCouldNotKeep) {
    OwnInstallations own;
    const Installation server("refusing");
    server.enter();
    ASSERT_NO_FATAL_FAILURE(startWithAServersPasswords());
    responder.shown.clear();
    {
        StoreUnreachable off;
        App.pref_netdbneu = 2;
        App.pref_emailpasswd = "new-mail";
        SavePreferences();
    }
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(
                                "Das E-Mail-Kennwort konnte nicht im Kennwortspeicher des Systems "
                                "abgelegt werden. Es gilt nur, bis das Programm endet.")});
    responder.shown.clear();
    {
        StoreUnreachable off;
        App.pref_databasepasswd = "b-secret";
        App.pref_emailpasswd = "newer-mail";
        SavePreferences();
    }
    EXPECT_EQ(shownTexts(),
              QStringList{QString::fromUtf8(
                  "Das Datenbank-Kennwort und das E-Mail-Kennwort konnten nicht im Kennwortspeicher des "
                  "Systems abgelegt werden. Das Datenbank-Kennwort wird bei jedem Start abgefragt, das "
                  "E-Mail-Kennwort gilt nur, bis das Programm endet.")});
}

} // namespace
