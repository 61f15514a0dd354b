#include "vendrix/app/Connect.h"

#include "controls/Dialogs.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/CompanionTables.h"
#include "core/ConnectFailure.h"
#include "core/ConnectSteps.h"
#include "core/Log.h"
#include "core/LoopWaits.h"
#include "core/Paths.h"
#include "core/SingleUserFile.h"
#include "db/MysqlConnection.h"
#include "db/NilObject.h"
#include "db/OdbcConnection.h"
#include "db/SqliteConnection.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/ServerLogin.h"
#include "vendrix/app/StationClaim.h"
#include "vendrix/trvxml/ops/ImportData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendrix {

namespace {

// The texts and codes in which the three connects differ.
struct Texts {
    const char* name; // for the DEBUG texts
    const char* listDe;
    const char* listEn;
    int listCode;
    const char* missingDe;
    const char* missingEn;
    const char* versionEn;
    int versionCode;
    int languageCode;
    const char* row4;
    const char* row5;
};

const Texts fileTexts{"ConnectToFileDB",
                      "Fehler 2: Ungültige Datenbankdatei",
                      "Error 2: Invalid database file",
                      1,
                      "Fehler 2: Ungültige Datenbankdatei",
                      "Error 2: Invalid database file",
                      "Error 3: Invalid database version. Please use the update feature of TarveloWarden.",
                      1,
                      1,
                      "insert into trv_version(id, benennung1) values(4,'')",
                      "insert into trv_version(id, benennung1) values(5,'1')"};
const Texts odbcTexts{"ConnectToODBC",
                      "Table Schema Fehler 2: Ungültige Datenbank",
                      "Table Schema Error 2: Invalid database",
                      1,
                      "Fehler 2: Ungültige Datenbank",
                      "Error 2: Invalid database",
                      "Fehler 3: Invalid database version. Please use the update feature of TarveloWarden.",
                      1,
                      1,
                      "insert into trv_version (id)  values(4)",
                      "insert into trv_version (id,benennung1)  values(5,'1')"};
const Texts mysqlTexts{"ConnectToMySQL",
                       "MYSQL Table Schema Fehler 2: Ungültige Datenbank",
                       "Error 2: Invalid database",
                       2,
                       "Fehler 2: Ungültige Datenbank",
                       "Fehler 2: Ungültige Datenbank",
                       "Error 3: Invalid database version. Please make a database update with TarveloWarden.",
                       3,
                       4,
                       "insert into trv_version(id, benennung1) values(4,'')",
                       "insert into trv_version(id, benennung1) values(5,'1')"};

// Shown in the program's language, logged in English as every line of the log is.
void say(const QString& shown, const QString& logged) {
    logLine(logged);
    controls::msgBox(shown);
}

void say(const std::function<QString()>& words) {
    say(words(), inEnglish(words));
}

QString inPreferences(const char* name) {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(name));
}

// The first field of a one-row query; a nil cursor or no row is the missing-object failure.
QString firstField(trvdb::Connection& c, const QString& sql, const trvdb::Params& params = {}) {
    trvdb::Cursor cur = c.query(sql, params);
    if (!cur.isNil() && cur.eof()) throw trvdb::NilObjectException(QStringLiteral("no row: ") + sql);
    return cur.text(1);
}

int countOf(trvdb::Connection& c, const QString& sql, const trvdb::Params& params = {}) {
    return trvdb::textToInt(firstField(c, sql, params));
}

// This run's mark beside the preferences: there from its connect until it
// ends in order, locked by this run all the while. The system ends the lock
// with its holder, so a mark found unlocked is a run cut off, whatever
// process id the next run gets.
QString runMarkPath() {
    return inPreferences("TarveloVendrix.running");
}

int& runMark() {
    static int fd = -1;
    return fd;
}

// Whether the open mark is the one its name leads to now (an end in order removes it).
bool isMarkNow(int fd) {
    struct stat open {
    }, now{};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(runMarkPath()).constData(), &now) == 0 &&
           open.st_dev == now.st_dev && open.st_ino == now.st_ino;
}

// 0 when this open file's lock on the whole mark is set, else the system's reason.
int lockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

void writePid(int fd) {
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0) < 0)
        logLine(QStringLiteral("the run's mark %1 cannot be written: %2")
                    .arg(runMarkPath(), QString::fromLocal8Bit(::strerror(errno))));
}

// Unknown: the mark cannot be made or read (a folder this run cannot write,
// another user's mark): nothing tells whether the last run ended in order.
enum class EarlierRun { None, CutOff, Running, Unknown };

// Takes the mark for this run, and tells what an earlier run left: a mark
// whose lock is free was left by a run cut off; one still locked belongs to
// a program that runs now, and stays its own.
EarlierRun takeRunMark() {
    int& held = runMark();
    if (held >= 0 && isMarkNow(held)) return EarlierRun::None;
    if (held >= 0) ::close(std::exchange(held, -1));
    const QByteArray path = QFile::encodeName(runMarkPath());
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new mark is locked before it is put in place: no start meets it unlocked.
        QByteArray name = path + ".XXXXXX";
        const int made = ::mkostemp(name.data(), O_CLOEXEC);
        if (made >= 0) {
            if (const int refused = lockWhole(made); refused != 0)
                logLine(QStringLiteral("the run's mark %1 cannot be locked: %2")
                            .arg(runMarkPath(), QString::fromLocal8Bit(::strerror(refused))));
            ::fchmod(made, S_IRUSR | S_IWUSR);
            writePid(made);
            const bool placed = ::link(name.constData(), path.constData()) == 0;
            ::unlink(name.constData());
            if (placed) {
                held = made;
                return EarlierRun::None;
            }
            ::close(made);
        }
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) {
            logLine(QStringLiteral("the run's mark %1 cannot be opened: %2")
                        .arg(runMarkPath(), QString::fromLocal8Bit(::strerror(errno))));
            return EarlierRun::Unknown;
        }
        const int refused = lockWhole(fd);
        if (refused == EAGAIN || refused == EACCES) {
            ::close(fd);
            return EarlierRun::Running;
        }
        if (refused != 0) {
            // A folder whose system keeps no such lock: the mark was left all the same.
            logLine(QStringLiteral("the run's mark %1 cannot be locked: %2")
                        .arg(runMarkPath(), QString::fromLocal8Bit(::strerror(refused))));
        } else if (!isMarkNow(fd)) {
            // Removed by the run that ended in order meanwhile.
            ::close(fd);
            continue;
        }
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        writePid(fd);
        held = fd;
        return EarlierRun::CutOff;
    }
    logLine(QStringLiteral("the run's mark %1 cannot be made").arg(runMarkPath()));
    return EarlierRun::Unknown;
}

// Removed while still locked, so no start meets it unlocked in between.
void unmarkRun() {
    int& held = runMark();
    if (held < 0) return;
    if (isMarkNow(held) && !QFile::remove(runMarkPath()))
        logLine(QStringLiteral("the run's mark %1 cannot be removed").arg(runMarkPath()));
    ::close(std::exchange(held, -1));
}

// Whether this run took the key's staged rows on its connection as its
// own: those its orderly end clears.
bool& ownsStagedRows() {
    static bool owns = false;
    return owns;
}

// Steps 4 to 10 of every connect, on the connection just opened.
int checkDatabase(trvdb::Connection& c, const Texts& t) {
    const connectsteps::Tables tables = connectsteps::tablesOf(c);
    if (!tables.listed) {
        say([&] { return deEn(t.listDe, t.listEn); });
        return t.listCode;
    }
    // The transfer keeps the search index of the gauges it books, as Tarvelo does.
    App.metasearchtab = tables.metasearch;
    if (!tables.versionTable) {
        say([&] { return deEn(t.missingDe, t.missingEn); });
        return 1;
    }
    const QString version = QStringLiteral("select benennung1 from trv_version where id = ?");
    if (trvdb::textToInt(firstField(c, version, {1})) != 300) {
        say([&] {
            return deEn(
                "Fehler 3: Ungültige Datenbank Version. Bitte benutzen Sie die Aktualisierungsfunktion von "
                "TarveloWarden.",
                t.versionEn);
        });
        return t.versionCode;
    }
    const QString language = firstField(c, version, {2});
    if (App.sprachversion == 0 && language != QLatin1String("Deutsch")) {
        say(QString::fromUtf8("Fehler 4: Ungültige Datenabanksprache. Bitte kontaktieren Sie den Support.."),
            QStringLiteral("Error 4: Invalid database language. Please contact the support."));
        return t.languageCode;
    }
    if (App.sprachversion != 0 && language != QLatin1String("English")) {
        say([] { return QStringLiteral("Error 4: Invalid database language. Please contact the support."); });
        return t.languageCode;
    }
    if (trvdb::textToInt(firstField(c, version, {3})) != 390) {
        logLine(QStringLiteral("%1: schema level is not 390").arg(QLatin1String(t.name)));
        return 5;
    }
    // What the companion works in, where an older database lacks it; the
    // version rows stay as they are.
    schema::addMissingCompanionTables(c);
    // Any staged table of this installation's: values or results left
    // without their staged gauge are cleared too.
    const EarlierRun earlier = takeRunMark();
    ownsStagedRows() = false;
    if (earlier == EarlierRun::Running) {
        // Another program of this folder runs now: its rows are its own.
        logLine(QStringLiteral("TarveloVendrix runs already with the mark %1; the staged rows are kept")
                    .arg(runMarkPath()));
    } else if (anyOwnStagedRows()) {
        const int gauges = countOwnStagedRows();
        // An orderly end clears its own rows: rows left without a mark come
        // from a run cut off that could not make its mark. Either way they
        // were left unseen, so the user is told to load the file again.
        const bool cleared = DeleteOldImportdata();
        if (cleared && earlier == EarlierRun::Unknown && gauges > 0)
            say([&] {
                return deEn("TarveloVendrix kann nicht feststellen, ob es zuletzt ordnungsgemäß beendet "
                            "wurde: seine "
                            "Markierung %2 kann nicht angelegt oder gelesen werden. Die Zeilen der Datei, "
                            "die damals "
                            "geladen war (%1 Prüfmittel), wurden jetzt gelöscht; wurde jene Nutzung "
                            "abgebrochen, ist "
                            "nicht in der Datenbank, was davon nicht übertragen war. Laden Sie die Datei "
                            "dann bitte "
                            "erneut.",
                            "TarveloVendrix cannot tell whether it ended in order last time: its mark %2 "
                            "cannot be "
                            "made or read. The rows of the file loaded then (%1 gages) have now been "
                            "cleared; if "
                            "that "
                            "session was cut off, what of them was not transferred is not in the database. "
                            "Please "
                            "load the file again then.")
                    .arg(gauges)
                    .arg(QDir::toNativeSeparators(runMarkPath()));
            });
        if (cleared && earlier != EarlierRun::Unknown && gauges > 0)
            say([&] {
                return deEn("TarveloVendrix wurde zuletzt nicht ordnungsgemäß beendet. Die Zeilen der Datei, "
                            "die "
                            "damals geladen war (%1 Prüfmittel), wurden jetzt gelöscht; was davon nicht "
                            "übertragen "
                            "war, ist nicht in der Datenbank. Bitte laden Sie die Datei erneut.",
                            "TarveloVendrix did not end in order last time. The rows of the file loaded then "
                            "(%1 "
                            "gages) have now been cleared; what of them was not transferred is not in the "
                            "database. Please load the file again.")
                    .arg(gauges);
            });
    }
    const QString count = QStringLiteral("select count(*) from trv_version where id = ?");
    if (countOf(c, count, {4}) == 0) {
        trvdb::TransactionGuard group(c);
        if (!group.execute(QLatin1String(t.row4)) || !group.commit())
            logLine(
                QStringLiteral("%1: version row 4: %2").arg(QLatin1String(t.name), group.error().message));
    }
    if (countOf(c, count, {5}) > 0) {
        App.ratingtype = trvdb::textToInt(firstField(c, version, {5}));
    } else {
        trvdb::TransactionGuard group(c);
        if (!group.execute(QLatin1String(t.row5)) || !group.commit())
            logLine(
                QStringLiteral("%1: version row 5: %2").arg(QLatin1String(t.name), group.error().message));
        App.ratingtype = 1;
    }
    ownsStagedRows() = earlier != EarlierRun::Running;
    return 0;
}

// Runs a connect; an unexpected failure fails it (the original went on as if opened).
int guarded(const Texts& t, int (*body)()) {
    try {
        return body();
    } catch (const trvdb::NilObjectException& e) {
        logLine(QStringLiteral("%1: %2").arg(QLatin1String(t.name), QString::fromUtf8(e.what())));
        controls::msgBox(QStringLiteral("DEBUG %1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!")
                             .arg(QLatin1String(t.name)));
        return 1;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("%1: %2").arg(QLatin1String(t.name), QString::fromUtf8(e.what())));
        return 1;
    }
}

// A connect that did not stand gives the key up again; a refused one never had it.
int claimed(const Texts& t, int (*body)()) {
    releaseStationKey();
    const int result = guarded(t, body);
    if (result != 0 && !stationKeyHeldElsewhere()) releaseStationKey();
    return result;
}

bool& refusedFile() {
    static bool refused = false;
    return refused;
}

// A copy left beside the file by a run that did not end in order is settled
// as Tarvelo's start settles it, before this run makes its own or writes: no
// run goes on over a stale copy. False when this run does not go on: after
// "Zurücksetzen" the program starts again, as the question says, and after
// "Beenden" it ends.
bool settleLeftoverCopyAtStart() {
    // The copy of this run's earlier connect is no run's leftover.
    if (App.madeBackup && CheckForBackupFile()) return true;
    switch (singleuser::settleLeftoverCopy(0)) {
    case singleuser::LeftoverCopy::None:
    case singleuser::LeftoverCopy::Kept:
        return true;
    case singleuser::LeftoverCopy::Refused:
        // Refused for the file's state: it ends as every start refused for its file does.
        refusedFile() = true;
        break;
    case singleuser::LeftoverCopy::Reset:
    case singleuser::LeftoverCopy::Quit:
        break;
    }
    core().requestQuit();
    return false;
}

// The file is read whole, as Tarvelo's start reads it, before anything is
// written to it: a damaged file is refused in Tarvelo's words.
bool soundBeforeAnyWrite(trvdb::SqliteConnection& conn) {
    if (singleuser::soundOrReport(conn, 0)) return true;
    conn.close();
    refusedFile() = true;
    return false;
}

int openFile() {
    const singleuser::StartingOnFile starting;
    const auto& make = fileConnectionMaker();
    std::shared_ptr<trvdb::SqliteConnection> conn =
        make ? make() : std::make_shared<trvdb::SqliteConnection>();
    // Its statements wait under the loop's policy: beside the window, told to the other program.
    conn->setWaitPolicy(waits::loopWaits());
    App.db = conn;
    // On an account where Tarvelo has not run yet there is no file to copy or open.
    const QString file = inPreferences(paths::DatabaseFileName);
    if (!QFileInfo::exists(file) && !QFileInfo::exists(inPreferences(paths::BackupFileName))) {
        logLine(QStringLiteral("ConnectToFileDB: no database file %1").arg(file));
        say([&] {
            return deEn("Die Datenbankdatei %1 wurde nicht gefunden. Tarvelo legt sie bei seinem ersten "
                        "Start an: "
                        "bitte starten Sie zuerst Tarvelo.",
                        "The database file %1 was not found. Tarvelo creates it on its first start: please "
                        "start "
                        "Tarvelo first.")
                .arg(QDir::toNativeSeparators(file));
        });
        refusedFile() = true;
        return 1;
    }
    // Every box of the file names this program.
    DatabaseLock::setOwner(QLatin1String(ProgramName));
    // A file or folder this user cannot write: told in Tarvelo's words, naming
    // the folder the file really lies in, before anything is claimed or copied.
    // Only a copy there without its file: the question about the copy comes first.
    if (QFileInfo::exists(file) && !singleuser::fileUsable(0)) {
        refusedFile() = true;
        return 1;
    }
    if (!singleuser::oneNameOrReport(0)) {
        refusedFile() = true;
        return 1;
    }
    // The key's staged rows are this run's alone, before anything is copied or cleared.
    if (!claimStationKeyFile(file)) return 1;
    // From before the question until its answer is acted on, no other
    // program's start goes on to work on the file.
    if (!singleuser::claimOrReport(0)) {
        refusedFile() = true;
        return 1;
    }
    struct ClaimEnds {
        ~ClaimEnds() { FileClaim::release(); }
    } claimEnds;
    // Our own lock: Tarvelo then knows the file is worked on, and its copy is no crash sign.
    bool elsewhere = false;
    if (!DatabaseLock::holds(0) && !DatabaseLock::acquire(0, &elsewhere))
        logLine(elsewhere ? QStringLiteral("another TarveloVendrix works on the database file")
                          : QStringLiteral("the lock beside the database file cannot be made"));
    if (!settleLeftoverCopyAtStart()) return 1;
    // A copy beside a file another program works on is that program's, not a
    // crash's: whichever of the two leaves last takes it away.
    App.copyOfRunningProgram = ::CheckForBackupFile(0) && DatabaseLock::othersActive(0);
    conn->setDatabaseFile(file);
    if (!conn->connect(false)) {
        logLine(QStringLiteral("ConnectToFileDB: %1").arg(conn->lastError().message));
        // Told as Tarvelo tells it: what keeps the file from opening and what to do.
        refusedFile() = true;
        if (!singleuser::reportLockedFile(0, conn->lastError()))
            say([&] {
                return deEn("Fehler 1.1: Kann die Datenbankdatei nicht öffnen",
                            "Error 1.1: Can't open database file") +
                       QLatin1Char('\n') +
                       singleuser::openFailureCause(QDir::toNativeSeparators(file), conn->lastError());
            });
        return 1;
    }
    if (!soundBeforeAnyWrite(*conn)) return 1;
    // The copy is the way back: made only of a file found sound, before this run writes.
    const bool copyWasThere = ::CheckForBackupFile(0);
    CreateBackupfile();
    if (!CheckForBackupFile()) {
        conn->close();
        refusedFile() = true;
        say(QString::fromUtf8(
                "Ein Fehler ist aufgetreten: Tarvelo kann keine Backup der Datenbankdatei erstellen") +
                QLatin1Char('\n') + singleuser::copyNotMadeCause(0),
            QStringLiteral("An error occurred: Tarvelo cannot make a backup of the database file\n") +
                inEnglish([] { return singleuser::copyNotMadeCause(0); }));
        return 1;
    }
    const int checked = checkDatabase(*conn, fileTexts);
    // Once the file is one this program works on: it and the copy just made
    // get the identity that shows the copy is this database's own.
    if (checked == 0 && !copyWasThere) singleuser::carryIdentity(*conn, 0);
    return checked;
}

// One login to the data source with the password in App.
ServerAttempt tryOdbc() {
    ServerAttempt a;
    trvdb::DbError err;
    a.conn = connectsteps::openOdbc(&err);
    if (a.conn) {
        a.conn->setWaitPolicy(waits::loopWaits());
        return a;
    }
    a.refused = connectsteps::odbcLoginRefused(err);
    a.words = connectsteps::odbcConnectFailure(err);
    a.log = err.message;
    return a;
}

// One login to the server with the password in App.
ServerAttempt tryMysql() {
    ServerAttempt a;
    auto conn = connectsteps::mysqlFromPreferences();
    App.db2 = conn;
    if (conn->connect()) {
        conn->setWaitPolicy(waits::loopWaits());
        a.conn = conn;
        return a;
    }
    a.refused = connectsteps::mysqlLoginRefused(*conn);
    a.words = connectsteps::mysqlConnectFailure(*conn);
    a.log = conn->lastError().message;
    return a;
}

int openOdbc() {
    std::shared_ptr<trvdb::Connection> conn = logInToServer(QLatin1String(odbcTexts.name), tryOdbc);
    App.db1 = conn;
    if (!conn) return 1;
    if (!claimStationKey(conn)) return 1;
    return checkDatabase(*conn, odbcTexts);
}

int openMysql() {
    std::shared_ptr<trvdb::Connection> conn = logInToServer(QLatin1String(mysqlTexts.name), tryMysql);
    if (!conn) return 1;
    if (!claimStationKey(conn)) return 1;
    return checkDatabase(*conn, mysqlTexts);
}

} // namespace

std::function<std::shared_ptr<trvdb::SqliteConnection>()>& fileConnectionMaker() {
    static std::function<std::shared_ptr<trvdb::SqliteConnection>()> make;
    return make;
}

int ConnectToFileDB() {
    refusedFile() = false;
    return claimed(fileTexts, openFile);
}

bool fileRefused() {
    return refusedFile();
}

bool startRefused() {
    return stationKeyHeldElsewhere() || loginGivenUp() || fileRefused();
}

int ConnectToODBC() {
    return claimed(odbcTexts, openOdbc);
}

int ConnectToMySQL() {
    return claimed(mysqlTexts, openMysql);
}

bool CheckForBackupFile() {
    return ::CheckForBackupFile(0);
}

void CreateBackupfile() {
    if (::CheckForBackupFile(0)) return;
    ::CreateBackupFile(0);
    App.madeBackup = ::CheckForBackupFile(0);
}

void DeleteBackupFile() {
    if (!App.madeBackup && !App.copyOfRunningProgram) return;
    if (DatabaseLock::othersActive(0)) {
        logLine(QStringLiteral("backup copy kept: another program works on the database file"));
        return;
    }
    ::DeleteBackupFile(0);
    App.madeBackup = false;
    App.copyOfRunningProgram = false;
}

namespace {
int& bookingsOfThisRun() {
    static int booked = 0;
    return booked;
}
} // namespace

void countBooking() {
    ++bookingsOfThisRun();
}

void Event_Close() {
    trvdb::Connection* c = App.connectionFor(App.netdb);
    const bool onTheFile = App.netdb == 0 && c && c->isOpen();
    // Its own staged rows go with an orderly end: rows the next start finds
    // are a run's cut off, whether or not it could make its mark. No box: a
    // server gone fails the group, and the next start tells of the rows.
    if (c && c->isOpen() && std::exchange(ownsStagedRows(), false)) {
        trvdb::TransactionGuard group(*c);
        bool cleared = true;
        for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
            cleared =
                cleared &&
                group.execute(QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)),
                              {App.stationkey});
        if (!cleared || !group.commit())
            logLine(QStringLiteral("the staged rows of this run cannot be cleared at its end: %1")
                        .arg(group.error().message));
    }
    // The session's end gives its lock up.
    if (c) c->close();
    releaseStationKey();
    const int booked = std::exchange(bookingsOfThisRun(), 0);
    // This run's own writes are known to the file's record, as Tarvelo's
    // are: Tarvelo's next start need not read the file whole for them. While
    // Tarvelo works on the file, its own end notes it; a file found damaged
    // now keeps the copy of this run's start.
    if (App.netdb == 0 && (!onTheFile || singleuser::endInOrder(0, false, booked))) DeleteBackupFile();
    DatabaseLock::release();
    unmarkRun();
}

} // namespace vendrix
