#pragma once

// The other program on the single-user file: a process of its own (this
// benchmark again, started with --other-program-saver=<file>) that saves a
// gauge's note every 250 ms through the program's own file connection, and
// at its end tells how long its saves waited: the longest, how many over 100
// ms and over one second, and how many failed.
#include "db/SqliteConnection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace otherprogram {

// In the saver's process: saves until its input ends or says "stop". -1
// when this process is no saver.
inline int runAsSaver(int argc, char** argv) {
    QByteArray file;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--other-program-saver=")) file = QByteArray(argv[i] + 22);
    if (file.isEmpty()) return -1;
    trvdb::SqliteConnection c;
    c.setDatabaseFile(QString::fromLocal8Bit(file));
    if (!c.connect()) return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    int saves = 0, over100 = 0, overSecond = 0, failed = 0;
    double longest = 0;
    QElapsedTimer since;
    since.start();
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 250) != 0) break;
        QElapsedTimer t;
        t.start();
        bool stood = false;
        {
            trvdb::TransactionGuard guard(c);
            stood = guard.execute(QStringLiteral("update artikel set notes = ? where artikel_id = 2"),
                                  {QStringLiteral("other %1").arg(saves)}) &&
                    guard.commit();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        longest = std::max(longest, ms);
        over100 += ms > 100;
        overSecond += ms > 1000;
        failed += !stood;
        ++saves;
    }
    std::printf("SAVER\t%d\t%.1f\t%d\t%d\t%d\n", saves, longest, over100, overSecond, failed);
    std::fflush(stdout);
    return 0;
}

// In the benchmark: the saver on the file from start() to stop(), both
// untimed, so that a step times its work alone and not the saver's start or
// the wait for it to end; stop() prints its findings as a SAVER line under
// the step's name. Neither does anything twice.
class Saver {
  public:
    explicit Saver(const char* step) : step_(step) {}
    ~Saver() { stop(); }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    void start(const QString& file) {
        if (saver_.state() != QProcess::NotRunning) return;
        out_.clear();
        saver_.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--other-program-saver=") + file});
        while (!out_.contains("ready") && saver_.waitForReadyRead(10000))
            out_ += saver_.readAll();
    }

    void stop() {
        if (saver_.state() == QProcess::NotRunning) return;
        saver_.write("stop\n");
        saver_.closeWriteChannel();
        saver_.waitForFinished(30000);
        out_ += saver_.readAll();
        const int at = out_.indexOf("SAVER\t");
        const QList<QByteArray> f = at < 0 ? QList<QByteArray>() : out_.mid(at).trimmed().split('\t');
        if (f.size() < 6) {
            std::fprintf(stderr, "SAVER\t%s\tno findings: %s\n", step_, out_.constData());
            return;
        }
        std::fprintf(stderr,
                     "SAVER\t%s\tthe other program's saves every 250 ms: %s saves\tlongest wait %s ms\t%s "
                     "over 100 ms\t%s over 1 s\t%s failed\n",
                     step_, f[1].constData(), f[2].constData(), f[3].constData(), f[4].constData(),
                     f[5].constData());
    }

  private:
    const char* step_;
    QProcess saver_;
    QByteArray out_;
};

// The file the program's connection has open.
inline QString fileOf(trvdb::Connection* c) {
    auto* file = dynamic_cast<trvdb::SqliteConnection*>(c);
    return file ? file->databaseFile() : QString();
}

} // namespace otherprogram
