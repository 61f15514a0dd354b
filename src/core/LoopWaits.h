#pragma once

#include "db/WaitPolicy.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class QDialog;

namespace waits {

// The wait policy of the program's event loop: a window's statements that
// can wait run beside the loop, which paints and lays out while the user's
// input is dropped; once the action has waited a moment a box in front of
// the window waited for says for what and offers "Abbrechen".
class LoopWaits : public trvdb::WaitPolicy {
  public:
    LoopWaits();
    ~LoopWaits() override;

    bool waitBeside(const std::function<void()>& work) override;
    void beginAction(const QString& waitsFor) override;
    void endAction() override;
    bool cancelled() const override { return cancelled_; }

    // The wait box on screen now, if any.
    QDialog* box() const;

  private:
    void showBoxWhenDue();
    int actions_ = 0;
    bool cancelled_ = false;
    QString waitsFor_;
    // Since the action first waited beside the loop.
    QElapsedTimer waiting_;
    QPointer<QDialog> box_;
};

// The loop's policy, made at its first use and kept for the program's run;
// every connection of the program is handed it.
std::shared_ptr<LoopWaits> loopWaits();

// The bounds in force (the loop's policy's).
trvdb::WaitBounds& bounds();

// While it lives, a window's wait names the record it waits for
// ("das Prüfmittel DC-0003"); nested ones keep the outermost.
class NamedRecord {
  public:
    NamedRecord(const QString& de, const QString& en);
    ~NamedRecord();
    NamedRecord(const NamedRecord&) = delete;
    NamedRecord& operator=(const NamedRecord&) = delete;

  private:
    bool named_ = false;
};

// What the wait box says: for the record named now where there is one.
QString waitingForDesksText();

// What the user reads of an action refused after its whole wait, or after
// "Abbrechen" during it.
QString waitEndedText();
QString waitCancelledText();

} // namespace waits
