#pragma once

#include "controls/DialogFrame.h"
#include "controls/StatusWindow.h"
#include "vendrix/app/Application.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace controls {
class ListBox;
class PushButton;
class StaticText;
} // namespace controls

namespace vendrix {

// A waiting window stays while its job runs: Escape and the window
// manager's close leave it; the job closes it when it ends.
template <class W> class WaitingWindow : public controls::StatusWindow<W> {
  protected:
    using controls::StatusWindow<W>::StatusWindow;
    void keyPressEvent(QKeyEvent* event) override {
        if (controls::swallowEscape(event)) return;
        controls::StatusWindow<W>::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The waiting windows of the jobs: reading a transfer file, rating, checking
// the staged rows, transferring.
class Status1 : public WaitingWindow<Status1> {
  public:
    Status1();
    // Runs as a load of a transfer file shows this window, whichever road
    // started it: the rows the last check found sound are about to go (the
    // main window takes its transfer back until the new ones are checked).
    static inline std::function<void()> loadStarts;
};
class Status2 : public WaitingWindow<Status2> {
  public:
    Status2();
};
class Status4 : public WaitingWindow<Status4> {
  public:
    Status4();
};
class Status6 : public WaitingWindow<Status6> {
  public:
    Status6();
};

// A running job: counted in App.jobsRunning while it lives, and its waiting
// window W closed on every way it ends, a failure's included.
template <class W> class JobWindow {
  public:
    JobWindow() {
        ++App.jobsRunning;
        W::showIt();
    }
    ~JobWindow() {
        W::closeIt();
        --App.jobsRunning;
    }
    JobWindow(const JobWindow&) = delete;
    JobWindow& operator=(const JobWindow&) = delete;
};

// Whether a job runs; when one does, says so and the caller does not start.
bool refuseWhileJobRuns();

// "Status der Prüfung": the six counters of the last check or load. Shown
// again while open, it reads the counters anew.
class DialogStatus : public QDialog {
    Q_OBJECT
  public:
    static DialogStatus* get();
    static bool isOpen() { return !instance_.isNull(); }
    // Shows the dialog with the counters as they stand now, and the rows that
    // wait for a correction of their measured values (ident, cause).
    using NotReady = std::vector<std::pair<QString, QString>>;
    static void showIt(const NotReady& notReady = {});

    // What the transfer does with the rows, as the last check decided it
    // (unset where no check decided them): the lines count by it.
    struct Decided {
        int booked = 0, created = 0, notExternal = 0;
        // Every row goes on the generic external catalogue.
        bool genericForAll = false;
    };
    static inline std::optional<Decided> decided;
    // The rows the last check found the transfer books, but of which the
    // user is told first (ident, words): named below the rows that wait.
    static inline NotReady noticed;

    controls::StaticText* StaticText0 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    // Shown only while rows wait for a correction.
    controls::StaticText* StaticText7 = nullptr;
    controls::ListBox* ListBox1 = nullptr;

    void Event_Open(const NotReady& notReady = {});
    void PushButton1_Action();

  private:
    DialogStatus();
    static inline QPointer<DialogStatus> instance_;
    // The rows of ListBox1 that wait; those after them are booked with a notice.
    int refusedRows_ = 0;
};

// The colour of a row the transfer books of which the user is told first:
// neither the red of a refused row nor the list's own.
QColor noticeColour();

// "Ergebnis der Übertragung": the counts of the last transfer.
class DialogStatusTransfer : public QDialog {
    Q_OBJECT
  public:
    static DialogStatusTransfer* get();
    static bool isOpen() { return !instance_.isNull(); }
    // rated: whether the rating after the rows stood; rows it did not rate
    // were transferred, but not correctly so.
    static void showIt(int menge, bool rated = true);

    controls::PushButton* PushButton1 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;

    void Event_Open(int menge, bool rated = true);
    void PushButton1_Action();

  private:
    DialogStatusTransfer();
    static inline QPointer<DialogStatusTransfer> instance_;
};

} // namespace vendrix
