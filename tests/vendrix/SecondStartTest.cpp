// One program per station key: the program started twice, as every "Öffnen
// mit" does, never makes a second writer of the key's staged rows.
#include "vendrix/VendrixTestSupport.h"

#include "core/StationKey.h"
#include "vendrix/app/Preferences.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>

using trvdb::BackendKind;

namespace {

QString fixture(const char* name) {
    return vtest::decabaseFixture(name);
}

using testenv::waitFor;

// The second start hands its file to the running program and ends at once;
// the running one stages the file for the key.
TEST(VendrixSecondStart, HandsItsFileToTheRunningProgramAndEnds) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"),
                                            QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
    const QString key = station::loadOrCreateKey();
    const QString program = QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix");
    const QString lock = vtest::prefsFile("tarvelo30.rsd.TarveloVendrix.lock");

    QProcess first;
    first.setProgram(program);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    // It works on the file: its lock is there.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(lock); })) << "the first start did not open the file";

    QProcess second;
    second.setProgram(program);
    second.setArguments({fixture("three.dat")});
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    const bool ended = second.waitForFinished(60000);
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    EXPECT_TRUE(ended) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The running program stages the file handed to it, under the key.
    EXPECT_TRUE(waitFor([&] {
        return db.field("select count(*) from vendrixdaten where stationkey = ?", {key}).toInt() >= 1;
    })) << db.field("select count(*) from vendrixdaten").toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    EXPECT_TRUE(first.waitForFinished(120000));
    if (first.state() != QProcess::NotRunning) {
        first.kill();
        first.waitForFinished();
    }
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
}

} // namespace
