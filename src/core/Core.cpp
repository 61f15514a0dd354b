#include "core/Core.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "controls/MeldungBoxes.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/NewIds.h"
#include "core/SingleUserFile.h"
#include "core/TextFit.h"
#include "db/NilObject.h"
#include "db/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTimer>

#include <exception>
#include <memory>

namespace {

// An ODBC driver that speaks another character set than the database takes
// our Latin-1 umlaut for a broken character: it refuses the text (1366) or
// cannot compare it with a column (1267), in words that name no cause.
bool refusedForCharset(const trvdb::Connection& c, const trvdb::DbError& err) {
    return c.kind() == trvdb::BackendKind::Odbc && (err.code == 1366 || err.code == 1267);
}

QString charsetRefusalText() {
    return deEn("Die ODBC-Datenquelle kann Umlaute nicht übertragen; der Text wurde nicht verarbeitet. Bitte "
                "stellen Sie ihren Zeichensatz auf Latin-1 (CHARSET = latin1).",
                "The ODBC data source cannot carry accented letters; the text was not processed. Please set "
                "its character set to Latin-1 (CHARSET = latin1).");
}

// SQLite's "full" (the disk, or the file's page limit); the server's disk or table full.
bool diskFull(const trvdb::Connection& c, const trvdb::DbError& err) {
    if (c.kind() == trvdb::BackendKind::SqliteFile) return (err.code & 0xff) == 13;
    return err.code == 1021 || err.code == 1114;
}

QString diskFullText(const trvdb::Connection& c) {
    const auto* file = dynamic_cast<const trvdb::SqliteConnection*>(&c);
    // The start's own statements: no entry of the user's was refused.
    if (file && singleuser::startingOnFile())
        return deEn("Der Datenträger der Datenbankdatei %1 ist voll; %2 konnte sie beim Start nicht "
                    "vorbereiten. Schaffen Sie dort Platz und starten Sie %2 erneut.",
                    "The disk of the database file %1 is full; %2 could not prepare it at the start. Make "
                    "room there and start %2 again.")
            .arg(QDir::toNativeSeparators(file->databaseFile()), DatabaseLock::owner());
    if (file)
        return deEn("Der Datenträger der Datenbankdatei %1 ist voll; nichts von dieser Eingabe wurde "
                    "gespeichert. Schaffen Sie dort Platz und wiederholen Sie die Eingabe.",
                    "The disk of the database file %1 is full; nothing of this entry was saved. Make room "
                    "there and repeat the entry.")
            .arg(QDir::toNativeSeparators(file->databaseFile()));
    return deEn("Der Datenbankserver hat keinen Platz mehr; nichts von dieser Eingabe wurde gespeichert. "
                "Bitten Sie die Verwaltung des Servers, Platz zu schaffen, und wiederholen Sie die Eingabe.",
                "The database server has no room left; nothing of this entry was saved. Ask the server's "
                "administrator to make room, and repeat the entry.");
}

QString busyText() {
    return deEn(
        "Die Datenbank ist gerade mit einer anderen Arbeit beschäftigt; nichts von dieser Eingabe wurde "
        "gespeichert. Bitte wiederholen Sie die Eingabe, wenn sie beendet ist.",
        "The database is busy with other work; nothing of this entry was saved. Please repeat the "
        "entry once that work has ended.");
}

// What the user is told of a refused statement: the back-end's words, except
// where they name no cause a user can act on.
// A statement that met a damaged single-user file: told as the start tells a damaged file.
QString damageText(const trvdb::Connection& c, const trvdb::DbError& err) {
    const auto* file = dynamic_cast<const trvdb::SqliteConnection*>(&c);
    if (!file || !singleuser::isDamage(err)) return QString();
    return singleuser::damagedFileText(QDir::toNativeSeparators(file->databaseFile()));
}

// A statement the single-user file refused as read-only: SQLite says so of a
// file moved, renamed or deleted while open, and of one whose rights were taken.
QString unwritableFileText(const trvdb::Connection& c, const trvdb::DbError& err) {
    const auto* file = dynamic_cast<const trvdb::SqliteConnection*>(&c);
    if (!file || (err.code & 0xff) != 8) return QString();
    const QString shown = QDir::toNativeSeparators(file->databaseFile());
    if (!QFileInfo::exists(file->databaseFile()))
        return deEn(
                   "Die Datenbankdatei %1 ist nicht mehr dort, wo sie geöffnet wurde: sie wurde verschoben, "
                   "umbenannt oder gelöscht. Beenden Sie das Programm, legen Sie die Datei wieder unter %1 "
                   "ab "
                   "und starten Sie es erneut.",
                   "The database file %1 is no longer where it was opened: it was moved, renamed or deleted. "
                   "Quit the program, put the file back at %1 and start it again.")
            .arg(shown);
    return deEn(
               "Die Datenbankdatei %1 kann nicht mehr geschrieben werden: sie ist schreibgeschützt, oder sie "
               "wurde verschoben und an ihrer Stelle liegt eine andere Datei. Beenden Sie das Programm, "
               "prüfen "
               "Sie die Datei und Ihre Schreibrechte auf sie und starten Sie es erneut.",
               "The database file %1 can no longer be written: it is read-only, or it was moved and another "
               "file lies in its place. Quit the program, check the file and your right to write it, and "
               "start it again.")
        .arg(shown);
}

QString refusalText(int kind, const trvdb::Connection& c, const trvdb::DbError& err) {
    if (err.code == trvdb::kGroupOfAnother) return busyText();
    if (const QString damaged = damageText(c, err); !damaged.isEmpty()) return damaged;
    if (const QString gone = unwritableFileText(c, err); !gone.isEmpty()) return gone;
    if (diskFull(c, err)) return diskFullText(c);
    if (refusedForCharset(c, err)) return charsetRefusalText();
    if (newids::otherProgramHeld(kind, err)) return newids::otherProgramText();
    if (newids::isClash(kind, err)) return newids::clashText();
    return err.message;
}

// A text that does not fit is the user's input to mend, not the database's fault.
void showTextRefusal(const QString& text) {
    const QString title = deEn("Eingabefehler", "Input Error");
    showOnceTheGroupEnds([title, text] { controls::MeldungStop::get(title, text)->showModal(); });
}

// The causes a user can name: a number the column cannot hold, a text too
// long for it, a rule of the database (a trigger or a check), a missing or
// unknown reference, a right the database user lacks.
QString knownCause(const trvdb::Connection& c, const trvdb::DbError& err) {
    if (c.kind() == trvdb::BackendKind::SqliteFile) {
        // SQLite names its constraint only in words; a trigger's RAISE speaks its own.
        if ((err.code & 0xff) != 19) return QString();
        if (err.message.contains(QLatin1String("NOT NULL")))
            return deEn("Ein Pflichtwert fehlt.", "A required value is missing.");
        if (err.message.contains(QLatin1String("FOREIGN KEY")))
            return deEn("Ein Verweis auf einen anderen Datensatz stimmt nicht.",
                        "A reference to another record does not hold.");
        return deEn("Eine Regel der Datenbank (Trigger oder Prüfbedingung) hat die Änderung abgelehnt.",
                    "A rule of the database (a trigger or a check) refused the change.");
    }
    switch (err.code) {
    case 1264: // out of range value
    case 1690:
        return deEn("Ein Zahlenwert ist zu groß oder zu klein für seine Spalte in der Datenbank.",
                    "A number is too large or too small for its column in the database.");
    case 1406: // data too long
        return deEn("Ein Text ist zu lang für seine Spalte in der Datenbank.",
                    "A text is too long for its column in the database.");
    case 1265: // data truncated
    case 1292:
    case 1366:
        return deEn("Ein Wert hat nicht die Form, die seine Spalte in der Datenbank verlangt.",
                    "A value does not have the form its column in the database requires.");
    case 1643: // a trigger's or a procedure's SIGNAL
    case 1644:
    case 3819: // check constraint
    case 4025:
        return deEn("Eine Regel der Datenbank (Trigger oder Prüfbedingung) hat die Änderung abgelehnt.",
                    "A rule of the database (a trigger or a check) refused the change.");
    case 1048: // column cannot be null
    case 1364:
        return deEn("Ein Pflichtwert fehlt.", "A required value is missing.");
    case 1451: // foreign keys
    case 1452:
        return deEn("Ein Verweis auf einen anderen Datensatz stimmt nicht.",
                    "A reference to another record does not hold.");
    case 1142: // rights
    case 1143:
    case 1227:
        return deEn("Der Datenbankbenutzer darf diese Änderung nicht vornehmen.",
                    "The database user may not make this change.");
    default:
        return QString();
    }
}

// A commit the connection made for a caller that has ended (a turn's
// statements left pending, SQLEXE's at the idle end) was refused: told as
// SQLEXE's refused commit is. The box waits for the loop: the connection may
// commit while the loop is about to sleep.
void tellRefusedCommit(trvdb::Connection& c, const trvdb::DbError& err) {
    logLine(QStringLiteral("commit failed, group rolled back: %1").arg(err.message));
    const int kind = static_cast<int>(c.kind());
    const QString text = refusalText(kind, c, err);
    const auto tell = [kind, err, text] {
        if (!lostconn::noteFailure(kind, err)) showDatabaseError(text);
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
    else
        tell();
}

} // namespace

void tellCommitRefused(trvdb::Connection& c, const trvdb::DbError& error) {
    tellRefusedCommit(c, error);
}

QString refusalCause(const trvdb::DbError& error) {
    const int kind = core().netdb;
    if (textfit::isRefusal(error)) return error.message;
    if (lostconn::noteFailure(kind, error)) return lostconn::lostText();
    if (error.code == trvdb::kGroupOfAnother) return busyText();
    if (const trvdb::Connection* c = core().connectionFor(kind)) {
        if (const QString damaged = damageText(*c, error); !damaged.isEmpty()) return damaged;
        if (const QString gone = unwritableFileText(*c, error); !gone.isEmpty()) return gone;
        if (diskFull(*c, error)) return diskFullText(*c);
        if (refusedForCharset(*c, error)) return charsetRefusalText();
        if (newids::otherProgramHeld(kind, error)) return newids::otherProgramText();
        if (newids::isClash(kind, error)) return newids::clashText();
        if (const QString known = knownCause(*c, error); !known.isEmpty()) return known;
    }
    return deEn("Die Datenbank hat die Änderung abgelehnt (Fehler %1); ihre Meldung steht im Protokoll.",
                "The database refused the change (error %1); its message is in the log.")
        .arg(error.code);
}

void showDatabaseError(const trvdb::DbError& error) {
    if (lostconn::noteFailure(core().netdb, error)) return;
    const trvdb::Connection* c = core().connectionFor(core().netdb);
    showDatabaseError(c ? refusalText(core().netdb, *c, error) : error.message);
}

trvdb::Connection* Core::connectionFor(int kind) const {
    switch (kind) {
    case 0:
    case 3: // the companion's file: a single-user file in the program's folder
        return db.get();
    case 1:
        return db1.get();
    case 2:
        return db2.get();
    default:
        return nullptr;
    }
}

std::shared_ptr<trvdb::Connection> Core::servingAnyThread(int kind) const {
    std::shared_ptr<trvdb::Connection> c = kind == 1 ? db1 : kind == 2 ? db2 : db;
    if (!c || c.get() != connectionFor(kind) || !c->servesAnyThread()) return nullptr;
    return c;
}

trvdb::Cursor Core::SQLSELEKT(const QString& statement, int /*kind*/, const trvdb::Params& params) {
    trvdb::Connection* c = connectionFor(netdb);
    if (!c) throw trvdb::NilObjectException(QStringLiteral("SQLSELEKT: no connection"));
    // The failure's message is taken with the query, before a query of
    // another thread can replace it.
    trvdb::DbError error;
    trvdb::Cursor cur = c->queryReporting(statement, params, error);
    if (cur.isNil()) {
        trvdb::callerState().failedRead = error;
        logLine(QStringLiteral("query failed: %1 [%2]").arg(error.message, statement));
        lostconn::noteFailure(netdb, error);
        // A look-up for a typed text is the first to meet it.
        if (refusedForCharset(*c, error)) showDatabaseError(charsetRefusalText());
    }
    return cur;
}

trvdb::Cursor Core::SQLSELEKTAway(const QString& statement, const trvdb::Params& params,
                                  const AwayHooks& hooks) {
    const std::shared_ptr<trvdb::Connection> c = servingAnyThread(netdb);
    if (!c) {
        if (hooks.meanwhile) hooks.meanwhile();
        return SQLSELEKT(statement, netdb, params);
    }

    // The thread touches only the connection (which serialises its calls)
    // and what it hands back: the set it fills comes through a queued call,
    // ahead of the end of the work.
    QObject receiver;
    std::shared_ptr<const trvdb::ResultSet> filling;
    trvdb::Connection::Filling shown;
    if (hooks.take)
        shown = [&receiver, &filling](std::shared_ptr<const trvdb::ResultSet> set) {
            QMetaObject::invokeMethod(
                &receiver, [&filling, set = std::move(set)]() mutable { filling = std::move(set); },
                Qt::QueuedConnection);
        };
    trvdb::Cursor cursor;
    trvdb::DbError error;

    // A failure of the caller's hooks is thrown once the query has ended.
    std::exception_ptr failure;
    const auto guarded = [&failure](const auto& work) {
        if (failure) return;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    trvdb::Cursor live;
    QTimer poll;
    if (hooks.take) {
        // Rows are taken a few at a time while the rest arrives.
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (live.isNil() && filling) live = trvdb::Cursor(filling);
            if (!live.isNil()) guarded([&] { hooks.take(live); });
        });
    }
    controls::runBeside([&] { cursor = c->queryReporting(statement, params, error, shown); },
                        [&] {
                            if (hooks.meanwhile) guarded(hooks.meanwhile);
                            if (hooks.take) poll.start();
                        });
    poll.stop();
    if (failure) std::rethrow_exception(failure);
    if (cursor.isNil()) {
        trvdb::callerState().failedRead = error;
        logLine(QStringLiteral("query failed: %1 [%2]").arg(error.message, statement));
        lostconn::noteFailure(netdb, error);
        if (hooks.failed) hooks.failed(error);
        return {};
    }
    return live.isNil() ? std::move(cursor) : std::move(live);
}

namespace {
bool runStatement(Core& core, int kind, const QString& statement, int commit, const trvdb::Params& params);
} // namespace

bool Core::SQLEXE(int kind, const QString& statement, int commit, const trvdb::Params& params) {
    // A deleted record's id is remembered in the delete's group, never given
    // again. When that cannot run, the delete is refused with it: its own
    // statement is skipped, and with its commit ends the group the refusal sank.
    bool remembered = true;
    for (const newids::Statement& retire : newids::retireStatementsFor(statement, params))
        if (remembered) remembered = runStatement(*this, kind, retire.sql, 0, retire.params);
    return runStatement(*this, kind, statement, commit, params) && remembered;
}

namespace {

bool runStatement(Core& core, int kind, const QString& statement, int commit, const trvdb::Params& params) {
    try {
        trvdb::Connection* c = core.connectionFor(kind);
        if (!c) {
            controls::msgBox(QStringLiteral("Keine Daten gefunden:SQLEXE"));
            return false;
        }
        // The group and its failure are the caller's own: a window's
        // statement made while a job gives way is never part of the job's.
        bool& failed = trvdb::callerState().skipping[static_cast<std::size_t>(kind)];
        if (failed) {
            // An earlier statement of this group failed and was rolled back:
            // the rest of the group must not become permanent on its own.
            logLine(QStringLiteral("statement skipped after a failure in its group: %1").arg(statement));
            if (commit == 1) failed = false;
            return false;
        }
        // The statements up to the commit are one group of the caller's,
        // inside a guard the caller holds a part of that guard's group.
        trvdb::TransactionGuard group(*c);
        if (group.refused()) {
            logLine(
                QStringLiteral("statement not run, the connection is in another group: %1").arg(statement));
            showDatabaseError(refusalText(kind, *c, group.error()));
            return false;
        }
        // A text the column would cut or the server would change is refused
        // like a failed statement, in our words.
        if (const auto refused = textfit::refusal(kind, statement, params)) {
            group.rollback();
            if (commit != 1) failed = true;
            logLine(textfit::logText(*refused));
            showTextRefusal(refused->message);
            return false;
        }
        if (!group.execute(statement, params)) {
            const trvdb::DbError err = group.error();
            logLine(
                QStringLiteral("statement failed, group rolled back: %1 [%2]").arg(err.message, statement));
            // The attempt runs again with fresh ids; its group is gone.
            newids::throwIfRetrying(kind, err);
            if (commit != 1) failed = true;
            if (!lostconn::noteFailure(kind, err)) showDatabaseError(refusalText(kind, *c, err));
            return false;
        }
        if (commit != 1) {
            group.leaveOpen();
            return true;
        }
        if (!group.commit()) {
            const trvdb::DbError err = group.error();
            logLine(QStringLiteral("commit failed, group rolled back: %1").arg(err.message));
            newids::throwIfRetrying(kind, err);
            if (!lostconn::noteFailure(kind, err)) showDatabaseError(refusalText(kind, *c, err));
            return false;
        }
        return true;
    } catch (const newids::Clash&) {
        throw;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("SQLEXE: %1").arg(QString::fromUtf8(e.what())));
        return false;
    } catch (...) {
        logLine(QStringLiteral("SQLEXE: unknown failure"));
        return false;
    }
}

} // namespace

bool newids::reportRefused(int kind, const trvdb::DbError& err) {
    if (textfit::isRefusal(err)) {
        logLine(textfit::logText(err));
        showTextRefusal(err.message);
        return false;
    }
    logLine(QStringLiteral("group rolled back: %1 [%2]").arg(err.message, err.statement));
    throwIfRetrying(kind, err);
    if (lostconn::noteFailure(kind, err)) return false;
    if (trvdb::Connection* c = core().connectionFor(kind))
        showDatabaseError(refusalText(kind, *c, err));
    else
        showDatabaseError(err.message);
    return false;
}

void Core::requestQuit() {
    quitRequested = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

namespace {
Core* installedCore = nullptr;
} // namespace

void Core::install(Core& c) {
    installedCore = &c;
}

Core& core() {
    // A program that installed none (a tool, a test of the operations) gets
    // one of its own.
    static Core fallback;
    return installedCore ? *installedCore : fallback;
}

void Core::setListColour(int theme) {
    switch (theme) {
    case 2:
        rgb_r = 170, rgb_g = 170, rgb_b = 170;
        break;
    case 3:
        rgb_r = 212, rgb_g = 212, rgb_b = 212;
        break;
    case 4:
        rgb_r = 225, rgb_g = 210, rgb_b = 210;
        break;
    case 5:
        rgb_r = 210, rgb_g = 210, rgb_b = 225;
        break;
    default:
        rgb_r = 210, rgb_g = 225, rgb_b = 210;
        break;
    }
}
