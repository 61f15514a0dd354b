// The start road on a server whose password the credential store keeps: a
// refused password, a password a locked store did not keep, a store that
// never answers; and a file that names a server but not the kind of database.
#include "../controls/Screenshots.h"
#include "ScreenUser.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Backup.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "mainwindow/Window1.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "prefs/PreferencesWindow.h"
#include "startup/Connect.h"
#include "startup/StartRoad.h"
#include "startup/StoreWaitNote.h"
#include "startup/Window3.h"
#include "support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The user at the login window: notes what it showed, then types the
// password and logs in.
class LoginUser : public controls::RecordingResponder {
  public:
    QString typed;
    bool seen = false;
    QString note, user, password;
    qint64 seenAfterMs = -1;
    int shots = 0;
    QElapsedTimer sinceStart;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Login") {
            Window3* w = Window3::get();
            seen = true;
            seenAfterMs = sinceStart.isValid() ? sinceStart.elapsed() : -1;
            note = w->StaticTextStore->isVisibleTo(w) ? w->StaticTextStore->text() : QString();
            user = w->EditField1->text();
            password = w->EditField2->text();
            ctltest::saveShot(w->grab(),
                              QStringLiteral("login-%1.png").arg(seenAfterMs < 0 ? "refused" : "silent"));
            w->EditField2->setFocus();
            QTest::keyClicks(w->EditField2, typed);
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        }
        return controls::RecordingResponder::respond(r);
    }
    void clear() {
        shown.clear();
        seen = false;
        note.clear();
    }
};

class StoredLogin : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Window1::exists()) delete Window1::get();
        // A quit left pending by an earlier test would end every wait at once.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        installStartRoad();
        App.reset();
        App.applyStartValues();
        QDir(prefs::preferencesFolder()).removeRecursively();
        QDir().mkpath(prefs::preferencesFolder());
        paths::setProgramFolder(QFileInfo(QStringLiteral(TARVELO_EMPTY_DB)).path());
        prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("Tarvelo-login")));
    }
    void TearDown() override {
        restart();
        paths::setProgramFolder(QString());
        Window3::storedPasswordRefused() = false;
    }

    // The program ends; the next Window1::open() is its next start.
    static void restart() {
        controls::waitForAllJobs(5000);
        CloseDB();
        if (App.db) App.db->close();
        DatabaseLock::release();
        if (Window1::exists()) delete Window1::get();
        App.reset();
    }

    // The preferences file of a server installation, logging in at start
    // without the login window.
    static void writeServerPrefs(trvdb::BackendKind kind, const QString& database, QString account = {},
                                 const QString& clearPassword = QStringLiteral("NA")) {
        const auto s = testenv::server();
        if (account.isEmpty()) account = s.user;
        prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
        const bool odbc = kind == trvdb::BackendKind::Odbc;
        const QList<prefs::Setting> server = {
            {"NETWORKDB", odbc ? "1" : "2"},
            {"DBNAME", database},
            {"DBUSERNAME", account},
            {"DBHOST", odbc ? QStringLiteral("NA") : s.host},
            {"DBPORT", odbc ? QStringLiteral("NA") : QString::number(s.port)},
            {"DBPASSWD", clearPassword},
            {"LOGINDLG", "0"},
            {"LOGINUSR", "0"}};
        for (prefs::Setting& setting : d.userpref)
            for (const prefs::Setting& c : server)
                if (setting.key == c.key) setting.value = c.value;
        QFile f(prefs::preferencesFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.render());
    }
    static prefs::CredentialKey keyOf(trvdb::BackendKind kind, const QString& database) {
        const auto s = testenv::server();
        return kind == trvdb::BackendKind::Odbc
                   ? prefs::databasePasswordKey(1, {}, {}, database, s.user)
                   : prefs::databasePasswordKey(2, s.host, QString::number(s.port), database, s.user);
    }
    static QString storedFor(const prefs::CredentialKey& key) {
        const prefs::CredentialRead r = prefs::readPassword(key);
        return r.status == prefs::CredentialStatus::Found ? r.text : QStringLiteral("(none)");
    }

    LoginUser user;
    controls::ScopedResponder scope{&user};
};

// A server database of the test server, with the schema of a new one.
std::unique_ptr<testenv::Backend> serverDatabase(trvdb::BackendKind kind, const QString& tag) {
    auto b = std::make_unique<testenv::Backend>(kind, tag);
    auto c = b->connect();
    QString error;
    EXPECT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
    return b;
}

const QString RefusedWords =
    QString::fromUtf8("Der Datenbank-Server hat die Anmeldung abgelehnt: Benutzername "
                      "oder Kennwort stimmen nicht (Benutzer „%1“).");

// The server refuses the stored password: the login window comes, says that
// the password that logs in replaces it, and the next start logs in with it.
TEST_F(StoredLogin, ARefusedStoredPasswordIsAskedForAndTheOneThatLogsInIsKept) {
    const auto s = testenv::server();
    for (const trvdb::BackendKind kind : {trvdb::BackendKind::Mysql, trvdb::BackendKind::Odbc}) {
        const bool odbc = kind == trvdb::BackendKind::Odbc;
        SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
        const auto server = serverDatabase(kind, QStringLiteral("refused"));
        const QString database =
            odbc ? testenv::odbcDsnFor(server->name(), QStringLiteral("Messraum")) : server->name();
        writeServerPrefs(kind, database);
        const prefs::CredentialKey key = keyOf(kind, database);
        ASSERT_TRUE(prefs::storePassword(key, QStringLiteral("outdated")));

        user.clear();
        user.typed = s.password;
        Window1::open();
        ASSERT_FALSE(user.texts().isEmpty());
        EXPECT_EQ(user.texts().constFirst(), RefusedWords.arg(s.user));
        ASSERT_TRUE(user.seen) << "no login window after the refusal";
        EXPECT_EQ(user.note,
                  QString::fromUtf8("Der Datenbank-Server hat das Kennwort abgelehnt. Ein Kennwort, mit "
                                    "dem die Anmeldung gelingt, ersetzt es im Kennwortspeicher des "
                                    "Systems."));
        EXPECT_EQ(user.user, s.user);
        EXPECT_EQ(user.password, "");
        EXPECT_EQ(App.connected, 0);
        EXPECT_EQ(storedFor(key), s.password);

        restart();
        user.clear();
        Window1::open();
        EXPECT_FALSE(user.seen);
        EXPECT_EQ(App.connected, 0);
        EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
        restart(); // the database goes only once no session holds it
    }
}

// A clear password left in the preferences file (a file of old): the
// installation's stored password wins over it and is never written over by
// it; a clear one goes to the store only once its server took it, and then
// leaves the file.
TEST_F(StoredLogin, TheStoredPasswordWinsOverAClearOneLeftInTheFile) {
    const auto s = testenv::server();
    const auto server = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("clear"));
    const prefs::CredentialKey key = keyOf(trvdb::BackendKind::Mysql, server->name());
    const auto inFile = [] {
        QFile f(prefs::preferencesFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const struct {
        const char* state;
        QString clear;
        QString stored;
    } cases[] = {
        {"a stale clear password, the right one stored", QStringLiteral("outdated"), s.password},
        {"the right clear password, none stored", s.password, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        prefs::forgetPassword(key);
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(prefs::storePassword(key, c.stored));
        }
        writeServerPrefs(trvdb::BackendKind::Mysql, server->name(), {}, c.clear);
        user.clear();
        Window1::open();
        EXPECT_FALSE(user.seen) << "the login window came";
        EXPECT_EQ(App.connected, 0);
        EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
        EXPECT_EQ(storedFor(key), s.password);
        EXPECT_TRUE(inFile().contains("<DBPASSWD>NA</DBPASSWD>")) << inFile().toStdString();
        restart();
    }
}

// Wrong passwords typed in the login window, clicked through the windows the
// program really shows: each refusal is one box and brings the window back
// with what was typed, until a password logs in or the user gives up.
TEST_F(StoredLogin, EachRefusalInTheLoginWindowBringsItBackWithWhatWasTyped) {
    const auto s = testenv::server();
    for (const bool giveUp : {false, true})
        for (const trvdb::BackendKind kind : {trvdb::BackendKind::Mysql, trvdb::BackendKind::Odbc}) {
            const bool odbc = kind == trvdb::BackendKind::Odbc;
            SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
            SCOPED_TRACE(giveUp ? "given up" : "typed right at last");
            const auto server = serverDatabase(kind, QStringLiteral("again"));
            const QString database =
                odbc ? testenv::odbcDsnFor(server->name(), QStringLiteral("Pruefraum")) : server->name();
            writeServerPrefs(kind, database);
            const prefs::CredentialKey key = keyOf(kind, database);
            ASSERT_TRUE(prefs::storePassword(key, QStringLiteral("outdated")));

            const controls::ScopedResponder nobody(nullptr);
            onscreen::ScreenUser screen;
            // The user and password the window showed each time it came to the front.
            QList<QStringList> seen;
            screen.atWindow = [&](QWidget* window) {
                auto* w = qobject_cast<Window3*>(window);
                if (!w) return;
                seen << QStringList{w->EditField1->text(), w->EditField2->text()};
                if (seen.size() == 1) onscreen::retype(w->EditField2, QStringLiteral("falsch"));
                if (seen.size() == 2) onscreen::retype(w->EditField2, QStringLiteral("auch falsch"));
                if (seen.size() == 3 && giveUp) {
                    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
                    return;
                }
                if (seen.size() == 3) onscreen::retype(w->EditField2, s.password);
                QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            };
            Window1::open();
            EXPECT_EQ(seen, (QList<QStringList>{{s.user, ""}, {s.user, "falsch"}, {s.user, "auch falsch"}}));
            // The start's refusal of the stored password, then one per password typed wrong.
            EXPECT_EQ(screen.boxes, QStringList(3, RefusedWords.arg(s.user)));
            EXPECT_EQ(App.connected, giveUp ? 1 : 0);
            EXPECT_EQ(storedFor(key), giveUp ? QStringLiteral("outdated") : s.password);
            restart();
        }
}

// The right password typed and Return, which is "Abbrechen" here: the login
// is given up, and the main window says that no database is connected and
// how to connect.
TEST_F(StoredLogin, ALoginGivenUpWithReturnLeavesAWindowThatSaysSo) {
    const auto s = testenv::server();
    const auto server = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("giveup"));
    writeServerPrefs(trvdb::BackendKind::Mysql, server->name());
    ASSERT_TRUE(prefs::storePassword(keyOf(trvdb::BackendKind::Mysql, server->name()), u("outdated")));

    const controls::ScopedResponder nobody(nullptr);
    onscreen::ScreenUser screen;
    int logins = 0;
    screen.atWindow = [&](QWidget* window) {
        auto* w = qobject_cast<Window3*>(window);
        if (!w) return;
        ++logins;
        onscreen::retype(w->EditField2, s.password);
        QTest::keyClick(w->EditField2, Qt::Key_Return);
    };
    Window1::open();
    ASSERT_TRUE(controls::waitForAllJobs(5000));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(screen.boxes, QStringList{RefusedWords.arg(s.user)});
    EXPECT_NE(App.connected, 0);
    EXPECT_EQ(Window1::get()->StatusText1->text(),
              u("Keine Datenbank verbunden. Ablage > „Verbinden...“ öffnet die Anmeldung."));
    restart();
}

// What shows of a label's text: whole when the text, measured in the
// label's font, lies within the label's box and nothing covers that part.
QString cutOf(const QLabel* label, const QWidget* neighbour) {
    const QRect box = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const QRect needed =
        label->wordWrap()
            ? metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, label->text())
            : QRect(0, 0, metrics.horizontalAdvance(label->text()), metrics.height());
    const QRect text(box.topLeft(), needed.size());
    const QRect seen = label->visibleRegion().boundingRect();
    const QRect onParent(label->mapToParent(text.topLeft()), text.size());
    if (needed.width() > box.width() || needed.height() > box.height())
        return QStringLiteral("%1 px of text in a box of %2").arg(needed.width()).arg(box.width());
    if (!seen.contains(text))
        return QStringLiteral("%1 px shown of %2").arg(seen.intersected(text).width()).arg(text.width());
    if (neighbour && onParent.intersects(neighbour->geometry()))
        return QStringLiteral("under %1").arg(neighbour->objectName());
    return QString();
}

// The server's password changed, the login given up with Return: the status
// line's way out ("Ablage > „Verbinden...“") shows whole at the window's
// smallest size, 1,400 pixels wide and maximised, on both server roads; so
// does every other text the status line takes, in both languages.
TEST_F(StoredLogin, TheStatusLineShowsItsTextsWholeAtEveryWindowSize) {
    const auto s = testenv::server();
    for (const trvdb::BackendKind kind : {trvdb::BackendKind::Mysql, trvdb::BackendKind::Odbc}) {
        const bool odbc = kind == trvdb::BackendKind::Odbc;
        SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
        const auto server = serverDatabase(kind, QStringLiteral("status"));
        const QString database =
            odbc ? testenv::odbcDsnFor(server->name(), QStringLiteral("Statuszeile")) : server->name();
        writeServerPrefs(kind, database);
        ASSERT_TRUE(prefs::storePassword(keyOf(kind, database), u("outdated")));

        const controls::ScopedResponder nobody(nullptr);
        onscreen::ScreenUser screen;
        screen.atWindow = [&](QWidget* window) {
            auto* w = qobject_cast<Window3*>(window);
            if (!w) return;
            onscreen::retype(w->EditField2, s.password);
            QTest::keyClick(w->EditField2, Qt::Key_Return);
        };
        Window1::open();
        ASSERT_TRUE(controls::waitForAllJobs(5000));
        ASSERT_NE(App.connected, 0);
        Window1* w = Window1::get();
        w->show();
        const QString wayOut = u("Keine Datenbank verbunden. Ablage > „Verbinden...“ öffnet die Anmeldung.");
        ASSERT_EQ(w->StatusText1->text(), wayOut);

        // The other texts the status line takes that can be long.
        const QStringList others{u("Rufe Datensätze auf ..."),
                                 u("Fordere die Daten an. Bitte warten..."),
                                 u("1234567 Prüfmittel gefunden"),
                                 u("Keine Daten gefunden:DCFMetaSearchGlobalPref"),
                                 u("Suche nach 10 Minuten abgebrochen"),
                                 u("No database connected. Ablage > \"Verbinden...\" opens the login.")};
        const auto sizes = {std::pair{"smallest", QSize(0, 0)}, std::pair{"1400 wide", QSize(1400, 900)},
                            std::pair{"maximised", QSize(-1, -1)}};
        for (const auto& [name, size] : sizes) {
            SCOPED_TRACE(name);
            if (size.width() < 0) {
                w->showMaximized();
            } else {
                w->showNormal();
                w->resize(size.width() > 0 ? size : w->minimumSizeHint());
            }
            QTest::qWait(50);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            if (size.width() > 0) {
                EXPECT_GE(w->width(), size.width());
            }
            w->StatusText1->setText(wayOut);
            QTest::qWait(10);
            EXPECT_EQ(cutOf(w->StatusText1, w->ButtonBearbeiten), QString()) << wayOut.toStdString();
            for (const QString& text : others) {
                w->StatusText1->setText(text);
                QTest::qWait(10);
                EXPECT_EQ(cutOf(w->StatusText1, w->ButtonBearbeiten), QString()) << text.toStdString();
            }
        }
        w->showNormal();
        restart();
    }
}

// A preferences file that holds blanks around the server's host (a hand edit,
// an older program): the start reaches the server and finds the password
// kept under the host itself, as the window keeps a host typed so.
TEST_F(StoredLogin, BlanksAroundTheHostInThePreferencesFileAreNoPartOfIt) {
    const auto s = testenv::server();
    const auto server = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("blanks"));
    writeServerPrefs(trvdb::BackendKind::Mysql, server->name());
    QFile f(prefs::preferencesFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray file = f.readAll();
    f.close();
    const QByteArray host = "<DBHOST>" + s.host.toUtf8() + "</DBHOST>";
    ASSERT_TRUE(file.contains(host));
    file.replace(host, "<DBHOST> " + s.host.toUtf8() + "  </DBHOST>");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(file);
    f.close();
    ASSERT_TRUE(prefs::storePassword(keyOf(trvdb::BackendKind::Mysql, server->name()), s.password));

    Window1::open();
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
    EXPECT_FALSE(user.seen);
    EXPECT_EQ(App.connected, 0);
    EXPECT_EQ(App.pref_hostip, s.host);
    restart();
}

// The one entry an older version kept for every installation: one whose
// server refuses it leaves it where it is, and the installation that wrote it
// still logs in with it and then keeps it under its own key.
TEST_F(StoredLogin, AnOlderSingleEntryGoesOnlyToTheInstallationWhoseServerTakesIt) {
    const auto s = testenv::server();
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    for (const trvdb::BackendKind kind : {trvdb::BackendKind::Mysql, trvdb::BackendKind::Odbc}) {
        const bool odbc = kind == trvdb::BackendKind::Odbc;
        SCOPED_TRACE(odbc ? "ODBC" : "MySQL");
        const auto server = serverDatabase(kind, QStringLiteral("older"));
        const QString database =
            odbc ? testenv::odbcDsnFor(server->name(), QStringLiteral("Altbestand")) : server->name();
        ASSERT_TRUE(prefs::writeCredential(QStringLiteral("DBPASSWD"), s.password));

        // Another installation of the same server, as a user the server does not know.
        qputenv("XDG_CONFIG_HOME", testenv::freshDir(QStringLiteral("older-other")).toUtf8());
        QDir().mkpath(prefs::preferencesFolder());
        writeServerPrefs(kind, database, QStringLiteral("stranger"));
        user.clear();
        user.typed.clear();
        Window1::open();
        EXPECT_NE(App.connected, 0);
        EXPECT_EQ(prefs::readCredential(QStringLiteral("DBPASSWD")), std::optional<QString>(s.password));
        restart();

        qputenv("XDG_CONFIG_HOME", testenv::freshDir(QStringLiteral("older-own")).toUtf8());
        QDir().mkpath(prefs::preferencesFolder());
        writeServerPrefs(kind, database);
        user.clear();
        Window1::open();
        EXPECT_FALSE(user.seen);
        EXPECT_EQ(App.connected, 0);
        EXPECT_EQ(prefs::readCredential(QStringLiteral("DBPASSWD")), std::nullopt);
        EXPECT_EQ(storedFor(keyOf(kind, database)), s.password);
        restart();
    }
    qputenv("XDG_CONFIG_HOME", before);
}

// The older single entry holds another installation's password, and this
// installation logs in with a password of its own (a clear one of an older
// file, or one typed after the older one was refused): its own is kept under
// its key, and the older entry stays the other installation's.
TEST_F(StoredLogin, AnOlderEntryWithAnotherPasswordStaysWhenThisInstallationLogsInWithItsOwn) {
    const auto s = testenv::server();
    const QString older = QStringLiteral("DBPASSWD");
    const struct {
        const char* road;
        QString clear;
        bool windowComes;
    } cases[] = {
        {"a clear password in an older file", s.password, false},
        {"typed after the older one was refused", QStringLiteral("NA"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        const auto server = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("olderother"));
        const prefs::CredentialKey key = keyOf(trvdb::BackendKind::Mysql, server->name());
        ASSERT_TRUE(prefs::writeCredential(older, u("anderesKennwort")));
        writeServerPrefs(trvdb::BackendKind::Mysql, server->name(), {}, c.clear);
        user.clear();
        user.typed = s.password;
        Window1::open();
        EXPECT_EQ(user.seen, c.windowComes);
        EXPECT_EQ(App.connected, 0);
        EXPECT_EQ(prefs::readCredential(older), std::optional<QString>(u("anderesKennwort")))
            << "the other installation's password was taken over";
        EXPECT_EQ(storedFor(key), s.password);
        restart();
        ASSERT_TRUE(prefs::deleteCredential(older));
    }
}

// A refused login through an ODBC data source says why in the words of the
// server road, in both languages.
TEST_F(StoredLogin, ARefusedLoginOverOdbcSaysWhy) {
    const auto s = testenv::server();
    const auto server = serverDatabase(trvdb::BackendKind::Odbc, QStringLiteral("odbcwords"));
    App.netdb = 1;
    App.singleuser = false;
    App.pref_databasename = testenv::odbcDsnFor(server->name());
    App.pref_databaseuser = s.user;
    App.pref_databasepasswd = QStringLiteral("wrong");
    const QString english = QStringLiteral("The database server refused the login: the user name or the "
                                           "password is wrong (user \"%1\").")
                                .arg(s.user);
    for (const int language : {0, 1}) {
        App.sprachversion = language;
        user.clear();
        EXPECT_EQ(ConnectToODBC(), 1);
        ASSERT_EQ(user.texts().size(), 1u);
        EXPECT_EQ(user.texts().constFirst(), language == 0 ? RefusedWords.arg(s.user) : english);
    }
}

// --- A keyring of this test's own (own-keyring.sh) --------------------------

bool ownKeyring() {
    return qEnvironmentVariable("TARVELO_TEST_OWN_KEYRING") == QLatin1String("1");
}

QDBusMessage secrets(const QString& path, const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
}

QDBusObjectPath defaultCollection() {
    QDBusMessage alias =
        secrets(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
                QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(alias);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0).value<QDBusObjectPath>();
}

// Locks the collection, as the desktop does after a while.
void lockTheStore() {
    QDBusMessage lock = secrets(QStringLiteral("/org/freedesktop/secrets"),
                                QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{defaultCollection()});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// A secret as the Secret Service carries it.
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters, value;
    QString contentType;
};

} // namespace

Q_DECLARE_METATYPE(Secret)

QDBusArgument& operator<<(QDBusArgument& a, const Secret& s) {
    a.beginStructure();
    a << s.session << s.parameters << s.value << s.contentType;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, Secret& s) {
    a.beginStructure();
    a >> s.session >> s.parameters >> s.value >> s.contentType;
    a.endStructure();
    return a;
}

namespace {

// Unlocks the collection with the keyring's password, as the user does at
// the desktop's prompt.
void unlockTheStore() {
    qDBusRegisterMetaType<Secret>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage open =
        secrets(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
                QStringLiteral("OpenSession"));
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage session = bus.call(open);
    ASSERT_EQ(session.type(), QDBusMessage::ReplyMessage) << session.errorMessage().toStdString();
    Secret master{session.arguments().value(1).value<QDBusObjectPath>(),
                  {},
                  qgetenv("TARVELO_TEST_KEYRING_PASSWORD"),
                  QStringLiteral("text/plain")};
    QDBusMessage unlock = secrets(QStringLiteral("/org/freedesktop/secrets"),
                                  QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                  QStringLiteral("UnlockWithMasterPassword"));
    unlock << QVariant::fromValue(defaultCollection()) << QVariant::fromValue(master);
    const QDBusMessage reply = bus.call(unlock);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// Another installation of the same login: a preferences folder of its own.
struct Installations {
    QByteArray before = qgetenv("XDG_CONFIG_HOME");
    ~Installations() { qputenv("XDG_CONFIG_HOME", before); }
    static void enter(const QString& folder) {
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
        QDir().mkpath(prefs::preferencesFolder());
    }
};

// Two installations keep their own passwords. The store is locked when the
// password is changed in the preferences window, so it cannot keep it, and is
// unlocked again before the next start: that start asks for the password
// instead of logging in with the older one, and the other installation's
// start is not touched.
TEST_F(StoredLogin, APasswordTheLockedStoreDidNotKeepIsAskedForAtTheNextStart) {
    if (!ownKeyring()) GTEST_SKIP() << "needs the keyring of own-keyring.sh";
    const auto s = testenv::server();
    Installations installations;
    const QString first = testenv::freshDir("first"), second = testenv::freshDir("second");
    const auto one = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("lockone"));
    const auto two = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("locktwo"));
    for (const auto& [folder, database] : {std::pair{first, one->name()}, std::pair{second, two->name()}}) {
        Installations::enter(folder);
        writeServerPrefs(trvdb::BackendKind::Mysql, database);
        ASSERT_TRUE(prefs::storePassword(keyOf(trvdb::BackendKind::Mysql, database), s.password));
    }

    Installations::enter(first);
    Window1::open();
    ASSERT_EQ(App.connected, 0);
    ASSERT_FALSE(user.seen);
    lockTheStore();
    Preferences* w = Preferences::get();
    w->EditField4->setFocus();
    w->EditField4->selectAll();
    QTest::keyClicks(w->EditField4, QStringLiteral("changed"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(user.texts(),
              QStringList{QString::fromUtf8("Das Datenbank-Kennwort konnte nicht im Kennwortspeicher "
                                            "des Systems abgelegt werden. Es wird bei jedem Start "
                                            "abgefragt.")});
    unlockTheStore();

    restart();
    user.clear();
    user.typed = s.password;
    Window1::open();
    ASSERT_TRUE(user.seen) << "the start logged in with the older password";
    EXPECT_EQ(user.note,
              QString::fromUtf8("Das Kennwort ist nicht im Kennwortspeicher des Systems abgelegt. Bitte "
                                "geben Sie es ein."));
    EXPECT_EQ(user.password, "");
    EXPECT_EQ(App.connected, 0);

    restart();
    Installations::enter(second);
    user.clear();
    Window1::open();
    EXPECT_FALSE(user.seen);
    EXPECT_EQ(App.connected, 0);
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
    restart();
}

// Only the e-mail password is changed while the store is locked: the save
// says that it holds until the program ends, and the next start, the store
// unlocked again, says that it was not kept and asks for it, in place of the
// older one coming back without a word. Typed again, it is kept.
TEST_F(StoredLogin, AnEmailPasswordTheLockedStoreDidNotKeepIsAskedForAtTheNextStart) {
    if (!ownKeyring()) GTEST_SKIP() << "needs the keyring of own-keyring.sh";
    const auto s = testenv::server();
    const auto server = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("lockmail"));
    writeServerPrefs(trvdb::BackendKind::Mysql, server->name());
    ASSERT_TRUE(prefs::storePassword(keyOf(trvdb::BackendKind::Mysql, server->name()), s.password));
    const prefs::CredentialKey mail = prefs::smtpPasswordKey(u("127.0.0.1"), u("pruefer@labor.test"));
    ASSERT_TRUE(prefs::storePassword(mail, u("alt")));
    Window1::open();
    ASSERT_EQ(App.connected, 0);
    // The mail server, as the E-Mail tab is filled in.
    App.pref_emailsmtpserver = u("127.0.0.1");
    App.pref_emailuser = u("pruefer@labor.test");
    App.pref_emailpasswd = u("alt");
    App.pref_emailsmtpserverport = 25;
    App.pref_netdbneu = App.netdb;
    ASSERT_TRUE(SavePreferences());

    lockTheStore();
    user.clear();
    Preferences* w = Preferences::get();
    ASSERT_EQ(w->EditField12->text(), u("alt"));
    w->EditField12->setFocus();
    w->EditField12->selectAll();
    QTest::keyClicks(w->EditField12, u("neu"));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(user.texts(), QStringList{u("Das E-Mail-Kennwort konnte nicht im Kennwortspeicher des Systems "
                                          "abgelegt werden. Es gilt nur, bis das Programm endet.")});
    unlockTheStore();

    const QString notKept = u("Das neue E-Mail-Kennwort konnte beim letzten Speichern nicht im "
                              "Kennwortspeicher des Systems abgelegt werden. Bitte geben Sie es in den "
                              "Einstellungen unter „E-Mail“ noch einmal ein.");
    restart();
    user.clear();
    Window1::open();
    ASSERT_EQ(App.connected, 0);
    EXPECT_EQ(user.texts(), QStringList{notKept});
    w = Preferences::get();
    EXPECT_EQ(w->EditField12->text(), u("")) << "the older password came back";
    w->EditField12->setFocus();
    QTest::keyClicks(w->EditField12, u("neu"));
    user.clear();
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();

    restart();
    user.clear();
    Window1::open();
    EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
    EXPECT_EQ(App.pref_emailpasswd, u("neu"));
    EXPECT_EQ(storedFor(mail), u("neu"));
    restart();
}

// The note shown while the store is asked holds its whole text, in both languages.
TEST_F(StoredLogin, TheStoreWaitNoteShowsItsWholeText) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        App.sprachversion = language;
        StoreWaitNote::showIt();
        StoreWaitNote* note = StoreWaitNote::get();
        QTest::qWait(50);
        ctltest::saveShot(note->grab(), QStringLiteral("store-wait-note-%1.png").arg(language));
        const QString text =
            language == 0
                ? QString::fromUtf8("Der Kennwortspeicher des Systems wird abgefragt. Bitte warten...")
                : QStringLiteral("Asking the system's password store. Please wait...");
        QLabel* shown = nullptr;
        for (QLabel* l : note->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == text) shown = l;
        ASSERT_NE(shown, nullptr) << note->message().toStdString();
        // Every line of it in the label, and the label inside the window.
        const QRect needed = shown->fontMetrics().boundingRect(
            shown->contentsRect(), int(shown->alignment()) | (shown->wordWrap() ? int(Qt::TextWordWrap) : 0),
            text);
        EXPECT_LE(needed.width(), shown->contentsRect().width());
        EXPECT_LE(needed.height(), shown->contentsRect().height());
        EXPECT_TRUE(note->rect().contains(shown->geometry()))
            << shown->geometry().width() << " in " << note->width();
        StoreWaitNote::closeIt();
    }
}

// The keyring's process, stopped: it holds its name on the bus and answers
// nothing, until it goes on.
struct StoppedStore {
    pid_t pid = static_cast<pid_t>(qEnvironmentVariableIntValue("TARVELO_TEST_KEYRING_PID"));
    StoppedStore() { EXPECT_EQ(::kill(pid, SIGSTOP), 0); }
    ~StoppedStore() { ::kill(pid, SIGCONT); }
};

// A store that never answers holds the start a few seconds, under a note
// that says what it waits for; then the login window asks for the password.
TEST_F(StoredLogin, AStoreThatNeverAnswersHoldsTheStartOnlyAFewSeconds) {
    if (!ownKeyring()) GTEST_SKIP() << "needs the keyring of own-keyring.sh";
    const auto s = testenv::server();
    const auto server = serverDatabase(trvdb::BackendKind::Mysql, QStringLiteral("silent"));
    writeServerPrefs(trvdb::BackendKind::Mysql, server->name());
    ASSERT_TRUE(prefs::storePassword(keyOf(trvdb::BackendKind::Mysql, server->name()), s.password));

    QString note;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (StoreWaitNote::isOpen() && StoreWaitNote::get()->isVisible())
            note = StoreWaitNote::get()->message();
    });
    watch.start(50);
    user.typed = s.password;
    {
        const StoppedStore stopped;
        user.sinceStart.start();
        Window1::open();
    }
    watch.stop();
    ASSERT_TRUE(user.seen);
    EXPECT_LT(user.seenAfterMs, 10000);
    EXPECT_EQ(note, QString::fromUtf8("Der Kennwortspeicher des Systems wird abgefragt. Bitte warten..."));
    EXPECT_FALSE(StoreWaitNote::isOpen()) << "the note outlived the wait";
    EXPECT_EQ(user.note,
              QString::fromUtf8("Der Kennwortspeicher des Systems ist nicht erreichbar. Bitte geben Sie "
                                "das Kennwort ein."));
    EXPECT_EQ(App.connected, 0);
    restart();
}

// A file that names a server but not the kind of database (no NETWORKDB)
// opens the single-user file, as every file without it does; the start says
// so, and why, when the file names a server or data source all the same, and
// the preferences offer that server's entries once its type is picked.
TEST_F(StoredLogin, AFileNamingAServerButNotItsKindSaysWhichDatabaseOpens) {
    const auto s = testenv::server();
    const QString file = QDir(prefs::preferencesFolder()).filePath(QStringLiteral("tarvelo30.rsd"));
    const QString why =
        u("In der Voreinstellungsdatei fehlt die Angabe, mit welcher Datenbank Tarvelo arbeitet (NETWORKDB). "
          "Sie nennt %1, ohne diese Angabe öffnet Tarvelo aber die Einzelplatz-Datenbank %2. Um mit jener "
          "Datenbank zu arbeiten, wählen Sie unter Bearbeiten > Voreinstellungen > „Verbindungen“ den Typ "
          "„%3“, speichern Sie und starten Sie Tarvelo neu. Tarvelo hat die Einzelplatz-Datenbank als "
          "NETWORKDB in die Voreinstellungsdatei eingetragen; dieser Hinweis erscheint nicht wieder.");
    const QString unknown = u(
        "Die Angabe der Voreinstellungsdatei, mit welcher Datenbank Tarvelo arbeitet (NETWORKDB), lautet "
        "„%1“; Tarvelo kennt nur 0 (Einzelplatz), 1 (ODBC) und 2 (MySQL) und öffnet daher die "
        "Einzelplatz-Datenbank %2. Um mit einer anderen Datenbank zu arbeiten, wählen Sie unter Bearbeiten "
        "> Voreinstellungen > „Verbindungen“ ihren Typ, speichern Sie und starten Sie Tarvelo neu. Tarvelo "
        "hat die Einzelplatz-Datenbank als NETWORKDB in die Voreinstellungsdatei eingetragen; dieser Hinweis "
        "erscheint nicht wieder.");
    const QString port = QString::number(s.port);
    const struct {
        const char* name;
        QList<prefs::Setting> keys; // over the default file's, without NETWORKDB unless given
        QStringList told;
        QString type;        // picked on the Verbindungen page
        QStringList offered; // Datenbank, Host, Port then
    } rows[] = {
        {"a MySQL server",
         {{"DBNAME", "tarvelo_srv"}, {"DBUSERNAME", s.user}, {"DBHOST", s.host}, {"DBPORT", port}},
         {why.arg(u("den Datenbank-Server „%1:%2“ mit der Datenbank „tarvelo_srv“").arg(s.host, port), file,
                  u("MySQL"))},
         u("MySQL"),
         {u("tarvelo_srv"), s.host, port}},
        {"an ODBC data source",
         {{"DBNAME", "Messraum"}, {"DBUSERNAME", s.user}},
         {why.arg(u("die ODBC-Datenquelle „Messraum“"), file, u("ODBC"))},
         u("ODBC"),
         {u("Messraum"), u("localhost"), u("3306")}},
        {"the single-user file's own names",
         {{"DBNAME", "tarvelo30.rsd"}},
         {},
         u("MySQL"),
         {u("trvdb30"), u("localhost"), u("3306")}},
        {"NETWORKDB 0 beside an old host",
         {{"NETWORKDB", "0"}, {"DBHOST", s.host}},
         {},
         u("MySQL"),
         {u("trvdb30"), s.host, u("3306")}},
        {"NETWORKDB 7",
         {{"NETWORKDB", "7"}},
         {unknown.arg(u("7"), file)},
         u("MySQL"),
         {u("trvdb30"), u("localhost"), u("3306")}},
        {"NETWORKDB without a number",
         {{"NETWORKDB", "MySQL"}},
         {unknown.arg(u("MySQL"), file)},
         u("MySQL"),
         {u("trvdb30"), u("localhost"), u("3306")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
        d.userpref.removeIf([](const prefs::Setting& setting) { return setting.key == u"NETWORKDB"; });
        for (const prefs::Setting& c : row.keys) {
            bool set = false;
            for (prefs::Setting& setting : d.userpref)
                if (setting.key == c.key) {
                    setting.value = c.value;
                    set = true;
                }
            if (!set) d.userpref.append(c);
        }
        QFile f(prefs::preferencesFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.render());
        f.close();

        // The desk has worked on the single-user file before.
        if (!QFileInfo::exists(file)) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), file));
        }
        user.clear();
        Window1::open();
        EXPECT_EQ(user.texts(), row.told);
        EXPECT_EQ(App.netdb, 0);
        EXPECT_TRUE(App.singleuser);
        EXPECT_EQ(App.connected, 0) << "the single-user file opens";
        EXPECT_TRUE(QFileInfo::exists(file));
        if (!row.told.isEmpty()) {
            // Said once: the file now names the single-user file, and the
            // next start opens it without a word.
            const prefs::ReadResult written = prefs::readPreferencesDocument([&] {
                QFile in(prefs::preferencesFilePath());
                return in.open(QIODevice::ReadOnly) ? in.readLine() : QByteArray();
            }());
            QStringList kinds;
            for (const prefs::Setting& setting : written.userpref)
                if (setting.key == u"NETWORKDB") kinds << setting.value;
            EXPECT_EQ(kinds, QStringList{u("0")});
            restart();
            user.clear();
            Window1::open();
            EXPECT_EQ(user.texts(), QStringList{});
            EXPECT_EQ(App.connected, 0);
        }

        Preferences* w = Preferences::get();
        ASSERT_TRUE(w->PopupMenu1->setText(row.type));
        EXPECT_EQ((QStringList{w->EditField2->text(), w->EditField6->text(), w->EditField7->text()}),
                  row.offered);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        restart();
    }
}

} // namespace
