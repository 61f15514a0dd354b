#include "core/Backup.h"

#include "controls/Job.h"
#include "core/Backend.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/SqliteConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fileIn(int location, const char* name) {
    return besideDatabaseFile(location, name);
}

QString lockName(int location, const QString& program) {
    return fileIn(location, paths::DatabaseFileName) + QLatin1Char('.') + program + QStringLiteral(".lock");
}

QString& lockOwner() {
    static QString owner;
    return owner;
}

QString ownLockName(int location) {
    if (!lockOwner().isEmpty()) return lockName(location, lockOwner());
    return lockName(location,
                    core().programmname.isEmpty() ? QStringLiteral("Tarvelo") : core().programmname);
}

std::unique_ptr<QLockFile>& heldLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Locks on bytes of the database file far beyond those SQLite locks (at 1
// GiB) and the station keys' (at 1 TiB): locks of an open file of their own,
// not of the process, which any close of the file by SQLite would end.
constexpr off_t OnFileBase = off_t(1) << 41;
// The claim of a start, from before its question until its answer is acted on.
constexpr off_t ClaimByte = OnFileBase;
// Shared by every program that works on the file, for its whole run.
constexpr off_t UseByte = OnFileBase + 1;
// Held by a program while it waits for the other's lock on the file.
constexpr off_t WaitByte = OnFileBase + 4;
// One per program: a second one through another name of the file meets it.
off_t programByte(const QString& program) {
    return OnFileBase + (program == QLatin1String("TarveloVendrix") ? 3 : 2);
}

int openForLocks(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : ::open(name.constData(), O_RDONLY | O_CLOEXEC);
}

// 0 when set, else the system's reason.
int setOnFile(int fd, short type, off_t at, off_t length = 1) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// Whether a lock of any other open file (any process's) would keep a write lock there from fd.
bool heldOnFile(int fd, off_t at, off_t length = 1) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = length;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Whether the open file is the one the name leads to now (a reset puts another in its place).
bool isFileNow(int fd, const QString& file) {
    struct stat open {
    }, now{};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(file).constData(), &now) == 0 &&
           open.st_dev == now.st_dev && open.st_ino == now.st_ino;
}

// The database file as this run's lock holds it open, -1 while it does not.
int& heldFile() {
    static int fd = -1;
    return fd;
}
int& claimFile() {
    static int fd = -1;
    return fd;
}
void closeHeld(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A copy that must outlive a crash: on the disk, not only in its cache, before
// it takes its name; readable by the user alone from its first byte.
bool copyToDisk(const QString& from, const QString& to) {
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size()) return false;
    if (in.error() != QFileDevice::NoError) return false;
    return out.commit();
}

// The copy as it lies now: its size and its last write. Empty when there is none.
QByteArray copyIdentity(int location) {
    const QFileInfo info(fileIn(location, paths::BackupFileName));
    if (!info.exists()) return {};
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

void forgetCopyKept(int location) {
    const QString kept = fileIn(location, paths::CopyKeptFileName);
    if (QFile::exists(kept) && !QFile::remove(kept)) logLine(QStringLiteral("cannot delete %1").arg(kept));
}

} // namespace

QString besideDatabaseFile(int location, const char* name) {
    const QString file =
        QDir(paths::locationFolder(location)).filePath(QLatin1String(paths::DatabaseFileName));
    const QString rest = QLatin1String(name).mid(qsizetype(qstrlen(paths::DatabaseFileName)));
    const QFileInfo info(file);
    if (!info.isSymLink()) return file + rest;
    const QString real = info.canonicalFilePath();
    return (real.isEmpty() ? file : real) + rest;
}

void NoteCopyKept(int location, CopyKept why) {
    const QByteArray copy = copyIdentity(location);
    if (copy.isEmpty() || why == CopyKept::None) return;
    const CopyKept noted = CopyKeptWhy(location);
    // A copy found damaged at an end stays so noted: a later run's end over it says no more.
    if (noted == CopyKept::DamagedAtEnd) return;
    // What was noted of the copy before stays true of it.
    const auto outlived = [](CopyKept k) {
        return k == CopyKept::Outlived || k == CopyKept::OutlivedUnchecked;
    };
    const auto unchecked = [](CopyKept k) {
        return k == CopyKept::Unchecked || k == CopyKept::OutlivedUnchecked;
    };
    const bool older = outlived(noted) || outlived(why);
    const bool nothingVouches = unchecked(noted) || unchecked(why);
    const QByteArray word = why == CopyKept::DamagedAtEnd ? "damaged"
                            : older && nothingVouches     ? "outlived unchecked"
                            : nothingVouches              ? "unchecked"
                                                          : "outlived";
    QSaveFile f(fileIn(location, paths::CopyKeptFileName));
    if (f.open(QIODevice::WriteOnly)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(word + '\n' + copy + '\n');
        if (f.commit()) return;
    }
    logLine(QStringLiteral("cannot write %1").arg(f.fileName()));
}

CopyKept CopyKeptWhy(int location) {
    const QByteArray copy = copyIdentity(location);
    if (copy.isEmpty()) return CopyKept::None;
    QFile f(fileIn(location, paths::CopyKeptFileName));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        // A note of an earlier copy says nothing of this one.
        if (lines.size() >= 2 && lines[1] == copy) {
            if (lines[0] == "damaged") return CopyKept::DamagedAtEnd;
            if (lines[0] == "unchecked") return CopyKept::Unchecked;
            if (lines[0] == "outlived unchecked") return CopyKept::OutlivedUnchecked;
            return CopyKept::Outlived;
        }
    }
    // Only an orderly end writes the sound record: one younger than the copy
    // shows a run ended in order after it was made.
    const QFileInfo record(fileIn(location, paths::SoundRecordFileName));
    const QFileInfo made(fileIn(location, paths::BackupFileName));
    if (record.exists() && record.lastModified() > made.lastModified()) return CopyKept::Outlived;
    return CopyKept::None;
}

bool CheckForBackupFile(int location) {
    return QFile::exists(fileIn(location, paths::BackupFileName));
}

void CreateBackupFile(int location) {
    const QString db = fileIn(location, paths::DatabaseFileName);
    const QString copy = fileIn(location, paths::BackupFileName);
    if (!QFile::exists(db) || QFile::exists(copy)) return;
    // Written under a temporary name so a half-written copy never counts as
    // one. A large file takes a while to copy: the windows paint meanwhile.
    forgetCopyKept(location);
    bool copied = false;
    controls::runBesideHoldingInput([&] { copied = copyToDisk(db, copy); });
    if (!copied) logLine(QStringLiteral("backup copy of %1 could not be written").arg(db));
}

void DeleteBackupFile(int location) {
    const QString copy = fileIn(location, paths::BackupFileName);
    if (QFile::exists(copy) && !QFile::remove(copy)) {
        logLine(QStringLiteral("cannot delete %1").arg(copy));
        return;
    }
    forgetCopyKept(location);
}

std::function<bool(const QString&, const QString&, QString*)>& resetPlacement() {
    static std::function<bool(const QString&, const QString&, QString*)> place =
        [](const QString& from, const QString& to, QString* why) {
            // One step over the file: never a moment without it.
            std::error_code error;
            std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                                    std::filesystem::path(QFile::encodeName(to).toStdString()), error);
            if (error && why) *why = QString::fromLocal8Bit(error.message());
            return !error;
        };
    return place;
}

ResetFailure ResetFileDB(int location) {
    const QString db = fileIn(location, paths::DatabaseFileName);
    const QString copy = fileIn(location, paths::BackupFileName);
    const QString tmp = db + QStringLiteral(".reset");
    QFile::remove(tmp);
    if (!QFile::exists(copy)) {
        logLine(QStringLiteral("reset: there is no backup copy %1; nothing was changed").arg(copy));
        return ResetFailure::NoCopy;
    }
    bool copied = false;
    controls::runBesideHoldingInput([&] { copied = QFile::copy(copy, tmp); });
    if (copied) paths::forUserAlone(tmp);
    if (!copied) {
        logLine(
            QStringLiteral("reset: the backup copy %1 could not be copied; nothing was changed").arg(copy));
        QFile::remove(tmp);
        return ResetFailure::CopyNotWritten;
    }
    if (!removeSideFiles(db)) {
        logLine(QStringLiteral("reset: the journal of %1 cannot be removed; nothing was changed").arg(db));
        QFile::remove(tmp);
        return ResetFailure::JournalStays;
    }
    QString why;
    if (!resetPlacement()(tmp, db, &why)) {
        logLine(
            QStringLiteral("reset: cannot put the backup copy in place of %1 (%2); the file is unchanged, "
                           "the copy %3 stays")
                .arg(db, why, copy));
        QFile::remove(tmp);
        return ResetFailure::NotReplaced;
    }
    DeleteBackupFile(location);
    return ResetFailure::None;
}

bool removeSideFiles(const QString& databaseFile) {
    bool ok = true;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = databaseFile + QLatin1String(suffix);
        if (QFile::exists(side) && !QFile::remove(side)) ok = false;
    }
    return ok;
}

bool DatabaseLock::acquire(int location, bool* heldElsewhere) {
    release();
    auto lock = std::make_unique<QLockFile>(ownLockName(location));
    lock->setStaleLockTime(0);
    // Taking the lock writes its file through to the disk, which on a busy
    // disk takes a good part of a second: the windows paint meanwhile.
    bool locked = false;
    controls::runBesideHoldingInput([&] {
        locked = lock->tryLock(0);
        // It names this process and host, like the files beside it that are the user's alone.
        if (locked) paths::forUserAlone(lock->fileName());
    });
    if (!locked) {
        if (heldElsewhere) *heldElsewhere = lock->error() == QLockFile::LockFailedError;
        return false;
    }
    // On the file itself too: whatever name another run of this program
    // reaches it by, it meets this one, and every program meets this run's use.
    const QString db = fileIn(location, paths::DatabaseFileName);
    const int fd = openForLocks(db);
    if (fd >= 0) {
        const int why = setOnFile(fd, F_WRLCK, programByte(owner()));
        if (why == EAGAIN || why == EACCES) {
            ::close(fd);
            lock->unlock();
            if (heldElsewhere) *heldElsewhere = true;
            return false;
        }
        if (setOnFile(fd, F_RDLCK, UseByte) != 0)
            logLine(QStringLiteral("the system keeps no lock on %1; another name of it is not met").arg(db));
        heldFile() = fd;
    }
    heldLock() = std::move(lock);
    return true;
}

bool DatabaseLock::holds(int location) {
    return heldLock() && heldLock()->isLocked() && heldLock()->fileName() == ownLockName(location);
}

void DatabaseLock::release() {
    closeHeld(heldFile());
    if (heldLock()) heldLock()->unlock();
    heldLock().reset();
}

void DatabaseLock::setOwner(const QString& program) {
    lockOwner() = program;
}

QString DatabaseLock::owner() {
    if (!lockOwner().isEmpty()) return lockOwner();
    return core().programmname.isEmpty() ? QStringLiteral("Tarvelo") : core().programmname;
}

FileClaim::Result FileClaim::take(int location, int waitFor) {
    release();
    const QString db = fileIn(location, paths::DatabaseFileName);
    Result result = Result::Held;
    // A start held by another start's question or check: the windows paint meanwhile.
    controls::runBesideHoldingInput([&] {
        const QDeadlineTimer deadline(waitFor);
        for (;;) {
            const int fd = openForLocks(db);
            if (fd < 0) {
                result = errno == ENOENT ? Result::NoFile : Result::NotKept;
                return;
            }
            const int why = setOnFile(fd, F_WRLCK, ClaimByte);
            // Taken on the file the name still leads to, not on one a reset replaced meanwhile.
            if (why == 0 && isFileNow(fd, db)) {
                claimFile() = fd;
                result = Result::Taken;
                return;
            }
            ::close(fd);
            if (why != 0 && why != EAGAIN && why != EACCES) {
                result = Result::NotKept;
                return;
            }
            if (deadline.hasExpired()) {
                result = Result::Held;
                return;
            }
            QThread::msleep(50);
        }
    });
    return result;
}

void FileClaim::release() {
    closeHeld(claimFile());
}

bool FileClaim::holds() {
    return claimFile() >= 0;
}

int FileClaim::waitMs() {
    return 5000;
}

int namesOfDatabaseFile(int location) {
    struct stat info {};
    if (::stat(QFile::encodeName(fileIn(location, paths::DatabaseFileName)).constData(), &info) != 0)
        return 0;
    return static_cast<int>(info.st_nlink);
}

bool sqliteLocksHeld(const QString& databaseFile) {
    const int fd = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // SQLite's pending, reserved and shared bytes.
    const bool held = heldOnFile(fd, off_t(0x40000000), 512);
    ::close(fd);
    return held;
}

bool DatabaseLock::othersActive(int location) {
    const QString own = heldLock() ? heldLock()->fileName() : QString();
    const QFileInfo real(fileIn(location, paths::DatabaseFileName));
    const QDir dir = real.dir();
    const QStringList locks = dir.entryList({real.fileName() + QStringLiteral(".*.lock")}, QDir::Files);
    for (const QString& name : locks) {
        const QString path = dir.filePath(name);
        if (path == own) continue;
        QLockFile other(path);
        other.setStaleLockTime(0);
        // A lock that can be taken belongs to a process that is gone.
        if (other.tryLock(0)) {
            other.unlock();
            continue;
        }
        if (other.error() == QLockFile::LockFailedError) return true;
    }
    // Another program's use of the file, by whatever name it reached it.
    const int fd = heldFile() >= 0 ? heldFile() : openForLocks(real.filePath());
    if (fd >= 0) {
        const bool used = heldOnFile(fd, UseByte);
        if (fd != heldFile()) ::close(fd);
        if (used) return true;
    }
    // Our own lock could not be taken: another instance of this program runs.
    return !heldLock();
}

namespace {

// The file this run tells and asks through: its own locks never stand
// against themselves there. A wait's byte is set and cleared through this
// one file alone (a lock of one open file stands against the same process's
// others), so it stays in use until the last wait ends: its count of the
// run's threads that wait now goes with it. The waits are told from the
// threads the statements run on, under its lock.
struct AskFile {
    int fd = -1;
    int waits = 0;
    std::mutex lock;
};

AskFile& theAskFile() {
    static AskFile file;
    return file;
}

int ownFile(const QString& db) {
    AskFile& ask = theAskFile();
    if (ask.fd >= 0 && ask.waits == 0 && !isFileNow(ask.fd, db)) closeHeld(ask.fd);
    if (ask.fd < 0) ask.fd = openForLocks(db);
    return ask.fd;
}

std::mutex& waitLock() {
    return theAskFile().lock;
}

} // namespace

void DatabaseLock::noteWaiting(const QString& databaseFile, bool waiting) {
    if (databaseFile.isEmpty()) return;
    AskFile& ask = theAskFile();
    const std::lock_guard<std::mutex> hold(ask.lock);
    if (!waiting && ask.waits == 0) return;
    // Only the first wait's start and the last one's end are told.
    if (ask.waits > (waiting ? 0 : 1)) {
        ask.waits += waiting ? 1 : -1;
        return;
    }
    const int fd = waiting ? ownFile(databaseFile) : ask.fd;
    if (fd >= 0) setOnFile(fd, waiting ? F_RDLCK : F_UNLCK, WaitByte);
    ask.waits = waiting ? 1 : 0;
}

bool DatabaseLock::othersWait(const QString& databaseFile) {
    if (databaseFile.isEmpty()) return false;
    const std::lock_guard<std::mutex> hold(waitLock());
    const int fd = ownFile(databaseFile);
    return fd >= 0 && heldOnFile(fd, WaitByte);
}

QString DatabaseLock::otherProgram(const QString& databaseFile) {
    if (databaseFile.isEmpty()) return {};
    const std::lock_guard<std::mutex> hold(waitLock());
    const int fd = ownFile(databaseFile);
    if (fd < 0) return {};
    for (const char* program : {"TarveloVendrix", "Tarvelo"}) {
        const QString name = QLatin1String(program);
        if (name != owner() && heldOnFile(fd, programByte(name))) return name;
    }
    return {};
}

DatabaseLock::OtherUse DatabaseLock::otherUse(const QString& databaseFile) {
    if (databaseFile.isEmpty()) return OtherUse::None;
    const std::lock_guard<std::mutex> hold(waitLock());
    // The run's own open file, never closed here: a close would end this
    // process's own SQLite locks on the file.
    const int fd = ownFile(databaseFile);
    if (fd < 0) return OtherUse::None;
    // A process's own locks never stand against its own ask: only other processes' are told.
    const auto held = [fd](off_t at, off_t length) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = at;
        lock.l_len = length;
        return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? lock.l_type : F_UNLCK;
    };
    // SQLite's pending byte (a reader's start takes it for reading a moment),
    // its reserved byte, then its shared range.
    if (held(off_t(0x40000000), 1) == F_WRLCK || held(off_t(0x40000001), 1) != F_UNLCK)
        return OtherUse::Writing;
    const int shared = held(off_t(0x40000002), 510);
    if (shared == F_WRLCK) return OtherUse::Writing;
    return shared == F_RDLCK ? OtherUse::Reading : OtherUse::None;
}

QString DatabaseLock::openFile(int kind) {
    if (!backend::file(kind)) return {};
    const auto* file = dynamic_cast<const trvdb::SqliteConnection*>(core().connectionFor(kind));
    return file ? file->databaseFile() : QString();
}
