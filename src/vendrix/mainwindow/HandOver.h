#pragma once

#include "vendrix/mainwindow/SingleStart.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vendrix {

class Fenster1;

// The files a later start handed over. They wait until the window is idle:
// a box, dialog or job open now was opened for the rows shown, and its
// answer must act on those rows. Staged rows the user checked, corrected or
// gave certificates are replaced only after a question.
class HandOver : public QObject {
  public:
    explicit HandOver(Fenster1* window);
    // From the later start, once it has heard that its files are taken.
    void receive(const QStringList& files);

  private:
    void watchCorrections();
    void openWaiting();
    bool workAtStake() const;
    // The load shown, by its header.
    QString loadShown() const;
    Fenster1* w_;
    bool waiting_ = false;
    QStringList files_;
    bool watching_ = false;
    // The load a correction was made on.
    QString corrected_;
};

// The running program's answer to a later start's files: taken while a
// database is open, refused while none is, not yet while the start connects.
SingleStart::Answer answerHandOver(const QStringList& files);
// What it does with them once that start has heard they are taken.
void takeHandedOver(const QStringList& files);

} // namespace vendrix
