// The companion's start on a single-user file it cannot work on: one box in
// Tarvelo's words that names the cause and the folder really at fault, and
// the program ends instead of leaving an empty window.
#include "vendrix/VendrixTestSupport.h"

#include "core/Log.h"
#include "core/Paths.h"
#include "core/SingleUserFile.h"
#include "support/AsOwner.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Connect.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <functional>

using trvdb::BackendKind;
using vendrix::Fenster1;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setMode(const QString& path, QFileDevice::Permissions p) {
    ASSERT_TRUE(QFile(path).setPermissions(p)) << path.toStdString();
}

const QFileDevice::Permissions readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
const QFileDevice::Permissions openFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

class VendrixStartRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        // A quit left pending by an earlier test would end this start's loop at once.
        vtest::takePendingQuit();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"), QString()));
        elsewhere = testenv::freshDir("refusal-elsewhere");
        // The log exists before any folder is made read-only, and stays writable.
        logLine(QStringLiteral("start refusal test"));
    }
    void TearDown() override {
        singleuser::readOnlyMount() = systemMounts;
        setMode(paths::preferencesFolder(), openFolder);
        setMode(elsewhere, openFolder);
        if (Fenster1::isOpen()) Fenster1::get()->close();
        vtest::flush();
        db.reset();
        QFile::remove(vtest::prefsFile(paths::DatabaseFileName));
        QFile::remove(vendrix::preferencesFilePath());
        // The end's quit, if one was asked for, is taken away here.
        vtest::takePendingQuit();
    }
    // The program's start as its main runs it, as the user and not as the superuser.
    void start() {
        testenv::AsOwner owner;
        ASSERT_TRUE(owner.effective());
        Fenster1::get();
        vtest::flush();
    }

  public:
    std::unique_ptr<vtest::Database> db;
    // A folder beside the preferences folder, where a link may lead.
    QString elsewhere;
    // What the system says of its mounts, put back after a case that stood in for it.
    const std::function<bool(const QString&)> systemMounts = singleuser::readOnlyMount();

  protected:
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

struct RefusalCase {
    const char* name;
    // Makes the problem; the test's folders are given back their rights at its end.
    std::function<void(VendrixStartRefusal&)> prepare;
    // The words of the one box, the database file and the folder at fault filled in.
    std::function<QString(const QString& file, const QString& folder)> words;
    // The folder the box must name, and the one it must not.
    std::function<QString(VendrixStartRefusal&)> folderAtFault;
};

TEST_F(VendrixStartRefusal, AFileItCannotWorkOnIsToldOnceAndTheProgramEnds) {
    const QString file = vtest::prefsFile(paths::DatabaseFileName);
    const auto readOnlyFolderText = [](const QString& f, const QString& folder) {
        return u("TarveloVendrix kann im Ordner %1 der Datenbankdatei %2 nicht schreiben; der Ordner ist "
                 "schreibgeschützt. TarveloVendrix braucht Schreibrechte auf die Datei und ihren Ordner; "
                 "geben "
                 "Sie sie Ihrem Benutzer und starten Sie TarveloVendrix erneut.")
            .arg(shown(folder), shown(f));
    };
    const std::vector<RefusalCase> cases = {
        {"read-only folder",
         [](VendrixStartRefusal&) { setMode(paths::preferencesFolder(), readOnlyFolder); },
         readOnlyFolderText, [](VendrixStartRefusal&) { return paths::preferencesFolder(); }},
        // The file's name leads to a file in another folder: that folder is at fault.
        {"link into a read-only folder",
         [file](VendrixStartRefusal& t) {
             const QString real = QDir(t.elsewhere).filePath(QStringLiteral("tarvelo30.rsd"));
             ASSERT_TRUE(QFile::rename(file, real));
             ASSERT_TRUE(QFile::link(real, file));
             setMode(t.elsewhere, readOnlyFolder);
         },
         readOnlyFolderText,
         [](VendrixStartRefusal& t) { return QFileInfo(t.elsewhere).canonicalFilePath(); }},
        // The file a link leads to is read-only, in a folder that is too: the real file is named.
        {"link to a read-only file in a read-only folder",
         [file](VendrixStartRefusal& t) {
             const QString real = QDir(t.elsewhere).filePath(QStringLiteral("tarvelo30.rsd"));
             ASSERT_TRUE(QFile::rename(file, real));
             ASSERT_TRUE(QFile::link(real, file));
             setMode(real, QFileDevice::ReadOwner);
             setMode(t.elsewhere, readOnlyFolder);
         },
         [](const QString&, const QString& folder) {
             return u("Die Datenbankdatei %1 ist schreibgeschützt. TarveloVendrix braucht Schreibrechte auf "
                      "die "
                      "Datei und ihren Ordner; geben Sie sie Ihrem Benutzer und starten Sie TarveloVendrix "
                      "erneut.")
                 .arg(shown(QDir(folder).filePath(QStringLiteral("tarvelo30.rsd"))));
         },
         [](VendrixStartRefusal& t) { return QFileInfo(t.elsewhere).canonicalFilePath(); }},
        // A link into a folder mounted read-only, its file read-only with it: no right helps there.
        {"link into a read-only mount",
         [file](VendrixStartRefusal& t) {
             const QString real = QDir(t.elsewhere).filePath(QStringLiteral("tarvelo30.rsd"));
             ASSERT_TRUE(QFile::rename(file, real));
             ASSERT_TRUE(QFile::link(real, file));
             setMode(real, QFileDevice::ReadOwner);
             setMode(t.elsewhere, readOnlyFolder);
             const QString mounted = QFileInfo(t.elsewhere).canonicalFilePath();
             singleuser::readOnlyMount() = [mounted](const QString& folder) { return folder == mounted; };
         },
         [](const QString& f, const QString& folder) {
             return u("TarveloVendrix kann im Ordner %1 der Datenbankdatei %2 nicht schreiben; der Ordner "
                      "liegt auf "
                      "einem Datenträger, der nur zum Lesen eingebunden ist, so dass auch Rechte für Ihren "
                      "Benutzer daran nichts ändern. Lassen Sie den Datenträger zum Schreiben einbinden oder "
                      "legen Sie die Datenbankdatei an einen Ort, an dem geschrieben werden kann, und "
                      "starten "
                      "Sie TarveloVendrix erneut.")
                 .arg(shown(folder), shown(f));
         },
         [](VendrixStartRefusal& t) { return QFileInfo(t.elsewhere).canonicalFilePath(); }},
        {"read-only file", [file](VendrixStartRefusal&) { setMode(file, QFileDevice::ReadOwner); },
         [](const QString& f, const QString&) {
             return u("Die Datenbankdatei %1 ist schreibgeschützt. TarveloVendrix braucht Schreibrechte auf "
                      "die "
                      "Datei und ihren Ordner; geben Sie sie Ihrem Benutzer und starten Sie TarveloVendrix "
                      "erneut.")
                 .arg(shown(f));
         },
         [](VendrixStartRefusal&) { return QString(); }},
        // The file and its folder may be written, but the copy's name leads
        // into a read-only folder: the copy is named with where it would lie.
        {"copy that cannot be written",
         [](VendrixStartRefusal& t) {
             ASSERT_TRUE(QFile::link(QDir(t.elsewhere).filePath(QStringLiteral("copy")),
                                     vtest::prefsFile(paths::BackupFileName)));
             setMode(t.elsewhere, readOnlyFolder);
         },
         [](const QString&, const QString& folder) {
             return u("Ein Fehler ist aufgetreten: Tarvelo kann keine Backup der Datenbankdatei erstellen\n"
                      "Die Sicherung %1 konnte nicht geschrieben werden. Prüfen Sie, ob auf dem Datenträger "
                      "Platz ist und ob Sie im Ordner %2 schreiben dürfen, und starten Sie TarveloVendrix "
                      "erneut.")
                 .arg(shown(vtest::prefsFile(paths::BackupFileName)), shown(folder));
         },
         [](VendrixStartRefusal& t) { return QFileInfo(t.elsewhere).canonicalFilePath(); }},
        // Tarvelo has not run on this account yet.
        {"no file yet", [file](VendrixStartRefusal&) { ASSERT_TRUE(QFile::remove(file)); },
         [](const QString& f, const QString&) {
             return u("Die Datenbankdatei %1 wurde nicht gefunden. Tarvelo legt sie bei seinem ersten Start "
                      "an: bitte starten Sie zuerst Tarvelo.")
                 .arg(shown(f));
         },
         [](VendrixStartRefusal&) { return QString(); }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare(*this);
        const QByteArray before = bytesOf(file);
        responder.shown.clear();
        start();
        const QString folder = c.folderAtFault(*this);
        EXPECT_EQ(vtest::texts(responder), QStringList{c.words(file, folder)});
        // The start ends the program: no window is left without a database.
        EXPECT_TRUE(vendrix::startRefused());
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
        QFile::remove(vtest::prefsFile(paths::BackupFileName));
        if (QFileInfo::exists(file)) setMode(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace
