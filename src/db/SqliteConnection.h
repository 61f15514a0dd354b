#pragma once

#include "db/Connection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace trvdb {

// The single-user database file. Texts go in and come out as UTF-8.
class SqliteConnection : public Connection {
  public:
    SqliteConnection();
    ~SqliteConnection() override;

    void setDatabaseFile(const QString& path) { path_ = path; }
    QString databaseFile() const { return path_; }

    // Opens the existing file; with create=true a missing file is made
    // (only the build's empty-database generator and tests ask for that).
    bool connect(bool create = false);

    // The page cache a connection to a file of that size gets, in KiB: room
    // for the whole file and a quarter more, at least the library's default
    // 2 MB, at most 64 MB.
    static qint64 cacheKiBFor(qint64 fileBytes);

    BackendKind kind() const override { return BackendKind::SqliteFile; }
    const BackendRules& rules() const override { return fileRules(); }
    bool isOpen() const override;
    Cursor query(const QString& sql, const Params& params = {}) override;
    Cursor tableList() override;
    bool servesAnyThread() const override { return true; }
    Cursor queryReporting(const QString& sql, const Params& params, DbError& error,
                          const Filling& filling = {}) override;
    std::optional<Cursor> queryBounded(const QString& sql, const Params& params, int steps,
                                       DbError& error) override;
    void close() override;

  protected:
    bool executeWork(const QString& sql, const Params& params) override;
    bool commitWork() override;
    bool rollbackWork() override;
    bool endedTheGroup(const DbError& error) override;
    bool takeWriteLockWork() override;
    void holdLocked(const std::function<void()>& work) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        const Holding holding(holder_);
        work();
    }
    bool tryHoldLocked(const std::function<void()>& work) override {
        const std::unique_lock<std::recursive_mutex> hold(lock_, std::try_to_lock);
        if (!hold.owns_lock()) return false;
        const Holding holding(holder_);
        work();
        return true;
    }

  private:
    // The thread that holds the connection for a caller's work now.
    struct Holding {
        explicit Holding(std::atomic<std::thread::id>& holder)
            : holder_(holder), before_(holder.exchange(std::this_thread::get_id())) {}
        ~Holding() { holder_ = before_; }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
        std::atomic<std::thread::id>& holder_;
        std::thread::id before_;
    };
    // A locking read's statement, once the caller's group holds the file's
    // write lock; empty, the error set, when it could not be taken. Any other
    // statement as it is.
    QString lockedFirst(const QString& sql);
    bool writingNow();
    bool endTransaction(const char* verb);
    Cursor fill(const QString& sql, const Params& params, const Filling& filling);

    // One call at a time on the one handle, from whichever thread.
    mutable std::recursive_mutex lock_;
    std::atomic<bool> open_{false};
    std::atomic<std::thread::id> holder_{};
    struct Impl;
    std::unique_ptr<Impl> d;
    QString path_;
};

// How long the calling caller's statements wait for another program's lock
// on the file, in ms, while the object stands (the default: five seconds),
// on whichever thread works for that caller. A window that waits beside its
// loop sets a bound of its own; what a turn of its loop runs meanwhile is
// another caller and keeps the default.
class FileWaitBound {
  public:
    explicit FileWaitBound(int ms);
    ~FileWaitBound();
    // The bound that holds for the calling caller now.
    static int current();
    FileWaitBound(const FileWaitBound&) = delete;
    FileWaitBound& operator=(const FileWaitBound&) = delete;

  private:
    CallerState& state_;
    int before_;
};

// The file was held by another program's lock all the time a statement
// could wait (SQLITE_BUSY).
inline bool isFileBusy(const DbError& e) {
    return (e.code & 0xff) == 5;
}

} // namespace trvdb
