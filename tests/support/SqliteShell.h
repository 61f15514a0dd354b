#pragma once

// The sqlite3 shell on a file, as another program on it: each script ends
// with a select that prints a word, so that the test knows when it is done.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace testenv {

class SqliteShell {
  public:
    // Starts the shell and sends script, waiting for word.
    SqliteShell(const QString& file, const char* script, const char* word) {
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(QStringLiteral("sqlite3"), {file});
        EXPECT_TRUE(shell_.waitForStarted()) << "no sqlite3 shell";
        send(script, word);
    }
    bool send(const char* script, const char* word) {
        const qsizetype from = output_.size();
        shell_.write(script);
        QDeadlineTimer deadline(30000);
        while (!output_.contains(word) && !deadline.hasExpired() && shell_.waitForReadyRead(200))
            output_ += shell_.readAll();
        output_ += shell_.readAll();
        last_ = output_.mid(from);
        EXPECT_TRUE(output_.contains(word)) << output_.toStdString();
        return output_.contains(word);
    }
    // What the shell printed for the last script.
    const QByteArray& lastOutput() const { return last_; }
    void kill() {
        shell_.kill();
        shell_.waitForFinished();
    }
    ~SqliteShell() { kill(); }
    SqliteShell(const SqliteShell&) = delete;
    SqliteShell& operator=(const SqliteShell&) = delete;

  private:
    QProcess shell_;
    QByteArray output_;
    QByteArray last_;
};

} // namespace testenv
