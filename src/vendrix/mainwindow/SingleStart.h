#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One program per station key: the staged rows are the key's, so a second
// start would be a second writer of them. The first start holds the key's
// lock and listens; a later one hands its files to it and ends.
namespace vendrix {

class SingleStart : public QObject {
  public:
    // What the running program says to a later start's files.
    enum class Answer {
        Take,   // it takes them
        Refuse, // it cannot open them (no database)
        Later,  // it cannot tell yet (still connecting): asked again shortly
    };
    // answer(files) decides in the running program; opened(files) runs there
    // once the later start has heard that its files are taken (absolute
    // paths, possibly none). A later start that gave up before it heard so
    // has its files dropped.
    SingleStart(const QString& stationKey, std::function<Answer(const QStringList&)> answer,
                std::function<void(const QStringList&)> opened);
    ~SingleStart() override;

    enum class Outcome {
        First,      // this start is the key's only one and now listens for later ones
        HandedOver, // another one runs and has taken `files`: this start ends
        Refused,    // another one runs but cannot open `files`: this start ends too
        NoAnswer,   // another one holds the key but does not answer: this start ends too
    };
    Outcome claimOrHandOver(const QStringList& files);
    // What a later start tells its user of the outcome, in the program's language.
    static QString told(Outcome outcome, bool withFile = true);
    // Asked as a later start calls: false once this run no longer holds the
    // station key, which then gives up the start (giveUp).
    void setHolds(std::function<bool()> holds) { holds_ = std::move(holds); }
    // This run no longer takes later starts: they start on their own.
    void giveUp();

  private:
    enum class Reply { None, Taken, Refused };
    Reply handOver(const QStringList& files);
    void listen();
    void serve(QLocalSocket* socket);
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<Answer(const QStringList&)> answer_;
    std::function<void(const QStringList&)> opened_;
    std::function<bool()> holds_;
};

} // namespace vendrix
