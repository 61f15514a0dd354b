// The start-up roads that end on the single-user file: whichever way the
// preferences were read, the file is worked on under this program's lock and
// an orderly end removes its backup copy.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "controls/Buttons.h"
#include "core/Backup.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/FirstStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using mwtest::MainWindowTest;

namespace {

void writeRawPrefs(const QByteArray& content) {
    QFile f(prefs::preferencesFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray prefsWith(const char* key, const char* value) {
    prefs::PreferencesDocument d = prefs::defaultDocument(0, 0, prefs::defaultKSPath());
    for (prefs::Setting& s : d.userpref)
        if (s.key == QLatin1String(key)) s.value = QString::fromLatin1(value);
    return d.render();
}

// Completes the first-start wizard with the single-user choice; other boxes
// get the queued answers.
class WizardUser : public controls::RecordingResponder {
  public:
    QVariant respond(const controls::DialogRequest& r) override {
        if (r.kind == controls::DialogKind::Custom && r.title == "Erste Schritte") {
            WindowFirstStart::get()->PushButton1->click();
            return WindowFirstStart::isOpen() ? QDialog::Rejected : QDialog::Accepted;
        }
        return RecordingResponder::respond(r);
    }
};

} // namespace

TEST_F(MainWindowTest, EveryPreferencesRoadKeepsTheLockAndEndsWithoutCopy) {
    const struct {
        const char* road;
        QByteArray content;
    } roads[] = {
        {"empty file", QByteArray()},
        {"malformed file", QByteArray("<ROOT><GENERAL>")},
        {"incomplete file", QByteArray("<?xml version=\"1.0\"?><ROOT><GENERAL/></ROOT>")},
        {"NETWORKDB 7", prefsWith("NETWORKDB", "7")},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        TearDown();
        SetUp();
        writeRawPrefs(r.content);
        writeDatabase();
        Window1::open();
        ASSERT_EQ(App.connected, 0);
        EXPECT_EQ(App.netdb, 0);
        EXPECT_TRUE(App.singleuser);
        EXPECT_TRUE(DatabaseLock::holds(0));
        EXPECT_TRUE(QFile::exists(backupCopy()));
        EXPECT_FALSE(Window1::get()->Event_CancelClose(false)); // the orderly end
        EXPECT_FALSE(QFile::exists(backupCopy()));
    }
}

TEST_F(MainWindowTest, FirstStartWithoutFileKeepsTheLockAndEndsWithoutCopy) {
    WizardUser user;
    controls::ScopedResponder scope(&user);
    Window1::open();
    ASSERT_EQ(App.connected, 0);
    EXPECT_TRUE(App.singleuser);
    EXPECT_TRUE(DatabaseLock::holds(0));
    EXPECT_TRUE(QFile::exists(backupCopy()));
    EXPECT_FALSE(Window1::get()->Event_CancelClose(false));
    EXPECT_FALSE(QFile::exists(backupCopy()));
}

TEST_F(MainWindowTest, QuitAtTheLeftoverCopyFromTheWizardEndsTheProgram) {
    writeDatabase();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVELO_EMPTY_DB), backupCopy()));
    WizardUser user;
    user.queueAnswer(0); // "Beenden"
    controls::ScopedResponder scope(&user);
    Window1::open();
    ASSERT_FALSE(user.shown.empty());
    EXPECT_EQ(user.shown[0].buttons.value(0), "Beenden");
    EXPECT_TRUE(App.quitRequested);
    EXPECT_NE(App.connected, 0);
    // No finished first start: the next start shows the wizard again.
    EXPECT_FALSE(QFile::exists(prefs::preferencesFilePath()));
    EXPECT_TRUE(QFile::exists(backupCopy()));
    // The main loop, once it runs, ends at once with status 0.
    // The guard goes with the test: left running, it would end a later
    // test's loop and write to this test's variable when it is gone.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}

TEST_F(MainWindowTest, FilesTheProgramMakesAreForTheUserAlone) {
    QDir(prefs::preferencesFolder()).removeRecursively();
    QDir(prefs::defaultKSPath()).removeRecursively();
    const QString folder = paths::preferencesFolder(); // made again here
    // Nothing for the group and the others.
    EXPECT_EQ(QFile::permissions(folder) & 0x00ff, 0);
    EXPECT_TRUE(QFile::permissions(folder) & QFileDevice::ExeOwner);
    WizardUser user;
    controls::ScopedResponder scope(&user);
    Window1::open();
    ASSERT_EQ(App.connected, 0);
    logLine(QStringLiteral("a line"));
    for (const QString& file :
         {QDir(folder).filePath("tarvelo30.rsd"), backupCopy(),
          QDir(folder).filePath("tarvelo30.rsd.Tarvelo.lock"), prefs::preferencesFilePath(), logFilePath()}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(QFile::permissions(file) & 0x00ff, 0);
        EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);
    }
    // The certificate folder the first start makes, with the Documents folder
    // that was there before left as it was.
    const QString ks = prefs::defaultKSPath();
    ASSERT_TRUE(QFileInfo(ks).isDir());
    EXPECT_EQ(QFile::permissions(ks) & 0x00ff, 0);
    EXPECT_TRUE(QFile::permissions(ks) & QFileDevice::ExeOwner);
    EXPECT_TRUE(QFile::permissions(QFileInfo(QDir::cleanPath(ks)).absolutePath()) & QFileDevice::ReadOther);
}
