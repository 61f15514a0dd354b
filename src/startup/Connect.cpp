#include "startup/Connect.h"
#include "core/Backend.h"
#include "startup/CharsetCheck.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/CompanionTables.h"
#include "core/ConnectFailure.h"
#include "core/ConnectSteps.h"
#include "core/Indexes.h"
#include "core/Log.h"
#include "core/LoopWaits.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "core/SingleUserFile.h"
#include "core/Upgrade.h"
#include "db/MysqlConnection.h"
#include "db/NilObject.h"
#include "db/OdbcConnection.h"
#include "db/SqliteConnection.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// The texts and codes in which the connections differ.
struct Texts {
    const char* titleDe;
    const char* titleEn;
    const char* listDe; // table list unreadable
    const char* listEn;
    int listCode;
    const char* missingDe; // no trv_version
    const char* missingEn;
    int languageCode;
    bool languageEnglishUnlessGerman; // MySQL compares with "English" for every flag but 0
    const char* level310;             // the level a "310" database moves to
};

const Texts fileTexts{"Verbindung - Einzelbenutzer",
                      "Connect - Single user.. ",
                      "Fehler 2: Ungültige Datenbankdatei",
                      "Error 2: Invalid database file",
                      1,
                      "Fehler 2: Ungültige Datenbankdatei",
                      "Error 2: Invalid database file",
                      1,
                      false,
                      "350"};
const Texts rangerTexts{fileTexts.titleDe,
                        fileTexts.titleEn,
                        fileTexts.listDe,
                        fileTexts.listEn,
                        1,
                        fileTexts.missingDe,
                        fileTexts.missingEn,
                        1,
                        false,
                        "360"};
const Texts odbcTexts{"Verbindung - ODBC",
                      "Connect - ODBC.. ",
                      "Table Schema Fehler 2: Ungültige Datenbank",
                      "Table Schema Error 2: Invalid database",
                      1,
                      "Fehler 2: Ungültige Datenbank",
                      "Error 2: Invalid database",
                      1,
                      false,
                      "360"};
const Texts mysqlTexts{"Verbindung zu MySQL",
                       "Connect to MySQL",
                       "MYSQL Table Schema Fehler 2: Ungültige Datenbank",
                       "MySQL Table Schema Error 2: Invalid database",
                       2,
                       "Fehler 2: Ungültige Datenbank",
                       "Error 2: Invalid database",
                       4,
                       true,
                       "360"};

using Words = std::function<QString()>;

// Sets the stop texts and shows the text in a plain box; the log has them in
// English, as every line of the log.
void report(const Words& title, const Words& text) {
    logLine(inEnglish(title) + QStringLiteral(": ") + inEnglish(text));
    App.titlestop = title();
    App.stopmeldung = text();
    controls::msgBox(App.stopmeldung);
}

void report(const Texts& t, const char* de, const char* en, const Words& more = {}) {
    report([&] { return deEn(t.titleDe, t.titleEn); },
           [&] {
               const QString added = more ? more() : QString();
               return added.isEmpty() ? deEn(de, en) : deEn(de, en) + QLatin1Char('\n') + added;
           });
}

bool isFileKind(int kind) {
    return backend::file(kind);
}

QString fileOf(int kind) {
    return QDir::toNativeSeparators(
        QDir(paths::locationFolder(kind == 3 ? 1 : 0)).filePath(QLatin1String(paths::DatabaseFileName)));
}

// The database a message is about, as the user set it up.
QString whichDatabase(int kind) {
    switch (kind) {
    case 1:
        return deEn("ODBC-Datenquelle „%1“", "ODBC data source \"%1\"").arg(App.pref_databasename);
    case 2:
        return deEn("„%1“ auf %2", "\"%1\" on %2").arg(App.pref_databasename, App.pref_hostip);
    default:
        return fileOf(kind);
    }
}

QString replaceFileAdvice() {
    return singleuser::replaceFileAdvice();
}

QString openFailureCause(int kind, const trvdb::DbError& error) {
    return singleuser::openFailureCause(fileOf(kind), error);
}

// A level this program does not know: a newer program's, or none of ours.
void reportUnknownLevel(const Texts& t, int kind, const QString& level) {
    bool number = false;
    const bool newer = level.toInt(&number) > 390 && number;
    const auto text = [&] {
        const QString which = whichDatabase(kind);
        return newer
                   ? deEn("Die Datenbank %1 hat den Stand „%2“, den erst eine neuere Tarvelo-Version kennt. "
                          "Tarvelo hat nichts an ihr geändert. Arbeiten Sie mit der neueren Tarvelo-Version, "
                          "oder "
                          "installieren Sie sie hier.",
                          "The database %1 is at level \"%2\", which only a newer version of Tarvelo knows. "
                          "Tarvelo changed nothing in it. Work with the newer version of Tarvelo, or install "
                          "it "
                          "here.")
                         .arg(which, level)
                   : deEn("Die Datenbank %1 hat den Stand „%2“, den Tarvelo nicht kennt. Tarvelo hat nichts "
                          "an ihr "
                          "geändert. Öffnen Sie eine Sicherung der Datenbank.",
                          "The database %1 is at level \"%2\", which Tarvelo does not know. Tarvelo changed "
                          "nothing "
                          "in it. Open a backup of the database.")
                         .arg(which, level);
    };
    logLine(QStringLiteral("%1: unknown schema level \"%2\"")
                .arg(inEnglish([&] { return whichDatabase(kind); }), level));
    report([&] { return deEn(t.titleDe, t.titleEn); }, text);
}

using connectsteps::firstField;

bool writeLevel(int kind, const char* level) {
    return App.SQLEXE(kind, QStringLiteral("update trv_version set benennung1 = ? where id = ?"), 1,
                      {QStringLiteral("300"), 1}) &&
           App.SQLEXE(kind, QStringLiteral("update trv_version set benennung1 = ? where id = ?"), 1,
                      {QString::fromLatin1(level), 3});
}

bool addMissingStatus(trvdb::Connection& c, int kind, int id, const char* name) {
    if (c.query(QStringLiteral("select count(*) from status where status_id = ?"), {id}).integer(1) != 0)
        return true;
    return App.SQLEXE(kind, QStringLiteral("insert into status (status_id, benennung1) values (?, ?)"), 1,
                      {id, QString::fromUtf8(name)});
}

// The table test, the language test and one step of the schema levels.
int checkAndUpgrade(trvdb::Connection& c, int kind, const Texts& t) {
    const bool file = isFileKind(kind);
    const connectsteps::Tables tables = connectsteps::tablesOf(c);
    if (!tables.listed) {
        report(t, t.listDe, t.listEn, [&] {
            return file ? deEn("Die Datei %1 kann nicht als Datenbank gelesen werden.",
                               "The file %1 cannot be read as a database.")
                                  .arg(fileOf(kind)) +
                              QLatin1Char(' ') + replaceFileAdvice()
                        : QString();
        });
        return t.listCode;
    }
    if (!tables.versionTable) {
        const singleuser::FileCheck found = file ? singleuser::contentCheck(c) : singleuser::FileCheck{};
        report(t, t.missingDe, t.missingEn,
               [&] { return file ? singleuser::noDatabaseText(fileOf(kind), found) : QString(); });
        return 1;
    }
    App.metasearchtab = tables.metasearch;

    const QString language =
        firstField(c, QStringLiteral("select benennung1 from trv_version where id = ?"), {2});
    const char* expected = nullptr;
    if (App.sprachversion == 0)
        expected = "Deutsch";
    else if (App.sprachversion == 1 || t.languageEnglishUnlessGerman)
        expected = "English";
    if (expected && language != QLatin1String(expected)) {
        report(t, "Fehler 4: Ungültige Datenabanksprache. Bitte kontaktieren Sie den Support..",
               "Error 4: Invalid database language. Please contact the support.",
               [&] { return deEn("Datenbank: %1", "Database: %1").arg(whichDatabase(kind)); });
        return t.languageCode;
    }

    const QString level =
        firstField(c, QStringLiteral("select benennung1 from trv_version where id = ?"), {3});
    static const QStringList known = {"3.0.0", "350", "310", "360", "380", "390"};
    if (!known.contains(level)) {
        reportUnknownLevel(t, kind, level);
        return 5;
    }
    App.ratingtype = trvdb::textToInt(
        firstField(c, QStringLiteral("select benennung1 from trv_version where id = ?"), {5}));

    // Each level is written only after its step stood, so a failed step runs again next time.
    if (level == QLatin1String("3.0.0")) {
        bool ok = addMissingStatus(c, kind, 7, "Mobil");
        ok = addMissingStatus(c, kind, 8, "Mobil Sync") && ok;
        ok = UpdateToVersion350() && ok;
        if (ok) writeLevel(kind, "350");
    } else if (level == QLatin1String("350")) {
        writeLevel(kind, "360");
    } else if (level == QLatin1String("310")) {
        writeLevel(kind, t.level310);
    } else if (level == QLatin1String("360")) {
        if (App.SQLEXE(kind,
                       QStringLiteral("update vorgang set user_erstellt = ? where user_erstellt is null"), 1,
                       {QStringLiteral("admin")}))
            writeLevel(kind, "380");
    } else if (level == QLatin1String("380")) {
        if (UpdateToVersion390()) writeLevel(kind, "390");
    }
    AddIdentIndex(c, kind);
    // Older databases get the companion program's tables and the look-up indexes of new ones.
    schema::addMissingCompanionTables(c);
    schema::addMissingIndexes(c);
    return 0;
}

QString databaseFile(int location) {
    return QDir(paths::locationFolder(location)).filePath(QLatin1String(paths::DatabaseFileName));
}

// The single-user file of a location: supplied from the template (location 0
// only), backed up, opened and checked.
int connectSingleUser(int location, const Texts& t) {
    const singleuser::StartingOnFile starting;
    const auto& make = singleUserConnectionMaker();
    std::shared_ptr<trvdb::SqliteConnection> conn =
        make ? make() : std::make_shared<trvdb::SqliteConnection>();
    // Its statements wait under the loop's policy: beside the window, told to the other program.
    conn->setWaitPolicy(waits::loopWaits());
    App.db = conn;
    const QString file = databaseFile(location);
    if (location == 0) supplyFileFromTemplate();
    // Whatever road led here, the file is worked on only under this program's lock.
    if (!singleuser::oneNameOrReport(location) || !singleuser::lockOrReport(location)) return 1;
    if (!singleuser::fileUsable(location)) return 1;
    conn->setDatabaseFile(file);
    if (!conn->connect()) {
        logLine(QStringLiteral("cannot open %1: %2").arg(file, conn->lastError().message));
        if (!singleuser::reportLockedFile(location, conn->lastError()))
            report(t, "Fehler 1: Kann die Datenbankdatei nicht öffnen", "Error 1: Can't open database file",
                   [&] { return openFailureCause(location == 1 ? 3 : 0, conn->lastError()); });
        return 1;
    }
    if (!singleuser::soundOrReport(*conn, location)) {
        conn->close();
        return 1;
    }
    // The copy is the way back: made only of a file found sound, before this
    // run writes. While another program works on the file its copy is already
    // there and stays as it is.
    const bool copyWasThere = CheckForBackupFile(location);
    CreateBackupFile(location);
    if (!CheckForBackupFile(location)) {
        conn->close();
        logLine(QStringLiteral("no backup copy beside %1").arg(file));
        report(t, "Ein Fehler ist aufgetreten: Kann keine Backup erstellen",
               "Error: Can't create backup file", [&] { return singleuser::copyNotMadeCause(location); });
        return 1;
    }
    const int checked = checkAndUpgrade(*conn, location == 1 ? 3 : 0, t);
    // Once the file is one this program works on: it and the copy just made
    // get the identity that shows the copy is this database's own.
    if (checked == 0 && !copyWasThere) singleuser::carryIdentity(*conn, location);
    return checked;
}

bool& refusedLogin() {
    static bool refused = false;
    return refused;
}

// Every road on which the single-user connect fails has told why in its box.
bool& refusedFileOpen() {
    static bool refused = false;
    return refused;
}

int connectAndNote(int location, const Texts& t) {
    const int result = connectSingleUser(location, t);
    refusedFileOpen() = result != 0;
    return result;
}

} // namespace

bool fileRefused() {
    return refusedFileOpen();
}

void setFileRefused(bool refused) {
    refusedFileOpen() = refused;
}

void supplyFileFromTemplate() {
    const QString file = databaseFile(0);
    // A link whose file is gone is not replaced by a new file, nor is a file
    // whose backup copy lies there: the copy is then all that is left of it,
    // and the question about it offers it back.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink() ||
        QFileInfo::exists(besideDatabaseFile(0, paths::BackupFileName)))
        return;
    if (!QFile::copy(QDir(paths::programFolder()).filePath(QLatin1String(paths::DatabaseFileName)), file))
        return;
    paths::forUserAlone(file);
    // The installation's first start makes it as a matter of course.
    if (App.prefcreated) return;
    const QString shown = QDir::toNativeSeparators(file);
    const QString text =
        deEn(
            "Die Datenbankdatei %1 wurde nicht gefunden. Tarvelo hat sie als neue, leere Datenbank angelegt. "
            "Haben Sie schon mit Tarvelo gearbeitet, wurde die Datei verschoben, umbenannt oder gelöscht: "
            "beenden Sie Tarvelo, legen Sie die Datei oder eine Sicherung von ihr unter %1 ab und starten "
            "Sie Tarvelo erneut.",
            "The database file %1 was not found. Tarvelo has made it as a new, empty database. If you have "
            "worked with Tarvelo before, the file was moved, renamed or deleted: quit Tarvelo, put the file "
            "or a backup of it at %1 and start Tarvelo again.")
            .arg(shown);
    logLine(text);
    controls::msgBox(text);
}

bool loginRefused() {
    return refusedLogin();
}

std::function<std::shared_ptr<trvdb::SqliteConnection>()>& singleUserConnectionMaker() {
    static std::function<std::shared_ptr<trvdb::SqliteConnection>()> make;
    return make;
}

int ConnectToFileDB() {
    return connectAndNote(0, fileTexts);
}

int ConnectToRanger() {
    return connectAndNote(1, rangerTexts);
}

int ConnectToODBC() {
    trvdb::DbError err;
    std::shared_ptr<trvdb::Connection> conn = connectsteps::openOdbc(&err);
    App.db1 = conn;
    if (!conn) {
        logLine(QStringLiteral("ODBC open failed: %1").arg(err.message));
        // The server behind the data source refused the login.
        refusedLogin() = connectsteps::odbcLoginRefused(err);
        report([] { return deEn(odbcTexts.titleDe, odbcTexts.titleEn); },
               [&] { return connectsteps::odbcConnectFailure(err); });
        return 1;
    }
    conn->setWaitPolicy(waits::loopWaits());
    warnWhenUmlautsChange(*conn);
    return checkAndUpgrade(*conn, 1, odbcTexts);
}

int ConnectToMYSQL() {
    auto conn = connectsteps::mysqlFromPreferences();
    App.db2 = conn;
    if (!conn->connect()) {
        logLine(QStringLiteral("MySQL connect failed: %1").arg(conn->lastError().message));
        refusedLogin() = connectsteps::mysqlLoginRefused(*conn);
        report([] { return deEn(mysqlTexts.titleDe, mysqlTexts.titleEn); },
               [&] { return connectsteps::mysqlConnectFailure(*conn); });
        return 1;
    }
    conn->setWaitPolicy(waits::loopWaits());
    return checkAndUpgrade(*conn, 2, mysqlTexts);
}

int DoOpenExistingDBTW() {
    refusedLogin() = false;
    refusedFileOpen() = false;
    try {
        int (*connect)() = nullptr;
        const char* de = "Es konnte keine Verbindung zur Datenbankdatei hergestellt werden";
        const char* en = "Connection to Datebasefile could not be established";
        switch (App.netdb) {
        case 0:
            connect = ConnectToFileDB;
            break;
        case 1:
            connect = ConnectToODBC;
            de = "Es konnte keine Verbindung zur ODBC Datenbank hergestellt werden";
            en = "Connection to ODBC Datebase could not be established";
            break;
        case 2:
            connect = ConnectToMYSQL;
            de = "Es konnte keine Verbindung zur MySQL Datenbank hergestellt werden";
            en = "Connection to MySQL Datebase could not be established";
            break;
        case 3:
            connect = ConnectToRanger;
            break;
        default:
            report([] { return deEn("Fehler", "Error"); },
                   [] {
                       return deEn("Es ist ein Connect Fehler aufgetreten, bitte benachrichtigen Sie den "
                                   "Entwickler",
                                   "Connect Error: Please contact the developer");
                   });
            return 1;
        }
        App.connected = connect();
        if (App.connected != 0) {
            // A refused login was told in full; a second box would only hide
            // the way back to the login behind it.
            // So is a single-user file refused in a box that said why.
            if (refusedLogin() || refusedFileOpen())
                logLine(QStringLiteral("Connect...: ") + QString::fromUtf8(en));
            else
                report([] { return deEn("Verbinden...", "Connect..."); }, [&] { return deEn(de, en); });
            return 1;
        }

        Window1* w = Window1::get();
        w->PushButtonAdd->setEnabled(true);
        LoadListePopupMenu1();
        LoadHListbox();
        App.pmtypid = 0;
        App.ident.clear();
        App.findtype = 0;
        App.finditem.clear();
        if (App.netdb == 3)
            startMainListLoad();
        else
            w->selectFirstNavigationRow();
        App.kssyncdate = firstField(*App.connectionFor(App.netdb),
                                    QStringLiteral("select wert from trv_prefs where pref_id = ?"), {5});
        LoadKSTPopup();
        LoadHerstellerPopup();
        LoadPMTypPopup();
        // The catalogues of the kind the check box shows: a gauge of that kind
        // must find its own catalogue among them, not get it as a stray row.
        LoadKatalogPopup(w->CheckBoxIntern->value() ? 1 : 0);
        LoadEinheitenPopup();
        return 0;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:DoOpenExistingDBTW"));
        // Reported as a failure: the caller must not treat a half set-up as open.
        return 1;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("DoOpenExistingDBTW: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}

void CloseDB() {
    if (App.connected != 0) return;
    switch (App.netdb) {
    case 0:
    case 3: {
        const int location = App.netdb == 3 ? 1 : 0;
        if (App.db) App.db->close();
        // The copy belongs to whoever still works on the file, and stays when the file is damaged now.
        if (!App.appCrash && singleuser::endInOrder(location, true)) DeleteBackupFile(location);
        DatabaseLock::release();
        break;
    }
    case 1:
    case 2:
        if (trvdb::Connection* c = App.connectionFor(App.netdb)) {
            // What is left pending is the caller's; a group of another
            // caller's on a thread is waited for, never cut.
            trvdb::TransactionGuard(*c).commit();
            c->close();
        }
        break;
    default:
        break;
    }
}

void CreateDefaults() {
    trvdb::Connection* c = App.db.get();
    if (!c) throw trvdb::NilObjectException(QStringLiteral("CreateDefaults: no connection"));
    // Rows that are there stay: a database in use keeps its master data, and
    // the version rows are those of a new database, which a connect accepts.
    const auto rows = schema::emptyDatabaseRows(App.sprachversion == 1 ? QStringLiteral("English")
                                                                       : QStringLiteral("Deutsch"));
    trvdb::TransactionGuard group(*c);
    for (const schema::Row& r : rows) {
        auto cur = c->query(QStringLiteral("select count(*) from %1 where %2 = ?")
                                .arg(QLatin1String(r.table), QLatin1String(r.columns.front())),
                            {r.values.first()});
        if (cur.isNil() || cur.integer(1) > 0) continue;
        if (!group.executeTolerated(schema::insertStatement(r), r.values))
            logLine(QStringLiteral("CreateDefaults: %1").arg(group.error().message));
    }
    if (!group.commit()) logLine(QStringLiteral("CreateDefaults: %1").arg(group.error().message));
}
