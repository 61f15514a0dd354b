#pragma once

#include "db/WaitPolicy.h"

#include <QString>

#include <memory>

class QDialog;

namespace waits {

// The loop's policy (the controls' wait beside the loop, in the program's
// words), made at its first use and kept for the program's run;
// every connection of the program is handed it.
std::shared_ptr<trvdb::WaitPolicy> loopWaits();

// The wait box on screen now, if any.
QDialog* waitBox();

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
