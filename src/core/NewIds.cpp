#include "core/NewIds.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "db/KeyClash.h"

#include <QRandomGenerator>
#include <QThread>

namespace newids {

namespace {

// Attempts, the first included.
constexpr int kAttempts = 12;

// The caller's attempts running now (an attempt may hold a nested one): a
// window's statement made while a job's attempt gives way is not part of it.
int& depth() {
    return trvdb::callerState().attempts;
}

trvdb::BackendKind backendOf(int kind) {
    return kind == 1   ? trvdb::BackendKind::Odbc
           : kind == 2 ? trvdb::BackendKind::Mysql
                       : trvdb::BackendKind::SqliteFile;
}

struct Attempt {
    Attempt() { ++depth(); }
    ~Attempt() { --depth(); }
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;
};

} // namespace

bool isClash(int kind, const trvdb::DbError& e) {
    const trvdb::BackendKind k = backendOf(kind);
    return trvdb::isDuplicateKey(k, e) || trvdb::isLockConflict(k, e);
}

bool retrying() {
    return depth() > 0;
}

void throwIfRetrying(int kind, const trvdb::DbError& error) {
    if (retrying() && isClash(kind, error)) throw Clash{error};
}

QString lockingRead(const QString& statement) {
    const bool server = core().netdb == 1 || core().netdb == 2;
    return statement + (server ? QStringLiteral(" for update") : QString());
}

void throwIfQueryClashed() {
    if (!retrying()) return;
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    if (!conn) return;
    const trvdb::DbError e = conn->lastError();
    if (!isClash(core().netdb, e)) return;
    // The attempt's group ends here, also when a caller's guard holds it.
    trvdb::TransactionGuard(*conn).rollback();
    throw Clash{e};
}

int largestPlusOne(const char* statement) {
    trvdb::Cursor c = core().SQLSELEKT(lockingRead(statement), core().netdb);
    if (c.isNil()) throwIfQueryClashed();
    const int id = c.integer(1) + 1;
    c.close();
    return id;
}

namespace {

// An attempt that ended without its group leaves nothing pending, and on a
// server no row locked by its reads.
void releaseReads() {
    if (core().netdb != 1 && core().netdb != 2) return;
    if (trvdb::Connection* c = core().connectionFor(core().netdb)) trvdb::TransactionGuard(*c).rollback();
}

} // namespace

bool retryClashes(const QString& title, const std::function<bool()>& attempt, bool tellGivingUp,
                  const std::function<void(unsigned long ms)>& pause) {
    trvdb::DbError last;
    for (int n = 1; n <= kAttempts; ++n) {
        try {
            Attempt running;
            const bool stood = attempt();
            if (!stood) releaseReads();
            return stood;
        } catch (const Clash& clash) {
            last = clash.error;
            logLine(QStringLiteral("%1: clash with another desk, attempt %2: %3")
                        .arg(title)
                        .arg(n)
                        .arg(last.message));
        } catch (...) {
            releaseReads();
            throw;
        }
        if (n == kAttempts) break;
        // Two desks saving at full speed fall out of step instead of
        // clashing again.
        const unsigned long ms = QRandomGenerator::global()->bounded(1u, 20u) * static_cast<unsigned>(n);
        if (pause)
            pause(ms);
        else
            QThread::msleep(ms);
    }
    logLine(QStringLiteral("%1: given up after %2 clashes: %3 [%4]")
                .arg(title)
                .arg(kAttempts)
                .arg(last.message, last.statement));
    if (tellGivingUp) showStop(title, clashText());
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

} // namespace newids
