#include "core/LoopWaits.h"

#include "controls/Job.h"
#include "core/Backup.h"
#include "core/Boxes.h"
#include "core/LockedRead.h"

namespace waits {

namespace {

// The loop's waits in the program's words; a statement that waits for the
// other program's lock on the file tells that program so.
class ProgramWaits : public controls::LoopWaits {
  public:
    ProgramWaits()
        : controls::LoopWaits([](const char* german, const char* english) { return deEn(german, english); }) {
    }
    void fileWaiting(const QString& databaseFile, bool waiting) override {
        DatabaseLock::noteWaiting(databaseFile, waiting);
    }
    // A job's step that waits for the other program in its own wait says so
    // in the job's windows, as a window's wait says so in its box.
    void fileWaitLasts() override {
        if (const std::function<void(const QString&)> says = trvdb::callerState().jobSays)
            says(otherdesk::waitingForOtherProgramText());
    }
    bool waitsForTheFileBeside(const trvdb::Connection& c) const override {
        return otherdesk::waitsForTheFileBeside(c);
    }
    bool waitForTheFile(trvdb::Connection& c, trvdb::TransactionGuard& group) override {
        return otherdesk::waitForTheFileLock(c, group);
    }
    void commitRefused(trvdb::Connection& c, const trvdb::DbError& error) override {
        tellCommitRefused(c, error);
    }
};

const std::shared_ptr<controls::LoopWaits>& theLoopsWaits() {
    static const std::shared_ptr<controls::LoopWaits> policy = std::make_shared<ProgramWaits>();
    return policy;
}

} // namespace

std::shared_ptr<trvdb::WaitPolicy> loopWaits() {
    return theLoopsWaits();
}

QDialog* waitBox() {
    return theLoopsWaits()->box();
}

trvdb::WaitBounds& bounds() {
    return theLoopsWaits()->bounds;
}

NamedRecord::NamedRecord(const QString& de, const QString& en)
    : named_(theLoopsWaits()->nameRecord(de, en)) {}

NamedRecord::~NamedRecord() {
    if (named_) theLoopsWaits()->forgetRecord();
}

QString waitingForDesksText() {
    return theLoopsWaits()->waitingText();
}

QString waitEndedText() {
    return deEn("Es wurde nichts gespeichert: Andere Arbeitsplätze bearbeiten gerade dieselben Daten und "
                "haben sie länger gesperrt, als dieses Programm wartet. Ihre Eingaben sind erhalten "
                "geblieben; bitte versuchen Sie es später noch einmal.",
                "Nothing was saved: other desks are working on the same data and have held it longer "
                "than this program waits. Your entries are kept; please try again later.");
}

QString waitCancelledText() {
    return deEn("Es wurde nichts gespeichert: Sie haben das Warten auf andere Arbeitsplätze abgebrochen. "
                "Ihre Eingaben sind erhalten geblieben.",
                "Nothing was saved: you cancelled the wait for other desks. Your entries are kept.");
}

} // namespace waits
