/*
 * Runs a save again when another desk's work made it fail, and gives out row ids that stay clear
 * of deleted ones. retryClashes opens an AttemptScope around the caller's work; while that scope
 * lives, throwIfRetrying and throwIfQueryClashed turn a duplicate key or lock conflict into a
 * Clash, which the loop catches before it pauses and tries again. The scope is a counter in the
 * caller's state, so outside an attempt the same calls do nothing. A new id comes from
 * largestPlusOne, which reads both the table and its mark in trv_lastid; the retire statements
 * must raise that mark before the rows are deleted.
 */
#include "core/NewIds.h"

#include "core/Backend.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LockedRead.h"
#include "core/Log.h"
#include "core/LoopWaits.h"
#include "core/OtherDesk.h"
#include "db/KeyClash.h"
#include "db/SqliteConnection.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <optional>
#include <utility>

namespace newids {

namespace {

// Attempts, the first included.
constexpr int kAttempts = 12;

// The caller's attempts running now (an attempt may hold a nested one): a
// window's statement made while a job's attempt gives way is not part of it.
int& depth() {
    return trvdb::callerState().attempts;
}

// A kind with no back-end of its own is judged by the SQLite file's error codes.
trvdb::BackendKind backendOf(int kind) {
    return backend::of(kind).value_or(trvdb::BackendKind::SqliteFile);
}

} // namespace

AttemptScope::AttemptScope() {
    // A count and not a flag: when a nested attempt ends, the outer one must still be seen as
    // running.
    ++depth();
}

AttemptScope::~AttemptScope() {
    --depth();
}

// Both count as a clash because a fresh attempt reads new ids and takes its locks anew; any other
// refusal would come back the same.
bool isClash(int kind, const trvdb::DbError& e) {
    const trvdb::BackendKind k = backendOf(kind);
    return trvdb::isDuplicateKey(k, e) || trvdb::isLockConflict(k, e);
}

bool retrying() {
    return depth() > 0;
}

// Returns normally outside an attempt or for another error, so the caller still has to deal with
// the refusal after this call.
void throwIfRetrying(int kind, const trvdb::DbError& error) {
    if (retrying() && isClash(kind, error)) throw Clash{error};
}

QString lockingRead(const QString& statement) {
    return statement + otherdesk::lockClause();
}

void throwIfQueryClashed() {
    if (!retrying()) return;
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    if (!conn) return;
    // The read's own refusal, as SQLSELEKT took it.
    trvdb::DbError e = std::exchange(trvdb::callerState().failedRead, trvdb::DbError{});
    // The stored read error was taken out above, so a later call cannot mistake it for its own.
    // Where it is no clash, the connection's last error is asked instead.
    if (!isClash(core().netdb, e)) e = conn->lastError();
    // Any other error leaves the group as it is; only a clash rolls back.
    if (!isClash(core().netdb, e)) return;
    // The attempt's group ends here, also when a caller's guard holds it.
    trvdb::TransactionGuard(*conn).rollback();
    throw Clash{e};
}

// The first number is bound as lastid_id in trv_lastid. Giving a table another number would make
// it read a different table's mark, or none. A table not listed here has no mark: retiredId gives
// 0 for it and the retire statements come back empty.
const std::vector<KeptIds>& keptIdTables() {
    // The row numbers are stored: a table keeps its number for good.
    static const std::vector<KeptIds> tables = {
        {1, "artikel", "artikel_id"},
        {2, "vorgang", "vorgang_id"},
        {3, "kosten", "kosten_id"},
        {4, "user", "user_id"},
        {5, "hersteller", "hersteller_id"},
        {6, "kostenstelle", "kostenstelle_id"},
        {7, "artikelart", "artikelart_id"},
        {8, "pruefer", "pruefer_id"},
        {9, "pruefpos", "pruefpos_id"},
        {10, "merkmale", "merkmal_id"},
        {11, "pruefkatalog", "pruefkatalog_id"},
        {12, "customfind", "customfind_id"},
    };
    return tables;
}

namespace {

// Compared without regard to case, since the name comes out of the statement's text. The pointer
// stays valid because the list is static and constant.
const KeptIds* keptIds(const QString& table) {
    for (const KeptIds& k : keptIdTables())
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// The table of "select max(column) from table ...".
QString tableOfLargest(const QString& statement) {
    // The pattern has to fit the whole statement. "select max(artikel_id) from artikel" gives
    // "artikel"; the same query with a where clause gives an empty name, and largestPlusOne then
    // goes by the query's own result alone.
    static const QRegularExpression largest(
        QStringLiteral("^\\s*select\\s+max\\(\\s*\\w+\\s*\\)\\s+from\\s+(\\w+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = largest.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

int retiredId(const QString& table) {
    const KeptIds* k = keptIds(table);
    if (!k) return 0;
    trvdb::Cursor c = core().SQLSELEKT(lockingRead("select last_id from trv_lastid where lastid_id = ?"),
                                       core().netdb, {k->markId});
    // Inside an attempt a clash leaves here as an exception; any other failed read counts as no
    // mark.
    if (c.isNil()) {
        throwIfQueryClashed();
        return 0;
    }
    // A table without a row in trv_lastid has no mark yet and counts as 0.
    const int id = c.eof() ? 0 : c.integer(1);
    c.close();
    return id;
}

// `params` are the values of the where clause alone, in its order. The delete has to come after
// these statements, because the largest id is read from rows that must still be there.
std::vector<Statement> retireStatements(const QString& table, const QString& where,
                                        const QVariantList& params) {
    const KeptIds* k = keptIds(table);
    if (!k) return {};
    // Table, column and condition are the callers' fixed texts.
    const QString largest = QStringLiteral("(select max(%1) from %2%3)")
                                .arg(QLatin1String(k->column), QLatin1String(k->table),
                                     where.isEmpty() ? QString() : QLatin1Char(' ') + where);
    // The subselect stands twice in the update, with the mark's number between, so its values are
    // bound twice. For "where artikel_id = ?" with 7 the list is 7, 1, 7. The condition lets the
    // mark only rise, and a delete that takes no row gives a null maximum, which leaves the mark
    // alone.
    QVariantList all{};
    all << params << k->markId << params;
    // Without its row the update below changes nothing, and the next new
    // record would take the deleted id.
    return {
        Statement{QStringLiteral("insert into trv_lastid (lastid_id, tabelle, last_id) select ?, ?, 0 from "
                                 "(select 1 as one) as d where not exists (select 1 from trv_lastid where "
                                 "lastid_id = ?)"),
                  {k->markId, QString::fromLatin1(k->table), k->markId}},
        Statement{QStringLiteral("update trv_lastid set last_id = %1 where lastid_id = ? and last_id < %1")
                      .arg(largest),
                  all}};
}

// Splits "delete from user where user_id = ?" into "user" and "where user_id = ?". The where part
// may run over several lines. A statement of another shape gives no retire statements.
std::vector<Statement> retireStatementsFor(const QString& deleteStatement, const QVariantList& params) {
    static const QRegularExpression deletion(
        QStringLiteral("^\\s*delete\\s+from\\s+(\\w+)\\s*(where\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = deletion.match(deleteStatement);
    if (!m.hasMatch()) return {};
    return retireStatements(m.captured(1), m.captured(2).trimmed(), params);
}

int largestPlusOne(const char* statement) {
    const QString text = QString::fromLatin1(statement);
    trvdb::Cursor c = core().SQLSELEKT(lockingRead(text), core().netdb);
    if (c.isNil()) throwIfQueryClashed();
    const int largest = c.integer(1);
    c.close();
    // Taken from the text without the lock clause, which the pattern would not accept at the end.
    const QString table = tableOfLargest(text);
    // With 41 as the largest id in use and 57 as the largest deleted one, the new id is 58.
    return std::max(largest, table.isEmpty() ? 0 : retiredId(table)) + 1;
}

void releaseReads() {
    trvdb::Connection* c = core().connectionFor(core().netdb);
    if (!c) return;
    // On the file only a group of the caller's own holds a lock (a locking
    // read's): a job's work kept between its steps is not the attempt's.
    const bool server = backend::server();
    // On a server the rollback is made in either case, since plain reads there may also have left
    // a transaction with locks.
    if (server || c->callerHoldsGroup()) trvdb::TransactionGuard(*c).rollback();
}

// The shown words are chosen once, when the title is made; a later change of language does not
// reach them.
Title::Title(const char* german, const char* english)
    : shown(deEn(german, english)), logged(QString::fromUtf8(english)) {}

RetryWords notDoneWords(const char* german, const char* english) {
    const QString de = QString::fromUtf8(german);
    const QString en = QString::fromUtf8(english);
    const auto both = [&](const char* deTail, const char* enTail) {
        return deEn((de + QString::fromUtf8(deTail)).toUtf8().constData(),
                    (en + QString::fromUtf8(enTail)).toUtf8().constData());
    };
    // The order must be that of RetryWords' fields: clash, waitEnded, cancelled, otherProgram,
    // otherProgramCancelled. All are strings, so a swapped pair would compile and tell the user
    // the wrong reason.
    return {
        both(": Andere Arbeitsplätze haben gleichzeitig dieselben Daten bearbeitet. Bitte versuchen Sie es "
             "noch einmal.",
             ": other desks worked on the same data at the same time. Please try once more."),
        both(": Andere Arbeitsplätze bearbeiten gerade dieselben Daten und haben sie länger gesperrt, als "
             "dieses Programm wartet. Bitte versuchen Sie es später noch einmal.",
             ": other desks are working on the same data and have held it longer than this program waits. "
             "Please try again later."),
        both(": Sie haben das Warten auf andere Arbeitsplätze abgebrochen.",
             ": you cancelled the wait for other desks."),
        both(": Ein anderes Programm schreibt gerade in die Datenbankdatei. Bitte versuchen Sie es noch "
             "einmal, wenn es fertig ist.",
             ": another program is writing to the database file. Please try once more when it has finished."),
        both(": Sie haben das Warten auf das andere Programm abgebrochen.",
             ": you cancelled the wait for the other program."),
    };
}

bool retryClashes(const Title& title, const std::function<bool()>& attempt, bool tellGivingUp,
                  const std::function<void(unsigned long ms)>& pause, trvdb::DbError* heldBy,
                  const RetryWords* words) {
    trvdb::DbError last;
    bool waitedForOther = false;
    otherdesk::forgetTheLastWait();
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    trvdb::WaitPolicy* policy = conn ? conn->waitPolicy() : nullptr;
    // A window's action: its whole wait for other desks is bounded, the wait
    // box stays across its attempts and pauses.
    const bool window = tellGivingUp && !heldBy;
    // Optional so that tell can end it before the function returns. Without a window it gets no
    // policy.
    std::optional<trvdb::WaitingAction> waiting;
    // The box's words are the policy's: the record named when it shows.
    waiting.emplace(window ? policy : nullptr, QString());
    // Runs across all attempts and pauses, so the bound holds for the action as a whole and not
    // for each try.
    QElapsedTimer since;
    since.start();
    const auto tell = [&](const QString& text, const QString& own) {
        // The wait box goes before the refusal shows, not behind it.
        waiting.reset();
        // The action's own words win; an empty one falls back to the common text.
        if (tellGivingUp) showStop(title.shown, own.isEmpty() ? text : own);
    };
    bool waitOut = false;
    int n = 1;
    for (; n <= kAttempts; ++n) {
        try {
            AttemptScope running;
            // A window's save waits on its own thread only a moment for the
            // other program; beyond that it waits beside the loop.
            const trvdb::FileWaitBound briefly(tellGivingUp ? waits::bounds().fileAttemptMs
                                                            : trvdb::FileWaitBound::current());
            // False here means the attempt failed for a reason of its own: it is not tried again
            // and no box is shown from here, only its reads are let go.
            const bool stood = attempt();
            if (!stood) releaseReads();
            return stood;
        } catch (const Clash& clash) {
            last = clash.error;
            // The other program writes for longer than a window waits: no
            // desk to fall out of step with.
            if (tellGivingUp && otherProgramHeld(core().netdb, last)) {
                // The flag is set before the wait, so the long wait happens at most once per
                // action. When it succeeds, the next attempt follows without a pause, but it still
                // uses up one of the twelve.
                if (!std::exchange(waitedForOther, true) && otherdesk::waitForTheOtherProgram()) continue;
                // Read and cleared in one step, so that a later action does not find an old
                // cancel.
                const bool cancelled = std::exchange(trvdb::callerState().otherProgramWaitCancelled, false);
                logLine(QStringLiteral("%1: the file is held by another program%2: %3")
                            .arg(title.logged, cancelled ? QStringLiteral(", the wait cancelled") : QString(),
                                 last.message));
                if (heldBy)
                    *heldBy = last;
                else if (cancelled)
                    tell(otherProgramCancelledText(), words ? words->otherProgramCancelled : QString());
                else
                    tell(otherProgramText(), words ? words->otherProgram : QString());
                return false;
            }
            logLine(QStringLiteral("%1: clash with another desk, attempt %2: %3")
                        .arg(title.logged)
                        .arg(n)
                        .arg(last.message));
        } catch (...) {
            // An exception other than Clash passes through to the caller, but must not leave the
            // attempt's locks behind.
            releaseReads();
            throw;
        }
        // Looked at only after a clash, between attempts; an attempt already running is not cut
        // short by this check.
        if (window && policy && (policy->cancelled() || since.elapsed() >= policy->bounds.wholeMs)) {
            waitOut = true;
            break;
        }
        if (n == kAttempts) break;
        // Two desks saving at full speed fall out of step instead of
        // clashing again.
        const unsigned long ms = QRandomGenerator::global()->bounded(1u, 20u) * static_cast<unsigned>(n);
        // The random 1 to 19 ms grow with the attempt: 1 to 19 after the first, 11 to 209 after
        // the eleventh. Without a policy, or where it does not take the wait, the thread itself
        // sleeps.
        if (pause)
            pause(ms);
        else if (!policy || !policy->waitBeside([ms] { QThread::msleep(ms); }))
            QThread::msleep(ms);
    }
    // waitOut is set only where a policy exists, so the pointer is good here.
    const bool cancelled = waitOut && policy->cancelled();
    // When the wait for the other program succeeds on the twelfth attempt, its continue leaves n
    // at 13; the smaller value keeps the log at 12.
    logLine(QStringLiteral("%1: given up after %2 clashes%3: %4 [%5]")
                .arg(title.logged)
                .arg(std::min(n, kAttempts))
                .arg(cancelled ? QStringLiteral(", the wait cancelled")
                     : waitOut ? QStringLiteral(", the whole wait passed")
                               : QString())
                .arg(last.message, last.statement));
    // Cancelled implies waitOut, so it has to be asked first.
    if (cancelled)
        tell(waits::waitCancelledText(), words ? words->cancelled : QString());
    else if (waitOut)
        tell(waits::waitEndedText(), words ? words->waitEnded : QString());
    else
        tell(clashText(), words ? words->clash : QString());
    return false;
}

QString clashText() {
    return deEn(
        "Es wurde nichts gespeichert: Andere Arbeitsplätze haben gleichzeitig dieselben neuen Nummern "
        "vergeben oder dieselben Daten bearbeitet. Ihre Eingaben sind erhalten geblieben; bitte "
        "versuchen Sie es noch einmal.",
        "Nothing was saved: other desks took the same new numbers or worked on the same data at "
        "the same time. Your entries are kept; please try once more.");
}

QString otherProgramCancelledText() {
    return deEn("Es wurde nichts gespeichert: Sie haben das Warten auf das andere Programm abgebrochen. Ihre "
                "Eingaben sind erhalten geblieben.",
                "Nothing was saved: you cancelled the wait for the other program. Your entries are kept.");
}

// Holds for a file back-end only; on a server a held row remains a clash between desks.
bool otherProgramHeld(int kind, const trvdb::DbError& error) {
    return backend::file(kind) && trvdb::isFileBusy(error);
}

QString otherProgramText() {
    const QString file = DatabaseLock::openFile(core().netdb);
    // Empty where no other program is known by name; the texts below then leave the name out.
    const QString other = DatabaseLock::otherProgram(file);
    // A read of the other program holds a commit back as its write does.
    if (DatabaseLock::otherUse(file) == DatabaseLock::OtherUse::Reading) {
        if (other.isEmpty())
            return deEn("Es wurde nichts gespeichert: Ein anderes Programm liest gerade aus der "
                        "Datenbankdatei. Ihre Eingaben sind erhalten geblieben; bitte versuchen Sie es noch "
                        "einmal, wenn es fertig ist.",
                        "Nothing was saved: another program is reading the database file. Your entries are "
                        "kept; please try once more when it has finished.");
        return deEn("Es wurde nichts gespeichert: Ein anderes Programm liest gerade aus der Datenbankdatei "
                    "(geöffnet hat sie auch %1). Ihre Eingaben sind erhalten geblieben; bitte versuchen Sie "
                    "es noch einmal, wenn es fertig ist.",
                    "Nothing was saved: another program is reading the database file (%1 has it open "
                    "too). Your entries are kept; please try once more when it has finished.")
            .arg(other);
    }
    // Every use other than Reading is told as writing. The name is filled in after the language is
    // chosen, so both texts need their %1.
    if (other.isEmpty())
        return deEn(
            "Es wurde nichts gespeichert: Ein anderes Programm schreibt gerade in die Datenbankdatei. "
            "Ihre Eingaben sind erhalten geblieben; bitte versuchen Sie es noch einmal, wenn es "
            "fertig ist.",
            "Nothing was saved: another program is writing to the database file. Your entries are "
            "kept; please try once more when it has finished.");
    // The file tells which other program of ours has it open, not who writes.
    return deEn("Es wurde nichts gespeichert: Ein anderes Programm schreibt gerade in die Datenbankdatei "
                "(geöffnet hat sie auch %1). Ihre Eingaben sind erhalten geblieben; bitte versuchen Sie "
                "es noch einmal, wenn es fertig ist.",
                "Nothing was saved: another program is writing to the database file (%1 has it open "
                "too). Your entries are kept; please try once more when it has finished.")
        .arg(other);
}

} // namespace newids
