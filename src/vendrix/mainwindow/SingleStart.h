#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

// One program per station key: the staged rows are the key's, so a second
// start would be a second writer of them. The first start holds the key's
// lock and listens; a later one hands its files to it and ends.
namespace vendrix {

class SingleStart : public QObject {
  public:
    // opened(files) runs in the running program for each later start's files
    // (absolute paths, possibly none).
    explicit SingleStart(const QString& stationKey, std::function<void(const QStringList&)> opened);
    ~SingleStart() override;

    enum class Outcome {
        First,      // this start is the key's only one and now listens for later ones
        HandedOver, // another one runs and has taken `files`: this start ends
        NoAnswer,   // another one holds the key but does not answer: this start ends too
    };
    Outcome claimOrHandOver(const QStringList& files);

  private:
    bool handOver(const QStringList& files);
    void listen();
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void(const QStringList&)> opened_;
};

} // namespace vendrix
