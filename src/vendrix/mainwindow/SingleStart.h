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
    // What became of a later start's file in the running program, told to
    // that start: Waits while the file waits for the window, then one of the
    // others, after which the start ends.
    enum class Fate : quint8 {
        Opened,     // its load started (or the certificate went on its field)
        Waits,      // it waits until the window's open work has ended
        NoDatabase, // the program has no database to open it on
        Dropped,    // a later start's file took its place (detail: that file)
        Kept,       // the user kept the data read in place of it
        NotThere,   // no file under that name
        Folder,     // the name is a folder's
        NotOpened,  // the window said why (not a transfer file, refused)
        Ended,      // the program ended before it opened it
    };
    using Tell = std::function<void(Fate, const QString& detail)>;
    // answer(files) decides in the running program; opened(files, tell) runs
    // there once the later start has heard that its files are taken
    // (absolute paths, possibly none), and tell says that start what became
    // of them (a start without files is not waiting to hear). A later start
    // that gave up before it heard so has its files dropped.
    // database names what the run will open (databaseIdentity()): a later
    // start hands its files only to a program on the same database.
    SingleStart(const QString& stationKey, std::function<Answer(const QStringList&)> answer,
                std::function<void(const QStringList&, const Tell&)> opened,
                const QString& database = QString());
    ~SingleStart() override;

    enum class Outcome {
        First,      // this start is the key's only one and now listens for later ones
        HandedOver, // another one runs and has taken `files`: this start ends
        Refused,    // another one runs but cannot open `files`: this start ends too
        NoAnswer,   // another one holds the key but does not answer: this start ends too
        NotOpened,  // another one runs, took `files` and did not open them (fate() says why)
    };
    // `meanwhile` hears what the running program says while the file waits there.
    Outcome claimOrHandOver(const QStringList& files,
                            const std::function<void(const QString&)>& meanwhile = {});
    // What a later start tells its user of the outcome, in the program's language.
    QString told(Outcome outcome, bool withFile = true) const;
    Fate fate() const { return fate_; }
    // Asked as a later start calls: false once this run no longer holds the
    // station key, which then gives up the start (giveUp).
    void setHolds(std::function<bool()> holds) { holds_ = std::move(holds); }
    // This run no longer takes later starts: they start on their own.
    void giveUp();

  private:
    enum class Reply { None, Taken, Refused };
    Reply handOver(const QStringList& files, const std::function<void(const QString&)>& meanwhile);
    // The later start's side: what becomes of its files, heard until the last word.
    void awaitFate(QLocalSocket& socket, const std::function<void(const QString&)>& meanwhile);
    QString toldOfFate(Fate fate, const QString& detail) const;
    void listen();
    void serve(QLocalSocket* socket);
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<Answer(const QStringList&)> answer_;
    std::function<void(const QStringList&, const Tell&)> opened_;
    std::function<bool()> holds_;
    Fate fate_ = Fate::Opened;
    QString fateDetail_;
};

} // namespace vendrix
