/*
 * Keeps a second running program off the single-user database file and lets the user decide how to
 * go on after a run that did not end properly. A location number becomes a file path in
 * databaseFile, with the folder picked by paths::locationFolder. askAboutLeftoverCopy runs
 * integrityOk on that file before it asks, because the result decides both the wording and the
 * buttons. It only returns the choice; nothing here restores or deletes a file.
 */
#include "app/SingleUserFile.h"

#include "app/Application.h"
#include "app/Backup.h"
#include "app/Log.h"
#include "app/Paths.h"
#include "controls/Dialogs.h"
#include "db/SqliteConnection.h"

#include <QDir>
#include <QFile>

namespace singleuser {

namespace {

bool german() {
    return App.sprachversion == 0;
}

QString databaseFile(int location) {
    return QDir(paths::locationFolder(location)).filePath(QLatin1String(paths::DatabaseFileName));
}

} // namespace

// The problem text is written only on failure, so a caller's string keeps its old content when the
// file passes. Each failure goes through the fail lambda, which also copes with a null pointer.
bool integrityOk(const QString& file, QString* problem) {
    auto fail = [&](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    // Tested before connecting, so that a missing file is reported as missing and not in the words
    // of a database error.
    if (!QFile::exists(file)) return fail(QStringLiteral("the file does not exist"));
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    if (!c.connect()) return fail(c.lastError().message);
    trvdb::Cursor cur = c.query(QStringLiteral("PRAGMA integrity_check"));
    if (cur.isNil()) return fail(c.lastError().message);
    // SQLite answers with the single row "ok" for a sound file and with one row per problem
    // otherwise. The cursor already stands on the first row, so the loop below reads before it
    // moves.
    if (cur.text(1) == QLatin1String("ok")) return true;
    QStringList found;
    // Five rows at most go into the message: of eight problems found, the first five are joined
    // and the other three are dropped.
    for (; !cur.eof() && found.size() < 5; cur.moveNext())
        found << cur.text(1);
    return fail(found.join(QStringLiteral("; ")));
}

LeftoverChoice askAboutLeftoverCopy(int location) {
    const bool de = german();
    const QString text =
        de ? QString::fromUtf8(
                 "Das Programm wurde bei der letzten Nutzung nicht ordnungsgemäß geschlossen.Wenn Sie auf "
                 "Zurücksetzen klicken, müssen Sie das Programm neu starten. ")
           : QStringLiteral(
                 "The application was not correctly quited.To reset the database please click on reset and "
                 "restart the application.");
    const QString explanation =
        de ? QString::fromUtf8(
                 "Ansonsten klicken Sie auf Beenden um das Programm zu verlassen. Weitere Informationen "
                 "finden Sie im Handbuch.")
           : QStringLiteral("or click on quit to quit the applicationFor more informations please refer to "
                            "the manual. ");
    QString problem;
    const bool sound = integrityOk(databaseFile(location), &problem);
    if (!sound)
        logLine(QStringLiteral("integrity check of the database file after a crash: %1").arg(problem));
    const QString discards =
        de ? QString::fromUtf8("Zurücksetzen stellt die Datenbank so wieder her, wie sie beim Start der "
                               "letzten Nutzung war: alles, was seitdem gespeichert wurde, geht verloren.")
           : QStringLiteral("Reset restores the database as it was when the last session started: everything "
                            "saved since then is lost.");
    const QString state =
        sound ? (de ? QString::fromUtf8("Die aktuelle Datenbankdatei ist unbeschädigt. Mit „Aktuelle Datei "
                                        "behalten“ arbeiten Sie mit allen gespeicherten Daten weiter.")
                    : QStringLiteral("The current database file is sound. \"Keep current file\" goes on with "
                                     "everything that was saved."))
              : (de ? QString::fromUtf8("Die aktuelle Datenbankdatei ist beschädigt.")
                    : QStringLiteral("The current database file is damaged."));
    QStringList buttons = de ? QStringList{QStringLiteral("Beenden"), QString::fromUtf8("Zurücksetzen")}
                             : QStringList{QStringLiteral("Quit"), QStringLiteral("Reset")};
    // The third button is appended last, so positions 0 and 1 mean Quit and Reset whether or not
    // it is offered.
    if (sound)
        buttons << (de ? QStringLiteral("Aktuelle Datei behalten") : QStringLiteral("Keep current file"));
    const int answer = controls::askQuestion(QString(),
                                             text + QStringLiteral("\n\n") + explanation +
                                                 QStringLiteral("\n\n") + discards + QLatin1Char(' ') + state,
                                             buttons, 0, -1);
    // The answer is the position of the button: 1 is Reset and 2 is Keep, which counts only when
    // the check passed. Everything else, 0 included, ends as Quit, the choice that leaves the
    // database as it is.
    if (answer == 1) return LeftoverChoice::Reset;
    if (answer == 2 && sound) return LeftoverChoice::Keep;
    return LeftoverChoice::Quit;
}

bool lockOrReport(int location) {
    // A lock this program already holds is accepted first, so a repeated call for the same
    // location succeeds without acquiring it a second time.
    if (DatabaseLock::holds(location) || DatabaseLock::acquire(location)) return true;
    const QString file = QDir::toNativeSeparators(databaseFile(location));
    logLine(QStringLiteral("%1 is in use by another running Tarvelo; not opened").arg(file));
    App.titlestop =
        german() ? QStringLiteral("Verbindung - Einzelbenutzer") : QStringLiteral("Connect - Single user.. ");
    App.stopmeldung =
        german()
            ? QString::fromUtf8("Die Datenbankdatei %1 ist bereits in einem anderen laufenden Tarvelo "
                                "geöffnet. Beenden Sie das andere Tarvelo oder arbeiten Sie dort weiter.")
                  .arg(file)
            : QStringLiteral("The database file %1 is already open in another running Tarvelo. Quit the "
                             "other Tarvelo or go on working there.")
                  .arg(file);
    controls::msgBox(App.stopmeldung);
    return false;
}

} // namespace singleuser
