#pragma once

// The other program on the single-user file, as a test plays it: a sqlite3
// shell holding the file's write lock, the program's own lock on the file,
// its wait for this one, and a save's wait for it on a clock of the test's own.
#include "controls/Progress.h"
#include "core/LockedRead.h"
#include "support/SqliteShell.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSemaphore>
#include <QString>
#include <QWidget>

#include <atomic>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace otherprogram {

// The sqlite3 shell on the file in the middle of a write: BEGIN IMMEDIATE
// and one update, its write lock held until it commits or ends.
class WritingShell : public testenv::SqliteShell {
  public:
    explicit WritingShell(const QString& file)
        : SqliteShell(file,
                      "BEGIN IMMEDIATE;\n"
                      "update artikel set benennung2 = 'Shell' where artikel_id = 3;\n"
                      "select 'hel' || 'd';\n",
                      "held") {}
    // As a program with a busy timeout, the commit waits for the readers of
    // the file to end their reads; one that failed all the same is told.
    bool commit() {
        const bool ran = send(".timeout 10000\nCOMMIT;\nselect 'commit' || 'ted';\n", "committed");
        const bool failed = lastOutput().contains("rror");
        EXPECT_FALSE(failed) << lastOutput().toStdString();
        return ran && !failed;
    }
};

// The sqlite3 shell on the file in the middle of a read: BEGIN and one
// select, its read lock held until it ends the transaction. A commit of
// another process waits for that end.
class ReadingShell : public testenv::SqliteShell {
  public:
    explicit ReadingShell(const QString& file)
        : SqliteShell(file,
                      "BEGIN;\n"
                      "select count(*) from artikel;\n"
                      "select 're' || 'ading';\n",
                      "reading") {}
    bool endRead() { return send("COMMIT;\nselect 'do' || 'ne';\n", "done"); }
};

// What the other program's run keeps on the file: its program's byte beside
// SQLite's, locked from a file of its own (Tarvelo's at 2 TiB + 2, the
// companion's at 2 TiB + 3).
class ProgramsLock {
  public:
    enum Program { Tarvelo = 2, Companion = 3 };
    ProgramsLock(const QString& file, Program program)
        : fd_(::open(QFile::encodeName(file).constData(), O_RDWR)) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = (off_t(1) << 41) + program;
        lock.l_len = 1;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
    }
    ~ProgramsLock() { ::close(fd_); }
    ProgramsLock(const ProgramsLock&) = delete;
    ProgramsLock& operator=(const ProgramsLock&) = delete;

  private:
    int fd_;
};

// A save's wait for the other program, played on a clock of its own that
// each look at the file moves on 100 ms: each look waits until the window's
// loop has turned once, and notes the wait box's words.
struct PlayedWait {
    PlayedWait() {
        otherdesk::otherProgramWaitClock() = [this] { return now.load(); };
        otherdesk::duringOtherProgramWait() = [this] {
            ++looks;
            QSemaphore turned;
            QMetaObject::invokeMethod(
                qApp,
                [this, &turned] {
                    ++turns;
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        auto* window = qobject_cast<controls::ProgressWindow*>(top);
                        if (!window || !top->isVisible()) continue;
                        if (top->objectName() == QLatin1String("WaitBesideTheLoop")) {
                            boxSaid = window->message();
                            boxCut = boxCut || !showsWhole(window);
                        } else if (!windowsSaid.contains(window->message())) {
                            // A job's own window, which says what its step waits for.
                            windowsSaid << window->message();
                        }
                    }
                    turned.release();
                },
                Qt::QueuedConnection);
            turned.tryAcquire(1, 10000);
            now += 100;
        };
    }
    ~PlayedWait() {
        otherdesk::otherProgramWaitClock() = nullptr;
        otherdesk::duringOtherProgramWait() = nullptr;
    }
    PlayedWait(const PlayedWait&) = delete;
    PlayedWait& operator=(const PlayedWait&) = delete;
    std::atomic<qint64> now{0};
    std::atomic<int> looks{0};
    int turns = 0;
    QString boxSaid;
    // What the other progress windows on the screen said at the looks.
    QStringList windowsSaid;
    // Whether a look found the box's words cut at its edge.
    bool boxCut = false;

  private:
    static bool showsWhole(const QWidget* box) {
        const auto* line = box->findChild<QLabel*>();
        if (!line) return false;
        const bool fits = line->wordWrap() ? line->heightForWidth(line->width()) <= line->height()
                                           : line->sizeHint().width() <= line->width();
        return fits && QRect(QPoint(0, 0), box->size()).contains(line->geometry());
    }
};

} // namespace otherprogram
