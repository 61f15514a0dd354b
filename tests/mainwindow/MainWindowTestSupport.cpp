#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "core/Backup.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/StartRoad.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"
#include "transactions/wizzard1.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

namespace mwtest {

namespace {
// The start-up road's steps, as the program installs them before its main
// window opens; every window test of this program runs with them.
[[maybe_unused]] const bool startRoadInstalled = (installStartRoad(), true);
} // namespace

void MainWindowTest::SetUp() {
    if (Window1::exists()) delete Window1::get();
    // A test that quit the program leaves the quit pending, and every wait
    // on an event loop (the credential store's) would end at once: one turn
    // of the application's own loop takes it away, as a new start would.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    App.reset();
    App.applyStartValues();
    QDir(prefs::preferencesFolder()).removeRecursively();
    QDir().mkpath(prefs::preferencesFolder());
    paths::setProgramFolder(QFileInfo(QStringLiteral(TARVELO_EMPTY_DB)).path());
    prefs::setCredentialService(testenv::credentialServiceFor(QStringLiteral("Tarvelo-mw")));
}

void MainWindowTest::TearDown() {
    controls::waitForAllJobs(5000);
    CloseDB();
    if (App.db) App.db->close();
    DatabaseLock::release();
    // The action choice a test's double-click opened goes with its test: a
    // later test would find it open.
    delete wizzard1::current();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    paths::setProgramFolder(QString());
}

void MainWindowTest::writePrefs(const QList<prefs::Setting>& changes) {
    prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
    for (prefs::Setting& s : d.userpref)
        for (const prefs::Setting& c : changes)
            if (s.key == c.key) s.value = c.value;
    for (const prefs::Setting& c : changes) {
        bool found = false;
        for (const prefs::Setting& s : d.userpref)
            found = found || s.key == c.key;
        if (!found) d.userpref.append(c);
    }
    QFile f(prefs::preferencesFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.render());
}

void MainWindowTest::writeDatabase() {
    const QString file = QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName));
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), file));
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MainWindowTest::setKsSyncDate(const QString& date) {
    const QString file = QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName));
    auto c = testenv::sqliteAt(file, false);
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(g.execute(QStringLiteral("delete from trv_prefs where pref_id = 5")));
        ASSERT_TRUE(g.execute(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, ?)"),
                              {date, QStringLiteral("last KS sync")}));
        ASSERT_TRUE(g.commit());
    }
    c->close();
}

void MainWindowTest::writeDatabaseWithGauges() {
    writePrefs({{"VIEWOPTION2", "0"}});
    writeGaugeDatabase();
}

void MainWindowTest::writeGaugeDatabase() {
    writeDatabase();
    setKsSyncDate(today());
    auto c = testenv::sqliteAt(
        QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName)), false);
    fixtures::addMasterData(*c);
    c->close();
}

QString MainWindowTest::backupCopy() {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::BackupFileName));
}

QString MainWindowTest::today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace mwtest
