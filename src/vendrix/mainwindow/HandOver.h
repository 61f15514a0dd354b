#pragma once

#include "vendrix/mainwindow/SingleStart.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vendrix {

class Fenster1;

// The files a later start handed over. They wait until the window is idle:
// a box, dialog or job open now was opened for the rows shown, and its
// answer must act on those rows; a check's or transfer's report open now
// tells of them, and the user reads it before they go. Staged rows the
// user checked, corrected or gave certificates and that are not booked are
// replaced only after a question. The start that handed a file over hears
// what became of it.
class HandOver : public QObject {
  public:
    explicit HandOver(Fenster1* window);
    ~HandOver() override;
    // From the later start, once it has heard that its files are taken.
    void receive(const QStringList& files, const SingleStart::Tell& tell = {});

  private:
    void watchCorrections();
    void openWaiting();
    // Whether the window can take a file now: idle, no job, no report open.
    bool canTakeNow() const;
    // What the user did with the staged rows a new file would replace
    // (checked, corrected, certificates chosen), in words; empty when nothing.
    QString workAtStake() const;
    // The load shown, by its header and its count: the same file loaded
    // again is another load.
    QString loadShown() const;
    void tell(SingleStart::Fate fate, const QString& detail = {});
    Fenster1* w_;
    bool waiting_ = false;
    QStringList files_;
    SingleStart::Tell tell_;
    bool watching_ = false;
    // The load a correction was made on.
    QString corrected_;
    // The load a transfer ran on: its rows were checked, and those it left
    // unbooked are the user's work still.
    QString transferred_;
};

// Whether one of the reports of the last check, load or transfer is open.
bool reportOpen();

// The running program's answer to a later start's files: taken while its
// window is open (they wait there and their start hears what became of
// them), refused while it closes, not yet before the window is there.
SingleStart::Answer answerHandOver(const QStringList& files);
// What it does with them once that start has heard they are taken.
void takeHandedOver(const QStringList& files, const SingleStart::Tell& tell);

} // namespace vendrix
