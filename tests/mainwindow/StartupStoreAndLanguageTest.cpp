// The start road across two runs on a server database whose password the
// credential store did not keep, and the language of the toolkit's dialogs.
#include "MainWindowTestSupport.h"

#include "../controls/Screenshots.h"

#include "app/Application.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/PopupMenu.h"
#include "core/Schema.h"
#include "core/ToolkitLanguage.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/FirstStart.h"
#include "startup/Window3.h"
#include "support/TestEnv.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using mwtest::MainWindowTest;

namespace {

// A user at the first start (MySQL with the test server's login data) and at
// the login window of a later start (types the password and logs in).
class ServerUser : public controls::RecordingResponder {
  public:
    QString database;
    bool loginSeen = false;
    QString loginReason;
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Erste Schritte") {
            WindowFirstStart* w = WindowFirstStart::get();
            w->PopupMenu1->setListIndex(2);
            w->PushButton1->click();
        } else if (r.kind == controls::DialogKind::Custom && r.title.isEmpty()) {
            const auto s = testenv::server();
            DlgFirstStartMySQL* d = DlgFirstStartMySQL::get();
            d->EditField4->setText(database);
            d->EditField5->setText(s.user);
            d->EditField1->setText(s.password);
            d->EditField2->setText(s.host);
            d->EditField3->setText(QString::number(s.port));
            d->PushButton1->click();
        } else if (r.kind == controls::DialogKind::Custom && r.title == "Login") {
            Window3* w = Window3::get();
            loginSeen = true;
            loginReason = w->StaticTextStore->isVisibleTo(w) ? w->StaticTextStore->text() : QString();
            ctltest::saveShot(w->grab(), QStringLiteral("login-password-not-kept.png"));
            w->EditField2->setText(testenv::server().password);
            w->PushButton1->click();
        }
        return controls::RecordingResponder::respond(r);
    }
};

// The program ends and starts again in the same home folder; the run's
// jobs (the list's first load among them) end before it does.
void restart() {
    controls::waitForAllJobs(5000);
    CloseDB();
    if (Window1::exists()) delete Window1::get();
    App.reset();
}

} // namespace

TEST_F(MainWindowTest, APasswordTheStoreDidNotKeepIsAskedForAtTheNextStart) {
    testenv::Backend server(trvdb::BackendKind::Mysql, QStringLiteral("store"));
    {
        auto c = server.connect();
        QString error;
        ASSERT_TRUE(schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) << error.toStdString();
    }
    ServerUser user;
    user.database = server.name();
    controls::ScopedResponder scope(&user);

    // First start: the store refuses the password, and says what follows.
    prefs::setCredentialStoreUnreachable(true);
    Window1::open();
    prefs::setCredentialStoreUnreachable(false);
    ASSERT_EQ(App.connected, 0);
    EXPECT_EQ(user.texts(), QStringList{QString::fromUtf8("Das Datenbank-Kennwort konnte nicht im "
                                                          "Kennwortspeicher des Systems abgelegt werden. Es "
                                                          "wird bei jedem Start abgefragt.")});

    // Next start, with a store that answers but holds no password.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        restart();
        user.shown.clear();
        user.loginSeen = false;
        Window1::open();
        EXPECT_TRUE(user.loginSeen) << "the start logged in without a password";
        EXPECT_EQ(user.loginReason,
                  QString::fromUtf8("Das Kennwort ist nicht im Kennwortspeicher des Systems "
                                    "abgelegt. Bitte geben Sie es ein."));
        EXPECT_EQ(App.connected, 0);
        EXPECT_TRUE(user.texts().isEmpty()) << user.texts().join(" | ").toStdString();
    }

    // Once a save keeps it (the preferences window's OK, which names the
    // back-end in use), the start logs in without asking.
    App.pref_netdbneu = App.netdb;
    SavePreferences();
    restart();
    user.loginSeen = false;
    Window1::open();
    EXPECT_FALSE(user.loginSeen);
    EXPECT_EQ(App.connected, 0);
    restart(); // the server database goes only once no session holds it
}

namespace {

// The button captions of a save dialog built as the toolkit builds its own.
QStringList saveDialogButtons() {
    QFileDialog d(nullptr, QString());
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    QStringList out;
    if (auto* box = d.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            out << b->text().remove('&');
    out.sort();
    return out;
}

} // namespace

TEST_F(MainWindowTest, TheToolkitsDialogsSpeakTheProgramsLanguage) {
    writePrefs({});
    writeDatabase();
    setKsSyncDate(today());
    Window1::open();
    ASSERT_EQ(App.sprachversion, 0);
    EXPECT_EQ(saveDialogButtons(), (QStringList{"Abbrechen", "Speichern"}));

    useToolkitLanguage(1);
    EXPECT_EQ(saveDialogButtons(), (QStringList{"Cancel", "Save"}));
    useToolkitLanguage(0);
    EXPECT_EQ(saveDialogButtons(), (QStringList{"Abbrechen", "Speichern"}));
    useToolkitLanguage(1); // the next test starts from the toolkit's own English
}
