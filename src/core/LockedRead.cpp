#include "core/LockedRead.h"

#include "controls/Job.h"
#include "core/Backend.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/LoopWaits.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "db/NilObject.h"
#include "db/SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <utility>

namespace otherdesk {

namespace {

qint64 waitClockMs() {
    if (otherProgramWaitClock()) return otherProgramWaitClock()();
    static QElapsedTimer since;
    if (!since.isValid()) since.start();
    return since.elapsed();
}

// The other program holds the file's write lock: the statement is tried
// again beside the window's loop (it paints, takes no input) until the lock
// is taken or the wait's bound has passed, the wait box saying for what, and
// the other program told that this one waits.

// untilNoneReads: the wait is for a commit, which another process's read
// holds back as its write does; the write lock is taken only once no other
// process holds one of SQLite's locks, so that a reader that goes on to
// write meanwhile is not held by this wait.
bool waitForTheFile(trvdb::Connection& conn, trvdb::TransactionGuard& group, const QString& file,
                    bool untilNoneReads = false) {
    DatabaseLock::noteWaiting(file, true);
    bool took = false;
    std::atomic<bool> cancelled{false};
    // A job's step would only try again after a cancelled wait: the box
    // offers no cancel there.
    const bool mayCancel = !trvdb::callerState().inJobStep;
    // A job whose windows say what it waits for needs no box over them.
    const std::function<void(const QString&)> jobSays = trvdb::callerState().jobSays;
    if (jobSays) jobSays(waitingForOtherProgramText());
    trvdb::CallChain* caller = trvdb::currentChain();
    controls::runBesideHoldingInputSaying(
        jobSays ? QString() : waitingForOtherProgramText(),
        [&] {
            const trvdb::WorkFor forCaller(caller);
            conn.holdWhile([&] {
                const trvdb::FileWaitBound atOnce(0);
                const qint64 start = waitClockMs();
                for (;;) {
                    if (duringOtherProgramWait()) duringOtherProgramWait()();
                    const bool othersIn =
                        untilNoneReads && DatabaseLock::otherUse(file) != DatabaseLock::OtherUse::None;
                    if (!othersIn && group.takeWriteLock()) {
                        took = true;
                        return;
                    }
                    if (cancelled || group.ended() || (!othersIn && !trvdb::isFileBusy(group.error())) ||
                        waitClockMs() - start >= otherProgramWaitMs())
                        return;
                    QThread::msleep(10);
                }
            });
        },
        mayCancel ? deEn("Abbrechen", "Cancel") : QString(), mayCancel ? &cancelled : nullptr);
    DatabaseLock::noteWaiting(file, false);
    // A wait that ran out, or that the user ended, is the save's whole wait.
    trvdb::callerState().otherProgramWaitSpent = !took;
    trvdb::callerState().otherProgramWaitCancelled = !took && cancelled;
    return took;
}

std::vector<QStringList> rowsOf(const QString& select, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(select, core().netdb, params);
    if (c.isNil()) {
        newids::throwIfQueryClashed();
        throw trvdb::NilObjectException(QStringLiteral("locking read without a cursor"));
    }
    std::vector<QStringList> rows;
    const int n = c.fieldCount();
    for (; !c.eof(); c.moveNext()) {
        QStringList row;
        for (int k = 1; k <= n; ++k)
            row << c.text(k);
        rows.push_back(row);
    }
    c.close();
    return rows;
}

} // namespace

void forgetTheLastWait() {
    trvdb::callerState().otherProgramWaitSpent = false;
    trvdb::callerState().otherProgramWaitCancelled = false;
}

bool waitForTheOtherProgram() {
    // The save waited its bound already.
    if (std::exchange(trvdb::callerState().otherProgramWaitSpent, false)) return false;
    const int kind = core().netdb;
    trvdb::Connection* conn = core().connectionFor(kind);
    if (!backend::file(kind) || !conn || !QCoreApplication::instance() ||
        QThread::currentThread() != qApp->thread() || core().servingAnyThread(kind).get() != conn ||
        trvdb::groupOpenAround())
        return false;
    trvdb::TransactionGuard probe(*conn);
    if (probe.refused()) return false;
    const bool took = waitForTheFile(*conn, probe, DatabaseLock::openFile(kind), true);
    // Let go again: the save runs whole once more.
    probe.rollback();
    return took;
}

bool waitsForTheFileBeside(const trvdb::Connection& conn) {
    const int kind = core().netdb;
    return backend::file(kind) && QCoreApplication::instance() &&
           QThread::currentThread() == qApp->thread() && core().servingAnyThread(kind).get() == &conn;
}

bool waitForTheFileLock(trvdb::Connection& conn, trvdb::TransactionGuard& group) {
    return waitForTheFile(conn, group, DatabaseLock::openFile(core().netdb));
}

std::vector<QStringList> lockedRows(const QString& select, const trvdb::Params& params) {
    return rowsOf(select + lockClause(), params);
}

std::vector<QStringList> sharedRows(const QString& select, const trvdb::Params& params) {
    // The file has no shared lock of a row: its write lock holds the entry too.
    return rowsOf(select + backend::rules().sharedLockClause, params);
}

int& otherProgramWaitMs() {
    return waits::bounds().otherProgramWaitMs;
}

std::function<qint64()>& otherProgramWaitClock() {
    static std::function<qint64()> clock;
    return clock;
}

std::function<void()>& duringOtherProgramWait() {
    static std::function<void()> hook;
    return hook;
}

// Which program writes or reads, the file does not tell; only which other
// one of ours has it open: the one waited for is named as any program, so
// that the one named beside it is not read as the writer.
QString waitingForOtherProgramText() {
    const QString file = DatabaseLock::openFile(core().netdb);
    const QString other = DatabaseLock::otherProgram(file);
    if (DatabaseLock::otherUse(file) == DatabaseLock::OtherUse::Reading) {
        if (other.isEmpty())
            return deEn("Warte auf das andere Programm, das gerade aus der Datenbankdatei liest …",
                        "Waiting for the other program, which is reading the database file …");
        return deEn("Warte auf ein anderes Programm, das gerade aus der Datenbankdatei liest (geöffnet hat "
                    "sie auch %1) …",
                    "Waiting for another program, which is reading the database file (%1 has it open "
                    "too) …")
            .arg(other);
    }
    if (other.isEmpty())
        return deEn("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …",
                    "Waiting for the other program, which is writing to the database file …");
    return deEn("Warte auf ein anderes Programm, das gerade in die Datenbankdatei schreibt (geöffnet hat "
                "sie auch %1) …",
                "Waiting for another program, which is writing to the database file (%1 has it open "
                "too) …")
        .arg(other);
}

bool gaugeAsShown(int artikelId, const QString& identRead) {
    const std::optional<QStringList> row =
        lockedRow(QStringLiteral("select ident_nr from artikel where artikel_id = ?"), {artikelId});
    return row && row->value(0) == identRead;
}

std::optional<QStringList> lockedRow(const QString& select, const trvdb::Params& params) {
    std::vector<QStringList> rows = lockedRows(select, params);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QString gaugeSubjectDe(const QString& ident) {
    return ident.isEmpty() ? QString::fromUtf8("Das Prüfmittel")
                           : QString::fromUtf8("Das Prüfmittel %1").arg(ident);
}

QString gaugeSubjectEn(const QString& ident) {
    return ident.isEmpty() ? QStringLiteral("The gage") : QStringLiteral("The gage %1").arg(ident);
}

} // namespace otherdesk
