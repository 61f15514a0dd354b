#include "PrefsTestSupport.h"

#include "app/Application.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

TEST_F(CredentialStore, PasswordsGoToTheStoreNeverIntoTheFile) {
    App.pref_netdbneu = 2;
    App.pref_databasepasswd = "db-Pässwörd";
    App.pref_emailpasswd = "smtp-secret";
    SavePreferences();
    const QByteArray files = everythingInThePreferencesFolder();
    EXPECT_TRUE(files.contains("<DBPASSWD>NA</DBPASSWD>"));
    EXPECT_TRUE(files.contains("<EMAILSMTPPASSWD>NA</EMAILSMTPPASSWD>"));
    EXPECT_FALSE(files.contains("db-P"));
    EXPECT_FALSE(files.contains("smtp-secret"));
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("db-Pässwörd"));
    EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::optional<QString>("smtp-secret"));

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

    // A password cleared later does not stay in the store.
    ASSERT_TRUE(prefs::writeCredential("EMAILSMTPPASSWD", "old-secret"));
    App.pref_emailpasswd = "NA";
    SavePreferences();
    EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::optional<QString>("NA"));
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::nullopt);
}

TEST_F(CredentialStore, APasswordInAnOlderFileIsReadAndMovedToTheStore) {
    ASSERT_TRUE(prefs::writeCredential("DBPASSWD", "from-store"));
    writePrefsFile(
        prefsLine({{"NETWORKDB", "1"}, {"DBPASSWD", "from-file"}, {"EMAILSMTPPASSWD", "mail-file"}}));
    LoadPreferences(0);
    EXPECT_EQ(App.pref_databasepasswd, "from-file");
    EXPECT_EQ(App.pref_emailpasswd, "mail-file");
    // Moved at this first start already: out of the file, into the store.
    EXPECT_FALSE(readPrefsFile().contains("from-file"));
    EXPECT_FALSE(readPrefsFile().contains("mail-file"));
    EXPECT_TRUE(readPrefsFile().contains("<NETWORKDB>1</NETWORKDB>"));
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("from-file"));

    App.pref_netdbneu = 1;
    SavePreferences();
    EXPECT_FALSE(readPrefsFile().contains("from-file"));
    EXPECT_FALSE(readPrefsFile().contains("mail-file"));
    EXPECT_EQ(prefs::readCredential("DBPASSWD"), std::optional<QString>("from-file"));
    EXPECT_EQ(prefs::readCredential("EMAILSMTPPASSWD"), std::optional<QString>("mail-file"));
}

TEST_F(CredentialStore, WithoutAnEntryTheFileValueStays) {
    writePrefsFile(prefsLine({{"DBPASSWD", "NA"}, {"EMAILSMTPPASSWD", "NA"}}));
    App.pref_databasepasswd = "before";
    LoadPreferences(0);
    EXPECT_EQ(App.pref_databasepasswd, "");
    EXPECT_EQ(App.pref_emailpasswd, "") << "the file's NA is no password";
    // An absent key is read from the store too.
    ASSERT_TRUE(prefs::writeCredential("EMAILSMTPPASSWD", "stored"));
    writePrefsFile(prefsLine({}));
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
