#include "core/SingleUserFile.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/ConnectSteps.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/Schema.h"
#include "db/KeyClash.h"
#include "db/SqliteConnection.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <QUuid>

#include <tuple>
#include <utility>
#include <vector>

#include <sys/statvfs.h>

namespace singleuser {

QString countedKinds(qint64 gauges, qint64 transactions, std::optional<qint64> masterData) {
    // One of a kind is told in the singular; a count that cannot be read, as many.
    const auto counted = [](qint64 n, const char* oneDe, const char* manyDe, const char* oneEn,
                            const char* manyEn) {
        const QString words = n == 1 ? deEn(oneDe, oneEn) : deEn(manyDe, manyEn);
        return words.arg(n < 0 ? QStringLiteral("?") : QString::number(n));
    };
    const QString g = counted(gauges, "%1 Prüfmittel", "%1 Prüfmittel", "%1 gauge", "%1 gauges");
    const QString t = counted(transactions, "%1 Vorgang", "%1 Vorgänge", "%1 transaction", "%1 transactions");
    if (!masterData) return deEn("%1 und %2", "%1 and %2").arg(g, t);
    const QString m = counted(*masterData, "%1 Stammdatensatz", "%1 Stammdatensätze", "%1 master data record",
                              "%1 master data records");
    return deEn("%1, %2 und %3", "%1, %2 and %3").arg(g, t, m);
}

std::function<bool(const QString& folder)>& readOnlyMount() {
    static std::function<bool(const QString&)> mounted = [](const QString& folder) {
        struct statvfs disk {};
        return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
    };
    return mounted;
}

namespace {

bool german() {
    return core().sprachversion == 0;
}

QString databaseFile(int location) {
    return QDir(paths::locationFolder(location)).filePath(QLatin1String(paths::DatabaseFileName));
}

QString templateFile() {
    return QDir(paths::programFolder()).filePath(QLatin1String(paths::DatabaseFileName));
}

// A problem with the database file, said in the program's language and
// logged in English, as every line of the log is.
void reportFileProblem(const QString& de, const QString& en, const QString& backendWords = QString()) {
    const QString text = german() ? de : en;
    logLine(backendWords.isEmpty() ? en : en + QStringLiteral(" [") + backendWords + QLatin1Char(']'));
    core().titlestop =
        german() ? QStringLiteral("Verbindung - Einzelbenutzer") : QStringLiteral("Connect - Single user.. ");
    core().stopmeldung = text;
    controls::msgBox(core().stopmeldung);
}

// The same for words built by the caller in the program's language.
void reportFileProblem(const std::function<QString()>& words, const QString& backendWords = QString()) {
    reportFileProblem(words(), inEnglish(words), backendWords);
}

// The folder the file really lies in, after every link on its way: SQLite
// writes its journal there, and the copy and the locks lie there.
QString realFolder(const QString& file) {
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty()) return QFileInfo(real).absolutePath();
    // A name not there yet, or a link to nothing: where it would be made.
    const QString at =
        info.isSymLink() ? QFileInfo(info.symLinkTarget()).absolutePath() : info.absolutePath();
    const QString folder = QFileInfo(at).canonicalFilePath();
    return folder.isEmpty() ? at : folder;
}

// Whether a file can be made in the folder: a try, not the permission bits,
// which do not tell what a process with more or fewer rights than its user may do.
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tarvelo-write-XXXXXX")));
    return probe.open();
}

void reportReadOnlyFolder(const QString& folder, const QString& file) {
    const QString program = DatabaseLock::owner();
    const QString f = QDir::toNativeSeparators(folder);
    const QString shown = QDir::toNativeSeparators(file);
    // No right given to a user lets a program write on a read-only mount.
    if (readOnlyMount()(folder)) {
        reportFileProblem(
            QString::fromUtf8("%3 kann im Ordner %1 der Datenbankdatei %2 nicht schreiben; der "
                              "Ordner liegt auf einem Datenträger, der nur zum Lesen eingebunden ist, so "
                              "dass auch Rechte für Ihren Benutzer daran nichts ändern. Lassen Sie den "
                              "Datenträger zum Schreiben einbinden oder legen Sie die Datenbankdatei an "
                              "einen Ort, an dem geschrieben werden kann, und starten Sie %3 erneut.")
                .arg(f, shown, program),
            QStringLiteral("%3 cannot write in the folder %1 of the database file %2; the folder lies "
                           "on a disk mounted for reading only, so no right given to your user changes "
                           "that. Have the disk mounted for writing or put the database file where it can "
                           "be written, and start %3 again.")
                .arg(f, shown, program));
        return;
    }
    reportFileProblem(
        QString::fromUtf8("%3 kann im Ordner %1 der Datenbankdatei %2 nicht schreiben; der "
                          "Ordner ist schreibgeschützt. %3 braucht Schreibrechte auf die "
                          "Datei und ihren Ordner; geben Sie sie Ihrem Benutzer und starten Sie "
                          "%3 erneut.")
            .arg(f, shown, program),
        QStringLiteral("%3 cannot write in the folder %1 of the database file %2; the folder "
                       "is read-only. %3 needs to write to the file and its folder; give "
                       "your user that right and start %3 again.")
            .arg(f, shown, program));
}

QString soundRecordFile(int location) {
    return besideDatabaseFile(location, paths::SoundRecordFileName);
}

// What changes whenever anything writes the file or puts another in its
// place: its size, its times (the status change time no program can set
// back) and SQLite's change counter in the header. Empty when it cannot be read.
QByteArray stateOf(const QString& file) {
    const QFileInfo info(file);
    QFile f(file);
    if (!info.exists() || !f.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = f.read(100);
    if (header.size() < 100) return {};
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
           QByteArray::number(info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()) + ' ' +
           header.mid(24, 4).toHex() + header.mid(92, 4).toHex();
}

// The file and its copy as the question about the copy found them.
QByteArray& askedAbout(int location) {
    static QByteArray asked[2];
    return asked[location == 1 ? 1 : 0];
}

// Whether what asked was the box that put the copy aside: a notice, no question.
bool& askedByANotice(int location) {
    static bool notice[2];
    return notice[location == 1 ? 1 : 0];
}

// The state found sound in this run, per location; empty while none was.
QByteArray& foundSound(int location) {
    static QByteArray found[2];
    return found[location == 1 ? 1 : 0];
}

// The check that could not run, told as what kept it from running: never as damage.
void reportNotChecked(const QString& shown, const FileCheck& found) {
    if (found.locked)
        reportFileProblem(
            QString::fromUtf8("Die Datenbankdatei %1 ist von einem anderen Programm gesperrt, so dass %2 "
                              "sie nicht prüfen konnte; an ihr wurde nichts geändert. Beenden Sie das "
                              "Programm, das sie benutzt, und starten Sie %2 erneut.")
                .arg(shown, DatabaseLock::owner()),
            QStringLiteral("The database file %1 is locked by another program, so %2 could not check it; "
                           "nothing in it was changed. Quit the program that uses it and start %2 "
                           "again.")
                .arg(shown, DatabaseLock::owner()),
            found.words);
    else
        reportFileProblem(
            QString::fromUtf8("Die Datenbankdatei %1 konnte nicht gelesen und darum nicht geprüft werden; an "
                              "ihr wurde nichts geändert. Prüfen Sie, ob Sie sie lesen dürfen und ihr "
                              "Datenträger erreichbar ist, und starten Sie %2 erneut.")
                .arg(shown, DatabaseLock::owner()),
            QStringLiteral("The database file %1 could not be read and so not be checked; nothing in it was "
                           "changed. Check that you may read it and that its disk can be reached, and start "
                           "%2 again.")
                .arg(shown, DatabaseLock::owner()),
            found.words);
}

// Whether the journal beside the file may hold what SQLite would roll back
// into it: SQLite leaves one of no length or with a zeroed header (a writer in
// exclusive or persistent journal mode) and rolls it back only when it has a
// header and no writer holds the file. One that cannot be read may be either.
bool journalMayBeRolledBack(const QString& file) {
    QFile journal(file + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly)) return journal.exists();
    char first = 0;
    if (journal.read(&first, 1) != 1 || first == 0) return sqliteLocksHeld(file);
    return true;
}

// SQLite's words for a check that gave no rows: damage only where SQLite says so.
FileCheck fromError(const trvdb::DbError& error) {
    FileCheck found;
    found.words = error.message.left(500);
    switch (error.code & 0xff) {
    case 11: // corrupt
    case 26: // not a database
        found.health = FileHealth::Damaged;
        break;
    case 5: // busy
    case 6: // locked
        found.locked = true;
        break;
    default:
        break;
    }
    return found;
}

// Whether the file is as a sound state recorded it: found so in this start,
// or noted by the last orderly end. The record vouches once: it goes now.
bool knownSound(int location) {
    const QByteArray now = stateOf(databaseFile(location));
    QFile record(soundRecordFile(location));
    const QByteArray noted = record.open(QIODevice::ReadOnly) ? record.readAll().trimmed() : QByteArray();
    record.close();
    if (record.exists() && !QFile::remove(record.fileName()))
        logLine(QStringLiteral("cannot delete %1").arg(record.fileName()));
    if (now.isEmpty()) return false;
    return now == foundSound(location) || now == noted;
}

// One field of a query; false, found set from SQLite's words, when it fails.
bool firstField(trvdb::Connection& c, const QString& sql, const trvdb::Params& params, QString* value,
                FileCheck* found = nullptr) {
    trvdb::DbError error;
    if (connectsteps::firstField(c, sql, params, value, &error)) return true;
    if (found) *found = fromError(error);
    return false;
}

// What a file holds of the user's records; -1 and empty where it cannot be read.
struct Holdings {
    qint64 gauges = -1;
    qint64 transactions = -1;
    qint64 masterData = -1;
    // When the newest change of a gauge was made and the newest transaction
    // was booked, as stored ("yyyy-MM-dd", with its time where one is stored).
    QString newestTransaction;
    QString newestGaugeChange;
    // Rows of each kind that the other side does not hold as they are here
    // (new or changed here, or deleted there); -1 where not compared.
    qint64 gaugesApart = -1;
    qint64 transactionsApart = -1;
    qint64 masterDataApart = -1;
};

// The tables of what the user keeps besides gauges and transactions.
const std::vector<const char*>& masterDataTables() {
    static const std::vector<const char*> tables = {
        "artikelart", "befund",       "einheiten",       "hersteller", "kostenstelle", "merkmale",
        "pruefer",    "pruefkatalog", "pruefkatalogpos", "pruefpos",   "user",         "vorgangart"};
    return tables;
}

// A stored time as text that sorts by time: Tarvelo's own bookings store
// "yyyy-MM-dd  HH:mm", with two blanks.
const QString kEvenBlanks = QStringLiteral("replace(%1, '  ', ' ')");

// The newest of the stored times `when` gives for the rows of the table. A
// row that stores only its day was made at some time of that day, as late as
// any time stored for the same day: the newest is then that day, told without
// a time, never an earlier time of it.
QString newestSql(const QString& when, const char* table) {
    return QStringLiteral("select case when t is null or d >= substr(t, 1, 10) then d else t end from "
                          "(select max(case when length(trim(w)) > 10 then w end) as t, "
                          "max(case when length(trim(w)) <= 10 then w end) as d from "
                          "(select %1 as w from %2))")
        .arg(when, QLatin1String(table));
}

Holdings holdingsOf(trvdb::Connection& c) {
    Holdings h;
    QString v;
    if (firstField(c, QStringLiteral("select count(*) from artikel"), {}, &v)) h.gauges = v.toLongLong();
    if (firstField(c, QStringLiteral("select count(*) from vorgang"), {}, &v))
        h.transactions = v.toLongLong();
    qint64 master = 0;
    bool anyMaster = false;
    for (const char* table : masterDataTables())
        // The table name is one of the fixed names above.
        if (firstField(c, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)), {}, &v)) {
            master += v.toLongLong();
            anyMaster = true;
        }
    if (anyMaster) h.masterData = master;
    // By when it was booked, not by the date it is for (a lab's date, a
    // backdated check): the day it was made, with the time Tarvelo stores in
    // the date of a booking made that day; older rows know only their date.
    if (firstField(
            c,
            newestSql(QStringLiteral("case when coalesce(datum_erstellt, '') = '' then %1 "
                                     "when substr(vorgangdatum, 1, 10) = substr(datum_erstellt, 1, 10) "
                                     "then %1 else %2 end")
                          .arg(kEvenBlanks.arg(QStringLiteral("vorgangdatum")),
                               kEvenBlanks.arg(QStringLiteral("datum_erstellt"))),
                      "vorgang"),
            {}, &v))
        h.newestTransaction = v;
    if (firstField(c,
                   newestSql(kEvenBlanks.arg(QStringLiteral("coalesce(nullif(datum_geaendert, ''), "
                                                            "datum_erstellt)")),
                             "artikel"),
                   {}, &v))
        h.newestGaugeChange = v;
    return h;
}

Holdings holdingsOfFile(const QString& file) {
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    if (!QFileInfo::exists(file) || !c.connect()) return {};
    const Holdings h = holdingsOf(c);
    c.close();
    return h;
}

// Each row of the tables as one number (its cells whole), counted; false
// when a table that is there cannot be read.
bool rowPrints(trvdb::Connection& c, const std::vector<const char*>& tables, QHash<quint64, qint64>* rows) {
    for (const char* table : tables) {
        trvdb::DbError error;
        trvdb::Cursor cur =
            c.queryReporting(QStringLiteral("select * from %1").arg(QLatin1String(table)), {}, error);
        if (cur.isNil()) {
            // A table an older file lacks holds nothing.
            if (error.message.contains(QLatin1String("no such table"))) continue;
            return false;
        }
        const int n = cur.fieldCount();
        for (; !cur.eof(); cur.moveNext()) {
            QString row;
            for (int k = 1; k <= n; ++k) {
                row += cur.isNull(k) ? QStringLiteral("\x01") : cur.text(k);
                row += QLatin1Char('\x1f');
            }
            ++(*rows)[quint64(qHash(row, size_t(0x7a1c3e5b)))];
        }
        cur.close();
    }
    return true;
}

// How many rows of the kind one side holds that the other does not hold as
// they are: (the file's, the copy's); -1 each where either cannot be read.
std::pair<qint64, qint64> rowsApart(trvdb::Connection& file, trvdb::Connection& copy,
                                    const std::vector<const char*>& tables) {
    QHash<quint64, qint64> inFile, inCopy;
    if (!rowPrints(file, tables, &inFile) || !rowPrints(copy, tables, &inCopy)) return {-1, -1};
    const auto onlyIn = [](const QHash<quint64, qint64>& one, const QHash<quint64, qint64>& other) {
        qint64 n = 0;
        for (auto it = one.cbegin(); it != one.cend(); ++it)
            n += std::max<qint64>(0, it.value() - other.value(it.key()));
        return n;
    };
    return {onlyIn(inFile, inCopy), onlyIn(inCopy, inFile)};
}

// What the question tells of both sides: what each holds, and what each
// holds that the other does not, so that a reset's loss shows wherever the
// two differ, also where their counts are alike.
std::pair<Holdings, Holdings> holdingsCompared(const QString& file, const QString& copyFile) {
    std::pair<Holdings, Holdings> both{holdingsOfFile(file), holdingsOfFile(copyFile)};
    trvdb::SqliteConnection mine, its;
    mine.setDatabaseFile(file);
    its.setDatabaseFile(copyFile);
    if (!QFileInfo::exists(file) || !mine.connect() || !its.connect()) return both;
    const auto apart = [&](const std::vector<const char*>& tables, qint64 Holdings::*field) {
        const auto [inFile, inCopy] = rowsApart(mine, its, tables);
        both.first.*field = inFile;
        both.second.*field = inCopy;
    };
    apart({"artikel"}, &Holdings::gaugesApart);
    apart({"vorgang"}, &Holdings::transactionsApart);
    apart(masterDataTables(), &Holdings::masterDataApart);
    return both;
}

// When the newest change was made, as the user reads it: its day, with its
// time where one is stored; today's as "today".
QString whenChanged(const QString& stored) {
    const bool de = german();
    const QString even = stored.simplified();
    const bool today = QDate::fromString(even.left(10), QStringLiteral("yyyy-MM-dd")) == QDate::currentDate();
    for (const QString& form : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime at = QDateTime::fromString(even.left(form.size()), form);
        if (!at.isValid()) continue;
        if (today) return deEn("heute um %1", "today at %1").arg(at.toString(QStringLiteral("HH:mm")));
        return deEn("am %1", "on %1")
            .arg(at.toString(de ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("MM/dd/yyyy HH:mm")));
    }
    if (today) return deEn("heute", "today");
    const QDate day = QDate::fromString(even.left(10), QStringLiteral("yyyy-MM-dd"));
    return deEn("am %1", "on %1")
        .arg(day.isValid() ? day.toString(de ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("MM/dd/yyyy"))
                           : stored);
}

// The newer of two stored times ("yyyy-MM-dd[ HH:mm[:ss]]", blanks evened);
// of one day, the one that knows no time, which may be the later.
QString newer(const QString& a, const QString& b) {
    const QString x = a.simplified(), y = b.simplified();
    if (x.left(10) != y.left(10)) return x.left(10) > y.left(10) ? a : b;
    if (x.size() <= 10) return a;
    if (y.size() <= 10) return b;
    return x >= y ? a : b;
}

// When a side's newest change was made, in words; empty where it holds none with a date.
QString newestChangeWords(const Holdings& h) {
    const QString newest = newer(h.newestGaugeChange, h.newestTransaction);
    return newest.isEmpty() ? QString() : whenChanged(newest);
}

// When a side was last changed, told after its name, for the whole side.
// afterTheCopy: the side's date reads as the other's, though the two differ.
QString changedWords(const Holdings& h, bool afterTheCopy) {
    QString when = newestChangeWords(h);
    // What differs from the copy was changed after the copy was made.
    if (afterTheCopy)
        when += when.isEmpty() ? deEn("nach der Sicherung", "after the backup")
                               : deEn(", nach der Sicherung", ", after the backup");
    return when.isEmpty() ? QString() : deEn(" (zuletzt geändert %1)", " (last changed %1)").arg(when);
}

// The holdings in words: what a damaged file still holds (Left), one side of
// what a reset changes (Compared), and the same for the log, its dates as
// stored (Log).
enum class HoldingsIn { Left, Compared, Log };
QString holdingsText(const Holdings& h, HoldingsIn form) {
    switch (form) {
    case HoldingsIn::Left:
        if (h.gauges < 0 && h.transactions < 0) return {};
        return deEn("Sie enthält noch %1.", "It still holds %1.")
            .arg(countedKinds(h.gauges, h.transactions, std::nullopt));
    case HoldingsIn::Compared:
        return countedKinds(h.gauges, h.transactions, h.masterData);
    case HoldingsIn::Log:
        break;
    }
    const auto part = [](const char* what, qint64 n, const QString& newest) {
        if (n < 0) return QStringLiteral("%1 that cannot be read").arg(QLatin1String(what));
        return QStringLiteral("%1 %2%3")
            .arg(QLatin1String(what))
            .arg(n)
            .arg(newest.isEmpty() ? QString() : QStringLiteral(" (newest %1)").arg(newest));
    };
    return part("gauges", h.gauges, h.newestGaugeChange) + QStringLiteral(", ") +
           part("transactions", h.transactions, h.newestTransaction) + QStringLiteral(", ") +
           part("master data records", h.masterData, QString());
}

// What a damaged file still holds, in the language of the moment.
QString holdsText(const FileCheck& found) {
    Holdings h;
    h.gauges = found.heldGauges;
    h.transactions = found.heldTransactions;
    return holdingsText(h, HoldingsIn::Left);
}

// What a reset throws away (the file's rows the copy does not hold as they
// are) and what it brings back (the copy's rows the file does not hold).
QString resetLossText(const Holdings& inFile, const Holdings& inCopy) {
    const auto kinds = [](const Holdings& h) {
        return countedKinds(h.gaugesApart, h.transactionsApart, h.masterDataApart);
    };
    if (inFile.gaugesApart < 0 && inFile.transactionsApart < 0 && inFile.masterDataApart < 0) return {};
    return deEn("Zurücksetzen verwirft, was seit der Sicherung neu oder geändert ist: %1; es bringt zurück, "
                "was seitdem gelöscht oder geändert wurde: %2.",
                "Reset throws away what is new or changed since the backup: %1; it brings back what was "
                "deleted or changed since: %2.")
        .arg(kinds(inFile), kinds(inCopy));
}

} // namespace

// A file found whole: sound only when it is a Tarvelo database, not empty
// and with its version rows (the version, the language, the schema level).
FileCheck contentCheck(trvdb::Connection& c) {
    FileCheck found;
    QString v;
    if (!firstField(c, QStringLiteral("PRAGMA page_count"), {}, &v, &found)) return found;
    if (v.toLongLong() == 0) {
        found.health = FileHealth::NoDatabase;
        found.empty = true;
        found.words = QStringLiteral("the file is empty");
        return found;
    }
    if (!firstField(c,
                    QStringLiteral("select count(*) from sqlite_master where type = ? and lower(name) = ?"),
                    {QStringLiteral("table"), QStringLiteral("trv_version")}, &v, &found))
        return found;
    if (v.toLongLong() != 0) {
        if (!firstField(c, QStringLiteral("select count(distinct id) from trv_version where id in (?, ?, ?)"),
                        {1, 2, 3}, &v, &found))
            return found;
        if (v.toLongLong() == 3) {
            found.health = FileHealth::Sound;
            return found;
        }
        found.words = QStringLiteral("the version rows of trv_version are missing");
    } else {
        found.words = QStringLiteral("no table trv_version");
    }
    // Without its version rows, a file with Tarvelo's tables still holds the user's records.
    QStringList names;
    trvdb::Params params{QStringLiteral("table")};
    for (const schema::Table& t : schema::tables()) {
        names << QStringLiteral("?");
        params.push_back(QString::fromLatin1(t.name));
    }
    if (!firstField(
            c,
            QStringLiteral("select count(*) from sqlite_master where type = ? and lower(name) in (%1)")
                .arg(names.join(QLatin1Char(','))),
            params, &v, &found))
        return found;
    found.health = FileHealth::NoDatabase;
    found.tarveloTables = v.toLongLong() > 0;
    if (found.tarveloTables) {
        const Holdings h = holdingsOf(c);
        found.heldGauges = h.gauges;
        found.heldTransactions = h.transactions;
    }
    return found;
}

namespace {

// A version row of the database on the connection (its identity, its start's
// mark); empty when it has none. False when it cannot be read (no version
// table counts as none).
bool readVersionRow(trvdb::Connection& c, int row, QString* value, FileCheck* found = nullptr) {
    FileCheck failed;
    if (firstField(c, QStringLiteral("select benennung1 from trv_version where id = ?"), {row}, value,
                   &failed)) {
        *value = value->trimmed();
        return true;
    }
    value->clear();
    if (found) *found = failed;
    // No such table: a file without Tarvelo's version rows has no identity.
    return failed.words.contains(QLatin1String("no such table"));
}

bool readIdentity(trvdb::Connection& c, QString* identity, FileCheck* found = nullptr) {
    return readVersionRow(c, IdentityRow, identity, found);
}

// Sets the version row to value, or removes it where value is empty.
bool writeVersionRow(trvdb::Connection& c, int row, const QString& value, trvdb::DbError* error) {
    trvdb::TransactionGuard group(c);
    group.execute(QStringLiteral("delete from trv_version where id = ?"), {row});
    if (!value.isEmpty())
        group.execute(QStringLiteral("insert into trv_version (id, benennung1) values (?, ?)"), {row, value});
    if (group.commit()) return true;
    if (error) *error = group.error();
    return false;
}

// Only for a file with none of the user's records in it.
QString removableFileAdvice() {
    // The program that tells it changed nothing; only Tarvelo makes the empty database.
    return deEn(
               "%1 hat nichts an ihr geändert. Legen Sie eine Sicherung der Datenbankdatei an ihre "
               "Stelle, oder entfernen Sie die Datei, damit Tarvelo beim nächsten Start eine leere Datenbank "
               "anlegt.",
               "%1 changed nothing in it. Put a backup of the database file in its place, or remove the "
               "file so that Tarvelo makes an empty database at the next start.")
        .arg(DatabaseLock::owner());
}

} // namespace

QString noDatabaseText(const QString& shownFile, const FileCheck& found) {
    if (found.empty)
        return deEn("Die Datenbankdatei %1 ist leer.", "The database file %1 is empty.").arg(shownFile) +
               QLatin1Char(' ') + removableFileAdvice();
    if (!found.tarveloTables)
        return deEn("Die Datenbankdatei %1 enthält keine Tarvelo-Datenbank.",
                    "The database file %1 holds no Tarvelo database.")
                   .arg(shownFile) +
               QLatin1Char(' ') + removableFileAdvice();
    const QString holds = holdsText(found);
    return deEn("Die Datenbankdatei %1 ist beschädigt: ihre Versionszeilen (Tabelle trv_version) fehlen "
                "oder sind unvollständig.",
                "The database file %1 is damaged: its version rows (table trv_version) are missing or "
                "incomplete.")
               .arg(shownFile) +
           (holds.isEmpty() ? QString() : QLatin1Char(' ') + holds) + QLatin1Char(' ') + replaceFileAdvice();
}

void carryIdentity(trvdb::Connection& c, int location) {
    QString identity, before;
    if (!readIdentity(c, &identity) || !readVersionRow(c, StartMarkRow, &before)) return;
    const QString copyFile = besideDatabaseFile(location, paths::BackupFileName);
    if (!QFileInfo::exists(copyFile)) return;
    // One statement: two programs starting at once leave one identity.
    const QString give =
        QStringLiteral("insert into trv_version (id, benennung1) select ?, ? where not exists "
                       "(select 1 from trv_version where id = ?)");
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The copy first: a file left without them beside a copy with them is
    // still known by the records both hold.
    trvdb::SqliteConnection copy;
    copy.setDatabaseFile(copyFile);
    trvdb::DbError error;
    QString copyIdentity;
    if (!copy.connect()) {
        error = copy.lastError();
    } else if ((!identity.isEmpty() ||
                trvdb::executeAlone(
                    copy, give,
                    {IdentityRow, QUuid::createUuid().toString(QUuid::WithoutBraces), IdentityRow},
                    &error)) &&
               readIdentity(copy, &copyIdentity) && !copyIdentity.isEmpty() &&
               writeVersionRow(copy, StartMarkRow, mark, &error)) {
        if ((!identity.isEmpty() ||
             trvdb::executeAlone(c, give, {IdentityRow, copyIdentity, IdentityRow}, &error)) &&
            writeVersionRow(c, StartMarkRow, mark, &error)) {
            copy.close();
            return;
        }
        // The file kept its mark of before: so does the copy, which is this start's all the same.
        trvdb::DbError undone;
        if (!writeVersionRow(copy, StartMarkRow, before, &undone))
            logLine(QStringLiteral("the start's mark of the backup copy could not be set back: %1")
                        .arg(undone.message));
    }
    copy.close();
    logLine(QStringLiteral("the database's identity or its start's mark could not be written: %1")
                .arg(error.message));
}

FileCheck checkFile(trvdb::Connection& c, bool full) {
    trvdb::DbError error;
    trvdb::Cursor cur = c.queryReporting(
        full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"), {}, error);
    if (cur.isNil()) return fromError(error);
    FileCheck found;
    if (cur.eof()) {
        found.words = QStringLiteral("the check gave no answer");
        return found;
    }
    if (cur.text(1) == QLatin1String("ok")) {
        cur.close();
        return contentCheck(c);
    }
    QStringList rows;
    for (; !cur.eof() && rows.size() < 5; cur.moveNext())
        rows << cur.text(1);
    cur.close();
    found.health = FileHealth::Damaged;
    found.words = rows.join(QStringLiteral("; ")).left(500);
    return found;
}

FileCheck checkFile(const QString& file, bool full) {
    if (!QFileInfo::exists(file)) {
        FileCheck missing;
        missing.words = QStringLiteral("the file does not exist");
        return missing;
    }
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    if (!c.connect()) return fromError(c.lastError());
    const FileCheck found = checkFile(c, full);
    c.close();
    return found;
}

EndCheck noteOrderlyEnd(int location) {
    const QByteArray sound = foundSound(location);
    foundSound(location).clear();
    return sound.isEmpty() ? EndCheck::NotNoted : noteCheckedEnd(location);
}

EndCheck noteCheckedEnd(int location) {
    const QString file = databaseFile(location);
    // This run's connection is closed: a journal beside the file is another
    // program's write, or one a crash left; what the file is cannot be told.
    // One SQLite would not roll back holds nothing of the file's.
    for (const char* side : {"-journal", "-wal"})
        if (QFile::exists(file + QLatin1String(side)) &&
            (QLatin1String(side) == QLatin1String("-wal") || journalMayBeRolledBack(file))) {
            logLine(QStringLiteral("%1 could not be checked at the end: %2 lies beside it")
                        .arg(file, file + QLatin1String(side)));
            return EndCheck::NotChecked;
        }
    const QByteArray now = stateOf(file);
    if (now.isEmpty()) {
        // Moved, deleted or unreadable while in use: nothing vouches for what is there now.
        logLine(QStringLiteral("%1 could not be checked at the end: it is no longer there or cannot be read")
                    .arg(file));
        return EndCheck::NotChecked;
    }
    // Another program may have written the file while this one ran: the
    // record vouches only for a file read whole and found sound now.
    // On this thread, the loop not turned: the program is ending, and work
    // still queued must not run on the closed connection.
    const FileCheck found = checkFile(file, false);
    if (found.health == FileHealth::Damaged || found.health == FileHealth::NoDatabase) {
        logLine(QStringLiteral("%1 was not found sound at the end [%2]").arg(file, found.words));
        return EndCheck::Damaged;
    }
    if (found.health == FileHealth::NotChecked) {
        // A check that could not run says nothing of damage, nor vouches for the file.
        logLine(QStringLiteral("%1 could not be checked at the end (%2) [%3]; the next start checks it whole")
                    .arg(file, found.locked ? QStringLiteral("locked or busy") : QStringLiteral("unreadable"),
                         found.words));
        return EndCheck::NotChecked;
    }
    if (stateOf(file) != now) {
        logLine(
            QStringLiteral("%1 was not found sound at the end; the next start checks it whole").arg(file));
        return EndCheck::NotNoted;
    }
    QFile record(soundRecordFile(location));
    const bool opened = record.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Beside the user's database, it is the user's alone as the database is.
    if (opened) paths::forUserAlone(record.fileName());
    if (!opened || record.write(now + '\n') < 0) {
        logLine(QStringLiteral("cannot write %1").arg(record.fileName()));
        return EndCheck::NotNoted;
    }
    return EndCheck::Noted;
}

bool endInOrder(int location, bool foundSoundAtStart, int bookings) {
    if (DatabaseLock::othersActive(location)) {
        // The copy is older than this run's work, which another program's crash would not undo.
        foundSound(location).clear();
        NoteCopyKept(location, CopyKept::Outlived);
        return false;
    }
    const EndCheck found = foundSoundAtStart ? noteOrderlyEnd(location) : noteCheckedEnd(location);
    if (found == EndCheck::NotChecked) {
        // Nothing vouches for the file now: the copy of the start stays the way back, and the
        // next start says why it is there.
        NoteCopyKept(location, CopyKept::Unchecked);
        logLine(QStringLiteral("the backup copy %1 is kept: the end could not check the database file")
                    .arg(besideDatabaseFile(location, paths::BackupFileName)));
        return false;
    }
    if (found != EndCheck::Damaged) return true;
    // The copy of this run's start is the last sound state of the file: it stays.
    NoteCopyKept(location, CopyKept::DamagedAtEnd);
    const QString shown = QDir::toNativeSeparators(databaseFile(location));
    const QString copyFile = besideDatabaseFile(location, paths::BackupFileName);
    const QString copy = QDir::toNativeSeparators(copyFile);
    // Since when: the copy was written as this run started.
    const QString since = QFileInfo(copyFile).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const auto words = [&] {
        QString text =
            german()
                ? QString::fromUtf8("Die Datenbankdatei %1 ist beim Beenden beschädigt. Die Sicherung %2 vom "
                                    "Start dieser Nutzung (%3) bleibt erhalten: beim nächsten Start stellt "
                                    "„Zurücksetzen“ die Datenbank so wieder her, wie sie beim Start dieser "
                                    "Nutzung war; alles, was seit %3 gespeichert wurde, geht dabei verloren.")
                      .arg(shown, copy, since)
                : QStringLiteral(
                      "The database file %1 is damaged at the end. The backup %2 of the start of this "
                      "session (%3) is kept: at the next start \"Reset\" restores the database as it "
                      "was when this session started; everything saved since %3 is lost.")
                      .arg(shown, copy, since);
        if (bookings >= 0)
            text += QLatin1Char(' ') +
                    (german() ? QString::fromUtf8("Darunter sind die %1 Buchungen dieser Nutzung.")
                              : QStringLiteral("Among it are the %1 bookings of this session."))
                        .arg(bookings);
        return text;
    };
    const QString text = words();
    logLine(inEnglish(words));
    // Ended by the system, no one may be there to answer: the next start asks about the copy.
    if (!controls::endRequested()) {
        core().titlestop = german() ? QStringLiteral("Verbindung - Einzelbenutzer")
                                    : QStringLiteral("Connect - Single user.. ");
        core().stopmeldung = text;
        controls::msgBox(text);
    }
    return false;
}

bool fileUsable(int location) {
    const QString file = databaseFile(location);
    QString shown = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists()) {
        const QString templ = QDir::toNativeSeparators(templateFile());
        if (location == 0 && !QFile::exists(templateFile()))
            reportFileProblem(
                QString::fromUtf8(
                    "Die Datenbankdatei %1 fehlt, und die leere Datenbank %2, aus der Tarvelo sie "
                    "anlegt, ist nicht vorhanden. Installieren Sie Tarvelo erneut oder legen Sie "
                    "eine Sicherung der Datenbankdatei unter %1 ab.")
                    .arg(shown, templ),
                QStringLiteral(
                    "The database file %1 is missing, and the empty database %2 from which Tarvelo "
                    "makes it is not there. Install Tarvelo again or put a backup of the database "
                    "file at %1.")
                    .arg(shown, templ));
        else
            reportFileProblem(
                QString::fromUtf8(
                    "Die Datenbankdatei %1 fehlt und konnte nicht angelegt werden. Prüfen Sie, ob "
                    "Sie in ihrem Ordner schreiben dürfen und ob der Datenträger voll ist.")
                    .arg(shown),
                QStringLiteral(
                    "The database file %1 is missing and could not be made. Check that you may write "
                    "in its folder and that the disk is not full.")
                    .arg(shown));
        return false;
    }
    // An open for writing, not the permission bits: they do not tell what a
    // process with more or fewer rights than its user may do.
    QFile probe(file);
    const bool fileWritable = probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    probe.close();
    // A file on a read-only mount is read-only with its folder: the folder is named.
    if ((fileWritable && !canWriteIn(realFolder(file))) ||
        (!fileWritable && readOnlyMount()(realFolder(file)))) {
        reportReadOnlyFolder(realFolder(file), file);
        return false;
    }
    if (!fileWritable) {
        // The file a link leads to is the one to give rights to.
        const QString real = info.isSymLink() ? info.canonicalFilePath() : QString();
        if (!real.isEmpty()) shown = QDir::toNativeSeparators(real);
        reportFileProblem(
            QString::fromUtf8("Die Datenbankdatei %1 ist schreibgeschützt. %2 braucht Schreibrechte auf "
                              "die Datei und ihren Ordner; geben Sie sie Ihrem Benutzer und starten Sie %2 "
                              "erneut.")
                .arg(shown, DatabaseLock::owner()),
            QStringLiteral("The database file %1 is read-only. %2 needs to write to the file and its "
                           "folder; give your user that right and start %2 again.")
                .arg(shown, DatabaseLock::owner()));
        return false;
    }
    return true;
}

QString copyNotMadeCause(int location) {
    const QString copy = besideDatabaseFile(location, paths::BackupFileName);
    return deEn("Die Sicherung %1 konnte nicht geschrieben werden. Prüfen Sie, ob auf dem Datenträger Platz "
                "ist "
                "und ob Sie im Ordner %2 schreiben dürfen, und starten Sie %3 erneut.",
                "The backup %1 could not be written. Check that there is room on the disk and that you may "
                "write in the folder %2, and start %3 again.")
        .arg(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(realFolder(copy)),
             DatabaseLock::owner());
}

QString replaceFileAdvice() {
    return deEn("%1 hat nichts an ihr geändert. Legen Sie eine Sicherung der Datenbankdatei an ihre "
                "Stelle, oder bewahren Sie die Datei für eine Reparatur auf; entfernen Sie sie nicht, denn "
                "mit ihr gingen die Daten in ihr verloren.",
                "%1 changed nothing in it. Put a backup of the database file in its place, or keep the "
                "file for a repair; do not remove it, as the data in it would be lost with it.")
        .arg(DatabaseLock::owner());
}

QString openFailureCause(const QString& file, const trvdb::DbError& error) {
    switch (error.code & 0xff) {
    case 26: // not a database
        return deEn("Die Datei %1 ist keine Tarvelo-Datenbank, oder ihr Anfang ist beschädigt.",
                    "The file %1 is no Tarvelo database, or its beginning is damaged.")
                   .arg(file) +
               QLatin1Char(' ') + replaceFileAdvice();
    case 11: // corrupt
        return deEn("Die Datei %1 ist beschädigt.", "The file %1 is damaged.").arg(file) + QLatin1Char(' ') +
               replaceFileAdvice();
    case 13: // full
        return deEn("Der Datenträger der Datei %1 ist voll. Schaffen Sie dort Platz und starten Sie %2 "
                    "erneut.",
                    "The disk of the file %1 is full. Make room there and start %2 again.")
            .arg(file, DatabaseLock::owner());
    default:
        return deEn("Die Datei %1 kann nicht geöffnet werden. Prüfen Sie, ob Sie sie lesen und schreiben "
                    "dürfen, und starten Sie %2 erneut.",
                    "The file %1 cannot be opened. Check that you may read and write it, and start %2 "
                    "again.")
            .arg(file, DatabaseLock::owner());
    }
}

bool reportLockedFile(int location, const trvdb::DbError& error) {
    if (!trvdb::isLockConflict(trvdb::BackendKind::SqliteFile, error)) return false;
    const QString shown = QDir::toNativeSeparators(databaseFile(location));
    reportFileProblem(
        QString::fromUtf8("Die Datenbankdatei %1 ist von einem anderen Programm gesperrt. Beenden Sie das "
                          "Programm, das sie benutzt, und starten Sie %2 erneut.")
            .arg(shown, DatabaseLock::owner()),
        QStringLiteral("The database file %1 is locked by another program. Quit the program that uses it and "
                       "start %2 again.")
            .arg(shown, DatabaseLock::owner()),
        error.message);
    return true;
}

bool soundOrReport(trvdb::Connection& c, int location) {
    // The quick form: it reads every page, but leaves out the index-content
    // cross-check that makes the full check slow on a large file.
    // It reads the whole file: the windows paint meanwhile. So does the
    // record's removal, which on a busy disk waits for it.
    bool known = false;
    controls::runBesideHoldingInput([&] { known = knownSound(location); });
    if (known) {
        foundSound(location) = "sound";
        return true;
    }
    FileCheck found;
    if (c.servesAnyThread())
        controls::runBesideHoldingInput([&] { found = checkFile(c, false); });
    else
        found = checkFile(c, false);
    if (found.health == FileHealth::Sound) {
        foundSound(location) = "sound";
        return true;
    }
    foundSound(location).clear();
    const QString shown = QDir::toNativeSeparators(databaseFile(location));
    if (found.health == FileHealth::NotChecked) {
        reportNotChecked(shown, found);
        return false;
    }
    if (found.health == FileHealth::NoDatabase) {
        reportFileProblem([&] { return noDatabaseText(shown, found); }, found.words);
        return false;
    }
    reportFileProblem([&] { return damagedFileText(shown); }, found.words);
    return false;
}

QString damagedFileText(const QString& shownFile) {
    return deEn("Die Datenbankdatei %1 ist beschädigt; %2 arbeitet nicht mit ihr. Legen Sie eine "
                "Sicherung der Datei an ihre Stelle und starten Sie %2 erneut.",
                "The database file %1 is damaged; %2 does not work on it. Put a backup of the file in "
                "its place and start %2 again.")
        .arg(shownFile, DatabaseLock::owner());
}

bool isDamage(const trvdb::DbError& error) {
    return fromError(error).health == FileHealth::Damaged;
}

bool integrityOk(const QString& file, QString* problem) {
    // The full check reads the whole file and its indexes: the windows paint meanwhile.
    FileCheck found;
    controls::runBesideHoldingInput([&] { found = checkFile(file, true); });
    if (problem) *problem = found.words;
    return found.health == FileHealth::Sound;
}

namespace {

// Whether the copy is the one the file's last start made: told by the
// identity and the start's mark both carry, or, where the file has no
// identity (older than identities, or its version rows lost), by the records
// both hold. Other: shown to be another database's; NotLastStart: of this
// database's identity (or of none) but not made by the file's last start (a
// copy of the database made by hand, an earlier state, an older version's
// copy); Unproven: it holds none of the file's gauges (the empty database
// Tarvelo starts from, or another older one); Undecided: nothing shows either.
enum class CopyOwner { Own, Other, NotLastStart, Unproven, Undecided };

// The gauges of a file as they were made: id, ident and creation date, which
// no ordinary edit changes together; false when they cannot be read.
bool gaugesOf(trvdb::Connection& c, QSet<QString>* gauges) {
    trvdb::DbError error;
    trvdb::Cursor cur = c.queryReporting(
        QStringLiteral("select artikel_id, ident_nr, datum_erstellt from artikel"), {}, error);
    if (cur.isNil()) return false;
    for (; !cur.eof(); cur.moveNext())
        gauges->insert(cur.text(1) + QLatin1Char('\t') + cur.text(2) + QLatin1Char('\t') + cur.text(3));
    cur.close();
    return true;
}

CopyOwner ownerOfCopy(int location) {
    const QString file = databaseFile(location);
    // No file, or one without a page: the copy is all there is of a database.
    if (!QFileInfo::exists(file) || QFileInfo(file).size() == 0) return CopyOwner::Own;
    trvdb::SqliteConnection mine, its;
    its.setDatabaseFile(besideDatabaseFile(location, paths::BackupFileName));
    mine.setDatabaseFile(file);
    QString copyId, fileId;
    // A copy that cannot be read is not offered anyway, and its question tells why.
    if (!its.connect() || !readIdentity(its, &copyId)) return CopyOwner::Undecided;
    // A file that cannot be read at all has no identity to tell: the question
    // then names what the copy holds against it, and the user decides. Held
    // by another program, the question offers no way back.
    if (!mine.connect() || !readIdentity(mine, &fileId)) return CopyOwner::Undecided;
    if (!fileId.isEmpty()) {
        if (copyId.isEmpty()) return CopyOwner::NotLastStart;
        if (copyId != fileId) return CopyOwner::Other;
        // Every start that makes a copy marks it and then the file alike; a
        // copy and file of the version before the marks carry none.
        QString copyMark, fileMark;
        if (!readVersionRow(its, StartMarkRow, &copyMark) || !readVersionRow(mine, StartMarkRow, &fileMark))
            return CopyOwner::Undecided;
        return copyMark == fileMark ? CopyOwner::Own : CopyOwner::NotLastStart;
    }
    // A file without an identity shows nothing against the copy's: it may have
    // lost it with its version rows. What both hold decides: one gauge as it was
    // made in both is this database's, after any gauge deleted or renamed since.
    QSet<QString> inCopy, inFile;
    if (!gaugesOf(its, &inCopy) || !gaugesOf(mine, &inFile) || inFile.isEmpty()) return CopyOwner::Undecided;
    return inCopy.intersects(inFile) ? CopyOwner::Own : CopyOwner::Unproven;
}

// A name beside the copy that no program takes for a copy.
QString asideName(const QString& copyFile) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = copyFile + QStringLiteral(".aside-") + stamp;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = copyFile + QStringLiteral(".aside-%1-%2").arg(stamp).arg(n);
    return name;
}

// The copy of another database, or one not shown to be this one's, put aside
// under a name of its own and told; never offered as the way back. False when
// it could not be moved: then nothing goes on over it.
void putCopyAside(int location, CopyOwner owner, const std::function<QString()>& fileState, bool* goOn) {
    const QString file = QDir::toNativeSeparators(databaseFile(location));
    const QString copyFile = besideDatabaseFile(location, paths::BackupFileName);
    const QString aside = asideName(copyFile);
    const QString shownCopy = QDir::toNativeSeparators(copyFile);
    const QString program = DatabaseLock::owner();
    const auto which = [&] {
        return owner == CopyOwner::Other
                   ? deEn("Die Sicherung %1 ist eine Kopie einer anderen Datenbank, nicht der Datenbankdatei "
                          "%2.",
                          "The backup %1 is a copy of another database, not of the database file %2.")
                         .arg(shownCopy, file)
               : owner == CopyOwner::NotLastStart
                   ? deEn(
                         "Die Sicherung %1 wurde nicht beim letzten Start der Datenbankdatei %2 angelegt "
                         "(sie "
                         "stammt von einem früheren Stand, von einer von Hand gemachten Kopie der Datenbank "
                         "oder "
                         "von einer anderen Datenbank).",
                         "The backup %1 was not made by the last start of the database file %2 (it comes "
                         "from an "
                         "earlier state, from a copy of the database made by hand or from another database).")
                         .arg(shownCopy, file)
                   : deEn("Die Sicherung %1 kann nicht als Kopie der Datenbankdatei %2 erkannt werden (sie "
                          "stammt "
                          "von "
                          "einer älteren Version oder von einer anderen Datenbank).",
                          "The backup %1 cannot be told to be a copy of the database file %2 (it comes from "
                          "an older "
                          "version or from another database).")
                         .arg(shownCopy, file);
    };
    const bool moved = QFile::rename(copyFile, aside);
    logLine(
        QStringLiteral("%1 is not the copy of this file's last start (%2): %3")
            .arg(copyFile,
                 owner == CopyOwner::Other ? QStringLiteral("it carries another database's identity")
                 : owner == CopyOwner::NotLastStart
                     ? QStringLiteral("it carries no identity or another start's mark")
                     : QStringLiteral("it carries no identity and holds none of the file's gauges"),
                 moved ? QStringLiteral("put aside as %1").arg(aside) : QStringLiteral("cannot be moved")));
    *goOn = moved && !fileState;
    askedByANotice(location) = moved;
    reportFileProblem([&] {
        QString text = which() + QLatin1Char(' ');
        if (moved)
            text +=
                deEn("Zurücksetzen wird darum nicht angeboten. %3 hat sie nicht gelöscht, sondern unter %1 "
                     "beiseitegelegt; an der Datenbankdatei %2 wurde nichts geändert.",
                     "So Reset is not offered. %3 did not delete it but put it aside as %1; nothing in the "
                     "database file %2 was changed.")
                    .arg(QDir::toNativeSeparators(aside), file, program);
        else
            text +=
                deEn(
                    "Zurücksetzen wird darum nicht angeboten, und %2 kann sie nicht beiseitelegen; an der "
                    "Datenbankdatei wurde nichts geändert. Verschieben Sie die Sicherung %1 in einen anderen "
                    "Ordner und starten Sie %2 erneut.",
                    "So Reset is not offered, and %2 cannot put it aside; nothing in the database file was "
                    "changed. Move the backup %1 to another folder and start %2 again.")
                    .arg(shownCopy, program);
        if (fileState) text += QLatin1Char(' ') + fileState();
        return text;
    });
}

// What the question told a reset changes, for its log line.
std::pair<Holdings, Holdings>& askedHoldings(int location) {
    static std::pair<Holdings, Holdings> asked[2];
    return asked[location == 1 ? 1 : 0];
}

} // namespace

LeftoverChoice askAboutLeftoverCopy(int location, bool resetHere) {
    const bool de = german();
    const QString file = databaseFile(location);
    const QString copyFile = besideDatabaseFile(location, paths::BackupFileName);
    // Both are read whole before anything is offered: a copy is the way back
    // only when it is sound itself, the file is kept only when it is.
    FileCheck current, copy;
    controls::runBesideHoldingInput([&] {
        current = checkFile(file, true);
        copy = checkFile(copyFile, true);
    });
    const bool sound = current.health == FileHealth::Sound;
    // Another program holding the file: the copy is no way back while it works on it.
    bool copySound = copy.health == FileHealth::Sound && !current.locked;
    // A reset does only what the question told: the file and the copy as they are now.
    askedAbout(location) = stateOf(file) + '|' + stateOf(copyFile);
    askedByANotice(location) = false;
    // Kept, the file is opened as the check found it, and not read whole again.
    foundSound(location) = sound ? stateOf(file) : QByteArray();
    if (!sound)
        logLine(QStringLiteral("integrity check of the database file after a crash: %1").arg(current.words));
    if (!copySound)
        logLine(QStringLiteral("integrity check of the backup copy %1: %2").arg(copyFile, copy.words));
    // Only this database's own copy is the way back.
    CopyOwner owner = CopyOwner::Own;
    if (copySound) {
        controls::runBesideHoldingInput([&] { owner = ownerOfCopy(location); });
        if (owner != CopyOwner::Own && owner != CopyOwner::Undecided) copySound = false;
    }
    const CopyKept kept = CopyKeptWhy(location);
    // Only where this start opens the file itself is its reset a way back.
    const bool offerReset = copySound && resetHere;
    QString text =
        de ? QString::fromUtf8("Das Programm wurde bei der letzten Nutzung nicht ordnungsgemäß geschlossen.")
           : QStringLiteral("The application was not correctly quited.");
    // That end was in order: it found the file damaged and kept the copy of its start.
    if (kept == CopyKept::DamagedAtEnd)
        text = de ? QString::fromUtf8("Die Datenbankdatei war beim letzten Beenden beschädigt.")
                  : QStringLiteral("The database file was damaged at the last end.");
    // That end was in order too, but could not vouch for the file.
    const bool unchecked = kept == CopyKept::Unchecked || kept == CopyKept::OutlivedUnchecked;
    if (unchecked)
        text = de ? QString::fromUtf8("Die Datenbankdatei konnte beim letzten Beenden nicht geprüft werden, "
                                      "weil ein anderes Programm sie hielt oder sie nicht lesbar war; die "
                                      "Sicherung vom Start jener Nutzung wurde darum aufbewahrt.")
                  : QStringLiteral("The database file could not be checked at the last end, as another "
                                   "program held it or it could not be read; the backup of that session's "
                                   "start was kept for that reason.");
    // The way back is named only where it is offered.
    if (offerReset) {
        text += QLatin1Char(' ');
        text +=
            de ? QString::fromUtf8("Wenn Sie auf Zurücksetzen klicken, müssen Sie das Programm neu starten. ")
               : QStringLiteral("To reset the database please click on reset and restart the application.");
    }
    const QString explanation =
        de ? QString::fromUtf8(
                 "Ansonsten klicken Sie auf Beenden um das Programm zu verlassen. Weitere Informationen "
                 "finden Sie im Handbuch.")
           : QStringLiteral("or click on quit to quit the applicationFor more informations please refer to "
                            "the manual. ");
    const QString shownCopy = QDir::toNativeSeparators(copyFile);
    QString discards;
    if (copy.health == FileHealth::NoDatabase)
        discards = (copy.empty ? deEn("Die Sicherung %1 ist leer und stellt die Datenbank nicht wieder her; "
                                      "Zurücksetzen wird darum nicht angeboten.",
                                      "The backup %1 is empty and does not restore the database, so Reset "
                                      "is not offered.")
                               : deEn("Die Sicherung %1 enthält keine Tarvelo-Datenbank und stellt die "
                                      "Datenbank nicht wieder her; Zurücksetzen wird darum nicht angeboten.",
                                      "The backup %1 holds no Tarvelo database and does not restore the "
                                      "database, so Reset is not offered."))
                       .arg(shownCopy);
    else if (!copySound && current.locked)
        discards = deEn("Zurücksetzen wird nicht angeboten, solange ein anderes Programm die Datenbankdatei "
                        "hält: es verwürfe dessen Arbeit.",
                        "Reset is not offered while another program holds the database file: it would throw "
                        "that program's work away.");
    else if (!copySound)
        discards =
            copy.health == FileHealth::Damaged
                ? (de ? QString::fromUtf8("Die Sicherung %1 ist selbst beschädigt und stellt die Datenbank "
                                          "nicht wieder her; Zurücksetzen wird darum nicht angeboten.")
                            .arg(shownCopy)
                      : QStringLiteral("The backup %1 is damaged itself and does not restore the database, "
                                       "so Reset is not offered.")
                            .arg(shownCopy))
                : (de ? QString::fromUtf8("Die Sicherung %1 konnte nicht geprüft werden%2; Zurücksetzen wird "
                                          "darum nicht angeboten.")
                            .arg(shownCopy, copy.locked ? QString::fromUtf8(", weil ein anderes Programm sie "
                                                                            "gesperrt hält")
                                                        : QString())
                      : QStringLiteral("The backup %1 could not be checked%2, so Reset is not offered.")
                            .arg(shownCopy, copy.locked
                                                ? QStringLiteral(" as another program holds it locked")
                                                : QString()));
    else if (!resetHere)
        discards =
            deEn("Zurücksetzen wird hier nicht angeboten: diese Anmeldung öffnet eine Server-Datenbank, "
                 "nicht die Datenbankdatei. Um die Datenbankdatei auf die Sicherung %1 zurückzusetzen, "
                 "beenden Sie Tarvelo und starten Sie es mit der Datenbankdatei erneut.",
                 "Reset is not offered here: this login opens a server database, not the database "
                 "file. To reset the database file to the backup %1, quit Tarvelo and start it again "
                 "with the database file.")
                .arg(shownCopy);
    else if (kept == CopyKept::Outlived || kept == CopyKept::OutlivedUnchecked)
        // A copy an orderly end outlived is older than that end's work: going back loses it too.
        discards =
            de ? QString::fromUtf8("Die Sicherung ist älter als eine spätere Nutzung, die ordnungsgemäß "
                                   "beendet wurde. Zurücksetzen stellt die Datenbank so wieder her, wie "
                                   "sie vor jener Nutzung war: auch deren Arbeit und alles, was seitdem "
                                   "gespeichert wurde, geht verloren.")
               : QStringLiteral("The backup is older than a later session that ended in order. Reset "
                                "restores the database as it was before that session: its work too and "
                                "everything saved since then is lost.");
    else
        discards = de ? QString::fromUtf8(
                            "Zurücksetzen stellt die Datenbank so wieder her, wie sie beim Start der "
                            "letzten Nutzung war: alles, was seitdem gespeichert wurde, geht verloren.")
                      : QStringLiteral("Reset restores the database as it was when the last session started: "
                                       "everything saved since then is lost.");
    // What a reset changes, in the user's records.
    if (offerReset) {
        // Plain references: a lambda may not capture a structured binding
        // before clang 16.
        std::pair<Holdings, Holdings>& asked = askedHoldings(location);
        Holdings& inFile = asked.first;
        Holdings& inCopy = asked.second;
        controls::runBesideHoldingInput([&] { std::tie(inFile, inCopy) = holdingsCompared(file, copyFile); });
        // Dates of one day, or no date for a row deleted since, do not tell the sides apart.
        const auto differs = [](const Holdings& h) {
            return h.gaugesApart > 0 || h.transactionsApart > 0 || h.masterDataApart > 0;
        };
        const bool readAlike = newestChangeWords(inFile) == newestChangeWords(inCopy);
        discards += QLatin1Char(' ') +
                    deEn("Die Datenbankdatei%1 enthält jetzt %2, die Sicherung%3 %4.",
                         "The database file%1 now holds %2, the backup%3 %4.")
                        .arg(changedWords(inFile, readAlike && (differs(inFile) || differs(inCopy))),
                             holdingsText(inFile, HoldingsIn::Compared), changedWords(inCopy, false),
                             holdingsText(inCopy, HoldingsIn::Compared));
        const QString loss = resetLossText(inFile, inCopy);
        if (!loss.isEmpty()) discards += QLatin1Char(' ') + loss;
    }
    // The file's state in the language of the moment, built again for the log.
    const auto fileState = [&] {
        const bool de = german();
        QString text;
        if (sound)
            text =
                de ? QString::fromUtf8("Die aktuelle Datenbankdatei ist unbeschädigt. Mit „Aktuelle Datei "
                                       "behalten“ arbeiten Sie mit allen gespeicherten Daten weiter.")
                   : QStringLiteral("The current database file is sound. \"Keep current file\" goes on with "
                                    "everything that was saved.");
        else if (current.health == FileHealth::Damaged)
            text = de ? QString::fromUtf8("Die aktuelle Datenbankdatei ist beschädigt.")
                      : QStringLiteral("The current database file is damaged.");
        else if (current.health == FileHealth::NoDatabase && current.tarveloTables)
            text = deEn("Die aktuelle Datenbankdatei ist beschädigt: ihre Versionszeilen fehlen oder sind "
                        "unvollständig.",
                        "The current database file is damaged: its version rows are missing or incomplete.") +
                   (holdsText(current).isEmpty() ? QString() : QLatin1Char(' ') + holdsText(current));
        else if (current.health == FileHealth::NoDatabase)
            text = current.empty
                       ? deEn("Die aktuelle Datenbankdatei ist leer.", "The current database file is empty.")
                       : deEn("Die aktuelle Datenbankdatei enthält keine Tarvelo-Datenbank.",
                              "The current database file holds no Tarvelo database.");
        else if (!QFileInfo::exists(file))
            text = de ? QString::fromUtf8("Die aktuelle Datenbankdatei fehlt.")
                      : QStringLiteral("The current database file is missing.");
        else if (current.locked)
            text =
                de ? QString::fromUtf8("Die aktuelle Datenbankdatei konnte nicht geprüft werden: ein anderes "
                                       "Programm hält sie gesperrt. Beenden Sie jenes Programm und starten "
                                       "Sie erneut.")
                   : QStringLiteral(
                         "The current database file could not be checked: another program holds it "
                         "locked. Quit that program and start again.");
        else
            text = de ? QString::fromUtf8("Die aktuelle Datenbankdatei konnte nicht gelesen und darum nicht "
                                          "geprüft werden.")
                      : QStringLiteral("The current database file could not be read and so not be checked.");
        // Neither is a way on: only a sound backup put in the file's place is.
        if (!sound && !copySound &&
            (current.health == FileHealth::Damaged || current.health == FileHealth::NoDatabase))
            text +=
                de ? QString::fromUtf8(" Legen Sie eine unbeschädigte Sicherung der Datenbankdatei an ihre "
                                       "Stelle und starten Sie erneut.")
                   : QStringLiteral(" Put a sound backup of the database file in its place and start again.");
        return text;
    };
    const QString state = fileState();
    if (owner == CopyOwner::Other || owner == CopyOwner::NotLastStart || owner == CopyOwner::Unproven) {
        bool goOn = false;
        putCopyAside(location, owner, sound ? std::function<QString()>() : fileState, &goOn);
        return goOn ? LeftoverChoice::Keep : LeftoverChoice::Refused;
    }
    QStringList buttons{de ? QStringLiteral("Beenden") : QStringLiteral("Quit")};
    std::vector<LeftoverChoice> choices{LeftoverChoice::Quit};
    if (offerReset) {
        buttons << (de ? QString::fromUtf8("Zurücksetzen") : QStringLiteral("Reset"));
        choices.push_back(LeftoverChoice::Reset);
    }
    if (sound) {
        buttons << (de ? QStringLiteral("Aktuelle Datei behalten") : QStringLiteral("Keep current file"));
        choices.push_back(LeftoverChoice::Keep);
    }
    const int answer = controls::askCaution(
        text, explanation + QStringLiteral("\n\n") + discards + QLatin1Char(' ') + state, buttons, 0, -1);
    if (answer < 0 || answer >= static_cast<int>(choices.size())) return LeftoverChoice::Quit;
    return choices[static_cast<size_t>(answer)];
}

namespace {

// What stayed as it was, where the copy lies, and what to do.
void reportResetNotDone(int location, ResetFailure failed) {
    const QString shown = QDir::toNativeSeparators(databaseFile(location));
    const QString copy = QDir::toNativeSeparators(besideDatabaseFile(location, paths::BackupFileName));
    const QString folder = QDir::toNativeSeparators(
        QFileInfo(besideDatabaseFile(location, paths::DatabaseFileName)).absolutePath());
    const auto words = [&] {
        QString text;
        switch (failed) {
        case ResetFailure::NoCopy:
            text =
                deEn(
                    "Die Datenbankdatei %1 wurde nicht zurückgesetzt: die Sicherung %2 ist nicht mehr "
                    "vorhanden. Die Datenbankdatei ist unverändert.",
                    "The database file %1 was not reset: the backup %2 is no longer there. The database file "
                    "is unchanged.")
                    .arg(shown, copy);
            break;
        case ResetFailure::CopyNotWritten:
            text =
                deEn("Die Datenbankdatei %1 wurde nicht zurückgesetzt: die Sicherung konnte im Ordner %3 "
                     "nicht "
                     "kopiert werden. Die Datenbankdatei ist unverändert, die Sicherung liegt weiter unter "
                     "%2, "
                     "und der nächste Start fragt wieder nach ihr. Prüfen Sie, ob Sie im Ordner %3 schreiben "
                     "dürfen und ob sein Datenträger voll ist, und starten Sie %4 erneut.",
                     "The database file %1 was not reset: the backup could not be copied in the folder %3. "
                     "The "
                     "database file is unchanged, the backup still lies at %2, and the next start asks about "
                     "it "
                     "again. Check that you may write in the folder %3 and that its disk is not full, and "
                     "start "
                     "%4 again.")
                    .arg(shown, copy, folder, DatabaseLock::owner());
            break;
        case ResetFailure::JournalStays:
            text =
                deEn(
                    "Die Datenbankdatei %1 wurde nicht zurückgesetzt: ihr Journal %3 kann nicht entfernt "
                    "werden. Die Datenbankdatei ist unverändert, die Sicherung liegt weiter unter %2, und "
                    "der "
                    "nächste Start fragt wieder nach ihr. Prüfen Sie, ob Sie im Ordner der Datei schreiben "
                    "dürfen, und starten Sie %4 erneut.",
                    "The database file %1 was not reset: its journal %3 cannot be removed. The database file "
                    "is unchanged, the backup still lies at %2, and the next start asks about it again. "
                    "Check "
                    "that you may write in the file's folder, and start %4 again.")
                    .arg(shown, copy, shown + QStringLiteral("-journal"), DatabaseLock::owner());
            break;
        case ResetFailure::NotReplaced:
        case ResetFailure::None:
            text =
                deEn(
                    "Die Datenbankdatei %1 wurde nicht zurückgesetzt: sie kann nicht durch die Sicherung "
                    "ersetzt werden. Die Datenbankdatei ist unverändert, die Sicherung liegt weiter unter "
                    "%2, "
                    "und der nächste Start fragt wieder nach ihr. Prüfen Sie, ob die Datei ersetzt werden "
                    "darf "
                    "(nicht geschützt und nicht von anderswo eingebunden ist), oder kopieren Sie die "
                    "Sicherung "
                    "selbst an ihre Stelle, und starten Sie %3 erneut.",
                    "The database file %1 was not reset: it cannot be replaced by the backup. The database "
                    "file is unchanged, the backup still lies at %2, and the next start asks about it again. "
                    "Check that the file may be replaced (not protected and not mounted from elsewhere), or "
                    "copy the backup into its place yourself, and start %3 again.")
                    .arg(shown, copy, DatabaseLock::owner());
            break;
        }
        return text;
    };
    reportFileProblem(words);
}

} // namespace

// Under the claim, just before the reset: the file and the copy as the
// question found them, and no other program on the file. Else told, and
// nothing is changed.
bool resetStillAsAsked(int location) {
    const QString file = databaseFile(location);
    const QString copyFile = besideDatabaseFile(location, paths::BackupFileName);
    // Why, and what to do next: a program at work ended first; a change is asked about anew as it is now.
    const char* whyDe = nullptr;
    const char* whyEn = nullptr;
    const char* nextDe = nullptr;
    const char* nextEn = nullptr;
    if (DatabaseLock::othersActive(location) || sqliteLocksHeld(file)) {
        std::tie(whyDe, whyEn) =
            std::pair("ein anderes Programm arbeitet jetzt mit ihr, und Zurücksetzen verwürfe seine Arbeit.",
                      "another program works on it now, and a reset would throw its work away.");
        std::tie(nextDe, nextEn) =
            std::pair("Beenden Sie das andere Programm und starten Sie %1 erneut; dann wird neu gefragt.",
                      "Quit the other program and start %1 again; you are then asked anew.");
    } else if (askedAbout(location).isEmpty() ||
               stateOf(file) + '|' + stateOf(copyFile) != askedAbout(location)) {
        std::tie(whyDe, whyEn) =
            std::pair("sie oder ihre Sicherung wurde geändert, seit die Frage gestellt wurde.",
                      "it or its backup was changed since the question was asked.");
        std::tie(nextDe, nextEn) = std::pair("Starten Sie %1 erneut; dann wird neu gefragt.",
                                             "Start %1 again; you are then asked anew.");
    } else if (namesOfDatabaseFile(location) > 1)
        return oneNameOrReport(location);
    if (!whyDe) return true;
    logLine(QStringLiteral("reset refused: %1").arg(QLatin1String(whyEn)));
    reportFileProblem([&] {
        return deEn("Die Datenbankdatei %1 wurde nicht zurückgesetzt: %2 Die Datenbankdatei ist unverändert, "
                    "die Sicherung liegt weiter unter %3. ",
                    "The database file %1 was not reset: %2 The database file is unchanged, the backup "
                    "still lies at %3. ")
                   .arg(QDir::toNativeSeparators(file), deEn(whyDe, whyEn),
                        QDir::toNativeSeparators(copyFile)) +
               deEn(nextDe, nextEn).arg(DatabaseLock::owner());
    });
    return false;
}

bool dropAskedCopy(int location) {
    const QString copyFile = besideDatabaseFile(location, paths::BackupFileName);
    const QByteArray asked = askedAbout(location);
    const QByteArray askedCopy = asked.mid(asked.indexOf('|') + 1);
    // Put aside by the question's own box, or gone: nothing of it is left to delete.
    // (A note beside it names the copy it was written of: it says nothing of a later one.)
    if (!QFileInfo::exists(copyFile) && !QFileInfo(copyFile).isSymLink()) return true;
    if (!asked.isEmpty() && stateOf(copyFile) == askedCopy) {
        DeleteBackupFile(location);
        return true;
    }
    // The box that put the copy aside asked nothing: it told of the copy.
    const bool notice = askedByANotice(location);
    logLine(QStringLiteral("%1 was not deleted: another file lies there since the %2")
                .arg(copyFile,
                     notice ? QStringLiteral("message was shown") : QStringLiteral("question was asked")));
    reportFileProblem([&] {
        return (notice
                    ? deEn("Die Sicherung %1 wurde nicht gelöscht: an ihrer Stelle liegt jetzt eine andere "
                           "Datei als die, von der die Meldung sprach. An ihr und an der Datenbankdatei %2 "
                           "wurde nichts geändert. Starten Sie %3 erneut; dann wird nach ihr gefragt.",
                           "The backup %1 was not deleted: another file lies in its place now than the one "
                           "the message told of. Nothing in it or in the database file %2 was changed. "
                           "Start %3 again; you are then asked about it.")
                    : deEn("Die Sicherung %1 wurde nicht gelöscht: an ihrer Stelle liegt jetzt eine andere "
                           "Datei als die, nach der gefragt wurde. An ihr und an der Datenbankdatei %2 "
                           "wurde nichts geändert. Starten Sie %3 erneut; dann wird nach ihr gefragt.",
                           "The backup %1 was not deleted: another file lies in its place now than the one "
                           "asked about. Nothing in it or in the database file %2 was changed. Start %3 "
                           "again; you are then asked about it."))
            .arg(QDir::toNativeSeparators(copyFile), QDir::toNativeSeparators(databaseFile(location)),
                 DatabaseLock::owner());
    });
    return false;
}

namespace {

// Copies an earlier start put aside: each told once more, at the start after
// the one that put it aside, with where it lies; the names told are noted
// beside them.
void tellCopiesAside(int location) {
    const QFileInfo copy(besideDatabaseFile(location, paths::BackupFileName));
    const QDir folder = copy.dir();
    const QStringList aside =
        folder.entryList({copy.fileName() + QStringLiteral(".aside-*")}, QDir::Files, QDir::Name);
    const QString noteName = folder.filePath(copy.fileName() + QStringLiteral(".aside.told"));
    QFile note(noteName);
    const QStringList told =
        note.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            : QStringList();
    note.close();
    QStringList fresh;
    for (const QString& name : aside)
        if (!told.contains(name)) fresh << QDir::toNativeSeparators(folder.filePath(name));
    if (fresh.isEmpty()) return;
    QSaveFile out(noteName);
    if (out.open(QIODevice::WriteOnly)) {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Only names still there: a copy the user deleted is forgotten.
        out.write(aside.join(QLatin1Char('\n')).toUtf8() + '\n');
        if (!out.commit()) logLine(QStringLiteral("cannot write %1").arg(noteName));
    }
    logLine(QStringLiteral("copies put aside earlier are kept: %1").arg(fresh.join(QStringLiteral(", "))));
    const QString text =
        deEn("Eine frühere Sicherung, die keine Kopie vom letzten Start der Datenbankdatei %1 war, wurde "
             "beiseitegelegt und liegt weiter unter: %2. Sie wird nicht zum Zurücksetzen angeboten; löschen "
             "Sie sie, wenn Sie sie nicht mehr brauchen.",
             "An earlier backup that was no copy of the last start of the database file %1 was put aside and "
             "still lies at: %2. It is not offered for a reset; delete it once you no longer need it.")
            .arg(QDir::toNativeSeparators(databaseFile(location)), fresh.join(QStringLiteral(", ")));
    showNote(german() ? QStringLiteral("Verbindung - Einzelbenutzer")
                      : QStringLiteral("Connect - Single user.. "),
             text);
}

} // namespace

LeftoverCopy settleLeftoverCopy(int location) {
    tellCopiesAside(location);
    // The copy of a program that is still running is no sign of a crash.
    if (!CheckForBackupFile(location) || DatabaseLock::othersActive(location)) return LeftoverCopy::None;
    logLine(QStringLiteral("%1 was left by a run that did not end in order; the user is asked")
                .arg(besideDatabaseFile(location, paths::BackupFileName)));
    switch (askAboutLeftoverCopy(location)) {
    case LeftoverChoice::Keep:
        // The file is sound: its last commit is the truth, the old copy goes;
        // only the one the question named.
        if (!dropAskedCopy(location)) return LeftoverCopy::Refused;
        return LeftoverCopy::Kept;
    case LeftoverChoice::Reset: {
        // Every reset, done or not, is logged with both files and what it changed.
        const QString file = databaseFile(location);
        const QString copy = besideDatabaseFile(location, paths::BackupFileName);
        if (!resetStillAsAsked(location)) {
            logLine(QStringLiteral("the database file %1 was not reset to its backup copy %2: the reset was "
                                   "refused; nothing was changed")
                        .arg(file, copy));
            return LeftoverCopy::Refused;
        }
        // What the question told, which the reset goes on from only as it was.
        const QString before = QFileInfo::exists(file)
                                   ? holdingsText(askedHoldings(location).first, HoldingsIn::Log)
                                   : QStringLiteral("no file");
        const QString after = holdingsText(askedHoldings(location).second, HoldingsIn::Log);
        const ResetFailure failed = ResetFileDB(location);
        if (failed == ResetFailure::None) {
            logLine(QStringLiteral("the database file %1 was reset to its backup copy %2: it held %3, it "
                                   "holds %4 now")
                        .arg(file, copy, before, after));
            return LeftoverCopy::Reset;
        }
        logLine(
            QStringLiteral("the database file %1 was not reset to its backup copy %2: the reset could not "
                           "be done; nothing was changed")
                .arg(file, copy));
        // Not done: said so, and the program ends refused, the copy still asked about.
        reportResetNotDone(location, failed);
        return LeftoverCopy::Refused;
    }
    case LeftoverChoice::Refused:
        return LeftoverCopy::Refused;
    case LeftoverChoice::Quit:
        break;
    }
    return LeftoverCopy::Quit;
}

bool oneNameOrReport(int location) {
    const int names = namesOfDatabaseFile(location);
    if (names <= 1) return true;
    const QString file = QDir::toNativeSeparators(databaseFile(location));
    logLine(QStringLiteral("%1 has %2 names (hard links); not opened").arg(file).arg(names));
    const QString program = DatabaseLock::owner();
    reportFileProblem([&] {
        return deEn("Die Datenbankdatei %1 hat mehr als einen Namen (sie ist ein harter Link). Unter jedem "
                    "Namen "
                    "fänden die Programme eine andere Sicherung und ein anderes Journal, so dass ein Absturz "
                    "unter "
                    "dem einen Namen verlöre, was unter dem anderen gespeichert wurde; darum öffnet %2 sie "
                    "nicht, "
                    "an ihr wurde nichts geändert. Lassen Sie der Datei einen einzigen Namen (ersetzen Sie "
                    "jeden "
                    "anderen durch einen symbolischen Link) und starten Sie %2 erneut.",
                    "The database file %1 has more than one name (it is a hard link). Under each name the "
                    "programs "
                    "would find another backup and another journal, so that a crash under one name would "
                    "lose what "
                    "was saved under the other; so %2 does not open it, and nothing in it was changed. Leave "
                    "the "
                    "file a single name (replace every other by a symbolic link) and start %2 again.")
            .arg(file, program);
    });
    return false;
}

bool claimOrReport(int location) {
    if (!oneNameOrReport(location)) return false;
    const FileClaim::Result got = FileClaim::take(location);
    if (got != FileClaim::Result::Held) {
        if (got == FileClaim::Result::NotKept)
            logLine(QStringLiteral("the system keeps no lock on %1; a start meanwhile is not held back")
                        .arg(databaseFile(location)));
        return true;
    }
    const QString file = QDir::toNativeSeparators(databaseFile(location));
    logLine(QStringLiteral("%1 is claimed by another program's start; not opened").arg(file));
    const QString program = DatabaseLock::owner();
    reportFileProblem([&] {
        return deEn(
                   "Die Datenbankdatei %1 wird gerade von einem anderen Programm geöffnet, das nach ihr "
                   "fragt, "
                   "sie prüft oder eine Meldung über sie zeigt. Damit keine Antwort dort verwirft, was hier "
                   "gespeichert würde, öffnet %2 sie jetzt nicht; an ihr wurde nichts geändert. Beantworten "
                   "oder "
                   "schließen Sie dort die Frage oder Meldung und starten Sie %2 danach erneut.",
                   "The database file %1 is being opened by another program that asks about it, checks it or "
                   "shows a message about it. So that no answer there throws away what would be saved here, "
                   "%2 "
                   "does not open it now; nothing in it was changed. Answer or close the question or message "
                   "there and start %2 again afterwards.")
            .arg(file, program);
    });
    return false;
}

namespace {
int g_starting = 0;
} // namespace

StartingOnFile::StartingOnFile() {
    ++g_starting;
}
StartingOnFile::~StartingOnFile() {
    --g_starting;
}
bool startingOnFile() {
    return g_starting > 0;
}

bool lockOrReport(int location) {
    bool heldElsewhere = false;
    if (DatabaseLock::holds(location) || DatabaseLock::acquire(location, &heldElsewhere)) return true;
    const QString file = QDir::toNativeSeparators(databaseFile(location));
    if (!heldElsewhere) {
        // No other Tarvelo: the lock file beside the database cannot be made,
        // in the folder the file really lies in.
        reportReadOnlyFolder(realFolder(databaseFile(location)), databaseFile(location));
        return false;
    }
    logLine(QStringLiteral("%1 is in use by another running Tarvelo; not opened").arg(file));
    core().titlestop =
        german() ? QStringLiteral("Verbindung - Einzelbenutzer") : QStringLiteral("Connect - Single user.. ");
    core().stopmeldung =
        german()
            ? QString::fromUtf8("Die Datenbankdatei %1 ist bereits in einem anderen laufenden Tarvelo "
                                "geöffnet. Beenden Sie das andere Tarvelo oder arbeiten Sie dort weiter.")
                  .arg(file)
            : QStringLiteral("The database file %1 is already open in another running Tarvelo. Quit the "
                             "other Tarvelo or go on working there.")
                  .arg(file);
    controls::msgBox(core().stopmeldung);
    return false;
}

} // namespace singleuser
