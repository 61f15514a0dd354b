// The companion's start on a server whose password Tarvelo keeps in the
// credential store: a password refused, not kept, out of reach, or kept in
// the companion's older single-name entry. The user meets the login window
// and the boxes; the store is read back through its own search.
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/StaticText.h"
#include "prefs/ops/CredentialStore.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/app/ServerLogin.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/prefs/PasswordWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;
using vendrix::PasswordWindow;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The user at the login window: notes what it says, then types the
// password and logs in, or gives up when there is nothing to type.
class LoginUser : public controls::RecordingResponder {
  public:
    QStringList typed; // one a window; a window past the list gives up
    QStringList notes;
    QString user;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Login") {
            PasswordWindow* w = PasswordWindow::current();
            if (!w) {
                ADD_FAILURE() << "no login window to answer";
                return controls::RecordingResponder::respond(r);
            }
            notes << w->StaticTextNote->text();
            user = w->EditField1->text();
            EXPECT_TRUE(w->EditField2->text().isEmpty()) << "the window offers a password";
            if (notes.size() <= typed.size()) {
                w->EditField2->setFocus();
                QTest::keyClicks(w->EditField2, typed.at(notes.size() - 1));
                QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            } else {
                QTest::mouseClick(w->PushButton2, Qt::LeftButton);
            }
            return QDialog::Accepted;
        }
        return controls::RecordingResponder::respond(r);
    }
};

const QString Refused = u("Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername oder Kennwort "
                          "stimmen nicht (Benutzer „%1“).");
const QString RefusedNote = u("Der Datenbank-Server hat das Kennwort abgelehnt. Ein Kennwort, mit dem die "
                              "Anmeldung gelingt, ersetzt es im Kennwortspeicher des Systems.");
const QString NotKeptNote =
    u("Das Kennwort ist nicht im Kennwortspeicher des Systems abgelegt. Bitte geben Sie es ein.");
const QString UnreachableNote =
    u("Der Kennwortspeicher des Systems ist nicht erreichbar. Bitte geben Sie das Kennwort ein.");
const QString GivenUpRefused =
    u("Ohne das Kennwort der Datenbank „%1“ kann TarveloVendrix nicht arbeiten und wird beendet. Melden Sie "
      "sich einmal mit Tarvelo auf diesem Rechner an: das Kennwort, mit dem die Anmeldung gelingt, legt "
      "Tarvelo im Kennwortspeicher des Systems ab, und TarveloVendrix nimmt es beim nächsten Start von "
      "dort.");
const QString GivenUpNotKept =
    u("Ohne das Kennwort der Datenbank „%1“ kann TarveloVendrix nicht arbeiten und wird beendet. Das "
      "Kennwort ist nicht im Kennwortspeicher des Systems abgelegt: TarveloVendrix fragt bei jedem Start "
      "danach, bis Tarvelo es dort ablegt (wenn Sie die Voreinstellungen von Tarvelo auf diesem Rechner "
      "speichern).");
const char* const Wrong = "outdated";
const char* const Right = "<right>"; // the test server's password

class PasswordRoad : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        // A quit left pending by an earlier test would end the store's wait at once.
        vtest::takePendingQuit();
        db = std::make_unique<vtest::Database>(GetParam(), false);
        prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("VendrixLogin")));
        right = App.pref_databasepasswd;
        key = prefs::databasePasswordKey(App.netdb, App.pref_hostip, App.pref_portnumber,
                                         App.pref_databasename, App.pref_databaseuser);
        for (const QString& entry : {key.storeKey(), QString::fromLatin1(prefs::DbPasswordEntry),
                                     QString::fromLatin1(vendrix::OlderDbPasswordEntry)})
            prefs::deleteCredential(entry);
        QFile::remove(vtest::prefsFile("Tarvelo.password-not-kept"));
        QFile::remove(vendrix::preferencesFilePath());
        // Tarvelo's preferences name the server; the password is in the store.
        const int kind = App.netdb;
        const QByteArray file =
            QStringLiteral("<?xml version=\"1.0\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
                           "<VERSION>3.9.0</VERSION></GENERAL><USERPREF><NETWORKDB>%1</NETWORKDB>"
                           "<DBNAME>%2</DBNAME><DBUSERNAME>%3</DBUSERNAME><DBPASSWD>NA</DBPASSWD>"
                           "<DBHOST>%4</DBHOST><DBPORT>%5</DBPORT></USERPREF></ROOT>\n")
                .arg(kind)
                .arg(App.pref_databasename, App.pref_databaseuser,
                     kind == 2 ? App.pref_hostip : QStringLiteral("NA"),
                     kind == 2 ? App.pref_portnumber : QStringLiteral("NA"))
                .toUtf8();
        QFile f(vtest::prefsFile("Tarvelo.preferences"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    void TearDown() override {
        prefs::setCredentialStoreUnreachable(false);
        end();
        // No entry of this suite's store is left for a later test to read.
        for (const QString& entry : {key.storeKey(), QString::fromLatin1(prefs::DbPasswordEntry),
                                     QString::fromLatin1(vendrix::OlderDbPasswordEntry)})
            prefs::deleteCredential(entry);
        db.reset();
        QFile::remove(vtest::prefsFile("Tarvelo.password-not-kept"));
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }

    // A start of the program: its window opens, connects or gives up.
    Fenster1* start() {
        Fenster1* w = Fenster1::get();
        vtest::flush();
        return w;
    }
    static void end() {
        if (Fenster1::isOpen()) Fenster1::get()->close();
        vtest::flush();
    }
    // What the store keeps under an entry, as its own search finds it.
    static QString stored(const QString& entry) {
        const prefs::CredentialRead r = prefs::readCredentialEntry(entry);
        return r.status == prefs::CredentialStatus::Found ? r.text : QStringLiteral("(none)");
    }
    QString pw(const char* p) const { return QLatin1String(p) == QLatin1String(Right) ? right : u(p); }
    QString refused() const { return Refused.arg(App.pref_databaseuser); }

    std::unique_ptr<vtest::Database> db;
    QString right;
    prefs::CredentialKey key;
    LoginUser user;
    controls::ScopedResponder scope{&user};
};

// Tarvelo's entry holds a password the server no longer takes: the refusal in
// Tarvelo's words, then the login window; the password that logs in replaces
// the refused one, and the next start needs no window. Given up, the one box
// says how the password comes, and the stored one stays.
TEST_P(PasswordRoad, ARefusedStoredPasswordIsAskedForAndReplaced) {
    ASSERT_TRUE(prefs::storePassword(key, u(Wrong)));
    user.typed = {u("still-wrong"), right};
    Fenster1* w = start();
    EXPECT_EQ(w->connected, 1);
    EXPECT_EQ(user.texts(), (QStringList{refused(), refused()}));
    EXPECT_EQ(user.notes, (QStringList{RefusedNote, RefusedNote}));
    EXPECT_EQ(user.user, App.pref_databaseuser);
    EXPECT_EQ(stored(key.storeKey()), right);
    end();

    user = LoginUser();
    w = start();
    EXPECT_EQ(w->connected, 1);
    EXPECT_TRUE(user.notes.isEmpty());
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
}

TEST_P(PasswordRoad, GivingUpAfterARefusalSaysWhatProvidesThePasswordAndKeepsTheStoredOne) {
    ASSERT_TRUE(prefs::storePassword(key, u(Wrong)));
    Fenster1* w = start();
    EXPECT_NE(w->connected, 1);
    EXPECT_TRUE(vendrix::loginGivenUp());
    EXPECT_EQ(user.notes, QStringList{RefusedNote});
    // One box for the refusal, one for the way out; none more.
    EXPECT_EQ(user.texts(), (QStringList{refused(), GivenUpRefused.arg(App.pref_databasename)}));
    EXPECT_EQ(stored(key.storeKey()), u(Wrong));
}

// No password could be read: it is asked for before anything goes to the
// server, so no refusal is told for a password never sent.
struct Unread {
    const char* name;
    bool notKept;     // Tarvelo noted it could not keep the last one
    bool unreachable; // the store does not answer
    const char* typed;
    const char* note;
    bool connects;
    const char* told; // the one box, %1 the database; nullptr none
};

TEST_P(PasswordRoad, APasswordThatCannotBeReadIsAskedForBeforeTheLogin) {
    const Unread rows[] = {
        {"notKept", true, false, Right, "notKept", true, nullptr},
        {"notKeptGivenUp", true, false, nullptr, "notKept", false, "notKept"},
        {"storeSilent", false, true, Right, "unreachable", true, nullptr},
    };
    for (const Unread& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(prefs::storePassword(key, u(Wrong)));
        if (r.notKept) prefs::notePasswordNotKept(key, true);
        prefs::setCredentialStoreUnreachable(r.unreachable);
        user = LoginUser();
        if (r.typed) user.typed = {pw(r.typed)};
        Fenster1* w = start();
        EXPECT_EQ(w->connected == 1, r.connects);
        EXPECT_EQ(
            user.notes,
            QStringList{QLatin1String(r.note) == QLatin1String("notKept") ? NotKeptNote : UnreachableNote});
        EXPECT_EQ(user.texts(),
                  r.told ? QStringList{GivenUpNotKept.arg(App.pref_databasename)} : QStringList{});
        EXPECT_FALSE(user.texts().contains(refused()));
        end();
        prefs::setCredentialStoreUnreachable(false);
        prefs::notePasswordNotKept(key, false);
        // The typed password replaced nothing: the store keeps what it kept.
        EXPECT_EQ(stored(key.storeKey()), u(Wrong));
    }
}

// The companion's older entry kept one password under one name for every
// installation: one the server accepts moves under Tarvelo's key for this
// connection, and the single name goes; one it refuses stays where it was.
TEST_P(PasswordRoad, TheOlderSingleNameEntryIsTakenOverOnlyWhenTheServerAcceptsIt) {
    const QString older = QString::fromLatin1(vendrix::OlderDbPasswordEntry);
    ASSERT_TRUE(prefs::writeCredential(older, u(Wrong)));
    Fenster1* w = start();
    EXPECT_NE(w->connected, 1);
    EXPECT_EQ(user.texts(), (QStringList{refused(), GivenUpRefused.arg(App.pref_databasename)}));
    EXPECT_EQ(stored(older), u(Wrong)) << "a refused password is never deleted";
    EXPECT_EQ(stored(key.storeKey()), "(none)");
    end();

    ASSERT_TRUE(prefs::writeCredential(older, right));
    user = LoginUser();
    w = start();
    EXPECT_EQ(w->connected, 1);
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
    EXPECT_TRUE(user.notes.isEmpty());
    EXPECT_EQ(stored(key.storeKey()), right);
    EXPECT_EQ(stored(older), "(none)");
}

// The older entry holds another installation's password: refused here, the
// user types their own. That one is kept under this connection's key, and
// the older entry, still the other installation's, stays as it was.
TEST_P(PasswordRoad, AnotherInstallationsOlderEntryStaysWhenTheUserTypesTheirOwn) {
    const QString older = QString::fromLatin1(vendrix::OlderDbPasswordEntry);
    ASSERT_TRUE(prefs::writeCredential(older, u(Wrong)));
    user.typed = {right};
    Fenster1* w = start();
    EXPECT_EQ(w->connected, 1);
    EXPECT_EQ(user.texts(), QStringList{refused()});
    EXPECT_EQ(user.notes, QStringList{RefusedNote});
    EXPECT_EQ(stored(key.storeKey()), right);
    EXPECT_EQ(stored(older), u(Wrong));
    end();

    user = LoginUser();
    w = start();
    EXPECT_EQ(w->connected, 1);
    EXPECT_TRUE(user.notes.isEmpty());
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
    EXPECT_EQ(stored(older), u(Wrong));
}

// A clear password left in Tarvelo's file (a file of old) never wins over
// the installation's stored one; one that the server took is kept in the
// store; with no password anywhere the login window asks for it on a server
// (a data source may hold its own).
TEST_P(PasswordRoad, TheStoredPasswordWinsOverAClearOneAndNoneAnywhereIsAskedFor) {
    // A data source may hold the password itself: the rows are the server's.
    if (GetParam() != BackendKind::Mysql) GTEST_SKIP() << "a server login of its own";
    const QString password = testenv::server().password;
    ASSERT_FALSE(password.isEmpty());
    const auto clearInFile = [](const QString& clear) {
        QFile f(vtest::prefsFile("Tarvelo.preferences"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        text.replace("<DBPASSWD>NA</DBPASSWD>", "<DBPASSWD>" + clear.toUtf8() + "</DBPASSWD>");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    const struct {
        const char* state;
        const char* clear; // nullptr: "NA"
        bool stored;
        QStringList notes;
    } rows[] = {
        {"a stale clear password, the right one stored", Wrong, true, {}},
        {"the right clear password, none stored", Right, false, {}},
        {"no password anywhere", nullptr, false, {NotKeptNote}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.state);
        TearDown();
        SetUp();
        prefs::deleteCredential(key.storeKey());
        if (r.stored) {
            ASSERT_TRUE(prefs::storePassword(key, password));
        }
        if (r.clear) clearInFile(QLatin1String(r.clear) == QLatin1String(Right) ? password : u(r.clear));
        user = LoginUser();
        user.typed = {password};
        Fenster1* w = start();
        EXPECT_EQ(w->connected, 1);
        EXPECT_EQ(user.notes, r.notes);
        EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
        // Read back as the store's own search finds it.
        EXPECT_EQ(stored(key.storeKey()), password);
        end();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, PasswordRoad, ::testing::Values(BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) {
                             return std::string(info.param == BackendKind::Odbc ? "ODBC" : "MySQL");
                         });

} // namespace
